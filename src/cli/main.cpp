// veldrapwm-cli: the table transfers, the modes and the port list of VeldraPwm, from a script.
#include "program.h"

#include <thread>

int main(int argc, char *argv[])
{
    return Lancer(argc, argv,
                  [](std::chrono::milliseconds duree) { std::this_thread::sleep_for(duree); });
}
