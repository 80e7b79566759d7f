#include "shapes.h"

#include <array>
#include <cmath>
#include <numbers>

namespace formes
{

namespace
{

struct Nom {
    Forme forme;
    std::string_view texte;
};

constexpr std::array<Nom, 4> Noms{{
    {Forme::Sinus, "sinus"},
    {Forme::Puissance, "puissance"},
    {Forme::Depart, "depart"},
    {Forme::Ligne, "ligne"},
}};

} // namespace

bool UtiliseExposant(Forme forme)
{
    return forme == Forme::Puissance;
}

bool UtiliseDepart(Forme forme)
{
    return forme == Forme::Depart || forme == Forme::Ligne;
}

bool ParametresValides(const ParametresForme &p)
{
    if (p.amplitude < AmplitudeMin || p.amplitude > AmplitudeMax)
        return false;
    // Compared in hundredths, the precision the exponent is given in, so that 0.5 typed as
    // "0.50" is not refused for a last bit.
    const double centiemes = std::round(p.exposant * 100.0);
    if (UtiliseExposant(p.forme) &&
        !(centiemes >= ExposantMin * 100.0 && centiemes <= ExposantMax * 100.0))
        return false;
    return !UtiliseDepart(p.forme) || (p.depart >= 0 && p.depart <= p.amplitude);
}

TableauPwm CalculerForme(const ParametresForme &p)
{
    const double k = UtiliseExposant(p.forme) ? p.exposant : 1.0;
    const double s = UtiliseDepart(p.forme) ? p.depart : 0.0;
    const double etendue = p.amplitude - s;
    TableauPwm table{};
    for (int i = 0; i < 9; ++i) {
        const double part =
            p.forme == Forme::Ligne ? i / 8.0 : std::pow(std::sin(i * std::numbers::pi / 16.0), k);
        // std::round rounds half away from zero; the sum never leaves 0 to A.
        table[i] = static_cast<std::uint8_t>(std::round(s + etendue * part));
    }
    return table;
}

std::string_view NomForme(Forme forme)
{
    for (const Nom &nom : Noms)
        if (nom.forme == forme)
            return nom.texte;
    return {};
}

std::optional<Forme> FormeNommee(std::string_view texte)
{
    for (const Nom &nom : Noms)
        if (nom.texte == texte)
            return nom.forme;
    return std::nullopt;
}

} // namespace formes
