#include "command_line.h"

#include "exchanges.h"
#include "exit_codes.h"
#include "messages.h"

#include <array>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>

namespace
{

struct NomCommande {
    std::string_view nom;
    Commande commande;
    // What follows the command besides the options, for the messages; empty when nothing does.
    std::string_view argument;
};

constexpr std::array<NomCommande, 6> Commandes{{
    {"ports", Commande::Ports, ""},
    {"lire", Commande::Lire, ""},
    {"ecrire", Commande::Ecrire, "FICHIER"},
    {"verifier", Commande::Verifier, "FICHIER"},
    {"mode", Commande::Mode, "MODE"},
    {"linearisation", Commande::Linearisation, "oui ou non"},
}};

// Each operating mode by its number and by its name.
struct NomMode {
    std::string_view nom;
    int mode;
};

constexpr std::array<NomMode, 10> Modes{{
    {"1", 1},
    {"reglage", 1},
    {"0", 0},
    {"pwm0", 0},
    {"8", 8},
    {"pwm8", 8},
    {"2", 2},
    {"test2", 2},
    {"4", 4},
    {"test4", 4},
}};

#ifdef _WIN32
constexpr std::string_view ExemplePort = "COM3";
#else
constexpr std::string_view ExemplePort = "ttyUSB0";
#endif

std::string Secondes(std::chrono::milliseconds duree)
{
    return std::to_string(duree.count() / 1000) + " s";
}

// The exit codes, one a line, as the help and the manual page tell them.
std::string EtatsDeSortie()
{
    const std::array<std::pair<codes::CodeSortie, std::string_view>, 8> etats{{
        {codes::Succes, "succès"},
        {codes::Differences, "verifier : la table du contrôleur diffère du fichier"},
        {codes::Usage, "ligne de commande incorrecte"},
        {codes::Fichier, "fichier illisible, qui n'est pas une table, ou impossible à enregistrer"},
        {codes::PortFerme, "port impossible à ouvrir"},
        {codes::ControleurMuet, "VELDRA ne répond pas"},
        {codes::ReponseIncomplete, "réponse incomplète de VELDRA : moins de neuf valeurs lues"},
        {codes::CommandesNonPrises, "commandes que la liaison n'a pas prises"},
    }};
    std::string texte;
    for (const auto &[code, sens] : etats)
        texte += "  " + std::to_string(code) + "  " + std::string(sens) + "\n";
    return texte;
}

} // namespace

LigneCommande LireLigneCommande(const std::vector<std::string> &arguments)
{
    for (const std::string &argument : arguments) {
        if (argument == "--")
            break;
        if (argument == "-h" || argument == "--help")
            return DemandeAide{};
        if (argument == "-v" || argument == "--version")
            return DemandeVersion{};
    }

    std::optional<std::string> port;
    std::optional<std::string> sortie;
    std::vector<std::string> positionnels;
    bool options = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (!options || argument == "-" || !argument.starts_with('-')) {
            positionnels.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options = false;
            continue;
        }
        // "--port=NOM" or "--port NOM"; a short option takes the next argument.
        const bool longue = argument.starts_with("--");
        const std::size_t egal = longue ? argument.find('=') : std::string::npos;
        const std::string option = argument.substr(0, egal);
        std::optional<std::string> *valeur = nullptr;
        if (option == "-p" || option == "--port")
            valeur = &port;
        else if (option == "-o" || option == "--sortie")
            valeur = &sortie;
        else
            return ErreurUsage{"option inconnue : " + argument};
        const std::string nom = valeur == &port ? "--port" : "--sortie";
        if (valeur->has_value())
            return ErreurUsage{"option " + nom + " donnée deux fois"};
        if (egal != std::string::npos)
            *valeur = argument.substr(egal + 1);
        else if (i + 1 < arguments.size())
            *valeur = arguments[++i];
        else
            return ErreurUsage{"l'option " + option + " attend une valeur"};
    }

    if (positionnels.empty())
        return ErreurUsage{"commande manquante"};
    const NomCommande *commande = nullptr;
    for (const NomCommande &connue : Commandes)
        if (connue.nom == positionnels[0])
            commande = &connue;
    if (commande == nullptr)
        return ErreurUsage{"commande inconnue : " + positionnels[0]};
    const std::string nomCommande(commande->nom);

    Demande demande;
    demande.commande = commande->commande;
    if (demande.commande == Commande::Ports) {
        if (port)
            return ErreurUsage{"la commande ports ne prend pas de port"};
    } else if (!port) {
        return ErreurUsage{"la commande " + nomCommande + " demande --port NOM"};
    } else {
        demande.port = *port;
    }
    if (sortie && demande.commande != Commande::Lire)
        return ErreurUsage{"seule la commande lire prend l'option --sortie"};
    if (sortie && sortie->empty())
        return ErreurUsage{"l'option --sortie attend un nom de fichier"};

    const std::size_t attendus = commande->argument.empty() ? 0 : 1;
    if (positionnels.size() > attendus + 1)
        return ErreurUsage{"argument en trop : " + positionnels[attendus + 1]};
    if (positionnels.size() < attendus + 1)
        return ErreurUsage{"la commande " + nomCommande + " demande " +
                           std::string(commande->argument)};

    switch (demande.commande) {
    case Commande::Ports:
        break;
    case Commande::Lire:
        demande.fichier = sortie.value_or("");
        break;
    case Commande::Ecrire:
    case Commande::Verifier:
        demande.fichier = positionnels[1];
        break;
    case Commande::Mode: {
        const NomMode *mode = nullptr;
        for (const NomMode &connu : Modes)
            if (connu.nom == positionnels[1])
                mode = &connu;
        if (mode == nullptr)
            return ErreurUsage{"mode inconnu : " + positionnels[1] +
                               " (1, 0, 8, 2 ou 4 ; reglage, pwm0, pwm8, test2 ou test4)"};
        demande.mode = mode->mode;
        break;
    }
    case Commande::Linearisation:
        if (positionnels[1] != "oui" && positionnels[1] != "non")
            return ErreurUsage{"la commande linearisation demande oui ou non, pas " +
                               positionnels[1]};
        demande.linearisation = positionnels[1] == "oui";
        break;
    }
    return demande;
}

std::string TexteAide()
{
    const std::string port(ExemplePort);
    return "Usage : " + std::string(NomProgramme) + " COMMANDE [OPTION]...\n" +
           "Lit, écrit et vérifie la table des PWM des micro-pas d'un contrôleur VELDRA par une\n"
           "liaison série, sans fenêtre, comme le font les boutons de VeldraPwm.\n"
           "\n"
           "Commandes :\n"
           "  ports                          les ports série de la machine, un par ligne, ceux\n"
           "                                 qu'offre la liste Port de la fenêtre\n"
           "  lire --port NOM [-o FICHIER]   lit la table comme « Lecture VD » et l'écrit comme\n"
           "                                 « Sauvegarder » dans FICHIER (son extension devient\n"
           "                                 .txt), ou sur la sortie standard\n"
           "  ecrire --port NOM FICHIER      écrit toute la table de FICHIER (- : l'entrée\n"
           "                                 standard) comme « Ecriture VD »\n"
           "  verifier --port NOM FICHIER    lit la table et la compare à FICHIER ; affiche\n"
           "                                 chaque entrée qui diffère\n"
           "  mode --port NOM MODE           choisit le mode de fonctionnement, comme les\n"
           "                                 boutons Opérations de la fenêtre :\n"
           "                                   1, reglage  Réglage Pwm1 à PWM7\n"
           "                                   0, pwm0     Réglage Pwm0, puis linéarisation\n"
           "                                   8, pwm8     Réglage Pwm8, puis linéarisation\n"
           "                                   2, test2    Test sur 2 demi-pas\n"
           "                                   4, test4    Test sur 4 demi-pas\n"
           "  linearisation --port NOM oui|non\n"
           "                                 active ou désactive la linéarisation\n"
           "\n"
           "Options :\n"
           "  -p, --port NOM         le port du contrôleur (par exemple " +
           port +
           ")\n"
           "  -o, --sortie FICHIER   lire : le fichier où écrire la table (- : la sortie\n"
           "                         standard)\n"
           "  -h, --help             affiche cette aide\n"
           "  -v, --version          affiche la version du programme\n"
           "\n"
           "Une lecture dure " +
           Secondes(echanges::DureeLecture) + ", une écriture " +
           Secondes(echanges::DureeEcriture) + " : le contrôleur a " +
           Secondes(echanges::DelaiReponse) +
           " pour répondre.\n"
           "\n"
           "État de sortie :\n" +
           EtatsDeSortie();
}

std::string TexteVersion()
{
    return std::string(NomProgramme) + " " VELDRA_VERSION "\n";
}
