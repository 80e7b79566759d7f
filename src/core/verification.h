// "Vérifier VD": the controller's table, as a read returns it, compared with another table
// without taking it, and what the user is told of the comparison, in French (UTF-8).
#pragma once

#include "protocol.h"

#include <string>
#include <string_view>
#include <vector>

namespace verification
{

// An entry whose value in the controller is not the one of the table compared with.
struct Ecart {
    int index;
    int controleur;
    int autre;

    bool operator==(const Ecart &) const = default;
};

// The entries 0 to valeursLues - 1, those a read returned, where `controleur` and `autre`
// differ, by ascending index.
std::vector<Ecart> Ecarts(const TableauPwm &controleur, const TableauPwm &autre, int valeursLues);

} // namespace verification

namespace textes
{

inline constexpr std::string_view TitreVerification = "Vérification de la table";

// "PWM3 : VELDRA 40, fenêtre 45", the other table named `autre`.
std::string LigneEcart(const verification::Ecart &ecart, std::string_view autre);

// The outcome of a verification that read `valeursLues` entries (1 to 9) against the window's
// table: that the controller holds it, or each entry that differs, one a line.
std::string Verification(const std::vector<verification::Ecart> &ecarts, int valeursLues);

} // namespace textes
