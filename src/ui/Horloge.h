// Time as the window sees it: how long the exchanges' waits really last, and the local time
// written into the table file. Tests may shorten the one and fix the other; the program never
// does.
#pragma once

#include <chrono>
#include <ctime>
#include <functional>

// What a wait of `duree` lasts.
std::chrono::milliseconds DureeReelle(std::chrono::milliseconds duree);

std::tm Maintenant();

namespace horloge_pour_tests
{
void diviserLesAttentes(int diviseur);
void fixerMaintenant(std::function<std::tm()> horloge);
} // namespace horloge_pour_tests
