/*
 * Compares the controller's table with another, entry by entry, over only the entries a read
 * returned. It phrases the outcome in French: an agreement worded for the number read, or a
 * heading with one line per differing entry.
 */
#include "verification.h"

namespace verification
{

std::vector<Ecart> Ecarts(const TableauPwm &controleur, const TableauPwm &autre, int valeursLues)
{
    std::vector<Ecart> ecarts;
    // Also bounded by the table's size, so a count above nine reads no further, and a count of
    // zero or less finds no difference.
    for (int i = 0; i < valeursLues && i < static_cast<int>(controleur.size()); ++i)
        if (controleur[i] != autre[i])
            ecarts.push_back({i, controleur[i], autre[i]});
    return ecarts;
}

} // namespace verification

namespace textes
{

std::string LigneEcart(const verification::Ecart &ecart, std::string_view autre)
{
    return "PWM" + std::to_string(ecart.index) + " : VELDRA " + std::to_string(ecart.controleur) +
           ", " + std::string(autre) + " " + std::to_string(ecart.autre);
}

std::string Verification(const std::vector<verification::Ecart> &ecarts, int valeursLues)
{
    if (ecarts.empty()) {
        if (valeursLues >= 9)
            return "VELDRA contient la table de la fenêtre";
        // A short reply tells only of the entries it held; the box before said so.
        if (valeursLues == 1)
            return "La valeur lue dans VELDRA est celle de la fenêtre";
        return "Les " + std::to_string(valeursLues) +
               " valeurs lues dans VELDRA sont celles de la fenêtre";
    }
    std::string texte = "VELDRA ne contient pas la table de la fenêtre\n";
    for (const verification::Ecart &ecart : ecarts) {
        // Each line starts with its own line break, which leaves one blank line under the heading.
        texte += '\n';
        texte += LigneEcart(ecart, "fenêtre");
    }
    return texte;
}

} // namespace textes
