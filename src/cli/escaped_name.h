// Names from the command line or a file (ports, files) as the messages show them: a name can
// hold any byte, and a control character echoed raw would act on the terminal (move the
// cursor, change its title, clear it).
#pragma once

#include <string>
#include <string_view>

// `nom` with each control character (C0, DEL, and C1 such as U+009B) and each byte that is no
// part of valid UTF-8 written as \xNN, its bytes in hexadecimal; everything else unchanged.
std::string NomAffiche(std::string_view nom);
