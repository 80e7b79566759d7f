/*
 * Turns the result of each kind of exchange into an Echec, or into nothing when the exchange did
 * all it was asked. The read, write and command checks first hand an exchange that stopped early
 * to DeLIssue, the only place that marks a failure as the port's. Each then checks its own
 * shortfall: too few values read, commands the line did not take, or a single command not taken.
 */
#include "exchange_outcomes.h"

#include "exchange_texts.h"

namespace echecs
{

std::optional<Echec> DeLIssue(echanges::Issue issue, const RefusPort &refus)
{
    // No default: an outcome without its case here is a compiler warning.
    switch (issue) {
    case echanges::Issue::Faite:
        return std::nullopt;
    case echanges::Issue::PortFerme:
        return Echec{codes::PortFerme, textes::PortNonOuvert(refus), true};
    case echanges::Issue::ControleurMuet:
        return Echec{codes::ControleurMuet, std::string(textes::ControleurMuet), true};
    case echanges::Issue::PortPerdu:
        return Echec{codes::PortPerdu, textes::ConnexionPerdue(), true};
    }
    // Reached only for a value outside the named cases, such as one cast from an integer.
    return std::nullopt;
}

std::optional<Echec> DeLaLecture(const echanges::ResultatLecture &lue, std::string_view consequence)
{
    if (lue.issue != echanges::Issue::Faite)
        return DeLIssue(lue.issue, lue.refus);
    const int attendues = static_cast<int>(lue.table.size());
    // With nine entries, 9 values read passes. Six values read give "6 valeurs lues sur 9"
    // followed by `consequence`.
    if (lue.valeursLues >= attendues)
        return std::nullopt;
    return Echec{codes::ReponseIncomplete, std::string(textes::ReponseIncomplete) +
                                               textes::ValeursLues(lue.valeursLues, attendues) +
                                               std::string(consequence)};
}

std::optional<Echec> DeLEcriture(const echanges::ResultatEcriture &ecrite)
{
    if (ecrite.issue != echanges::Issue::Faite)
        return DeLIssue(ecrite.issue, ecrite.refus);
    const int nonPrises = ecrite.NonPrises();
    if (nonPrises == 0)
        return std::nullopt;
    return Echec{codes::CommandesNonPrises,
                 textes::EcritureIncomplete(nonPrises, static_cast<int>(ecrite.prises.size()))};
}

std::optional<Echec> DeLaCommande(const echanges::ResultatCommande &resultat,
                                  std::optional<int> entree)
{
    // A port that did not open is reported as the PortFerme issue, with the refusal the command
    // itself recorded.
    if (!resultat.portOuvert)
        return DeLIssue(echanges::Issue::PortFerme, resultat.refus);
    if (resultat.prise)
        return std::nullopt;
    return Echec{codes::CommandesNonPrises,
                 entree ? textes::ValeurNonEnvoyee(*entree) : textes::CommandeNonEnvoyee()};
}

} // namespace echecs
