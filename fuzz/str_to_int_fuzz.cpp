// The text-to-integer conversion against the standard library's own reading of each form, and
// the text of its error.
#include "str_to_int.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace
{

std::optional<std::int32_t> Reference(std::string_view texte)
{
    // Only spaces are skipped here, so a leading tab reaches from_chars and makes the text
    // rejected.
    texte.remove_prefix(std::min(texte.find_first_not_of(' '), texte.size()));
    for (const std::string_view prefixe : {"0x", "0X", "$", "x", "X"}) {
        if (!texte.starts_with(prefixe))
            continue;
        std::string_view chiffres = texte.substr(prefixe.size());
        if (chiffres.empty() ||
            chiffres.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
            return std::nullopt;
        // Leading zeros are dropped but one digit is kept, so "0x000" still reads as 0 and
        // "0x0000000012" fits the eight-digit limit.
        chiffres.remove_prefix(std::min(chiffres.find_first_not_of('0'), chiffres.size() - 1));
        if (chiffres.size() > 8)
            return std::nullopt;
        std::uint32_t motif = 0;
        std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), motif, 16);
        // The eight hex digits are taken as a bit pattern, so "0xFFFFFFFF" gives -1 and
        // "$80000000" gives the lowest int32.
        return static_cast<std::int32_t>(motif);
    }
    // from_chars takes a "-" but no "+".
    if (texte.starts_with('+')) {
        texte.remove_prefix(1);
        // Without this, "+-5" would reach from_chars as "-5" and be accepted.
        if (texte.starts_with('-'))
            return std::nullopt;
    }
    std::int32_t valeur = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    // Trailing text or a value out of int32 range rejects, so "12 " and "2147483648" both give
    // nullopt.
    if (erreur != std::errc{} || fin != texte.data() + texte.size())
        return std::nullopt;
    return valeur;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *octets, std::size_t taille)
{
    const std::string texte(reinterpret_cast<const char *>(octets), taille);
    const auto attendu = Reference(texte);
    try {
        if (StrToInt(texte) != attendu)
            std::abort();
    } catch (const ErreurConversion &erreur) {
        const std::string message = "'" + texte + "' n'est pas une valeur enti\xC3\xA8re correcte";
        // A throw is right only when the reference also rejects, and its text must match byte for
        // byte.
        if (attendu || std::strcmp(erreur.what(), message.c_str()) != 0)
            std::abort();
    }
    return 0;
}
