// The program's command line: the command, the port and the file it works on.
#pragma once

#include <string>
#include <variant>
#include <vector>

enum class Commande { Ports, Lire, Ecrire, Verifier, Mode, Linearisation };

struct Demande {
    Commande commande = Commande::Ports;
    std::string port;
    // ecrire and verifier: the table file, "-" for the standard input. lire: the file to write,
    // empty or "-" for the standard output.
    std::string fichier;
    // mode: 1, 0, 8, 2 or 4, as the window's radio buttons number them.
    int mode = 1;
    // linearisation: on or off.
    bool linearisation = false;

    bool operator==(const Demande &) const = default;
};

struct DemandeAide {
    bool operator==(const DemandeAide &) const = default;
};

struct DemandeVersion {
    bool operator==(const DemandeVersion &) const = default;
};

// Why the command line makes no sense, in French, without a capital or a full stop.
struct ErreurUsage {
    std::string raison;

    bool operator==(const ErreurUsage &) const = default;
};

using LigneCommande = std::variant<Demande, DemandeAide, DemandeVersion, ErreurUsage>;

// Reads the arguments that follow the program's name. --help and --version win wherever they
// stand before "--".
LigneCommande LireLigneCommande(const std::vector<std::string> &arguments);

// What --help and --version print.
std::string TexteAide();
std::string TexteVersion();
