/*
 * Tests OctetsLisibles, which turns raw line bytes into readable text, and JournalLigne, which
 * writes one line per event to a file in the fixture's folder. The journal takes its time from an
 * injected clock. Each line holds the milliseconds since the journal began, the port name, a
 * direction marker and the readable bytes. Lines are in the file at once, without waiting for the
 * journal to close.
 */
#include "line_journal.h"

#include "TestAvecDossier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

using namespace std::chrono_literals;

struct CasOctets {
    std::string nom;
    std::string octets;
    std::string montre;
};

void PrintTo(const CasOctets &cas, std::ostream *os)
{
    *os << cas.nom;
}

class OctetsDuJournal : public testing::TestWithParam<CasOctets>
{
};

TEST_P(OctetsDuJournal, AreShownAsTheSimulatorsLogShowsACommand)
{
    // Each case shows the rule: all printable bytes are shown as they are, while a single byte
    // outside that set, or a '<', puts the whole string in lowercase hexadecimal between angle
    // brackets, as "P\r\n" becomes "<50 0d 0a>".
    EXPECT_EQ(OctetsLisibles(GetParam().octets), GetParam().montre);
}

INSTANTIATE_TEST_SUITE_P(LigneJournal, OctetsDuJournal,
                         testing::Values(CasOctets{"FramedCommand", "#:ZP 3 40#", "#:ZP 3 40#"},
                                         CasOctets{"ReadProbe", "#\x06", "<23 06>"},
                                         CasOctets{"WriteProbe", "\x06", "<06>"},
                                         CasOctets{"TableReply", "0 10 20#", "0 10 20#"},
                                         CasOctets{"LineEnds", "P\r\n", "<50 0d 0a>"},
                                         // "<" would read as the start of a hexadecimal run.
                                         CasOctets{"LessThan", "<06>", "<3c 30 36 3e>"},
                                         CasOctets{"HighByte", "\xff", "<ff>"},
                                         CasOctets{"ZeroByte", std::string(1, '\0'), "<00>"},
                                         CasOctets{"Empty", "", ""}),
                         [](const testing::TestParamInfo<CasOctets> &info) {
                             // Labels are used directly as test names, so they contain only
                             // letters.
                             return info.param.nom;
                         });

class JournalDeLigne : public TestAvecDossier
{
protected:
    JournalDeLigne() : TestAvecDossier("veldra_journal_") {}

    std::string Contenu(const std::string &nom) const
    {
        std::ifstream fichier(Chemin(nom), std::ios::binary);
        std::ostringstream octets;
        octets << fichier.rdbuf();
        return octets.str();
    }
};

TEST_F(JournalDeLigne, WritesEachEventAtOnceWithItsTimePortAndDirection)
{
    // The clock starts at the zero time point. The lambda captures maintenant by reference, so
    // advancing it moves the journal's time.
    std::chrono::steady_clock::time_point maintenant{};
    JournalLigne journal(Chemin("journal.txt"), [&] { return maintenant; });
    ASSERT_FALSE(journal.Refus());
    journal.Ouverture("pts/3", true);
    // 2001 ms after the start is written right-aligned in six columns as "  2001".
    maintenant += 2001ms;
    journal.Envoi("pts/3", "#\x06", true);
    // Flushed as it goes: the file holds the lines before the journal is closed.
    EXPECT_EQ(Contenu("journal.txt"), "     0 pts/3 ouvert\n  2001 pts/3 > <23 06>\n");
    maintenant += 2002ms;
    // An empty reception is still logged, as a bare "<". An Envoi whose flag is false is marked
    // ">!", and a failed Ouverture gives "non ouvert".
    journal.Reception("pts/3", "");
    journal.Envoi("pts/3", "#:ZP 0 0#", false);
    // The escape character in the port name is written as the text "\x1b", so it cannot disturb
    // the file.
    journal.Ouverture("ttyS\x1b", false);
    EXPECT_EQ(Contenu("journal.txt"), "     0 pts/3 ouvert\n"
                                      "  2001 pts/3 > <23 06>\n"
                                      "  4003 pts/3 <\n"
                                      "  4003 pts/3 >! #:ZP 0 0#\n"
                                      "  4003 ttyS\\x1b non ouvert\n");
}

TEST_F(JournalDeLigne, AFileThatCannotBeCreatedIsRefusedAtOnce)
{
    // The parent folder is missing, so the refusal is known from construction onward, with a
    // non-empty reason.
    const JournalLigne absent(Chemin("absent/journal.txt"));
    ASSERT_TRUE(absent.Refus());
    EXPECT_FALSE(absent.Refus()->empty());
    // An empty name under the folder is refused as well.
    const JournalLigne dossier(Chemin(""));
    EXPECT_TRUE(dossier.Refus());
}

} // namespace
