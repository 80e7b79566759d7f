// Port names on the machine's own /dev: whatever the check accepts ends, under /dev, on a
// character device that is a terminal, a serial port or a pseudo-terminal's slave side, and
// never on the program's controlling terminal; what it gives opens no device. The fuzzer runs
// in a session of its own whose controlling terminal is a fresh pseudo-terminal, and holds a
// second one that is nobody's terminal, so that both kinds are there to be found.
#include "serial_device_posix.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// The ttys the kernel lists, by device number, less those that are no line to a device:
// /dev/tty, the console, the pseudo-terminal multiplexer and the virtual consoles.
std::set<dev_t> TtysDeLigne()
{
    std::set<dev_t> numeros;
    std::error_code erreur;
    for (fs::directory_iterator it("/sys/class/tty", erreur), fin; !erreur && it != fin;
         it.increment(erreur)) {
        unsigned majeur = 0, mineur = 0;
        char deuxPoints = 0;
        std::ifstream dev(it->path() / "dev");
        if (!(dev >> majeur >> deuxPoints >> mineur) || (majeur == 5 && mineur <= 2) ||
            (majeur == 4 && mineur < 64))
            continue;
        numeros.insert(makedev(majeur, mineur));
    }
    return numeros;
}

std::size_t DescripteursOuverts()
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

std::set<dev_t> Ttys;
dev_t Controle = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A new session takes the first terminal it opens as its own. From an interactive shell the
    // fuzzer leads its process group, cannot start a session, and the terminal goes unchecked.
    if (setsid() >= 0) {
        const int maitre = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        const int terminal = maitre >= 0 && grantpt(maitre) == 0 && unlockpt(maitre) == 0
                                 ? open(ptsname(maitre), O_RDWR | O_CLOEXEC)
                                 : -1;
        struct stat etat {
        };
        if (terminal < 0 || fstat(terminal, &etat) != 0)
            std::abort();
        Controle = etat.st_rdev;
    }
    const int autre = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (autre < 0 || grantpt(autre) != 0 || unlockpt(autre) != 0)
        std::abort();
    Ttys = TtysDeLigne();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *octets, std::size_t taille)
{
    // The name as the link takes it: up to its first zero byte.
    const std::string nom(std::string(reinterpret_cast<const char *>(octets), taille).c_str());
    const auto ouverts = DescripteursOuverts();
    const int fd = TrouverPortSerie(nom.c_str());
    if (fd < 0) {
        if (DescripteursOuverts() != ouverts)
            std::abort();
        return 0;
    }

    // The descriptor opens nothing, and what it holds is what the name leads to.
    struct stat etat {
    }, parNom{};
    std::error_code erreur;
    const fs::path reel = fs::canonical("/dev/" + nom, erreur);
    if ((fcntl(fd, F_GETFL) & O_PATH) == 0 || fstat(fd, &etat) != 0 || erreur ||
        stat(reel.c_str(), &parNom) != 0 || parNom.st_rdev != etat.st_rdev)
        std::abort();
    close(fd);

    const unsigned majeur = major(etat.st_rdev);
    const bool pts = majeur >= 136 && majeur <= 143;
    if (!S_ISCHR(etat.st_mode) || !reel.string().starts_with("/dev/") || etat.st_rdev == Controle ||
        (!pts && !Ttys.contains(etat.st_rdev)))
        std::abort();
    return 0;
}
