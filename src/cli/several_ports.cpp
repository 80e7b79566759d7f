/*
 * Runs one command over several ports at once, one std::jthread per port. Each thread calls
 * `travail` with an Environnement of private string streams, empty input and a muted progress
 * line. It shares only the caller's clock, sysfs root, id folder, log and stop query. When a
 * port's work ends, its buffered messages, then its outcome line, then its output are copied to
 * the caller's streams under a single mutex, so the text of two ports never interleaves.
 */
#include "several_ports.h"

#include "escaped_name.h"
#include "exit_codes.h"
#include "exit_meanings.h"
#include "messages.h"

#include <mutex>
#include <sstream>
#include <thread>

int SurChaquePort(const std::vector<std::string> &ports,
                  const std::function<int(const std::string &, Environnement &)> &travail,
                  Environnement &environnement)
{
    // Each thread writes only its own slot, so the vector needs no lock.
    std::vector<int> etats(ports.size(), codes::Succes);
    std::mutex sorties;
    {
        std::vector<std::jthread> fils;
        fils.reserve(ports.size());
        for (std::size_t i = 0; i < ports.size(); ++i)
            fils.emplace_back([&, i] {
                std::ostringstream sortie;
                std::ostringstream erreurs;
                std::istringstream entree;
                Avancement avancement = environnement.avancement.Muet();
                Environnement local{.sortie = sortie,
                                    .erreurs = erreurs,
                                    .entree = entree,
                                    .avancement = avancement,
                                    .maintenant = environnement.maintenant,
                                    .racineSysfs = environnement.racineSysfs,
                                    .dossierParId = environnement.dossierParId,
                                    .journal = environnement.journal,
                                    .arretDemande = environnement.arretDemande};
                const int etat = travail(ports[i], local);
                etats[i] = etat;
                Signaler(erreurs, NomAffiche(ports[i]) + " : " + std::string(SensDuCode(etat)) +
                                      " (" + std::to_string(etat) + ")");
                const std::lock_guard verrou(sorties);
                environnement.erreurs << erreurs.str() << std::flush;
                environnement.sortie << sortie.str() << std::flush;
            });
    }
    // The jthreads were destroyed at the end of the block above, which joins them, so every status
    // is final here. The status returned is the first failure in the order of `ports`, not the
    // first to finish.
    for (const int etat : etats)
        if (etat != codes::Succes)
            return etat;
    return codes::Succes;
}
