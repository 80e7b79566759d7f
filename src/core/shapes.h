// Tables to start from: a sine quarter wave over the nine micro-steps, a power of it, one that
// starts from a given value, and a straight line. Shared by the window's "Formes…" and the
// command line's `forme`. No I/O here.
#pragma once

#include "protocol.h"

#include <optional>
#include <string_view>

namespace formes
{

enum class Forme { Sinus, Puissance, Depart, Ligne };

// What each shape uses: Sinus the amplitude alone; Puissance the amplitude and the exponent;
// Depart the amplitude and the start value; Ligne the amplitude and the start value. What a
// shape does not use is ignored (taken as exposant 1, depart 0).
struct ParametresForme {
    Forme forme = Forme::Sinus;
    int amplitude = 255;
    double exposant = 1.0;
    int depart = 0;

    bool operator==(const ParametresForme &) const = default;
};

inline constexpr int AmplitudeMin = 1;
inline constexpr int AmplitudeMax = 255;
inline constexpr double ExposantMin = 0.5;
inline constexpr double ExposantMax = 2.0;

// Amplitude 1 to 255, exponent 0.50 to 2.00, start value 0 to the amplitude, for what the shape
// uses.
bool ParametresValides(const ParametresForme &parametres);

// PWMi = round(S + (A − S) · sin(i·π/16)^k) for the sine shapes, round(S + (A − S) · i/8) for
// the line, i = 0 to 8, rounded half away from zero. The parameters must be valid.
TableauPwm CalculerForme(const ParametresForme &parametres);

// The shapes' names on the command line: "sinus", "puissance", "depart", "ligne".
std::string_view NomForme(Forme forme);
std::optional<Forme> FormeNommee(std::string_view nom);

// Whether the shape reads the exponent, the start value.
bool UtiliseExposant(Forme forme);
bool UtiliseDepart(Forme forme);

} // namespace formes
