// The commands, each one whole: the file read, the exchange made, the outcome told and turned
// into the exit status.
#pragma once

#include "command_line.h"
#include "progress.h"

#include <ctime>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

// What the commands work with: the program's streams, its waits, its clock.
struct Environnement {
    std::ostream &sortie;
    std::ostream &erreurs;
    std::istream &entree;
    Avancement &avancement;
    // The local time, for the table file's date line.
    std::function<std::tm()> maintenant;
    // Where Linux lists the ports.
    std::string racineSysfs = "/sys";
    // Makes the output stream carry the table file's bytes unchanged; none when it does already.
    std::function<void()> sortieEnOctets;
};

// Runs the command; returns the exit status (exit_codes.h).
int Executer(const Demande &demande, Environnement &environnement);
