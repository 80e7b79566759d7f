// The exchanges, whole, against the simulated controller on a pseudo-terminal, with a wait that
// stands for the 2000 ms ones: it notes what is asked and gives the controller a moment only.
#include "Simulateur.h"
#include "exchanges.h"
#include "serial.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using echanges::Issue;
using echanges::MotifAttente;

const TableauPwm TableDeDepart{0, 10, 20, 40, 60, 110, 160, 200, 255};
const TableauPwm TableEcrite{1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::vector<std::string> EcritureDeTableEcrite{
    "<06>",      "#:ZP 0 1#", "#:ZP 1 2#", "#:ZP 2 3#", "#:ZP 3 4#",
    "#:ZP 4 5#", "#:ZP 5 6#", "#:ZP 6 7#", "#:ZP 7 8#", "#:ZP 8 9#"};

struct AttenteVue {
    MotifAttente motif;
    long long duree, avant, total;

    bool operator==(const AttenteVue &) const = default;
};

void PrintTo(const AttenteVue &a, std::ostream *flux)
{
    *flux << "{" << static_cast<int>(a.motif) << ", " << a.duree << ", " << a.avant << ", "
          << a.total << "}";
}

// A read's waits when it goes to its end, and a write's.
const std::vector<AttenteVue> AttentesDeLecture{{MotifAttente::Preparation, 2000, 0, 6000},
                                                {MotifAttente::ReponseSonde, 2000, 2000, 6000},
                                                {MotifAttente::ReponseTable, 2000, 4000, 6000}};
const std::vector<AttenteVue> AttentesDEcriture{{MotifAttente::ReponseSonde, 2000, 0, 2000}};

class Echanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (Simulateur::Programme() == nullptr)
            GTEST_SKIP() << "no simulated controller here: scripts/test-windows.sh gives it";
    }

    echanges::Attendre Attendre()
    {
        return [this](const echanges::Attente &a) {
            attentes.push_back({a.motif, a.duree.count(), a.avant.count(), a.total.count()});
            // Long enough for the simulator to answer, which it does as soon as it reads.
            std::this_thread::sleep_for(100ms);
        };
    }

    PortSerie port;
    std::vector<AttenteVue> attentes;
};

struct CasDeLecture {
    const char *nom;
    std::vector<std::string> options;
    Issue issue;
    int valeursLues;
    TableauPwm table;
    std::vector<std::string> journal;
    std::size_t attentes;
};

TEST_F(Echanges, ReadingTheTable)
{
    const std::vector<CasDeLecture> cas{
        {"answers",
         {"--table", "5 15 25 35 45 55 65 75 85"},
         Issue::Faite,
         9,
         TableauPwm{5, 15, 25, 35, 45, 55, 65, 75, 85},
         {"<23 06>", "#:ZPG#"},
         3},
        {"silent", {"--silent"}, Issue::ControleurMuet, 0, TableDeDepart, {"<23 06>"}, 2},
        {"wrong probe answer",
         {"--probe-answer", "p"},
         Issue::ControleurMuet,
         0,
         TableDeDepart,
         {"<23 06>"},
         2},
        {"five values, 300 and -1",
         {"--reply", "7 300 -1 8 9#"},
         Issue::Faite,
         5,
         TableauPwm{7, 44, 255, 8, 9, 110, 160, 200, 255},
         {"<23 06>", "#:ZPG#"},
         3},
        {"no number",
         {"--reply", "ERREUR"},
         Issue::Faite,
         0,
         TableDeDepart,
         {"<23 06>", "#:ZPG#"},
         3},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        attentes.clear();
        Simulateur sim(c.options);
        const auto lue = echanges::LireTable(port, sim.port, TableDeDepart, Attendre());
        EXPECT_EQ(lue.issue, c.issue);
        EXPECT_EQ(lue.valeursLues, c.valeursLues);
        EXPECT_EQ(lue.table, c.table);
        EXPECT_FALSE(port.Ouvert());
        EXPECT_EQ(sim.JournalDe(c.journal.size()), c.journal);
        EXPECT_EQ(attentes, std::vector<AttenteVue>(AttentesDeLecture.begin(),
                                                    AttentesDeLecture.begin() + c.attentes));
    }
}

TEST_F(Echanges, APortThatDoesNotOpenSendsNothingAndWaitsForNothing)
{
    const auto lue = echanges::LireTable(port, "ttyVELDRA-absent", TableEcrite, Attendre());
    EXPECT_EQ(lue.issue, Issue::PortFerme);
    EXPECT_EQ(lue.table, TableEcrite);
    const auto ecrite = echanges::EcrireTable(port, "ttyVELDRA-absent", TableEcrite, Attendre());
    EXPECT_EQ(ecrite.issue, Issue::PortFerme);
    EXPECT_EQ(ecrite.NonPrises(), 0);
    EXPECT_EQ(ecrite.prises, (std::array<bool, 9>{}));
    const auto commande = echanges::EnvoyerCommande(port, "ttyVELDRA-absent", "#:Zi#");
    EXPECT_FALSE(commande.portOuvert);
    EXPECT_FALSE(commande.prise);
    EXPECT_TRUE(attentes.empty());
    EXPECT_FALSE(port.Ouvert());
}

TEST_F(Echanges, AWriteSendsTheNineEntriesAndLeavesThePortHeldForTheCaller)
{
    Simulateur sim;
    const auto ecrite = echanges::EcrireTable(port, sim.port, TableEcrite, Attendre());
    EXPECT_EQ(ecrite.issue, Issue::Faite);
    EXPECT_EQ(ecrite.prises,
              (std::array<bool, 9>{true, true, true, true, true, true, true, true, true}));
    EXPECT_EQ(ecrite.NonPrises(), 0);
    EXPECT_EQ(attentes, AttentesDEcriture);
    EXPECT_TRUE(port.Ouvert());
    port.FermerPort();

    // What the controller holds now is what was written.
    const auto relue = echanges::LireTable(port, sim.port, TableDeDepart, Attendre());
    EXPECT_EQ(relue.table, TableEcrite);
    auto journal = sim.JournalDe(EcritureDeTableEcrite.size());
    journal.resize(EcritureDeTableEcrite.size());
    EXPECT_EQ(journal, EcritureDeTableEcrite);
}

TEST_F(Echanges, AWriteToASilentControllerSendsOnlyItsProbe)
{
    Simulateur sim({"--silent"});
    const auto ecrite = echanges::EcrireTable(port, sim.port, TableEcrite, Attendre());
    EXPECT_EQ(ecrite.issue, Issue::ControleurMuet);
    EXPECT_EQ(ecrite.NonPrises(), 0);
    EXPECT_EQ(attentes, AttentesDEcriture);
    port.FermerPort();
    EXPECT_EQ(sim.JournalDe(1), std::vector<std::string>{"<06>"});
}

// The line stops taking bytes once the probe is answered: each command fails within its time on
// the wire and half a second, and the loop goes on to the end.
TEST_F(Echanges, AWriteWhoseLineStopsTellsWhichCommandsWereTaken)
{
    Simulateur sim({"--stall-after", "1"});
    const auto ecrite = echanges::EcrireTable(port, sim.port, TableEcrite, Attendre());
    port.FermerPort();
    EXPECT_EQ(ecrite.issue, Issue::Faite);
    EXPECT_EQ(ecrite.prises, (std::array<bool, 9>{}));
    EXPECT_EQ(ecrite.NonPrises(), 9);
}

// The far end goes away under the exchange: told as a lost line, not as a silent controller,
// and the exchange ends at the step that sees it. The simulator hangs up once it has received
// `apres` bytes (0: once the probe's answer was read).
struct CasDePerte {
    const char *nom;
    bool ecriture;
    int apres;
    std::vector<std::string> journal;
    // The waits made; a hang-up right after the probe's answer may come before or after the
    // read command went, so the last wait may be there or not.
    std::size_t attentesAuMoins, attentesAuPlus;
};

void PrintTo(const CasDePerte &c, std::ostream *flux)
{
    *flux << c.nom;
}

class PerteDeLigne : public Echanges, public ::testing::WithParamInterface<CasDePerte>
{
};

TEST_P(PerteDeLigne, IsToldAsALostPortAndNoEntryCountsAsWritten)
{
    const CasDePerte &c = GetParam();
    std::vector<std::string> options{"--hangup-after-probe"};
    if (c.apres > 0)
        options = {"--hangup-after", std::to_string(c.apres)};
    Simulateur sim(options);
    // A read's wait for the table, which follows the bytes the simulator hangs up on, lasts
    // until it has; a write looks at the line itself before it ends.
    const auto attendre = [&](const echanges::Attente &a) {
        Attendre()(a);
        if (c.apres > 0 && a.motif == MotifAttente::ReponseTable)
            sim.JournalDe(c.journal.size());
    };
    Issue issue{};
    if (c.ecriture) {
        const auto ecrite = echanges::EcrireTable(port, sim.port, TableEcrite, attendre);
        issue = ecrite.issue;
        EXPECT_EQ(ecrite.prises, (std::array<bool, 9>{}));
        EXPECT_EQ(ecrite.NonPrises(), 0);
        port.FermerPort();
    } else {
        const auto lue = echanges::LireTable(port, sim.port, TableDeDepart, attendre);
        issue = lue.issue;
        EXPECT_EQ(lue.valeursLues, 0);
        EXPECT_EQ(lue.table, TableDeDepart);
        EXPECT_FALSE(port.Ouvert());
    }
    EXPECT_EQ(issue, Issue::PortPerdu);
    EXPECT_EQ(sim.JournalDe(c.journal.size()), c.journal);
    const auto &tous = c.ecriture ? AttentesDEcriture : AttentesDeLecture;
    EXPECT_GE(attentes.size(), c.attentesAuMoins);
    EXPECT_LE(attentes.size(), c.attentesAuPlus);
    EXPECT_EQ(attentes, std::vector<AttenteVue>(tous.begin(),
                                                tous.begin() + static_cast<long>(attentes.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Echanges, PerteDeLigne,
    ::testing::Values(
        CasDePerte{"read_hang_up_after_the_probe", false, 0, {"<23 06>", "<hangup>"}, 2, 3},
        CasDePerte{"read_hang_up_under_the_table_wait", false, 3, {"<23 06>", "<hangup>"}, 3, 3},
        CasDePerte{"write_hang_up_after_the_probe", true, 0, {"<06>", "<hangup>"}, 1, 1},
        CasDePerte{"write_hang_up_mid_table", true, 14, {"<06>", "#:ZP 0 1#", "<hangup>"}, 1, 1}),
    [](const auto &info) { return std::string(info.param.nom); });

TEST_F(Echanges, OneCommandInAnExchangeOfItsOwn)
{
    Simulateur sim;
    const auto resultat = echanges::EnvoyerCommande(port, sim.port, "#:ZP 4 61#");
    EXPECT_TRUE(resultat.portOuvert);
    EXPECT_TRUE(resultat.prise);
    EXPECT_FALSE(port.Ouvert());
    EXPECT_TRUE(attentes.empty());
    EXPECT_EQ(sim.JournalDe(1), std::vector<std::string>{"#:ZP 4 61#"});
}

TEST_F(Echanges, ModesAndTheLinearisationThatFollowsPwm0AndPwm8)
{
    struct Cas {
        int mode;
        bool linearisationActive;
        std::vector<std::string> journal;
    };
    const std::vector<Cas> cas{
        {1, false, {"#:ZPA1#"}},
        {2, false, {"#:ZPA2#"}},
        {4, true, {"#:ZPA4#"}},
        {0, false, {"#:ZPA0#", "#:Zi#", "#:Zi#"}},
        {8, false, {"#:ZPA8#", "#:Zi#", "#:Zi#"}},
        {0, true, {"#:ZPA0#", "#:Zi#"}},
        {8, true, {"#:ZPA8#", "#:Zi#"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.mode);
        Simulateur sim;
        std::size_t exchanges = 0;
        const auto resultat = echanges::ChoisirMode(port, sim.port, c.mode, c.linearisationActive,
                                                    [&](const echanges::ResultatCommande &r) {
                                                        EXPECT_TRUE(r.portOuvert && r.prise);
                                                        // Each closed before the next opens.
                                                        EXPECT_FALSE(port.Ouvert());
                                                        ++exchanges;
                                                    });
        EXPECT_TRUE(resultat.prise);
        EXPECT_EQ(exchanges, c.journal.size());
        EXPECT_EQ(sim.JournalDe(c.journal.size()), c.journal);
    }

    std::size_t exchanges = 0;
    const auto resultat = echanges::ChoisirMode(port, "ttyVELDRA-absent", 0, false,
                                                [&](const echanges::ResultatCommande &r) {
                                                    EXPECT_FALSE(r.portOuvert);
                                                    ++exchanges;
                                                });
    EXPECT_FALSE(resultat.portOuvert);
    EXPECT_EQ(exchanges, 1u);
}

} // namespace
