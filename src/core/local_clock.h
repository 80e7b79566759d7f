// The system's clock, for the table file's date line.
#pragma once

#include <ctime>

// The current local date and time.
std::tm HeureLocale();
