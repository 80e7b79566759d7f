// What the window takes from the system, given to it as the command-line program's Environnement
// is, so that a test can give it fixtures of its own.
#pragma once

#include "port_discovery.h"

struct EnvironnementFenetre {
    // Where the port box lists the ports and what they are.
    SourcesPorts ports;
};
