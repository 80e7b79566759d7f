// What the controller holds, as far as the window knows: for each entry, the value that the
// last read told or that the last command taken by the line set. Nothing is guessed: an entry
// that no exchange told stays unknown.
#pragma once

#include "protocol.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class TableControleur
{
public:
    // The reply filled entries 0 to valeursLues - 1 of `table`, in order.
    void lue(int valeursLues, const TableauPwm &table);
    // The whole table's write: entry i is known when the line took its command.
    void ecrite(const TableauPwm &table, const std::array<bool, 9> &prises);
    // One entry's write, whose command the line took.
    void entreeEcrite(int index, std::uint8_t valeur);

    std::optional<std::uint8_t> valeur(int index) const { return valeurs_[index]; }
    // The entries, by ascending index, whose known value is not the one `affichee` has.
    std::vector<int> ecarts(const TableauPwm &affichee) const;

private:
    std::array<std::optional<std::uint8_t>, 9> valeurs_{};
};
