#include "txt_extension.h"

#include "TestAvecDossier.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

TEST(AvecExtensionTxt, ReplacesTheExtensionOfTheFileNameOrAppendsOne)
{
    const std::pair<const char *, const char *> cas[] = {
        {"a.dat", "a.txt"},
        {"a", "a.txt"},
        {"a.txt", "a.txt"},
        {"a.tar.gz", "a.tar.txt"},
        {"a.", "a.txt"},
        {"/home/u/dir.v2/a", "/home/u/dir.v2/a.txt"},
        {"/home/u/dir.v2/a.dat", "/home/u/dir.v2/a.txt"},
        // A name that starts with its only full stop is all extension.
        {"x/.hidden", "x/.txt"},
#ifdef _WIN32
        {"C:\\dir.v2\\a", "C:\\dir.v2\\a.txt"},
        {"C:/dir.v2/a", "C:/dir.v2/a.txt"},
        {"d.v2:a", "d.v2:a.txt"},
        {"C:\\dir\\a.dat", "C:\\dir\\a.txt"},
#else
        // On Linux a backslash is a character of the name like any other.
        {"dir.v2\\a", "dir.txt"},
#endif
    };
    for (const auto &[nom, attendu] : cas)
        EXPECT_EQ(AvecExtensionTxt(nom), attendu) << nom;
}

namespace
{

class RemplaceFichierNonNommeTest : public TestAvecDossier
{
protected:
    RemplaceFichierNonNommeTest() : TestAvecDossier("veldra-txt-") {}
};

} // namespace

TEST_F(RemplaceFichierNonNommeTest, CountsWhateverGoesByTheNameTheRuleMadeAndTheUserDidNotGive)
{
    std::ofstream(Chemin("fichier.txt")) << "x";
    std::filesystem::create_directory(Chemin("dossier.txt"));
    EXPECT_TRUE(RemplaceFichierNonNomme(Chemin("fichier"), Chemin("fichier.txt")));
    EXPECT_TRUE(RemplaceFichierNonNomme(Chemin("fichier.dat"), Chemin("fichier.txt")));
    EXPECT_TRUE(RemplaceFichierNonNomme(Chemin("dossier"), Chemin("dossier.txt")));
    // The name the user gave is theirs to replace, and a name nothing goes by replaces nothing.
    EXPECT_FALSE(RemplaceFichierNonNomme(Chemin("fichier.txt"), Chemin("fichier.txt")));
    EXPECT_FALSE(RemplaceFichierNonNomme(Chemin("autre"), Chemin("autre.txt")));
}

#ifndef _WIN32
// The save would write the file the link leads to: the link is there, whether or not that file
// is yet.
TEST_F(RemplaceFichierNonNommeTest, CountsALinkThatLeadsNowhere)
{
    std::filesystem::create_symlink(Chemin("absent"), Chemin("table.txt"));
    EXPECT_TRUE(RemplaceFichierNonNomme(Chemin("table"), Chemin("table.txt")));
}
#endif
