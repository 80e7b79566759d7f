// Time as the window sees it: the blocking waits of the transfers and the local time written
// into the table file. Tests may shorten the one and fix the other; the program never does.
#pragma once

#include <ctime>
#include <functional>

// Blocks the user-interface thread: the window neither repaints nor takes input meanwhile.
void Dormir(int millisecondes);

std::tm Maintenant();

namespace horloge_pour_tests
{
void diviserLesAttentes(int diviseur);
void fixerMaintenant(std::function<std::tm()> horloge);
} // namespace horloge_pour_tests
