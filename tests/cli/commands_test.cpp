// The commands, run through the program's library against the simulated controller, each wait a
// twentieth of the program's: it gives the controller a moment only.
#include "ExecutionCommande.h"
#include "LecteurJson.h"
#include "Simulateur.h"
#include "TestAvecDossier.h"
#include "commands.h"
#include "exit_codes.h"
#include "local_date.h"
#include "serial_discovery.h"
#include "table_file.h"
#include "values_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include "ArbreSysfs.h"

#include <unistd.h>
#endif

namespace
{

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The table that a simulator started without --table holds; the file tests expect it back.
const TableauPwm TableDuSimulateur{0, 10, 20, 40, 60, 110, 160, 200, 255};
// A port name taken not to exist, for the cases where the port cannot be opened.
const std::string PortAbsent = "ttyVELDRA-absent";

// The bytes that "Sauvegarder" writes for `table` on the fixed date.
std::string Fichier(const TableauPwm &table)
{
    // The fixed date Decembre keeps the bytes the same whatever day the tests run.
    return OctetsFichierTable(table, TexteDate(Decembre()));
}

// Unlike the parser test's helper of the same name, this one moves the port in and leaves ports
// empty.
Demande Pour(Commande commande, std::string port = {}, std::string fichier = {}, int mode = 1,
             bool linearisation = false)
{
    Demande demande;
    demande.commande = commande;
    demande.port = std::move(port);
    demande.fichier = std::move(fichier);
    demande.mode = mode;
    demande.linearisation = linearisation;
    return demande;
}

// `texte` with each "<port>" replaced by `port`.
std::string AvecPort(std::string texte, const std::string &port)
{
    // Searches again from the start after each replacement: "<port> (<port>)" with "pts/3" gives
    // "pts/3 (pts/3)".
    for (auto i = texte.find("<port>"); i != std::string::npos; i = texte.find("<port>"))
        texte.replace(i, 6, port);
    return texte;
}

// Runs each command through ExecuterCommande against a Simulateur; file names go through Chemin
// from TestAvecDossier, set up with the prefix veldra_cli_.
class Commandes : public TestAvecDossier
{
protected:
    Commandes() : TestAvecDossier("veldra_cli_") {}

    void SetUp() override
    {
        // Where the simulator program is not available, each test is skipped rather than failed.
        if (Simulateur::Programme() == nullptr)
            GTEST_SKIP() << "no simulated controller here: scripts/test-windows.sh gives it";
    }

    Execution Lancer(const Demande &demande, const std::string &entree = {})
    {
#ifdef _WIN32
        // Under Wine, 200 ms for every wait, as these tests always had there: through the
        // helper, at a tenth of each wait or at 200 ms alike, the table's read cases after the
        // first missed the probe's answer there, which this wait has never done.
        return ExecuterCommande(
            demande, [](std::chrono::milliseconds) { std::this_thread::sleep_for(200ms); }, entree,
            racineSysfs);
#else
        // The command's waits go through AttenteCourte, and racineSysfs tells it where to read the
        // system's device tree.
        return ExecuterCommande(demande, AttenteCourte, entree, racineSysfs);
#endif
    }

    // Writes in binary so line breaks are kept exactly as given, and returns the full path for use
    // in a Demande.
    std::string Ecrire(const std::string &nom, const std::string &octets) const
    {
        std::ofstream(Chemin(nom), std::ios::binary) << octets;
        return Chemin(nom);
    }

    // Reads the whole file back in binary, for comparison byte for byte.
    std::string Contenu(const std::string &nom) const
    {
        std::ifstream fichier(Chemin(nom), std::ios::binary);
        std::ostringstream octets;
        octets << fichier.rdbuf();
        return octets.str();
    }

    // The device tree the command reads; these tests use the system's own.
    std::string racineSysfs = "/sys";
};

// One command against a simulator started with `options`, or against a port that is not there.
struct Cas {
    const char *nom;
    std::vector<std::string> options;
    // When false, the command runs on PortAbsent instead of the simulator's port.
    bool portPresent;
    int code;
    // The exact text the standard output must hold.
    std::string sortie;
    std::string erreurs; // "<port>" stands for the port's name
    // The first entries the simulator must have logged, asked for by their count through
    // JournalDe.
    std::vector<std::string> journal;
};

// Expected error texts. AvecPort puts the port's name in place of "<port>" before they are
// compared.
const std::string Muet = "veldrapwm-cli : VELDRA ne répond pas (<port>)\n";
const std::string PortFerme =
    "veldrapwm-cli : Impossible d'ouvrir le port COM (<port>)\n"
    "Ce port n'existe pas : vérifiez son nom, et que l'adaptateur est branché\n";
const std::string Perdu = "veldrapwm-cli : Connexion au port perdue (<port>)\n"
                          "Vérifiez le câble et l'adaptateur : qu'ils soient bien branchés, et "
                          "l'adaptateur reconnu par le système\n";
// NomRefuse is for names the port rule refuses before anything is opened; PortFerme is for an
// acceptable name with no device behind it.
const std::string NomRefuse = "veldrapwm-cli : Impossible d'ouvrir le port COM (<port>)\n"
                              "Ce nom ne désigne pas un port série\n";

// Without -o, the nine values on one line, PWM0 first.
TEST_F(Commandes, LireReadsAsLectureVdAndPrintsTheValuesOnOneLine)
{
    // Every incomplete read ends with the nonEnregistree suffix, since nothing is shown unless all
    // nine values came.
    const std::string incomplete = "veldrapwm-cli : Réponse incomplète de VELDRA\n";
    const std::string nonEnregistree = " : la table n'a pas été affichée\n";
    // "300 and -1" shows the values wrapping modulo 256: 300 - 256 = 44 and -1 + 256 = 255. "1
    // valeur" and "Aucune valeur" check the singular and the no-value wording apart from the
    // plural.
    const std::vector<Cas> cas{
        {"answers",
         {"--table", "5 15 25 35 45 55 65 75 85"},
         true,
         codes::Succes,
         "5 15 25 35 45 55 65 75 85\n",
         "",
         Lecture},
        {"300 and -1",
         {"--reply", "300 -1 2 3 4 5 6 7 8#"},
         true,
         codes::Succes,
         "44 255 2 3 4 5 6 7 8\n",
         "",
         Lecture},
        {"silent", {"--silent"}, true, codes::ControleurMuet, "", Muet, {"<23 06>"}},
        {"wrong probe answer",
         {"--probe-answer", "p"},
         true,
         codes::ControleurMuet,
         "",
         Muet,
         {"<23 06>"}},
        {"five values",
         {"--reply", "1 2 3 4 5#"},
         true,
         codes::ReponseIncomplete,
         "",
         incomplete + "5 valeurs lues sur 9" + nonEnregistree,
         Lecture},
        {"one value",
         {"--reply", "7#"},
         true,
         codes::ReponseIncomplete,
         "",
         incomplete + "1 valeur lue sur 9" + nonEnregistree,
         Lecture},
        {"no number",
         {"--reply", "ERREUR"},
         true,
         codes::ReponseIncomplete,
         "",
         incomplete + "Aucune valeur lue sur 9" + nonEnregistree,
         Lecture},
        {"hangs up after the probe",
         {"--hangup-after-probe"},
         true,
         codes::PortPerdu,
         "",
         Perdu,
         {"<23 06>", "<hangup>"}},
        {"line stalled after the probe",
         {"--stall-after", "2"},
         true,
         codes::ReponseIncomplete,
         "",
         incomplete + "Aucune valeur lue sur 9" + nonEnregistree,
         {"<23 06>"}},
        {"no port", {}, false, codes::PortFerme, "", PortFerme, {}},
    };
    // Each case gets its own simulator, so one case's options and log never reach the next.
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Simulateur sim(c.options);
        const std::string port = c.portPresent ? sim.port : PortAbsent;
        const Execution execution = Lancer(Pour(Commande::Lire, port));
        EXPECT_EQ(execution.code, c.code);
        EXPECT_EQ(execution.sortie, c.sortie);
        // The expected errors name the port actually used, the simulator's or PortAbsent.
        EXPECT_EQ(execution.erreurs, AvecPort(c.erreurs, port));
        EXPECT_EQ(sim.JournalDe(c.journal.size()), c.journal);
    }
}

TEST_F(Commandes, LireIntoAFileFollowsTheTxtRuleAndReplacesSafely)
{
    Simulateur sim;
    const std::string octets = Fichier(TableDuSimulateur);

    // A name without ".txt" gets it, and the error stream says so; the file named is not made.
    Execution execution = Lancer(Pour(Commande::Lire, sim.port, Chemin("sauvegarde")));
    // A success with the name changed is reported on the error stream, so the standard output
    // stays empty.
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie, "");
    EXPECT_EQ(execution.erreurs, "veldrapwm-cli : Table enregistrée dans le fichier " +
                                     Chemin("sauvegarde.txt") + "\n");
    EXPECT_EQ(Contenu("sauvegarde.txt"), octets);
    EXPECT_FALSE(fs::exists(Chemin("sauvegarde")));

    // A ".txt" file named is replaced.
    Ecrire("ancienne.txt", "ancienne");
    // Replacing an existing .txt file reports nothing at all.
    execution = Lancer(Pour(Commande::Lire, sim.port, Chemin("ancienne.txt")));
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.erreurs, "");
    EXPECT_EQ(Contenu("ancienne.txt"), octets);

    // "-" is the file on the standard output.
    execution = Lancer(Pour(Commande::Lire, sim.port, "-"));
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie, octets);
    // Three reads have run on this simulator, and six log entries are awaited for them.
    EXPECT_EQ(sim.JournalDe(6).size(), 6u);
}

TEST_F(Commandes, LireLeavesAloneAFileThatTheTxtRuleLedToAndSendsNothing)
{
    Simulateur sim;
    Ecrire("autre.txt", "ancienne");
    // By the .txt rule, ".dat" leads to autre.txt, which already exists; the refusal names that
    // file and how to replace it.
    const Execution execution = Lancer(Pour(Commande::Lire, sim.port, Chemin("autre.dat")));
    EXPECT_EQ(execution.code, codes::Fichier);
    EXPECT_EQ(execution.erreurs, "veldrapwm-cli : Le fichier " + Chemin("autre.txt") +
                                     " existe déjà.\nPour le remplacer, nommez-le " +
                                     Chemin("autre.txt") + ".\n");
    EXPECT_EQ(Contenu("autre.txt"), "ancienne");
    EXPECT_FALSE(fs::exists(Chemin("autre.dat")));
    // Waits so that anything sent would have reached the simulator's log before the log is checked
    // to be empty.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sim.Journal(), std::vector<std::string>{});
}

#ifndef _WIN32
// What -o names is checked before the port is opened: nothing is sent for a file that could
// not be written. The name is the one given when it is no regular file: "/tmp" is refused, not
// turned into "/tmp.txt".
TEST_F(Commandes, AnOutputFileThatCannotBeWrittenIsRefusedBeforeThePortIsOpened)
{
    Simulateur sim;
    fs::create_directory(Chemin("dossier"));
    fs::create_directory(Chemin("protege"));
    // Read and enter only: nothing can be created inside protege.
    fs::permissions(Chemin("protege"), fs::perms::owner_read | fs::perms::owner_exec);
    Ecrire("lecture-seule.txt", "ancienne");
    // The owner may only read it, so opening it for writing fails.
    fs::permissions(Chemin("lecture-seule.txt"), fs::perms::owner_read);
    // Root passes over permission bits, so the two permission cases are added only for other
    // users.
    const bool root = geteuid() == 0;
    struct CasSortie {
        std::string nom;
        std::string message;
    };
    // A folder with or without its trailing slash, a path through a missing folder, and two
    // devices are each refused with their own sentence.
    std::vector<CasSortie> cas{
        {Chemin("dossier"), "Impossible d'enregistrer le fichier " + Chemin("dossier") +
                                "\nCe n'est pas un fichier mais un dossier."},
        {Chemin("dossier/"), "Impossible d'enregistrer le fichier " + Chemin("dossier/") +
                                 "\nCe n'est pas un fichier mais un dossier."},
        {Chemin("absent/table.txt"), "Impossible d'enregistrer le fichier " +
                                         Chemin("absent/table.txt") +
                                         "\nAucun fichier ou dossier de ce nom."},
        {"/dev/null", "Impossible d'enregistrer le fichier /dev/null\nCe n'est pas un fichier "
                      "mais un périphérique."},
        {"/dev/tty", "Impossible d'enregistrer le fichier /dev/tty\nCe n'est pas un fichier "
                     "mais un périphérique."},
    };
    if (!root) {
        cas.push_back({Chemin("protege/table.txt"), "Impossible d'enregistrer le fichier " +
                                                        Chemin("protege/table.txt") +
                                                        "\nPermission refusée."});
        cas.push_back({Chemin("lecture-seule.txt"), "Impossible d'enregistrer le fichier " +
                                                        Chemin("lecture-seule.txt") +
                                                        "\nPermission refusée."});
    }
    for (const CasSortie &c : cas) {
        SCOPED_TRACE(c.nom);
        const Execution execution = Lancer(Pour(Commande::Lire, sim.port, c.nom));
        EXPECT_EQ(execution.code, codes::Fichier);
        EXPECT_EQ(execution.sortie, "");
        EXPECT_EQ(execution.erreurs, "veldrapwm-cli : " + c.message + "\n");
    }
    // The refused names were not turned into .txt names either.
    EXPECT_FALSE(fs::exists("/dev/null.txt"));
    EXPECT_FALSE(fs::exists(Chemin("dossier.txt")));
    // Gives back write rights so the folder can be removed after the test.
    fs::permissions(Chemin("protege"), fs::perms::owner_all);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sim.Journal(), std::vector<std::string>{});
}
#endif

TEST_F(Commandes, EcrireSendsTheFileAsEcritureVd)
{
    // With the line stalled after the probe, none of the nine commands is taken, and the count
    // says so.
    const std::string interrompue = "veldrapwm-cli : Écriture vers VELDRA interrompue\n9 "
                                    "commandes sur 9 n'ont pas été envoyées\n";
    // "hangs up mid-table" logs the first table command before the hang-up; "silent" logs only
    // "<06>".
    const std::vector<Cas> cas{
        {"answers", {}, true, codes::Succes, "", "", EcritureDuFichier},
        {"silent", {"--silent"}, true, codes::ControleurMuet, "", Muet, {"<06>"}},
        {"hangs up after the probe",
         {"--hangup-after-probe"},
         true,
         codes::PortPerdu,
         "",
         Perdu,
         {"<06>", "<hangup>"}},
        {"hangs up mid-table",
         {"--hangup-after", "14"},
         true,
         codes::PortPerdu,
         "",
         Perdu,
         {"<06>", "#:ZP 0 1#", "<hangup>"}},
        {"line stalled after the probe",
         {"--stall-after", "1"},
         true,
         codes::CommandesNonPrises,
         "",
         interrompue,
         {"<06>"}},
        {"no port", {}, false, codes::PortFerme, "", PortFerme, {}},
    };
    // TableDuFichier, written with the fixed date, is the file every case sends.
    const std::string fichier = Ecrire("table.txt", Fichier(TableDuFichier));
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Simulateur sim(c.options);
        const std::string port = c.portPresent ? sim.port : PortAbsent;
        const Execution execution = Lancer(Pour(Commande::Ecrire, port, fichier));
        EXPECT_EQ(execution.code, c.code);
        EXPECT_EQ(execution.sortie, c.sortie);
        EXPECT_EQ(execution.erreurs, AvecPort(c.erreurs, port));
        EXPECT_EQ(sim.JournalDe(c.journal.size()), c.journal);
    }
}

TEST_F(Commandes, EcrireTakesTheStandardInputAndAFileEditedByHand)
{
    Simulateur sim;
    EXPECT_EQ(Lancer(Pour(Commande::Ecrire, sim.port, "-"), Fichier(TableDuFichier)).code,
              codes::Succes);
    // The same nine values as TableDuFichier, written by hand: spaces around the colon, none after
    // it for PWM4, and PWM8 before PWM7. The order of lines does not change what is sent.
    const std::string aLaMain = "PWM0: 1\nPWM1: 2\nPWM2: 3\nPWM3: 4\nPWM4:64\n"
                                "  PWM5 : 6\nPWM6: 7\nPWM8: 9\nPWM7: 8\n";
    EXPECT_EQ(Lancer(Pour(Commande::Ecrire, sim.port, Ecrire("main.txt", aLaMain))).code,
              codes::Succes);
    // Both runs must log the same commands, so the expected log is EcritureDuFichier twice over.
    std::vector<std::string> deuxFois = EcritureDuFichier;
    deuxFois.insert(deuxFois.end(), EcritureDuFichier.begin(), EcritureDuFichier.end());
    EXPECT_EQ(sim.JournalDe(deuxFois.size()), deuxFois);
}

// The reader of "Charger" refuses the file, with its line: nothing goes to the controller.
TEST_F(Commandes, AFileThatIsNoTableIsRefusedAndNothingIsSent)
{
    struct CasFichier {
        const char *nom;
        std::string octets; // none: no file at all
        std::string raison;
        bool present = true;
    };
    // Each reason is the reader's own sentence, with the line number where there is one.
    const std::vector<CasFichier> cas{
        {"value too large", "PWM0: 0\nPWM1: 1\nPWM2: 2\nPWM3: 3\nPWM4: 4\nPWM5: 5\nPWM6: 300\n",
         "Ligne 7 : la valeur de PWM6 dépasse 255."},
        {"entry missing",
         "Date: x\nPWM8: 8\nPWM7: 7\nPWM6: 6\nPWM5: 5\nPWM4: 4\nPWM3: 3\nPWM2: 2\nPWM1: 1\n",
         "Il manque la ligne de PWM0."},
        {"empty", "", "Le fichier est vide."},
    };
    Simulateur sim;
    for (const CasFichier &c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string fichier = Ecrire("refuse.txt", c.octets);
        // Ecrire and Verifier refuse the same file with the same message and the same code.
        for (const Commande commande : {Commande::Ecrire, Commande::Verifier}) {
            const Execution execution = Lancer(Pour(commande, sim.port, fichier));
            EXPECT_EQ(execution.code, codes::Fichier);
            EXPECT_EQ(execution.sortie, "");
            EXPECT_EQ(execution.erreurs, "veldrapwm-cli : Impossible de lire le fichier " +
                                             fichier + "\n" + c.raison + "\n");
        }
    }
    // The system's reason, in French whatever the locale, as a sentence.
    const Execution absent = Lancer(Pour(Commande::Ecrire, sim.port, Chemin("absent.txt")));
    EXPECT_EQ(absent.code, codes::Fichier);
    EXPECT_EQ(absent.erreurs, "veldrapwm-cli : Impossible de lire le fichier " +
                                  Chemin("absent.txt") + "\nAucun fichier ou dossier de ce nom.\n");
    // For the standard input, the name shown is "(entrée standard)".
    const Execution entree = Lancer(Pour(Commande::Ecrire, sim.port, "-"), "PWM0: x\n");
    EXPECT_EQ(entree.code, codes::Fichier);
    EXPECT_EQ(entree.erreurs, "veldrapwm-cli : Impossible de lire le fichier (entrée "
                              "standard)\nLigne 1 : la valeur de PWM0 n'est pas un nombre "
                              "décimal.\n");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sim.Journal(), std::vector<std::string>{});
}

TEST_F(Commandes, VerifierPrintsEachEntryThatDiffersAndSucceedsOnlyWhenAllAreEqual)
{
    // In "two differ", the standard output has one line per differing entry: the name, then the
    // file's value, then the controller's. The error stream says the same in sentences.
    const std::vector<Cas> cas{
        {"equal", {"--table", "1 2 3 4 64 6 7 8 9"}, true, codes::Succes, "", "", Lecture},
        {"two differ",
         {"--table", "1 2 3 4 60 6 7 8 0"},
         true,
         codes::Differences,
         "PWM4 64 60\nPWM8 9 0\n",
         "veldrapwm-cli : La table de VELDRA diffère du fichier (<port>)\nPWM4 : VELDRA 60, "
         "fichier 64\nPWM8 : VELDRA 0, fichier 9\n",
         Lecture},
        {"short reply",
         {"--reply", "1 2 3#"},
         true,
         codes::ReponseIncomplete,
         "",
         "veldrapwm-cli : Réponse incomplète de VELDRA\n3 valeurs lues sur 9 : la table n'a pas "
         "été comparée\n",
         Lecture},
        {"silent", {"--silent"}, true, codes::ControleurMuet, "", Muet, {"<23 06>"}},
        {"no port", {}, false, codes::PortFerme, "", PortFerme, {}},
    };
    const std::string fichier = Ecrire("table.txt", Fichier(TableDuFichier));
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Simulateur sim(c.options);
        const std::string port = c.portPresent ? sim.port : PortAbsent;
        const Execution execution = Lancer(Pour(Commande::Verifier, port, fichier));
        EXPECT_EQ(execution.code, c.code);
        EXPECT_EQ(execution.sortie, c.sortie);
        EXPECT_EQ(execution.erreurs, AvecPort(c.erreurs, port));
        EXPECT_EQ(sim.JournalDe(c.journal.size()), c.journal);
    }
}

TEST_F(Commandes, LireThenEcrireOfTheSameFileLeavesTheTableAsItWas)
{
    Simulateur sim({"--table", "3 14 27 41 66 99 150 201 250"});
    const std::string fichier = Chemin("sauvegarde.txt");
    ASSERT_EQ(Lancer(Pour(Commande::Lire, sim.port, fichier)).code, codes::Succes);
    ASSERT_EQ(Lancer(Pour(Commande::Ecrire, sim.port, fichier)).code, codes::Succes);
    EXPECT_EQ(Lancer(Pour(Commande::Verifier, sim.port, fichier)).code, codes::Succes);
    EXPECT_EQ(Lancer(Pour(Commande::Lire, sim.port, "-")).sortie,
              Fichier({3, 14, 27, 41, 66, 99, 150, 201, 250}));
    // Sixteen entries: two for the first read, ten for the write ("<06>" and nine #:ZP commands),
    // two for the check and two for the last read. The slice from 2 to 12 is the write.
    const std::vector<std::string> journal = sim.JournalDe(16);
    EXPECT_EQ(std::vector<std::string>(journal.begin() + 2, journal.begin() + 12),
              (std::vector<std::string>{"<06>", "#:ZP 0 3#", "#:ZP 1 14#", "#:ZP 2 27#",
                                        "#:ZP 3 41#", "#:ZP 4 66#", "#:ZP 5 99#", "#:ZP 6 150#",
                                        "#:ZP 7 201#", "#:ZP 8 250#"}));
}

// Each mode sends what its radio button sends in a window just started, "Linéarisation"
// unticked; the linearisation sends what its box sends.
TEST_F(Commandes, ModesAndLinearisationSendWhatTheWindowSends)
{
    struct CasMode {
        Demande demande;
        std::vector<std::string> journal;
    };
    // Modes 0 and 8 follow their #:ZPA command with #:Zi twice, and the other modes send it alone.
    // oui sends #:Zi and non sends #:Zr.
    const std::vector<CasMode> cas{
        {Pour(Commande::Mode, "", "", 1), {"#:ZPA1#"}},
        {Pour(Commande::Mode, "", "", 0), {"#:ZPA0#", "#:Zi#", "#:Zi#"}},
        {Pour(Commande::Mode, "", "", 8), {"#:ZPA8#", "#:Zi#", "#:Zi#"}},
        {Pour(Commande::Mode, "", "", 2), {"#:ZPA2#"}},
        {Pour(Commande::Mode, "", "", 4), {"#:ZPA4#"}},
        {Pour(Commande::Linearisation, "", "", 1, true), {"#:Zi#"}},
        {Pour(Commande::Linearisation, "", "", 1, false), {"#:Zr#"}},
    };
    // Taken by copy so that the port can be set to this case's simulator.
    for (CasMode c : cas) {
        SCOPED_TRACE(c.journal.front());
        Simulateur sim;
        c.demande.port = sim.port;
        const Execution execution = Lancer(c.demande);
        EXPECT_EQ(execution.code, codes::Succes);
        EXPECT_EQ(execution.sortie + execution.erreurs, "");
        EXPECT_EQ(sim.JournalDe(c.journal.size()), c.journal);
    }
}

TEST_F(Commandes, ACommandThatTheLineDoesNotTakeOrWhosePortFailsIsTold)
{
    const std::string nonEnvoyee = "veldrapwm-cli : Écriture vers VELDRA interrompue\nLa commande "
                                   "n'a pas été envoyée\n";
    struct CasEchec {
        Demande demande;
        bool portPresent;
        int code;
        std::string erreurs;
    };
    // With --stall-after 0 no command is taken. Mode 8 reports three failures: its own and those
    // of the two commands that follow it.
    const std::vector<CasEchec> cas{
        {Pour(Commande::Mode, "", "", 2), true, codes::CommandesNonPrises, nonEnvoyee},
        // The mode's linearisation follows, and is told too.
        {Pour(Commande::Mode, "", "", 8), true, codes::CommandesNonPrises,
         nonEnvoyee + nonEnvoyee + nonEnvoyee},
        {Pour(Commande::Linearisation, "", "", 1, true), true, codes::CommandesNonPrises,
         nonEnvoyee},
        // Nothing follows a mode whose port did not open.
        {Pour(Commande::Mode, "", "", 0), false, codes::PortFerme, PortFerme},
        {Pour(Commande::Linearisation, "", "", 1, false), false, codes::PortFerme, PortFerme},
    };
    for (CasEchec c : cas) {
        // The command's number times ten plus the mode keeps the cases apart in the trace, such as
        // Mode 8 from Mode 2.
        SCOPED_TRACE(static_cast<int>(c.demande.commande) * 10 + c.demande.mode);
        Simulateur sim({"--stall-after", "0"});
        c.demande.port = c.portPresent ? sim.port : PortAbsent;
        const Execution execution = Lancer(c.demande);
        EXPECT_EQ(execution.code, c.code);
        EXPECT_EQ(execution.erreurs, AvecPort(c.erreurs, c.demande.port));
    }
}

// The window's port rule: a name that leads out of the device folder is refused before
// anything is opened.
TEST_F(Commandes, APortNameThatTheWindowRefusesIsRefused)
{
    // An empty name, a parent-folder step, an absolute path and a drive path are each refused by
    // name.
    for (const std::string nom : {"", "../pts/0", "/dev/ttyS0", "C:\\COM1"}) {
        SCOPED_TRACE(nom);
        const Execution execution = Lancer(Pour(Commande::Lire, nom));
        EXPECT_EQ(execution.code, codes::PortFerme);
        EXPECT_EQ(execution.erreurs, AvecPort(NomRefuse, nom));
    }
    // The terminal the program writes to is no serial port on Linux; Windows has no such name.
    const Execution execution = Lancer(Pour(Commande::Lire, "tty"));
    EXPECT_EQ(execution.code, codes::PortFerme);
#ifdef _WIN32
    EXPECT_EQ(execution.erreurs, AvecPort(PortFerme, "tty"));
#else
    EXPECT_EQ(execution.erreurs, AvecPort(NomRefuse, "tty"));
#endif
}

#ifdef _WIN32
// The serial device map's ports, each with what SetupAPI tells of it where it tells anything.
TEST_F(Commandes, PortsListsTheSerialDeviceMap)
{
    std::string attendu;
    std::string noms;
    // The expected lines are built from DecrirePorts and Description: the name, then a tab and the
    // description when there is one.
    for (const PortDecrit &port : DecrirePorts()) {
        const std::string description = Description(port);
        attendu += port.nom + (description.empty() ? "" : "\t" + description) + "\n";
    }
    for (const std::string &port : EnumererPorts())
        noms += port + "\n";
    const Execution execution = Lancer(Pour(Commande::Ports));
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie, attendu);
    std::string premiereColonne;
    // attendu is reused as the line buffer here. The first column of all lines must list
    // EnumererPorts' names in order.
    for (std::istringstream lignes(execution.sortie); std::getline(lignes, attendu);)
        premiereColonne += attendu.substr(0, attendu.find('\t')) + "\n";
    EXPECT_EQ(premiereColonne, noms);
}
#else
// Runs Executer directly with its own string streams, the fixed date Decembre and the tree built
// under Racine(), so the ports come from the entries each test adds.
class PortsDeLaMachine : public ArbreSysfs
{
protected:
    Execution Lancer(const Demande &demande)
    {
        std::ostringstream sortie;
        std::ostringstream erreurs;
        std::istringstream entree;
        Avancement avancement(nullptr, AttenteCourte);
        Environnement environnement{sortie,   erreurs,  entree, avancement,
                                    Decembre, Racine(), {},     DossierParId()};
        Execution execution;
        execution.code = Executer(demande, environnement);
        execution.sortie = sortie.str();
        execution.erreurs = erreurs.str();
        return execution;
    }
};

// Beside each name, after a tab, what the system knows of the port; the name stays the first
// column, alone where nothing is known. --json gives each part under its key.
TEST_F(PortsDeLaMachine, PortsTellsWhatEachPortIsAfterItsName)
{
    AjouterTty("ttyS0", "serial8250", 4);
    AjouterAdaptateurUsb("ttyUSB0", "ftdi_sio", "FTDI", "FT232R USB UART", "A1B2C3D4");
    AjouterNomStable("usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0", "ttyUSB0");
    // A control byte in the maker's name is printed escaped as \x1b, not raw, and the empty serial
    // number leaves no ", n°" part.
    AjouterAdaptateurUsb("ttyACM0", "cdc_acm", "Pi\x1b[2J", "Pico", "");

    const Execution execution = Lancer(Pour(Commande::Ports));
    EXPECT_EQ(execution.code, codes::Succes);
    // Lines come sorted by name, and ttyS0 stands alone because nothing is known of it.
    EXPECT_EQ(execution.sortie, "ttyACM0\tPi\\x1b[2J Pico\n"
                                "ttyS0\n"
                                "ttyUSB0\tFTDI FT232R USB UART, n° A1B2C3D4, "
                                "serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0\n");
    EXPECT_EQ(execution.erreurs, "");

    Demande json = Pour(Commande::Ports);
    json.json = true;
    std::vector<ValeurJson> objets;
    std::istringstream lignes(Lancer(json).sortie);
    // One JSON object per line, each read strictly.
    for (std::string ligne; std::getline(lignes, ligne);) {
        const auto objet = LecteurJson::Lire(ligne);
        ASSERT_TRUE(objet) << ligne;
        objets.push_back(*objet);
    }
    ASSERT_EQ(objets.size(), 3u);
    EXPECT_EQ(objets[0]["produit"].Texte(), "Pico");
    // A part that is not known is left out, not given as an empty key.
    EXPECT_FALSE(objets[0].Contient("numero_serie"));
    EXPECT_EQ(objets[1]["port"].Texte(), "ttyS0");
    EXPECT_FALSE(objets[1].Contient("fabricant"));
    EXPECT_EQ(objets[2]["fabricant"].Texte(), "FTDI");
    EXPECT_EQ(objets[2]["produit"].Texte(), "FT232R USB UART");
    EXPECT_EQ(objets[2]["numero_serie"].Texte(), "A1B2C3D4");
    EXPECT_EQ(objets[2]["nom_stable"].Texte(),
              "serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0");
}

// --port usb:NUMERO: the port whose adapter has that serial number, found before anything is
// opened; none, or several, is a port that did not open, and nothing is sent.
TEST_F(PortsDeLaMachine, AUsbSerialNumberNamesItsAdaptersPort)
{
    if (Simulateur::Programme() == nullptr)
        GTEST_SKIP() << "no simulated controller here";
    Simulateur sim({"--table", "5 15 25 35 45 55 65 75 85"});
    std::string dansSysfs = sim.port;
    // The simulator's port may sit in a subfolder of the device folder. Its entry in the tree uses
    // '!' for '/', so "pts/3" becomes "pts!3".
    std::replace(dansSysfs.begin(), dansSysfs.end(), '/', '!');
    AjouterAdaptateurUsb(dansSysfs, "ftdi_sio", "FTDI", "FT232R USB UART", "A1B2C3D4");
    // Two adapters share DOUBLE, so that number names no single port.
    AjouterAdaptateurUsb("ttyUSB1", "ftdi_sio", "FTDI", "FT232R USB UART", "DOUBLE");
    AjouterAdaptateurUsb("ttyUSB2", "ftdi_sio", "FTDI", "FT232R USB UART", "DOUBLE");

    Execution execution = Lancer(Pour(Commande::Lire, "usb:A1B2C3D4"));
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie, "5 15 25 35 45 55 65 75 85\n");
    // The read reached the simulator found through its serial number.
    EXPECT_EQ(sim.JournalDe(2), (std::vector<std::string>{"<23 06>", "#:ZPG#"}));

    struct Cas {
        const char *nom;
        std::string port;
        std::string erreurs;
    };
    const std::vector<Cas> cas{
        {"no adapter with that number", "usb:A1B2C3D5",
         "veldrapwm-cli : Impossible d'ouvrir le port COM (usb:A1B2C3D5)\nAucun adaptateur USB "
         "de numéro de série A1B2C3D5 n'est branché (veldrapwm-cli ports donne ceux des "
         "ports)\n"},
        {"two adapters with that number", "usb:DOUBLE",
         "veldrapwm-cli : Impossible d'ouvrir le port COM (usb:DOUBLE)\nPlusieurs ports ont un "
         "adaptateur de numéro de série DOUBLE : ttyUSB1 ttyUSB2 : nommez le port\n"},
        {"an empty number", "usb:",
         "veldrapwm-cli : Impossible d'ouvrir le port COM (usb:)\nAucun adaptateur USB de "
         "numéro de série  n'est branché (veldrapwm-cli ports donne ceux des ports)\n"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        execution = Lancer(Pour(Commande::Lire, c.port));
        EXPECT_EQ(execution.code, codes::PortFerme);
        EXPECT_EQ(execution.sortie, "");
        EXPECT_EQ(execution.erreurs, c.erreurs);
    }
    // Still only the first read's two entries, so the failed cases sent nothing.
    EXPECT_EQ(sim.Journal().size(), 2u);
}

// The ports that the window's list offers, one a line, in its order.
TEST_F(PortsDeLaMachine, PortsListsWhatTheWindowsListOffers)
{
    AjouterTty("ttyUSB0", "ftdi_sio");
    AjouterTty("ttyS10", "serial8250", 4);
    AjouterTty("ttyS2", "serial8250", 4);
    AjouterTty("ttyS3", "serial8250", 0);
    AjouterTty("tty1", "");
    std::ostringstream sortie;
    std::ostringstream erreurs;
    std::istringstream entree;
    // Waits return at once, since the ports command opens nothing.
    Avancement avancement(nullptr, [](std::chrono::milliseconds) {});
    Environnement environnement{sortie,   erreurs,  entree, avancement,
                                Decembre, Racine(), {},     DossierParId()};
    EXPECT_EQ(Executer(Pour(Commande::Ports), environnement), codes::Succes);
    std::string attendu;
    for (const std::string &port : EnumererPorts(Racine()))
        attendu += port + "\n";
    EXPECT_EQ(sortie.str(), attendu);
    // ttyS3 and tty1 are not offered, and ttyS2 comes before ttyS10, by number and not by text.
    EXPECT_EQ(sortie.str(), "ttyS2\nttyS10\nttyUSB0\n");
    EXPECT_EQ(erreurs.str(), "");
}
#endif

} // namespace
