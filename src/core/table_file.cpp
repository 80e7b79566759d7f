#include "table_file.h"

namespace
{

// Every line of the file, the last included, ends with these three bytes.
constexpr const char *FinDeLigne = "\r\n\r";

} // namespace

std::string OctetsFichierTable(const TableauPwm &table, const std::string &texteDate)
{
    std::string octets = "Date: " + texteDate + FinDeLigne;
    for (int n = 8; n >= 0; --n)
        octets += "PWM" + std::to_string(n) + ": " + std::to_string(table[n]) + FinDeLigne;
    return octets;
}
