/*
 * Builds the name the save writes from the name the user gave, and tells when that name is already
 * taken by something else.
 */
#include "txt_extension.h"

#include "file_access.h"

std::string AvecExtensionTxt(const std::string &nom)
{
    const auto point = nom.rfind('.');
    const auto separateur = nom.find_last_of(SeparateursChemin);
    // A dot before the last path separator belongs to a folder, so the whole name gets ".txt"
    // appended.
    if (point == std::string::npos || (separateur != std::string::npos && point < separateur))
        return nom + ".txt";
    return nom.substr(0, point) + ".txt";
}

bool RemplaceFichierNonNomme(const std::string &donne, const std::string &nom)
{
    return nom != donne && CheminExiste(nom);
}
