// The question asked before the window closes on a table that the controller does not hold.
#pragma once

#include <QString>

#include <vector>

// The text naming the entries that differ, by ascending index.
QString TexteQuestionFermeture(const std::vector<int> &ecarts);

// Asks whether to quit although the entries `ecarts` differ from what the controller holds;
// true when the user chooses to quit.
bool FermetureAcceptee(const std::vector<int> &ecarts);
