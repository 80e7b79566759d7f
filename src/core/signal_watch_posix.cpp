/*
 * Reads the signal's current disposition before replacing it, so one inherited as ignored stays
 * so.
 */
#include "signal_watch.h"

#include <csignal>

void SurveillerSignal(int numero, void (*gestionnaire)(int))
{
    struct sigaction avant {
    };
    sigaction(numero, nullptr, &avant);
    if (avant.sa_handler == SIG_IGN)
        return;
    struct sigaction action {
    };
    action.sa_handler = gestionnaire;
    // Nothing extra is blocked while the handler runs.
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(numero, &action, nullptr);
}
