// What the user is told of the table files, in French (UTF-8): the same words in the window's
// boxes and on the console.
#pragma once

#include "table_file_reader.h"

#include <string>
#include <string_view>

namespace textes
{

// The file `chemin` could not be read, or holds no table, for `raison`.
std::string LectureFichierImpossible(std::string_view chemin, std::string_view raison);

// A reason given without a capital or a full stop (file_access.h, table_file_reader.h) as a
// sentence.
std::string EnPhrase(std::string_view raison);

// Why the file is no table, as a sentence: "Ligne 3 : ..." for a faulty line.
std::string RaisonFichierTable(const ErreurFichierTable &erreur);

// The table could not be saved as the file `chemin`, for `raison`.
std::string EnregistrementImpossible(std::string_view chemin, std::string_view raison);

// A file of the name that the ".txt" rule gave is there already.
std::string FichierExistant(std::string_view chemin);

} // namespace textes
