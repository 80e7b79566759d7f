// Ctrl+C and SIGTERM during the exchanges (on Windows: Ctrl+C, Ctrl+Break and the console's
// close). The program is not killed on the spot, which would leave the port in exclusive mode
// and a temporary file beside -o's target: the stop is noted, the exchange's wait in progress
// ends at once and the exchange goes no further, its port is released, and the command ends as
// after a failure, with the exit status 130 (Ctrl+C) or 143 (SIGTERM, the console closed).
#pragma once

#include <chrono>

// Thrown by a wait once a stop is asked: the exchange goes no further.
struct Interruption {
    int code;
};

// From now on, a stop is noted instead of ending the program. A signal that the program was
// started with ignored (a job in the background of a shell without job control) stays ignored.
void SurveillerArret();

// 0, or the exit status of the stop asked.
int ArretDemande();

// Sleeps for `duree`; returns false as soon as a stop is asked, also when it was before.
bool DormirSaufArret(std::chrono::milliseconds duree);
