// What a port name may lead to: only a serial port or the slave side of a pseudo-terminal is
// opened, and a name refused is refused before anything is opened read-write. The cases use the
// machine's own /dev, a folder of the test's own there with device nodes that nothing else
// opens (watched for any open), and the simulated controller's pseudo-terminal; some run in a
// child of their own, in a session without a terminal or under a system-call filter.
#include "Reception.h"
#include "Simulateur.h"
#include "serial.h"
#include "serial_device_posix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/openat2.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

using namespace std::chrono_literals;

std::size_t DescripteursOuverts()
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

struct PseudoTerminal {
    PseudoTerminal()
    {
        maitre = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (maitre < 0 || grantpt(maitre) != 0 || unlockpt(maitre) != 0)
            return;
        chemin = ptsname(maitre);
        esclave = open(chemin.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~PseudoTerminal()
    {
        if (esclave >= 0)
            close(esclave);
        if (maitre >= 0)
            close(maitre);
    }
    std::string Nom() const { return chemin.substr(std::string("/dev/").size()); }

    int maitre = -1;
    int esclave = -1;
    std::string chemin; // "/dev/pts/N"
};

// In a child: how many times `noms` were let through, each name counted once when the port's
// check finds it and once when the port opens, the opened port then writing `octets`.
int Acceptes(const std::vector<std::string> &noms, const std::string &octets)
{
    PortSerie port;
    int acceptes = 0;
    for (const std::string &nom : noms) {
        const int trouve = TrouverPortSerie(nom.c_str());
        if (trouve >= 0) {
            close(trouve);
            ++acceptes;
        }
        if (port.OuvrirPort(nom.c_str(), 9600, 8, PariteAucune, UnBitStop) == PortOk) {
            port.EcrirePort(octets.data(), static_cast<std::int32_t>(octets.size()));
            port.FermerPort();
            ++acceptes;
        }
    }
    return acceptes;
}

class PeripheriqueDePort : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GE(pty.esclave, 0);
        // A folder of the test's own under /dev, and device nodes in it: root only.
        char modele[] = "/dev/veldra-test-XXXXXX";
        if (geteuid() != 0 || mkdtemp(modele) == nullptr)
            GTEST_SKIP() << "needs root, for a folder and device nodes under /dev";
        dossier = modele;
        nomDossier = dossier.filename().string();
        dehors = fs::path(::testing::TempDir()) / ("veldra-dehors-" + nomDossier);
        fs::create_directories(dehors);
    }

    void TearDown() override
    {
        port.FermerPort();
        std::error_code ignore;
        if (!dossier.empty())
            fs::remove_all(dossier, ignore);
        if (!dehors.empty())
            fs::remove_all(dehors, ignore);
        if (!fichierShm.empty())
            fs::remove(fichierShm, ignore);
    }

    std::uint8_t Ouvrir(const std::string &nom)
    {
        return port.OuvrirPort(nom.c_str(), 9600, 8, PariteAucune, UnBitStop);
    }

    // A node under the test's folder; its name for the port box.
    std::string Noeud(const std::string &nom, mode_t type, dev_t numero)
    {
        const fs::path chemin = dossier / nom;
        fs::create_directories(chemin.parent_path());
        EXPECT_EQ(mknod(chemin.c_str(), type | 0600, numero), 0) << chemin;
        return nomDossier + "/" + nom;
    }

    std::string Lien(const std::string &nom, const fs::path &cible)
    {
        const fs::path chemin = dossier / nom;
        fs::create_directories(chemin.parent_path());
        fs::create_symlink(cible, chemin);
        return nomDossier + "/" + nom;
    }

    PseudoTerminal pty;
    fs::path dossier;
    std::string nomDossier; // "veldra-test-XXXXXX", the folder's name under /dev
    fs::path dehors;        // a folder outside /dev
    fs::path fichierShm;
    PortSerie port;
};

TEST_F(PeripheriqueDePort, RefusedNamesOpenNothingReadWrite)
{
    fichierShm = "/dev/shm/" + nomDossier;
    {
        std::ofstream(fichierShm) << "x";
    }
    const std::string fichier = nomDossier + "/fichier";
    {
        std::ofstream(dossier / "fichier") << "x";
    }
    fs::create_directory(dossier / "dossier");

    // Nodes of the same devices as the machine's, which only this test knows of: any open of
    // them shows.
    const std::string nul = Noeud("nul", S_IFCHR, makedev(1, 3));
    const std::string tty = Noeud("tty", S_IFCHR, makedev(5, 0));
    const std::string console = Noeud("console", S_IFCHR, makedev(5, 1));
    const std::string ptmx = Noeud("ptmx", S_IFCHR, makedev(5, 2));
    const std::string consoleVirtuelle = Noeud("tty1", S_IFCHR, makedev(4, 1));
    const std::string tube = Noeud("tube", S_IFIFO, 0);
    // The test's own pseudo-terminal, through a node outside /dev.
    struct stat pts {
    };
    ASSERT_EQ(fstat(pty.esclave, &pts), 0);
    ASSERT_EQ(mknod((dehors / "pts").c_str(), S_IFCHR | 0600, pts.st_rdev), 0);

    const std::vector<std::string> noms = {
        "tty",
        "console",
        "tty0",
        "tty1",
        "ptmx",
        "pts/ptmx",
        "null",
        "fd/1",
        "fd/" + std::to_string(pty.esclave),
        "stdin",
        "stdout",
        "shm/" + nomDossier,
        "shm",
        "pts",
        "pts/",
        nomDossier,
        fichier,
        nomDossier + "/dossier",
        nul,
        tty,
        console,
        ptmx,
        consoleVirtuelle,
        tube,
        Lien("a/b/vers-tty", "/dev/tty"),
        Lien("a/b/vers-tty-local", "../../tty"),
        Lien("vers-nul", "nul"),
        Lien("vers-stdin", "/dev/stdin"),
        Lien("vers-pts-dehors", dehors / "pts"),
        Lien("vers-fd", "/proc/self/fd/" + std::to_string(pty.esclave)),
        Lien("boucle", "boucle"),
        "ttyVELDRA-absent",
        nomDossier + "/../" + pty.Nom(),
    };

    const int veille = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(veille, 0);
    std::map<int, std::string> surveilles;
    for (const fs::path &p :
         {dossier / "nul", dossier / "tty", dossier / "console", dossier / "ptmx", dossier / "tty1",
          dossier / "tube", dossier / "fichier", dossier / "dossier", fichierShm, dehors / "pts"}) {
        const int w = inotify_add_watch(veille, p.c_str(), IN_ALL_EVENTS);
        ASSERT_GE(w, 0) << p;
        surveilles[w] = p.string();
    }
    termios avant{};
    ASSERT_EQ(tcgetattr(pty.esclave, &avant), 0);

    const auto ouverts = DescripteursOuverts();
    for (const auto &nom : noms) {
        SCOPED_TRACE(nom);
        EXPECT_EQ(TrouverPortSerie(nom.c_str()), -1);
        EXPECT_EQ(OuvrirPortSerie(nom.c_str()), -1);
        EXPECT_EQ(Ouvrir(nom), PortAbsent);
        EXPECT_EQ(port.EcrirePort("#\x06", 2), PortAbsent);
        EXPECT_EQ(DescripteursOuverts(), ouverts);
    }

    char evenements[4096];
    const ssize_t n = read(veille, evenements, sizeof evenements);
    for (ssize_t i = 0; i < n;) {
        const auto *e = reinterpret_cast<const inotify_event *>(evenements + i);
        ADD_FAILURE() << surveilles[e->wd] << ": event 0x" << std::hex << e->mask;
        i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    close(veille);
    EXPECT_EQ(RecevoirSur(pty.maitre, SIZE_MAX, 50ms), "");
    termios apres{};
    ASSERT_EQ(tcgetattr(pty.esclave, &apres), 0);
    EXPECT_EQ(apres.c_lflag, avant.c_lflag);
    EXPECT_EQ(apres.c_cflag, avant.c_cflag);
}

TEST_F(PeripheriqueDePort, APseudoTerminalIsReachedByItsNameAndThroughLinks)
{
    Simulateur sim;
    ASSERT_EQ(sim.port.rfind("pts/", 0), 0u) << sim.port;
    const std::vector<std::string> noms = {
        sim.port,
        Lien("a/veldra", "/dev/" + sim.port),
        // As udev makes them: relative, from a folder two levels down.
        Lien("by-id/usb-VELDRA_Controleur_0001-if00-port0", "../../" + sim.port),
        Lien("lien-de-lien", dossier / "a" / "veldra"),
    };
    for (const auto &nom : noms) {
        SCOPED_TRACE(nom);
        const int trouve = TrouverPortSerie(nom.c_str());
        ASSERT_GE(trouve, 0);
        EXPECT_EQ(fcntl(trouve, F_GETFL) & O_PATH, O_PATH);
        close(trouve);

        ASSERT_EQ(Ouvrir(nom), PortOk);
        EXPECT_EQ(port.EcrirePort("#\x06", 2), PortOk);
        std::string recu;
        const auto limite = std::chrono::steady_clock::now() + 2s;
        while (recu.empty() && std::chrono::steady_clock::now() < limite) {
            char octet = 0;
            std::int32_t recus = 0;
            port.LirePort(&octet, 1, &recus);
            recu.append(&octet, static_cast<std::size_t>(recus));
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_EQ(recu, "P");
        port.FermerPort();
    }
}

// The program's own terminal, in a child that has a fresh pseudo-terminal as its controlling
// terminal: by every name that leads to it, nothing reaches it and its settings stay.
TEST_F(PeripheriqueDePort, TheControllingTerminalIsRefusedByEveryName)
{
    termios avant{};
    ASSERT_EQ(tcgetattr(pty.esclave, &avant), 0);
    const std::string nomPts = pty.Nom();
    const std::string lien = Lien("mon-terminal", pty.chemin);
    const std::string lienTty = Lien("vers-tty", "/dev/tty");
    // Nobody's controlling terminal yet: a port like any other.
    const int libre = TrouverPortSerie(nomPts.c_str());
    EXPECT_GE(libre, 0);
    if (libre >= 0)
        close(libre);

    const pid_t enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        // A new session without a terminal; the first terminal it opens becomes its own.
        if (setsid() < 0)
            _exit(100);
        const int terminal = open(pty.chemin.c_str(), O_RDWR);
        if (terminal < 0 || dup2(terminal, STDIN_FILENO) < 0)
            _exit(101);
        pid_t session = -1;
        if (ioctl(terminal, TIOCGSID, &session) != 0 || session != getpid())
            _exit(102);
        _exit(Acceptes(
            {"tty", nomPts, "stdin", "fd/0", "fd/" + std::to_string(terminal), lien, lienTty},
            "#\x06"));
    }
    int statut = 0;
    ASSERT_EQ(waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0);

    EXPECT_EQ(RecevoirSur(pty.maitre, SIZE_MAX, 50ms), "");
    termios apres{};
    ASSERT_EQ(tcgetattr(pty.esclave, &apres), 0);
    EXPECT_EQ(apres.c_iflag, avant.c_iflag);
    EXPECT_EQ(apres.c_oflag, avant.c_oflag);
    EXPECT_EQ(apres.c_cflag, avant.c_cflag);
    EXPECT_EQ(apres.c_lflag, avant.c_lflag);
    EXPECT_EQ(cfgetospeed(&apres), cfgetospeed(&avant));
}

// A program started in a session of its own (setsid) has no controlling terminal, but its
// standard streams may still be on one: that terminal is refused by its name and by the
// stream's, nothing reaches it and its settings stay. With no stream on it, it is a port like
// any other.
struct CasFlux {
    const char *nom;
    int flux; // -1: none
    std::vector<std::string> nomsDuFlux;
    int acceptes;
};

void PrintTo(const CasFlux &cas, std::ostream *os)
{
    *os << cas.nom;
}

class FluxStandard : public ::testing::TestWithParam<CasFlux>
{
};

TEST_P(FluxStandard, TheTerminalOfAStandardStreamIsRefusedWithoutAControllingTerminal)
{
    const CasFlux &cas = GetParam();
    PseudoTerminal pty;
    ASSERT_GE(pty.esclave, 0);
    termios avant{};
    ASSERT_EQ(tcgetattr(pty.esclave, &avant), 0);

    const pid_t enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        if (setsid() < 0)
            _exit(100);
        const int terminal = open(pty.chemin.c_str(), O_RDWR | O_NOCTTY);
        if (terminal < 0 || (cas.flux >= 0 && dup2(terminal, cas.flux) < 0))
            _exit(101);
        // No controlling terminal: /dev/tty leads nowhere.
        if (open("/dev/tty", O_RDWR | O_NOCTTY) >= 0)
            _exit(102);
        std::vector<std::string> noms = cas.nomsDuFlux;
        noms.push_back(pty.Nom());
        _exit(Acceptes(noms, "#:ZPA2#"));
    }
    int statut = 0;
    ASSERT_EQ(waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), cas.acceptes);

    const std::string recu = RecevoirSur(pty.maitre, SIZE_MAX, 50ms);
    if (cas.acceptes == 0) {
        EXPECT_EQ(recu, "");
        termios apres{};
        ASSERT_EQ(tcgetattr(pty.esclave, &apres), 0);
        EXPECT_EQ(apres.c_iflag, avant.c_iflag);
        EXPECT_EQ(apres.c_oflag, avant.c_oflag);
        EXPECT_EQ(apres.c_cflag, avant.c_cflag);
        EXPECT_EQ(apres.c_lflag, avant.c_lflag);
    } else {
        EXPECT_EQ(recu, "#:ZPA2#");
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, FluxStandard,
                         ::testing::Values(CasFlux{"stdin", STDIN_FILENO, {"stdin", "fd/0"}, 0},
                                           CasFlux{"stdout", STDOUT_FILENO, {"stdout", "fd/1"}, 0},
                                           CasFlux{"stderr", STDERR_FILENO, {"stderr", "fd/2"}, 0},
                                           CasFlux{"none", -1, {}, 2}),
                         [](const ::testing::TestParamInfo<CasFlux> &info) {
                             return std::string(info.param.nom);
                         });

#if defined(__x86_64__)
constexpr std::uint32_t ArchitectureNative = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t ArchitectureNative = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t ArchitectureNative = 0;
#endif

// Has the calling thread's openat2 answer `erreur` without running, as a container's or a
// sandbox's filter answers a call it does not know.
bool SansOpenat2(int erreur)
{
    sock_filter filtre[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ArchitectureNative, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K,
                 SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(erreur) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog programme{static_cast<unsigned short>(std::size(filtre)), filtre};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programme) != 0)
        return false;
    open_how comment{};
    comment.flags = O_PATH | O_CLOEXEC;
    return syscall(SYS_openat2, AT_FDCWD, "/dev/null", &comment, sizeof comment) == -1 &&
           errno == erreur;
}

class SansAppelOpenat2 : public ::testing::TestWithParam<int>
{
};

// Without openat2 the port still opens and talks, and what was refused is refused all the same:
// the devices that are no port, names that lead out of /dev, and the terminal of a standard
// stream.
TEST_P(SansAppelOpenat2, APortOpensAndWhatWasRefusedStaysRefused)
{
    if (ArchitectureNative == 0)
        GTEST_SKIP() << "no system-call filter written for this architecture";
    Simulateur sim;
    PseudoTerminal pty;
    ASSERT_GE(pty.esclave, 0);

    const pid_t enfant = fork();
    ASSERT_GE(enfant, 0);
    if (enfant == 0) {
        if (dup2(pty.esclave, STDIN_FILENO) < 0)
            _exit(100);
        if (!SansOpenat2(GetParam()))
            _exit(101);
        PortSerie port;
        const auto ouvrir = [&port](const std::string &nom) {
            return port.OuvrirPort(nom.c_str(), 9600, 8, PariteAucune, UnBitStop);
        };
        int fautes = 0;
        if (ouvrir(sim.port) != PortOk || port.EcrirePort("#\x06", 2) != PortOk)
            ++fautes;
        std::string recu;
        const auto limite = std::chrono::steady_clock::now() + 2s;
        while (recu.empty() && std::chrono::steady_clock::now() < limite) {
            char octet = 0;
            std::int32_t recus = 0;
            port.LirePort(&octet, 1, &recus);
            recu.append(&octet, static_cast<std::size_t>(recus));
            std::this_thread::sleep_for(2ms);
        }
        port.FermerPort();
        if (recu != "P")
            ++fautes;
        const std::string refuses[] = {"tty",   "console", "ptmx",   "pts/ptmx",
                                       "null",  "tty1",    "shm",    "../etc/passwd",
                                       "stdin", "fd/0",    pty.Nom()};
        for (const std::string &nom : refuses) {
            if (TrouverPortSerie(nom.c_str()) >= 0 || ouvrir(nom) == PortOk)
                ++fautes;
            port.FermerPort();
        }
        _exit(fautes);
    }
    int statut = 0;
    ASSERT_EQ(waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0);
    EXPECT_EQ(RecevoirSur(pty.maitre, SIZE_MAX, 50ms), "");
}

INSTANTIATE_TEST_SUITE_P(Filtres, SansAppelOpenat2, ::testing::Values(EPERM, ENOSYS),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(info.param == EPERM ? "EPERM" : "ENOSYS");
                         });

} // namespace
