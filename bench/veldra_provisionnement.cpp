// How long veldrapwm-cli takes for one command on many controllers at once against one: the
// real program with its real waits, each port a simulated controller on a pseudo-terminal.
// Prints each run's time and the ratio; asserts nothing.
//
//   veldra-provisionnement [PORTS [RUNS] [COMMAND]]   (20, 3, lire; or ecrire, verifier)
#include "Simulateur.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

namespace
{

using Horloge = std::chrono::steady_clock;

// One run of the program on `ports`, its streams to /dev/null; its exit status and time in ms.
std::pair<int, double> Lancer(const std::string &commande, const std::vector<std::string> &ports,
                              const std::string &fichier)
{
    std::vector<std::string> arguments{VELDRA_CLI, commande};
    for (const std::string &port : ports) {
        arguments.push_back("--port");
        arguments.push_back(port);
    }
    if (!fichier.empty())
        arguments.push_back(fichier);
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto debut = Horloge::now();
    pid_t pid = -1;
    int statut = -1;
    if (posix_spawn(&pid, VELDRA_CLI, &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &statut, 0);
    const double ms = std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
    posix_spawn_file_actions_destroy(&actions);
    return {WIFEXITED(statut) ? WEXITSTATUS(statut) : -1, ms};
}

double Mediane(std::vector<double> valeurs)
{
    std::sort(valeurs.begin(), valeurs.end());
    return valeurs[valeurs.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    const int nombre = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int essais = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string commande = argc > 3 ? argv[3] : "lire";
    std::vector<std::unique_ptr<Simulateur>> simulateurs;
    std::vector<std::string> ports;
    for (int i = 0; i < nombre; ++i) {
        simulateurs.push_back(std::make_unique<Simulateur>());
        ports.push_back(simulateurs.back()->port);
    }
    std::string fichier;
    if (commande != "lire") {
        fichier = std::filesystem::temp_directory_path().string() + "/veldra-provisionnement-" +
                  std::to_string(getpid()) + ".txt";
        std::ofstream(fichier) << "0 10 20 40 60 110 160 200 255\n";
    }
    std::vector<double> un, tous;
    for (int essai = 0; essai < essais; ++essai) {
        const auto [codeUn, msUn] = Lancer(commande, {ports.front()}, fichier);
        const auto [codeTous, msTous] = Lancer(commande, ports, fichier);
        std::printf("%s: 1 port %.0f ms (exit %d), %d ports %.0f ms (exit %d)\n", commande.c_str(),
                    msUn, codeUn, nombre, msTous, codeTous);
        un.push_back(msUn);
        tous.push_back(msTous);
    }
    std::printf("median: 1 port %.0f ms, %d ports %.0f ms, ratio %.3f\n", Mediane(un), nombre,
                Mediane(tous), Mediane(tous) / Mediane(un));
    if (!fichier.empty())
        std::remove(fichier.c_str());
    return 0;
}
