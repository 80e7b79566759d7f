// The table text file: ten lines, PWM8 down to PWM0 after the date, each ended by CR LF CR.
#pragma once

#include "protocol.h"

#include <string>

// The file's bytes for `table`, with `texteDate` on the first line.
std::string OctetsFichierTable(const TableauPwm &table, const std::string &texteDate);
