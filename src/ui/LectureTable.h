// Reading the table from a file the user chose, dropped on the window or named when starting
// the program.
#pragma once

#include "protocol.h"

#include <QString>

#include <optional>

// The nine values of the table file `chemin` (on Linux, a name that is not UTF-8 as
// NomDepuisOctets carries it). When the file cannot be read, is not a regular file or holds no
// table, the message box tells why, with the faulty line, and nothing is given; nothing waits.
std::optional<TableauPwm> LireTableDuFichier(const QString &chemin);
