/*
 * Walks a name one UTF-8 sequence at a time, copying the printable ones and turning control
 * characters and invalid bytes into \xNN text through Echapper.
 */
#include "escaped_name.h"

#include "utf8.h"

namespace
{

void Echapper(std::string &sortie, std::string_view octets)
{
    constexpr char Hexa[] = "0123456789abcdef";
    for (const char octet : octets) {
        const auto c = static_cast<unsigned char>(octet);
        sortie += "\\x";
        // Each byte gives two lowercase digits, high nibble first: 0x1B becomes \x1b.
        sortie += Hexa[c >> 4];
        sortie += Hexa[c & 0xF];
    }
}

} // namespace

std::string NomAffiche(std::string_view nom)
{
    std::string sortie;
    while (!nom.empty()) {
        const auto premier = static_cast<unsigned char>(nom.front());
        const std::size_t longueur = LongueurUtf8(nom);
        // C1 controls U+0080 to U+009F are encoded as C2 80 to C2 9F, hence the test that the
        // second byte is below 0xA0.
        const bool controle =
            longueur == 0 || (longueur == 1 && (premier < 0x20 || premier == 0x7F)) ||
            (longueur == 2 && premier == 0xC2 && static_cast<unsigned char>(nom[1]) < 0xA0);
        // A length of 0 marks an invalid byte, which is escaped alone so the walk goes on at the
        // next byte.
        const std::size_t pris = longueur == 0 ? 1 : longueur;
        if (controle)
            Echapper(sortie, nom.substr(0, pris));
        else
            sortie += nom.substr(0, pris);
        nom.remove_prefix(pris);
    }
    return sortie;
}
