// The table as scripts take it: the nine values PWM0 to PWM8 on one line, separated by one
// space, ended by a line feed ("0 10 20 40 60 110 160 200 255\n"), which `cut`, `awk` and
// `read` take as they are.
#pragma once

#include "protocol.h"

#include <optional>
#include <string>
#include <string_view>

std::string LigneDeValeurs(const TableauPwm &table);

// The table of a text that is one such line: nine decimal values 0 to 255 separated by spaces
// or tabs, the line end (LF, CR LF, or none) and spaces around it allowed; nothing otherwise.
std::optional<TableauPwm> TableDeLaLigne(std::string_view texte);
