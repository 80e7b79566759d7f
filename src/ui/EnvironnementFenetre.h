// What the window takes from the machine: how long its exchanges' waits last, the local time
// that dates the table file, where the port box lists the ports. The defaults are the machine's
// own, which the program runs on; a test gives shorter waits, a fixed time or fixture trees.
#pragma once

#include "local_clock.h"
#include "serial_discovery.h"

#include <chrono>
#include <ctime>
#include <functional>

struct EnvironnementFenetre {
    // What a wait of `duree` asked by an exchange lasts. Called on the exchange's thread.
    std::function<std::chrono::milliseconds(std::chrono::milliseconds)> dureeReelle =
        [](std::chrono::milliseconds duree) { return duree; };
    // The local time, for the table file's date line.
    std::function<std::tm()> maintenant = HeureLocale;
    // Where the port box lists the ports and what they are.
    SourcesPorts ports;
};
