// POSIX calls, as in the port list, which asks this rule as the window opens.
#include "serial_port_sysfs.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The kernel registers serial ports, such as the serial8250 placeholders ttyS1 to ttyS31,
// whether or not a UART answers there; those without one report type 0 (unknown) and cannot
// be opened, so they are no port.
bool UartInconnu(const std::string &tty)
{
    const int fichier = ::open((tty + "/type").c_str(), O_RDONLY | O_CLOEXEC);
    if (fichier < 0)
        return false;
    char texte[32];
    const ssize_t lus = ::read(fichier, texte, sizeof texte);
    ::close(fichier);
    if (lus <= 0)
        return false;
    const char *debut = texte;
    const char *fin = texte + lus;
    while (debut < fin && std::isspace(static_cast<unsigned char>(*debut)))
        ++debut;
    int type = -1;
    return std::from_chars(debut, fin, type).ec == std::errc() && type == 0;
}

// The path with every link resolved, or "" when it leads nowhere.
std::string Canonique(const std::string &chemin)
{
    const std::unique_ptr<char, void (*)(void *)> resolu(::realpath(chemin.c_str(), nullptr),
                                                         std::free);
    return resolu ? std::string(resolu.get()) : std::string();
}

bool AvecPilote(const std::string &tty)
{
    struct stat etat;
    return ::stat((tty + "/device/driver").c_str(), &etat) == 0;
}

// The folder of the tty majeur:mineur, or "": <racine>/dev/char/M:m leads to the device's
// folder whatever its class; only a folder that class/tty lists under its own name is a tty.
std::string DossierTty(const std::string &racineSysfs, unsigned majeur, unsigned mineur)
{
    const std::string dossier = Canonique(racineSysfs + "/dev/char/" + std::to_string(majeur) +
                                          ":" + std::to_string(mineur));
    const auto barre = dossier.rfind('/');
    if (dossier.empty() || barre == std::string::npos || barre + 1 == dossier.size())
        return {};
    const std::string inscrit = Canonique(racineSysfs + "/class/tty/" + dossier.substr(barre + 1));
    return !inscrit.empty() && inscrit == dossier ? dossier : std::string();
}

} // namespace

bool TtyAvecAppareil(const std::string &tty)
{
    // Virtual terminals, the console and the pseudo-terminal multiplexer have no driver behind
    // them.
    return AvecPilote(tty) && !UartInconnu(tty);
}

bool PortSerieDuNumero(const std::string &racineSysfs, unsigned majeur, unsigned mineur)
{
    const std::string dossier = DossierTty(racineSysfs, majeur, mineur);
    return !dossier.empty() && TtyAvecAppareil(dossier);
}

bool PlaceSansUartDuNumero(const std::string &racineSysfs, unsigned majeur, unsigned mineur)
{
    const std::string dossier = DossierTty(racineSysfs, majeur, mineur);
    return !dossier.empty() && AvecPilote(dossier) && UartInconnu(dossier);
}
