// forme: the table of one of the window's "Formes…", without a port.
#pragma once

#include "command_line.h"
#include "commands.h"

// Prints the shape's nine values on one line, or writes its table file (-o, as lire -o does:
// the ".txt" rule, the same checks, "-" for the file on the standard output); its JSON object
// with --json. Returns the exit status.
int Forme(const Demande &demande, Environnement &environnement);
