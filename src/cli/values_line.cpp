/*
 * Converts between a table and its one-line text. LigneDeValeurs writes each value in plain
 * decimal. TableDeLaLigne reads it back strictly, digit by digit, refusing signs, missing or extra
 * fields, and values past 255.
 */
#include "values_line.h"

std::string LigneDeValeurs(const TableauPwm &table)
{
    std::string ligne;
    for (const std::uint8_t valeur : table) {
        if (!ligne.empty())
            ligne += ' ';
        ligne += std::to_string(valeur);
    }
    return ligne + '\n';
}

std::optional<TableauPwm> TableDeLaLigne(std::string_view texte)
{
    const auto blanc = [](char c) { return c == ' ' || c == '\t'; };
    while (!texte.empty() && (blanc(texte.back()) || texte.back() == '\n' || texte.back() == '\r'))
        texte.remove_suffix(1);
    TableauPwm table{};
    std::size_t i = 0;
    for (std::uint8_t &entree : table) {
        while (i < texte.size() && blanc(texte[i]))
            ++i;
        int valeur = 0;
        std::size_t chiffres = 0;
        // Reading stops after four digits, so "1000" and "0255" are both refused and the value can
        // never overflow an int.
        for (; i < texte.size() && texte[i] >= '0' && texte[i] <= '9' && chiffres < 4;
             ++i, ++chiffres)
            valeur = valeur * 10 + (texte[i] - '0');
        if (chiffres == 0 || chiffres > 3 || valeur > 255)
            return std::nullopt;
        if (i < texte.size() && !blanc(texte[i]))
            return std::nullopt;
        entree = static_cast<std::uint8_t>(valeur);
    }
    // Anything left after the nine values, such as a tenth value, refuses the line.
    if (i != texte.size())
        return std::nullopt;
    return table;
}
