// What the far end of a pseudo-terminal receives, for the tests that watch the line from the
// controller's side.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include <poll.h>
#include <unistd.h>

// What arrives on `fd` until `attendus` bytes came or `delai` has passed.
inline std::string RecevoirSur(int fd, std::size_t attendus, std::chrono::milliseconds delai)
{
    std::string recu;
    const auto limite = std::chrono::steady_clock::now() + delai;
    while (recu.size() < attendus && std::chrono::steady_clock::now() < limite) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10) != 1)
            continue;
        char bloc[4096];
        const ssize_t n = read(fd, bloc, sizeof bloc);
        if (n <= 0)
            break;
        recu.append(bloc, static_cast<std::size_t>(n));
    }
    return recu;
}
