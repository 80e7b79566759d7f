// The bench of most tests: the window started as the program starts it, its port box naming a
// simulated controller of its own.
#pragma once

#include "Simulator.h"
#include "WindowHelpers.h"

struct Bench {
    explicit Bench(const QStringList &options = {}) : controller(options), window(demarrer())
    {
        choisirPort(*window, controller.port());
    }

    Simulator controller;
    std::unique_ptr<TForm1> window;
};
