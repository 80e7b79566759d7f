/*
 * Keeps in file-scope globals a divisor for the exchanges' waits and an optional fixed clock, both
 * set only through horloge_pour_tests.
 */
#include "Horloge.h"

#include "local_clock.h"

#include <atomic>
#include <utility>

namespace
{

// Read by the thread that runs an exchange.
std::atomic<int> diviseurDesAttentes = 1;
std::function<std::tm()> horlogeFixee;

} // namespace

std::chrono::milliseconds DureeReelle(std::chrono::milliseconds duree)
{
    // Integer division: a divisor of 4 turns 1000 ms into 250 ms, and 10 ms into 2 ms.
    return duree / diviseurDesAttentes.load();
}

std::tm Maintenant()
{
    if (horlogeFixee)
        return horlogeFixee();
    return HeureLocale();
}

void horloge_pour_tests::diviserLesAttentes(int diviseur)
{
    diviseurDesAttentes = diviseur;
}

void horloge_pour_tests::fixerMaintenant(std::function<std::tm()> horloge)
{
    horlogeFixee = std::move(horloge);
}
