/*
 * Checks the shape tables against fixed nine-entry values, the range checks on shape parameters,
 * and the round trip between a shape and its name. Each parameterised case must first pass
 * ParametresValides; CalculerForme's table is then copied into ints by Entiers and compared entry
 * for entry with the expected values.
 */
#include "shapes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace formes;

namespace
{

// Copies the table's entries into a vector of int, the type the expected values are written in, so
// the two compare directly.
std::vector<int> Entiers(const TableauPwm &table)
{
    return {table.begin(), table.end()};
}

// One case: nom becomes the generated test's name, parametres goes to CalculerForme, and attendu
// holds the nine entries in table order.
struct CasForme {
    std::string nom;
    ParametresForme parametres;
    std::vector<int> attendu;
};

// GoogleTest names the case by this rather than by a dump of its bytes.
void PrintTo(const CasForme &cas, std::ostream *os)
{
    *os << cas.nom;
}

class ValeursDeReference : public testing::TestWithParam<CasForme>
{
};

TEST_P(ValeursDeReference, EntriesAreTheFormulaRoundedHalfAwayFromZero)
{
    ASSERT_TRUE(ParametresValides(GetParam().parametres));
    EXPECT_EQ(Entiers(CalculerForme(GetParam().parametres)), GetParam().attendu);
}

// The lambda names each test by nom, so every nom must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formes, ValeursDeReference,
    testing::Values(
        CasForme{"Sinus", {Forme::Sinus, 255, 1.0, 0}, {0, 50, 98, 142, 180, 212, 236, 250, 255}},
        CasForme{"Puissance1_2",
                 {Forme::Puissance, 255, 1.2, 0},
                 {0, 36, 81, 126, 168, 204, 232, 249, 255}},
        CasForme{"Puissance0_5",
                 {Forme::Puissance, 255, 0.5, 0},
                 {0, 113, 158, 190, 214, 233, 245, 253, 255}},
        CasForme{
            "Depart32", {Forme::Depart, 255, 1.0, 32}, {32, 76, 117, 156, 190, 217, 238, 251, 255}},
        CasForme{"Ligne", {Forme::Ligne, 255, 1.0, 0}, {0, 32, 64, 96, 128, 159, 191, 223, 255}},
        // What a shape does not use is ignored.
        CasForme{"SinusIgnoreExposantEtDepart",
                 {Forme::Sinus, 255, 2.0, 40},
                 {0, 50, 98, 142, 180, 212, 236, 250, 255}},
        // The smallest amplitude, and a start value equal to it: a flat table.
        CasForme{"AmplitudeUn", {Forme::Sinus, 1, 1.0, 0}, {0, 0, 0, 1, 1, 1, 1, 1, 1}},
        CasForme{"LignePlate", {Forme::Ligne, 80, 1.0, 80}, {80, 80, 80, 80, 80, 80, 80, 80, 80}}),
    [](const testing::TestParamInfo<CasForme> &info) { return info.param.nom; });

// The bounds shown: amplitude 1 to 255, exponent 0.5 to 2.0 inclusive (0.49 and 2.01 refused),
// start value 0 up to the amplitude (101 over 100 refused, 100 accepted).
TEST(Formes, ParametersOutsideTheirRangesAreRefused)
{
    EXPECT_FALSE(ParametresValides({Forme::Sinus, 0, 1.0, 0}));
    EXPECT_FALSE(ParametresValides({Forme::Sinus, 256, 1.0, 0}));
    EXPECT_FALSE(ParametresValides({Forme::Puissance, 255, 0.49, 0}));
    EXPECT_FALSE(ParametresValides({Forme::Puissance, 255, 2.01, 0}));
    EXPECT_TRUE(ParametresValides({Forme::Puissance, 255, 0.5, 0}));
    EXPECT_TRUE(ParametresValides({Forme::Puissance, 255, 2.0, 0}));
    EXPECT_FALSE(ParametresValides({Forme::Depart, 100, 1.0, 101}));
    EXPECT_FALSE(ParametresValides({Forme::Ligne, 100, 1.0, -1}));
    EXPECT_TRUE(ParametresValides({Forme::Ligne, 100, 1.0, 100}));
    // An exponent the shape does not read is not checked.
    EXPECT_TRUE(ParametresValides({Forme::Sinus, 255, 9.0, 0}));
}

// Each shape's name maps back to the same shape; an unknown or empty name gives nullopt.
TEST(Formes, NamesGoBothWays)
{
    for (Forme forme : {Forme::Sinus, Forme::Puissance, Forme::Depart, Forme::Ligne})
        EXPECT_EQ(FormeNommee(NomForme(forme)), forme);
    EXPECT_EQ(FormeNommee("cosinus"), std::nullopt);
    EXPECT_EQ(FormeNommee(""), std::nullopt);
}

} // namespace
