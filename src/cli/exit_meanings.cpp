/*
 * Maps each exit status to its help wording and its JSON name through one fixed table of eleven
 * entries, which both lookups search in order. A code missing from the table gets the fallback
 * "échec" or "echec".
 */
#include "exit_meanings.h"

#include "exit_codes.h"

#include <array>

namespace
{

struct Sens {
    int code;
    std::string_view texte;
    std::string_view nom;
};

// Both lookups stop at the first match, so a second entry for the same code would never be read;
// each code must appear once.
constexpr std::array<Sens, 11> Tous{{
    {codes::Succes, "succès", "succes"},
    {codes::Differences, "la table du contrôleur diffère de celle attendue", "differences"},
    {codes::Usage, "ligne de commande incorrecte", "usage"},
    {codes::Fichier, "fichier illisible, qui n'est pas une table, ou impossible à enregistrer",
     "fichier"},
    {codes::PortFerme, "port impossible à ouvrir", "port_ferme"},
    {codes::ControleurMuet, "VELDRA ne répond pas", "controleur_muet"},
    {codes::ReponseIncomplete, "réponse incomplète de VELDRA : moins de neuf valeurs lues",
     "reponse_incomplete"},
    {codes::CommandesNonPrises, "commandes que la liaison n'a pas prises", "commandes_non_prises"},
    {codes::PortPerdu, "connexion au port perdue pendant l'échange", "port_perdu"},
    {codes::Interrompu, "interrompu par Ctrl+C (SIGINT), le port libéré", "interrompu"},
    {codes::Arrete, "arrêté par SIGTERM ou la fermeture de la console, le port libéré", "arrete"},
}};

} // namespace

std::string_view SensDuCode(int code)
{
    for (const auto &sens : Tous)
        if (sens.code == code)
            return sens.texte;
    // A code that is not in the table gets this general wording rather than an empty text.
    return "échec";
}

std::string_view NomIssue(int code)
{
    for (const auto &sens : Tous)
        if (sens.code == code)
            return sens.nom;
    // The JSON name drops the accent, just as the table's names do.
    return "echec";
}
