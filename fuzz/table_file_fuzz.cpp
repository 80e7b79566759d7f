// The table file's bytes against the original's way of forming them: printf formats with "\n\r"
// written through a text-mode file, which turns each line feed into CR LF. And the date text:
// the short date, then the long time unless it is midnight.
#include "local_date.h"
#include "table_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>

namespace
{

std::string ModeTexte(const std::string &ligne)
{
    std::string octets;
    for (const char c : ligne)
        octets += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return octets;
}

std::string Reference(const TableauPwm &table, const std::string &date)
{
    std::string octets = ModeTexte("Date: " + date + "\n\r");
    for (int n = 8; n >= 0; --n) {
        char ligne[52];
        std::snprintf(ligne, sizeof ligne, "PWM%d: %d\n\r", n, table[n]);
        octets += ModeTexte(ligne);
    }
    return octets;
}

std::string Formate(const std::tm &quand, const char *format)
{
    std::ostringstream texte;
    texte << std::put_time(&quand, format);
    return texte.str();
}

} // namespace

// Nine bytes of table, six of date and time, then the date text for the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *octets, std::size_t taille)
{
    if (taille < 15)
        return 0;
    TableauPwm table{};
    std::copy(octets, octets + 9, table.begin());
    const std::string date(reinterpret_cast<const char *>(octets + 15), taille - 15);
    // A date text never holds a line feed: the file's lines are counted by them.
    if (date.find('\n') != std::string::npos)
        return 0;
    if (OctetsFichierTable(table, date) != Reference(table, date))
        std::abort();

    std::tm quand{};
    quand.tm_year = octets[9] % 200;
    quand.tm_mon = octets[10] % 12;
    quand.tm_mday = octets[11] % 28 + 1;
    quand.tm_hour = octets[12] % 24;
    quand.tm_min = octets[13] % 60;
    quand.tm_sec = octets[14] % 60;
    const bool minuit = quand.tm_hour == 0 && quand.tm_min == 0 && quand.tm_sec == 0;
    const std::string attendu = Formate(quand, "%x") + (minuit ? "" : " " + Formate(quand, "%X"));
    if (TexteDate(quand) != attendu)
        std::abort();
    return 0;
}
