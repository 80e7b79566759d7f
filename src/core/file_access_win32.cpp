/*
 * Windows side of file access: each UTF-8 name is turned into UTF-16 for the wide API. Lire
 * refuses a folder by its attributes, opens the name and reads only when the handle is a disk
 * file. Remplacer writes a temporary file beside the target and moves it over. Where the folder
 * takes no new file, it writes in place instead. Nature and Verifier decide from the name and its
 * attributes without opening anything. Poignee closes the handles Lire opens; Remplacer's handle
 * is closed by EcrireEtFermer.
 */
#include "file_access.h"

#include "file_access_system.h"
#include "system_reason.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

namespace fichiers
{

namespace
{

std::string Raison(DWORD erreur)
{
    // The Windows error code is passed on as an int to RaisonSysteme.
    return RaisonSysteme(static_cast<int>(erreur));
}

std::wstring Large(const std::string &texte)
{
    // The first call only measures the UTF-16 length; the second fills a string of exactly that
    // size. An empty name gives a length of 0 and an empty string.
    const int taille =
        MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), nullptr, 0);
    std::wstring large(static_cast<std::size_t>(taille), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, texte.data(), static_cast<int>(texte.size()), large.data(),
                        taille);
    return large;
}

// Owns one handle and closes it when it goes out of scope; copying is deleted so it is closed
// once.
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

} // namespace

std::optional<std::string> Lire(const std::string &nom, std::size_t maximum, std::string &octets)
{
    const std::wstring chemin = Large(nom);
    // A folder opens only with backup semantics, and would then be refused without its name.
    const DWORD attributs = GetFileAttributesW(chemin.c_str());
    if (attributs != INVALID_FILE_ATTRIBUTES && (attributs & FILE_ATTRIBUTE_DIRECTORY))
        return PasUnFichier("un dossier");
    // The share flags let other programs keep the file open for writing or deleting meanwhile;
    // OPEN_EXISTING never creates a file.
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
    // Anything else, a console or a serial port among them, is taken for a device.
    default:
        return PasUnFichier("un périphérique");
    }
    octets.resize(maximum);
    std::size_t lus = 0;
    while (lus < maximum) {
        // Each request is capped at 1 MiB so that it fits a DWORD: a `maximum` of 3 MiB takes
        // three reads.
        const DWORD demande = static_cast<DWORD>(std::min<std::size_t>(maximum - lus, 1 << 20));
        DWORD n = 0;
        if (!ReadFile(fichier.get(), octets.data() + lus, demande, &n, nullptr)) {
            // No partial content is handed back on a failed read.
            octets.clear();
            return Raison(GetLastError());
        }
        // End of file: a file shorter than `maximum` gives its own length.
        if (n == 0)
            break;
        lus += n;
    }
    octets.resize(lus);
    return std::nullopt;
}

namespace
{

bool EcrireTout(HANDLE fichier, std::string_view octets)
{
    while (!octets.empty()) {
        DWORD ecrits = 0;
        if (!WriteFile(fichier, octets.data(), static_cast<DWORD>(octets.size()), &ecrits, nullptr))
            return false;
        // A write that took nothing is counted as a fault, so the loop cannot turn forever.
        if (ecrits == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        octets.remove_prefix(ecrits);
    }
    // Flushed before returning, so the content is on disk before the rename.
    return FlushFileBuffers(fichier) != 0;
}

// Writes and closes; the error, or 0.
DWORD EcrireEtFermer(HANDLE fichier, std::string_view octets)
{
    // The error is read before CloseHandle, which could change it.
    const DWORD erreur = EcrireTout(fichier, octets) ? 0 : GetLastError();
    CloseHandle(fichier);
    return erreur;
}

} // namespace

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
    // Up to 100 names are tried, and only when the name is already taken. CREATE_NEW never opens
    // an existing file, and share 0 keeps others out while writing.
    for (int essai = 0; essai < 100 && erreur == ERROR_FILE_EXISTS; ++essai) {
        temporaire = Large(NomTemporaire(nom));
        fichier = CreateFileW(temporaire.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        erreur = fichier == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    }
    // A folder that takes no new file: the target is truncated and written directly, so its old
    // content is gone once it opens.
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
    // REPLACE_EXISTING lets the move land on the old file; WRITE_THROUGH returns only once the
    // move is on disk.
    if (erreur == 0 && !MoveFileExW(temporaire.c_str(), cible.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        erreur = GetLastError();
    if (erreur == 0)
        return std::nullopt;
    // The temporary file is removed whether the write or the move failed.
    DeleteFileW(temporaire.c_str());
    return Raison(erreur);
}

namespace
{

// A name the system keeps for a device in every folder (NUL, CON, COM1, LPT1...), whatever its
// extension.
bool NomDePeripherique(const std::wstring &chemin)
{
    // With no separator, npos + 1 wraps to 0 and the whole name is the base. "C:\dir\com1.txt"
    // gives "com1", then "COM1", a device.
    const std::size_t debut = chemin.find_last_of(L"\\/:") + 1;
    std::wstring base = chemin.substr(debut, chemin.find(L'.', debut) - debut);
    // Trailing spaces are dropped: "NUL .txt" gives "NUL".
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t &c : base)
        c = static_cast<wchar_t>(towupper(c));
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
        base == L"CONOUT$")
        return true;
    // Exactly four characters with an ASCII digit last: COM0 to COM9 and LPT0 to LPT9.
    return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) &&
           base[3] >= L'0' && base[3] <= L'9';
}

} // namespace

std::optional<std::string> Nature(const std::string &nom)
{
    const std::wstring chemin = Large(nom);
    if (chemin.starts_with(L"\\\\.\\") || chemin.starts_with(L"\\\\?\\") ||
        NomDePeripherique(chemin))
        return PasUnFichier("un périphérique");
    // A name whose attributes cannot be read gives nothing, as a name that leads to nothing does.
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
    // An existing file is refused only when it is read-only.
    if (attributs != INVALID_FILE_ATTRIBUTES)
        return attributs & FILE_ATTRIBUTE_READONLY ? std::optional(Raison(ERROR_ACCESS_DENIED))
                                                   : std::nullopt;
    const std::size_t barre = cible.find_last_of(L"\\/:");
    // The folder keeps its trailing separator: "C:\a\t.txt" gives "C:\a\", and "C:t.txt" gives
    // "C:".
    const std::wstring dossier = barre == std::wstring::npos ? L"." : cible.substr(0, barre + 1);
    const DWORD duDossier = GetFileAttributesW(dossier.c_str());
    // Any failure to read the folder's attributes is reported as a path not found.
    if (duDossier == INVALID_FILE_ATTRIBUTES)
        return Raison(ERROR_PATH_NOT_FOUND);
    if (!(duDossier & FILE_ATTRIBUTE_DIRECTORY))
        return Raison(ERROR_DIRECTORY);
    return std::nullopt;
}

} // namespace fichiers

// Windows names may come with either slash, and a drive letter ends with a colon.
const char *const SeparateursChemin = "\\/:";

bool CheminExiste(const std::string &nom)
{
    // Any readable attributes mean that something goes by the name.
    return GetFileAttributesW(fichiers::Large(nom).c_str()) != INVALID_FILE_ATTRIBUTES;
}
