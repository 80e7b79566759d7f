/*
 * Checks LireLigneCommande case by case. Each argument vector is paired with what it must give: a
 * Demande, a DemandeAide, a DemandeVersion or an ErreurUsage with its exact French reason.
 * Verifier compares each pair under a trace naming the arguments. Pour, Avec and PourForme build
 * the expected Demande with only the fields a case sets, leaving the rest at their defaults. The
 * last test checks that TexteAide names every command, option and exit code and starts with the
 * usage line, and that TexteVersion is the program's name followed by VELDRA_VERSION.
 */
#include "command_line.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The arguments come without the program's name; attendue is what parsing must give for them.
struct Cas {
    std::vector<std::string> arguments;
    LigneCommande attendue;
};

// The port is copied, not moved, because it is also the single entry of ports for every command
// but Ports. So Pour(Commande::Lire) expects ports {""}, which the --ports-depuis case then
// clears.
Demande Pour(Commande commande, std::string port = {}, std::string fichier = {}, int mode = 1,
             bool linearisation = false)
{
    Demande demande;
    demande.commande = commande;
    demande.port = port;
    demande.fichier = std::move(fichier);
    demande.mode = mode;
    demande.linearisation = linearisation;
    if (commande != Commande::Ports)
        demande.ports = {port};
    return demande;
}

// Takes the Demande by value and returns the modified copy, so a case writes only the fields that
// differ from what Pour gives.
template <typename Modifier> Demande Avec(Demande demande, Modifier modifier)
{
    modifier(demande);
    return demande;
}

// Shapes take no port, so ports stays empty here, unlike in Pour.
Demande PourForme(formes::ParametresForme parametres, std::string fichier = {})
{
    Demande demande;
    demande.commande = Commande::Forme;
    demande.forme = parametres;
    demande.fichier = std::move(fichier);
    return demande;
}

ErreurUsage Erreur(std::string raison)
{
    return ErreurUsage{std::move(raison)};
}

// Each argument is bracketed in the trace so that empty arguments and spaces show: {"lire",
// "--port", ""} is traced as "[lire] [--port] [] ".
void Verifier(const std::vector<Cas> &cas)
{
    for (const Cas &c : cas) {
        std::string ligne;
        for (const std::string &argument : c.arguments)
            ligne += "[" + argument + "] ";
        SCOPED_TRACE(ligne);
        EXPECT_EQ(LireLigneCommande(c.arguments), c.attendue);
    }
}

TEST(LigneCommande, EachCommandWithItsPortAndItsArgument)
{
    // Options may stand before the command or after the file, and "--port=X" means the same as
    // "--port X". After "--", a name starting with '-' is taken as the file.
    Verifier({
        {{"ports"}, Pour(Commande::Ports)},
        {{"lire", "--port", "ttyUSB0"}, Pour(Commande::Lire, "ttyUSB0")},
        {{"lire", "--port=pts/3", "-o", "table"}, Pour(Commande::Lire, "pts/3", "table")},
        {{"lire", "-p", "COM3", "--sortie", "-"}, Pour(Commande::Lire, "COM3", "-")},
        {{"--sortie=a b.txt", "lire", "--port", "ttyS0"}, Pour(Commande::Lire, "ttyS0", "a b.txt")},
        {{"ecrire", "--port", "ttyS0", "table.txt"}, Pour(Commande::Ecrire, "ttyS0", "table.txt")},
        {{"ecrire", "table.txt", "--port", "ttyS0"}, Pour(Commande::Ecrire, "ttyS0", "table.txt")},
        {{"ecrire", "--port", "ttyS0", "-"}, Pour(Commande::Ecrire, "ttyS0", "-")},
        {{"ecrire", "--port", "ttyS0", "--", "-x.txt"}, Pour(Commande::Ecrire, "ttyS0", "-x.txt")},
        {{"verifier", "--port", "ttyS0", "t.txt"}, Pour(Commande::Verifier, "ttyS0", "t.txt")},
        {{"linearisation", "--port", "ttyS0", "oui"},
         Pour(Commande::Linearisation, "ttyS0", {}, 1, true)},
        {{"linearisation", "--port", "ttyS0", "non"},
         Pour(Commande::Linearisation, "ttyS0", {}, 1, false)},
        // An empty name is the port rule's to refuse, as the window's box would.
        {{"lire", "--port", ""}, Pour(Commande::Lire, "")},
    });
}

TEST(LigneCommande, TheFiveModesByNumberAndByNameInAnyCase)
{
    // Each mode with its number and its lower-case name; 1 is reglage, which is also the mode Pour
    // gives by default.
    const std::vector<std::pair<std::vector<std::string>, int>> modes{
        {{"1", "reglage"}, 1}, {{"0", "pwm0"}, 0},  {{"8", "pwm8"}, 8},
        {{"2", "test2"}, 2},   {{"4", "test4"}, 4},
    };
    std::vector<Cas> cas;
    // Every spelling of one mode must give the same Demande.
    for (const auto &[noms, mode] : modes)
        for (const std::string &nom : noms)
            cas.push_back(
                {{"mode", "--port", "ttyS0", nom}, Pour(Commande::Mode, "ttyS0", {}, mode)});
    // Names in upper or mixed case give the same modes. Commands are matched in exact case,
    // though: "Lire" is refused in the error test.
    for (const auto &[nom, mode] : std::vector<std::pair<std::string, int>>{
             {"PWM0", 0}, {"Pwm8", 8}, {"TEST2", 2}, {"Test4", 4}})
        cas.push_back({{"mode", "--port", "ttyS0", nom}, Pour(Commande::Mode, "ttyS0", {}, mode)});
    cas.push_back({{"mode", "--port", "ttyS0", "REGLAGE"}, Pour(Commande::Mode, "ttyS0", {}, 1)});
    cas.push_back({{"linearisation", "--port", "ttyS0", "Oui"},
                   Pour(Commande::Linearisation, "ttyS0", {}, 1, true)});
    Verifier(cas);
}

// Several ports, the JSON, the write checked by a read.
TEST(LigneCommande, PortsRepeatedOrFromAFileTheJsonAndTheCheckedWrite)
{
    // Sets the three ports in the order named; port stays the first one, pts/1.
    const auto plusieurs = [](Demande demande) {
        demande.ports = {"pts/1", "pts/2", "ttyUSB0"};
        return demande;
    };
    // --ports-depuis alone leaves ports empty and records the file, while --port with it keeps
    // both. For "ports --json" a default Demande with json set is expected, so a default Demande
    // must equal a bare ports request.
    Verifier({
        {{"lire", "--port", "pts/1", "-p", "pts/2", "--port=ttyUSB0"},
         plusieurs(Pour(Commande::Lire, "pts/1"))},
        {{"lire", "--ports-depuis", "ports.txt"},
         Avec(Pour(Commande::Lire),
              [](Demande &d) {
                  d.ports.clear();
                  d.fichierPorts = "ports.txt";
              })},
        {{"mode", "--port", "a", "--ports-depuis", "p", "2"},
         Avec(Pour(Commande::Mode, "a", {}, 2), [](Demande &d) { d.fichierPorts = "p"; })},
        {{"--json", "verifier", "--port", "a", "t.txt"},
         Avec(Pour(Commande::Verifier, "a", "t.txt"), [](Demande &d) { d.json = true; })},
        {{"ecrire", "--verifier", "--port", "a", "t.txt"},
         Avec(Pour(Commande::Ecrire, "a", "t.txt"), [](Demande &d) { d.verifierEcriture = true; })},
        {{"ports", "--json"}, Avec(Demande{}, [](Demande &d) { d.json = true; })},
        {{"lire", "--port", "a", "--journal", "j.txt"},
         Avec(Pour(Commande::Lire, "a"), [](Demande &d) { d.journal = "j.txt"; })},
        {{"--journal=j b.txt", "mode", "--port", "a", "2"},
         Avec(Pour(Commande::Mode, "a", {}, 2), [](Demande &d) { d.journal = "j b.txt"; })},
    });
}

// The exponent with a full stop or a comma, whatever the C locale says; the defaults A = 255,
// k = 1, S = 0; what a shape does not use stays at its default.
TEST(LigneCommande, TheShapesWithTheirParameters)
{
    using formes::Forme;
    // A comma and a full stop give the same exponent, so "1,25" reads as 1.25. Where an option is
    // not given, 255, 1.0 and 0 stand.
    Verifier({
        {{"forme", "sinus"}, PourForme({Forme::Sinus, 255, 1.0, 0})},
        {{"forme", "SINUS", "--amplitude", "200", "-o", "t"},
         PourForme({Forme::Sinus, 200, 1.0, 0}, "t")},
        {{"forme", "puissance", "--exposant", "1.5"}, PourForme({Forme::Puissance, 255, 1.5, 0})},
        {{"forme", "puissance", "--exposant=1,25"}, PourForme({Forme::Puissance, 255, 1.25, 0})},
        {{"forme", "puissance", "--exposant", "0.50"}, PourForme({Forme::Puissance, 255, 0.5, 0})},
        {{"forme", "puissance", "--exposant", "2"}, PourForme({Forme::Puissance, 255, 2.0, 0})},
        {{"forme", "depart", "--depart", "32"}, PourForme({Forme::Depart, 255, 1.0, 32})},
        {{"forme", "ligne", "--amplitude", "80", "--depart", "80"},
         PourForme({Forme::Ligne, 80, 1.0, 80})},
    });
}

TEST(LigneCommande, HelpAndVersionWinWhereverTheyStandBeforeTheEndOfOptions)
{
    // --help and -h win even after an unknown command, and --version and -v likewise. After "--",
    // "--help" is only the file's name.
    Verifier({
        {{"--help"}, DemandeAide{}},
        {{"-h"}, DemandeAide{}},
        {{"lire", "--port", "ttyS0", "--help"}, DemandeAide{}},
        {{"commande-inconnue", "--help"}, DemandeAide{}},
        {{"--version"}, DemandeVersion{}},
        {{"-v", "ports"}, DemandeVersion{}},
        {{"ecrire", "--port", "ttyS0", "--", "--help"}, Pour(Commande::Ecrire, "ttyS0", "--help")},
    });
}

TEST(LigneCommande, ACommandLineThatMakesNoSenseIsRefusedWithItsReason)
{
    // Each reason is compared letter for letter. "-5" after --amplitude is taken as a value, not
    // an option, and reaches the range check. The exponent refuses "1e0", ".5" and "1." even
    // though they are numbers. --json with "-o -" is refused because both would write to the
    // standard output.
    Verifier({
        {{}, Erreur("commande manquante")},
        {{"--port", "ttyS0"}, Erreur("commande manquante")},
        {{"lecture", "--port", "ttyS0"}, Erreur("commande inconnue : lecture")},
        {{"Lire", "--port", "ttyS0"}, Erreur("commande inconnue : Lire")},
        {{"lire"}, Erreur("la commande lire demande --port NOM")},
        {{"ecrire", "t.txt"}, Erreur("la commande ecrire demande --port NOM")},
        {{"ecrire", "--port", "ttyS0"}, Erreur("la commande ecrire demande FICHIER")},
        {{"verifier", "--port", "ttyS0"}, Erreur("la commande verifier demande FICHIER")},
        {{"mode", "--port", "ttyS0"}, Erreur("la commande mode demande MODE")},
        {{"linearisation", "--port", "ttyS0"},
         Erreur("la commande linearisation demande oui ou non")},
        {{"ecrire", "--port", "ttyS0", "a.txt", "b.txt"}, Erreur("argument en trop : b.txt")},
        {{"lire", "--port", "ttyS0", "t.txt"}, Erreur("argument en trop : t.txt")},
        {{"ports", "ttyS0"}, Erreur("argument en trop : ttyS0")},
        {{"ports", "--port", "ttyS0"}, Erreur("la commande ports ne prend pas de port")},
        {{"lire", "--port", "a", "--port", "a"}, Erreur("port nommé deux fois : a")},
        {{"lire", "-p", "a", "-o", "x", "--port=b"},
         Erreur("l'option --sortie ne va qu'avec un seul port")},
        {{"lire", "--ports-depuis", "p.txt", "-o", "x"},
         Erreur("l'option --sortie ne va qu'avec un seul port")},
        {{"lire", "--port", "a", "--json", "-o", "-"},
         Erreur("l'option --json ne va pas avec --sortie - : la sortie standard porte le JSON")},
        {{"lire", "--port", "a", "--verifier"},
         Erreur("seule la commande ecrire prend l'option --verifier")},
        {{"lire", "--port", "a", "--json=oui"}, Erreur("option inconnue : --json=oui")},
        {{"ecrire", "--port", "a", "--amplitude", "3", "t.txt"},
         Erreur("seule la commande forme prend les options --amplitude, --exposant et --depart")},
        {{"forme", "--port", "a", "sinus"}, Erreur("la commande forme ne prend pas de port")},
        {{"forme", "sinus", "--journal", "j"},
         Erreur("la commande forme ne prend pas l'option --journal")},
        {{"ports", "--journal", "j"}, Erreur("la commande ports ne prend pas l'option --journal")},
        {{"lire", "--port", "a", "--journal="},
         Erreur("l'option --journal attend un nom de fichier")},
        {{"lire", "--port", "a", "--journal", "j", "--journal", "k"},
         Erreur("option --journal donnée deux fois")},
        {{"forme"}, Erreur("la commande forme demande FORME")},
        {{"forme", "carre"}, Erreur("forme inconnue : carre (sinus, puissance, depart ou ligne)")},
        {{"forme", "sinus", "--exposant", "2"}, Erreur("la forme sinus ne prend pas d'exposant")},
        {{"forme", "puissance", "--depart", "2"},
         Erreur("la forme puissance ne prend pas de départ")},
        {{"forme", "sinus", "--amplitude", "0"}, Erreur("l'amplitude va de 1 à 255, pas 0")},
        {{"forme", "sinus", "--amplitude", "-5"}, Erreur("l'amplitude va de 1 à 255, pas -5")},
        {{"forme", "depart", "--amplitude", "100", "--depart", "101"},
         Erreur("le départ va de 0 à l'amplitude (100), pas 101")},
        {{"forme", "puissance", "--exposant", "2.01"},
         Erreur("l'exposant va de 0.5 à 2 (ou 0,5 à 2), pas 2.01")},
        {{"forme", "puissance", "--exposant", "1e0"},
         Erreur("l'exposant va de 0.5 à 2 (ou 0,5 à 2), pas 1e0")},
        {{"forme", "puissance", "--exposant", ".5"},
         Erreur("l'exposant va de 0.5 à 2 (ou 0,5 à 2), pas .5")},
        {{"forme", "puissance", "--exposant", "1."},
         Erreur("l'exposant va de 0.5 à 2 (ou 0,5 à 2), pas 1.")},
        {{"lire", "--port"}, Erreur("l'option --port attend une valeur")},
        {{"lire", "--port", "a", "-o"}, Erreur("l'option -o attend une valeur")},
        {{"lire", "--port", "a", "-o", ""}, Erreur("l'option --sortie attend un nom de fichier")},
        {{"ecrire", "--port", "a", "-o", "x", "t.txt"},
         Erreur("seules les commandes lire et forme prennent l'option --sortie")},
        {{"lire", "--port", "a", "--force"}, Erreur("option inconnue : --force")},
        {{"lire", "--port", "a", "-x"}, Erreur("option inconnue : -x")},
        {{"mode", "--port", "a", "3"},
         Erreur("mode inconnu : 3 (1, 0, 8, 2 ou 4 ; reglage, pwm0, pwm8, test2 ou test4)")},
        {{"linearisation", "--port", "a", "1"},
         Erreur("la commande linearisation demande oui ou non, pas 1")},
    });
}

TEST(LigneCommande, TheHelpTellsEveryCommandAndEveryExitCode)
{
    const std::string aide = TexteAide();
    // Each phrase must appear in the help exactly as written, the line break in "premier port\nen
    // échec" included.
    for (const char *mot :
         {"ports", "lire --port NOM [-o FICHIER]", "ecrire --port NOM [--verifier] FICHIER",
          "verifier --port NOM FICHIER", "--ports-depuis FICHIER", "--json", "--verifier",
          "forme FORME [-o FICHIER]", "premier port\nen échec", "mode --port NOM MODE",
          "linearisation --port NOM oui|non", "Une lecture dure 6 s", "une écriture 2 s",
          "--journal FICHIER"})
        EXPECT_NE(aide.find(mot), std::string::npos) << mot;
    // This loop takes the codes from Succes to PortPerdu to be consecutive. A code n is looked for
    // as a line indented four spaces, then n and two spaces, that is "\n    n  ".
    for (int code = codes::Succes; code <= codes::PortPerdu; ++code)
        EXPECT_NE(aide.find("\n    " + std::to_string(code) + "  "), std::string::npos) << code;
    // These two codes are looked for at a two-space indent instead, so they sit apart from the
    // codes above in the help.
    for (const int code : {codes::Interrompu, codes::Arrete})
        EXPECT_NE(aide.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;
    // rfind from position 0 matches only at the start, so this checks that the help begins with
    // the usage line.
    EXPECT_EQ(aide.rfind("Utilisation : veldrapwm-cli COMMANDE [OPTION]...\n", 0), 0u);
    // VELDRA_VERSION is joined to the literals here, so it must be a string literal macro.
    EXPECT_EQ(TexteVersion(), "veldrapwm-cli " VELDRA_VERSION "\n");
}

} // namespace
