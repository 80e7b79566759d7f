/*
 * Reads the command line into one of four cases (help, version, a usage error or a request) and
 * answers the first three itself. A request runs through Executer with an Environnement made of
 * the real standard streams, the local clock and the stop functions. The progress line is drawn on
 * the error stream only when ErreursSurTerminal says it is a terminal.
 */
#include "program.h"

#include "command_line.h"
#include "commands.h"
#include "console.h"
#include "escaped_name.h"
#include "exit_codes.h"
#include "local_clock.h"
#include "messages.h"
#include "progress.h"
#include "stop_request.h"

#include <clocale>
#include <iostream>
#include <string>
#include <variant>

int Lancer(int argc, char *argv[], const Avancement::Dormir &dormir)
{
    // The date line follows the user's regional settings, as the window's does.
    std::setlocale(LC_ALL, "");
    const ConsoleDuProgramme console;
    const LigneCommande ligne = LireLigneCommande(ArgumentsUtf8(argc, argv));
    if (std::holds_alternative<DemandeAide>(ligne)) {
        std::cout << TexteAide() << std::flush;
        // A failed write of the help text, such as to a closed pipe or a full disk, gives the file
        // exit status instead of success.
        return std::cout ? codes::Succes : codes::Fichier;
    }
    if (std::holds_alternative<DemandeVersion>(ligne)) {
        std::cout << TexteVersion() << std::flush;
        return std::cout ? codes::Succes : codes::Fichier;
    }
    if (const auto *erreur = std::get_if<ErreurUsage>(&ligne)) {
        Signaler(std::cerr, NomAffiche(erreur->raison) + "\n\nEssayez « " +
                                std::string(NomProgramme) + " --help ».");
        return codes::Usage;
    }
    // With nullptr, each wait of an exchange only sleeps through `dormir` and draws nothing.
    Avancement avancement(ErreursSurTerminal() ? &std::cerr : nullptr, dormir);
    Environnement environnement{.sortie = std::cout,
                                .erreurs = std::cerr,
                                .entree = std::cin,
                                .avancement = avancement,
                                .maintenant = HeureLocale,
                                .sortieEnOctets = SortieEnOctets,
                                .surveillerArret = SurveillerArret,
                                .arretDemande = ArretDemande};
    return Executer(std::get<Demande>(ligne), environnement);
}
