#include "protocol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace protocole;

namespace
{

const TableauPwm TableParDefaut{0, 10, 20, 40, 60, 110, 160, 200, 255};

// Entries that no reply below sets by chance, so that an entry left alone shows.
const TableauPwm TableAvant{101, 102, 103, 104, 105, 106, 107, 108, 109};

struct Lecture {
    TableauPwm table;
    int nombres; // the count the parse returned
};

Lecture Analyser(const std::string &reponse)
{
    // A digit just past the reply catches any read beyond the byte count.
    const std::string tampon = reponse + "7";
    Lecture lecture{TableAvant, -1};
    lecture.nombres = AnalyserTable(reinterpret_cast<const std::uint8_t *>(tampon.data()),
                                    reponse.size(), lecture.table);
    return lecture;
}

// Entries as numbers, so that a failure shows them as numbers rather than as characters.
std::vector<int> Entiers(const TableauPwm &table)
{
    return {table.begin(), table.end()};
}

} // namespace

TEST(Commandes, HaveTheirExactBytes)
{
    const std::pair<std::string, std::string> cas[] = {
        {EcritureEntree(0, 0), "#:ZP 0 0#"},
        {EcritureEntree(8, 255), "#:ZP 8 255#"},
        {EcritureEntree(3, 120), "\x23\x3A\x5A\x50\x20\x33\x20\x31\x32\x30\x23"},
        {std::string(LectureTable), "\x23\x3A\x5A\x50\x47\x23"},
        {Operation(1), "#:ZPA1#"},
        {Operation(2), "#:ZPA2#"},
        {Operation(4), "#:ZPA4#"},
        {Operation(0), "#:ZPA0#"},
        {Operation(8), "#:ZPA8#"},
        {Pas(7), "#:Zp 7#"},
        {Pas(9), "#:Zp 9#"},
        {std::string(LinearisationActive), "#:Zi#"},
        {std::string(LinearisationInactive), "#:Zr#"},
        {std::string(SondeLecture), std::string("#\x06", 2)},
        {std::string(SondeEcriture), std::string("\x06", 1)},
    };
    for (const auto &[commande, attendu] : cas)
        EXPECT_EQ(commande, attendu);
}

TEST(Commandes, WritingTheDefaultTablePutsItsNineCommandsBackToBack)
{
    std::string ligne;
    for (int i = 0; i < 9; ++i)
        ligne += EcritureEntree(i, TableParDefaut[i]);
    EXPECT_EQ(ligne,
              "#:ZP 0 0##:ZP 1 10##:ZP 2 20##:ZP 3 40##:ZP 4 60##:ZP 5 110##:ZP 6 160##:ZP 7 "
              "200##:ZP 8 255#");
    EXPECT_EQ(ligne.size(), 93u);
}

TEST(ReponseSonde, IsValidOnlyWhenTheFirstByteReceivedIsCapitalP)
{
    const std::uint8_t p[] = {'P', 'x'};
    const std::uint8_t autres[] = {'p', 'P'};
    EXPECT_TRUE(ReponseSondeValide(p, 1));
    EXPECT_TRUE(ReponseSondeValide(p, 2));
    EXPECT_FALSE(ReponseSondeValide(p, 0));
    EXPECT_FALSE(ReponseSondeValide(autres, 2));
}

TEST(AnalyserTable, ReadsUpToNineNumbersModulo256AndLeavesTheOtherEntries)
{
    struct Cas {
        std::string reponse;
        TableauPwm attendu;
        int nombres;
    };
    const Cas cas[] = {
        {"0 10 20 40 60 110 160 200 255#\r\n1 2", TableParDefaut, 9},
        {"1 2 3 4 5", {1, 2, 3, 4, 5, 106, 107, 108, 109}, 5},
        {"", TableAvant, 0},
        {" \r\n", TableAvant, 0},
        {"P0 10", TableAvant, 0},
        {"256 -1 300 +4 007", {0, 255, 44, 4, 7, 106, 107, 108, 109}, 5},
        {"10-20", {10, 236, 103, 104, 105, 106, 107, 108, 109}, 2},
        {" \t\n\v\f\r5\r\n6", {5, 6, 103, 104, 105, 106, 107, 108, 109}, 2},
        {"1 - 2", {1, 102, 103, 104, 105, 106, 107, 108, 109}, 1},
        {"1 +-2", {1, 102, 103, 104, 105, 106, 107, 108, 109}, 1},
        {"9 8#7", {9, 8, 103, 104, 105, 106, 107, 108, 109}, 2},
        {"5 -", {5, 102, 103, 104, 105, 106, 107, 108, 109}, 1},
        {"1 2 3 4 5 6 7 8", {1, 2, 3, 4, 5, 6, 7, 8, 109}, 8},
        // 2^64 + 1, and -(10^23 + 7) whose low 8 bits are those of -7.
        {"18446744073709551617 -100000000000000000000007",
         {1, 249, 103, 104, 105, 106, 107, 108, 109},
         2},
    };
    for (const auto &[reponse, attendu, nombres] : cas) {
        const Lecture lecture = Analyser(reponse);
        EXPECT_EQ(Entiers(lecture.table), Entiers(attendu)) << '"' << reponse << '"';
        EXPECT_EQ(lecture.nombres, nombres) << '"' << reponse << '"';
    }
}

// The controller's reply is read as " %d" nine times reads it; the C library is the reference.
TEST(AnalyserTable, AgreesWithScanfOnRandomReplies)
{
    // Digits weigh most, so that replies hold numbers among the bytes that end or stop them.
    const std::string alphabet = "0123456789012345678901234567890123456789+-+-     \n\r\t\v\f#Pa";
    std::mt19937 alea(20261215);
    std::uniform_int_distribution<std::size_t> longueur(0, 100);
    std::uniform_int_distribution<std::size_t> lettre(0, alphabet.size() - 1);
    for (int essai = 0; essai < 20000; ++essai) {
        std::string reponse;
        int chiffresDeSuite = 0;
        for (std::size_t n = longueur(alea); reponse.size() < n;) {
            const char c = alphabet[lettre(alea)];
            const bool chiffre = c >= '0' && c <= '9';
            // Nine digits at most in a row, so that every number fits in an int.
            if (chiffre && chiffresDeSuite == 9)
                continue;
            chiffresDeSuite = chiffre ? chiffresDeSuite + 1 : 0;
            reponse += c;
        }

        TableauPwm attendu = TableAvant;
        int nombres = 0;
        const char *suite = reponse.c_str();
        for (auto &entree : attendu) {
            int valeur = 0, lus = 0;
            if (std::sscanf(suite, " %d%n", &valeur, &lus) != 1)
                break;
            entree = static_cast<std::uint8_t>(valeur);
            suite += lus;
            ++nombres;
        }
        const Lecture lecture = Analyser(reponse);
        ASSERT_EQ(Entiers(lecture.table), Entiers(attendu)) << '"' << reponse << '"';
        ASSERT_EQ(lecture.nombres, nombres) << '"' << reponse << '"';
    }
}
