// The serial device map of the Windows registry: each value of SERIALCOMM names one port in its
// data; the value's name is the driver's name for the device and is not used. What a port is
// comes from SetupAPI's devices of the ports class, matched by the port name their driver gave.
#include "serial_discovery.h"

#include <windows.h>
// After windows.h: GUID_DEVCLASS_PORTS defined here rather than taken from a library.
#include <devguid.h>
#include <initguid.h>
#include <setupapi.h>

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

namespace
{

// A registry or device property as text, "" when the device has none.
std::string Propriete(HDEVINFO appareils, SP_DEVINFO_DATA &appareil, DWORD propriete)
{
    char texte[256];
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyA(appareils, &appareil, propriete, &type,
                                           reinterpret_cast<BYTE *>(texte), sizeof texte,
                                           nullptr) ||
        type != REG_SZ)
        return {};
    return std::string(texte, strnlen(texte, sizeof texte));
}

// The port name the device's driver gave it ("COM3"), from its device key.
std::string NomDuPort(HDEVINFO appareils, SP_DEVINFO_DATA &appareil)
{
    const HKEY cle =
        SetupDiOpenDevRegKey(appareils, &appareil, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (cle == INVALID_HANDLE_VALUE)
        return {};
    char nom[64];
    DWORD taille = sizeof nom;
    DWORD type = 0;
    const bool lu = RegQueryValueExA(cle, "PortName", nullptr, &type, reinterpret_cast<BYTE *>(nom),
                                     &taille) == ERROR_SUCCESS &&
                    type == REG_SZ;
    RegCloseKey(cle);
    return lu ? std::string(nom, strnlen(nom, taille)) : std::string();
}

// A USB device's serial number is the last part of its instance ID,
// "USB\VID_0403&PID_6001\A1B2C3D4"; Windows makes one up with "&" in it for a device that has
// none. FTDI's own driver
// writes "FTDIBUS\VID_0403+PID_6001+A1B2C3D4A\0000", the port's letter after the number.
std::string NumeroSerie(const std::string &identifiant)
{
    if (identifiant.starts_with("USB\\")) {
        const std::string numero = identifiant.substr(identifiant.rfind('\\') + 1);
        return numero.find('&') == std::string::npos ? numero : std::string();
    }
    if (identifiant.starts_with("FTDIBUS\\")) {
        const auto debut = identifiant.rfind('+');
        const auto fin = identifiant.find('\\', debut == std::string::npos ? 0 : debut);
        if (debut == std::string::npos || fin == std::string::npos || fin - debut < 3)
            return {};
        return identifiant.substr(debut + 1, fin - debut - 2);
    }
    return {};
}

} // namespace

std::vector<PortDecrit> DecrirePorts(const SourcesPorts &)
{
    std::vector<PortDecrit> ports;
    for (std::string &nom : EnumererPorts())
        ports.push_back(PortDecrit{std::move(nom), {}, {}, {}, {}, {}});
    const HDEVINFO appareils =
        SetupDiGetClassDevsA(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (appareils == INVALID_HANDLE_VALUE)
        return ports;
    SP_DEVINFO_DATA appareil{};
    appareil.cbSize = sizeof appareil;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(appareils, i, &appareil); ++i) {
        const std::string nom = NomDuPort(appareils, appareil);
        for (PortDecrit &port : ports) {
            if (nom.empty() || port.nom != nom)
                continue;
            port.nomConvivial = Propriete(appareils, appareil, SPDRP_FRIENDLYNAME);
            char identifiant[256];
            if (SetupDiGetDeviceInstanceIdA(appareils, &appareil, identifiant, sizeof identifiant,
                                            nullptr))
                port.numeroSerie = NumeroSerie(identifiant);
        }
    }
    SetupDiDestroyDeviceInfoList(appareils);
    return ports;
}
