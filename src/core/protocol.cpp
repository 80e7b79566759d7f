/*
 * Builds the controller's commands as text and reads its nine-number table reply.
 */
#include "protocol.h"

#include <string>

namespace protocole
{

std::string EcritureEntree(int index, std::uint8_t valeur)
{
    // to_string takes the byte as a number, so 3 and 200 give "#:ZP 3 200#" rather than a
    // character.
    return "#:ZP " + std::to_string(index) + ' ' + std::to_string(valeur) + '#';
}

std::string Operation(int mode)
{
    return "#:ZPA" + std::to_string(mode) + '#';
}

std::string Pas(int numero)
{
    return "#:Zp " + std::to_string(numero) + '#';
}

bool ReponseSondeValide(const std::uint8_t *octets, std::int32_t recus)
{
    // A zero or negative count is no answer, so octets[0] is read only when at least one byte
    // came.
    return recus >= 1 && octets[0] == 'P';
}

namespace
{

bool EstBlanc(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool EstChiffre(std::uint8_t c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int AnalyserTable(const std::uint8_t *octets, std::size_t nombre, TableauPwm &table)
{
    std::size_t i = 0;
    int lus = 0;
    for (auto &entree : table) {
        while (i < nombre && EstBlanc(octets[i]))
            ++i;
        // A sign must be followed at once by a digit; otherwise reading stops there and this entry
        // keeps its value.
        const bool signe = i < nombre && (octets[i] == '+' || octets[i] == '-');
        const std::size_t debut = signe ? i + 1 : i;
        if (debut >= nombre || !EstChiffre(octets[debut]))
            return lus;
        const bool negatif = signe && octets[i] == '-';
        // Only the low 8 bits are kept, so reducing at every digit gives the same byte as the
        // exact value would, however many digits the controller sends.
        unsigned int modulo = 0;
        for (i = debut; i < nombre && EstChiffre(octets[i]); ++i)
            modulo = (modulo * 10 + (octets[i] - '0')) % 256;
        // "300" gives 44 and "-1" gives 255. "-0" gives 256, which the cast turns into 0.
        entree = static_cast<std::uint8_t>(negatif ? 256 - modulo : modulo);
        ++lus;
    }
    return lus;
}

} // namespace protocole
