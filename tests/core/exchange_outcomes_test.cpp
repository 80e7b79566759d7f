// Every outcome of an exchange: the box's text, the exit status, and whether the console names
// the port.
#include "exchange_outcomes.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace
{

using echanges::Issue;

// Builds a write result from an issue and a count of untaken entries. Entries from nonPrises to 8
// are true only when the issue is Faite, and all the others stay false. For example,
// Ecriture(Faite, 2) leaves entries 0 and 1 false and 2 to 8 true, which gives "2 commandes sur
// 9". Ecriture(PortPerdu, 9) leaves all nine false.
echanges::ResultatEcriture Ecriture(Issue issue, int nonPrises)
{
    echanges::ResultatEcriture ecrite{issue, {}, {}};
    for (int index = nonPrises; index < 9; ++index)
        ecrite.prises[index] = issue == Issue::Faite;
    return ecrite;
}

// One named case: what echecs returns for an outcome, and the exit code, box text and port flag it
// must carry.
struct CasEchec {
    std::string nom;
    std::optional<echecs::Echec> obtenu;
    // Nothing when the exchange did all it was asked to.
    std::optional<codes::CodeSortie> code;
    std::string texte;
    // True when the console message must name the port: the closed-port, lost-line and
    // silent-controller cases.
    bool duPort = false;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const CasEchec &cas, std::ostream *os)
{
    *os << cas.nom;
}

class Echecs : public testing::TestWithParam<CasEchec>
{
};

TEST_P(Echecs, GiveTheBoxTextAndTheExitStatusOfEachOutcome)
{
    const CasEchec &cas = GetParam();
    // An outcome with no failure must come with no expected code, and the reverse; such a case
    // ends here, with nothing more to compare.
    ASSERT_EQ(cas.obtenu.has_value(), cas.code.has_value());
    if (!cas.obtenu)
        return;
    EXPECT_EQ(cas.obtenu->code, *cas.code);
    EXPECT_EQ(cas.obtenu->texte, cas.texte);
    EXPECT_EQ(cas.obtenu->duPort, cas.duPort);
}

const std::string Interrompue = "Écriture vers VELDRA interrompue\n\n";
const std::string Incomplete = "Réponse incomplète de VELDRA\n\n";
// The lost-line text is the same whether it came from a read, a write or on its own.
const std::string Perdue = "Connexion au port perdue\n\nVérifiez le câble et l'adaptateur : qu'ils "
                           "soient bien branchés, et l'adaptateur reconnu par le système";
const RefusPort Absent{MotifRefus::Inexistant, 0};
// The closed-port text followed by the explanation given for the Inexistant refusal.
const std::string NonOuvert = "Impossible d'ouvrir le port COM\n\nCe port n'existe pas : "
                              "vérifiez son nom, et que l'adaptateur est branché";

// The name generator uses each case's nom as the test name, so every nom must be unique and made
// only of letters, digits and underscores. A short read appends its count and the " : x" suffix,
// e.g. 8 of 9 gives "8 valeurs lues sur 9 : x" and 0 gives "Aucune valeur lue sur 9 : x". The
// index passed to DeLaCommande names the entry ("PWM3") only when the port opened but the command
// was not taken.
INSTANTIATE_TEST_SUITE_P(
    Issues, Echecs,
    testing::Values(
        CasEchec{"done", echecs::DeLIssue(Issue::Faite), std::nullopt, ""},
        CasEchec{"port_closed", echecs::DeLIssue(Issue::PortFerme), codes::PortFerme,
                 "Impossible d'ouvrir le port COM\n\n", true},
        CasEchec{"port_closed_with_its_reason", echecs::DeLIssue(Issue::PortFerme, Absent),
                 codes::PortFerme, NonOuvert, true},
        CasEchec{"line_lost", echecs::DeLIssue(Issue::PortPerdu), codes::PortPerdu, Perdue, true},
        CasEchec{"read_whose_line_went_away",
                 echecs::DeLaLecture({Issue::PortPerdu, 3, {}, {}}, " : x"), codes::PortPerdu,
                 Perdue, true},
        CasEchec{"write_whose_line_went_away", echecs::DeLEcriture(Ecriture(Issue::PortPerdu, 9)),
                 codes::PortPerdu, Perdue, true},
        CasEchec{"silent_controller", echecs::DeLIssue(Issue::ControleurMuet),
                 codes::ControleurMuet, "VELDRA ne répond pas\n\n", true},
        CasEchec{"whole_read", echecs::DeLaLecture({Issue::Faite, 9, {}, {}}, " : x"), std::nullopt,
                 ""},
        CasEchec{"read_on_a_closed_port",
                 echecs::DeLaLecture({Issue::PortFerme, 0, {}, {}}, " : x"), codes::PortFerme,
                 "Impossible d'ouvrir le port COM\n\n", true},
        CasEchec{"short_reply", echecs::DeLaLecture({Issue::Faite, 8, {}, {}}, " : x"),
                 codes::ReponseIncomplete, Incomplete + "8 valeurs lues sur 9 : x"},
        CasEchec{"empty_reply", echecs::DeLaLecture({Issue::Faite, 0, {}, {}}, " : x"),
                 codes::ReponseIncomplete, Incomplete + "Aucune valeur lue sur 9 : x"},
        CasEchec{"whole_write", echecs::DeLEcriture(Ecriture(Issue::Faite, 0)), std::nullopt, ""},
        CasEchec{"write_to_a_silent_controller",
                 echecs::DeLEcriture(Ecriture(Issue::ControleurMuet, 9)), codes::ControleurMuet,
                 "VELDRA ne répond pas\n\n", true},
        CasEchec{"write_short_of_two_commands", echecs::DeLEcriture(Ecriture(Issue::Faite, 2)),
                 codes::CommandesNonPrises,
                 Interrompue + "2 commandes sur 9 n'ont pas été envoyées"},
        CasEchec{"command_taken", echecs::DeLaCommande({true, true, {}}), std::nullopt, ""},
        CasEchec{"command_on_a_closed_port", echecs::DeLaCommande({false, false, {}}, 3),
                 codes::PortFerme, "Impossible d'ouvrir le port COM\n\n", true},
        CasEchec{"command_on_a_port_that_does_not_exist",
                 echecs::DeLaCommande({false, false, Absent}), codes::PortFerme, NonOuvert, true},
        CasEchec{"command_not_taken", echecs::DeLaCommande({true, false, {}}),
                 codes::CommandesNonPrises, Interrompue + "La commande n'a pas été envoyée"},
        CasEchec{"entry_not_taken", echecs::DeLaCommande({true, false, {}}, 3),
                 codes::CommandesNonPrises, Interrompue + "La valeur de PWM3 n'a pas été envoyée"}),
    [](const testing::TestParamInfo<CasEchec> &info) { return info.param.nom; });

} // namespace
