// Provisioning through the program's library: one command on several simulated controllers at
// once, some of them faulty, told port by port and in JSON; the write checked by a read; the
// shapes. Each wait is a twentieth of the program's, a moment for the controller.
#include "ExecutionCommande.h"
#include "LecteurJson.h"
#include "Simulateur.h"
#include "TestAvecDossier.h"
#include "commands.h"
#include "exit_codes.h"
#include "table_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace
{

using namespace std::chrono_literals;

// Fixture built on TestAvecDossier with its own prefix; Chemin gives the paths of the files the
// tests write.
class Provisionnement : public TestAvecDossier
{
protected:
    Provisionnement() : TestAvecDossier("veldra_provisionnement_") {}

    void SetUp() override
    {
        // Every test here needs the simulated controller program; where none is found, the test is
        // skipped rather than failed.
        if (Simulateur::Programme() == nullptr)
            GTEST_SKIP() << "no simulated controller here: scripts/test-windows.sh gives it";
    }

    // Runs the command as the program would and returns its exit code, output and errors; a test
    // that passes no sleep gets AttenteCourte.
    Execution Lancer(const Demande &demande, Avancement::Dormir dormir = {})
    {
        if (!dormir)
            dormir = AttenteCourte;
        return ExecuterCommande(demande, std::move(dormir));
    }

    std::string Ecrire(const std::string &nom, const std::string &octets) const
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before its path is returned; binary mode keeps line endings as given.
        std::ofstream(Chemin(nom), std::ios::binary) << octets;
        return Chemin(nom);
    }
};

// The first port also fills the single-port field, so ports must not be empty.
Demande Sur(Commande commande, const std::vector<std::string> &ports, std::string fichier = {},
            bool json = false)
{
    Demande demande;
    demande.commande = commande;
    demande.port = ports.front();
    demande.ports = ports;
    demande.fichier = std::move(fichier);
    demande.json = json;
    return demande;
}

// A controller that answers, one silent, one with a short reply, one whose line stalls: each
// port's outcome in its JSON object and on its line, the exit status the first failure's.
TEST_F(Provisionnement, LireOnSeveralControllersTellsEachPortsOutcome)
{
    Simulateur bon({"--table", "5 15 25 35 45 55 65 75 85"});
    Simulateur muet({"--silent"});
    Simulateur court({"--reply", "1 2 3#"});
    Simulateur bloque({"--stall-after", "2"});
    const std::vector<std::string> ports{bon.port, muet.port, court.port, bloque.port};

    const Execution execution = Lancer(Sur(Commande::Lire, ports, {}, true));
    EXPECT_EQ(execution.code, codes::ControleurMuet);
    const auto objets = execution.ParPort();
    // The objects are keyed by port, so four objects means no port's result was lost or merged.
    ASSERT_EQ(objets.size(), 4u) << execution.sortie;
    const ValeurJson &reussi = objets.at(bon.port);
    EXPECT_EQ(reussi["commande"].Texte(), "lire");
    EXPECT_EQ(reussi["issue"].Texte(), "succes");
    EXPECT_EQ(reussi["code"].Entier(), 0);
    EXPECT_EQ(reussi["table_lue"].Entiers(), (std::vector<int>{5, 15, 25, 35, 45, 55, 65, 75, 85}));
    EXPECT_EQ(reussi["valeurs_lues"].Entier(), 9);
    EXPECT_EQ(objets.at(muet.port)["issue"].Texte(), "controleur_muet");
    EXPECT_EQ(objets.at(muet.port)["code"].Entier(), codes::ControleurMuet);
    // A failed read gives no table_lue, while valeurs_lues still says how many values came.
    EXPECT_FALSE(objets.at(muet.port).Contient("table_lue"));
    EXPECT_EQ(objets.at(court.port)["issue"].Texte(), "reponse_incomplete");
    EXPECT_EQ(objets.at(court.port)["valeurs_lues"].Entier(), 3);
    EXPECT_FALSE(objets.at(court.port).Contient("table_lue"));
    EXPECT_EQ(objets.at(bloque.port)["code"].Entier(), codes::ReponseIncomplete);
    // The stalled line ends as an incomplete reply with no value counted.
    EXPECT_EQ(objets.at(bloque.port)["valeurs_lues"].Entier(), 0);

    // Each port's messages stay together, its outcome line last.
    const std::vector<std::string> lignes = execution.LignesErreurs();
    // Gives the line just before the given one, or (absente) if that line is missing or first, so
    // each check below also proves the detail message sits right above its port's outcome line.
    const auto apres = [&](const std::string &ligne) {
        const auto i = std::find(lignes.begin(), lignes.end(), ligne);
        return i == lignes.end() || i == lignes.begin() ? std::string("(absente)") : *(i - 1);
    };
    EXPECT_NE(
        std::find(lignes.begin(), lignes.end(), "veldrapwm-cli : " + bon.port + " : succès (0)"),
        lignes.end());
    EXPECT_EQ(apres("veldrapwm-cli : " + muet.port + " : VELDRA ne répond pas (5)"),
              "veldrapwm-cli : VELDRA ne répond pas (" + muet.port + ")");
    EXPECT_EQ(apres("veldrapwm-cli : " + court.port +
                    " : réponse incomplète de VELDRA : moins de neuf valeurs lues (6)"),
              "3 valeurs lues sur 9 : la table n'a pas été affichée");
    // There is one outcome line per port, plus the messages of the three failing ports; any extra
    // line fails this count.
    EXPECT_EQ(lignes.size(), 4u + 1u + 2u + 2u) << execution.erreurs;
    // The answering controller's log holds exactly the read exchange.
    EXPECT_EQ(bon.JournalDe(2), Lecture);
    EXPECT_EQ(muet.JournalDe(1), std::vector<std::string>{"<23 06>"});
}

// Without --json, each port's values on a line of their own after its name.
TEST_F(Provisionnement, LireOnSeveralPortsPrintsEachPortsValuesAfterItsName)
{
    Simulateur premier({"--table", "1 2 3 4 5 6 7 8 9"});
    Simulateur second;
    // The third port does not exist, so the run ends with PortFerme while the other two still
    // print their tables.
    const Execution execution = Lancer(Sur(Commande::Lire, {premier.port, second.port, "absent"}));
    EXPECT_EQ(execution.code, codes::PortFerme);
    std::vector<std::string> lignes;
    std::istringstream flux(execution.sortie);
    for (std::string ligne; std::getline(flux, ligne);)
        lignes.push_back(ligne);
    // Both sides are sorted, because the ports run at the same time and their lines can come in
    // any order.
    std::sort(lignes.begin(), lignes.end());
    std::vector<std::string> attendues{premier.port + " 1 2 3 4 5 6 7 8 9",
                                       second.port + " 0 10 20 40 60 110 160 200 255"};
    std::sort(attendues.begin(), attendues.end());
    EXPECT_EQ(lignes, attendues);
    EXPECT_NE(execution.erreurs.find(
                  "veldrapwm-cli : Impossible d'ouvrir le port COM (absent)\n"
                  "Ce port n'existe pas : vérifiez son nom, et que l'adaptateur est branché\n"
                  "veldrapwm-cli : absent : port impossible à ouvrir (4)\n"),
              std::string::npos)
        << execution.erreurs;
}

// The ports' waits run at the same time: every port's first wait has begun before any ends.
TEST_F(Provisionnement, ThePortsWaitsOverlap)
{
    constexpr int Nombre = 5;
    std::vector<std::unique_ptr<Simulateur>> simulateurs;
    std::vector<std::string> ports;
    for (int i = 0; i < Nombre; ++i) {
        simulateurs.push_back(std::make_unique<Simulateur>());
        ports.push_back(simulateurs.back()->port);
    }
    std::mutex verrou;
    std::condition_variable tous;
    int enAttente = 0;
    int auPlus = 0;
    // Stands in for each port's sleep: counts the ports waiting at once and keeps the highest
    // count in auPlus.
    const auto dormir = [&](std::chrono::milliseconds) {
        std::unique_lock garde(verrou);
        auPlus = std::max(auPlus, ++enAttente);
        tous.notify_all();
        // Until every port waits, or long enough to say they did not.
        tous.wait_for(garde, 5s, [&] { return auPlus == Nombre; });
        // The count is lowered before unlocking, so a later wait does not count a port that has
        // stopped waiting.
        --enAttente;
        garde.unlock();
        // Sleeps outside the lock, giving the controller time to answer without holding up the
        // other ports.
        std::this_thread::sleep_for(100ms);
    };
    const Execution execution = Lancer(Sur(Commande::Lire, ports, {}, true), dormir);
    EXPECT_EQ(execution.code, codes::Succes) << execution.erreurs;
    EXPECT_EQ(auPlus, Nombre);
    EXPECT_EQ(execution.ParPort().size(), static_cast<std::size_t>(Nombre));
}

TEST_F(Provisionnement, PortsFromAFileAfterThoseNamed)
{
    Simulateur premier;
    Simulateur second({"--silent"});
    Demande demande = Sur(Commande::Linearisation, {premier.port}, {}, true);
    demande.linearisation = true;
    // The file has a comment line, spaces around a name, a CRLF ending and a blank line; only the
    // two names count, and they follow the named port.
    demande.fichierPorts = Ecrire("ports.txt", "# banc 2\n  " + second.port + " \r\n\nabsent\n");
    const Execution execution = Lancer(demande);
    // PortFerme comes from the last port, absent, which cannot be opened.
    EXPECT_EQ(execution.code, codes::PortFerme);
    const auto objets = execution.ParPort();
    ASSERT_EQ(objets.size(), 3u);
    EXPECT_EQ(objets.at(premier.port)["issue"].Texte(), "succes");
    // The commands of the modes and the linearisation ask for no answer.
    EXPECT_EQ(objets.at(second.port)["issue"].Texte(), "succes");
    EXPECT_EQ(objets.at("absent")["issue"].Texte(), "port_ferme");
    // Both controllers, the silent one included, receive the same single command.
    EXPECT_EQ(premier.JournalDe(1), std::vector<std::string>{"#:Zi#"});
    EXPECT_EQ(second.JournalDe(1), std::vector<std::string>{"#:Zi#"});

    // A port named twice would find itself held.
    demande.fichierPorts = Ecrire("deux-fois.txt", premier.port + "\n");
    // The file now names the port that is already given on the command line.
    const Execution deuxFois = Lancer(demande);
    EXPECT_EQ(deuxFois.code, codes::Usage);
    EXPECT_EQ(deuxFois.erreurs, "veldrapwm-cli : Port nommé deux fois : " + premier.port + "\n");

    demande.fichierPorts = Chemin("absent.txt");
    // A list of ports that cannot be read stops the command: the exit code is Fichier, and nothing
    // goes to the standard output.
    const Execution sansFichier = Lancer(demande);
    EXPECT_EQ(sansFichier.code, codes::Fichier);
    EXPECT_EQ(sansFichier.sortie, "");
    EXPECT_EQ(sansFichier.erreurs, "veldrapwm-cli : Impossible de lire le fichier " +
                                       Chemin("absent.txt") +
                                       "\nAucun fichier ou dossier de ce nom.\n");
}

// A table file that is refused: each port's object says so, and nothing is sent anywhere.
TEST_F(Provisionnement, ARefusedFileIsEachPortsOutcomeAndNothingIsSent)
{
    Simulateur premier;
    Simulateur second;
    const Execution execution = Lancer(
        Sur(Commande::Ecrire, {premier.port, second.port}, Ecrire("t.txt", "PWM0: x\n"), true));
    EXPECT_EQ(execution.code, codes::Fichier);
    const auto objets = execution.ParPort();
    ASSERT_EQ(objets.size(), 2u);
    for (const auto &[port, objet] : objets) {
        EXPECT_EQ(objet["issue"].Texte(), "fichier");
        EXPECT_EQ(objet["code"].Entier(), codes::Fichier);
    }
    // Gives the simulators time to log anything sent, so empty journals mean nothing was sent, not
    // that it had not arrived yet.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(premier.Journal(), std::vector<std::string>{});
    EXPECT_EQ(second.Journal(), std::vector<std::string>{});
}

// ecrire --verifier: the write, then a read of its own; a controller that keeps one entry
// wrong is found, with the entry.
TEST_F(Provisionnement, EcrireVerifierReadsTheTableBackAndFindsTheEntryKeptWrong)
{
    const std::string fichier = Ecrire("table.txt", OctetsFichierTable(TableDuFichier, "x"));
    Simulateur bon;
    // This controller keeps entry 4 wrong: 64 is written and 65 is read back, as checked below.
    Simulateur faux({"--store-wrong", "4"});
    Demande demande = Sur(Commande::Ecrire, {bon.port, faux.port}, fichier, true);
    demande.verifierEcriture = true;
    const Execution execution = Lancer(demande);
    // The exit code is Differences even though the other port succeeded.
    EXPECT_EQ(execution.code, codes::Differences);
    const auto objets = execution.ParPort();
    ASSERT_EQ(objets.size(), 2u);
    const std::vector<int> ecrite(TableDuFichier.begin(), TableDuFichier.end());
    EXPECT_EQ(objets.at(bon.port)["issue"].Texte(), "succes");
    EXPECT_EQ(objets.at(bon.port)["table_ecrite"].Entiers(), ecrite);
    EXPECT_EQ(objets.at(bon.port)["table_lue"].Entiers(), ecrite);
    // A verified write that matches still carries an empty differences list.
    EXPECT_TRUE(objets.at(bon.port)["differences"].Elements().empty());
    const ValeurJson &different = objets.at(faux.port);
    EXPECT_EQ(different["issue"].Texte(), "differences");
    EXPECT_EQ(different["code"].Entier(), codes::Differences);
    ASSERT_EQ(different["differences"].Elements().size(), 1u);
    EXPECT_EQ(different["differences"].Elements()[0]["pwm"].Entier(), 4);
    EXPECT_EQ(different["differences"].Elements()[0]["attendu"].Entier(), 64);
    EXPECT_EQ(different["differences"].Elements()[0]["lu"].Entier(), 65);
    EXPECT_NE(execution.erreurs.find("veldrapwm-cli : VELDRA ne garde pas la table écrite (" +
                                     faux.port + ")\nPWM4 : VELDRA 65, écrite 64\n"),
              std::string::npos)
        << execution.erreurs;
    std::vector<std::string> journal = EcritureDuFichier;
    journal.insert(journal.end(), Lecture.begin(), Lecture.end());
    // Both controllers get the write exchange, then the read that checks it, in that order.
    EXPECT_EQ(faux.JournalDe(journal.size()), journal);
    EXPECT_EQ(bon.JournalDe(journal.size()), journal);

    // One port, no JSON: the entry on the standard output as "PWMi attendu lu".
    demande = Sur(Commande::Ecrire, {faux.port}, fichier);
    demande.verifierEcriture = true;
    const Execution seul = Lancer(demande);
    EXPECT_EQ(seul.code, codes::Differences);
    // The entry is shown as PWM index, value written, value read: 4, 64, 65.
    EXPECT_EQ(seul.sortie, "PWM4 64 65\n");
}

// A write whose read-back gets no answer is no success: the read's outcome is the command's.
TEST_F(Provisionnement, EcrireVerifierWhoseReadFailsFails)
{
    Simulateur sim({"--reply", "1 2#"});
    // The file field, given as - here, is replaced just below by the path of the written file.
    Demande demande = Sur(Commande::Ecrire, {sim.port}, "-");
    demande.fichier = Ecrire("t.txt", "1 2 3 4 64 6 7 8 9\n");
    demande.verifierEcriture = true;
    const Execution execution = Lancer(demande);
    // Only two of the nine values come back, as the message counts, so the exit code is the
    // incomplete-reply one.
    EXPECT_EQ(execution.code, codes::ReponseIncomplete);
    EXPECT_EQ(execution.erreurs, "veldrapwm-cli : Réponse incomplète de VELDRA\n2 valeurs lues "
                                 "sur 9 : la table écrite n'a pas été vérifiée\n");
}

TEST_F(Provisionnement, VerifierInJson)
{
    // The controller's table differs from the file's at entries 4 and 8 only.
    Simulateur sim({"--table", "1 2 3 4 60 6 7 8 0"});
    const Execution execution =
        Lancer(Sur(Commande::Verifier, {sim.port},
                   Ecrire("t.txt", OctetsFichierTable(TableDuFichier, "x")), true));
    EXPECT_EQ(execution.code, codes::Differences);
    const auto objets = execution.ParPort();
    ASSERT_EQ(objets.size(), 1u);
    const auto &differences = objets.at(sim.port)["differences"].Elements();
    ASSERT_EQ(differences.size(), 2u);
    // Differences come in entry order, so the second is entry 8: 9 expected, 0 read.
    EXPECT_EQ(differences[1]["pwm"].Entier(), 8);
    EXPECT_EQ(differences[1]["attendu"].Entier(), 9);
    EXPECT_EQ(differences[1]["lu"].Entier(), 0);
    EXPECT_EQ(objets.at(sim.port)["table_lue"].Entiers(),
              (std::vector<int>{1, 2, 3, 4, 60, 6, 7, 8, 0}));
}

// A port name or a file name with control characters is echoed escaped in the messages; the
// JSON carries the name whole.
TEST_F(Provisionnement, NamesAndFileLinesAreEchoedWithTheirControlCharactersEscaped)
{
    // The name holds an escape and a bell character.
    const std::string nom = "ttyUSB9\x1b]0;pirate\x07";
    const Execution execution = Lancer(Sur(Commande::Lire, {nom, "absent"}, {}, true));
    // No escape byte reaches the errors as is; it appears as the four characters \x1b.
    EXPECT_EQ(execution.erreurs.find('\x1b'), std::string::npos);
    EXPECT_NE(
        execution.erreurs.find("Impossible d'ouvrir le port COM (ttyUSB9\\x1b]0;pirate\\x07)\n"
                               "Ce nom ne désigne pas un port série\n"),
        std::string::npos)
        << execution.erreurs;
    // The JSON object is found under the raw name, control characters included.
    EXPECT_EQ(execution.ParPort().at(nom)["issue"].Texte(), "port_ferme");

#ifndef _WIN32
    // Windows takes no control character in a file name.
    const std::string fichier = Ecrire("t\x1b[2J.txt", "PWM0: x\n");
    const Execution lue = Lancer(Sur(Commande::Verifier, {"absent"}, fichier));
    EXPECT_EQ(lue.code, codes::Fichier);
    EXPECT_EQ(lue.erreurs.find('\x1b'), std::string::npos) << lue.erreurs;
    EXPECT_NE(lue.erreurs.find("t\\x1b[2J.txt\n"), std::string::npos) << lue.erreurs;
#endif
}

} // namespace
