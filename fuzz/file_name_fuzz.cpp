// Any bytes as a file name: carried as UTF-16 they come back unchanged, valid UTF-8 reads as
// the characters it encodes, and what is shown holds no lone surrogate.
#include "file_name.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{

bool SansSurrogatIsole(std::u16string_view texte)
{
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const char16_t c = texte[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < texte.size() && texte[i + 1] >= 0xDC00 &&
            texte[i + 1] <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const std::string_view octets(reinterpret_cast<const char *>(donnees), taille);
    const std::u16string nom = NomDepuisOctets(octets);
    if (OctetsDuNom(nom) != octets)
        std::abort();
    const std::u16string affiche = NomAffichable(nom);
    if (!SansSurrogatIsole(affiche) || affiche.size() != nom.size())
        std::abort();
    // A name with no lone surrogate is valid text: its bytes were valid UTF-8, shown as they are.
    if (SansSurrogatIsole(nom) && affiche != nom)
        std::abort();
    return 0;
}
