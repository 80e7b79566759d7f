// veldrapwm-cli for the tests of its behaviour, each wait a twentieth of the program's: the same
// commands, bytes and outputs without 6 s for every read. The shipped program is main.cpp.
#include "program.h"

#include <thread>

int main(int argc, char *argv[])
{
    return Lancer(argc, argv,
                  [](std::chrono::milliseconds duree) { std::this_thread::sleep_for(duree / 20); });
}
