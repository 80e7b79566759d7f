// The program itself, as a script runs it: its command line, its exit status, its streams
// redirected to files, its real waits, against the simulated controller. On Linux it runs with
// no display in its environment.
#include "LecteurJson.h"
#include "Simulateur.h"
#include "TestAvecDossier.h"
#include "exit_codes.h"
#include "local_date.h"
#include "port_discovery.h"
#include "table_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace
{

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

const TableauPwm TableDeDepart{3, 14, 27, 41, 66, 99, 150, 201, 250};
const std::vector<std::string> Lecture{"<23 06>", "#:ZPG#"};
// What "Ecriture VD" sends for TableDeDepart.
const std::vector<std::string> EcritureDeLaTable{
    "<06>",       "#:ZP 0 3#",  "#:ZP 1 14#",  "#:ZP 2 27#",  "#:ZP 3 41#",
    "#:ZP 4 66#", "#:ZP 5 99#", "#:ZP 6 150#", "#:ZP 7 201#", "#:ZP 8 250#"};

struct Execution {
    int code = -1;
    std::string sortie;
    std::string erreurs;
};

// Text lines as the program writes them: with the system's line ends.
std::string Lignes(std::string texte)
{
#ifdef _WIN32
    for (auto i = texte.find('\n'); i != std::string::npos; i = texte.find('\n', i + 2))
        texte.insert(i, 1, '\r');
#endif
    return texte;
}

std::string Contenu(const fs::path &chemin)
{
    std::ifstream fichier(chemin, std::ios::binary);
    std::ostringstream octets;
    octets << fichier.rdbuf();
    return octets.str();
}

class Programme : public TestAvecDossier
{
protected:
    Programme() : TestAvecDossier("veldra_programme_") {}

    static void ExigerSimulateur()
    {
        if (Simulateur::Programme() == nullptr)
            GTEST_SKIP() << "no simulated controller here: scripts/test-windows.sh gives it";
    }

    // Runs the program with `arguments`, `entree` as its standard input, within a minute: the
    // build whose waits are a twentieth of the program's, or `programme`.
    Execution Lancer(const std::vector<std::string> &arguments, const std::string &entree = {},
                     const char *programme = VELDRA_CLI_COURT);
};

#ifdef _WIN32

// The program built beside the tests: under Wine its Linux path is on the drive Z:.
std::string CheminDuProgramme(const char *programme)
{
    std::string chemin = programme;
    if (chemin.starts_with('/'))
        chemin = "Z:" + chemin;
    for (char &c : chemin)
        if (c == '/')
            c = '\\';
    return chemin;
}

// One argument as the C run time splits the command line back.
std::string Cite(const std::string &argument)
{
    std::string cite = "\"";
    std::size_t barres = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++barres;
            continue;
        }
        cite.append(c == '"' ? 2 * barres + 1 : barres, '\\');
        barres = 0;
        cite += c;
    }
    cite.append(2 * barres, '\\');
    return cite + "\"";
}

Execution Programme::Lancer(const std::vector<std::string> &arguments, const std::string &entree,
                            const char *programme)
{
    const std::string fichierEntree = Chemin("entree");
    std::ofstream(fichierEntree, std::ios::binary) << entree;
    SECURITY_ATTRIBUTES heritable{sizeof heritable, nullptr, TRUE};
    const auto ouvrir = [&](const std::string &nom, DWORD acces, DWORD creation) {
        return CreateFileA(nom.c_str(), acces, FILE_SHARE_READ | FILE_SHARE_WRITE, &heritable,
                           creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE flux[3] = {ouvrir(fichierEntree, GENERIC_READ, OPEN_EXISTING),
                      ouvrir(Chemin("sortie"), GENERIC_WRITE, CREATE_ALWAYS),
                      ouvrir(Chemin("erreurs"), GENERIC_WRITE, CREATE_ALWAYS)};
    std::string ligne = Cite(CheminDuProgramme(programme));
    for (const std::string &argument : arguments)
        ligne += " " + Cite(argument);
    STARTUPINFOA demarrage{};
    demarrage.cb = sizeof demarrage;
    demarrage.dwFlags = STARTF_USESTDHANDLES;
    demarrage.hStdInput = flux[0];
    demarrage.hStdOutput = flux[1];
    demarrage.hStdError = flux[2];
    PROCESS_INFORMATION processus{};
    Execution execution;
    const bool lance = CreateProcessA(nullptr, ligne.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &demarrage, &processus);
    for (HANDLE h : flux)
        CloseHandle(h);
    if (!lance) {
        ADD_FAILURE() << "CreateProcess: " << GetLastError() << " " << ligne;
        return execution;
    }
    if (WaitForSingleObject(processus.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(processus.hProcess, 255);
        ADD_FAILURE() << "still running after a minute: " << ligne;
    }
    DWORD code = 0;
    GetExitCodeProcess(processus.hProcess, &code);
    CloseHandle(processus.hProcess);
    CloseHandle(processus.hThread);
    execution.code = static_cast<int>(code);
    execution.sortie = Contenu(Chemin("sortie"));
    execution.erreurs = Contenu(Chemin("erreurs"));
    return execution;
}

#else

Execution Programme::Lancer(const std::vector<std::string> &arguments, const std::string &entree,
                            const char *programme)
{
    const std::string fichierEntree = Chemin("entree");
    std::ofstream(fichierEntree, std::ios::binary) << entree;
    std::vector<std::string> texte{programme};
    texte.insert(texte.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : texte)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // No display: the program must not need one.
    std::vector<char *> env;
    for (char **variable = environ; *variable != nullptr; ++variable) {
        const std::string_view v = *variable;
        if (!v.starts_with("DISPLAY=") && !v.starts_with("WAYLAND_DISPLAY=") &&
            !v.starts_with("QT_QPA_PLATFORM="))
            env.push_back(*variable);
    }
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, fichierEntree.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, Chemin("sortie").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, Chemin("erreurs").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    Execution execution;
    const int erreur = posix_spawn(&pid, programme, &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (erreur != 0) {
        ADD_FAILURE() << "posix_spawn: " << erreur;
        return execution;
    }
    int statut = 0;
    const auto limite = Horloge::now() + 60s;
    while (waitpid(pid, &statut, WNOHANG) == 0) {
        if (Horloge::now() > limite) {
            kill(pid, SIGKILL);
            waitpid(pid, &statut, 0);
            ADD_FAILURE() << "still running after a minute";
            break;
        }
        usleep(10000);
    }
    execution.code = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    execution.sortie = Contenu(Chemin("sortie"));
    execution.erreurs = Contenu(Chemin("erreurs"));
    return execution;
}

#endif

// The bytes "Sauvegarder" writes for `table` at some second from `debut` to `fin`, the one of
// them that `octets` holds, or the first when none does.
std::string FichierEntre(const TableauPwm &table, std::time_t debut, std::time_t fin,
                         const std::string &octets)
{
    // The program's date follows the user's regional settings: so does this one.
    const std::string avant = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "");
    std::string attendu;
    for (std::time_t t = debut; t <= fin; ++t) {
        std::tm local{};
#ifdef _WIN32
        localtime_s(&local, &t);
#else
        localtime_r(&t, &local);
#endif
        const std::string possible = OctetsFichierTable(table, TexteDate(local));
        if (attendu.empty() || possible == octets)
            attendu = possible;
    }
    std::setlocale(LC_ALL, avant.c_str());
    return attendu;
}

TEST_F(Programme, AnswersHelpAndVersionAndRefusesACommandLineThatMakesNoSense)
{
    Execution execution = Lancer({"--version"});
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie, Lignes("veldrapwm-cli " VELDRA_VERSION "\n"));
    EXPECT_EQ(execution.erreurs, "");

    execution = Lancer({"--help"});
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(
        execution.sortie.rfind(Lignes("Utilisation : veldrapwm-cli COMMANDE [OPTION]...\n"), 0),
        0u);

    execution = Lancer({"lire"});
    EXPECT_EQ(execution.code, codes::Usage);
    EXPECT_EQ(execution.sortie, "");
    EXPECT_EQ(execution.erreurs, Lignes("veldrapwm-cli : la commande lire demande --port NOM\n"
                                        "Essayez « veldrapwm-cli --help ».\n"));
}

TEST_F(Programme, ARefusedPortNameIsAPortThatDidNotOpen)
{
    const Execution execution = Lancer({"linearisation", "--port", "../ttyS0", "oui"});
    EXPECT_EQ(execution.code, codes::PortFerme);
    EXPECT_EQ(execution.erreurs,
              Lignes("veldrapwm-cli : Impossible d'ouvrir le port COM (../ttyS0)\n"
                     "Ce nom ne désigne pas un port série\n"));
}

TEST_F(Programme, PortsPrintsTheMachinesPortsOneALine)
{
    std::string attendu;
    for (const std::string &port : EnumererPorts())
        attendu += port + "\n";
    const Execution execution = Lancer({"ports"});
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie, Lignes(attendu));
    EXPECT_EQ(execution.erreurs, "");
}

// The read's and the write's bytes on the line are those of "Lecture VD" and "Ecriture VD"; the
// file is that of "Sauvegarder"; writing back the file read changes nothing.
TEST_F(Programme, LireThenEcrireOfTheSameFileLeavesTheTableAsItWasAndVerifierSucceeds)
{
    ExigerSimulateur();
    std::ostringstream table;
    for (const int valeur : TableDeDepart)
        table << valeur << ' ';
    Simulateur sim({"--table", table.str()});

    const std::time_t debut = std::time(nullptr);
    Execution execution = Lancer({"lire", "--port", sim.port, "-o", Chemin("sauvegarde")});
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie, "");
    EXPECT_EQ(execution.erreurs, Lignes("veldrapwm-cli : Table enregistrée dans le fichier " +
                                        Chemin("sauvegarde.txt") + "\n"));
    const std::string octets = Contenu(Chemin("sauvegarde.txt"));
    EXPECT_EQ(octets, FichierEntre(TableDeDepart, debut, std::time(nullptr), octets));
    EXPECT_EQ(sim.JournalDe(2), Lecture);

    execution = Lancer({"ecrire", "--port", sim.port, Chemin("sauvegarde.txt")});
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie + execution.erreurs, "");
    std::vector<std::string> journal = Lecture;
    journal.insert(journal.end(), EcritureDeLaTable.begin(), EcritureDeLaTable.end());
    EXPECT_EQ(sim.JournalDe(journal.size()), journal);

    execution = Lancer({"verifier", "--port", sim.port, Chemin("sauvegarde.txt")});
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie + execution.erreurs, "");
    journal.insert(journal.end(), Lecture.begin(), Lecture.end());
    EXPECT_EQ(sim.JournalDe(journal.size()), journal);
}

// The program as shipped, with its real waits: one read and one write, each a test of its own
// so that their waits overlap.
TEST_F(Programme, TheShippedProgramReadsWithItsRealWaits)
{
    ExigerSimulateur();
    Simulateur sim({"--table", "5 15 25 35 45 55 65 75 85"});
    const Execution execution = Lancer({"lire", "--port", sim.port}, {}, VELDRA_CLI);
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie, Lignes("5 15 25 35 45 55 65 75 85\n"));
    EXPECT_EQ(execution.erreurs, "");
    EXPECT_EQ(sim.JournalDe(2), Lecture);
}

TEST_F(Programme, TheShippedProgramWritesWithItsRealWaits)
{
    ExigerSimulateur();
    Simulateur sim;
    const Execution execution = Lancer({"ecrire", "--port", sim.port, "-"},
                                       OctetsFichierTable(TableDeDepart, "x"), VELDRA_CLI);
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie + execution.erreurs, "");
    EXPECT_EQ(sim.JournalDe(EcritureDeLaTable.size()), EcritureDeLaTable);
}

TEST_F(Programme, LirePrintsTheValuesOnOneLineAndNoProgressToARedirectedError)
{
    ExigerSimulateur();
    Simulateur sim;
    const Execution execution = Lancer({"lire", "--port", sim.port});
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie, Lignes("0 10 20 40 60 110 160 200 255\n"));
    EXPECT_EQ(execution.erreurs, "");
}

// Three controllers at once, one of them silent: one JSON object a line for each, nothing else
// on the standard output, each port's outcome on the error stream, the silent one's status.
TEST_F(Programme, ProvisioningSeveralControllersInJson)
{
    ExigerSimulateur();
    Simulateur premier;
    Simulateur muet({"--silent"});
    Simulateur dernier;
    const std::vector<std::string> ports{premier.port, muet.port, dernier.port};
    const std::string table = OctetsFichierTable(TableDeDepart, "x");
    const Execution execution = Lancer({"ecrire", "--json", "--port", ports[0], "--port", ports[1],
                                        "--port", ports[2], "--verifier", "-"},
                                       table);
    EXPECT_EQ(execution.code, codes::ControleurMuet);
    std::istringstream lignes(execution.sortie);
    std::map<std::string, ValeurJson> objets;
    for (std::string ligne; std::getline(lignes, ligne);) {
        if (ligne.ends_with('\r'))
            ligne.pop_back();
        const std::optional<ValeurJson> objet = LecteurJson::Lire(ligne);
        ASSERT_TRUE(objet) << ligne;
        objets.emplace((*objet)["port"].Texte(), *objet);
    }
    ASSERT_EQ(objets.size(), 3u) << execution.sortie;
    const std::vector<int> ecrite(TableDeDepart.begin(), TableDeDepart.end());
    for (const std::string &port : {premier.port, dernier.port}) {
        EXPECT_EQ(objets.at(port)["issue"].Texte(), "succes");
        EXPECT_EQ(objets.at(port)["table_lue"].Entiers(), ecrite);
    }
    EXPECT_EQ(objets.at(muet.port)["issue"].Texte(), "controleur_muet");
    EXPECT_EQ(objets.at(muet.port)["code"].Entier(), codes::ControleurMuet);
    for (const std::string &ligne :
         {"veldrapwm-cli : " + premier.port + " : succès (0)\n",
          "veldrapwm-cli : VELDRA ne répond pas (" + muet.port + ")\nveldrapwm-cli : " + muet.port +
              " : VELDRA ne répond pas (5)\n",
          "veldrapwm-cli : " + dernier.port + " : succès (0)\n"})
        EXPECT_NE(execution.erreurs.find(Lignes(ligne)), std::string::npos) << execution.erreurs;
    std::vector<std::string> journal = EcritureDeLaTable;
    journal.insert(journal.end(), Lecture.begin(), Lecture.end());
    EXPECT_EQ(premier.JournalDe(journal.size()), journal);
    EXPECT_EQ(dernier.JournalDe(journal.size()), journal);
    EXPECT_EQ(muet.JournalDe(1), std::vector<std::string>{"<06>"});
}

// The file -o names is refused before the port is opened: the controller hears nothing.
TEST_F(Programme, LireToADeviceIsRefusedBeforeAnythingIsSent)
{
    ExigerSimulateur();
    Simulateur sim;
#ifdef _WIN32
    const std::string peripherique = "NUL";
#else
    const std::string peripherique = "/dev/null";
#endif
    const Execution execution = Lancer({"lire", "--port", sim.port, "-o", peripherique});
    EXPECT_EQ(execution.code, codes::Fichier);
    EXPECT_EQ(execution.erreurs,
              Lignes("veldrapwm-cli : Impossible d'enregistrer le fichier " + peripherique +
                     "\nCe n'est pas un fichier mais un périphérique.\n"));
    EXPECT_EQ(sim.Journal(), std::vector<std::string>{});
}

TEST_F(Programme, VerifierPrintsTheEntriesThatDiffer)
{
    ExigerSimulateur();
    Simulateur sim({"--table", "3 14 27 41 60 99 150 201 250"});
    const Execution execution =
        Lancer({"verifier", "--port", sim.port, "-"}, OctetsFichierTable(TableDeDepart, "x"));
    EXPECT_EQ(execution.code, codes::Differences);
    EXPECT_EQ(execution.sortie, Lignes("PWM4 66 60\n"));
    EXPECT_EQ(execution.erreurs, Lignes("veldrapwm-cli : La table de VELDRA diffère du fichier (" +
                                        sim.port + ")\nPWM4 : VELDRA 60, fichier 66\n"));
}

// Each fault of the line: the exit status and the message, and what went out.
TEST_F(Programme, ASilentControllerIsTold)
{
    ExigerSimulateur();
    Simulateur sim({"--silent"});
    const Execution execution = Lancer({"lire", "--port", sim.port});
    EXPECT_EQ(execution.code, codes::ControleurMuet);
    EXPECT_EQ(execution.sortie, "");
    EXPECT_EQ(execution.erreurs,
              Lignes("veldrapwm-cli : VELDRA ne répond pas (" + sim.port + ")\n"));
    EXPECT_EQ(sim.JournalDe(1), std::vector<std::string>{"<23 06>"});
}

TEST_F(Programme, AShortTableReplyIsToldAndNoFileIsWritten)
{
    ExigerSimulateur();
    Simulateur sim({"--reply", "1 2 3 4 5#"});
    const Execution execution = Lancer({"lire", "--port", sim.port, "-o", Chemin("t.txt")});
    EXPECT_EQ(execution.code, codes::ReponseIncomplete);
    EXPECT_EQ(execution.erreurs,
              Lignes("veldrapwm-cli : Réponse incomplète de VELDRA\n5 valeurs lues "
                     "sur 9 : la table n'a pas été enregistrée\n"));
    EXPECT_FALSE(fs::exists(Chemin("t.txt")));
}

TEST_F(Programme, AWriteThatTheLineDoesNotTakeIsTold)
{
    ExigerSimulateur();
    Simulateur sim({"--stall-after", "1"});
    const Execution execution =
        Lancer({"ecrire", "--port", sim.port, "-"}, OctetsFichierTable(TableDeDepart, "x"));
    EXPECT_EQ(execution.code, codes::CommandesNonPrises);
    EXPECT_EQ(execution.erreurs, Lignes("veldrapwm-cli : Écriture vers VELDRA interrompue\n9 "
                                        "commandes sur 9 n'ont pas été envoyées\n"));
    EXPECT_EQ(sim.JournalDe(1), std::vector<std::string>{"<06>"});
}

// The controller's line goes away: after the probe's answer, under the read's wait for the
// table, in the middle of a write's nine entries. Exit code 8, and the cable and adapter to
// check, never "VELDRA ne répond pas".
TEST_F(Programme, ALineThatGoesAwayIsALostPort)
{
    ExigerSimulateur();
    struct Cas {
        const char *nom;
        std::vector<std::string> options;
        std::vector<std::string> commande;
        std::vector<std::string> journal;
    };
    const std::vector<Cas> cas{
        {"read, hang-up after the probe",
         {"--hangup-after-probe"},
         {"lire"},
         {"<23 06>", "<hangup>"}},
        {"read, hang-up after the read command's first byte",
         {"--hangup-after", "3"},
         {"lire"},
         {"<23 06>", "<hangup>"}},
        {"write, hang-up mid-table",
         {"--hangup-after", "14"},
         {"ecrire"},
         {"<06>", "#:ZP 0 3#", "<hangup>"}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Simulateur sim(c.options);
        std::vector<std::string> arguments = c.commande;
        arguments.insert(arguments.end(), {"--port", sim.port});
        if (c.commande.front() == "ecrire")
            arguments.push_back("-");
        const Execution execution = Lancer(arguments, OctetsFichierTable(TableDeDepart, "x"));
        EXPECT_EQ(execution.code, codes::PortPerdu);
        EXPECT_EQ(execution.sortie, "");
        EXPECT_EQ(execution.erreurs,
                  Lignes("veldrapwm-cli : Connexion au port perdue (" + sim.port +
                         ")\nVérifiez le câble et l'adaptateur : qu'ils soient bien branchés, "
                         "et l'adaptateur reconnu par le système\n"));
        EXPECT_EQ(sim.JournalDe(c.journal.size()), c.journal);
    }
}

TEST_F(Programme, AFileThatIsNoTableSendsNothing)
{
    ExigerSimulateur();
    Simulateur sim;
    const Execution execution = Lancer({"ecrire", "--port", sim.port, "-"}, "PWM9: 1\n");
    EXPECT_EQ(execution.code, codes::Fichier);
    EXPECT_EQ(execution.erreurs,
              Lignes("veldrapwm-cli : Impossible de lire le fichier (entrée "
                     "standard)\nLigne 1 : PWM9 n'existe pas : la table va de PWM0 "
                     "à PWM8.\n"));
    EXPECT_EQ(sim.Journal(), std::vector<std::string>{});
}

TEST_F(Programme, ModePwm0SendsTheModeThenTheLinearisation)
{
    ExigerSimulateur();
    Simulateur sim;
    const Execution execution = Lancer({"mode", "--port", sim.port, "pwm0"});
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie + execution.erreurs, "");
    EXPECT_EQ(sim.JournalDe(3), (std::vector<std::string>{"#:ZPA0#", "#:Zi#", "#:Zi#"}));
}

} // namespace
