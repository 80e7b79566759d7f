/*
 * Checks every name for a zero byte before handing it to the system's part in fichiers, and holds
 * what both systems share: the reason for a name that is not a file and the temporary file's name.
 * A name with a zero byte is refused with NomIncorrect by the read, the replace and the check, but
 * gives nothing from NatureNonOrdinaire.
 */
#include "file_access.h"

#include "file_access_system.h"

#include <random>

namespace
{

// A zero byte would end the name early, and another file would be opened.
constexpr std::string_view NomIncorrect = "nom de fichier incorrect";

} // namespace

namespace fichiers
{

std::string PasUnFichier(std::string_view nature)
{
    return "ce n'est pas un fichier mais " + std::string(nature);
}

std::string NomTemporaire(const std::string &nom)
{
    static constexpr std::string_view Caracteres = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded once and shared by every call, so each retry after a name already taken draws a new
    // one.
    static std::mt19937 hasard{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> tirage(0, Caracteres.size() - 1);
    std::string temporaire = nom + ".";
    // Six draws from 36 characters: "table.csv" gives a name such as "table.csv.k3x9a0".
    for (int i = 0; i < 6; ++i)
        temporaire += Caracteres[tirage(hasard)];
    return temporaire;
}

} // namespace fichiers

std::optional<std::string> LireDebutFichier(const std::string &nom, std::size_t maximum,
                                            std::string &octets)
{
    // Cleared first, so a refused name leaves `octets` empty.
    octets.clear();
    if (nom.find('\0') != std::string::npos)
        return std::string(NomIncorrect);
    return fichiers::Lire(nom, maximum, octets);
}

std::optional<std::string> RemplacerFichier(const std::string &nom, std::string_view octets)
{
    if (nom.find('\0') != std::string::npos)
        return std::string(NomIncorrect);
    return fichiers::Remplacer(nom, octets);
}

std::optional<std::string> NatureNonOrdinaire(const std::string &nom)
{
    if (nom.find('\0') != std::string::npos)
        return std::nullopt;
    return fichiers::Nature(nom);
}

std::optional<std::string> VerifierRemplacement(const std::string &nom)
{
    if (nom.find('\0') != std::string::npos)
        return std::string(NomIncorrect);
    return fichiers::Verifier(nom);
}
