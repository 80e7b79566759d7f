/*
 * Checks the one UTF-8 sequence at the head of a string. The lead byte gives the length and the
 * top bits of the code point, and each continuation byte adds six bits. The result is then held to
 * the shortest-form minimum, the Unicode range and the exclusion of surrogates.
 */
#include "utf8.h"

#include <cstdint>

std::size_t LongueurUtf8(std::string_view texte)
{
    if (texte.empty())
        return 0;
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(texte[i]); };
    const unsigned premier = octet(0);
    std::size_t longueur = 0;
    std::uint32_t code = 0;
    if (premier < 0x80)
        return 1;
    // 0xC0 and 0xC1 are refused here, since they could only start overlong two-byte forms.
    if (premier >= 0xC2 && premier <= 0xDF) {
        longueur = 2;
        code = premier & 0x1F;
    } else if (premier >= 0xE0 && premier <= 0xEF) {
        longueur = 3;
        code = premier & 0x0F;
    } else if (premier >= 0xF0 && premier <= 0xF4) {
        longueur = 4;
        code = premier & 0x07;
    } else {
        return 0;
    }
    if (texte.size() < longueur)
        return 0;
    for (std::size_t i = 1; i < longueur; ++i) {
        if ((octet(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (octet(i) & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are no valid UTF-8.
    const std::uint32_t minimum = longueur == 2 ? 0x80 : longueur == 3 ? 0x800 : 0x10000;
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return longueur;
}
