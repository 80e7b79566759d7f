// The window framework's text-to-integer conversion, used to load the table from the edit
// boxes.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Raised with "'<text>' n'est pas une valeur entière correcte" (UTF-8).
class ErreurConversion : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Leading spaces, then a signed decimal in the 32-bit range, or a hexadecimal pattern of up
// to 8 significant digits after "$", "x", "X", "0x" or "0X"; nothing may follow.
std::int32_t StrToInt(std::string_view texte);
