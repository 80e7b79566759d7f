#include "table_file_reader.h"

#include "file_access.h"
#include "table_file.h"

#include "LignesTableParDefaut.h"
#include "TestAvecDossier.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// Lets GoogleTest show an error as its line and reason when an EXPECT_EQ on a LectureFichierTable
// fails.
void PrintTo(const ErreurFichierTable &erreur, std::ostream *os)
{
    *os << "line " << erreur.ligne << ": " << erreur.raison;
}

namespace
{

const TableauPwm TableParDefaut{0, 10, 20, 40, 60, 110, 160, 200, 255};

// The file that saving the default table wrote on 15 December 2026 at 14:05:09, in the C locale.
const std::string FichierSauve =
    std::string("Date: 12/15/26 14:05:09\r\n\r") + LignesTableParDefaut;

// The lines of the saved file, without their ends.
std::vector<std::string> LignesSauvees()
{
    std::vector<std::string> lignes;
    // Cuts at each CR LF CR and drops the empty rest after the last one, giving 10 lines: the date
    // line, then PWM8 down to PWM0.
    for (std::size_t debut = 0, fin;
         (fin = FichierSauve.find("\r\n\r", debut)) != std::string::npos; debut = fin + 3)
        lignes.push_back(FichierSauve.substr(debut, fin - debut));
    return lignes;
}

// Puts `fin` after every line, the last one included, as a saved file does.
std::string Joindre(const std::vector<std::string> &lignes, const std::string &fin)
{
    std::string octets;
    for (const std::string &ligne : lignes)
        octets += ligne + fin;
    return octets;
}

// The saved lines with line `numero` (from 1) replaced, CR LF CR ends.
std::string Remplacer(int numero, const std::string &ligne)
{
    // Numbers from 1 match the reader's error lines: 1 is the date, 2 is PWM8 and 10 is PWM0, so 7
    // is PWM3 and 4 is PWM6.
    std::vector<std::string> lignes = LignesSauvees();
    lignes[static_cast<std::size_t>(numero - 1)] = ligne;
    return Joindre(lignes, "\r\n\r");
}

struct Cas {
    const char *nom;
    std::string octets;
    // Takes a TableauPwm or an ErreurFichierTable directly, as the initialisers in LesCas show.
    LectureFichierTable attendu;
};

// GoogleTest prints a failing parameter through this, so the case's name shows instead of its
// bytes.
std::ostream &operator<<(std::ostream &os, const Cas &cas)
{
    return os << cas.nom;
}

ErreurFichierTable Erreur(int ligne, const std::string &raison)
{
    return {ligne, raison};
}

std::vector<Cas> LesCas()
{
    // The default table with PWM3 set to 7, which each accepted spelling of the line "PWM3: 7"
    // must give.
    TableauPwm modifiee = TableParDefaut;
    modifiee[3] = 7;
    const std::string inattendue = "ligne inattendue : ni une entrée « PWMn: valeur » ni la date";
    std::string enDesordre = "PWM0: 0\nPWM2: 20\nPWM4: 60\nPWM6: 160\nPWM8: 255\n"
                             "Date: autre jour\nPWM1: 10\nPWM3: 40\nPWM5: 110\nPWM7: 200\n";
    // Padded with spaces to exactly TailleMaxFichierTable bytes. The padding makes a last line of
    // spaces, which reads as blank, so this is the largest file accepted. One more byte gives the
    // over-64-KiB error.
    std::string justeAssezGrand = FichierSauve;
    justeAssezGrand.resize(TailleMaxFichierTable, ' ');
    std::string tropGrand = justeAssezGrand + "\n";

    return {
        {"the saved file", FichierSauve, TableParDefaut},
        {"CR LF", Joindre(LignesSauvees(), "\r\n"), TableParDefaut},
        {"LF", Joindre(LignesSauvees(), "\n"), TableParDefaut},
        {"CR", Joindre(LignesSauvees(), "\r"), TableParDefaut},
        {"no end on the last line", FichierSauve.substr(0, FichierSauve.size() - 3),
         TableParDefaut},
        {"byte-order mark", "\xEF\xBB\xBF" + FichierSauve, TableParDefaut},
        {"spaces and tabs", Remplacer(7, " \t PWM3 \t:\t 7 \t "), modifiee},
        {"no space after the colon", Remplacer(7, "PWM3:7"), modifiee},
        {"leading zeros", Remplacer(7, "PWM3: 007"), modifiee},
        {"lower case", Remplacer(7, "pwm3: 7"), modifiee},
        {"any order, the date anywhere", enDesordre, TableParDefaut},
        {"no date line", FichierSauve.substr(FichierSauve.find("PWM8")), TableParDefaut},
        {"a date text that looks like an entry", Remplacer(1, "Date: PWM3: 7 \xE9t\xE9"),
         TableParDefaut},
        {"blank lines", "\r\n\r  \r\n\r" + FichierSauve + "\t\r\n\r\r\n\r", TableParDefaut},
        {"64 KiB", justeAssezGrand, TableParDefaut},

        {"empty", "", Erreur(0, "le fichier est vide")},
        {"a byte-order mark alone", "\xEF\xBB\xBF", Erreur(0, "le fichier est vide")},
        {"over 64 KiB", tropGrand,
         Erreur(0, "le fichier dépasse 64 Kio : ce n'est pas une table PWM")},
        {"blank lines only", "\n\n", Erreur(0, "il manque la ligne de PWM0")},
        {"an entry missing", Remplacer(7, ""), Erreur(0, "il manque la ligne de PWM3")},
        {"an entry twice", FichierSauve + "PWM5: 1\r\n\r",
         Erreur(11, "PWM5 apparaît deux fois (déjà à la ligne 5)")},
        {"two date lines", FichierSauve + "Date: 1/1/27\r\n\r",
         Erreur(11, "deuxième ligne de date (la première est à la ligne 1)")},
        {"256", Remplacer(2, "PWM8: 256"), Erreur(2, "la valeur de PWM8 dépasse 255")},
        {"many digits", Remplacer(2, "PWM8: 000000000000000000001000"),
         Erreur(2, "la valeur de PWM8 dépasse 255")},
        {"a sign", Remplacer(10, "PWM0: -1"),
         Erreur(10, "la valeur de PWM0 n'est pas un nombre décimal")},
        {"hexadecimal", Remplacer(10, "PWM0: 0x10"),
         Erreur(10, "la valeur de PWM0 n'est pas un nombre décimal")},
        {"a fraction", Remplacer(10, "PWM0: 1.5"),
         Erreur(10, "la valeur de PWM0 n'est pas un nombre décimal")},
        {"two numbers", Remplacer(10, "PWM0: 1 2"),
         Erreur(10, "la valeur de PWM0 n'est pas un nombre décimal")},
        {"no value", Remplacer(4, "PWM6 :  "), Erreur(4, "valeur de PWM6 manquante")},
        {"no colon", Remplacer(4, "PWM6 160"), Erreur(4, "deux-points attendu après PWM6")},
        {"PWM9", Remplacer(4, "PWM9: 1"),
         Erreur(4, "PWM9 n'existe pas : la table va de PWM0 à PWM8")},
        {"PWM10", Remplacer(4, "PWM10: 1"),
         Erreur(4, "PWM10 n'existe pas : la table va de PWM0 à PWM8")},
        {"PWM and 9 digits", Remplacer(4, "PWM123456789: 1"),
         Erreur(4, "PWM123456789 n'existe pas : la table va de PWM0 à PWM8")},
        {"PWM and 60,000 digits, quoted short",
         Remplacer(4, "PWM" + std::string(60000, '9') + ": 1"),
         Erreur(4, "PWM99999999… n'existe pas : la table va de PWM0 à PWM8")},
        {"a space inside the name", Remplacer(4, "PWM 6: 160"), Erreur(4, inattendue)},
        {"some other line", Remplacer(6, "Bonjour"), Erreur(6, inattendue)},
        {"a date without its colon", Remplacer(1, "Date 12/15/26"), Erreur(1, inattendue)},
        {"a binary file",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         Erreur(1, inattendue)},
    };
}

// The line of an error is counted the same whatever the line ends.
std::vector<Cas> LesLignesSelonLesFins()
{
    std::vector<std::string> lignes = LignesSauvees();
    lignes[6] = "PWM3: 4O";
    lignes.insert(lignes.begin() + 3, "");
    const auto erreur = Erreur(8, "la valeur de PWM3 n'est pas un nombre décimal");
    return {
        {"CR LF CR", Joindre(lignes, "\r\n\r"), erreur},
        {"CR LF", Joindre(lignes, "\r\n"), erreur},
        {"LF", Joindre(lignes, "\n"), erreur},
        {"CR", Joindre(lignes, "\r"), erreur},
        {"byte-order mark", "\xEF\xBB\xBF" + Joindre(lignes, "\n"), erreur},
    };
}

class LireFichierTableCas : public testing::TestWithParam<Cas>
{
};

TEST_P(LireFichierTableCas, GivesTheTableOrWhatIsWrongAndWhere)
{
    EXPECT_EQ(LireFichierTable(GetParam().octets), GetParam().attendu);
}

// A test name may hold only letters, digits and underscores, so each other character becomes an
// underscore: "no end on the last line" gives no_end_on_the_last_line.
std::string NomDuCas(const testing::TestParamInfo<Cas> &info)
{
    std::string nom = info.param.nom;
    for (char &c : nom) {
        // The cast keeps bytes above 127 from reaching isalnum as negative values, which it does
        // not accept.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return nom;
}

// One test, two suites: Fichiers holds the varied files and FinsDeLigne holds the line-count
// cases.
INSTANTIATE_TEST_SUITE_P(Fichiers, LireFichierTableCas, testing::ValuesIn(LesCas()), NomDuCas);
INSTANTIATE_TEST_SUITE_P(FinsDeLigne, LireFichierTableCas,
                         testing::ValuesIn(LesLignesSelonLesFins()), NomDuCas);

} // namespace

TEST(LireFichierTable, ReadsBackWhatWasSavedWhateverTheDateText)
{
    // Each table is written with each date text and must read back as itself. This holds even for
    // an empty date, one spelled like an entry, or 200 colons.
    const TableauPwm tables[] = {
        TableParDefaut,
        {},
        {255, 255, 255, 255, 255, 255, 255, 255, 255},
        {255, 200, 160, 110, 60, 40, 20, 10, 0},
        {1, 99, 100, 9, 10, 254, 0, 128, 3},
    };
    const std::string textesDate[] = {
        "",
        "12/15/26 14:05:09",
        "15/12/2026",
        "mardi 15 décembre 2026 14:05:09",
        "15.12.2026 2:05:09 PM",
        "d\xE9"
        "c. 15, 2026",
        "PWM3: 7",
        std::string(200, ':'),
    };
    for (const TableauPwm &table : tables) {
        for (const std::string &date : textesDate)
            EXPECT_EQ(LireFichierTable(OctetsFichierTable(table, date)), LectureFichierTable(table))
                << date;
    }
}

namespace
{

class LireFichierTableNommeTest : public TestAvecDossier
{
protected:
    LireFichierTableNommeTest() : TestAvecDossier("veldra-lecture-") {}

    std::string Ecrire(const std::string &nom, const std::string &octets)
    {
        // Binary mode, so the bytes reach the file with no line end translated.
        std::ofstream(Chemin(nom), std::ios::binary) << octets;
        return Chemin(nom);
    }
};

// Any other reading of the bytes, as the command line's, which also takes a line of values.
LectureFichierTable LireUnOctet(std::string_view octets)
{
    // Gives the number of bytes it was handed as the error's line, with reason "lu". A test
    // thereby sees exactly how many bytes LireFichierTableNomme passed to the reading it was
    // given.
    return ErreurFichierTable{static_cast<int>(octets.size()), "lu"};
}

} // namespace

TEST_F(LireFichierTableNommeTest, ReadsTheFileByItsNameAsItsBytesRead)
{
    EXPECT_EQ(LireFichierTableNomme(Ecrire("table.txt", FichierSauve)),
              LectureFichierTable(TableParDefaut));
    EXPECT_EQ(LireFichierTableNomme(Ecrire("autre.txt", "PWM0: 1\n")),
              LireFichierTable("PWM0: 1\n"));
    EXPECT_EQ(LireFichierTableNomme(Ecrire("x.txt", "xyz"), LireUnOctet),
              LectureFichierTable(ErreurFichierTable{3, "lu"}));
}

TEST_F(LireFichierTableNommeTest, GivesOneBytePastTheLimitToTellAFileTooLarge)
{
    // The file holds 100 bytes past the limit, but only TailleMaxFichierTable + 1 reach the
    // reading. That one extra byte is enough for LireFichierTable to give its too-large error.
    const std::string nom = Ecrire("grand.txt", std::string(TailleMaxFichierTable + 100, '\n'));
    EXPECT_EQ(
        LireFichierTableNomme(nom, LireUnOctet),
        LectureFichierTable(ErreurFichierTable{static_cast<int>(TailleMaxFichierTable + 1), "lu"}));
    EXPECT_EQ(LireFichierTableNomme(nom),
              LireFichierTable(std::string(TailleMaxFichierTable + 1, '\n')));
}

TEST_F(LireFichierTableNommeTest, MakesAFileThatCannotBeReadAFaultOfTheWholeFile)
{
    std::string octets;
    const std::optional<std::string> absent = LireDebutFichier(Chemin("absent.txt"), 10, octets);
    ASSERT_TRUE(absent);
    EXPECT_EQ(LireFichierTableNomme(Chemin("absent.txt")),
              LectureFichierTable(ErreurFichierTable{0, *absent}));
    const std::optional<std::string> duDossier = LireDebutFichier(dossier.string(), 10, octets);
    ASSERT_TRUE(duDossier);
    EXPECT_EQ(LireFichierTableNomme(dossier.string()),
              LectureFichierTable(ErreurFichierTable{0, *duDossier}));
}
