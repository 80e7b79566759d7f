// Files by name on Windows: a file on a disk is read; a folder, a device or a named pipe, whose
// read would wait, is refused at once; a read-only file is not replaced; every reason is in
// French.
#include "file_access.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{

// The bytes read, or why not.
using Contenu = std::variant<std::string, std::string>;

// Wraps LireDebutFichier into one comparable value: index 0 holds the bytes read and index 1 the
// reason. Both alternatives are std::string, so only in_place_index tells them apart, and
// EXPECT_EQ compares the index as well as the text.
Contenu Lire(const std::string &nom, std::size_t maximum = 100)
{
    std::string octets;
    if (const auto raison = LireDebutFichier(nom, maximum, octets))
        return Contenu(std::in_place_index<1>, *raison);
    return Contenu(std::in_place_index<0>, octets);
}

// The name as the module takes it on Windows: UTF-8.
std::string Nom(const fs::path &chemin)
{
    // u8string gives the UTF-8 bytes as char8_t; copying them into std::string keeps every byte
    // unchanged.
    const std::u8string utf8 = chemin.u8string();
    return std::string(utf8.begin(), utf8.end());
}

Contenu Refus(const std::string &raison)
{
    return Contenu(std::in_place_index<1>, raison);
}

// Lu and Refus build the expected values that are compared with Lire's result.
Contenu Lu(const std::string &octets)
{
    return Contenu(std::in_place_index<0>, octets);
}

class FichiersSurWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps concurrent runs out of each other's folder.
        dossier = fs::temp_directory_path() /
                  ("veldra-fichiers-" + std::to_string(GetCurrentProcessId()));
        fs::create_directories(dossier);
    }

    void TearDown() override
    {
        // The error is swallowed so that TearDown never throws.
        std::error_code ignore;
        fs::remove_all(dossier, ignore);
    }

    fs::path dossier;
};

TEST_F(FichiersSurWindows, AFileIsReadUpToTheLimitWhateverItsName)
{
    // An ASCII name and one with accented letters and a symbol outside Latin-1, so the UTF-8 name
    // must reach the system unchanged. The second read stops at 4 bytes.
    for (const fs::path &nom : {fs::path(u"table.txt"), fs::path(u"été ♪.txt")}) {
        std::ofstream(dossier / nom, std::ios::binary) << "PWM0: 1\r\n\r";
        EXPECT_EQ(Lire(Nom(dossier / nom)), Lu("PWM0: 1\r\n\r"));
        EXPECT_EQ(Lire(Nom(dossier / nom), 4), Lu("PWM0"));
    }
}

TEST_F(FichiersSurWindows, WhatIsNotAFileIsRefusedAtOnce)
{
    // A pipe name unique to the process. With PIPE_WAIT and no data written, a read through a
    // client would block, so the timing check below catches any read that is attempted.
    const std::string tube = "\\\\.\\pipe\\veldra-" + std::to_string(GetCurrentProcessId());
    const HANDLE serveur = CreateNamedPipeA(tube.c_str(), PIPE_ACCESS_DUPLEX,
                                            PIPE_TYPE_BYTE | PIPE_WAIT, 1, 512, 512, 0, nullptr);
    ASSERT_NE(serveur, INVALID_HANDLE_VALUE);
    // Each name paired with the kind of object expected in the refusal's reason.
    const std::pair<std::string, std::string> cas[] = {
        {tube, "un tube nommé"},
        {"NUL", "un périphérique"},
        {Nom(dossier), "un dossier"},
    };
    for (const auto &[nom, nature] : cas) {
        SCOPED_TRACE(nom);
        const auto debut = std::chrono::steady_clock::now();
        EXPECT_EQ(Lire(nom), Refus("ce n'est pas un fichier mais " + nature));
        // Refused "at once" means under 100 ms, well short of any blocking read.
        EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(100));
    }
    CloseHandle(serveur);
}

TEST_F(FichiersSurWindows, EveryReasonIsFrench)
{
    EXPECT_EQ(Lire(Nom(dossier / "absent.txt")), Refus("aucun fichier ou dossier de ce nom"));
    EXPECT_EQ(Lire(Nom(dossier / "absent" / "table.txt")),
              Refus("aucun fichier ou dossier de ce nom"));
    // The string is 10 bytes long so that it keeps its embedded NUL.
    EXPECT_EQ(Lire(std::string("table\0.txt", 10)), Refus("nom de fichier incorrect"));
}

TEST_F(FichiersSurWindows, AFileIsReplacedWholeAndAReadOnlyOneIsNot)
{
    const fs::path nom = dossier / u"été.txt";
    EXPECT_EQ(RemplacerFichier(Nom(nom), "PWM0: 1"), std::nullopt);
    // A second replacement goes over the existing file and leaves only the newer bytes.
    EXPECT_EQ(RemplacerFichier(Nom(nom), "PWM0: 2"), std::nullopt);
    EXPECT_EQ(Lire(Nom(nom)), Lu("PWM0: 2"));

    // With every write bit removed, the file becomes read-only.
    fs::permissions(nom, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(RemplacerFichier(Nom(nom), "PWM0: 3"), "permission refusée");
    EXPECT_EQ(Lire(Nom(nom)), Lu("PWM0: 2"));
    // Full owner rights are restored so that TearDown can remove the file.
    fs::permissions(nom, fs::perms::owner_all);

    EXPECT_EQ(RemplacerFichier(Nom(dossier), "PWM0: 1"), "ce n'est pas un fichier mais un dossier");
    EXPECT_EQ(RemplacerFichier(Nom(dossier / "absent" / "table.txt"), "PWM0: 1"),
              "aucun fichier ou dossier de ce nom");
    // Exactly one entry, été.txt, shows that the refused calls created nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(dossier), fs::directory_iterator{}), 1);
}

} // namespace
