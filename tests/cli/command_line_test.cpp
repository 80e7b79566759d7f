#include "command_line.h"
#include "exit_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct Cas {
    std::vector<std::string> arguments;
    LigneCommande attendue;
};

Demande Pour(Commande commande, std::string port = {}, std::string fichier = {}, int mode = 1,
             bool linearisation = false)
{
    return Demande{commande, std::move(port), std::move(fichier), mode, linearisation};
}

ErreurUsage Erreur(std::string raison)
{
    return ErreurUsage{std::move(raison)};
}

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

TEST(LigneCommande, TheFiveModesByNumberAndByName)
{
    const std::vector<std::pair<std::vector<std::string>, int>> modes{
        {{"1", "reglage"}, 1}, {{"0", "pwm0"}, 0},  {{"8", "pwm8"}, 8},
        {{"2", "test2"}, 2},   {{"4", "test4"}, 4},
    };
    std::vector<Cas> cas;
    for (const auto &[noms, mode] : modes)
        for (const std::string &nom : noms)
            cas.push_back(
                {{"mode", "--port", "ttyS0", nom}, Pour(Commande::Mode, "ttyS0", {}, mode)});
    Verifier(cas);
}

TEST(LigneCommande, HelpAndVersionWinWhereverTheyStandBeforeTheEndOfOptions)
{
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
        {{"lire", "--port", "a", "--port", "b"}, Erreur("option --port donnée deux fois")},
        {{"lire", "-p", "a", "--port=b"}, Erreur("option --port donnée deux fois")},
        {{"lire", "--port"}, Erreur("l'option --port attend une valeur")},
        {{"lire", "--port", "a", "-o"}, Erreur("l'option -o attend une valeur")},
        {{"lire", "--port", "a", "-o", ""}, Erreur("l'option --sortie attend un nom de fichier")},
        {{"ecrire", "--port", "a", "-o", "x", "t.txt"},
         Erreur("seule la commande lire prend l'option --sortie")},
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
    for (const char *mot :
         {"ports", "lire --port NOM [-o FICHIER]", "ecrire --port NOM FICHIER",
          "verifier --port NOM FICHIER", "mode --port NOM MODE", "linearisation --port NOM oui|non",
          "Une lecture dure 6 s", "une écriture 2 s"})
        EXPECT_NE(aide.find(mot), std::string::npos) << mot;
    for (int code = codes::Succes; code <= codes::CommandesNonPrises; ++code)
        EXPECT_NE(aide.find("\n  " + std::to_string(code) + "  "), std::string::npos) << code;
    EXPECT_EQ(TexteVersion(), "veldrapwm-cli " VELDRA_VERSION "\n");
}

} // namespace
