// Files by name on Linux: a regular file is read, up to the limit asked; what is not one is
// refused at once, without waiting and without opening it; a name is its bytes; every reason is
// in French.
#include "file_access.h"
#include "file_name.h"
#include "system_reason.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// The bytes read, or why not.
using Contenu = std::variant<std::string, std::string>;

Contenu Lire(const std::string &chemin, std::size_t maximum = 100)
{
    std::string octets;
    if (const auto raison = LireDebutFichier(chemin, maximum, octets))
        return Contenu(std::in_place_index<1>, *raison);
    return Contenu(std::in_place_index<0>, octets);
}

Contenu Refus(const std::string &raison)
{
    return Contenu(std::in_place_index<1>, raison);
}

Contenu Lu(const std::string &octets)
{
    return Contenu(std::in_place_index<0>, octets);
}

void Ecrire(const fs::path &chemin, const std::string &octets)
{
    std::ofstream(chemin, std::ios::binary) << octets;
}

class FichiersSurLinux : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char modele[] = "/tmp/veldra-fichiers-XXXXXX";
        ASSERT_NE(mkdtemp(modele), nullptr);
        dossier = modele;
    }

    void TearDown() override
    {
        if (socket_ >= 0)
            close(socket_);
        std::error_code ignore;
        fs::remove_all(dossier, ignore);
    }

    // A socket bound to a name in the folder.
    std::string Socket()
    {
        const fs::path chemin = dossier / "socket";
        socket_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        chemin.string().copy(adresse.sun_path, sizeof adresse.sun_path - 1);
        EXPECT_EQ(bind(socket_, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse), 0);
        EXPECT_EQ(listen(socket_, 1), 0);
        return chemin;
    }

    fs::path dossier;
    int socket_ = -1;
};

TEST_F(FichiersSurLinux, ARegularFileIsReadUpToTheLimit)
{
    Ecrire(dossier / "table.txt", "PWM0: 1\r\n\r");
    EXPECT_EQ(Lire(dossier / "table.txt"), Lu("PWM0: 1\r\n\r"));
    EXPECT_EQ(Lire(dossier / "table.txt", 4), Lu("PWM0"));
    Ecrire(dossier / "vide.txt", "");
    EXPECT_EQ(Lire(dossier / "vide.txt"), Lu(""));
    // Through a link, and a file that the system says is empty but has bytes.
    fs::create_symlink(dossier / "table.txt", dossier / "lien");
    EXPECT_EQ(Lire(dossier / "lien"), Lu("PWM0: 1\r\n\r"));
    const Contenu statut = Lire("/proc/self/status", 5);
    EXPECT_EQ(statut, Lu("Name:"));
    // A large sparse file: only what was asked for is read.
    {
        std::ofstream grand(dossier / "grand.txt");
    }
    fs::resize_file(dossier / "grand.txt", std::uintmax_t{100} << 20);
    EXPECT_EQ(Lire(dossier / "grand.txt", 3), Lu(std::string(3, '\0')));
}

// What a user may name by mistake: each is refused within a few milliseconds, and nothing
// waits for a writer, a line or a peer.
TEST_F(FichiersSurLinux, WhatIsNotARegularFileIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo((dossier / "tube").c_str(), 0600), 0);
    const int maitre = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(maitre, 0);
    ASSERT_EQ(grantpt(maitre), 0);
    ASSERT_EQ(unlockpt(maitre), 0);
    const std::string pts = ptsname(maitre);
    termios avant{};
    const int temoin = open(pts.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(temoin, 0);
    ASSERT_EQ(tcgetattr(temoin, &avant), 0);

    const std::string pasUnFichier = "ce n'est pas un fichier mais ";
    const std::pair<std::string, std::string> cas[] = {
        {dossier / "tube", "un tube nommé"},
        {pts, "un périphérique"},
        {"/dev/null", "un périphérique"},
        {"/dev/zero", "un périphérique"},
        {Socket(), "une socket"},
        {dossier, "un dossier"},
        {"/", "un dossier"},
    };
    for (const auto &[chemin, nature] : cas) {
        SCOPED_TRACE(chemin);
        const auto debut = std::chrono::steady_clock::now();
        EXPECT_EQ(Lire(chemin), Refus(pasUnFichier + nature));
        EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(100));
    }
    // The terminal was not opened: nothing changed in its settings, nothing reached its line.
    termios apres{};
    ASSERT_EQ(tcgetattr(temoin, &apres), 0);
    EXPECT_EQ(apres.c_lflag, avant.c_lflag);
    close(temoin);
    close(maitre);
}

// Whatever the locale, the reasons are French; the system's texts would be English in the C
// locale.
TEST_F(FichiersSurLinux, EveryReasonIsFrench)
{
    Ecrire(dossier / "fichier", "x");
    fs::create_symlink("boucle", dossier / "boucle");
    const std::pair<std::string, std::string> cas[] = {
        {dossier / "absent.txt", "aucun fichier ou dossier de ce nom"},
        {"", "aucun fichier ou dossier de ce nom"},
        {dossier / "fichier" / "table.txt", "un élément du chemin n'est pas un dossier"},
        {dossier / "boucle", "trop de liens symboliques à suivre"},
        {dossier / std::string(300, 'a'), "nom de fichier trop long"},
        {std::string("table\0.txt", 10), "nom de fichier incorrect"},
    };
    for (const auto &[chemin, raison] : cas) {
        SCOPED_TRACE(chemin);
        EXPECT_EQ(Lire(chemin), Refus(raison));
    }
}

// The reasons that no file of a test gives, as the system's other errors would give them.
TEST(RaisonSysteme, IsFrenchForWhatTheSystemWouldSayInEnglish)
{
    EXPECT_EQ(RaisonSysteme(ENXIO), "aucun périphérique ne répond à ce nom");
    EXPECT_EQ(RaisonSysteme(EIO), "erreur d'entrée-sortie sur le disque ou le périphérique");
    EXPECT_EQ(RaisonSysteme(EHWPOISON), "erreur système n° " + std::to_string(EHWPOISON));
}

// A name is bytes: one that is not UTF-8 is read by them, and the same name decoded with the
// replacement character, as Qt's own decoding gives it, leads nowhere.
TEST_F(FichiersSurLinux, ANameThatIsNotUtf8IsReadByItsBytes)
{
    const std::string nom = (dossier / "\xE9t\xE9.txt").string();
    Ecrire(nom, "PWM0: 1");
    EXPECT_EQ(Lire(nom), Lu("PWM0: 1"));
    EXPECT_EQ(
        Lire(OctetsDuNom(u"" + NomDepuisOctets((dossier / "").string()) + u"\xFFFDt\xFFFD.txt")),
        Refus("aucun fichier ou dossier de ce nom"));
    EXPECT_EQ(RemplacerFichier(nom, "PWM0: 2"), std::nullopt);
    EXPECT_EQ(Lire(nom), Lu("PWM0: 2"));
}

TEST_F(FichiersSurLinux, WhatCannotBeReplacedSaysWhyInFrench)
{
    ASSERT_EQ(mkfifo((dossier / "tube").c_str(), 0600), 0);
    const std::pair<std::string, std::string> cas[] = {
        {dossier / "absent" / "table.txt", "aucun fichier ou dossier de ce nom"},
        {dossier, "ce n'est pas un fichier mais un dossier"},
        {dossier / "tube", "ce n'est pas un fichier mais un tube nommé"},
        {"/dev/null", "ce n'est pas un fichier mais un périphérique"},
        {dossier / std::string(300, 'a'), "nom de fichier trop long"},
        {std::string("table\0.txt", 10), "nom de fichier incorrect"},
    };
    for (const auto &[chemin, raison] : cas) {
        SCOPED_TRACE(chemin);
        EXPECT_EQ(RemplacerFichier(chemin, "PWM0: 1"), raison);
    }
}

} // namespace
