// The controller's command language: every byte string sent to it and the reading of its
// answers. No I/O here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using TableauPwm = std::array<std::uint8_t, 9>;

namespace protocole
{

// Presence probes: the read transfer sends "#" ACK, the write transfer ACK alone.
inline constexpr std::string_view SondeLecture{"#\x06", 2};
inline constexpr std::string_view SondeEcriture{"\x06", 1};

inline constexpr std::string_view LectureTable = "#:ZPG#";
inline constexpr std::string_view LinearisationActive = "#:Zi#";
inline constexpr std::string_view LinearisationInactive = "#:Zr#";

// "#:ZP i v#": sets entry `index` to `valeur`.
std::string EcritureEntree(int index, std::uint8_t valeur);

// "#:ZPAm#": switches the controller to operating mode m (1, 2, 4, 0 or 8).
std::string Operation(int mode);

// "#:Zp n#": one step of the step timer's cycle.
std::string Pas(int numero);

// The controller is present when the first byte received is "P".
bool ReponseSondeValide(const std::uint8_t *octets, std::int32_t recus);

// Reads up to nine decimal numbers from the reply into PWM0.. PWM8, each modulo 256, as
// " %d" nine times would; entries after the last number read keep their values. Returns how
// many numbers were read, 0 to 9.
int AnalyserTable(const std::uint8_t *octets, std::size_t nombre, TableauPwm &table);

} // namespace protocole
