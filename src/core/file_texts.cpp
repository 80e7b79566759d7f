/*
 * Builds the French messages shown for table files. Reasons are written without a capital or a
 * full stop; EnPhrase adds both. RaisonFichierTable uses the line number in place of capitalising
 * when there is one.
 */
#include "file_texts.h"

namespace textes
{

std::string LectureFichierImpossible(std::string_view chemin, std::string_view raison)
{
    return "Impossible de lire le fichier " + std::string(chemin) + "\n\n" + std::string(raison);
}

std::string EnPhrase(std::string_view raison)
{
    // An empty reason gives ".", so phrase[0] always exists and is left unchanged.
    std::string phrase = std::string(raison) + '.';
    // The reasons begin with a lower-case ASCII letter.
    if (phrase[0] >= 'a' && phrase[0] <= 'z')
        phrase[0] = static_cast<char>(phrase[0] - 'a' + 'A');
    return phrase;
}

std::string RaisonFichierTable(const ErreurFichierTable &erreur)
{
    if (erreur.ligne != 0)
        return "Ligne " + std::to_string(erreur.ligne) + " : " + erreur.raison + '.';
    return EnPhrase(erreur.raison);
}

std::string EnregistrementImpossible(std::string_view chemin, std::string_view raison)
{
    return "Impossible d'enregistrer le fichier " + std::string(chemin) + "\n\n" +
           std::string(raison);
}

std::string FichierExistant(std::string_view chemin)
{
    return "Le fichier " + std::string(chemin) + " existe déjà.";
}

} // namespace textes
