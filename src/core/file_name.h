// File names as the system holds them and as the window handles them. A Linux name is bytes,
// often but not always UTF-8; the window's text is UTF-16. A byte that is no part of valid
// UTF-8 is carried as the lone low surrogate U+DC80 to U+DCFF, which no decoded character
// gives, so that every name comes back to its bytes unchanged and still shows as text.
#pragma once

#include <string>
#include <string_view>

// The name's bytes as UTF-16, each byte outside valid UTF-8 as U+DC00 plus its value.
std::u16string NomDepuisOctets(std::string_view octets);

// The bytes NomDepuisOctets took the name from; any other lone surrogate is written as U+FFFD.
std::string OctetsDuNom(std::u16string_view nom);

// The name as it may be shown: every lone surrogate, a byte that is not text, as U+FFFD.
std::u16string NomAffichable(std::u16string_view nom);
