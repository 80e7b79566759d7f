#include "messages.h"

#include "escaped_name.h"

#include <algorithm>
#include <string>

// Prints an error as one line per part after the program's name: trailing newlines are dropped,
// "\n\n" splits the parts, and NomAffiche escapes each part, so a lone "\n" shows as \x0a.
void Signaler(std::ostream &erreurs, std::string_view texte)
{
    while (texte.ends_with('\n'))
        texte.remove_suffix(1);
    std::string lignes;
    for (std::size_t debut = 0; debut <= texte.size();) {
        const std::size_t fin = std::min(texte.find("\n\n", debut), texte.size());
        if (!lignes.empty())
            lignes += '\n';
        lignes += NomAffiche(texte.substr(debut, fin - debut));
        debut = fin + 2;
    }
    erreurs << NomProgramme << " : " << lignes << '\n' << std::flush;
}
