#pragma once

#include <string>

// The program's title: the executable's file name without its folder, cut at its first
// ".", every character after the first in lower case.
std::string TitreProgramme(const std::string &cheminExecutable);
