// The console the program runs in, as the system gives it.
#pragma once

#include <string>
#include <vector>

// For the program's run: on Windows, the console shows UTF-8 and the standard input carries bytes
// unchanged, as a table file's line ends need; nothing to do elsewhere.
class ConsoleDuProgramme
{
public:
    ConsoleDuProgramme();
    ~ConsoleDuProgramme();
    ConsoleDuProgramme(const ConsoleDuProgramme &) = delete;
    ConsoleDuProgramme &operator=(const ConsoleDuProgramme &) = delete;

private:
    unsigned pageDeCodes_ = 0;
};

// The arguments after the program's name, in UTF-8 (on Windows from the wide command line, so
// that any file name comes through).
std::vector<std::string> ArgumentsUtf8(int argc, char *argv[]);

// From here on the standard output carries bytes unchanged (on Windows, not its text lines).
void SortieEnOctets();

// Whether the error stream is a terminal, or a console on Windows.
bool ErreursSurTerminal();
