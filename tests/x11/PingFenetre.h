// How soon a window answers the window system's ping (_NET_WM_PING), as a window manager asks
// it to decide whether a program still responds. Plain Xlib, on a connection of its own.
#pragma once

#include <chrono>
#include <string>
#include <vector>

struct MesurePing {
    // One entry per ping sent, in order: how long its answer took, or -1 when none came.
    std::vector<double> retardsMs;

    double pire() const;
    int sansReponse() const;
};

// Pings the X window `fenetre` every `periode` for `duree`, on the display named by DISPLAY,
// and waits `grace` more for the last answers. Answers reach the root window: a Qt program
// sends them with StructureNotify, Wine's X11 driver with SubstructureNotify; both are taken.
MesurePing PingerPendant(unsigned long fenetre, std::chrono::milliseconds duree,
                         std::chrono::milliseconds periode,
                         std::chrono::milliseconds grace = std::chrono::milliseconds(1000));
