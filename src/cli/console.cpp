/*
 * Sets up the console, reads the arguments in UTF-8, makes standard output carry raw bytes and
 * tests for a terminal, with one version for Windows and one for other systems chosen at build
 * time. On Windows the constructor and destructor pair up around the code page, and SortieEnOctets
 * flushes before it switches the mode; elsewhere each call does nothing or reads what the system
 * already gives.
 */
#include "console.h"

#include <cstdio>

#ifdef _WIN32
// shellapi.h builds on windows.h.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

#ifdef _WIN32

ConsoleDuProgramme::ConsoleDuProgramme() : pageDeCodes_(GetConsoleOutputCP())
{
    // GetConsoleOutputCP gives 0 when it fails, and then the page is left alone both here and in
    // the destructor.
    if (pageDeCodes_ != 0)
        SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdin), _O_BINARY);
}

// The console goes on after the program: it gets its own code page back.
ConsoleDuProgramme::~ConsoleDuProgramme()
{
    if (pageDeCodes_ != 0)
        SetConsoleOutputCP(pageDeCodes_);
}

std::vector<std::string> ArgumentsUtf8(int, char *[])
{
    int nombre = 0;
    wchar_t **larges = CommandLineToArgvW(GetCommandLineW(), &nombre);
    std::vector<std::string> arguments;
    // The wide command line holds the program's name at index 0, hence i from 1; when the parse
    // fails, larges is null and the list stays empty.
    for (int i = 1; larges != nullptr && i < nombre; ++i) {
        const int taille =
            WideCharToMultiByte(CP_UTF8, 0, larges[i], -1, nullptr, 0, nullptr, nullptr);
        // The -1 length makes taille count the terminating NUL, so the string is one shorter; the
        // second call writes that NUL into the string's own terminator slot.
        std::string argument(static_cast<std::size_t>(taille > 0 ? taille - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, larges[i], -1, argument.data(), taille, nullptr, nullptr);
        arguments.push_back(std::move(argument));
    }
    LocalFree(larges);
    return arguments;
}

void SortieEnOctets()
{
    // Flushing first keeps text that is already buffered from being written after the switch to
    // binary mode.
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

bool ErreursSurTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

#else

ConsoleDuProgramme::ConsoleDuProgramme() = default;

ConsoleDuProgramme::~ConsoleDuProgramme() = default;

std::vector<std::string> ArgumentsUtf8(int argc, char *argv[])
{
    // Skips argv[0], the program's name; with argc 0 the range is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void SortieEnOctets() {}

bool ErreursSurTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

#endif
