#include "commands.h"

#include "exchange_texts.h"
#include "exchanges.h"
#include "exit_codes.h"
#include "file_access.h"
#include "file_texts.h"
#include "messages.h"
#include "port_discovery.h"
#include "protocol.h"
#include "serial.h"
#include "table_file.h"
#include "table_file_reader.h"

#include <optional>
#include <string_view>
#include <variant>

namespace
{

constexpr int Entrees = 9;

// A text of the window's boxes, with the port it is about.
std::string AvecPort(std::string_view texte, const std::string &port)
{
    while (texte.ends_with('\n'))
        texte.remove_suffix(1);
    return std::string(texte) + " (" + port + ")";
}

// The table file `nom`, "-" for the standard input; when it cannot be read or holds no table,
// what is wrong is told and nothing is given.
std::optional<TableauPwm> TableDuFichier(const std::string &nom, Environnement &environnement)
{
    const bool entreeStandard = nom == "-";
    const std::string affiche = entreeStandard ? "(entrée standard)" : nom;
    // One byte past the limit tells a file too large without reading it whole.
    const std::size_t maximum = TailleMaxFichierTable + 1;
    std::string octets;
    std::optional<std::string> raison;
    if (entreeStandard) {
        octets.resize(maximum);
        environnement.entree.read(octets.data(), static_cast<std::streamsize>(maximum));
        octets.resize(static_cast<std::size_t>(environnement.entree.gcount()));
        if (environnement.entree.bad())
            raison = "lecture impossible";
    } else {
        raison = LireDebutFichier(nom, maximum, octets);
    }
    if (raison) {
        Signaler(environnement.erreurs,
                 textes::LectureFichierImpossible(affiche, textes::EnPhrase(*raison)));
        return std::nullopt;
    }
    const LectureFichierTable lue = LireFichierTable(octets);
    if (const auto *erreur = std::get_if<ErreurFichierTable>(&lue)) {
        Signaler(environnement.erreurs,
                 textes::LectureFichierImpossible(affiche, textes::RaisonFichierTable(*erreur)));
        return std::nullopt;
    }
    return std::get<TableauPwm>(lue);
}

// Reads the controller's table; tells what went wrong, `consequence` saying what then did not
// happen, and gives its exit status, or 0 once the nine values came.
int LireControleur(const std::string &port, std::string_view consequence, TableauPwm &table,
                   Environnement &environnement)
{
    PortSerie liaison;
    const echanges::ResultatLecture lue = echanges::LireTable(
        liaison, port, table, environnement.avancement.Attente(textes::TitreLecture));
    environnement.avancement.Effacer();
    switch (lue.issue) {
    case echanges::Issue::PortFerme:
        Signaler(environnement.erreurs, AvecPort(textes::PortFerme, port));
        return codes::PortFerme;
    case echanges::Issue::ControleurMuet:
        Signaler(environnement.erreurs, AvecPort(textes::ControleurMuet, port));
        return codes::ControleurMuet;
    case echanges::Issue::Faite:
        break;
    }
    if (lue.valeursLues < Entrees) {
        Signaler(environnement.erreurs, std::string(textes::ReponseIncomplete) +
                                            textes::ValeursLues(lue.valeursLues, Entrees) +
                                            std::string(consequence));
        return codes::ReponseIncomplete;
    }
    table = lue.table;
    return codes::Succes;
}

// Tells what went wrong with a command of its own exchange, and gives its exit status.
int IssueCommande(const echanges::ResultatCommande &resultat, const std::string &port,
                  Environnement &environnement)
{
    if (!resultat.portOuvert) {
        Signaler(environnement.erreurs, AvecPort(textes::PortFerme, port));
        return codes::PortFerme;
    }
    if (!resultat.prise) {
        Signaler(environnement.erreurs, textes::CommandeNonEnvoyee());
        return codes::CommandesNonPrises;
    }
    return codes::Succes;
}

int Ports(Environnement &environnement)
{
    for (const std::string &port : EnumererPorts(environnement.racineSysfs))
        environnement.sortie << port << '\n';
    environnement.sortie.flush();
    return codes::Succes;
}

int Lire(const Demande &demande, Environnement &environnement)
{
    const bool sortieStandard = demande.fichier.empty() || demande.fichier == "-";
    const std::string nom = sortieStandard ? std::string() : AvecExtensionTxt(demande.fichier);
    // The window asks before the ".txt" rule replaces a file that the user did not name; a
    // script cannot be asked, so that file is left alone, before anything is read.
    if (!sortieStandard && nom != demande.fichier && CheminExiste(nom)) {
        Signaler(environnement.erreurs,
                 textes::FichierExistant(nom) + "\n\nPour le remplacer, nommez-le " + nom + ".");
        return codes::Fichier;
    }
    TableauPwm table{};
    if (const int echec = LireControleur(demande.port, " : la table n'a pas été enregistrée", table,
                                         environnement))
        return echec;
    const std::string octets = OctetsFichierTable(table, TexteDate(environnement.maintenant()));
    if (sortieStandard) {
        environnement.sortie.flush();
        if (environnement.sortieEnOctets)
            environnement.sortieEnOctets();
        environnement.sortie.write(octets.data(), static_cast<std::streamsize>(octets.size()));
        environnement.sortie.flush();
        if (!environnement.sortie) {
            Signaler(environnement.erreurs, "Impossible d'écrire la table sur la sortie standard");
            return codes::Fichier;
        }
        return codes::Succes;
    }
    if (const auto raison = RemplacerFichier(nom, octets)) {
        Signaler(environnement.erreurs,
                 textes::EnregistrementImpossible(nom, textes::EnPhrase(*raison)));
        return codes::Fichier;
    }
    return codes::Succes;
}

int Ecrire(const Demande &demande, Environnement &environnement)
{
    const std::optional<TableauPwm> table = TableDuFichier(demande.fichier, environnement);
    if (!table)
        return codes::Fichier;
    PortSerie liaison;
    const echanges::ResultatEcriture ecrite = echanges::EcrireTable(
        liaison, demande.port, *table, environnement.avancement.Attente(textes::TitreEcriture));
    liaison.FermerPort();
    environnement.avancement.Effacer();
    switch (ecrite.issue) {
    case echanges::Issue::PortFerme:
        Signaler(environnement.erreurs, AvecPort(textes::PortFerme, demande.port));
        return codes::PortFerme;
    case echanges::Issue::ControleurMuet:
        Signaler(environnement.erreurs, AvecPort(textes::ControleurMuet, demande.port));
        return codes::ControleurMuet;
    case echanges::Issue::Faite:
        break;
    }
    if (const int nonPrises = ecrite.nonPrises(); nonPrises > 0) {
        Signaler(environnement.erreurs, textes::EcritureIncomplete(nonPrises, Entrees));
        return codes::CommandesNonPrises;
    }
    return codes::Succes;
}

int Verifier(const Demande &demande, Environnement &environnement)
{
    const std::optional<TableauPwm> fichier = TableDuFichier(demande.fichier, environnement);
    if (!fichier)
        return codes::Fichier;
    TableauPwm controleur{};
    if (const int echec = LireControleur(demande.port, " : la table n'a pas été comparée",
                                         controleur, environnement))
        return echec;
    int differences = 0;
    for (int index = 0; index < Entrees; ++index) {
        if (controleur[index] == (*fichier)[index])
            continue;
        ++differences;
        environnement.sortie << "PWM" << index << " : VELDRA " << int{controleur[index]}
                             << ", fichier " << int{(*fichier)[index]} << '\n';
    }
    environnement.sortie.flush();
    return differences == 0 ? codes::Succes : codes::Differences;
}

int Mode(const Demande &demande, Environnement &environnement)
{
    // As a window just started sends it: its "Linéarisation" box unticked.
    PortSerie liaison;
    int code = codes::Succes;
    echanges::ChoisirMode(liaison, demande.port, demande.mode, false,
                          [&](const echanges::ResultatCommande &resultat) {
                              const int issue =
                                  IssueCommande(resultat, demande.port, environnement);
                              if (code == codes::Succes)
                                  code = issue;
                          });
    return code;
}

int Linearisation(const Demande &demande, Environnement &environnement)
{
    PortSerie liaison;
    return IssueCommande(echanges::EnvoyerCommande(liaison, demande.port,
                                                   demande.linearisation
                                                       ? protocole::LinearisationActive
                                                       : protocole::LinearisationInactive),
                         demande.port, environnement);
}

} // namespace

int Executer(const Demande &demande, Environnement &environnement)
{
    switch (demande.commande) {
    case Commande::Ports:
        return Ports(environnement);
    case Commande::Lire:
        return Lire(demande, environnement);
    case Commande::Ecrire:
        return Ecrire(demande, environnement);
    case Commande::Verifier:
        return Verifier(demande, environnement);
    case Commande::Mode:
        return Mode(demande, environnement);
    case Commande::Linearisation:
        return Linearisation(demande, environnement);
    }
    return codes::Usage;
}
