// The table reply parse against a plain reading of the same rule: up to nine signed decimal
// numbers after white space, each kept modulo 256; entries after the last number keep their
// values, and the count of numbers read is returned.
#include "protocol.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

// 10^8 is a multiple of 256, so a number's low 8 bits depend only on its last 8 digits.
std::uint8_t Modulo256(std::string_view chiffres, bool negatif)
{
    const std::string fin(chiffres.substr(chiffres.size() > 8 ? chiffres.size() - 8 : 0));
    const long valeur = std::stol(fin) % 256;
    return static_cast<std::uint8_t>(negatif ? (256 - valeur) % 256 : valeur);
}

struct Lecture {
    TableauPwm table;
    int nombres;
};

Lecture Reference(std::string_view texte, TableauPwm table)
{
    int nombres = 0;
    constexpr std::string_view blancs = " \t\n\v\f\r";
    constexpr std::string_view chiffres = "0123456789";
    for (auto &entree : table) {
        texte.remove_prefix(std::min(texte.find_first_not_of(blancs), texte.size()));
        const bool negatif = texte.starts_with('-');
        if (negatif || texte.starts_with('+'))
            texte.remove_prefix(1);
        const std::size_t longueur = std::min(texte.find_first_not_of(chiffres), texte.size());
        if (longueur == 0)
            break;
        entree = Modulo256(texte.substr(0, longueur), negatif);
        texte.remove_prefix(longueur);
        ++nombres;
    }
    return {table, nombres};
}

} // namespace

// The first nine bytes are the table before the read, the rest the reply.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *octets, std::size_t taille)
{
    TableauPwm table{};
    const std::size_t avant = std::min(taille, table.size());
    std::copy(octets, octets + avant, table.begin());
    const std::uint8_t *reponse = octets + avant;
    const std::size_t longueur = taille - avant;

    const Lecture attendue =
        Reference(std::string_view(reinterpret_cast<const char *>(reponse), longueur), table);
    const int nombres = protocole::AnalyserTable(reponse, longueur, table);
    if (table != attendue.table || nombres != attendue.nombres)
        std::abort();
    return 0;
}
