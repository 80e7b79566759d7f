// The ".txt" rule of the save: the table file's name always ends with ".txt", so the name the
// user gave may lead to another file than the one they named.
#pragma once

#include <string>

// The chosen file name with its extension replaced by ".txt", or ".txt" appended when the
// last full stop is not in the file's own name.
std::string AvecExtensionTxt(const std::string &nom);

// Whether `nom`, which the rule made of the name the user gave, `donne`, is another name that
// something goes by already: a file the user did not name, which is not replaced unasked. Names
// are the system's (file_access.h): a link counts, even one that leads nowhere, since the save
// would write where it leads.
bool RemplaceFichierNonNomme(const std::string &donne, const std::string &nom);
