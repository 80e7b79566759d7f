// The program's command line: the command, the port and the file it works on.
#pragma once

#include "shapes.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class Commande { Ports, Lire, Ecrire, Verifier, Mode, Linearisation, Forme };

struct Demande {
    Commande commande = Commande::Ports;
    // The port the command works on: the first named.
    std::string port;
    // ecrire and verifier: the table file, "-" for the standard input. lire and forme: the file
    // to write, "-" for the table file on the standard output, empty for the values' line.
    std::string fichier;
    // mode: 1, 0, 8, 2 or 4, as the window's radio buttons number them.
    int mode = 1;
    // linearisation: on or off.
    bool linearisation = false;
    // Every port named by --port, in their order; the commands run on each at the same time,
    // and on those of the file --ports-depuis names, after them.
    std::vector<std::string> ports;
    std::string fichierPorts;
    // One JSON object a line on the standard output for each port, and no progress line.
    bool json = false;
    // ecrire: the table read back in an exchange of its own and compared.
    bool verifierEcriture = false;
    formes::ParametresForme forme;
    // Every byte sent and received on the lines, written to this file (line_journal.h).
    std::string journal;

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

// "lire", "ecrire"...: the command's name on the command line.
std::string_view NomDeCommande(Commande commande);

// What --help and --version print.
std::string TexteAide();
std::string TexteVersion();
