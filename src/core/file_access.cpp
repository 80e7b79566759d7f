#include "file_access.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{

std::string TexteErreurC(int erreur)
{
    return std::generic_category().message(erreur);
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

std::wstring Large(const std::string &texte)
{
    const int taille =
        MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), nullptr, 0);
    std::wstring large(static_cast<std::size_t>(taille), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), large.data(),
                        taille);
    return large;
}

// The system's text for a Win32 error, in UTF-8, without its line end or full stop.
std::string TexteErreur(DWORD erreur)
{
    wchar_t *tampon = nullptr;
    const DWORD longueur = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, erreur, 0, reinterpret_cast<wchar_t *>(&tampon), 0, nullptr);
    if (longueur == 0)
        return "erreur " + std::to_string(erreur);
    const int taille = WideCharToMultiByte(CP_UTF8, 0, tampon, static_cast<int>(longueur), nullptr,
                                           0, nullptr, nullptr);
    std::string texte(static_cast<std::size_t>(taille), '\0');
    WideCharToMultiByte(CP_UTF8, 0, tampon, static_cast<int>(longueur), texte.data(), taille,
                        nullptr, nullptr);
    LocalFree(tampon);
    while (!texte.empty() && (texte.back() == '\n' || texte.back() == '\r' || texte.back() == ' ' ||
                              texte.back() == '.'))
        texte.pop_back();
    return texte;
}

std::FILE *OuvrirEnLecture(const std::string &nom)
{
    return _wfopen(Large(nom).c_str(), L"rb");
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
    // What the system says when such a file is opened for writing.
    if (attributs != INVALID_FILE_ATTRIBUTES &&
        (attributs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return TexteErreur(ERROR_ACCESS_DENIED);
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
            return TexteErreur(GetLastError());
        erreur = EcrireEtFermer(fichier, octets);
        return erreur == 0 ? std::nullopt : std::optional(TexteErreur(erreur));
    }
    if (erreur != 0)
        return TexteErreur(erreur);
    erreur = EcrireEtFermer(fichier, octets);
    if (erreur == 0 && !MoveFileExW(temporaire.c_str(), cible.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        erreur = GetLastError();
    if (erreur == 0)
        return std::nullopt;
    DeleteFileW(temporaire.c_str());
    return TexteErreur(erreur);
}

#else

std::FILE *OuvrirEnLecture(const std::string &nom)
{
    return std::fopen(nom.c_str(), "rbe");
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
    if (existe && S_ISDIR(etat.st_mode))
        return TexteErreurC(EISDIR);
    if (existe && access(cible.c_str(), W_OK) != 0)
        return TexteErreurC(errno);

    std::string temporaire;
    int fd = -1;
    int erreur = EEXIST;
    for (int essai = 0; essai < 100 && erreur == EEXIST; ++essai) {
        temporaire = NomTemporaire(cible);
        fd = open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        erreur = fd < 0 ? errno : 0;
    }
    if (erreur == EACCES) {
        fd = open(cible.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return TexteErreurC(errno);
        erreur = EcrireEtFermer(fd, octets);
        return erreur == 0 ? std::nullopt : std::optional(TexteErreurC(erreur));
    }
    if (erreur != 0)
        return TexteErreurC(erreur);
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
    return TexteErreurC(erreur);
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
    std::FILE *fichier = OuvrirEnLecture(nom);
    if (fichier == nullptr)
        return TexteErreurC(errno);
    octets.resize(maximum);
    const std::size_t lus = std::fread(octets.data(), 1, maximum, fichier);
    const int erreur = std::ferror(fichier) ? errno : 0;
    std::fclose(fichier);
    octets.resize(lus);
    if (erreur != 0)
        return TexteErreurC(erreur);
    return std::nullopt;
}

std::optional<std::string> RemplacerFichier(const std::string &nom, std::string_view octets)
{
    return Remplacer(nom, octets);
}
