/*
 * Tests the progress line shown during the read's waits, with a sleep that only records its length
 * so no test really waits. Each Attente is passed to the function that Avancement::Attente
 * returns. With no output stream, each wait is one sleep of its whole length. With a stream, it
 * sleeps second by second and rewrites one line counting down the seconds left to the end of the
 * read. Effacer blanks that line, and LigneAvancement gives a line's text alone.
 */
#include "progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using echanges::Attente;
using echanges::MotifAttente;

// A read's three waits, as the exchange asks for them.
const std::vector<Attente> AttentesDeLecture{{MotifAttente::Preparation, 2000ms, 0ms, 6000ms},
                                             {MotifAttente::ReponseSonde, 2000ms, 2000ms, 6000ms},
                                             {MotifAttente::ReponseTable, 2000ms, 4000ms, 6000ms}};

class AvancementDesAttentes : public ::testing::Test
{
protected:
    // Returns at once after noting the length in milliseconds, so each test can check the pattern
    // of sleeps.
    Avancement::Dormir Dormir()
    {
        return [this](std::chrono::milliseconds duree) { sommeils.push_back(duree.count()); };
    }

    std::ostringstream terminal;
    std::vector<long long> sommeils;
};

TEST_F(AvancementDesAttentes, WithoutATerminalEachWaitIsOneSleepAndNothingIsShown)
{
    Avancement avancement(nullptr, Dormir());
    const echanges::Attendre attendre = avancement.Attente("Lecture de la table");
    for (const Attente &attente : AttentesDeLecture)
        attendre(attente);
    avancement.Effacer();
    // Each 2000 ms wait is slept in one piece, since with no line to update there is nothing to do
    // each second.
    EXPECT_EQ(sommeils, (std::vector<long long>{2000, 2000, 2000}));
}

TEST_F(AvancementDesAttentes, OnATerminalTheLineCountsTheSecondsLeftThenGoes)
{
    std::ostream *sortie = &terminal;
    Avancement avancement(sortie, Dormir());
    const echanges::Attendre attendre = avancement.Attente("Lecture de la table");
    for (const Attente &attente : AttentesDeLecture)
        attendre(attente);
    // There are two one-second sleeps per wait: the count shows 6 and 5, then 4 and 3, then 2 and
    // 1, as each wait starts further into the 6000 ms.
    EXPECT_EQ(sommeils, (std::vector<long long>{1000, 1000, 1000, 1000, 1000, 1000}));

    const std::string titre = "\rLecture de la table : ";
    const std::string preparation = "Préparation de la liaison, encore ";
    const std::string sonde = "Attente de la réponse de VELDRA, encore ";
    const std::string table = "Réception de la table, encore ";
    // Each line is padded over what the longest before it covered.
    const auto largeur = [](const std::string &ligne) {
        std::size_t n = 0;
        for (const char c : ligne)
            n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    };
    const std::string plusLongue = titre.substr(1) + sonde + "4 s";
    const auto bourrage = [&](const std::string &texte) {
        return std::string(largeur(plusLongue) - largeur(texte), ' ');
    };
    const std::string premier = titre.substr(1) + preparation + "6 s";
    const std::string attendu = titre + preparation + "6 s" + titre + preparation + "5 s" + titre +
                                sonde + "4 s" + titre + sonde + "3 s" + titre + table + "2 s" +
                                bourrage(titre.substr(1) + table + "2 s") + titre + table + "1 s" +
                                bourrage(titre.substr(1) + table + "1 s");
    EXPECT_EQ(terminal.str(), attendu);
    // The first line is narrower than the widest, so the padding follows the widest line written
    // so far, not the first.
    EXPECT_LT(largeur(premier), largeur(plusLongue));

    // Emptied so that the next check sees only what Effacer writes.
    terminal.str("");
    avancement.Effacer();
    EXPECT_EQ(terminal.str(), "\r" + std::string(largeur(plusLongue), ' ') + "\r");
    terminal.str("");
    // A second Effacer writes nothing, since the line is already gone.
    avancement.Effacer();
    EXPECT_EQ(terminal.str(), "");
}

TEST_F(AvancementDesAttentes, AWaitOfPartSecondsIsShownRoundedUp)
{
    Avancement avancement(&terminal, Dormir());
    avancement.Attente("Écriture de la table")({MotifAttente::ReponseSonde, 2500ms, 0ms, 2500ms});
    // The 2500 ms wait first sleeps the 500 ms beyond a whole second, then counts down 1000 ms at
    // a time.
    EXPECT_EQ(sommeils, (std::vector<long long>{500, 1000, 1000}));
    EXPECT_EQ(LigneAvancement("Écriture de la table", MotifAttente::ReponseSonde, 2500ms),
              "Écriture de la table : Attente de la réponse de VELDRA, encore 3 s");
    EXPECT_EQ(LigneAvancement("Lecture de la table", MotifAttente::ReponseTable, 1ms),
              "Lecture de la table : Réception de la table, encore 1 s");
}

} // namespace
