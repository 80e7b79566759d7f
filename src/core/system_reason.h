// Why a call of the system failed, told in French whatever the locale: the system's own text
// follows the locale, and in the C locale it is English.
#pragma once

#include <string>

// The reason for the error `code` (errno on POSIX systems, GetLastError on Windows), without a
// capital or a full stop, as the file reasons are.
std::string RaisonSysteme(int code);
