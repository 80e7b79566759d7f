/*
 * Writes the journal of an exchange. Ouverture, Envoi and Reception each build one text and hand
 * it to Ecrire. Ecrire stamps the text with the milliseconds since construction and appends it.
 * The file is opened once by the constructor; if that fails, Refus gives the reason and every
 * later line is dropped.
 */
#include "line_journal.h"

#include "system_reason.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace
{

std::FILE *Creer(const std::string &nom)
{
#ifdef _WIN32
    // Windows takes a UTF-8 name through the wide API. The first call sizes the buffer and the
    // second fills it.
    const int taille =
        MultiByteToWideChar(CP_UTF8, 0, nom.data(), static_cast<int>(nom.size()), nullptr, 0);
    std::wstring large(static_cast<std::size_t>(taille), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, nom.data(), static_cast<int>(nom.size()), large.data(), taille);
    return _wfopen(large.c_str(), L"wb");
#else
    // The "e" mode, a glibc extension, opens the file close-on-exec, so a started child process
    // does not inherit it.
    return std::fopen(nom.c_str(), "we");
#endif
}

// A port's name without the control characters that would cut or garble the line.
std::string NomSurUneLigne(const std::string &port)
{
    std::string nom;
    for (const char c : port) {
        const auto octet = static_cast<unsigned char>(c);
        if (octet < 0x20 || octet == 0x7f) {
            char echappe[5];
            // Byte 0x0a becomes the four characters \x0a. The fifth byte holds the terminating
            // zero.
            std::snprintf(echappe, sizeof echappe, "\\x%02x", octet);
            nom += echappe;
        } else {
            nom += c;
        }
    }
    return nom;
}

} // namespace

std::string OctetsLisibles(std::string_view octets)
{
    bool texte = true;
    for (const char c : octets)
        texte = texte && c >= 0x20 && c < 0x7f && c != '<';
    if (texte)
        return std::string(octets);
    std::string hexa = "<";
    for (const char c : octets) {
        char chiffres[4];
        std::snprintf(chiffres, sizeof chiffres, "%02x ", static_cast<unsigned char>(c));
        hexa += chiffres;
    }
    // Each byte wrote two digits and a space, and the last space becomes ">". "#" followed by 0x06
    // gives "<23 06>".
    hexa.back() = '>';
    return hexa;
}

// horloge_ is declared before debut_, so it is initialised first and debut_ can call it.
JournalLigne::JournalLigne(const std::string &nom, Horloge horloge)
    : horloge_(std::move(horloge)), debut_(horloge_())
{
    // A zero byte would end the name early, and another file would be created.
    if (nom.empty() || nom.find('\0') != std::string::npos) {
        refus_ = "nom de fichier incorrect";
        return;
    }
    fichier_ = Creer(nom);
#ifdef _WIN32
    if (fichier_ == nullptr)
        refus_ = RaisonSysteme(static_cast<int>(GetLastError()));
#else
    if (fichier_ == nullptr)
        refus_ = RaisonSysteme(errno);
#endif
}

JournalLigne::~JournalLigne()
{
    if (fichier_ != nullptr)
        std::fclose(fichier_);
}

const std::optional<std::string> &JournalLigne::Refus() const
{
    return refus_;
}

void JournalLigne::Ouverture(const std::string &port, bool ouvert)
{
    Ecrire(port, ouvert ? "ouvert" : "non ouvert");
}

void JournalLigne::Envoi(const std::string &port, std::string_view octets, bool pris)
{
    Ecrire(port, (pris ? "> " : ">! ") + OctetsLisibles(octets));
}

void JournalLigne::Reception(const std::string &port, std::string_view octets)
{
    Ecrire(port, octets.empty() ? std::string("<") : "< " + OctetsLisibles(octets));
}

void JournalLigne::Ecrire(const std::string &port, std::string_view quoi)
{
    if (fichier_ == nullptr)
        return;
    const auto depuis =
        std::chrono::duration_cast<std::chrono::milliseconds>(horloge_() - debut_).count();
    const std::string ligne = NomSurUneLigne(port) + " " + std::string(quoi) + "\n";
    // The line is built before the lock. Holding the lock across fprintf and fflush keeps lines
    // from several threads whole.
    const std::lock_guard verrou(ecriture_);
    std::fprintf(fichier_, "%6lld %s", static_cast<long long>(depuis), ligne.c_str());
    std::fflush(fichier_);
}
