#include "file_access.h"

#include "system_reason.h"

#include <cerrno>
#include <cstdio>
#include <random>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <cwctype>
#else
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

// A zero byte would end the name early, and another file would be opened.
constexpr std::string_view NomIncorrect = "nom de fichier incorrect";

std::string PasUnFichier(std::string_view nature)
{
    return "ce n'est pas un fichier mais " + std::string(nature);
}

// The temporary file's name beside `nom`: six random letters or digits after it.
std::string NomTemporaire(const std::string &nom)
{
    static constexpr std::string_view Caracteres = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 hasard{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> tirage(0, Caracteres.size() - 1);
    std::string temporaire = nom + ".";
    for (int i = 0; i < 6; ++i)
        temporaire += Caracteres[tirage(hasard)];
    return temporaire;
}

#ifdef _WIN32

std::string Raison(DWORD erreur)
{
    return RaisonSysteme(static_cast<int>(erreur));
}

std::wstring Large(const std::string &texte)
{
    const int taille =
        MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), nullptr, 0);
    std::wstring large(static_cast<std::size_t>(taille), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), large.data(),
                        taille);
    return large;
}

class Poignee
{
public:
    explicit Poignee(HANDLE poignee) : poignee_(poignee) {}
    Poignee(const Poignee &) = delete;
    Poignee &operator=(const Poignee &) = delete;
    ~Poignee()
    {
        if (poignee_ != INVALID_HANDLE_VALUE)
            CloseHandle(poignee_);
    }
    HANDLE get() const { return poignee_; }

private:
    HANDLE poignee_;
};

std::optional<std::string> Lire(const std::string &nom, std::size_t maximum, std::string &octets)
{
    const std::wstring chemin = Large(nom);
    // A folder opens only with backup semantics, and would then be refused without its name.
    const DWORD attributs = GetFileAttributesW(chemin.c_str());
    if (attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_DIRECTORY))
        return PasUnFichier("un dossier");
    const Poignee fichier(CreateFileW(chemin.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (fichier.get() == INVALID_HANDLE_VALUE)
        return Raison(GetLastError());
    // A console, a serial port or a pipe would make the read wait for data: only a file on a
    // disk is read.
    switch (GetFileType(fichier.get())) {
    case FILE_TYPE_DISK:
        break;
    case FILE_TYPE_PIPE:
        return PasUnFichier("un tube nommé");
    default:
        return PasUnFichier("un périphérique");
    }
    octets.resize(maximum);
    std::size_t lus = 0;
    while (lus < maximum) {
        const DWORD demande = static_cast<DWORD>(std::min<std::size_t>(maximum - lus, 1 << 20));
        DWORD n = 0;
        if (!ReadFile(fichier.get(), octets.data() + lus, demande, &n, nullptr)) {
            octets.clear();
            return Raison(GetLastError());
        }
        if (n == 0)
            break;
        lus += n;
    }
    octets.resize(lus);
    return std::nullopt;
}

bool EcrireTout(HANDLE fichier, std::string_view octets)
{
    while (!octets.empty()) {
        DWORD ecrits = 0;
        if (!WriteFile(fichier, octets.data(), static_cast<DWORD>(octets.size()), &ecrits, nullptr))
            return false;
        if (ecrits == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        octets.remove_prefix(ecrits);
    }
    return FlushFileBuffers(fichier) != 0;
}

// Writes and closes; the error, or 0.
DWORD EcrireEtFermer(HANDLE fichier, std::string_view octets)
{
    const DWORD erreur = EcrireTout(fichier, octets) ? 0 : GetLastError();
    CloseHandle(fichier);
    return erreur;
}

std::optional<std::string> Remplacer(const std::string &nom, std::string_view octets)
{
    const std::wstring cible = Large(nom);
    const DWORD attributs = GetFileAttributesW(cible.c_str());
    if (attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_DIRECTORY))
        return PasUnFichier("un dossier");
    // A file the user may not write is not replaced behind their back.
    if (attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_READONLY))
        return Raison(ERROR_ACCESS_DENIED);
    std::wstring temporaire;
    HANDLE fichier = INVALID_HANDLE_VALUE;
    DWORD erreur = ERROR_FILE_EXISTS;
    for (int essai = 0; essai < 100 && erreur == ERROR_FILE_EXISTS; ++essai) {
        temporaire = Large(NomTemporaire(nom));
        fichier = CreateFileW(temporaire.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        erreur = fichier == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    }
    if (erreur == ERROR_ACCESS_DENIED) {
        fichier = CreateFileW(cible.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        if (fichier == INVALID_HANDLE_VALUE)
            return Raison(GetLastError());
        erreur = EcrireEtFermer(fichier, octets);
        return erreur == 0 ? std::nullopt : std::optional(Raison(erreur));
    }
    if (erreur != 0)
        return Raison(erreur);
    erreur = EcrireEtFermer(fichier, octets);
    if (erreur == 0 && !MoveFileExW(temporaire.c_str(), cible.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        erreur = GetLastError();
    if (erreur == 0)
        return std::nullopt;
    DeleteFileW(temporaire.c_str());
    return Raison(erreur);
}

// A name the system keeps for a device in every folder (NUL, CON, COM1, LPT1...), whatever its
// extension.
bool NomDePeripherique(const std::wstring &chemin)
{
    const std::size_t debut = chemin.find_last_of(L"\\/:") + 1;
    std::wstring base = chemin.substr(debut, chemin.find(L'.', debut) - debut);
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t &c : base)
        c = static_cast<wchar_t>(towupper(c));
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
        base == L"CONOUT$")
        return true;
    return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) &&
           base[3] >= L'0' && base[3] <= L'9';
}

std::optional<std::string> Nature(const std::string &nom)
{
    const std::wstring chemin = Large(nom);
    if (chemin.starts_with(L"\\\\.\\") || chemin.starts_with(L"\\\\?\\") ||
        NomDePeripherique(chemin))
        return PasUnFichier("un périphérique");
    const DWORD attributs = GetFileAttributesW(chemin.c_str());
    if (attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_DIRECTORY))
        return PasUnFichier("un dossier");
    return std::nullopt;
}

std::optional<std::string> Verifier(const std::string &nom)
{
    if (const auto nature = Nature(nom))
        return nature;
    const std::wstring cible = Large(nom);
    const DWORD attributs = GetFileAttributesW(cible.c_str());
    if (attributs != INVALID_FILE_ATTRIBUTES)
        return attributs & FILE_ATTRIBUTE_READONLY ? std::optional(Raison(ERROR_ACCESS_DENIED))
                                                   : std::nullopt;
    const std::size_t barre = cible.find_last_of(L"\\/:");
    const std::wstring dossier = barre == std::wstring::npos ? L"." : cible.substr(0, barre + 1);
    const DWORD duDossier = GetFileAttributesW(dossier.c_str());
    if (duDossier == INVALID_FILE_ATTRIBUTES)
        return Raison(ERROR_PATH_NOT_FOUND);
    if (!(duDossier & FILE_ATTRIBUTE_DIRECTORY))
        return Raison(ERROR_DIRECTORY);
    return std::nullopt;
}

#else

std::string Raison(int erreur)
{
    return RaisonSysteme(erreur);
}

// What the name leads to when it is not a regular file.
std::string PasUnFichier(mode_t mode)
{
    if (S_ISDIR(mode))
        return PasUnFichier("un dossier");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return PasUnFichier("un périphérique");
    if (S_ISFIFO(mode))
        return PasUnFichier("un tube nommé");
    if (S_ISSOCK(mode))
        return PasUnFichier("une socket");
    return PasUnFichier("un objet du système");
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

#endif

} // namespace

bool CheminExiste(const std::string &nom)
{
#ifdef _WIN32
    return GetFileAttributesW(Large(nom).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat etat {
    };
    return lstat(nom.c_str(), &etat) == 0;
#endif
}

std::optional<std::string> LireDebutFichier(const std::string &nom, std::size_t maximum,
                                            std::string &octets)
{
    octets.clear();
    if (nom.find('\0') != std::string::npos)
        return std::string(NomIncorrect);
    return Lire(nom, maximum, octets);
}

std::optional<std::string> RemplacerFichier(const std::string &nom, std::string_view octets)
{
    if (nom.find('\0') != std::string::npos)
        return std::string(NomIncorrect);
    return Remplacer(nom, octets);
}

std::optional<std::string> NatureNonOrdinaire(const std::string &nom)
{
    if (nom.find('\0') != std::string::npos)
        return std::nullopt;
    return Nature(nom);
}

std::optional<std::string> VerifierRemplacement(const std::string &nom)
{
    if (nom.find('\0') != std::string::npos)
        return std::string(NomIncorrect);
    return Verifier(nom);
}
