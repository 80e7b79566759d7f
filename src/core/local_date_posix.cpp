#include "local_date.h"

#include <vector>

namespace
{

// strftime tells no size in advance: the buffer grows until the text fits, so a locale with
// long forms still gets its whole text.
std::string Formater(const char *format, const std::tm &quand)
{
    for (std::size_t taille = 64; taille <= 4096; taille *= 2) {
        std::vector<char> tampon(taille);
        const std::size_t longueur = std::strftime(tampon.data(), taille, format, &quand);
        if (longueur > 0)
            return std::string(tampon.data(), longueur);
    }
    return {};
}

} // namespace

std::string DateCourte(const std::tm &quand)
{
    return Formater("%x", quand);
}

std::string HeureLongue(const std::tm &quand)
{
    return Formater("%X", quand);
}
