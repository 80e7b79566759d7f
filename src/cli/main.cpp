// veldrapwm-cli: the table transfers, the modes and the port list of VeldraPwm, from a script.
#include "program.h"
#include "stop_request.h"

int main(int argc, char *argv[])
{
    // A stop asked (Ctrl+C, SIGTERM) ends the wait at once, and with it the exchange.
    return Lancer(argc, argv, [](std::chrono::milliseconds duree) {
        if (!DormirSaufArret(duree))
            throw Interruption{ArretDemande()};
    });
}
