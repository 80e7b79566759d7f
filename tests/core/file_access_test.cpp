/*
 * Tests the two file routines against a scratch folder from TestAvecDossier. RemplacerFichier
 * returns std::nullopt when it succeeds and a reason string when it refuses. Each test checks the
 * bytes written or kept, the permissions, and, through Fichiers, that no other entry is left in
 * the folder. LireDebutFichier fills its output string with at most the requested byte count, or
 * returns a reason and leaves the string empty.
 */
#include "file_access.h"

#include "TestAvecDossier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace
{

namespace fs = std::filesystem;

class AccesFichiers : public TestAvecDossier
{
protected:
    AccesFichiers() : TestAvecDossier("veldra_fichiers_") {}

    // Binary mode keeps "\r\n" as written on every platform. The temporary stream is flushed and
    // closed at the end of the statement, so the file is complete when Ecrire returns.
    static void Ecrire(const std::string &chemin, const std::string &octets)
    {
        std::ofstream(chemin, std::ios::binary) << octets;
    }

    // Reads the whole file back byte for byte in binary mode, so content comparisons see exactly
    // what is on disk.
    static std::string Contenu(const std::string &chemin)
    {
        std::ifstream fichier(chemin, std::ios::binary);
        std::ostringstream octets;
        octets << fichier.rdbuf();
        return octets.str();
    }

    // Names are sorted so the comparison with an expected vector does not depend on directory
    // order. A temporary file left beside the target would show up as an extra name.
    std::vector<std::string> Fichiers() const
    {
        std::vector<std::string> noms;
        for (const auto &entree : fs::directory_iterator(dossier))
            noms.push_back(entree.path().filename().string());
        std::sort(noms.begin(), noms.end());
        return noms;
    }
};

TEST_F(AccesFichiers, ANewFileGetsTheBytesAndNothingIsLeftBeside)
{
    // The explicit length of 12 keeps the embedded NUL and the trailing 0xFF. The "\r" bytes show
    // that nothing translates line ends.
    const std::string octets("PWM0: 0\r\n\r\0\xff", 12);
    EXPECT_EQ(RemplacerFichier(Chemin("table.txt"), octets), std::nullopt);
    EXPECT_EQ(Contenu(Chemin("table.txt")), octets);
    EXPECT_EQ(Fichiers(), std::vector<std::string>{"table.txt"});
}

TEST_F(AccesFichiers, AnOldFileIsReplacedWholeAndKeepsItsPermissions)
{
    // Replacing 500 bytes with the 5 bytes of "court" shows that the old tail is not left behind.
    Ecrire(Chemin("table.txt"), std::string(500, 'x'));
    // A non-default mode (owner read-write, group read) makes a replacement that was created with
    // the default mode show up.
    fs::permissions(Chemin("table.txt"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto avant = fs::status(Chemin("table.txt")).permissions();
    EXPECT_EQ(RemplacerFichier(Chemin("table.txt"), "court"), std::nullopt);
    EXPECT_EQ(Contenu(Chemin("table.txt")), "court");
    EXPECT_EQ(fs::status(Chemin("table.txt")).permissions(), avant);
    EXPECT_EQ(Fichiers(), std::vector<std::string>{"table.txt"});
}

TEST_F(AccesFichiers, AFolderIsRefusedAndLeftAlone)
{
    // A folder whose name looks like a file's.
    fs::create_directory(Chemin("dossier.txt"));
    const auto raison = RemplacerFichier(Chemin("dossier.txt"), "x");
    ASSERT_TRUE(raison.has_value());
    EXPECT_FALSE(raison->empty());
    EXPECT_TRUE(fs::is_directory(Chemin("dossier.txt")));
    EXPECT_EQ(Fichiers(), std::vector<std::string>{"dossier.txt"});
}

TEST_F(AccesFichiers, AFileInAFolderThatIsNotThereIsRefused)
{
    // The parent folder does not exist; the empty listing shows that the call did not create it.
    const auto raison = RemplacerFichier(Chemin("absent/table.txt"), "x");
    ASSERT_TRUE(raison.has_value());
    EXPECT_FALSE(raison->empty());
    EXPECT_TRUE(Fichiers().empty());
}

TEST_F(AccesFichiers, AReadOnlyFileIsRefusedAndKept)
{
#ifndef _WIN32
    // Root passes permission checks, so the refusal could not be observed.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
#endif
    Ecrire(Chemin("table.txt"), "ancien");
    fs::permissions(Chemin("table.txt"), fs::perms::owner_read);
    const auto raison = RemplacerFichier(Chemin("table.txt"), "nouveau");
    // Write permission is restored before ASSERT_TRUE can return early, so the fixture can still
    // remove the file.
    fs::permissions(Chemin("table.txt"), fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(raison.has_value());
    EXPECT_EQ(Contenu(Chemin("table.txt")), "ancien");
    EXPECT_EQ(Fichiers(), std::vector<std::string>{"table.txt"});
}

#ifndef _WIN32
TEST_F(AccesFichiers, ALinkIsFollowedToTheFileItNames)
{
    fs::create_directory(Chemin("tables"));
    Ecrire(Chemin("tables/vraie.txt"), "ancien");
    // The relative target resolves from the link's folder. The link itself must stay a link, and
    // only the file it names gets the new bytes.
    fs::create_symlink("tables/vraie.txt", Chemin("lien.txt"));
    EXPECT_EQ(RemplacerFichier(Chemin("lien.txt"), "nouveau"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(Chemin("lien.txt")));
    EXPECT_EQ(Contenu(Chemin("tables/vraie.txt")), "nouveau");
}
#endif

TEST_F(AccesFichiers, ReadingTakesAtMostTheBytesAsked)
{
    Ecrire(Chemin("table.txt"), "0123456789");
    // The output starts as "reste" to show that a read replaces the string rather than appending
    // to it. With a limit of 100 and 10 bytes on disk, all 10 come back; with a limit of 4, only
    // "0123".
    std::string octets = "reste";
    EXPECT_EQ(LireDebutFichier(Chemin("table.txt"), 100, octets), std::nullopt);
    EXPECT_EQ(octets, "0123456789");
    EXPECT_EQ(LireDebutFichier(Chemin("table.txt"), 4, octets), std::nullopt);
    EXPECT_EQ(octets, "0123");
}

TEST_F(AccesFichiers, ReadingWhatIsNoFileSaysWhy)
{
    fs::create_directory(Chemin("dossier"));
    // Both a missing name and a folder must give a non-empty reason and leave the output empty.
    for (const char *nom : {"absent.txt", "dossier"}) {
        SCOPED_TRACE(nom);
        std::string octets;
        const auto raison = LireDebutFichier(Chemin(nom), 100, octets);
        ASSERT_TRUE(raison.has_value());
        EXPECT_FALSE(raison->empty());
        EXPECT_TRUE(octets.empty());
    }
}

} // namespace
