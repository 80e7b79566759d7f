// UTF-8 as the terminal and JSON take it: names on Linux are bytes and need not be valid.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the valid UTF-8 sequence that starts `texte` (1 to 4), or 0 when its first
// byte starts none (an overlong form, a surrogate, a byte of Latin-1...) or `texte` is empty.
std::size_t LongueurUtf8(std::string_view texte);
