/*
 * Records, per entry, the value the last read or accepted write told, and lists the entries where
 * that known value differs from a shown table.
 */
#include "TableControleur.h"

void TableControleur::lue(int valeursLues, const TableauPwm &table)
{
    // At most 9 entries are taken; a zero or negative count changes nothing.
    for (int i = 0; i < valeursLues && i < 9; ++i)
        valeurs_[i] = table[i];
}

void TableControleur::ecrite(const TableauPwm &table, const std::array<bool, 9> &prises)
{
    for (int i = 0; i < 9; ++i)
        if (prises[i])
            valeurs_[i] = table[i];
}

void TableControleur::entreeEcrite(int index, std::uint8_t valeur)
{
    valeurs_[index] = valeur;
}

std::vector<int> TableControleur::ecarts(const TableauPwm &affichee) const
{
    std::vector<int> indexes;
    for (int i = 0; i < 9; ++i)
        if (valeurs_[i] && *valeurs_[i] != affichee[i])
            indexes.push_back(i);
    return indexes;
}
