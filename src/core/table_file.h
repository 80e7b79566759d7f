// The table text file: ten lines, PWM8 down to PWM0 after the date, each ended by CR LF CR.
#pragma once

#include "protocol.h"

#include <ctime>
#include <string>

// The file's bytes for `table`, with `texteDate` on the first line.
std::string OctetsFichierTable(const TableauPwm &table, const std::string &texteDate);

// The date as the user's regional settings write it: the short date, then, unless the time
// is 00:00:00, a space and the long time.
std::string TexteDate(const std::tm &quand);

// The current local date and time.
std::tm HeureLocale();

// The chosen file name with its extension replaced by ".txt", or ".txt" appended when the
// last full stop is not in the file's own name.
std::string AvecExtensionTxt(const std::string &nom);
