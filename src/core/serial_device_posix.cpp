#include "serial_device_posix.h"

#include "serial_name.h"
#include "serial_port_sysfs.h"

#include <cerrno>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{

// The majors of the Unix98 pseudo-terminal slaves, /dev/pts/N (UNIX98_PTY_SLAVE_MAJOR and the
// seven after it).
constexpr unsigned PremierMajeurPts = 136;
constexpr unsigned DernierMajeurPts = 143;

} // namespace

bool PseudoTerminal(dev_t numero)
{
    const unsigned majeur = major(numero);
    return majeur >= PremierMajeurPts && majeur <= DernierMajeurPts;
}

namespace
{

std::string CheminDuDescripteur(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// O_PATH finds the inode without calling the driver's open: a terminal is neither taken as
// the controlling one nor reset, a watchdog is not armed. /dev/stdin, /dev/fd/N and the like
// go through /proc's descriptor links, which lead wherever the program's descriptors do: they
// are not followed.
int TrouverSansOuvrir(const std::string &chemin)
{
    open_how comment{};
    comment.flags = O_PATH | O_CLOEXEC;
    comment.resolve = RESOLVE_NO_MAGICLINKS;
    const long fd = syscall(SYS_openat2, AT_FDCWD, chemin.c_str(), &comment, sizeof comment);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM))
        return static_cast<int>(fd);
    // Kernels before 5.6 answer ENOSYS, and container and sandbox filters commonly EPERM for a
    // call they do not know: a descriptor link is then followed, and what it leads to still has
    // to pass every check below.
    return open(chemin.c_str(), O_PATH | O_CLOEXEC);
}

// Where the descriptor's inode lies, as the kernel names it.
bool SousDev(int fd)
{
    char cible[4096];
    const ssize_t taille = readlink(CheminDuDescripteur(fd).c_str(), cible, sizeof cible);
    return taille > 0 && static_cast<std::size_t>(taille) < sizeof cible &&
           std::string_view(cible, static_cast<std::size_t>(taille)).starts_with("/dev/");
}

// The controlling terminal's device number, tty_nr in /proc/self/stat (0 without one), the
// fields after the command's name, which may hold spaces and parentheses of its own.
std::optional<dev_t> LireTerminalDeControle()
{
    std::ifstream fichier("/proc/self/stat");
    std::stringstream contenu;
    contenu << fichier.rdbuf();
    const std::string texte = contenu.str();
    const auto fin = texte.rfind(')');
    if (fin == std::string::npos)
        return std::nullopt;
    std::istringstream champs(texte.substr(fin + 1));
    std::string etat;
    long parent = 0, groupe = 0, session = 0;
    unsigned long numero = 0;
    if (!(champs >> etat >> parent >> groupe >> session >> numero))
        return std::nullopt;
    // The kernel's encoding: minor's low byte, major, then the minor's upper bits.
    return makedev((numero >> 8) & 0xfffu, (numero & 0xffu) | ((numero >> 12) & 0xfff00u));
}

// The controlling terminal, read once per process and session: the program opens its ports
// with O_NOCTTY and so never takes one; a child after fork or a new session reads it again.
std::optional<dev_t> TerminalDeControle()
{
    struct Lu {
        pid_t processus;
        pid_t session;
        std::optional<dev_t> terminal;
    };
    static std::mutex verrou;
    static std::optional<Lu> lu;
    const pid_t processus = getpid();
    const pid_t session = getsid(0);
    const std::lock_guard garde(verrou);
    if (!lu || lu->processus != processus || lu->session != session)
        lu = Lu{processus, session, LireTerminalDeControle()};
    return lu->terminal;
}

// Whether one of the program's standard streams is the character device `numero`: a program
// started without a controlling terminal (setsid) may still write to one.
bool FluxStandard(dev_t numero)
{
    for (const int flux : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat etat {
        };
        if (fstat(flux, &etat) == 0 && S_ISCHR(etat.st_mode) && etat.st_rdev == numero)
            return true;
    }
    return false;
}

void Noter(RefusPort *refus, MotifRefus motif, int code = 0)
{
    if (refus != nullptr)
        *refus = RefusPort{motif, code};
}

// What a failed open or lookup of a device node tells of it.
MotifRefus MotifErreur(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
        return MotifRefus::Inexistant;
    case EACCES:
    case EPERM:
        return MotifRefus::AccesRefuse;
    case EBUSY:
        return MotifRefus::Occupe;
    case EIO:
        return MotifRefus::SansUart;
    default:
        return MotifRefus::Autre;
    }
}

// Whether the device may be opened as the program stands: neither its controlling terminal nor
// one of its standard streams. What the device is does not depend on the program.
bool HorsDuProgramme(dev_t numero)
{
    // Opening the terminal the program writes to by its pts name would write the probe into it
    // and leave it raw; /dev/tty is refused by the sysfs rule already.
    const auto terminal = TerminalDeControle();
    return terminal && (*terminal == 0 || *terminal != numero) && !FluxStandard(numero);
}

bool PeripheriqueDePort(dev_t numero, const std::string &racineSysfs)
{
    return PseudoTerminal(numero) || PortSerieDuNumero(racineSysfs, major(numero), minor(numero));
}

// The last name found to lead, under /dev, to a port's device node: the same node found again
// by the same name is that port still, as a device that goes away takes its node with it, and
// its place and sysfs entry are not looked up again at every exchange.
class DernierPortTrouve
{
public:
    bool Connu(const std::string &nom, const std::string &racineSysfs, const struct stat &etat)
    {
        const std::lock_guard garde(verrou_);
        return valable_ && nom == nom_ && racineSysfs == racine_ && etat.st_dev == dev_ &&
               etat.st_ino == ino_ && etat.st_rdev == numero_;
    }
    void Noter(const std::string &nom, const std::string &racineSysfs, const struct stat &etat)
    {
        const std::lock_guard garde(verrou_);
        valable_ = true;
        nom_ = nom;
        racine_ = racineSysfs;
        dev_ = etat.st_dev;
        ino_ = etat.st_ino;
        numero_ = etat.st_rdev;
    }

private:
    std::mutex verrou_;
    bool valable_ = false;
    std::string nom_;
    std::string racine_;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    dev_t numero_ = 0;
};

DernierPortTrouve dernierPort;

// TrouverPortSerie, with what fstat told of the device found.
int TrouverEtDecrire(const char *nom, const std::string &racineSysfs, RefusPort *refus,
                     struct stat &etat)
{
    if (!NomPortAdmis(nom)) {
        Noter(refus, MotifRefus::PasUnPortSerie);
        return -1;
    }
    const int fd = TrouverSansOuvrir(std::string("/dev/") + nom);
    if (fd < 0) {
        const int code = errno;
        Noter(refus, MotifErreur(code), code);
        return -1;
    }
    etat = {};
    const bool trouve = fstat(fd, &etat) == 0 && S_ISCHR(etat.st_mode);
    const bool connu = trouve && dernierPort.Connu(nom, racineSysfs, etat);
    if (!trouve || !HorsDuProgramme(etat.st_rdev) ||
        (!connu && (!SousDev(fd) || !PeripheriqueDePort(etat.st_rdev, racineSysfs)))) {
        const bool place =
            S_ISCHR(etat.st_mode) &&
            PlaceSansUartDuNumero(racineSysfs, major(etat.st_rdev), minor(etat.st_rdev));
        Noter(refus, place ? MotifRefus::SansUart : MotifRefus::PasUnPortSerie);
        close(fd);
        return -1;
    }
    if (!connu)
        dernierPort.Noter(nom, racineSysfs, etat);
    return fd;
}

} // namespace

int TrouverPortSerie(const char *nom, const std::string &racineSysfs, RefusPort *refus)
{
    struct stat etat {
    };
    return TrouverEtDecrire(nom, racineSysfs, refus, etat);
}

int OuvrirPortSerie(const char *nom, const std::string &racineSysfs, RefusPort *refus,
                    dev_t *numero)
{
    struct stat avant {
    };
    const int trouve = TrouverEtDecrire(nom, racineSysfs, refus, avant);
    if (trouve < 0)
        return -1;
    // Through the descriptor, not the name again: a link changed meanwhile cannot swap the
    // device that was checked for another.
    const int fd =
        open(CheminDuDescripteur(trouve).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const int code = errno;
    close(trouve);
    if (fd < 0) {
        Noter(refus, MotifErreur(code), code);
        return -1;
    }
    struct stat apres {
    };
    if (fstat(fd, &apres) != 0 || !S_ISCHR(apres.st_mode) || apres.st_rdev != avant.st_rdev) {
        Noter(refus, MotifRefus::PasUnPortSerie);
        close(fd);
        return -1;
    }
    if (numero != nullptr)
        *numero = apres.st_rdev;
    return fd;
}
