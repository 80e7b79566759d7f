// The commands, each one whole: the file read, the exchange made, the outcome told and turned
// into the exit status.
#pragma once

#include "command_line.h"
#include "progress.h"
#include "protocol.h"

#include <ctime>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What the commands work with: the program's streams, its waits, its clock.
struct Environnement {
    std::ostream &sortie;
    std::ostream &erreurs;
    std::istream &entree;
    Avancement &avancement;
    // The local time, for the table file's date line.
    std::function<std::tm()> maintenant;
    // Where Linux lists the ports.
    std::string racineSysfs = "/sys";
    // Makes the output stream carry the table file's bytes unchanged; none when it does already.
    std::function<void()> sortieEnOctets{};
    // Where udev keeps the ports' stable names.
    std::string dossierParId = "/dev/serial/by-id";
    // Hears every byte of the exchanges: the journal of --journal, or none.
    echanges::ObservateurLigne *journal = nullptr;
    // Called once the files are read, before the first port opens: from then on a stop asked
    // (Ctrl+C, SIGTERM) is noted, and the waits throw Interruption (stop_request.h).
    std::function<void()> surveillerArret{};
    // 0, or the exit status of the stop asked.
    std::function<int()> arretDemande{};
};

// An entry that is not what it should be.
struct Difference {
    int index = 0;
    int attendu = 0;
    int lu = 0;

    bool operator==(const Difference &) const = default;
};

// What a command did on one port, as the outcome line and the JSON tell it.
struct Bilan {
    int code = 0;
    // The controller's table, once read whole; the table sent, once the line took it whole.
    std::optional<TableauPwm> tableLue;
    std::optional<TableauPwm> tableEcrite;
    // verifier and ecrire --verifier, once compared.
    std::optional<std::vector<Difference>> differences;
    // How many values the table reply held, once the controller answered the probe.
    std::optional<int> valeursLues;
    // lire -o, forme -o: the file written.
    std::string fichierEcrit;
};

// Runs the command, on each of its ports at the same time when there are several; returns the
// exit status (exit_codes.h).
int Executer(const Demande &demande, Environnement &environnement);
