/*
 * Tests verification::Ecarts, which lists each entry where the controller's table and the window's
 * differ as index, controller value and window value. Also tests the textes messages built from
 * that list.
 */
#include "verification.h"

#include <gtest/gtest.h>

using verification::Ecart;
using verification::Ecarts;

namespace
{

const TableauPwm Fenetre{0, 10, 20, 45, 60, 110, 160, 200, 255};

} // namespace

TEST(Verification, OnlyTheEntriesReadAreCompared)
{
    const TableauPwm controleur{0, 10, 20, 40, 60, 110, 160, 200, 250};
    // The third argument is how many entries were read. With 4, only PWM0 to PWM3 are compared, so
    // PWM8's difference drops out. With 3, PWM3's drops out too.
    EXPECT_EQ(Ecarts(controleur, Fenetre, 9), (std::vector<Ecart>{{3, 40, 45}, {8, 250, 255}}));
    EXPECT_EQ(Ecarts(controleur, Fenetre, 4), (std::vector<Ecart>{{3, 40, 45}}));
    EXPECT_TRUE(Ecarts(controleur, Fenetre, 3).empty());
    EXPECT_TRUE(Ecarts(Fenetre, Fenetre, 9).empty());
}

TEST(Verification, TheBoxTellsEachEntryThatDiffersWithBothValues)
{
    EXPECT_EQ(textes::Verification({{3, 40, 45}, {8, 250, 255}}, 9),
              "VELDRA ne contient pas la table de la fenêtre\n\n"
              "PWM3 : VELDRA 40, fenêtre 45\n"
              "PWM8 : VELDRA 250, fenêtre 255");
    EXPECT_EQ(textes::LigneEcart({4, 60, 64}, "fichier"), "PWM4 : VELDRA 60, fichier 64");
}

TEST(Verification, WithoutADifferenceTheBoxSaysWhatWasCompared)
{
    EXPECT_EQ(textes::Verification({}, 9), "VELDRA contient la table de la fenêtre");
    // With no difference, a count under 9 says how many values were compared, and a count of 1
    // takes the singular.
    EXPECT_EQ(textes::Verification({}, 5),
              "Les 5 valeurs lues dans VELDRA sont celles de la fenêtre");
    EXPECT_EQ(textes::Verification({}, 1), "La valeur lue dans VELDRA est celle de la fenêtre");
}
