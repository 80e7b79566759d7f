#include "output_file.h"

#include "escaped_name.h"
#include "file_access.h"
#include "file_texts.h"
#include "txt_extension.h"

std::optional<std::string> RefusSortie(const std::string &donne, std::string &nom)
{
    nom = AvecExtensionTxt(donne);
    // "/tmp" or "/dev/null" would otherwise become "/tmp.txt" or "/dev/null.txt".
    if (const auto nature = NatureNonOrdinaire(donne))
        return textes::EnregistrementImpossible(NomAffiche(donne), textes::EnPhrase(*nature));
    // The window asks before the ".txt" rule replaces a file that the user did not name; a
    // script cannot be asked, so that file is left alone. What is not a file is told below as
    // what it is.
    if (RemplaceFichierNonNomme(donne, nom) && !NatureNonOrdinaire(nom))
        return textes::FichierExistant(NomAffiche(nom)) + "\n\nPour le remplacer, nommez-le " +
               NomAffiche(nom) + ".";
    if (const auto raison = VerifierRemplacement(nom))
        return textes::EnregistrementImpossible(NomAffiche(nom), textes::EnPhrase(*raison));
    return std::nullopt;
}
