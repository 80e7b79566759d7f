// The serial link on Linux and other POSIX systems, over a terminal device under /dev. Each step
// stands for its Win32 counterpart: the open holds the port exclusively, the settings make the
// same raw line, a write returns once the bytes are sent and a read takes only what is waiting.
// A write that the line has not taken within the bytes' time on the wire and half a second
// fails, so that an adapter that stopped never holds the window.
#include "serial.h"
#include "serial_device_posix.h"
#include "serial_timing.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <optional>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace
{

using Horloge = std::chrono::steady_clock;

// The usual rates; the controller's 9600 first.
constexpr std::pair<std::int32_t, speed_t> Vitesses[] = {
    {9600, B9600}, {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
    {4800, B4800}, {2400, B2400},     {1200, B1200},     {600, B600},       {300, B300},
    {110, B110},   {230400, B230400}, {460800, B460800}, {921600, B921600},
};

std::optional<speed_t> Vitesse(std::int32_t baud)
{
    for (const auto &[valeur, code] : Vitesses)
        if (valeur == baud)
            return code;
    return std::nullopt;
}

// The rate the line runs at; the controller's when it is none of those above.
std::int32_t VitesseDeLaLigne(const termios &t)
{
    for (const auto &[valeur, code] : Vitesses)
        if (code == cfgetospeed(&t))
            return valeur;
    return 9600;
}

// What is left until the deadline, in whole milliseconds rounded up, as poll takes it.
int MillisecondesAvant(Horloge::time_point echeance)
{
    const auto reste = echeance - Horloge::now();
    return reste <= Horloge::duration::zero()
               ? 0
               : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(reste).count());
}

// Waits until the driver has sent everything queued, or until the deadline. The queue empties
// at the line's rate, so it is looked at again when what it holds should be out. A
// pseudo-terminal hands its bytes to the other side as they are written and reports an empty
// queue.
bool SortieVidee(int fd, std::int32_t vitesse, Horloge::time_point echeance)
{
    for (;;) {
        int enFile = 0;
        if (ioctl(fd, TIOCOUTQ, &enFile) != 0)
            return false;
        if (enFile <= 0)
            return true;
        const auto maintenant = Horloge::now();
        if (maintenant >= echeance)
            return false;
        const auto pause = std::max<Horloge::duration>(
            DureeSurLaLigne(static_cast<std::uint64_t>(enFile), vitesse),
            std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::min<Horloge::duration>(pause, echeance - maintenant));
    }
}

// Errors by which a terminal tells that its device or the far end went away, rather than that
// the line is merely full or silent.
bool ErreurDePerte(int code)
{
    return code == EIO || code == ENXIO || code == ENODEV;
}

// Whether the line hung up: a removed device's terminal, and a pseudo-terminal whose far end
// closed, report it whatever is asked.
bool Raccrochee(int fd, int attente = 0)
{
    pollfd p{fd, 0, 0};
    return poll(&p, 1, attente) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::optional<tcflag_t> TailleCaractere(std::uint8_t bits)
{
    switch (bits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    case 8:
        return CS8;
    default:
        return std::nullopt;
    }
}

// Mark and space are a parity bit stuck at 1 or 0 (CMSPAR), chosen by PARODD as for odd parity.
std::optional<tcflag_t> Parite(std::uint8_t code)
{
    switch (code) {
    case PariteAucune:
        return 0;
    case PariteImpaire:
        return PARENB | PARODD;
    case ParitePaire:
        return PARENB;
    case PariteMarque:
        return PARENB | CMSPAR | PARODD;
    case PariteEspace:
        return PARENB | CMSPAR;
    default:
        return std::nullopt;
    }
}

// Termios knows one or two stop bits; with 5 data bits a UART sends two as one and a half,
// the only size for which one and a half is valid.
std::optional<tcflag_t> BitsStop(std::uint8_t code)
{
    switch (code) {
    case UnBitStop:
        return 0;
    case UnBitEtDemiStop:
        return CSTOPB;
    case DeuxBitsStop:
        return CSTOPB;
    default:
        return std::nullopt;
    }
}

// Applies the controller's line to `t`, the device's settings as read: raw bytes both ways, no
// flow control, no parity checking, modem lines ignored, reads that never wait. Settings that
// are already the device's are not set again. A set of arguments with no termios counterpart
// leaves the device as it was, and the open still succeeds, as a refused device control block
// does on Windows.
void Configurer(int fd, termios &t, std::int32_t baud, std::uint8_t bitsDonnees,
                std::uint8_t parite, std::uint8_t bitsStop)
{
    const auto vitesse = Vitesse(baud);
    const auto taille = TailleCaractere(bitsDonnees);
    const auto pariteDrapeaux = Parite(parite);
    const auto stop = BitsStop(bitsStop);
    if (!vitesse || !taille || !pariteDrapeaux || !stop)
        return;
    termios voulu = t;
    cfmakeraw(&voulu);
    voulu.c_iflag &= ~(INPCK | IXON | IXOFF | IXANY);
    voulu.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    voulu.c_cflag |= *taille | *pariteDrapeaux | *stop | CLOCAL | CREAD | HUPCL;
    voulu.c_cc[VMIN] = 0;
    voulu.c_cc[VTIME] = 0;
    cfsetispeed(&voulu, *vitesse);
    cfsetospeed(&voulu, *vitesse);
    const bool memes = voulu.c_iflag == t.c_iflag && voulu.c_oflag == t.c_oflag &&
                       voulu.c_cflag == t.c_cflag && voulu.c_lflag == t.c_lflag &&
                       cfgetispeed(&voulu) == cfgetispeed(&t) &&
                       cfgetospeed(&voulu) == cfgetospeed(&t) &&
                       std::equal(std::begin(voulu.c_cc), std::end(voulu.c_cc), std::begin(t.c_cc));
    // What the device took, which the write's waits go by.
    if (!memes && tcsetattr(fd, TCSANOW, &voulu) == 0 && tcgetattr(fd, &t) != 0)
        t = voulu;
}

} // namespace

struct PortSerie::Connexion {
    int fd = -1; // -1: no port held
    std::uint8_t etat = PortOk;
    // A write failed since the open: bytes may be stuck in the device's queue.
    bool ecritureEchouee = false;
    RefusPort refus;
    bool perdu = false;
    // When every byte written since the open will have had its time on the wire.
    Horloge::time_point finEnvoi{};
    // The line's rate, as the open left it.
    std::int32_t vitesse = 9600;
};

PortSerie::PortSerie() : connexion_(std::make_unique<Connexion>()) {}

PortSerie::~PortSerie()
{
    FermerPort();
}

bool PortSerie::Ouvert() const
{
    return connexion_->fd >= 0;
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
    // Only a serial port or a pseudo-terminal is opened, and only once it is known to be one.
    // Non-blocking: the open must not wait for a carrier, and reads must never wait at all.
    // Closed on exec: a program the tool starts must not inherit the held port.
    dev_t numero = 0;
    const int fd = OuvrirPortSerie(nom, "/sys", &connexion_->refus, &numero);
    if (fd < 0)
        return connexion_->etat = PortAbsent;
    // Holding the port as Windows does: the lock keeps out every program that locks as we do
    // (root included), TIOCEXCL every later open but root's. Only a terminal has settings.
    termios t{};
    const bool terminal = tcgetattr(fd, &t) == 0;
    if (!terminal || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        connexion_->refus = {terminal ? MotifRefus::Occupe : MotifRefus::PasUnPortSerie, 0};
        close(fd);
        return connexion_->etat = PortAbsent;
    }
    ioctl(fd, TIOCEXCL);
    connexion_->fd = fd;

    // Only the input: the previous exchange's last bytes may still sit unread in the output of a
    // pseudo-terminal, and they are the controller's commands.
    tcflush(fd, TCIFLUSH);
    Configurer(fd, t, vitesse, bitsDonnees, parite, bitsStop);
    connexion_->vitesse = VitesseDeLaLigne(t);
    // A real port raises both; a pseudo-terminal has no modem lines and would refuse it.
    if (!PseudoTerminal(numero)) {
        const int lignes = TIOCM_DTR | TIOCM_RTS;
        ioctl(fd, TIOCMBIS, &lignes);
    }
    return connexion_->etat;
}

std::uint8_t PortSerie::PurgerPort()
{
    connexion_->etat = PortOk;
    if (connexion_->fd >= 0)
        tcflush(connexion_->fd, TCIFLUSH);
    return connexion_->etat;
}

std::uint8_t PortSerie::EcrirePort(const void *octets, std::int32_t nombre)
{
    if (connexion_->fd < 0)
        return connexion_->etat = PortAbsent;
    connexion_->etat = PortOk;
    if (nombre < 0)
        return connexion_->etat = PortEcritureEchouee;

    // The whole write, waits for room and for the queue to empty included, has the bytes' time
    // on the wire at the line's rate and a margin; a line that takes longer has stopped.
    const std::int32_t vitesse = connexion_->vitesse;
    const auto maintenant = Horloge::now();
    const auto surLaLigne = DureeSurLaLigne(static_cast<std::uint64_t>(nombre), vitesse);
    const auto echeance = maintenant + surLaLigne + MargeEcriture;
    connexion_->finEnvoi = std::max(connexion_->finEnvoi, maintenant) + surLaLigne;

    // A terminal may take fewer bytes than offered, or none while its queue is full: wait for
    // room, but not forever. A device that went away answers EIO or a hang-up.
    const auto *suite = static_cast<const unsigned char *>(octets);
    std::size_t reste = static_cast<std::size_t>(nombre);
    while (reste > 0) {
        const ssize_t n = write(connexion_->fd, suite, reste);
        if (n > 0) {
            suite += n;
            reste -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const int code = n < 0 ? errno : 0;
        pollfd attente{connexion_->fd, POLLOUT, 0};
        if (n < 0 && code == EAGAIN && poll(&attente, 1, MillisecondesAvant(echeance)) == 1 &&
            attente.revents == POLLOUT)
            continue;
        connexion_->perdu = connexion_->perdu || ErreurDePerte(code) ||
                            (attente.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
        connexion_->ecritureEchouee = true;
        return connexion_->etat = PortEcritureEchouee;
    }
    // Not tcdrain: it has no time limit, and a device that keeps the bytes would hold the window
    // for good.
    if (!SortieVidee(connexion_->fd, vitesse, echeance)) {
        connexion_->ecritureEchouee = true;
        connexion_->etat = PortEcritureEchouee;
    }
    return connexion_->etat;
}

std::uint8_t PortSerie::LirePort(void *tampon, std::uint32_t maximum, std::int32_t *recus)
{
    if (connexion_->fd < 0)
        return connexion_->etat = PortAbsent;
    connexion_->etat = PortOk;

    // Asking for no more than is waiting is what keeps the read from waiting.
    int enAttente = 0;
    ssize_t lus = 0;
    if (ioctl(connexion_->fd, FIONREAD, &enAttente) != 0) {
        connexion_->perdu = connexion_->perdu || ErreurDePerte(errno);
        connexion_->etat = PortLectureEchouee;
    } else {
        const auto aLire = std::min<std::uint32_t>(static_cast<std::uint32_t>(enAttente), maximum);
        if (aLire > 0)
            lus = read(connexion_->fd, tampon, aLire);
        if (lus < 0) {
            lus = 0;
            connexion_->perdu = connexion_->perdu || ErreurDePerte(errno);
            connexion_->etat = PortLectureEchouee;
        } else if (aLire == 0 && Raccrochee(connexion_->fd)) {
            // What came before the hang-up is still read; only an empty line that hung up is
            // lost.
            connexion_->perdu = true;
            connexion_->etat = PortLectureEchouee;
        }
    }
    *recus = static_cast<std::int32_t>(lus);
    return connexion_->etat;
}

std::uint8_t PortSerie::AttendreEnvoi()
{
    if (connexion_->fd < 0)
        return connexion_->etat = PortAbsent;
    connexion_->etat = PortOk;
    // A pseudo-terminal reports an empty queue at once, its bytes waiting on the far side: a
    // far end that goes away while they should still be on the wire is seen here.
    for (;;) {
        const int reste = MillisecondesAvant(connexion_->finEnvoi);
        if (Raccrochee(connexion_->fd, reste)) {
            connexion_->perdu = true;
            break;
        }
        if (reste == 0 || Horloge::now() >= connexion_->finEnvoi)
            break;
    }
    if (!connexion_->perdu &&
        SortieVidee(connexion_->fd, connexion_->vitesse, Horloge::now() + MargeEcriture) &&
        !Raccrochee(connexion_->fd))
        return connexion_->etat;
    connexion_->perdu = true;
    connexion_->ecritureEchouee = true;
    return connexion_->etat = PortEcritureEchouee;
}

void PortSerie::FermerPort()
{
    if (connexion_->fd < 0)
        return;
    // Closing a serial port waits for its queue to empty, up to half a minute: what a failed
    // write left there will not go out, so it is dropped.
    if (std::exchange(connexion_->ecritureEchouee, false))
        tcflush(connexion_->fd, TCOFLUSH);
    ioctl(connexion_->fd, TIOCNXCL);
    flock(connexion_->fd, LOCK_UN);
    close(connexion_->fd);
    connexion_->fd = -1;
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
