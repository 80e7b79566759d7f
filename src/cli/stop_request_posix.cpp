#include "stop_request.h"

#include "signal_watch.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{

// What the handler may touch: a lock-free atomic and the write end of a pipe that is never
// read, so that once a signal came every wait finds it readable, on every thread.
std::atomic<int> signalRecu{0};
int tube[2] = {-1, -1};

extern "C" void NoterSignal(int numero)
{
    const int erreur = errno;
    int aucun = 0;
    signalRecu.compare_exchange_strong(aucun, numero);
    [[maybe_unused]] const ssize_t ecrit = write(tube[1], "", 1);
    errno = erreur;
}

} // namespace

void SurveillerArret()
{
    if (tube[0] >= 0 || pipe2(tube, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    SurveillerSignal(SIGINT, NoterSignal);
    SurveillerSignal(SIGTERM, NoterSignal);
}

int ArretDemande()
{
    const int numero = signalRecu.load();
    return numero == 0 ? 0 : 128 + numero;
}

bool DormirSaufArret(std::chrono::milliseconds duree)
{
    using Horloge = std::chrono::steady_clock;
    const auto echeance = Horloge::now() + duree;
    for (;;) {
        if (ArretDemande() != 0)
            return false;
        const auto reste = std::chrono::ceil<std::chrono::milliseconds>(echeance - Horloge::now());
        if (reste.count() <= 0)
            return true;
        pollfd attente{tube[0], POLLIN, 0};
        // Without the pipe (not watched, or no descriptor left), poll just sleeps.
        if (poll(&attente, tube[0] >= 0 ? 1 : 0, static_cast<int>(reste.count())) < 0 &&
            errno != EINTR)
            return true;
    }
}
