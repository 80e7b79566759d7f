/*
 * Measures how soon one X window answers _NET_WM_PING. PingerPendant opens its own display
 * connection, listens on the root window where answers arrive, and sends a numbered ping every
 * period until the duration ends. It records one delay per ping in MesurePing.retardsMs, with -1
 * until that ping's answer comes. pire and sansReponse then summarise that vector.
 */
#include "PingFenetre.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <map>

#include <poll.h>

namespace
{

using Horloge = std::chrono::steady_clock;

} // namespace

double MesurePing::pire() const
{
    double pire = 0;
    // Any -1 raises the worst to at least 1e9 ms, so an unanswered ping outranks every real delay:
    // {5, -1, 12} gives 1e9, and an empty vector gives 0.
    for (const double retard : retardsMs)
        pire = retard < 0 ? 1e9 : std::max(pire, retard);
    return pire;
}

int MesurePing::sansReponse() const
{
    // Only the -1 placed at sending time is counted, so answered pings never match.
    return static_cast<int>(std::count(retardsMs.begin(), retardsMs.end(), -1.0));
}

MesurePing PingerPendant(unsigned long fenetre, std::chrono::milliseconds duree,
                         std::chrono::milliseconds periode, std::chrono::milliseconds grace)
{
    MesurePing mesure;
    Display *affichage = XOpenDisplay(nullptr);
    // Without a display the measure stays empty.
    if (!affichage)
        return mesure;
    const Window racine = DefaultRootWindow(affichage);
    XSelectInput(affichage, racine, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocoles = XInternAtom(affichage, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(affichage, "_NET_WM_PING", False);

    // Each ping carries its number where a window manager puts its timestamp; the answer
    // gives it back.
    std::map<long, Horloge::time_point> envoyes;
    const auto debut = Horloge::now();
    const auto finEnvois = debut + duree;
    auto prochain = debut;
    long numero = 1;
    for (;;) {
        const auto maintenant = Horloge::now();
        // Stops once the grace time after sending is over, or earlier when sending is done and no
        // ping still waits for its answer.
        if (maintenant >= finEnvois + grace ||
            (maintenant >= finEnvois && mesure.retardsMs.size() == envoyes.size() &&
             std::none_of(mesure.retardsMs.begin(), mesure.retardsMs.end(),
                          [](double r) { return r < 0; })))
            break;
        // Adding periode to the schedule, not to now, keeps the cadence: 1 s every 100 ms sends
        // ten pings.
        if (maintenant >= prochain && maintenant < finEnvois) {
            XEvent evenement{};
            evenement.xclient.type = ClientMessage;
            evenement.xclient.window = fenetre;
            evenement.xclient.message_type = protocoles;
            evenement.xclient.format = 32;
            evenement.xclient.data.l[0] = static_cast<long>(ping);
            evenement.xclient.data.l[1] = numero;
            evenement.xclient.data.l[2] = static_cast<long>(fenetre);
            XSendEvent(affichage, fenetre, False, NoEventMask, &evenement);
            XFlush(affichage);
            envoyes[numero++] = Horloge::now();
            mesure.retardsMs.push_back(-1);
            prochain += periode;
        }
        while (XPending(affichage) > 0) {
            XEvent recu;
            XNextEvent(affichage, &recu);
            if (recu.type != ClientMessage || recu.xclient.message_type != protocoles ||
                static_cast<Atom>(recu.xclient.data.l[0]) != ping)
                continue;
            const long lequel = recu.xclient.data.l[1];
            // Numbers never sent and answers already timed are ignored, so a repeated answer keeps
            // the first delay.
            if (lequel < 1 || lequel >= numero || mesure.retardsMs[lequel - 1] >= 0)
                continue;
            mesure.retardsMs[lequel - 1] =
                std::chrono::duration<double, std::milli>(Horloge::now() - envoyes[lequel]).count();
        }
        pollfd attente{ConnectionNumber(affichage), POLLIN, 0};
        // Waits at most 2 ms for incoming data, so the next ping still leaves on time.
        poll(&attente, 1, 2);
    }
    XCloseDisplay(affichage);
    return mesure;
}
