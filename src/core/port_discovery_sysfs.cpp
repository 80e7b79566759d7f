#include "port_discovery.h"
#include "serial_port_sysfs.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>

#include <dirent.h>

// The ports are listed as the window opens: POSIX calls, rather than the standard library's
// streams and file system, spare the start-up the initialisation of their locale and
// several hundred kilobytes of library pages.

namespace
{

// Runs of digits compare by their value, the rest byte by byte: ttyS2 comes before ttyS10.
bool AvantNaturel(const std::string &a, const std::string &b)
{
    const auto chiffre = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (chiffre(a[i]) && chiffre(b[j])) {
            const std::size_t finA = a.find_first_not_of("0123456789", i);
            const std::size_t finB = b.find_first_not_of("0123456789", j);
            std::string_view nombreA(a.data() + i, std::min(finA, a.size()) - i);
            std::string_view nombreB(b.data() + j, std::min(finB, b.size()) - j);
            nombreA.remove_prefix(std::min(nombreA.find_first_not_of('0'), nombreA.size()));
            nombreB.remove_prefix(std::min(nombreB.find_first_not_of('0'), nombreB.size()));
            if (nombreA.size() != nombreB.size())
                return nombreA.size() < nombreB.size();
            if (nombreA != nombreB)
                return nombreA < nombreB;
            i = std::min(finA, a.size());
            j = std::min(finB, b.size());
        } else {
            if (a[i] != b[j])
                return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    if (i < a.size() || j < b.size())
        return j < b.size();
    // Names equal but for leading zeros still need one fixed order.
    return a < b;
}

} // namespace

std::vector<std::string> EnumererPorts(const std::string &racineSysfs)
{
    std::vector<std::string> ports;
    const std::string dossier = racineSysfs + "/class/tty";
    const std::unique_ptr<DIR, int (*)(DIR *)> liste(::opendir(dossier.c_str()), ::closedir);
    if (!liste)
        return ports;
    while (const dirent *entree = ::readdir(liste.get())) {
        std::string nom = entree->d_name;
        if (nom == "." || nom == "..")
            continue;
        const std::string tty = dossier + '/' + nom;
        if (!TtyAvecAppareil(tty))
            continue;
        // Sysfs writes the "/" of a name under /dev as "!".
        std::replace(nom.begin(), nom.end(), '!', '/');
        ports.push_back(std::move(nom));
    }
    std::sort(ports.begin(), ports.end(), AvantNaturel);
    return ports;
}
