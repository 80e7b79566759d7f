/*
 * Converts text to a 32-bit integer: Lire skips leading spaces, then reads hexadecimal after a
 * prefix or decimal otherwise, and StrToInt throws ErreurConversion with the whole text when that
 * read refuses it.
 */
#include "str_to_int.h"

#include <algorithm>
#include <optional>

namespace
{

std::optional<int> ValeurHexa(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return std::nullopt;
}

// The hexadecimal digits after the prefix: at least one, at most 8 once leading zeros are
// dropped, read as the bits of a 32-bit integer.
std::optional<std::int32_t> LireHexa(std::string_view chiffres)
{
    if (chiffres.empty())
        return std::nullopt;
    std::uint32_t motif = 0;
    int significatifs = 0;
    for (const char c : chiffres) {
        const auto valeur = ValeurHexa(c);
        if (!valeur)
            return std::nullopt;
        // Leading zeros are not counted, so "0x000000FF" is accepted; a ninth significant digit
        // would be shifted out of the 32 bits.
        if (motif != 0 || *valeur != 0)
            ++significatifs;
        if (significatifs > 8)
            return std::nullopt;
        motif = motif << 4 | static_cast<std::uint32_t>(*valeur);
    }
    // Patterns above 0x7FFFFFFF become negative: 0xFFFFFFFF gives -1.
    return static_cast<std::int32_t>(motif);
}

std::optional<std::int32_t> LireDecimal(std::string_view texte)
{
    const bool negatif = !texte.empty() && texte.front() == '-';
    // A sign alone, such as "-", leaves nothing and is refused; a hexadecimal pattern takes no
    // sign.
    if (!texte.empty() && (texte.front() == '-' || texte.front() == '+'))
        texte.remove_prefix(1);
    if (texte.empty())
        return std::nullopt;
    // The magnitude is checked at each digit, so no digit count can overflow it.
    const std::int64_t limite = negatif ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (const char c : texte) {
        if (c < '0' || c > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limite)
            return std::nullopt;
    }
    // -2147483648 is accepted only because the negative limit is one larger, and its magnitude
    // stays in 64 bits until negated.
    return static_cast<std::int32_t>(negatif ? -magnitude : magnitude);
}

std::optional<std::int32_t> Lire(std::string_view texte)
{
    // When the text is all spaces, find_first_not_of returns npos and the min empties it, which
    // then fails as a decimal.
    texte.remove_prefix(std::min(texte.find_first_not_of(' '), texte.size()));
    for (const std::string_view prefixe : {"0x", "0X", "$", "x", "X"})
        if (texte.starts_with(prefixe))
            return LireHexa(texte.substr(prefixe.size()));
    return LireDecimal(texte);
}

} // namespace

std::int32_t StrToInt(std::string_view texte)
{
    if (const auto valeur = Lire(texte))
        return *valeur;
    throw ErreurConversion("'" + std::string(texte) + "' n'est pas une valeur entière correcte");
}
