// The table file's date, as the user's regional settings write it. Each system has its own
// forms (local_date_posix.cpp: the C library's locale; local_date_win32.cpp: the user's
// settings).
#pragma once

#include <ctime>
#include <string>

// The short date, then, unless the time is 00:00:00, a space and the long time.
std::string TexteDate(const std::tm &quand);

// The short date alone, and the long time alone.
std::string DateCourte(const std::tm &quand);
std::string HeureLongue(const std::tm &quand);
