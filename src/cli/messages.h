// What the program tells on its error stream.
#pragma once

#include <ostream>
#include <string_view>

inline constexpr std::string_view NomProgramme = "veldrapwm-cli";

// A text of the window's boxes, or one made like them, as lines: the program's name first, each
// paragraph on a line of its own. Whatever the text quotes (a name, a word of a command line)
// reaches the terminal with its control characters escaped (escaped_name.h).
void Signaler(std::ostream &erreurs, std::string_view texte);
