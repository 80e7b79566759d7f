// Reading the table from a file the user chose, dropped on the window or named when starting
// the program.
#pragma once

#include "protocol.h"

#include <QString>

#include <optional>

// The nine values of the table file `chemin`. When the file cannot be read or holds no table,
// the message box tells why, with the faulty line, and nothing is given.
std::optional<TableauPwm> LireTableDuFichier(const QString &chemin);
