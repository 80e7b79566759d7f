// Writing the table file once the save dialog has given its name and the ".txt" rule has made
// it: the question when that rule leads to a file the user did not name, and the write.
#pragma once

#include <QString>

#include <string>

// Asks whether the existing file `nom` may be replaced; true when the user agrees.
bool RemplacementAccepte(const QString &nom);

// Writes `octets` as the file `nom`, and says so when that fails.
void EcrireFichierTable(const QString &nom, const std::string &octets);
