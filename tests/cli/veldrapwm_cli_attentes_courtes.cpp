// veldrapwm-cli for the tests of its behaviour, each wait a twentieth of the program's: the same
// commands, bytes and outputs without 6 s for every read. The shipped program is main.cpp.
#include "program.h"
#include "stop_request.h"

int main(int argc, char *argv[])
{
    return Lancer(argc, argv, [](std::chrono::milliseconds duree) {
        if (!DormirSaufArret(duree / 20))
            throw Interruption{ArretDemande()};
    });
}
