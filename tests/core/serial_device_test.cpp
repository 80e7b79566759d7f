// The serial link on a real serial port, with a kernel driver behind it: the rig under QEMU
// (tests/qemu) runs this in its guest on a 16550 UART and on an FTDI USB adapter, each wired to a
// simulated controller on the host, and names the port in VELDRA_PORT_REEL. What a
// pseudo-terminal cannot show is looked at here: the line settings the device keeps, the modem
// lines, the exclusive hold against another user, the output queue.
#include "serial.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

class LiaisonReelle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *port = std::getenv("VELDRA_PORT_REEL");
        if (port == nullptr)
            GTEST_SKIP() << "no real serial port named (VELDRA_PORT_REEL)";
        nom = port;
        // Opened before the link holds the port: it watches the same device throughout.
        temoin = open(("/dev/" + nom).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(temoin, 0) << nom << ": " << std::strerror(errno);
    }

    void TearDown() override
    {
        port.FermerPort();
        if (temoin >= 0)
            close(temoin);
    }

    std::uint8_t Ouvrir() { return port.OuvrirPort(nom.c_str(), 9600, 8, PariteAucune, UnBitStop); }

    // Waits for at least `attendus` bytes in the port's input queue, at most `delai`.
    int EnAttente(int attendus, std::chrono::milliseconds delai = 2000ms)
    {
        const auto limite = std::chrono::steady_clock::now() + delai;
        int n = 0;
        while (ioctl(temoin, FIONREAD, &n) == 0 && n < attendus &&
               std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(1ms);
        return n;
    }

    // Waits until `present` is what sysfs says of the port, at most 20 s.
    bool Present(bool present) const
    {
        const auto limite = std::chrono::steady_clock::now() + 20s;
        while (std::filesystem::exists("/sys/class/tty/" + nom) != present &&
               std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(10ms);
        return std::filesystem::exists("/sys/class/tty/" + nom) == present;
    }

    // The errno of an open of the port by a user other than root (0: it opened), from a child
    // process, so that this one keeps its rights.
    int ErreurOuvertureAutreUtilisateur() const
    {
        const pid_t enfant = fork();
        if (enfant == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(255);
            const int fd = open(("/dev/" + nom).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            _exit(fd >= 0 ? 0 : errno);
        }
        int statut = 0;
        waitpid(enfant, &statut, 0);
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : 254;
    }

    std::string nom;
    int temoin = -1;
    PortSerie port;
};

// A pseudo-terminal keeps 8 data bits and no parity whatever it is told; a UART and an adapter
// keep what the open asked for.
TEST_F(LiaisonReelle, OpenAppliesTheLineSettingsAndTheDeviceKeepsThem)
{
    struct Cas {
        std::int32_t vitesse;
        std::uint8_t bits, parite, stop;
        speed_t attendue;
        tcflag_t cflag;
    };
    const Cas cas[] = {
        {19200, 7, PariteImpaire, DeuxBitsStop, B19200, CS7 | PARENB | PARODD | CSTOPB},
        {115200, 7, ParitePaire, UnBitStop, B115200, CS7 | PARENB},
        {4800, 8, PariteMarque, UnBitStop, B4800, CS8 | PARENB | CMSPAR | PARODD},
        {9600, 8, PariteAucune, UnBitStop, B9600, CS8},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.vitesse);
        ASSERT_EQ(port.OuvrirPort(nom.c_str(), c.vitesse, c.bits, c.parite, c.stop), PortOk);
        termios t{};
        ASSERT_EQ(tcgetattr(temoin, &t), 0);
        port.FermerPort();
        EXPECT_EQ(cfgetospeed(&t), c.attendue);
        EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.cflag);
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD | CRTSCTS), tcflag_t(CLOCAL | CREAD));
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | INPCK | ICRNL), 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    }
}

// A pseudo-terminal has no modem lines: there the open's request to raise them fails.
TEST_F(LiaisonReelle, OpenRaisesDtrAndRts)
{
    const int lignes = TIOCM_DTR | TIOCM_RTS;
    ASSERT_EQ(ioctl(temoin, TIOCMBIC, &lignes), 0);
    int etat = -1;
    ASSERT_EQ(ioctl(temoin, TIOCMGET, &etat), 0);
    ASSERT_EQ(etat & lignes, 0);
    ASSERT_EQ(Ouvrir(), PortOk);
    ASSERT_EQ(ioctl(temoin, TIOCMGET, &etat), 0);
    EXPECT_EQ(etat & lignes, lignes);
}

// Root passes TIOCEXCL, so another program is a user other than root; and one that locks as
// the link does, whoever it runs as, is kept out by the lock.
TEST_F(LiaisonReelle, APortIsHeldExclusivelyFromOpenToClose)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "trying another user's open takes root";
    EXPECT_EQ(ErreurOuvertureAutreUtilisateur(), 0);
    ASSERT_EQ(Ouvrir(), PortOk);
    EXPECT_EQ(ErreurOuvertureAutreUtilisateur(), EBUSY);
    EXPECT_NE(flock(temoin, LOCK_EX | LOCK_NB), 0);
    PortSerie second;
    EXPECT_EQ(second.OuvrirPort(nom.c_str(), 9600, 8, PariteAucune, UnBitStop), PortAbsent);
    port.FermerPort();
    EXPECT_EQ(ErreurOuvertureAutreUtilisateur(), 0);
    EXPECT_EQ(second.OuvrirPort(nom.c_str(), 9600, 8, PariteAucune, UnBitStop), PortOk);
}

// The simulated controller answers each probe with "P".
TEST_F(LiaisonReelle, ReadTakesTheAnswerAndPurgeDiscardsIt)
{
    ASSERT_EQ(Ouvrir(), PortOk);
    char tampon[16];
    std::int32_t recus = -1;
    ASSERT_EQ(port.EcrirePort("\x06", 1), PortOk);
    ASSERT_GE(EnAttente(1), 1);
    EXPECT_EQ(port.LirePort(tampon, sizeof tampon, &recus), PortOk);
    ASSERT_EQ(recus, 1);
    EXPECT_EQ(tampon[0], 'P');

    ASSERT_EQ(port.EcrirePort("\x06", 1), PortOk);
    ASSERT_GE(EnAttente(1), 1);
    EXPECT_EQ(port.PurgerPort(), PortOk);
    EXPECT_EQ(port.LirePort(tampon, sizeof tampon, &recus), PortOk);
    EXPECT_EQ(recus, 0);
}

// A write returns once the device has sent the bytes, not when they went into its queue, and
// within their time on the wire and half a second; the close after it does not wait.
TEST_F(LiaisonReelle, AWriteReturnsOnceTheDeviceSentItAndTheCloseDoesNotWait)
{
    ASSERT_EQ(Ouvrir(), PortOk);
    std::string commandes;
    for (int i = 0; i < 20; ++i)
        commandes += "#:Zi#";
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_EQ(port.EcrirePort(commandes.data(), static_cast<std::int32_t>(commandes.size())),
              PortOk);
    const auto ecriture = std::chrono::steady_clock::now() - debut;
    int enFile = -1;
    ASSERT_EQ(ioctl(temoin, TIOCOUTQ, &enFile), 0);
    EXPECT_EQ(enFile, 0);
    EXPECT_LT(ecriture, 104ms + 500ms);
    const auto avantFermeture = std::chrono::steady_clock::now();
    port.FermerPort();
    EXPECT_LT(std::chrono::steady_clock::now() - avantFermeture, 500ms);
}

// What the driver shows once the adapter is pulled out under a held port: the rig pulls it out
// and plugs it in again when asked, on the file VELDRA_DEBRANCHER names (its console).
TEST_F(LiaisonReelle, AnAdapterPulledOutFailsAtOnceAndTheCloseLetsItComeBack)
{
    const char *demandes = std::getenv("VELDRA_DEBRANCHER");
    if (demandes == nullptr)
        GTEST_SKIP() << "no rig to pull the adapter out (VELDRA_DEBRANCHER)";
    const auto demander = [&](const char *quoi) {
        std::ofstream(demandes) << "VELDRA-" << quoi << std::endl;
    };
    ASSERT_EQ(Ouvrir(), PortOk);
    ASSERT_EQ(port.EcrirePort("#:Zi#", 5), PortOk);
    demander("DEBRANCHER maintenant");
    ASSERT_TRUE(Present(false));

    // The line is hung up: reads see its end, everything else fails with EIO.
    char tampon[16];
    EXPECT_EQ(read(temoin, tampon, sizeof tampon), 0);
    int n = 0;
    errno = 0;
    EXPECT_EQ(ioctl(temoin, FIONREAD, &n), -1);
    EXPECT_EQ(errno, EIO);
    errno = 0;
    EXPECT_EQ(write(temoin, "#", 1), -1);
    EXPECT_EQ(errno, EIO);
    pollfd p{temoin, POLLIN | POLLOUT, 0};
    ASSERT_EQ(poll(&p, 1, 0), 1);
    EXPECT_TRUE(p.revents & POLLHUP);

    // The link fails at once, not after the bytes' time on the wire and half a second.
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_EQ(port.EcrirePort("#:Zi#", 5), PortEcritureEchouee);
    std::int32_t recus = -1;
    EXPECT_EQ(port.LirePort(tampon, sizeof tampon, &recus), PortLectureEchouee);
    EXPECT_EQ(recus, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 100ms);

    // Once closed, nothing holds the device: plugged in again, it comes back under its name.
    port.FermerPort();
    close(temoin);
    temoin = -1;
    demander("REBRANCHER");
    ASSERT_TRUE(Present(true));
    const auto limite = std::chrono::steady_clock::now() + 20s;
    while (Ouvrir() != PortOk && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(port.EtatPort(), PortOk);
    EXPECT_EQ(port.EcrirePort("#:Zi#", 5), PortOk);
}

} // namespace
