// veldrapwm-cli: the table transfers, the modes and the port list of VeldraPwm, from a script.
#include "program.h"

int main(int argc, char *argv[])
{
    return Lancer(argc, argv);
}
