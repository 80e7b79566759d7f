// The program as the system starts it.
#pragma once

// Reads the command line and runs its command with the real streams, waits and clock; returns
// the exit status.
int Lancer(int argc, char *argv[]);
