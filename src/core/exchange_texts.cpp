/*
 * Builds the French messages of the exchanges from fixed titles and variable details. Each failure
 * text is a title ending in a blank line, followed by one paragraph. RaisonRefus turns a port
 * refusal into that paragraph, the three write texts share one private title, and the counts are
 * put in the singular or the plural by hand.
 */
#include "exchange_texts.h"

#include "system_reason.h"

namespace textes
{

namespace
{

constexpr std::string_view EcritureInterrompue = "Écriture vers VELDRA interrompue\n\n";

} // namespace

std::string RaisonRefus(const RefusPort &refus)
{
    switch (refus.motif) {
    case MotifRefus::Aucun:
        // A port that was not refused has no reason, so PortNonOuvert then gives the title alone.
        return {};
    case MotifRefus::Inexistant:
        return "Ce port n'existe pas : vérifiez son nom, et que l'adaptateur est branché";
    case MotifRefus::AccesRefuse:
        return "Accès au port refusé : l'utilisateur doit être membre du groupe dialout "
               "(sudo adduser $USER dialout), puis fermer sa session et se reconnecter";
    case MotifRefus::Occupe:
        return "Le port est déjà utilisé par un autre programme : fermez-le, puis réessayez";
    case MotifRefus::PasUnPortSerie:
        return "Ce nom ne désigne pas un port série";
    case MotifRefus::SansUart:
        return "Aucun UART ne répond derrière ce port : le système le réserve sans matériel";
    case MotifRefus::Autre:
        break;
    }
    // Autre, like any value not named above, falls through to the system's own wording of
    // refus.code.
    return "Erreur du système : " + RaisonSysteme(refus.code);
}

std::string PortNonOuvert(const RefusPort &refus)
{
    return std::string(PortFerme) + RaisonRefus(refus);
}

std::string ConnexionPerdue()
{
    return std::string(PortPerdu) + std::string(VerifierBranchement);
}

std::string EcritureIncomplete(int nonEnvoyees, int commandes)
{
    // Example: with 9 commands, 1 gives "1 commande sur 9 n'a pas été envoyée" and 3 give "3
    // commandes sur 9 n'ont pas été envoyées".
    const std::string detail =
        nonEnvoyees == 1
            ? " commande sur " + std::to_string(commandes) + " n'a pas été envoyée"
            : " commandes sur " + std::to_string(commandes) + " n'ont pas été envoyées";
    return std::string(EcritureInterrompue) + std::to_string(nonEnvoyees) + detail;
}

std::string ValeurNonEnvoyee(int index)
{
    return std::string(EcritureInterrompue) + "La valeur de PWM" + std::to_string(index) +
           " n'a pas été envoyée";
}

std::string CommandeNonEnvoyee()
{
    return std::string(EcritureInterrompue) + "La commande n'a pas été envoyée";
}

std::string ValeursLues(int lues, int attendues)
{
    const std::string sur = " sur " + std::to_string(attendues);
    // Zero is worded "Aucune valeur lue sur 9" instead of a number.
    if (lues == 0)
        return "Aucune valeur lue" + sur;
    return std::to_string(lues) + (lues == 1 ? " valeur lue" : " valeurs lues") + sur;
}

std::string_view ResteInchange(int lues)
{
    // With no value read, the whole table is said to be unchanged; any other count speaks only of
    // the other entries.
    return lues == 0 ? " : la table n'a pas changé" : " : les autres entrées n'ont pas changé";
}

std::string_view Motif(echanges::MotifAttente motif)
{
    switch (motif) {
    case echanges::MotifAttente::Preparation:
        return "Préparation de la liaison";
    case echanges::MotifAttente::ReponseSonde:
        return "Attente de la réponse de VELDRA";
    case echanges::MotifAttente::ReponseTable:
        return "Réception de la table";
    }
    // Empty text for a value outside the three named cases.
    return {};
}

} // namespace textes
