// The serial link on Windows, over the Win32 communications calls.
#include "serial.h"
#include "serial_name.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace
{

struct Connexion {
    HANDLE poignee = nullptr; // nullptr: no port held
    std::uint8_t etat = PortOk;
};

Connexion PortSerie;

// Only the input: purging the output would throw away the previous exchange's last commands
// that the driver (or a USB adapter's own buffer) has accepted but not yet put on the line.
constexpr DWORD PurgeEntree = PURGE_RXABORT | PURGE_RXCLEAR;

// The controller's line: DTR and RTS on, no flow control of any kind, no parity checking, and
// transfers ended after a line error until LirePort clears it. The flags make the word 0x5091.
DCB ReglagesFixes()
{
    DCB dcb{};
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = CBR_9600;
    dcb.fBinary = TRUE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = TRUE;
    dcb.XonLim = 2048;
    dcb.XoffLim = 512;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    return dcb;
}

} // namespace

std::uint8_t OuvrirPort(const char *nom, std::int32_t vitesse, std::uint8_t bitsDonnees,
                        std::uint8_t parite, std::uint8_t bitsStop)
{
    // A caller that forgot to close would otherwise leave the previous port held for good.
    FermerPort();
    PortSerie.etat = PortOk;
    if (!NomPortAdmis(nom))
        return PortSerie.etat = PortAbsent;

    // The device path is built to the name's length, so COM10 to COM255 open too.
    const std::string chemin = std::string("\\\\.\\") + nom;
    const HANDLE poignee =
        CreateFileA(chemin.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING, nullptr);
    if (poignee == INVALID_HANDLE_VALUE)
        return PortSerie.etat = PortAbsent;
    PortSerie.poignee = poignee;

    PurgeComm(poignee, PurgeEntree);

    DCB dcb = ReglagesFixes();
    dcb.BaudRate = static_cast<DWORD>(vitesse);
    dcb.ByteSize = bitsDonnees;
    dcb.Parity = parite;
    dcb.StopBits = bitsStop;
    // A device that refuses the settings still counts as opened.
    SetCommState(poignee, &dcb);
    return PortSerie.etat;
}

std::uint8_t PurgerPort()
{
    PortSerie.etat = PortOk;
    if (PortSerie.poignee != nullptr)
        PurgeComm(PortSerie.poignee, PurgeEntree);
    return PortSerie.etat;
}

std::uint8_t EcrirePort(const void *octets, std::int32_t nombre)
{
    if (PortSerie.poignee == nullptr)
        return PortSerie.etat = PortAbsent;
    PortSerie.etat = PortOk;
    DWORD ecrits = 0;
    if (nombre < 0 ||
        !WriteFile(PortSerie.poignee, octets, static_cast<DWORD>(nombre), &ecrits, nullptr))
        PortSerie.etat = PortEcritureEchouee;
    return PortSerie.etat;
}

std::uint8_t LirePort(void *tampon, std::uint32_t maximum, std::int32_t *recus)
{
    if (PortSerie.poignee == nullptr)
        return PortSerie.etat = PortAbsent;
    PortSerie.etat = PortOk;

    // Clears a line error that would otherwise end this read, and tells what is waiting.
    DWORD erreurs = 0;
    COMSTAT file{};
    ClearCommError(PortSerie.poignee, &erreurs, &file);

    // Asking for no more than is waiting is what makes the read return at once.
    const DWORD aLire = std::min<DWORD>(file.cbInQue, maximum);
    DWORD lus = 0;
    if (aLire > 0 && !ReadFile(PortSerie.poignee, tampon, aLire, &lus, nullptr))
        PortSerie.etat = PortLectureEchouee;
    *recus = static_cast<std::int32_t>(lus);
    return PortSerie.etat;
}

void FermerPort()
{
    if (PortSerie.poignee == nullptr)
        return;
    // The commands written must reach the line before the port is let go.
    FlushFileBuffers(PortSerie.poignee);
    CloseHandle(PortSerie.poignee);
    PortSerie.poignee = nullptr;
}

std::uint8_t EtatPort()
{
    return PortSerie.etat;
}
