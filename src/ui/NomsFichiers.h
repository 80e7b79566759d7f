// File names between the system and the window: on Linux a name is bytes that need not be
// UTF-8, and such a name must still reach the open unchanged (see file_name.h).
#pragma once

#include <QString>

#include <string>

// The name as file_access.h takes it: on Linux its bytes, on Windows UTF-8.
std::string NomSysteme(const QString &chemin);

// The name as a box shows it: the system's separators, and U+FFFD for a byte that is not text.
QString NomAffiche(const QString &chemin);
