// How long a write may take, the same on every system: its bytes' time on the wire at the
// line's rate, and a margin.
#pragma once

#include <chrono>
#include <cstdint>

// What a write may take beyond its bytes' time on the wire before it counts as failed: without
// flow control a working line never falls that far behind, and an adapter that stopped taking
// bytes never catches up.
inline constexpr auto MargeEcriture = std::chrono::milliseconds(500);

// How long `nombre` bytes take on the wire: a start bit, eight data bits and a stop bit each.
constexpr std::chrono::microseconds DureeSurLaLigne(std::uint64_t nombre, std::int32_t vitesse)
{
    return std::chrono::microseconds(nombre * 10 * 1000000 / static_cast<std::uint64_t>(vitesse));
}
