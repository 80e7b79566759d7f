// The simulated controller (tools/veldra-sim), run as its own program on a pseudo-terminal for
// one test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// One run of veldra-sim: started with its options and a log of its own, stopped at the end.
class Simulateur
{
public:
    explicit Simulateur(std::vector<std::string> options)
    {
        journal = ::testing::TempDir() + "veldra-sim-" + std::to_string(getpid()) + "-" +
                  std::to_string(++numero) + ".log";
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

    ~Simulateur() { Arreter(); }

    // Stops it as a user would, and tells how it ended: its exit code, or -1.
    int Arreter()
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

    std::vector<std::string> Journal() const
    {
        std::ifstream fichier(journal);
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

    std::string port; // "pts/N"

private:
    static inline int numero = 0;
    pid_t pid = -1;
    int fin = -1;
    std::string journal;
};
