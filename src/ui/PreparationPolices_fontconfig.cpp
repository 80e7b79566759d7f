#include "PreparationPolices.h"

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

namespace
{

// Qt's platform plugins take the launcher's start-up notification out of the environment while
// the application object starts, as fontconfig reads its variables (HOME, XDG_CONFIG_HOME...)
// on the reading thread. The C library removes a variable by moving every later one back a
// place, under the feet of a getenv running meanwhile, which may then miss one: put last, these
// move nothing else when they go.
void MettreEnDernierCeQueQtRetire()
{
    for (const char *nom : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
        if (const char *valeur = std::getenv(nom)) {
            const std::string copie = valeur;
            unsetenv(nom);
            setenv(nom, copie.c_str(), 1);
        }
    }
}

// Keeps the thread off the processor that the window's thread runs on: a scheduler that leaves a
// new thread on its parent's processor for a while would have them take turns there, and the
// application object wait for the reading it was to run beside.
void EcarterDuFilPrincipal(std::thread &fil)
{
    cpu_set_t processeurs;
    if (sched_getaffinity(0, sizeof processeurs, &processeurs) != 0)
        return;
    const int ici = sched_getcpu();
    if (ici < 0 || CPU_COUNT(&processeurs) < 2 || !CPU_ISSET(ici, &processeurs))
        return;
    CPU_CLR(ici, &processeurs);
    pthread_setaffinity_np(fil.native_handle(), sizeof processeurs, &processeurs);
}

} // namespace

struct PreparationPolices::Lecture {
    std::thread fil;
};

PreparationPolices::PreparationPolices() : lecture_(new Lecture)
{
    MettreEnDernierCeQueQtRetire();
    try {
        // Does nothing when fontconfig's configuration is already read.
        lecture_->fil = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // Qt reads it on the window's thread then, as it would without this.
        return;
    }
    EcarterDuFilPrincipal(lecture_->fil);
}

PreparationPolices::~PreparationPolices()
{
    attendre();
}

void PreparationPolices::attendre()
{
    if (lecture_->fil.joinable())
        lecture_->fil.join();
}
