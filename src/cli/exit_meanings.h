// What each exit status means, for the help, the manual page's wording, the per-port outcome
// lines and the JSON.
#pragma once

#include <string_view>

// "succès", "VELDRA ne répond pas"...: the help's words for the code.
std::string_view SensDuCode(int code);

// The outcome's name in the JSON: "succes", "controleur_muet"...
std::string_view NomIssue(int code);
