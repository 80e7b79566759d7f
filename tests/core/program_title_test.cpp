/*
 * TitreProgramme keeps the path's last component up to its first dot, capitalises it after the
 * first letter, and gives "" for a leading dot.
 */
#include "program_title.h"

#include <gtest/gtest.h>

TEST(TitreProgramme, TakesTheFileNameCutAtItsFirstDotInLowerCaseAfterTheFirstLetter)
{
    const std::pair<const char *, const char *> cas[] = {
        {"/usr/local/bin/VeldraPwm", "Veldrapwm"},
        {"C:\\Outils\\PATCH.PWM.EXE", "Patch"},
        {"veldra", "veldra"},
        {"./.cache", ""},
    };
    for (const auto &[chemin, titre] : cas)
        EXPECT_EQ(TitreProgramme(chemin), titre) << chemin;
}
