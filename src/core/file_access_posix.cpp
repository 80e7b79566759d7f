#include "file_access.h"

#include "file_access_system.h"
#include "system_reason.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fichiers
{

namespace
{

std::string Raison(int erreur)
{
    return RaisonSysteme(erreur);
}

// What the name leads to when it is not a regular file.
std::string PasUnFichier(mode_t mode)
{
    if (S_ISDIR(mode))
        return fichiers::PasUnFichier("un dossier");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return fichiers::PasUnFichier("un périphérique");
    if (S_ISFIFO(mode))
        return fichiers::PasUnFichier("un tube nommé");
    if (S_ISSOCK(mode))
        return fichiers::PasUnFichier("une socket");
    return fichiers::PasUnFichier("un objet du système");
}

class Descripteur
{
public:
    explicit Descripteur(int fd) : fd_(fd) {}
    Descripteur(const Descripteur &) = delete;
    Descripteur &operator=(const Descripteur &) = delete;
    ~Descripteur()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::optional<std::string> Lire(const std::string &nom, std::size_t maximum, std::string &octets)
{
    // O_PATH finds what the name leads to without calling any driver's open: a named pipe's
    // would wait for a writer, a terminal's for a carrier, a device's may act.
    const Descripteur trouve(open(nom.c_str(), O_PATH | O_CLOEXEC));
    struct stat avant {
    };
    if (trouve.fd() < 0 || fstat(trouve.fd(), &avant) != 0)
        return Raison(errno);
    if (!S_ISREG(avant.st_mode))
        return PasUnFichier(avant.st_mode);
    // Non-blocking all the same: a name changed meanwhile could lead to a pipe, and a few files
    // of /proc wait for data.
    const Descripteur fichier(open(nom.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat apres {
    };
    if (fichier.fd() < 0 || fstat(fichier.fd(), &apres) != 0)
        return Raison(errno);
    if (!S_ISREG(apres.st_mode))
        return PasUnFichier(apres.st_mode);
    if (apres.st_dev != avant.st_dev || apres.st_ino != avant.st_ino)
        return std::string("le fichier a été remplacé pendant sa lecture");

    octets.resize(maximum);
    std::size_t lus = 0;
    while (lus < maximum) {
        const ssize_t n = read(fichier.fd(), octets.data() + lus, maximum - lus);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int erreur = errno;
            octets.clear();
            return Raison(erreur);
        }
        lus += static_cast<std::size_t>(n);
    }
    octets.resize(lus);
    return std::nullopt;
}

namespace
{

// The file a chain of links ends on, or `nom` itself; the last may not exist yet.
std::string CheminFinal(const std::string &nom)
{
    namespace fs = std::filesystem;
    fs::path chemin = nom;
    std::error_code erreur;
    for (int profondeur = 0; profondeur < 128 && fs::is_symlink(chemin, erreur); ++profondeur) {
        const fs::path cible = fs::read_symlink(chemin, erreur);
        if (erreur)
            break;
        chemin = cible.is_absolute() ? cible : chemin.parent_path() / cible;
    }
    return chemin.string();
}

// Writes, syncs and closes; the error, or 0.
int EcrireEtFermer(int fd, std::string_view octets)
{
    int erreur = 0;
    while (!octets.empty() && erreur == 0) {
        const ssize_t ecrits = write(fd, octets.data(), octets.size());
        if (ecrits < 0 && errno != EINTR)
            erreur = errno;
        else if (ecrits > 0)
            octets.remove_prefix(static_cast<std::size_t>(ecrits));
    }
    if (erreur == 0 && fsync(fd) != 0)
        erreur = errno;
    if (close(fd) != 0 && erreur == 0)
        erreur = errno;
    return erreur;
}

} // namespace

std::optional<std::string> Remplacer(const std::string &nom, std::string_view octets)
{
    const std::string cible = CheminFinal(nom);
    struct stat etat {
    };
    const bool existe = stat(cible.c_str(), &etat) == 0;
    if (!existe && errno != ENOENT)
        return Raison(errno);
    if (existe && !S_ISREG(etat.st_mode))
        return PasUnFichier(etat.st_mode);
    // A file the user may not write is not replaced behind their back; the effective rights
    // count, as for the open.
    if (existe && faccessat(AT_FDCWD, cible.c_str(), W_OK, AT_EACCESS) != 0)
        return Raison(errno);

    std::string temporaire;
    int fd = -1;
    int erreur = EEXIST;
    for (int essai = 0; essai < 100 && erreur == EEXIST; ++essai) {
        temporaire = NomTemporaire(cible);
        fd = open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        erreur = fd < 0 ? errno : 0;
    }
    if (erreur == EACCES) {
        fd = open(cible.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0)
            return Raison(errno);
        erreur = EcrireEtFermer(fd, octets);
        return erreur == 0 ? std::nullopt : std::optional(Raison(erreur));
    }
    if (erreur != 0)
        return Raison(erreur);
    if (existe && fchmod(fd, etat.st_mode & 07777) != 0)
        erreur = errno;
    if (erreur == 0)
        erreur = EcrireEtFermer(fd, octets);
    else
        close(fd);
    if (erreur == 0 && std::rename(temporaire.c_str(), cible.c_str()) != 0)
        erreur = errno;
    if (erreur == 0)
        return std::nullopt;
    unlink(temporaire.c_str());
    return Raison(erreur);
}

std::optional<std::string> Nature(const std::string &nom)
{
    struct stat etat {
    };
    if (stat(nom.c_str(), &etat) == 0 && !S_ISREG(etat.st_mode))
        return PasUnFichier(etat.st_mode);
    return std::nullopt;
}

// What Remplacer would refuse, found without writing: the file, or else its folder.
std::optional<std::string> Verifier(const std::string &nom)
{
    const std::string cible = CheminFinal(nom);
    struct stat etat {
    };
    if (stat(cible.c_str(), &etat) == 0) {
        if (!S_ISREG(etat.st_mode))
            return PasUnFichier(etat.st_mode);
        if (faccessat(AT_FDCWD, cible.c_str(), W_OK, AT_EACCESS) != 0)
            return Raison(errno);
        return std::nullopt;
    }
    if (errno != ENOENT)
        return Raison(errno);
    const std::string dossier = std::filesystem::path(cible).parent_path().string();
    const std::string aVoir = dossier.empty() ? "." : dossier;
    if (stat(aVoir.c_str(), &etat) != 0)
        return Raison(errno);
    if (!S_ISDIR(etat.st_mode))
        return Raison(ENOTDIR);
    if (faccessat(AT_FDCWD, aVoir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return Raison(errno);
    return std::nullopt;
}

} // namespace fichiers

const char *const SeparateursChemin = "/";

bool CheminExiste(const std::string &nom)
{
    struct stat etat {
    };
    return lstat(nom.c_str(), &etat) == 0;
}
