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
        // Past the last value, or any failure: a value too long for the buffers
        // (ERROR_MORE_DATA) as much as the key gone or refused. The ports found so far stay
        // listed; going on past a failing position could ask the same failing key forever.
        if (resultat != ERROR_SUCCESS)
            break;
        // The port name ends at its first zero byte, or with the data when it has none.
        const auto texte = reinterpret_cast<const char *>(donnees);
        ports.emplace_back(texte, strnlen(texte, tailleDonnees));
    }
    RegCloseKey(cle);
    return ports;
}
