// The serial link on Windows, over the Win32 communications calls. A write that the line has
// not taken within the bytes' time on the wire and half a second fails, and the close waits for
// what the driver still holds no longer than its time on the wire and half a second, so that an
// adapter that stopped never holds the window.
#include "serial.h"
#include "serial_name.h"
#include "serial_timing.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

namespace
{

// Only the input: purging the output would throw away the previous exchange's last commands
// that the driver (or a USB adapter's own buffer) has accepted but not yet put on the line.
constexpr DWORD PurgeEntree = PURGE_RXABORT | PURGE_RXCLEAR;

// The controller's line: DTR and RTS on, no flow control of any kind, no parity checking, and
// transfers ended after a line error until LirePort, or an exchange's first write, clears it.
// The flags make the word 0x5091.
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

// The driver ends a write after `nombre` bytes' time on the wire and the margin, with what it
// took so far; a read returns at once with what is waiting. Set before every write, since the
// driver keeps whatever timeouts the port's last user left, and without any a write to a device
// that stopped taking bytes never returns. A driver that refuses them is written to as it is,
// as one that refuses the line settings is.
void BornerEcriture(HANDLE poignee, DWORD vitesse, std::int32_t nombre)
{
    const auto duree = std::chrono::ceil<std::chrono::milliseconds>(
        DureeSurLaLigne(static_cast<std::uint64_t>(nombre), static_cast<std::int32_t>(vitesse)) +
        MargeEcriture);
    COMMTIMEOUTS delais{};
    delais.ReadIntervalTimeout = MAXDWORD;
    delais.WriteTotalTimeoutConstant = static_cast<DWORD>(duree.count());
    SetCommTimeouts(poignee, &delais);
}

// Waits until the driver has sent what it holds, or until what it held when asked has had its
// time on the wire and the margin; false when bytes are still there then. Not FlushFileBuffers:
// it has no time limit, and a driver that keeps the bytes, such as a USB adapter that stopped
// sending, would hold the window for good. The queue empties at the line's rate, so it is looked
// at again when what it holds should be out. A driver that does not tell is not waited for.
bool SortieVidee(HANDLE poignee, DWORD vitesse)
{
    using Horloge = std::chrono::steady_clock;
    DWORD erreurs = 0;
    COMSTAT etat{};
    if (!ClearCommError(poignee, &erreurs, &etat))
        return true;
    const auto debit = static_cast<std::int32_t>(vitesse);
    const auto echeance = Horloge::now() + DureeSurLaLigne(etat.cbOutQue, debit) + MargeEcriture;
    while (etat.cbOutQue > 0) {
        const auto maintenant = Horloge::now();
        if (maintenant >= echeance)
            return false;
        const auto pause = std::max<Horloge::duration>(DureeSurLaLigne(etat.cbOutQue, debit),
                                                       std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::min<Horloge::duration>(pause, echeance - maintenant));
        if (!ClearCommError(poignee, &erreurs, &etat))
            return true;
    }
    return true;
}

// Errors by which the driver tells that the device went away (unplugged, its driver stopped),
// rather than that the line is merely full or silent. An abort is also the end of a transfer
// after a line error: it counts only when the driver then no longer answers at all.
bool ErreurDePerte(DWORD code, HANDLE poignee)
{
    switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_COMMAND:
    case ERROR_DEVICE_REMOVED:
    // Wine's answer, from the pseudo-terminal it maps the port to, once the far end closed.
    case ERROR_NOT_READY:
    case ERROR_GEN_FAILURE:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_FILE_NOT_FOUND:
        return true;
    case ERROR_OPERATION_ABORTED: {
        DWORD erreurs = 0;
        return !ClearCommError(poignee, &erreurs, nullptr);
    }
    default:
        return false;
    }
}

// Why CreateFile found no port: a port that another program holds is refused access.
RefusPort RefusOuverture(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return {MotifRefus::Inexistant, 0};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return {MotifRefus::Occupe, 0};
    case ERROR_INVALID_NAME:
        return {MotifRefus::PasUnPortSerie, 0};
    default:
        return {MotifRefus::Autre, static_cast<int>(code)};
    }
}

} // namespace

struct PortSerie::Connexion {
    HANDLE poignee = nullptr; // nullptr: no port held
    std::uint8_t etat = PortOk;
    DWORD vitesse = CBR_9600; // the line's rate, as the driver holds it
    // A write failed since the open: bytes may be stuck in the driver's queue.
    bool ecritureEchouee = false;
    // No write yet since the open: a line error left from before must be cleared first.
    bool premiereEcriture = true;
    RefusPort refus;
    bool perdu = false;
    // When every byte written since the open will have had its time on the wire.
    std::chrono::steady_clock::time_point finEnvoi{};
};

PortSerie::PortSerie() : connexion_(std::make_unique<Connexion>()) {}

PortSerie::~PortSerie()
{
    FermerPort();
}

bool PortSerie::Ouvert() const
{
    return connexion_->poignee != nullptr;
}

std::uint8_t PortSerie::OuvrirPort(const char *nom, std::int32_t vitesse, std::uint8_t bitsDonnees,
                                   std::uint8_t parite, std::uint8_t bitsStop)
{
    // A caller that forgot to close would otherwise leave the previous port held for good.
    FermerPort();
    connexion_->etat = PortOk;
    connexion_->refus = {};
    connexion_->perdu = false;
    connexion_->finEnvoi = {};
    if (!NomPortAdmis(nom)) {
        connexion_->refus = {MotifRefus::PasUnPortSerie, 0};
        return connexion_->etat = PortAbsent;
    }

    // The device path is built to the name's length, so COM10 to COM255 open too.
    const std::string chemin = std::string("\\\\.\\") + nom;
    const HANDLE poignee =
        CreateFileA(chemin.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_WRITE_THROUGH | FILE_FLAG_NO_BUFFERING, nullptr);
    if (poignee == INVALID_HANDLE_VALUE) {
        connexion_->refus = RefusOuverture(GetLastError());
        return connexion_->etat = PortAbsent;
    }
    // "\\.\" reaches any device, a named pipe or a disk as well: only one that answers as a
    // serial port is held.
    DCB actuels{};
    actuels.DCBlength = sizeof(DCB);
    if (!GetCommState(poignee, &actuels)) {
        connexion_->refus = {MotifRefus::PasUnPortSerie, 0};
        CloseHandle(poignee);
        return connexion_->etat = PortAbsent;
    }
    connexion_->poignee = poignee;
    connexion_->premiereEcriture = true;

    PurgeComm(poignee, PurgeEntree);

    DCB dcb = ReglagesFixes();
    dcb.BaudRate = static_cast<DWORD>(vitesse);
    dcb.ByteSize = bitsDonnees;
    dcb.Parity = parite;
    dcb.StopBits = bitsStop;
    // A device that refuses the settings still counts as opened.
    SetCommState(poignee, &dcb);
    DCB effectifs{};
    effectifs.DCBlength = sizeof(DCB);
    connexion_->vitesse =
        GetCommState(poignee, &effectifs) && effectifs.BaudRate > 0 ? effectifs.BaudRate : CBR_9600;
    return connexion_->etat;
}

std::uint8_t PortSerie::PurgerPort()
{
    connexion_->etat = PortOk;
    if (connexion_->poignee != nullptr)
        PurgeComm(connexion_->poignee, PurgeEntree);
    return connexion_->etat;
}

std::uint8_t PortSerie::EcrirePort(const void *octets, std::int32_t nombre)
{
    if (connexion_->poignee == nullptr)
        return connexion_->etat = PortAbsent;
    connexion_->etat = PortOk;
    if (nombre < 0)
        return connexion_->etat = PortEcritureEchouee;
    // With abort on error, one framing or overrun error since the last read (the controller's
    // noise, or the previous user's) would fail every write until the next read clears it.
    if (std::exchange(connexion_->premiereEcriture, false)) {
        DWORD erreurs = 0;
        ClearCommError(connexion_->poignee, &erreurs, nullptr);
    }
    // A write the driver ended at its timeout succeeds with fewer bytes written.
    DWORD ecrits = 0;
    BornerEcriture(connexion_->poignee, connexion_->vitesse, nombre);
    const auto maintenant = std::chrono::steady_clock::now();
    connexion_->finEnvoi = std::max(connexion_->finEnvoi, maintenant) +
                           DureeSurLaLigne(static_cast<std::uint64_t>(nombre),
                                           static_cast<std::int32_t>(connexion_->vitesse));
    const bool ecrit =
        WriteFile(connexion_->poignee, octets, static_cast<DWORD>(nombre), &ecrits, nullptr);
    if (!ecrit)
        connexion_->perdu = connexion_->perdu || ErreurDePerte(GetLastError(), connexion_->poignee);
    if (!ecrit || ecrits != static_cast<DWORD>(nombre)) {
        connexion_->ecritureEchouee = true;
        connexion_->etat = PortEcritureEchouee;
    }
    return connexion_->etat;
}

std::uint8_t PortSerie::LirePort(void *tampon, std::uint32_t maximum, std::int32_t *recus)
{
    if (connexion_->poignee == nullptr)
        return connexion_->etat = PortAbsent;
    connexion_->etat = PortOk;

    // Clears a line error that would otherwise end this read, and tells what is waiting.
    // A driver whose device went away answers neither.
    DWORD erreurs = 0;
    COMSTAT file{};
    if (!ClearCommError(connexion_->poignee, &erreurs, &file) &&
        ErreurDePerte(GetLastError(), connexion_->poignee)) {
        connexion_->perdu = true;
        *recus = 0;
        return connexion_->etat = PortLectureEchouee;
    }

    // Asking for no more than is waiting is what makes the read return at once.
    const DWORD aLire = std::min<DWORD>(file.cbInQue, maximum);
    DWORD lus = 0;
    if (aLire > 0 && !ReadFile(connexion_->poignee, tampon, aLire, &lus, nullptr)) {
        connexion_->perdu = connexion_->perdu || ErreurDePerte(GetLastError(), connexion_->poignee);
        connexion_->etat = PortLectureEchouee;
    }
    *recus = static_cast<std::int32_t>(lus);
    return connexion_->etat;
}

std::uint8_t PortSerie::AttendreEnvoi()
{
    if (connexion_->poignee == nullptr)
        return connexion_->etat = PortAbsent;
    connexion_->etat = PortOk;
    // The driver's queue (cbOutQue) is looked at once the bytes should be out; a driver that no
    // longer answers meanwhile has lost its device.
    DWORD erreurs = 0;
    while (std::chrono::steady_clock::now() < connexion_->finEnvoi) {
        if (!ClearCommError(connexion_->poignee, &erreurs, nullptr) &&
            ErreurDePerte(GetLastError(), connexion_->poignee)) {
            connexion_->perdu = true;
            break;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(10),
            connexion_->finEnvoi - std::chrono::steady_clock::now()));
    }
    if (!connexion_->perdu && SortieVidee(connexion_->poignee, connexion_->vitesse) &&
        (ClearCommError(connexion_->poignee, &erreurs, nullptr) ||
         !ErreurDePerte(GetLastError(), connexion_->poignee)))
        return connexion_->etat;
    connexion_->perdu = true;
    connexion_->ecritureEchouee = true;
    return connexion_->etat = PortEcritureEchouee;
}

void PortSerie::FermerPort()
{
    if (connexion_->poignee == nullptr)
        return;
    // The commands written must reach the line before the port is let go; after a failed write,
    // or once the wait for the rest is over, what is left would not go out.
    if (std::exchange(connexion_->ecritureEchouee, false) ||
        !SortieVidee(connexion_->poignee, connexion_->vitesse))
        PurgeComm(connexion_->poignee, PURGE_TXABORT | PURGE_TXCLEAR);
    CloseHandle(connexion_->poignee);
    connexion_->poignee = nullptr;
}

std::uint8_t PortSerie::EtatPort() const
{
    return connexion_->etat;
}

RefusPort PortSerie::Refus() const
{
    return connexion_->refus;
}

bool PortSerie::Perdu() const
{
    return connexion_->perdu;
}
