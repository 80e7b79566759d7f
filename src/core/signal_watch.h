// The signals that end the programs (SIGINT, SIGTERM), on POSIX systems.
#pragma once

// Hands the signal `numero` to `gestionnaire`, which must be async-signal-safe, unless the
// program was started with the signal ignored (a job in the background, nohup): it then stays
// ignored, as whoever started the program asked. Interrupted system calls restart.
void SurveillerSignal(int numero, void (*gestionnaire)(int));
