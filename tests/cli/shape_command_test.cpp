// forme: the core's shapes on the standard output, as a table file, and in JSON.
#include "ExecutionCommande.h"
#include "LecteurJson.h"
#include "TestAvecDossier.h"
#include "commands.h"
#include "exit_codes.h"
#include "local_date.h"
#include "table_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// Each test gets a folder of its own from TestAvecDossier, and Chemin gives the paths inside it,
// so the files one test writes never meet another's.
class CommandeForme : public TestAvecDossier
{
protected:
    CommandeForme() : TestAvecDossier("veldra_forme_") {}

    // Runs the shape command as the program would. The wait it hands over returns at once, so no
    // test sleeps. An empty file name sends the values to the standard output, "-" sends the table
    // file's bytes there, and json asks for one JSON object instead.
    Execution Lancer(formes::ParametresForme parametres, std::string fichier = {},
                     bool json = false)
    {
        Demande demande;
        demande.commande = Commande::Forme;
        demande.forme = parametres;
        demande.fichier = std::move(fichier);
        demande.json = json;
        return ExecuterCommande(demande, [](std::chrono::milliseconds) {});
    }

    // Reads in binary so that the bytes are compared exactly as written, with no line-end
    // translation.
    std::string Contenu(const std::string &nom) const
    {
        std::ifstream fichier(Chemin(nom), std::ios::binary);
        std::ostringstream octets;
        octets << fichier.rdbuf();
        return octets.str();
    }
};

using formes::Forme;

// The reference values of the window's "Formes…".
TEST_F(CommandeForme, EachShapeAsOneLineOfValues)
{
    // Each case lists the nine values as one space-separated line. The second parameter is the top
    // value and the fourth the first entry. For Ligne at 255, entry i is i×255/8 rounded: 31.875
    // gives 32, 127.5 gives 128 and 159.375 gives 159. With a top of 1, the values round to 0 or 1
    // only.
    const std::vector<std::pair<formes::ParametresForme, std::string>> cas{
        {{Forme::Sinus, 255, 1.0, 0}, "0 50 98 142 180 212 236 250 255\n"},
        {{Forme::Puissance, 255, 1.2, 0}, "0 36 81 126 168 204 232 249 255\n"},
        {{Forme::Puissance, 255, 0.5, 0}, "0 113 158 190 214 233 245 253 255\n"},
        {{Forme::Depart, 255, 1.0, 32}, "32 76 117 156 190 217 238 251 255\n"},
        {{Forme::Ligne, 255, 1.0, 0}, "0 32 64 96 128 159 191 223 255\n"},
        {{Forme::Sinus, 1, 1.0, 0}, "0 0 0 1 1 1 1 1 1\n"},
    };
    for (const auto &[parametres, ligne] : cas) {
        // Tags each failure with the expected line, so the loop shows which shape failed.
        SCOPED_TRACE(ligne);
        const Execution execution = Lancer(parametres);
        EXPECT_EQ(execution.code, codes::Succes);
        EXPECT_EQ(execution.sortie, ligne);
        EXPECT_EQ(execution.erreurs, "");
    }
}

TEST_F(CommandeForme, AsATableFileWithTheTxtRule)
{
    const formes::ParametresForme ligne{Forme::Ligne, 255, 1.0, 0};
    // One expected byte string serves every way of writing, so the file name, "-" and the renaming
    // all have to give the same table bytes.
    const std::string octets =
        OctetsFichierTable({0, 32, 64, 96, 128, 159, 191, 223, 255}, TexteDate(Decembre()));
    Execution execution = Lancer(ligne, Chemin("ligne.txt"));
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.sortie + execution.erreurs, "");
    EXPECT_EQ(Contenu("ligne.txt"), octets);

    // A name that does not end in ".txt" is written under the ".txt" name, and the path actually
    // used is reported on the error stream.
    execution = Lancer(ligne, Chemin("rampe.dat"));
    EXPECT_EQ(execution.code, codes::Succes);
    EXPECT_EQ(execution.erreurs,
              "veldrapwm-cli : Table enregistrée dans le fichier " + Chemin("rampe.txt") + "\n");
    EXPECT_EQ(Contenu("rampe.txt"), octets);

    // The ".txt" file the rule leads to, not named, is left alone.
    execution = Lancer(ligne, Chemin("rampe"));
    // This step needs the previous one: only because rampe.txt already exists does "rampe" fail
    // with codes::Fichier.
    EXPECT_EQ(execution.code, codes::Fichier);
    EXPECT_EQ(execution.erreurs, "veldrapwm-cli : Le fichier " + Chemin("rampe.txt") +
                                     " existe déjà.\nPour le remplacer, nommez-le " +
                                     Chemin("rampe.txt") + ".\n");

    execution = Lancer(ligne, "-");
    EXPECT_EQ(execution.sortie, octets);

    // A missing folder is an error, and the command does not create it.
    execution = Lancer(ligne, Chemin("absent/x.txt"));
    EXPECT_EQ(execution.code, codes::Fichier);
    EXPECT_FALSE(std::filesystem::exists(Chemin("absent")));
}

TEST_F(CommandeForme, InJson)
{
    // The Depart shape starting at 32 is used so that table_ecrite shows a first entry that is not
    // zero.
    const Execution execution = Lancer({Forme::Depart, 255, 1.0, 32}, {}, true);
    EXPECT_EQ(execution.code, codes::Succes);
    ASSERT_TRUE(execution.sortie.ends_with('\n'));
    const std::optional<ValeurJson> objet = LecteurJson::Lire(execution.sortie);
    ASSERT_TRUE(objet) << execution.sortie;
    EXPECT_EQ((*objet)["commande"].Texte(), "forme");
    EXPECT_EQ((*objet)["issue"].Texte(), "succes");
    EXPECT_EQ((*objet)["table_ecrite"].Entiers(),
              (std::vector<int>{32, 76, 117, 156, 190, 217, 238, 251, 255}));
    // The shape command uses no port, so the object has no "port" key.
    EXPECT_FALSE(objet->Contient("port"));
}

} // namespace
