// The serial link against pseudo-terminals opened here: the test holds the master side (the far
// end of the line) and one slave descriptor of its own, which keeps the line up between
// exchanges and lets the test look at the device's queues and settings.
#include "Reception.h"
#include "serial.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;

std::size_t DescripteursOuverts()
{
    return static_cast<std::size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                      std::filesystem::directory_iterator{}));
}

class LiaisonSerie : public ::testing::Test
{
protected:
    void SetUp() override
    {
        maitre = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(maitre, 0);
        ASSERT_EQ(grantpt(maitre), 0);
        ASSERT_EQ(unlockpt(maitre), 0);
        const std::string chemin = ptsname(maitre);
        nom = chemin.substr(std::string("/dev/").size());
        temoin = open(chemin.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(temoin, 0);
        // Raw from the start, as a controller's line is: no echo, no lines.
        termios t{};
        ASSERT_EQ(tcgetattr(temoin, &t), 0);
        cfmakeraw(&t);
        ASSERT_EQ(tcsetattr(temoin, TCSANOW, &t), 0);
    }

    void TearDown() override
    {
        port.FermerPort();
        if (temoin >= 0)
            close(temoin);
        if (maitre >= 0)
            close(maitre);
    }

    std::uint8_t Ouvrir() { return port.OuvrirPort(nom.c_str(), 9600, 8, PariteAucune, UnBitStop); }

    // The far end sends: the bytes reach the port's input queue a moment later.
    void Envoyer(const std::string &octets)
    {
        ASSERT_EQ(write(maitre, octets.data(), octets.size()), static_cast<ssize_t>(octets.size()));
        const auto limite = std::chrono::steady_clock::now() + 2s;
        int enAttente = 0;
        while (ioctl(temoin, FIONREAD, &enAttente) == 0 &&
               enAttente < static_cast<int>(octets.size()) &&
               std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(1ms);
        ASSERT_GE(enAttente, static_cast<int>(octets.size()));
    }

    // What the far end has received so far, waiting at most `delai` for `attendus` bytes.
    std::string Recevoir(std::size_t attendus, std::chrono::milliseconds delai = 2000ms)
    {
        return RecevoirSur(maitre, attendus, delai);
    }

    int maitre = -1;
    int temoin = -1;
    std::string nom; // "pts/N", as the port box takes it
    PortSerie port;
};

TEST_F(LiaisonSerie, ReadTakesOnlyWhatIsWaitingUpToTheMaximum)
{
    ASSERT_EQ(Ouvrir(), PortOk);
    char tampon[200];
    std::int32_t recus = -1;

    std::fill(std::begin(tampon), std::end(tampon), '?');
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_EQ(port.LirePort(tampon, 100, &recus), PortOk);
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 50ms);
    EXPECT_EQ(recus, 0);
    EXPECT_EQ(std::string(tampon, 200), std::string(200, '?'));

    std::string cent50;
    for (int i = 0; i < 150; ++i)
        cent50 += static_cast<char>('0' + i % 64);
    Envoyer(cent50);
    EXPECT_EQ(port.LirePort(tampon, 100, &recus), PortOk);
    ASSERT_EQ(recus, 100);
    EXPECT_EQ(std::string(tampon, 100), cent50.substr(0, 100));
    EXPECT_EQ(tampon[100], '?');
    EXPECT_EQ(port.LirePort(tampon, 100, &recus), PortOk);
    ASSERT_EQ(recus, 50);
    EXPECT_EQ(std::string(tampon, 50), cent50.substr(100));

    Envoyer("P");
    EXPECT_EQ(port.LirePort(tampon, 100, &recus), PortOk);
    ASSERT_EQ(recus, 1);
    EXPECT_EQ(tampon[0], 'P');
    EXPECT_EQ(port.LirePort(tampon, 100, &recus), PortOk);
    EXPECT_EQ(recus, 0);
}

TEST_F(LiaisonSerie, WriteSendsExactlyTheBytesGiven)
{
    ASSERT_EQ(Ouvrir(), PortOk);
    const std::string commande("#:ZP 8 255#\0\x06", 13);
    EXPECT_EQ(port.EcrirePort(commande.data(), static_cast<std::int32_t>(commande.size())), PortOk);
    EXPECT_EQ(Recevoir(commande.size() + 1, 100ms), commande);
}

TEST_F(LiaisonSerie, WithoutAPortWritesAndReadsReportNoPortAndCloseDoesNothing)
{
    port.FermerPort();
    port.FermerPort();
    char tampon[4] = {'a', 'b', 'c', 'd'};
    std::int32_t recus = 42;
    EXPECT_EQ(port.EcrirePort("#:Zi#", 5), PortAbsent);
    EXPECT_EQ(port.LirePort(tampon, 4, &recus), PortAbsent);
    EXPECT_EQ(recus, 42);
    EXPECT_EQ(std::string(tampon, 4), "abcd");
    EXPECT_EQ(port.PurgerPort(), PortOk);

    // Held then closed twice: the second close changes nothing, not even the status.
    ASSERT_EQ(Ouvrir(), PortOk);
    EXPECT_EQ(port.EcrirePort("#:Zi#", 5), PortOk);
    port.FermerPort();
    EXPECT_EQ(port.LirePort(tampon, 4, &recus), PortAbsent);
    port.FermerPort();
    EXPECT_EQ(port.EtatPort(), PortAbsent);
    EXPECT_EQ(port.EcrirePort("#:Zi#", 5), PortAbsent);
    EXPECT_EQ(Recevoir(6, 100ms), "#:Zi#");

    // After a failed open.
    EXPECT_EQ(port.OuvrirPort("ttyVELDRA-absent", 9600, 8, PariteAucune, UnBitStop), PortAbsent);
    port.FermerPort();
    EXPECT_EQ(port.EtatPort(), PortAbsent);
    EXPECT_EQ(port.EcrirePort("#:Zi#", 5), PortAbsent);
}

// Another program opens the port as the link does, so a lock of its own stands for it.
TEST_F(LiaisonSerie, APortIsHeldExclusivelyFromOpenToClose)
{
    const std::string chemin = "/dev/" + nom;
    const int autre = open(chemin.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(autre, 0);
    int exclusif = -1;

    ASSERT_EQ(Ouvrir(), PortOk);
    EXPECT_NE(flock(autre, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(ioctl(temoin, TIOCGEXCL, &exclusif), 0);
    EXPECT_EQ(exclusif, 1);
    port.FermerPort();
    ASSERT_EQ(ioctl(temoin, TIOCGEXCL, &exclusif), 0);
    EXPECT_EQ(exclusif, 0);

    ASSERT_EQ(flock(autre, LOCK_EX | LOCK_NB), 0);
    const auto avant = DescripteursOuverts();
    EXPECT_EQ(Ouvrir(), PortAbsent);
    EXPECT_EQ(DescripteursOuverts(), avant);
    EXPECT_EQ(port.EcrirePort("#:Zi#", 5), PortAbsent);
    close(autre);
    EXPECT_EQ(Ouvrir(), PortOk);
}

// A failed open keeps why: what the user is told after "Impossible d'ouvrir le port COM".
TEST_F(LiaisonSerie, AFailedOpenSaysWhy)
{
    struct Cas {
        const char *nom;
        std::string port;
        MotifRefus motif;
    };
    const std::vector<Cas> cas{
        {"a name that leads to no device", "ttyVELDRA-absent", MotifRefus::Inexistant},
        {"a name that leads out of the device folder", "../" + nom, MotifRefus::PasUnPortSerie},
        {"the program's terminal, no serial port", "tty", MotifRefus::PasUnPortSerie},
        {"a device that is no terminal", "null", MotifRefus::PasUnPortSerie},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(port.OuvrirPort(c.port.c_str(), 9600, 8, PariteAucune, UnBitStop), PortAbsent);
        EXPECT_EQ(port.Refus().motif, c.motif);
    }
    ASSERT_EQ(Ouvrir(), PortOk);
    EXPECT_EQ(port.Refus().motif, MotifRefus::Aucun);
}

// Another program holds the port: its lock, or, for a user other than root, its exclusive
// mode.
TEST_F(LiaisonSerie, APortHeldByAnotherProgramIsToldAsHeld)
{
    const std::string chemin = "/dev/" + nom;
    const int autre = open(chemin.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(autre, 0);
    ASSERT_EQ(flock(autre, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Ouvrir(), PortAbsent);
    EXPECT_EQ(port.Refus().motif, MotifRefus::Occupe);
    flock(autre, LOCK_UN);
    if (geteuid() != 0) {
        ASSERT_EQ(ioctl(autre, TIOCEXCL), 0);
        EXPECT_EQ(Ouvrir(), PortAbsent);
        EXPECT_EQ(port.Refus().motif, MotifRefus::Occupe);
        ioctl(autre, TIOCNXCL);
    }
    close(autre);
    EXPECT_EQ(Ouvrir(), PortOk);
}

// A node the user may not open: the pseudo-terminal's own, its mode 000. Root opens it anyway.
TEST_F(LiaisonSerie, APortTheUserMayNotOpenIsToldAsAccessRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root opens a node whatever its mode: run as another user";
    const std::string chemin = "/dev/" + nom;
    ASSERT_EQ(chmod(chemin.c_str(), 0), 0);
    EXPECT_EQ(Ouvrir(), PortAbsent);
    EXPECT_EQ(port.Refus().motif, MotifRefus::AccesRefuse);
    ASSERT_EQ(chmod(chemin.c_str(), 0620), 0);
    EXPECT_EQ(Ouvrir(), PortOk);
}

TEST_F(LiaisonSerie, OpenDiscardsStaleInputButNotTheLastExchangesCommands)
{
    Envoyer("0 10 20 40 60 110 160 200 255#");
    ASSERT_EQ(Ouvrir(), PortOk);
    char tampon[100];
    std::int32_t recus = -1;
    EXPECT_EQ(port.LirePort(tampon, sizeof tampon, &recus), PortOk);
    EXPECT_EQ(recus, 0);

    Envoyer("P");
    EXPECT_EQ(port.PurgerPort(), PortOk);
    EXPECT_EQ(port.LirePort(tampon, sizeof tampon, &recus), PortOk);
    EXPECT_EQ(recus, 0);
    port.FermerPort();

    // "Réglage Pwm0" makes two exchanges back to back: the operation, then the linearisation.
    // The far end reads at its own pace; nothing of the first may be lost to the second open.
    constexpr int Paires = 2000;
    std::string recu;
    std::thread extremite([&] { recu = Recevoir(Paires * 12, 10s); });
    int echecs = 0;
    for (int i = 0; i < Paires; ++i) {
        echecs += Ouvrir() + port.EcrirePort("#:ZPA0#", 7);
        port.FermerPort();
        echecs += Ouvrir() + port.EcrirePort("#:Zi#", 5);
        port.FermerPort();
    }
    extremite.join();
    EXPECT_EQ(echecs, 0);
    std::string attendu;
    for (int i = 0; i < Paires; ++i)
        attendu += "#:ZPA0##:Zi#";
    EXPECT_EQ(recu.size(), attendu.size());
    EXPECT_TRUE(recu == attendu);
}

TEST_F(LiaisonSerie, FarEndGoneWhileHeldFailsAtOnceAndCloseStillReleases)
{
    ASSERT_EQ(Ouvrir(), PortOk);
    close(maitre);
    const auto avant = DescripteursOuverts() - 1; // the link's own
    maitre = -1;

    char tampon[100];
    std::int32_t recus = -1;
    const auto debut = std::chrono::steady_clock::now();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(port.EcrirePort("#:ZPG#", 6), PortEcritureEchouee);
        const auto etat = port.LirePort(tampon, sizeof tampon, &recus);
        EXPECT_TRUE(etat == PortLectureEchouee || etat == PortOk) << int(etat);
        EXPECT_EQ(recus, 0);
    }
    EXPECT_EQ(port.PurgerPort(), PortOk);
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 100ms);
    port.FermerPort();
    EXPECT_EQ(DescripteursOuverts(), avant);
    EXPECT_EQ(port.EcrirePort("#:ZPG#", 6), PortAbsent);
}

// A line that takes no more bytes, because the far end stopped reading and its queue is full or
// because the device stopped sending: a write gives up once the bytes' time on the wire at the
// line's rate (10 bits a byte) and half a second have passed, and the next exchange is no worse.
TEST_F(LiaisonSerie, AWriteThatTheLineNoLongerTakesFailsWithinItsTimeOnTheWire)
{
    struct Cas {
        bool fileRemplie; // else the device's output is stopped
        std::int32_t vitesse;
        std::size_t octets;
        std::chrono::milliseconds attendue;
    };
    const Cas cas[] = {
        {true, 9600, 11, 511ms},
        {false, 9600, 11, 511ms},
        {false, 9600, 960, 1500ms},
        {false, 115200, 960, 583ms},
    };
    // The far end reads nothing from here on: its queue fills up, and stays full. The line
    // hands on what it holds a moment after it took it, so it is full once it took nothing more
    // for a while.
    const int drapeaux = fcntl(temoin, F_GETFL);
    ASSERT_EQ(fcntl(temoin, F_SETFL, drapeaux | O_NONBLOCK), 0);
    const std::string bloc(4096, 'x');
    for (bool pris = true; pris; std::this_thread::sleep_for(50ms)) {
        pris = false;
        while (write(temoin, bloc.data(), bloc.size()) > 0)
            pris = true;
        ASSERT_EQ(errno, EAGAIN);
    }

    for (const auto &c : cas) {
        SCOPED_TRACE((c.fileRemplie ? "queue full, " : "output stopped, ") +
                     std::to_string(c.octets) + " bytes at " + std::to_string(c.vitesse));
        if (!c.fileRemplie) {
            // Emptied again, so that only the stopped output holds the bytes back.
            tcflush(maitre, TCIFLUSH);
            while (Recevoir(1, 10ms).size() > 0)
                ;
            ASSERT_EQ(tcflow(temoin, TCOOFF), 0);
        }
        ASSERT_EQ(port.OuvrirPort(nom.c_str(), c.vitesse, 8, PariteAucune, UnBitStop), PortOk);
        const std::string octets(c.octets, '#');
        const auto debut = std::chrono::steady_clock::now();
        EXPECT_EQ(port.EcrirePort(octets.data(), static_cast<std::int32_t>(octets.size())),
                  PortEcritureEchouee);
        const auto duree = std::chrono::steady_clock::now() - debut;
        EXPECT_GE(duree, c.attendue - 5ms);
        EXPECT_LT(duree, c.attendue + 300ms);
        port.FermerPort();
    }

    // Once the line takes bytes again, so does the link.
    ASSERT_EQ(tcflow(temoin, TCOON), 0);
    ASSERT_EQ(Ouvrir(), PortOk);
    EXPECT_EQ(port.EcrirePort("#:Zi#", 5), PortOk);
    EXPECT_NE(Recevoir(100000, 200ms).find("#:Zi#"), std::string::npos);
}

// Names that lead out of the device folder are refused before anything is opened, also when
// they would end on a terminal.
TEST_F(LiaisonSerie, NamesOutsideTheDeviceFolderFailToOpen)
{
    const std::string noms[] = {
        "",
        "/dev/" + nom,
        "pts/../" + nom,
        "../dev/" + nom,
        "..",
        "pts/..",
        "tty\\S0",
        nom + "\n",
        "pts/\x1b" + nom.substr(4),
        "null",
        "ttyVELDRA-absent",
    };
    const auto avant = DescripteursOuverts();
    for (const auto &n : noms) {
        EXPECT_EQ(port.OuvrirPort(n.c_str(), 9600, 8, PariteAucune, UnBitStop), PortAbsent) << n;
        EXPECT_EQ(DescripteursOuverts(), avant) << n;
        EXPECT_EQ(port.EcrirePort("#", 1), PortAbsent) << n;
    }
    EXPECT_EQ(port.OuvrirPort(nullptr, 9600, 8, PariteAucune, UnBitStop), PortAbsent);
    EXPECT_EQ(Recevoir(1, 50ms), "");
    EXPECT_EQ(Ouvrir(), PortOk);
}

TEST_F(LiaisonSerie, OpenAppliesTheLineSettingsOverWhateverTheDeviceHad)
{
    struct Cas {
        std::int32_t vitesse;
        std::uint8_t bits, parite, stop;
        speed_t attendue;
        tcflag_t cflag; // size, parity and stop bits
    };
    const Cas cas[] = {
        {9600, 8, PariteAucune, UnBitStop, B9600, CS8},
        {19200, 7, PariteImpaire, DeuxBitsStop, B19200, CS7 | PARENB | PARODD | CSTOPB},
        {115200, 7, ParitePaire, UnBitStop, B115200, CS7 | PARENB},
        {4800, 8, PariteMarque, UnBitStop, B4800, CS8 | PARENB | CMSPAR | PARODD},
        {2400, 6, PariteEspace, UnBitStop, B2400, CS6 | PARENB | CMSPAR},
        {1200, 5, PariteAucune, UnBitEtDemiStop, B1200, CS5 | CSTOPB},
    };
    for (const auto &c : cas) {
        termios avant{};
        ASSERT_EQ(tcgetattr(temoin, &avant), 0);
        avant.c_iflag |= ICRNL | IXON | IXOFF | INPCK;
        avant.c_oflag |= OPOST | ONLCR;
        avant.c_lflag |= ICANON | ECHO | ISIG;
        avant.c_cflag = (avant.c_cflag & ~(CSIZE | CLOCAL)) | CS7 | PARENB | CRTSCTS | CSTOPB;
        avant.c_cc[VMIN] = 1;
        avant.c_cc[VTIME] = 5;
        cfsetspeed(&avant, B38400);
        ASSERT_EQ(tcsetattr(temoin, TCSANOW, &avant), 0);

        ASSERT_EQ(port.OuvrirPort(nom.c_str(), c.vitesse, c.bits, c.parite, c.stop), PortOk);
        termios t{};
        ASSERT_EQ(tcgetattr(temoin, &t), 0);
        port.FermerPort();
        SCOPED_TRACE(c.vitesse);
        // A pseudo-terminal always keeps CS8 and no parity bit whatever it is told: the size
        // and the parity enable are only seen on a real port.
        constexpr tcflag_t Forces = CSIZE | PARENB;
        EXPECT_EQ(cfgetispeed(&t), c.attendue);
        EXPECT_EQ(cfgetospeed(&t), c.attendue);
        EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR | CSTOPB), c.cflag & ~Forces);
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD | CRTSCTS), tcflag_t(CLOCAL | CREAD));
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF | IXANY | INPCK | ICRNL | INLCR | IGNCR | ISTRIP), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_cc[VMIN], 0);
        EXPECT_EQ(t.c_cc[VTIME], 0);
    }

    // Settings with no terminal counterpart leave the device as it was; the port still opens.
    termios avant{};
    ASSERT_EQ(tcgetattr(temoin, &avant), 0);
    cfsetspeed(&avant, B38400);
    ASSERT_EQ(tcsetattr(temoin, TCSANOW, &avant), 0);
    for (const auto &[vitesse, bits, parite, stop] :
         {std::tuple{12345, 8, 0, 0}, {9600, 9, 0, 0}, {9600, 8, 5, 0}, {9600, 8, 0, 3}}) {
        EXPECT_EQ(port.OuvrirPort(nom.c_str(), vitesse, static_cast<std::uint8_t>(bits),
                                  static_cast<std::uint8_t>(parite),
                                  static_cast<std::uint8_t>(stop)),
                  PortOk);
        port.FermerPort();
        termios t{};
        ASSERT_EQ(tcgetattr(temoin, &t), 0);
        EXPECT_EQ(cfgetospeed(&t), speed_t(B38400)) << vitesse << " " << bits;
    }
}

} // namespace
