// The program as the system starts it.
#pragma once

#include "progress.h"

// Reads the command line and runs its command with the real streams and clock, each wait slept
// by `dormir`; returns the exit status.
int Lancer(int argc, char *argv[], const Avancement::Dormir &dormir);
