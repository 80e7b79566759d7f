#include "file_texts.h"

namespace textes
{

std::string LectureFichierImpossible(std::string_view chemin, std::string_view raison)
{
    return "Impossible de lire le fichier " + std::string(chemin) + "\n\n" + std::string(raison);
}

std::string RaisonFichierTable(const ErreurFichierTable &erreur)
{
    std::string raison = erreur.raison + '.';
    if (erreur.ligne != 0)
        return "Ligne " + std::to_string(erreur.ligne) + " : " + raison;
    // The reasons of the whole file begin with a lower-case ASCII letter.
    if (raison[0] >= 'a' && raison[0] <= 'z')
        raison[0] = static_cast<char>(raison[0] - 'a' + 'A');
    return raison;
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
