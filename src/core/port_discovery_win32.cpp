// The serial device map of the Windows registry: each value of SERIALCOMM names one port in its
// data; the value's name is the driver's name for the device and is not used.
#include "port_discovery.h"

#include <windows.h>

#include <cstring>

std::vector<std::string> EnumererPorts(const std::string &)
{
    std::vector<std::string> ports;
    HKEY cle;
    // A machine without serial ports may have no such key: it then lists none.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &cle) !=
        ERROR_SUCCESS)
        return ports;

    for (DWORD position = 0;; ++position) {
        char nom[30];
        BYTE donnees[30];
        DWORD tailleNom = sizeof nom;
        DWORD tailleDonnees = sizeof donnees;
        DWORD type = 0;
        const LONG resultat =
            RegEnumValueA(cle, position, nom, &tailleNom, nullptr, &type, donnees, &tailleDonnees);
        // ERROR_NO_MORE_ITEMS past the last value. Any other failure ends the listing as well,
        // keeping the ports found so far: a value too long for the buffers (ERROR_MORE_DATA) as
        // much as a key deleted or refused meanwhile, which would fail again at every position.
        if (resultat != ERROR_SUCCESS)
            break;
        // The port name ends at its first zero byte, or with the data when it has none.
        const auto texte = reinterpret_cast<const char *>(donnees);
        ports.emplace_back(texte, strnlen(texte, tailleDonnees));
    }
    RegCloseKey(cle);
    return ports;
}
