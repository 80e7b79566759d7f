// One command on several ports at the same time: each port's exchange on a thread of its own,
// so that their waits overlap and twenty controllers take the time of one.
#pragma once

#include "commands.h"

#include <functional>
#include <string>
#include <vector>

// Runs `travail` for each port on its own thread, with streams of its own and no progress
// line. As each ends, what it wrote goes out whole, its messages then its outcome line on the
// error stream ("veldrapwm-cli : pts/3 : VELDRA ne répond pas (5)"), its output on the
// standard output. Returns 0 when every port succeeded, else the status of the first port
// that failed, in the order given.
int SurChaquePort(const std::vector<std::string> &ports,
                  const std::function<int(const std::string &, Environnement &)> &travail,
                  Environnement &environnement);
