// Any bytes as a table file: the reading answers with the table or with a short error on a line
// the file has, and every table it accepts, saved again, reads back the same.
#include "table_file.h"
#include "table_file_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const std::string_view octets(reinterpret_cast<const char *>(donnees), taille);
    const LectureFichierTable lue = LireFichierTable(octets);
    if (const auto *erreur = std::get_if<ErreurFichierTable>(&lue)) {
        const auto finsDeLigne = std::count_if(octets.begin(), octets.end(),
                                               [](char c) { return c == '\r' || c == '\n'; });
        // Whatever the file holds, the reason fits a box: what it quotes is cut short.
        if (erreur->ligne < 0 || erreur->ligne > finsDeLigne + 1 || erreur->raison.empty() ||
            erreur->raison.size() > 80)
            std::abort();
        return 0;
    }
    const TableauPwm &table = std::get<TableauPwm>(lue);
    for (const char *date : {"", "16/12/2026 05:30:00", "PWM3: 7"}) {
        if (LireFichierTable(OctetsFichierTable(table, date)) != lue)
            std::abort();
    }
    return 0;
}
