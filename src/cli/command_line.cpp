/*
 * Turns the arguments after the program's name into one of four answers: a command to run, a
 * request for help, a request for the version, or a usage error with its reason. A first pass
 * looks only for -h and -v. A second pass sorts the arguments into option values and positional
 * words. The code then checks which options go with the named command and reads that command's own
 * argument: a mode, oui/non, or a shape with its amplitude, exponent and start value. The
 * Commandes table feeds the parsing, NomDeCommande and the argument names in the error messages,
 * while TexteAide assembles the help from the exchange durations and the exit codes.
 */
#include "command_line.h"

#include "exchanges.h"
#include "exit_codes.h"
#include "exit_meanings.h"
#include "messages.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace
{

// One known command: the word typed, the value it parses to, and the name of its single positional
// argument. Whether that name is empty also decides how many positional words the command accepts.
struct NomCommande {
    std::string_view nom;
    Commande commande;
    // What follows the command besides the options, for the messages; empty when nothing does.
    std::string_view argument;
};

// Lookups compare the whole word, so the order here does not matter; each name and each command
// value appears once.
constexpr std::array<NomCommande, 7> Commandes{{
    {"ports", Commande::Ports, ""},
    {"lire", Commande::Lire, ""},
    {"ecrire", Commande::Ecrire, "FICHIER"},
    {"verifier", Commande::Verifier, "FICHIER"},
    {"mode", Commande::Mode, "MODE"},
    {"linearisation", Commande::Linearisation, "oui ou non"},
    {"forme", Commande::Forme, "FORME"},
}};

// Each operating mode by its number and by its name.
struct NomMode {
    std::string_view nom;
    int mode;
};

// Two spellings per mode, a digit and a word. The argument is lowercased before comparing, so
// "PWM8" and "8" both give mode 8.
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
// Used only as the example port in the help text.
constexpr std::string_view ExemplePort = "COM3";
#else
constexpr std::string_view ExemplePort = "ttyUSB0";
#endif

// Integer division drops the remainder: 2500 ms prints as "2 s".
std::string Secondes(std::chrono::milliseconds duree)
{
    return std::to_string(duree.count() / 1000) + " s";
}

// The exit codes, one a line, as the help and the manual page tell them.
std::string EtatsDeSortie()
{
    // Codes below 10 get two more leading spaces than two-digit codes, so the numbers line up: 2
    // gives "    2  " and 10 gives "  10  ".
    std::string texte;
    for (const int code :
         {codes::Succes, codes::Differences, codes::Usage, codes::Fichier, codes::PortFerme,
          codes::ControleurMuet, codes::ReponseIncomplete, codes::CommandesNonPrises,
          codes::PortPerdu, codes::Interrompu, codes::Arrete})
        texte += std::string(code < 10 ? "    " : "  ") + std::to_string(code) + "  " +
                 std::string(SensDuCode(code)) + "\n";
    return texte;
}

// Mode names and oui/non in any case: ASCII letters only, as they are.
std::string EnMinuscules(std::string texte)
{
    // Works byte by byte, so bytes outside A–Z, including each byte of an accented UTF-8 letter,
    // pass through unchanged.
    for (char &c : texte)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return texte;
}

// A whole number of at most four digits, no sign.
std::optional<int> Entier(std::string_view texte)
{
    // At most four digits keeps the value at or below 9999, so the int never overflows. Leading
    // zeros are accepted ("0255" gives 255); a sign, a space or an empty text is refused.
    if (texte.empty() || texte.size() > 4)
        return std::nullopt;
    int valeur = 0;
    for (const char c : texte) {
        if (c < '0' || c > '9')
            return std::nullopt;
        valeur = valeur * 10 + (c - '0');
    }
    return valeur;
}

// A decimal number written with a full stop or a comma ("1.5", "1,5", "2"), read without the
// C locale, whose separator would depend on the user's settings.
std::optional<double> Decimal(std::string_view texte)
{
    // The first full stop or comma splits the text, and any later separator falls into the decimal
    // part, where the digit check rejects it: "1.5,2" is refused.
    const std::size_t separateur = texte.find_first_of(".,");
    const std::string_view entiere = texte.substr(0, separateur);
    const std::string_view decimales =
        separateur == std::string_view::npos ? std::string_view() : texte.substr(separateur + 1);
    // No integer part (".5") or a separator with nothing after it ("2.") is refused. Twelve digits
    // at most keeps the combined integer below 10^12, well inside long long.
    if (entiere.empty() || entiere.size() + decimales.size() > 12 ||
        (separateur != std::string_view::npos && decimales.empty()))
        return std::nullopt;
    const auto chiffre = [](char c) { return c >= '0' && c <= '9'; };
    if (!std::all_of(entiere.begin(), entiere.end(), chiffre) ||
        !std::all_of(decimales.begin(), decimales.end(), chiffre))
        return std::nullopt;
    // The digits are read as one integer and then scaled back. "1,25" gives 125 over 10^2, which
    // is 1.25.
    long long chiffres = 0;
    for (const char c : std::string(entiere) + std::string(decimales))
        chiffres = chiffres * 10 + (c - '0');
    return static_cast<double>(chiffres) / std::pow(10.0, static_cast<double>(decimales.size()));
}

} // namespace

// This first pass answers help or version before any other check, so "lire --inconnue -h" still
// prints the help. A "-h" after "--" is only a positional word.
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

    // The options that take a value, by their long name; --port alone may be repeated.
    std::vector<std::string> ports;
    // An option is unset until it is seen. has_value() is then what detects it being given twice.
    std::optional<std::string> sortie, fichierPorts, amplitude, exposant, depart, journal;
    // Maps each long option to the slot that receives its value. --port is left out on purpose: a
    // lookup that finds nothing means either --port or an unknown option.
    const std::array<std::pair<std::string_view, std::optional<std::string> *>, 6> valeurs{{
        {"--sortie", &sortie},
        {"--journal", &journal},
        {"--ports-depuis", &fichierPorts},
        {"--amplitude", &amplitude},
        {"--exposant", &exposant},
        {"--depart", &depart},
    }};
    bool json = false;
    bool verifierEcriture = false;
    std::vector<std::string> positionnels;
    bool options = true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // Once "--" has been seen, and for a lone "-" (the standard stream as a file name), the
        // argument is positional even if it starts with a dash.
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
        // Only long options are split at '='. "-p=x" keeps the whole text as its option name and
        // is reported as unknown.
        const std::size_t egal = longue ? argument.find('=') : std::string::npos;
        std::string option = argument.substr(0, egal);
        if (option == "-p")
            option = "--port";
        else if (option == "-o")
            option = "--sortie";
        // The two flags take no value. "--json=1" falls through to the table lookup, is not found
        // there, and is reported as an unknown option.
        if ((option == "--json" || option == "--verifier") && egal == std::string::npos) {
            (option == "--json" ? json : verifierEcriture) = true;
            continue;
        }
        std::optional<std::string> *valeur = nullptr;
        for (const auto &[nom, place] : valeurs)
            if (nom == option)
                valeur = place;
        if (valeur == nullptr && option != "--port")
            return ErreurUsage{"option inconnue : " + argument};
        // A repeated value option is refused. Repeated --port is allowed here; a repeated port
        // name is caught below instead.
        if (valeur != nullptr && valeur->has_value())
            return ErreurUsage{"option " + option + " donnée deux fois"};
        std::string texte;
        if (egal != std::string::npos)
            texte = argument.substr(egal + 1);
        else if (i + 1 < arguments.size())
            texte = arguments[++i];
        else
            return ErreurUsage{"l'option " + argument + " attend une valeur"};
        if (valeur == nullptr) {
            // Port names are compared exactly as typed. "--port A --port A" is refused, but two
            // spellings of one device are not detected.
            if (std::find(ports.begin(), ports.end(), texte) != ports.end())
                return ErreurUsage{"port nommé deux fois : " + texte};
            ports.push_back(std::move(texte));
        } else {
            *valeur = std::move(texte);
        }
    }

    if (positionnels.empty())
        return ErreurUsage{"commande manquante"};
    // The first positional word is always the command. Options may stand before or after it.
    const NomCommande *commande = nullptr;
    for (const NomCommande &connue : Commandes)
        if (connue.nom == positionnels[0])
            commande = &connue;
    if (commande == nullptr)
        return ErreurUsage{"commande inconnue : " + positionnels[0]};
    const std::string nomCommande(commande->nom);

    Demande demande;
    demande.commande = commande->commande;
    demande.json = json;
    // ports and forme need no serial port; every other command must name at least one port,
    // directly or through a file.
    const bool surPort = demande.commande != Commande::Ports && demande.commande != Commande::Forme;
    if (!surPort) {
        if (!ports.empty() || fichierPorts)
            return ErreurUsage{"la commande " + nomCommande + " ne prend pas de port"};
    } else if (ports.empty() && !fichierPorts) {
        return ErreurUsage{"la commande " + nomCommande + " demande --port NOM"};
    } else {
        // When only --ports-depuis is given, the single port field stays empty and the ports come
        // from the file.
        demande.port = ports.empty() ? std::string() : ports.front();
        demande.ports = std::move(ports);
        demande.fichierPorts = fichierPorts.value_or("");
    }
    if (fichierPorts && fichierPorts->empty())
        return ErreurUsage{"l'option --ports-depuis attend un nom de fichier"};
    if (journal && !surPort)
        return ErreurUsage{"la commande " + nomCommande + " ne prend pas l'option --journal"};
    if (journal && journal->empty())
        return ErreurUsage{"l'option --journal attend un nom de fichier"};
    demande.journal = journal.value_or("");
    const bool ecrit = demande.commande == Commande::Lire || demande.commande == Commande::Forme;
    if (sortie && !ecrit)
        return ErreurUsage{"seules les commandes lire et forme prennent l'option --sortie"};
    if (sortie && sortie->empty())
        return ErreurUsage{"l'option --sortie attend un nom de fichier"};
    // --ports-depuis counts as several ports even if its file names just one, because the file is
    // not read here.
    if (sortie && (demande.ports.size() > 1 || fichierPorts))
        return ErreurUsage{"l'option --sortie ne va qu'avec un seul port"};
    if (sortie && *sortie == "-" && json)
        return ErreurUsage{"l'option --json ne va pas avec --sortie - : la sortie standard porte "
                           "le JSON"};
    if (verifierEcriture && demande.commande != Commande::Ecrire)
        return ErreurUsage{"seule la commande ecrire prend l'option --verifier"};
    demande.verifierEcriture = verifierEcriture;
    if ((amplitude || exposant || depart) && demande.commande != Commande::Forme)
        return ErreurUsage{"seule la commande forme prend les options --amplitude, --exposant et "
                           "--depart"};

    // The number of positional words allowed after the command is zero or one. For "ecrire --port
    // X a.txt b.txt", one is allowed, so "b.txt" is reported as extra.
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
        // Without -o, fichier stays empty and lire prints the line of values. "-" writes the table
        // file to the standard output.
        demande.fichier = sortie.value_or("");
        break;
    case Commande::Ecrire:
    case Commande::Verifier:
        demande.fichier = positionnels[1];
        break;
    case Commande::Mode: {
        // The typed word is lowercased on each comparison. "Test4" matches "test4" and gives 4.
        const NomMode *mode = nullptr;
        for (const NomMode &connu : Modes)
            if (connu.nom == EnMinuscules(positionnels[1]))
                mode = &connu;
        if (mode == nullptr)
            return ErreurUsage{"mode inconnu : " + positionnels[1] +
                               " (1, 0, 8, 2 ou 4 ; reglage, pwm0, pwm8, test2 ou test4)"};
        demande.mode = mode->mode;
        break;
    }
    case Commande::Linearisation: {
        const std::string reponse = EnMinuscules(positionnels[1]);
        if (reponse != "oui" && reponse != "non")
            return ErreurUsage{"la commande linearisation demande oui ou non, pas " +
                               positionnels[1]};
        demande.linearisation = reponse == "oui";
        break;
    }
    case Commande::Forme: {
        // The shape name is lowercased before the lookup, just as modes and oui/non are.
        const std::optional<formes::Forme> forme =
            formes::FormeNommee(EnMinuscules(positionnels[1]));
        if (!forme)
            return ErreurUsage{"forme inconnue : " + positionnels[1] +
                               " (sinus, puissance, depart ou ligne)"};
        demande.fichier = sortie.value_or("");
        formes::ParametresForme &parametres = demande.forme;
        parametres.forme = *forme;
        const std::string nomForme(formes::NomForme(*forme));
        if (exposant && !formes::UtiliseExposant(*forme))
            return ErreurUsage{"la forme " + nomForme + " ne prend pas d'exposant"};
        if (depart && !formes::UtiliseDepart(*forme))
            return ErreurUsage{"la forme " + nomForme + " ne prend pas de départ"};
        // Without --amplitude, the amplitude defaults to AmplitudeMax. Text that is not digits
        // gives no value and hits the same error as an out-of-range number.
        const std::optional<int> a = amplitude ? Entier(*amplitude) : formes::AmplitudeMax;
        if (!a || *a < formes::AmplitudeMin || *a > formes::AmplitudeMax)
            return ErreurUsage{"l'amplitude va de 1 à 255, pas " + amplitude.value_or("")};
        parametres.amplitude = *a;
        if (exposant) {
            // An exponent that cannot be read is stored as 0.0. It is not refused here but left
            // for the ParametresValides check below.
            const std::optional<double> k = Decimal(*exposant);
            parametres.exposant = k.value_or(0.0);
        }
        // The start value defaults to 0 and can never be negative, since Entier accepts no sign.
        // It is checked against the amplitude already set: amplitude 100 with --depart 150 is
        // refused.
        const std::optional<int> s = depart ? Entier(*depart) : 0;
        if (!s || *s > parametres.amplitude)
            return ErreurUsage{"le départ va de 0 à l'amplitude (" +
                               std::to_string(parametres.amplitude) + "), pas " +
                               depart.value_or("")};
        parametres.depart = *s;
        // Amplitude and start value are checked: only the exponent is left.
        if (!formes::ParametresValides(parametres))
            return ErreurUsage{"l'exposant va de 0.5 à 2 (ou 0,5 à 2), pas " + *exposant};
        break;
    }
    }
    return demande;
}

// Linear search through Commandes; an empty view comes back only for a value missing from the
// table.
std::string_view NomDeCommande(Commande commande)
{
    for (const NomCommande &connue : Commandes)
        if (connue.commande == commande)
            return connue.nom;
    return {};
}

std::string TexteAide()
{
    const std::string port(ExemplePort);
    // The first operand is a std::string, so the string literals that follow can be chained onto
    // it with +. The three durations come from the exchange code, so the help follows any change
    // to them.
    return "Utilisation : " + std::string(NomProgramme) + " COMMANDE [OPTION]...\n" +
           "Lit, écrit et vérifie la table des PWM des micro-pas d'un contrôleur VELDRA par une\n"
           "liaison série, sans fenêtre, comme le font les boutons de VeldraPwm.\n"
           "\n"
           "Commandes :\n"
           "  ports                          les ports série de la machine, un par ligne, ceux\n"
           "                                 qu'offre la liste Port de la fenêtre\n"
           "  lire --port NOM [-o FICHIER]   lit la table comme « Lecture VD » ; l'affiche en\n"
           "                                 une ligne de neuf valeurs (PWM0 d'abord), ou\n"
           "                                 l'écrit comme « Sauvegarder » dans FICHIER (son\n"
           "                                 extension devient .txt ; - : la sortie standard)\n"
           "  ecrire --port NOM [--verifier] FICHIER\n"
           "                                 écrit toute la table de FICHIER (- : l'entrée\n"
           "                                 standard) comme « Ecriture VD » ; avec --verifier,\n"
           "                                 la relit ensuite et la compare\n"
           "  verifier --port NOM FICHIER    lit la table et la compare à FICHIER ; affiche\n"
           "                                 chaque entrée qui diffère : PWMi attendu lu\n"
           "  mode --port NOM MODE           choisit le mode de fonctionnement, comme les\n"
           "                                 boutons Opérations de la fenêtre :\n"
           "                                   1, reglage  Réglage Pwm1 à PWM7\n"
           "                                   0, pwm0     Réglage Pwm0, puis linéarisation\n"
           "                                   8, pwm8     Réglage Pwm8, puis linéarisation\n"
           "                                   2, test2    Test sur 2 demi-pas\n"
           "                                   4, test4    Test sur 4 demi-pas\n"
           "  linearisation --port NOM oui|non\n"
           "                                 active ou désactive la linéarisation\n"
           "  forme FORME [-o FICHIER]       la table d'une forme de « Formes… », sans port :\n"
           "                                 sinus, puissance, depart ou ligne\n"
           "\n"
           "Options :\n"
           "  -p, --port NOM         le port du contrôleur (par exemple " +
           port +
           ") ; répétée, la\n"
           "                         commande se fait sur chaque port en même temps\n"
           "  --ports-depuis FICHIER les ports nommés dans FICHIER, un par ligne\n"
           "  -o, --sortie FICHIER   lire, forme : le fichier où écrire la table (- : la\n"
           "                         sortie standard)\n"
           "  --json                 sur la sortie standard, un objet JSON par ligne pour\n"
           "                         chaque port, et rien d'autre\n"
           "  --verifier             ecrire : relit la table écrite et la compare\n"
           "  --journal FICHIER      écrit dans FICHIER chaque octet envoyé et reçu, avec\n"
           "                         son port et son heure en millisecondes\n"
           "  --amplitude A          forme : la valeur de PWM8, de 1 à 255 (255)\n"
           "  --exposant k           puissance : de 0.5 à 2, point ou virgule (1)\n"
           "  --depart S             depart, ligne : la valeur de PWM0, de 0 à A (0)\n"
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
           EtatsDeSortie() +
           "\n"
           "Sur plusieurs ports : 0 si chaque port a réussi, sinon l'état du premier port\n"
           "en échec, dans l'ordre où ils sont nommés.\n";
}

std::string TexteVersion()
{
    // VELDRA_VERSION is pasted next to " " at compile time, so the macro has to expand to a string
    // literal.
    return std::string(NomProgramme) + " " VELDRA_VERSION "\n";
}
