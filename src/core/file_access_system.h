// Between file_access.cpp, which checks every name and holds what the systems share, and each
// system's own access to files (file_access_posix.cpp, file_access_win32.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fichiers
{

// The reason that the name leads to `nature` ("un dossier"), not to a file.
std::string PasUnFichier(std::string_view nature);

// The temporary file's name beside `nom`: six random letters or digits after it.
std::string NomTemporaire(const std::string &nom);

// The system's part of LireDebutFichier, RemplacerFichier, NatureNonOrdinaire and
// VerifierRemplacement, given a name without a zero byte.
std::optional<std::string> Lire(const std::string &nom, std::size_t maximum, std::string &octets);
std::optional<std::string> Remplacer(const std::string &nom, std::string_view octets);
std::optional<std::string> Nature(const std::string &nom);
std::optional<std::string> Verifier(const std::string &nom);

} // namespace fichiers
