// ping-fenetre: pings an X window for a while and tells how soon it answered each time.
// Exit status 0 when every answer came within the limit, 1 otherwise, 2 on a wrong command line.
#include "PingFenetre.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: ping-fenetre ID_FENETRE SECONDES LIMITE_MS\n");
        return 2;
    }
    const unsigned long fenetre = std::stoul(argv[1], nullptr, 0);
    const auto duree = std::chrono::milliseconds(std::atol(argv[2]) * 1000);
    const double limite = std::atof(argv[3]);
    const MesurePing mesure = PingerPendant(fenetre, duree, std::chrono::milliseconds(100));
    for (const double retard : mesure.retardsMs)
        std::printf("%.1f\n", retard);
    std::printf("pings: %zu, sans réponse: %d, pire: %.1f ms\n", mesure.retardsMs.size(),
                mesure.sansReponse(), mesure.pire());
    return !mesure.retardsMs.empty() && mesure.pire() <= limite ? 0 : 1;
}
