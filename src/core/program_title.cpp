/*
 * Derives the program's title from the executable's path: "/opt/x/MONOUTIL.bin" gives "Monoutil",
 * and the first character keeps its case.
 */
#include "program_title.h"

#include <cctype>

std::string TitreProgramme(const std::string &cheminExecutable)
{
    const auto dossier = cheminExecutable.find_last_of("/\\");
    std::string titre =
        dossier == std::string::npos ? cheminExecutable : cheminExecutable.substr(dossier + 1);
    titre = titre.substr(0, titre.find('.'));
    for (std::size_t i = 1; i < titre.size(); ++i)
        titre[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(titre[i])));
    return titre;
}
