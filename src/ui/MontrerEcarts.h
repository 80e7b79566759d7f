// Shows, beside the window's table, what the controller holds where the two differ: the
// controller's curve behind the table's, and the edit boxes of the entries that differ marked,
// their tooltip giving the controller's value. Where nothing differs the views look as if the
// controller were unknown. The entries that the last reply did not hold are shown as not read:
// their digits grey, their tooltip saying so.
#pragma once

#include "PwmChart.h"
#include "TableControleur.h"

#include <array>

class QLineEdit;

void MontrerEcarts(const TableControleur &controleur, const TableauPwm &affichee, PwmChart *courbe,
                   const std::array<QLineEdit *, 9> &edits, const std::array<bool, 9> &nonLues);
