// The program itself, as a script runs it: its command line, its exit status, its streams
// redirected to files, its real waits, against the simulated controller. On Linux it runs with
// no display in its environment.
#include "LecteurJson.h"
#include "Simulateur.h"
#include "TestAvecDossier.h"
#include "exit_codes.h"
#include "local_date.h"
#include "port_discovery.h"
#include "serial.h"
#include "table_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace
{

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

// Loaded into the simulator for the round trip; its nine values are those EcritureDeLaTable sends.
const TableauPwm TableDeDepart{3, 14, 27, 41, 66, 99, 150, 201, 250};
// The simulator's log after one read: its first entry is the probe that the signal test waits for.
const std::vector<std::string> Lecture{"<23 06>", "#:ZPG#"};
// What "Ecriture VD" sends for TableDeDepart.
const std::vector<std::string> EcritureDeLaTable{
    "<06>",       "#:ZP 0 3#",  "#:ZP 1 14#",  "#:ZP 2 27#",  "#:ZP 3 41#",
    "#:ZP 4 66#", "#:ZP 5 99#", "#:ZP 6 150#", "#:ZP 7 201#", "#:ZP 8 250#"};

// code stays -1 when the program could not be started or did not exit on its own.
struct Execution {
    int code = -1;
    std::string sortie;
    std::string erreurs;
};

// Text lines as the program writes them: with the system's line ends.
std::string Lignes(std::string texte)
{
#ifdef _WIN32
    // A '\r' goes before each '\n'; the search resumes at i + 2 to step over both, so "a\nb\n"
    // becomes "a\r\nb\r\n".
    for (auto i = texte.find('\n'); i != std::string::npos; i = texte.find('\n', i + 2))
        texte.insert(i, 1, '\r');
#endif
    return texte;
}

std::string Contenu(const fs::path &chemin)
{
    // Binary mode keeps the line ends as the program wrote them, so Lignes decides the comparison.
    std::ifstream fichier(chemin, std::ios::binary);
    std::ostringstream octets;
    octets << fichier.rdbuf();
    return octets.str();
}

// Each run's input and its two output streams are the files entree, sortie and erreurs in the
// test's folder, so a run overwrites the last one's.
class Programme : public TestAvecDossier
{
protected:
    Programme() : TestAvecDossier("veldra_programme_") {}

    // Tests that talk to a controller call this first and are skipped where no simulator program
    // exists.
    static void ExigerSimulateur()
    {
        if (Simulateur::Programme() == nullptr)
            GTEST_SKIP() << "no simulated controller here: scripts/test-windows.sh gives it";
    }

    // Runs the program with `arguments`, `entree` as its standard input, within a minute: the
    // build whose waits are a twentieth of the program's, or `programme`.
    Execution Lancer(const std::vector<std::string> &arguments, const std::string &entree = {},
                     const char *programme = VELDRA_CLI_COURT);
#ifndef _WIN32
    // The same in two steps: started, then waited for.
    pid_t Demarrer(const std::vector<std::string> &arguments, const std::string &entree = {},
                   const char *programme = VELDRA_CLI_COURT);
    Execution Attendre(pid_t pid);
#endif
};

#ifdef _WIN32

// The program built beside the tests: under Wine its Linux path is on the drive Z:.
std::string CheminDuProgramme(const char *programme)
{
    // For example "/build/cli" becomes "Z:\build\cli".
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
    // Backslashes are counted, not copied: before a quote they are doubled plus one escaping the
    // quote, before any other character kept as they are, and at the end doubled since the closing
    // quote follows; a\"b gives "a\\\"b".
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
    // The input file is written before it is opened as the child's standard input.
    const std::string fichierEntree = Chemin("entree");
    std::ofstream(fichierEntree, std::ios::binary) << entree;
    // Inheritable handles, with CreateProcess's inherit flag TRUE, let the child use these three
    // files as its streams.
    SECURITY_ATTRIBUTES heritable{sizeof heritable, nullptr, TRUE};
    const auto ouvrir = [&](const std::string &nom, DWORD acces, DWORD creation) {
        return CreateFileA(nom.c_str(), acces, FILE_SHARE_READ | FILE_SHARE_WRITE, &heritable,
                           creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    // CREATE_ALWAYS empties the previous run's output files.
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
    // The command line goes as a writable buffer, since CreateProcessA may change the one it is
    // given.
    const bool lance = CreateProcessA(nullptr, ligne.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &demarrage, &processus);
    // The parent's copies are closed whether or not the start worked; the child holds its own
    // inherited ones.
    for (HANDLE h : flux)
        CloseHandle(h);
    if (!lance) {
        ADD_FAILURE() << "CreateProcess: " << GetLastError() << " " << ligne;
        return execution;
    }
    // A minute at most; a program still running is ended with status 255 and the test fails, its
    // streams still read below.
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

pid_t Programme::Demarrer(const std::vector<std::string> &arguments, const std::string &entree,
                          const char *programme)
{
    const std::string fichierEntree = Chemin("entree");
    std::ofstream(fichierEntree, std::ios::binary) << entree;
    // argv[0] is the program's path; argv points into texte, which must outlive posix_spawn.
    std::vector<std::string> texte{programme};
    texte.insert(texte.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &argument : texte)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // No display: the program must not need one.
    std::vector<char *> env;
    // The child's environment is the test's own minus DISPLAY, WAYLAND_DISPLAY and
    // QT_QPA_PLATFORM.
    for (char **variable = environ; *variable != nullptr; ++variable) {
        const std::string_view v = *variable;
        if (!v.starts_with("DISPLAY=") && !v.starts_with("WAYLAND_DISPLAY=") &&
            !v.starts_with("QT_QPA_PLATFORM="))
            env.push_back(*variable);
    }
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens happen in the child before the program runs, so its three streams are the
    // fixture's files, the outputs truncated.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, fichierEntree.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, Chemin("sortie").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, Chemin("erreurs").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno; a failed start gives pid -1,
    // which Attendre turns into an empty Execution.
    const int erreur = posix_spawn(&pid, programme, &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (erreur != 0) {
        ADD_FAILURE() << "posix_spawn: " << erreur;
        return -1;
    }
    return pid;
}

Execution Programme::Lancer(const std::vector<std::string> &arguments, const std::string &entree,
                            const char *programme)
{
    return Attendre(Demarrer(arguments, entree, programme));
}

Execution Programme::Attendre(pid_t pid)
{
    Execution execution;
    // No process was started: code -1 and empty streams.
    if (pid <= 0)
        return execution;
    int statut = 0;
    const auto limite = Horloge::now() + 60s;
    // Polling with WNOHANG every 10 ms, rather than a blocking wait, lets the minute's limit be
    // enforced; past it the child is killed and reaped so that no zombie is left.
    while (waitpid(pid, &statut, WNOHANG) == 0) {
        if (Horloge::now() > limite) {
            kill(pid, SIGKILL);
            waitpid(pid, &statut, 0);
            ADD_FAILURE() << "still running after a minute";
            break;
        }
        usleep(10000);
    }
    // A child ended by a signal has no exit status and reports -1.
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
    // An empty locale name takes the environment's settings, as the program does; avant holds a
    // copy of the old name, since setlocale's returned text may be overwritten by the next call.
    std::setlocale(LC_ALL, "");
    std::string attendu;
    // The file's date has one-second steps, so every second in the span is tried; the first
    // candidate is kept unless a later one equals octets, e.g. seconds 100 and 101 give 100's
    // bytes unless 101's match.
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
    // rfind from position 0 is a prefix test: the help must start with the usage line.
    EXPECT_EQ(
        execution.sortie.rfind(Lignes("Utilisation : veldrapwm-cli COMMANDE [OPTION]...\n"), 0),
        0u);

    // A command without --port is a usage fault: nothing on the standard output, the message and a
    // hint on the error stream.
    execution = Lancer({"lire"});
    EXPECT_EQ(execution.code, codes::Usage);
    EXPECT_EQ(execution.sortie, "");
    EXPECT_EQ(execution.erreurs, Lignes("veldrapwm-cli : la commande lire demande --port NOM\n"
                                        "Essayez « veldrapwm-cli --help ».\n"));
}

TEST_F(Programme, ARefusedPortNameIsAPortThatDidNotOpen)
{
    // A name outside the serial ports is refused by the program and reported with the status of a
    // port that did not open.
    const Execution execution = Lancer({"linearisation", "--port", "../ttyS0", "oui"});
    EXPECT_EQ(execution.code, codes::PortFerme);
    EXPECT_EQ(execution.erreurs,
              Lignes("veldrapwm-cli : Impossible d'ouvrir le port COM (../ttyS0)\n"
                     "Ce nom ne désigne pas un port série\n"));
}

TEST_F(Programme, PortsPrintsTheMachinesPortsOneALine)
{
    std::string attendu;
    // The expected list comes from the same EnumererPorts the program calls, so the test holds on
    // any machine.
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
    // The table goes as one space-separated argument, a trailing space included.
    for (const int valeur : TableDeDepart)
        table << valeur << ' ';
    Simulateur sim({"--table", table.str()});

    // Taken before the run, so the file's date falls between this second and the one after the
    // run.
    const std::time_t debut = std::time(nullptr);
    Execution execution = Lancer({"lire", "--port", sim.port, "-o", Chemin("sauvegarde")});
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie, "");
    // The program adds .txt to the name -o gives and reports the file on the error stream.
    EXPECT_EQ(execution.erreurs, Lignes("veldrapwm-cli : Table enregistrée dans le fichier " +
                                        Chemin("sauvegarde.txt") + "\n"));
    const std::string octets = Contenu(Chemin("sauvegarde.txt"));
    // FichierEntre returns octets itself only when some second in the span produces these bytes.
    EXPECT_EQ(octets, FichierEntre(TableDeDepart, debut, std::time(nullptr), octets));
    EXPECT_EQ(sim.JournalDe(2), Lecture);

    // The simulator's log spans all three runs, so each expected log extends the one before it.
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
    // VELDRA_CLI instead of the default short-wait build: the real waits are what is tested.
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
    // "-" makes the program read the table file from its standard input.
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
    // A simulator given no --table answers with this table; the error stream, a file here, gets no
    // progress.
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
    // The run's status is the silent controller's even though the other two succeeded.
    EXPECT_EQ(execution.code, codes::ControleurMuet);
    std::istringstream lignes(execution.sortie);
    std::map<std::string, ValeurJson> objets;
    for (std::string ligne; std::getline(lignes, ligne);) {
        // Windows line ends are cut before parsing.
        if (ligne.ends_with('\r'))
            ligne.pop_back();
        const std::optional<ValeurJson> objet = LecteurJson::Lire(ligne);
        ASSERT_TRUE(objet) << ligne;
        // Keyed by port so the lines' order does not matter; a repeated port would be dropped here
        // and fail the count of three.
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
    // Each message is searched anywhere, since the ports' messages may interleave in any order.
    for (const std::string &ligne :
         {"veldrapwm-cli : " + premier.port + " : succès (0)\n",
          "veldrapwm-cli : VELDRA ne répond pas (" + muet.port + ")\nveldrapwm-cli : " + muet.port +
              " : VELDRA ne répond pas (5)\n",
          "veldrapwm-cli : " + dernier.port + " : succès (0)\n"})
        EXPECT_NE(execution.erreurs.find(Lignes(ligne)), std::string::npos) << execution.erreurs;
    // Each answering controller got the write and then, for --verifier, a read.
    std::vector<std::string> journal = EcritureDeLaTable;
    journal.insert(journal.end(), Lecture.begin(), Lecture.end());
    EXPECT_EQ(premier.JournalDe(journal.size()), journal);
    EXPECT_EQ(dernier.JournalDe(journal.size()), journal);
    // The silent controller logged only the write's probe: nothing after it was sent.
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
    // The device is refused as a target file before the port is opened, so the simulator logs
    // nothing.
    EXPECT_EQ(execution.code, codes::Fichier);
    EXPECT_EQ(execution.erreurs,
              Lignes("veldrapwm-cli : Impossible d'enregistrer le fichier " + peripherique +
                     "\nCe n'est pas un fichier mais un périphérique.\n"));
    EXPECT_EQ(sim.Journal(), std::vector<std::string>{});
}

TEST_F(Programme, VerifierPrintsTheEntriesThatDiffer)
{
    ExigerSimulateur();
    // Entry 4 holds 60 instead of the file's 66; the output line gives the entry, the file's
    // value, then the controller's.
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
    // The read logged its probe and nothing more once no answer came.
    EXPECT_EQ(sim.JournalDe(1), std::vector<std::string>{"<23 06>"});
}

TEST_F(Programme, AShortTableReplyIsToldAndNoFileIsWritten)
{
    ExigerSimulateur();
    Simulateur sim({"--reply", "1 2 3 4 5#"});
    const Execution execution = Lancer({"lire", "--port", sim.port, "-o", Chemin("t.txt")});
    // A reply of five values gives ReponseIncomplete, and the -o file is never created.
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
    // With this option the simulator logs only the probe, and all nine table commands are reported
    // as unsent.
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
        // The port follows the command word; ecrire also gets "-" to read the table from standard
        // input.
        arguments.insert(arguments.end(), {"--port", sim.port});
        if (c.commande.front() == "ecrire")
            arguments.push_back("-");
        const Execution execution = Lancer(arguments, OctetsFichierTable(TableDeDepart, "x"));
        // Every hang-up, whatever the command or the moment, gives PortPerdu and the cable
        // message, never the silent-controller one.
        EXPECT_EQ(execution.code, codes::PortPerdu);
        EXPECT_EQ(execution.sortie, "");
        EXPECT_EQ(execution.erreurs,
                  Lignes("veldrapwm-cli : Connexion au port perdue (" + sim.port +
                         ")\nVérifiez le câble et l'adaptateur : qu'ils soient bien branchés, "
                         "et l'adaptateur reconnu par le système\n"));
        // Each case's log ends in the hang-up, showing how far the exchange got.
        EXPECT_EQ(sim.JournalDe(c.journal.size()), c.journal);
    }
}

TEST_F(Programme, AFileThatIsNoTableSendsNothing)
{
    ExigerSimulateur();
    Simulateur sim;
    // PWM9 is beyond the nine entries, so the file is refused and the controller hears nothing.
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
    // The mode command is logged once, followed by two linearisation commands.
    EXPECT_EQ(sim.JournalDe(3), (std::vector<std::string>{"#:ZPA0#", "#:Zi#", "#:Zi#"}));
}

// One line of --journal's file.
struct LigneJournal {
    std::string port;
    std::string sens;
    std::string octets;
};

std::vector<LigneJournal> LireJournal(const std::string &chemin)
{
    std::istringstream texte(Contenu(chemin));
    std::vector<LigneJournal> lignes;
    for (std::string ligne; std::getline(texte, ligne);) {
        if (ligne.ends_with('\r'))
            ligne.pop_back();
        std::istringstream champs(ligne);
        long long millisecondes = -1;
        LigneJournal lue;
        // The milliseconds must read as non-negative; a line ending after its direction leaves
        // octets empty, since get() then meets the end instead of a space.
        champs >> millisecondes >> lue.port >> lue.sens;
        EXPECT_GE(millisecondes, 0) << ligne;
        if (champs.get() == ' ')
            std::getline(champs, lue.octets);
        lignes.push_back(lue);
    }
    return lignes;
}

// What the journal shows of one port: its lines' directions and bytes.
std::vector<std::string> DuPort(const std::vector<LigneJournal> &journal, const std::string &port,
                                std::string_view sens)
{
    // Keeps, in journal order, the bytes of the lines with this port and direction.
    std::vector<std::string> octets;
    for (const LigneJournal &ligne : journal)
        if (ligne.port == port && ligne.sens == sens)
            octets.push_back(ligne.octets);
    return octets;
}

// The journal's bytes against the simulator's log: what each controller received is what the
// journal says was sent to its port, and what it answered is what the journal says came back.
TEST_F(Programme, TheJournalHoldsEveryByteSentAndReceivedOnEachPort)
{
    ExigerSimulateur();
    const std::string table = OctetsFichierTable(TableDeDepart, "x");
    // What the simulator answers to a read of its table, as the journal records it.
    const std::string reponseTable = "3 14 27 41 66 99 150 201 250#";
    struct Cas {
        std::string nom;
        std::vector<std::string> arguments;
        std::size_t ports;
        std::vector<std::string> recus;
    };
    // With --verifier the port is opened twice, which the count of "ouvert" lines checks when
    // three answers came back.
    const std::vector<Cas> cas{
        {"lire", {"lire"}, 1, {"P", reponseTable}},
        {"ecrire --verifier", {"ecrire", "--verifier", "-"}, 1, {"P", "P", reponseTable}},
        {"two ports at once", {"verifier", "-"}, 2, {"P", reponseTable}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        std::vector<std::unique_ptr<Simulateur>> sims;
        std::vector<std::string> arguments = c.arguments;
        for (std::size_t i = 0; i < c.ports; ++i) {
            sims.push_back(std::make_unique<Simulateur>(
                std::vector<std::string>{"--table", "3 14 27 41 66 99 150 201 250"}));
            // Each port goes right after the command word, so the ports end up in reverse order,
            // which the checks do not depend on.
            arguments.insert(arguments.begin() + 1, {"--port", sims.back()->port});
        }
        arguments.insert(arguments.begin() + 1, {"--journal", Chemin("journal.txt")});
        const Execution execution = Lancer(arguments, table);
        ASSERT_EQ(execution.code, codes::Succes) << execution.erreurs;
        const std::vector<LigneJournal> journal = LireJournal(Chemin("journal.txt"));
        for (const auto &sim : sims) {
            const std::vector<std::string> envoyes = DuPort(journal, sim->port, ">");
            // The simulator's log, taken over as many entries as the journal sent, must equal
            // those bytes.
            EXPECT_EQ(sim->JournalDe(envoyes.size()), envoyes);
            EXPECT_EQ(DuPort(journal, sim->port, "<"), c.recus);
            EXPECT_EQ(DuPort(journal, sim->port, "ouvert").size(), c.recus.size() == 3 ? 2u : 1u);
        }
    }
}

// A journal that cannot be created is refused before any port is opened.
TEST_F(Programme, AJournalThatCannotBeWrittenSendsNothing)
{
    ExigerSimulateur();
    Simulateur sim;
    const Execution execution =
        Lancer({"lire", "--port", sim.port, "--journal", Chemin("absent/journal.txt")});
    EXPECT_EQ(execution.code, codes::Fichier);
    EXPECT_NE(execution.erreurs.find("Impossible d'enregistrer le fichier"), std::string::npos)
        << execution.erreurs;
    EXPECT_EQ(sim.Journal(), std::vector<std::string>{});
}

#ifndef _WIN32

// Ctrl+C or SIGTERM while the exchange waits for the controller: the exchange goes no further,
// the port is released (no lock, no exclusive mode left: another user could open it), no file
// is left beside -o's target, and the status tells which stop it was.
TEST_F(Programme, ASignalDuringAnExchangeReleasesThePortAndLeavesNoFile)
{
    ExigerSimulateur();
    struct Cas {
        std::string nom;
        int signal;
        int code;
        std::vector<std::string> commande;
        std::string sonde;
    };
    const std::vector<Cas> cas{
        {"SIGINT during lire -o",
         SIGINT,
         codes::Interrompu,
         {"lire", "-o", Chemin("table.txt")},
         "<23 06>"},
        {"SIGTERM during lire -o",
         SIGTERM,
         codes::Arrete,
         {"lire", "-o", Chemin("table.txt")},
         "<23 06>"},
        {"SIGINT during ecrire", SIGINT, codes::Interrompu, {"ecrire", "-"}, "<06>"},
        {"SIGTERM during ecrire", SIGTERM, codes::Arrete, {"ecrire", "-"}, "<06>"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Simulateur sim;
        std::vector<std::string> arguments = c.commande;
        arguments.insert(arguments.begin() + 1,
                         {"--port", sim.port, "--journal", Chemin("journal.txt")});
        // The program's own waits: the signal comes during the probe's.
        const pid_t pid = Demarrer(arguments, OctetsFichierTable(TableDeDepart, "x"), VELDRA_CLI);
        ASSERT_GT(pid, 0);
        // Once the probe has come, the program waits for its answer.
        const auto limite = Horloge::now() + 30s;
        // Polls every 5 ms, for 30 s at most, until the simulator logs the probe.
        while (sim.Journal().empty() && Horloge::now() < limite)
            std::this_thread::sleep_for(5ms);
        ASSERT_EQ(sim.Journal(), std::vector<std::string>{c.sonde});
        kill(pid, c.signal);
        const Execution execution = Attendre(pid);
        EXPECT_EQ(execution.code, c.code);
        // Compared without Lignes: this test exists only off Windows.
        EXPECT_EQ(execution.erreurs, "veldrapwm-cli : Échange interrompu (" + sim.port + ")\n")
            << c.nom;
        // The journal shows the probe as the only bytes sent: the exchange stopped there.
        EXPECT_EQ(DuPort(LireJournal(Chemin("journal.txt")), sim.port, ">"),
                  std::vector<std::string>{c.sonde});
        EXPECT_FALSE(sim.Tenu());
        // The port is opened as another user would, without becoming the controlling terminal or
        // blocking; TIOCGEXCL then reports whether exclusive mode is still set.
        const int temoin = ::open(("/dev/" + sim.port).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(temoin, 0);
        int exclusif = -1;
        EXPECT_EQ(ioctl(temoin, TIOCGEXCL, &exclusif), 0);
        EXPECT_EQ(exclusif, 0);
        close(temoin);
        // Exactly the fixture's three stream files and the journal: neither the -o target nor any
        // file beside it exists.
        std::vector<std::string> fichiers;
        for (const auto &entree : fs::directory_iterator(dossier))
            fichiers.push_back(entree.path().filename().string());
        std::sort(fichiers.begin(), fichiers.end());
        EXPECT_EQ(fichiers,
                  (std::vector<std::string>{"entree", "erreurs", "journal.txt", "sortie"}));
        // The serial link opens it again, exclusively, as ever.
        PortSerie liaison;
        // The serial link must open the port again, at 9600 baud, 8 bits, no parity and one stop
        // bit.
        EXPECT_EQ(liaison.OuvrirPort(sim.port.c_str(), 9600, 8, PariteAucune, UnBitStop), PortOk);
    }
}

#endif

} // namespace
