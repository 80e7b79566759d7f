// The simulated controller (tools/veldra-sim), run as the real program and reached through the
// serial link, the way the tool reaches a controller.
#include "Simulateur.h"
#include "serial.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;

class SimulateurDeControleur : public ::testing::Test
{
protected:
    void TearDown() override { port.FermerPort(); }

    std::uint8_t Ouvrir(const Simulateur &sim)
    {
        return port.OuvrirPort(sim.port.c_str(), 9600, 8, PariteAucune, UnBitStop);
    }

    void Envoyer(std::string_view commande)
    {
        EXPECT_EQ(port.EcrirePort(commande.data(), static_cast<std::int32_t>(commande.size())),
                  PortOk);
    }

    // Reads 100 bytes at most at a time, as the tool does, until `attendus` bytes came or `delai`
    // has passed.
    std::string Recevoir(std::size_t attendus, std::chrono::milliseconds delai = 2000ms)
    {
        std::string recu;
        const auto limite = std::chrono::steady_clock::now() + delai;
        while (recu.size() < attendus && std::chrono::steady_clock::now() < limite) {
            char tampon[100];
            std::int32_t recus = 0;
            if (port.LirePort(tampon, sizeof tampon, &recus) != PortOk)
                break;
            recu.append(tampon, static_cast<std::size_t>(recus));
            std::this_thread::sleep_for(2ms);
        }
        return recu;
    }

    PortSerie port;
};

TEST_F(SimulateurDeControleur, AnswersReadsAndWritesOfTheTableAndLogsEveryCommand)
{
    Simulateur sim;
    ASSERT_EQ(sim.port.rfind("pts/", 0), 0u) << sim.port;
    const std::string table = "0 10 20 40 60 110 160 200 255#";

    // A table read: probe, then the table, in one exchange.
    ASSERT_EQ(Ouvrir(sim), PortOk);
    port.PurgerPort();
    Envoyer({"#\x06", 2});
    EXPECT_EQ(Recevoir(1), "P");
    Envoyer("#:ZPG#");
    EXPECT_EQ(Recevoir(table.size()), table);
    port.FermerPort();

    // One entry written, in an exchange of its own.
    ASSERT_EQ(Ouvrir(sim), PortOk);
    Envoyer("#:ZP 3 120#");
    port.FermerPort();

    // The write transfer's probe; the operation commands get no answer, so the table reply
    // comes alone, with the new entry.
    ASSERT_EQ(Ouvrir(sim), PortOk);
    Envoyer("\x06");
    EXPECT_EQ(Recevoir(1), "P");
    for (const char *commande : {"#:ZPA0#", "#:Zi#", "#:Zp 7#", "#:Zr#", "#:ZPG#"})
        Envoyer(commande);
    const std::string nouvelle = "0 10 20 120 60 110 160 200 255#";
    EXPECT_EQ(Recevoir(nouvelle.size() + 1, 300ms), nouvelle);
    port.FermerPort();

    const std::vector<std::string> attendu{"<23 06>", "#:ZPG#",  "#:ZP 3 120#", "<06>",  "#:ZPA0#",
                                           "#:Zi#",   "#:Zp 7#", "#:Zr#",       "#:ZPG#"};
    EXPECT_EQ(sim.Journal(), attendu);
    EXPECT_EQ(sim.Arreter(), 0);
}

// Each fault a real line can have, asked of the simulator, against what the link then gets.
TEST_F(SimulateurDeControleur, ActsOutTheFaultsItIsAskedFor)
{
    const std::string longue(150, '7');
    struct Cas {
        std::vector<std::string> options;
        std::string commande;
        std::string reponse;
    };
    const Cas cas[] = {
        {{"--silent"}, {"#\x06", 2}, ""},
        {{"--silent"}, "#:ZPG#", ""},
        {{"--probe-answer", "N"}, "\x06", "N"},
        {{"--table", "1 2 3 4 5 6 7 8 9"}, "#:ZPG#", "1 2 3 4 5 6 7 8 9#"},
        {{"--reply", "garbage"}, "#:ZPG#", "garbage"},
        {{"--reply", longue}, "#:ZPG#", longue},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.options.front() + " " + c.commande);
        Simulateur sim(c.options);
        ASSERT_EQ(Ouvrir(sim), PortOk);
        Envoyer(c.commande);
        // One byte more than expected, so that an answer too long shows; silence takes 150 ms.
        EXPECT_EQ(Recevoir(c.reponse.size() + 1, 150ms), c.reponse);
        port.FermerPort();
    }
}

TEST_F(SimulateurDeControleur, DelaysEachAnswerWhenAsked)
{
    Simulateur sim({"--delay", "400"});
    ASSERT_EQ(Ouvrir(sim), PortOk);
    const auto debut = std::chrono::steady_clock::now();
    Envoyer({"#\x06", 2});
    EXPECT_EQ(Recevoir(1, 200ms), "");
    EXPECT_EQ(Recevoir(1), "P");
    const auto duree = std::chrono::steady_clock::now() - debut;
    EXPECT_GE(duree, 400ms);
    EXPECT_LT(duree, 1500ms);
}

TEST_F(SimulateurDeControleur, HangsUpAfterTheBytesItWasToldAndTheLinkSurvives)
{
    Simulateur sim({"--hangup-after", "8"});
    ASSERT_EQ(Ouvrir(sim), PortOk);
    Envoyer({"#\x06", 2});
    EXPECT_EQ(Recevoir(1), "P");
    // It hangs up as soon as it has read this command's last byte, which may be before the write
    // has looked at the output queue: whether that write is told is a race, its log is not.
    port.EcrirePort("#:ZPG#", 6);

    // The line goes away under the held port: the next write fails, reads bring nothing.
    const auto limite = std::chrono::steady_clock::now() + 2s;
    while (port.EcrirePort("#:Zi#", 5) == PortOk && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(port.EtatPort(), PortEcritureEchouee);
    char tampon[100];
    std::int32_t recus = -1;
    port.LirePort(tampon, sizeof tampon, &recus);
    EXPECT_EQ(recus, 0);
    port.FermerPort();

    const std::vector<std::string> attendu{"<23 06>", "#:ZPG#", "<hangup>"};
    EXPECT_EQ(sim.Journal(), attendu);
    EXPECT_EQ(sim.Arreter(), 0);
}

// The device that answers the write probe and is gone: every command after the answer fails,
// at once or as soon as the line closes, none reaches it.
TEST_F(SimulateurDeControleur, HangsUpOnceTheProbesAnswerHasBeenRead)
{
    Simulateur sim({"--hangup-after-probe"});
    ASSERT_EQ(Ouvrir(sim), PortOk);
    Envoyer("\x06");
    EXPECT_EQ(Recevoir(1), "P");
    const auto debut = std::chrono::steady_clock::now();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(port.EcrirePort("#:ZP 0 0#", 9), PortEcritureEchouee) << i;
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 500ms);
    port.FermerPort();

    const std::vector<std::string> attendu{"<06>", "<hangup>"};
    EXPECT_EQ(sim.Journal(), attendu);
    EXPECT_EQ(sim.Arreter(), 0);
}

// A line that stops taking bytes after those it was told: what comes before is answered, a
// write after fails once its time is up, in this exchange and the next.
TEST_F(SimulateurDeControleur, StopsTakingBytesAfterThoseItWasTold)
{
    struct Cas {
        std::string apres;
        std::string avant; // sent before the line stops, and answered
        std::vector<std::string> journal;
    };
    const Cas cas[] = {
        {"0", "", {}},
        {"1", "\x06", {"<06>"}},
        {"8", "#\x06#:ZPG#", {"<23 06>", "#:ZPG#"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.apres);
        Simulateur sim({"--stall-after", c.apres});
        ASSERT_EQ(Ouvrir(sim), PortOk);
        if (!c.avant.empty()) {
            Envoyer(c.avant);
            EXPECT_EQ(Recevoir(1).substr(0, 1), "P");
        }
        for (int echange = 0; echange < 2; ++echange) {
            const auto debut = std::chrono::steady_clock::now();
            EXPECT_EQ(port.EcrirePort("#:Zi#", 5), PortEcritureEchouee);
            const auto duree = std::chrono::steady_clock::now() - debut;
            EXPECT_GE(duree, 500ms);
            EXPECT_LT(duree, 900ms);
            port.FermerPort();
            ASSERT_EQ(Ouvrir(sim), PortOk);
        }
        port.FermerPort();
        EXPECT_EQ(sim.Journal(), c.journal);
    }
}

} // namespace
