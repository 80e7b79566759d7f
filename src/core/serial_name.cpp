#include "serial_name.h"

#include <string_view>

namespace
{

#ifdef _WIN32
// "\\.\" + name: both slashes separate path elements, and a drive ("C:") or a leading
// separator would name a volume or a path of its own.
constexpr std::string_view Separateurs = "\\/";
bool EstAbsolu(std::string_view nom)
{
    return Separateurs.find(nom.front()) != std::string_view::npos ||
           nom.find(':') != std::string_view::npos;
}
bool CaractereRefuse(char)
{
    return false;
}
#else
// "/dev/" + name: a backslash is no separator here, but no port name has one, and a name
// carrying one was meant for another system.
constexpr std::string_view Separateurs = "/";
bool EstAbsolu(std::string_view nom)
{
    return nom.front() == '/';
}
bool CaractereRefuse(char c)
{
    return c == '\\';
}
#endif

bool ContientRemontee(std::string_view nom)
{
    while (true) {
        const auto fin = nom.find_first_of(Separateurs);
        if (nom.substr(0, fin) == "..")
            return true;
        if (fin == std::string_view::npos)
            return false;
        nom.remove_prefix(fin + 1);
    }
}

} // namespace

bool NomPortAdmis(const char *nom)
{
    if (nom == nullptr || *nom == '\0')
        return false;
    const std::string_view texte(nom);
    for (const char c : texte) {
        const auto octet = static_cast<unsigned char>(c);
        if (octet < 0x20 || octet == 0x7F || CaractereRefuse(c))
            return false;
    }
    return !EstAbsolu(texte) && !ContientRemontee(texte);
}
