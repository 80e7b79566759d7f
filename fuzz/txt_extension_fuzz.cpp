// The ".txt" rule: the file's own name loses what follows its last full stop and gets ".txt",
// the folder part never changes, and applying the rule again changes nothing.
#include "txt_extension.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *octets, std::size_t taille)
{
    const std::string nom(reinterpret_cast<const char *>(octets), taille);
    const std::size_t debutFeuille = nom.rfind('/') + 1; // npos + 1 is 0
    const std::string dossier = nom.substr(0, debutFeuille);
    const std::string feuille = nom.substr(debutFeuille);
    const std::string attendu = dossier + feuille.substr(0, feuille.rfind('.')) + ".txt";

    const std::string resultat = AvecExtensionTxt(nom);
    if (resultat != attendu || !resultat.starts_with(dossier) ||
        AvecExtensionTxt(resultat) != resultat)
        std::abort();
    return 0;
}
