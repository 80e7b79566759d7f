/*
 * Converts file names between bytes and UTF-16 so that any byte string survives the round trip.
 * NomDepuisOctets decodes valid UTF-8 with Caractere and AjouterUtf16. Each byte that does not
 * start a valid character becomes a lone surrogate 0xDC00 plus the byte. OctetsDuNom walks the
 * UTF-16 with Parcourir, encodes characters with AjouterUtf8 and turns those lone surrogates back
 * into their bytes. NomAffichable keeps the characters and shows every lone surrogate as U+FFFD.
 */
#include "file_name.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace
{

constexpr char32_t Remplacement = 0xFFFD;
// Bytes below 0x80 always decode, so escaped bytes only take 0xDC80 to 0xDCFF.
constexpr char16_t DebutOctetsEchappes = 0xDC80;
constexpr char16_t FinOctetsEchappes = 0xDCFF;

bool EstHaut(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool EstBas(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool EstSuite(unsigned char octet)
{
    return (octet & 0xC0) == 0x80;
}

// The character that starts `octets` and its length when it is valid UTF-8 (no overlong
// form, no surrogate, nothing above U+10FFFF), otherwise a length of 0.
std::pair<char32_t, std::size_t> Caractere(std::string_view octets)
{
    // `octets` must not be empty; NomDepuisOctets calls it only while bytes remain.
    const auto premier = static_cast<unsigned char>(octets[0]);
    if (premier < 0x80)
        return {premier, 1};
    std::size_t longueur = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if ((premier & 0xE0) == 0xC0) {
        longueur = 2;
        code = premier & 0x1F;
        minimum = 0x80;
    } else if ((premier & 0xF0) == 0xE0) {
        longueur = 3;
        code = premier & 0x0F;
        minimum = 0x800;
    } else if ((premier & 0xF8) == 0xF0) {
        longueur = 4;
        code = premier & 0x07;
        minimum = 0x10000;
    } else {
        return {0, 0};
    }
    // A sequence cut short by the end of the bytes is invalid.
    if (octets.size() < longueur)
        return {0, 0};
    for (std::size_t i = 1; i < longueur; ++i) {
        const auto suite = static_cast<unsigned char>(octets[i]);
        if (!EstSuite(suite))
            return {0, 0};
        code = (code << 6) | (suite & 0x3F);
    }
    // Overlong forms are rejected by the minimum: 0xC0 0x80 decodes to 0, below 0x80.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0, 0};
    return {code, longueur};
}

void AjouterUtf16(std::u16string &texte, char32_t code)
{
    if (code < 0x10000) {
        texte += static_cast<char16_t>(code);
        return;
    }
    code -= 0x10000;
    // U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D, then 0xDE00 from its low ten bits.
    texte += static_cast<char16_t>(0xD800 + (code >> 10));
    texte += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
}

void AjouterUtf8(std::string &octets, char32_t code)
{
    const auto octet = [&octets](std::uint32_t valeur) {
        octets += static_cast<char>(static_cast<unsigned char>(valeur));
    };
    if (code < 0x80) {
        octet(code);
    } else if (code < 0x800) {
        octet(0xC0 | (code >> 6));
        octet(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        octet(0xE0 | (code >> 12));
        octet(0x80 | ((code >> 6) & 0x3F));
        octet(0x80 | (code & 0x3F));
    } else {
        octet(0xF0 | (code >> 18));
        octet(0x80 | ((code >> 12) & 0x3F));
        octet(0x80 | ((code >> 6) & 0x3F));
        octet(0x80 | (code & 0x3F));
    }
}

// Calls `caractere` for each character of `nom`, and `isole` for each lone surrogate.
template <typename Caractere, typename Isole>
void Parcourir(std::u16string_view nom, Caractere caractere, Isole isole)
{
    for (std::size_t i = 0; i < nom.size(); ++i) {
        const char16_t c = nom[i];
        // A high surrogate followed by a low one is one character; any other surrogate is lone.
        if (EstHaut(c) && i + 1 < nom.size() && EstBas(nom[i + 1])) {
            caractere(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                      (static_cast<char32_t>(nom[i + 1]) - 0xDC00));
            ++i;
        } else if (EstHaut(c) || EstBas(c)) {
            isole(c);
        } else {
            caractere(c);
        }
    }
}

} // namespace

std::u16string NomDepuisOctets(std::string_view octets)
{
    std::u16string nom;
    nom.reserve(octets.size());
    while (!octets.empty()) {
        const auto [code, longueur] = Caractere(octets);
        if (longueur == 0) {
            // Only the first byte is escaped and the walk resumes at the next: byte 0xFF becomes
            // 0xDCFF.
            nom += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(octets[0]));
            octets.remove_prefix(1);
        } else {
            AjouterUtf16(nom, code);
            octets.remove_prefix(longueur);
        }
    }
    return nom;
}

std::string OctetsDuNom(std::u16string_view nom)
{
    std::string octets;
    octets.reserve(nom.size());
    Parcourir(
        nom, [&octets](char32_t code) { AjouterUtf8(octets, code); },
        [&octets](char16_t isole) {
            // Only escapes give back a byte; any other lone surrogate becomes the UTF-8 of U+FFFD.
            if (isole >= DebutOctetsEchappes && isole <= FinOctetsEchappes)
                octets += static_cast<char>(static_cast<unsigned char>(isole - 0xDC00));
            else
                AjouterUtf8(octets, Remplacement);
        });
    return octets;
}

std::u16string NomAffichable(std::u16string_view nom)
{
    std::u16string texte;
    texte.reserve(nom.size());
    Parcourir(
        nom, [&texte](char32_t code) { AjouterUtf16(texte, code); },
        [&texte](char16_t) { texte += static_cast<char16_t>(Remplacement); });
    return texte;
}
