#include "serial_port_sysfs.h"

#include <fstream>

namespace fs = std::filesystem;

namespace
{

// The kernel registers serial ports, such as the serial8250 placeholders ttyS1 to ttyS31,
// whether or not a UART answers there; those without one report type 0 (unknown) and cannot
// be opened, so they are no port.
bool UartInconnu(const fs::path &tty)
{
    std::ifstream fichier(tty / "type");
    int type = -1;
    return fichier >> type && type == 0;
}

} // namespace

bool TtyAvecAppareil(const fs::path &tty)
{
    // Virtual terminals, the console and the pseudo-terminal multiplexer have no driver behind
    // them.
    std::error_code absent;
    return fs::exists(tty / "device" / "driver", absent) && !UartInconnu(tty);
}

bool PortSerieDuNumero(const std::string &racineSysfs, unsigned majeur, unsigned mineur)
{
    // <racine>/dev/char/M:m leads to the device's folder whatever its class; only a folder
    // that class/tty lists under its own name is a tty.
    const fs::path racine(racineSysfs);
    std::error_code erreur;
    const fs::path dossier = fs::canonical(
        racine / "dev" / "char" / (std::to_string(majeur) + ":" + std::to_string(mineur)), erreur);
    if (erreur || dossier.filename().empty())
        return false;
    const fs::path inscrit = racine / "class" / "tty" / dossier.filename();
    return fs::equivalent(inscrit, dossier, erreur) && !erreur && TtyAvecAppareil(dossier);
}
