// The simulated controller (tools/veldra-sim), run as its own program on a pseudo-terminal for
// one test, by the core's, the command-line program's and the window's tests alike. On Linux the
// test starts it; under Wine a shell started from the test runs the Linux program, given by its
// path in VELDRA_SIM, and the port is Wine's path to its pseudo-terminal.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;
#endif

// One run of veldra-sim: started with its options and a log of its own, stopped at the end.
class Simulateur
{
public:
    // The simulator's path, or nullptr where there is none to run (Windows without Wine's
    // test script).
    static const char *Programme()
    {
#ifdef _WIN32
        return std::getenv("VELDRA_SIM");
#else
        return VELDRA_SIM;
#endif
    }

    explicit Simulateur(const std::vector<std::string> &options = {})
    {
        if (Programme() != nullptr)
            Demarrer(options);
    }

    ~Simulateur()
    {
        Arreter();
    }

    Simulateur(const Simulateur &) = delete;
    Simulateur &operator=(const Simulateur &) = delete;

    // Stops it as a user would, and tells how it ended: its exit code, or -1.
    int Arreter();

    std::vector<std::string> Journal() const
    {
        std::ifstream fichier(CheminLocal(journal));
        std::vector<std::string> lignes;
        for (std::string ligne; std::getline(fichier, ligne);)
            lignes.push_back(ligne);
        return lignes;
    }

    // The log once it holds `lignes` lines, or as it stands after two seconds: the simulator
    // logs a command a moment after the tool sent it.
    std::vector<std::string> JournalDe(std::size_t lignes) const
    {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        auto journal = Journal();
        while (journal.size() < lignes && std::chrono::steady_clock::now() < limite) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            journal = Journal();
        }
        return journal;
    }

    // Whether some program holds the port for itself, as the tool does during an exchange.
    // Under Wine a second open of a port already held succeeds: there, it is never seen held.
    bool Tenu() const;
#ifdef _WIN32
    static constexpr bool TenueVisible = false;
#else
    static constexpr bool TenueVisible = true;
#endif

    std::string port; // "pts/N"; under Wine "unix\dev\pts\N"

private:
    void Demarrer(const std::vector<std::string> &options);

    // A Linux path as this program opens it: under Wine through the drive Z:, the root.
    static std::string CheminLocal(const std::string &chemin)
    {
#ifdef _WIN32
        return "Z:" + chemin;
#else
        return chemin;
#endif
    }

    static inline int numero = 0;
    int fin = -1;
    std::string journal; // the Linux path
#ifdef _WIN32
    bool lance = false;
    std::string base; // the Linux path of the run's files, without their extension
#else
    pid_t pid = -1;
#endif
};

#ifdef _WIN32

// A shell runs the simulator in the background, its port name into a file; it stops it once the
// file ".stop" appears, or after ten minutes should this process end without stopping it (what
// Wine starts from here runs apart from it), and writes how it ended into the file ".fin".
inline void Simulateur::Demarrer(const std::vector<std::string> &options)
{
    LARGE_INTEGER instant{};
    QueryPerformanceCounter(&instant);
    base = "/tmp/veldra-sim-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(instant.QuadPart) + "-" + std::to_string(++numero);
    journal = base + ".log";
    const auto cite = [](const std::string &texte) {
        std::string cite = "'";
        for (const char c : texte)
            cite += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return cite + "'";
    };
    std::string simulateur = cite(Programme()) + " --log " + cite(journal);
    for (const std::string &option : options)
        simulateur += " " + cite(option);
    const std::string script = simulateur + " >" + cite(base + ".port") +
                               " & s=$!; n=0; while [ ! -e " + cite(base + ".stop") +
                               " ] && [ $n -lt 6000 ]; do sleep 0.1; n=$((n+1)); done; kill $s; "
                               "wait $s; echo $? >" +
                               cite(base + ".fin");
    std::string ligne = "Z:\\bin\\sh -c \"" + script + "\"";
    STARTUPINFOA demarrage{};
    demarrage.cb = sizeof demarrage;
    PROCESS_INFORMATION processus{};
    if (!CreateProcessA(nullptr, ligne.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &demarrage, &processus))
        return;
    for (HANDLE poignee : {processus.hProcess, processus.hThread})
        if (poignee != nullptr)
            CloseHandle(poignee);
    lance = true;
    // Its first line is the port name; it comes at once or something is wrong.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string nom;
    while (std::chrono::steady_clock::now() < limite) {
        std::ifstream fichier(CheminLocal(base + ".port"));
        if (std::getline(fichier, nom) && fichier.good())
            break;
        nom.clear();
        Sleep(10);
    }
    if (nom.rfind("pts/", 0) == 0)
        port = "unix\\dev\\pts\\" + nom.substr(4);
}

inline int Simulateur::Arreter()
{
    if (!lance)
        return fin;
    lance = false;
    std::ofstream(CheminLocal(base + ".stop")).put('\n');
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < limite) {
        std::ifstream fichier(CheminLocal(base + ".fin"));
        if (fichier >> fin)
            break;
        Sleep(10);
    }
    for (const char *extension : {".log", ".port", ".stop", ".fin"})
        std::remove(CheminLocal(base + extension).c_str());
    return fin;
}

// The tool opens its port without sharing it: while it holds it, this open is refused.
inline bool Simulateur::Tenu() const
{
    const HANDLE poignee = CreateFileA(("\\\\.\\" + port).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (poignee == INVALID_HANDLE_VALUE)
        return true;
    CloseHandle(poignee);
    return false;
}

#else

inline void Simulateur::Demarrer(const std::vector<std::string> &options)
{
    journal = std::filesystem::temp_directory_path().string() + "/veldra-sim-" +
              std::to_string(getpid()) + "-" + std::to_string(++numero) + ".log";
    std::vector<std::string> arguments{VELDRA_SIM, "--log", journal};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char *> argv;
    for (auto &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
    if (posix_spawn(&pid, VELDRA_SIM, &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(tube[1]);

    // Its first line is the port name; it comes at once or something is wrong.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    char c = 0;
    pollfd p{tube[0], POLLIN, 0};
    while (std::chrono::steady_clock::now() < limite && poll(&p, 1, 100) >= 0) {
        if (p.revents == 0)
            continue;
        if (read(tube[0], &c, 1) != 1 || c == '\n')
            break;
        port += c;
    }
    close(tube[0]);
}

inline int Simulateur::Arreter()
{
    if (pid <= 0)
        return fin;
    kill(pid, SIGTERM);
    int statut = 0;
    for (int i = 0; i < 200 && waitpid(pid, &statut, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(pid, &statut, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &statut, 0);
    }
    pid = -1;
    fin = WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    std::remove(journal.c_str());
    return fin;
}

// The tool locks its port while it holds it.
inline bool Simulateur::Tenu() const
{
    const std::string chemin = "/dev/" + port;
    const int fd = ::open(chemin.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool verrouille = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return verrouille;
}

#endif
