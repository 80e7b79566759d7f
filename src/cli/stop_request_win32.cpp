#include "stop_request.h"

#include <windows.h>

#include <atomic>

namespace
{

std::atomic<int> arret{0};
// Set once a stop is asked: every wait, on every thread, ends on it.
HANDLE evenement = nullptr;

// The system calls it on a thread of its own.
BOOL WINAPI NoterArret(DWORD type)
{
    const bool clavier = type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT;
    int aucun = 0;
    arret.compare_exchange_strong(aucun, clavier ? 130 : 143);
    SetEvent(evenement);
    // The system ends the program as soon as this returns from a close, a log-off or a
    // shutdown: it waits here until the exchange has let its port go and the program ends.
    if (!clavier)
        Sleep(INFINITE);
    return TRUE;
}

} // namespace

void SurveillerArret()
{
    if (evenement != nullptr)
        return;
    evenement = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (evenement != nullptr)
        SetConsoleCtrlHandler(NoterArret, TRUE);
}

int ArretDemande()
{
    return arret.load();
}

bool DormirSaufArret(std::chrono::milliseconds duree)
{
    if (evenement == nullptr) {
        Sleep(static_cast<DWORD>(duree.count()));
        return ArretDemande() == 0;
    }
    return WaitForSingleObject(evenement, static_cast<DWORD>(duree.count())) != WAIT_OBJECT_0;
}
