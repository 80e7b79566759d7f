#include "commands.h"

#include "escaped_name.h"
#include "exchange_outcomes.h"
#include "exchange_texts.h"
#include "exchanges.h"
#include "exit_codes.h"
#include "file_access.h"
#include "file_texts.h"
#include "json_report.h"
#include "line_journal.h"
#include "local_date.h"
#include "messages.h"
#include "output_file.h"
#include "protocol.h"
#include "serial.h"
#include "serial_discovery.h"
#include "several_ports.h"
#include "shape_command.h"
#include "stop_request.h"
#include "table_file.h"
#include "table_file_reader.h"
#include "values_line.h"

#include <algorithm>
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
    // After the title, the first paragraph, when the text goes on with why or what to check.
    const std::size_t fin = std::min(texte.find("\n\n"), texte.size());
    return std::string(texte.substr(0, fin)) + " (" + NomAffiche(port) + ")" +
           std::string(texte.substr(fin));
}

// A table file, or a line of nine values as lire prints it.
LectureFichierTable TableOuLigne(std::string_view octets)
{
    if (const std::optional<TableauPwm> ligne = TableDeLaLigne(octets))
        return *ligne;
    return LireFichierTable(octets);
}

// The table file `nom`, "-" for the standard input, or a line of nine values; when it cannot be
// read or holds no table, what is wrong is told and nothing is given.
std::optional<TableauPwm> TableDuFichier(const std::string &nom, Environnement &environnement)
{
    const bool entreeStandard = nom == "-";
    LectureFichierTable lue;
    if (entreeStandard) {
        // One byte past the limit, as for a file.
        const std::size_t maximum = TailleMaxFichierTable + 1;
        std::string octets(maximum, '\0');
        environnement.entree.read(octets.data(), static_cast<std::streamsize>(maximum));
        octets.resize(static_cast<std::size_t>(environnement.entree.gcount()));
        lue = environnement.entree.bad() ? ErreurFichierTable{0, "lecture impossible"}
                                         : TableOuLigne(octets);
    } else {
        lue = LireFichierTableNomme(nom, TableOuLigne);
    }
    if (const auto *erreur = std::get_if<ErreurFichierTable>(&lue)) {
        Signaler(environnement.erreurs, textes::LectureFichierImpossible(
                                            entreeStandard ? "(entrée standard)" : NomAffiche(nom),
                                            textes::RaisonFichierTable(*erreur)));
        return std::nullopt;
    }
    return std::get<TableauPwm>(lue);
}

// The ports of the file --ports-depuis names: one a line, spaces around it and empty lines
// left out, "#" starting a comment line.
std::optional<std::vector<std::string>> PortsDuFichier(const std::string &nom,
                                                       Environnement &environnement)
{
    std::string octets;
    if (const auto raison = LireDebutFichier(nom, 1 << 16, octets)) {
        Signaler(environnement.erreurs,
                 textes::LectureFichierImpossible(NomAffiche(nom), textes::EnPhrase(*raison)));
        return std::nullopt;
    }
    std::vector<std::string> ports;
    for (std::size_t debut = 0; debut < octets.size();) {
        std::size_t fin = octets.find('\n', debut);
        if (fin == std::string::npos)
            fin = octets.size();
        std::string_view ligne(octets.data() + debut, fin - debut);
        debut = fin + 1;
        while (!ligne.empty() &&
               (ligne.back() == '\r' || ligne.back() == ' ' || ligne.back() == '\t'))
            ligne.remove_suffix(1);
        while (!ligne.empty() && (ligne.front() == ' ' || ligne.front() == '\t'))
            ligne.remove_prefix(1);
        if (!ligne.empty() && !ligne.starts_with('#'))
            ports.emplace_back(ligne);
    }
    return ports;
}

// Tells what went wrong on `port`, if anything, and gives its exit status, or 0.
int Dire(const std::optional<echecs::Echec> &echec, const std::string &port,
         Environnement &environnement)
{
    if (!echec)
        return codes::Succes;
    Signaler(environnement.erreurs, echec->duPort ? AvecPort(echec->texte, port) : echec->texte);
    return echec->code;
}

// Reads the controller's table; tells what went wrong, `consequence` saying what then did not
// happen, and gives its exit status, or 0 once the nine values came.
int LireControleur(const std::string &port, std::string_view consequence, Bilan &bilan,
                   Environnement &environnement)
{
    PortSerie liaison;
    const echanges::ResultatLecture lue = echanges::LireTable(
        liaison, port, TableauPwm{}, environnement.avancement.Attente(textes::TitreLecture),
        environnement.journal);
    environnement.avancement.Effacer();
    if (const int echec = Dire(echecs::DeLIssue(lue.issue, lue.refus), port, environnement))
        return echec;
    bilan.valeursLues = lue.valeursLues;
    if (const int echec = Dire(echecs::DeLaLecture(lue, consequence), port, environnement))
        return echec;
    bilan.tableLue = lue.table;
    return codes::Succes;
}

// The entries of the controller's table that are not the expected ones; told on the error
// stream under `titre`, each as "PWM4 : VELDRA 60, <attendu> 64".
int Comparer(const TableauPwm &attendue, std::string_view titre, std::string_view attendu,
             Bilan &bilan, Environnement &environnement)
{
    std::vector<Difference> differences;
    std::string texte(titre);
    for (int index = 0; index < Entrees; ++index) {
        const int lu = (*bilan.tableLue)[index];
        if (lu == attendue[index])
            continue;
        differences.push_back({index, attendue[index], lu});
        texte += "\n\nPWM" + std::to_string(index) + " : VELDRA " + std::to_string(lu) + ", " +
                 std::string(attendu) + " " + std::to_string(attendue[index]);
    }
    bilan.differences = differences;
    if (differences.empty())
        return codes::Succes;
    Signaler(environnement.erreurs, texte);
    return codes::Differences;
}

// What is known before any port is opened: the file to send or compare, the file to write.
struct Preparation {
    std::optional<TableauPwm> table;
    // lire -o: the name the ".txt" rule gives.
    std::string fichierSortie;
};

int Preparer(const Demande &demande, Preparation &preparation, Environnement &environnement)
{
    switch (demande.commande) {
    case Commande::Lire:
        if (demande.fichier.empty() || demande.fichier == "-")
            return codes::Succes;
        if (const auto refus = RefusSortie(demande.fichier, preparation.fichierSortie)) {
            Signaler(environnement.erreurs, *refus);
            return codes::Fichier;
        }
        return codes::Succes;
    case Commande::Ecrire:
    case Commande::Verifier:
        preparation.table = TableDuFichier(demande.fichier, environnement);
        return preparation.table ? codes::Succes : codes::Fichier;
    default:
        return codes::Succes;
    }
}

int Lire(const Demande &demande, const Preparation &preparation, const std::string &port,
         Bilan &bilan, Environnement &environnement)
{
    const std::string_view consequence = preparation.fichierSortie.empty()
                                             ? " : la table n'a pas été affichée"
                                             : " : la table n'a pas été enregistrée";
    if (const int echec = LireControleur(port, consequence, bilan, environnement))
        return echec;
    const std::string &nom = preparation.fichierSortie;
    if (nom.empty())
        return codes::Succes;
    // A stop asked since the read's last wait: the file is not begun.
    if (const int arret = environnement.arretDemande ? environnement.arretDemande() : 0) {
        Signaler(environnement.erreurs, AvecPort("Échange interrompu", port));
        return arret;
    }
    const std::string octets =
        OctetsFichierTable(*bilan.tableLue, TexteDate(environnement.maintenant()));
    if (const auto raison = RemplacerFichier(nom, octets)) {
        Signaler(environnement.erreurs,
                 textes::EnregistrementImpossible(NomAffiche(nom), textes::EnPhrase(*raison)));
        return codes::Fichier;
    }
    bilan.fichierEcrit = nom;
    if (nom != demande.fichier)
        Signaler(environnement.erreurs, "Table enregistrée dans le fichier " + NomAffiche(nom));
    return codes::Succes;
}

int Ecrire(const Demande &demande, const TableauPwm &table, const std::string &port, Bilan &bilan,
           Environnement &environnement)
{
    PortSerie liaison;
    const echanges::ResultatEcriture ecrite = echanges::EcrireTable(
        liaison, port, table, environnement.avancement.Attente(textes::TitreEcriture),
        environnement.journal);
    liaison.FermerPort();
    environnement.avancement.Effacer();
    if (const int echec = Dire(echecs::DeLEcriture(ecrite), port, environnement))
        return echec;
    bilan.tableEcrite = table;
    if (!demande.verifierEcriture)
        return codes::Succes;
    // A read of its own, as "Lecture VD" after "Ecriture VD": what the controller kept.
    if (const int echec =
            LireControleur(port, " : la table écrite n'a pas été vérifiée", bilan, environnement))
        return echec;
    return Comparer(table, AvecPort("VELDRA ne garde pas la table écrite", port), "écrite", bilan,
                    environnement);
}

int Verifier(const TableauPwm &fichier, const std::string &port, Bilan &bilan,
             Environnement &environnement)
{
    if (const int echec =
            LireControleur(port, " : la table n'a pas été comparée", bilan, environnement))
        return echec;
    return Comparer(fichier, AvecPort("La table de VELDRA diffère du fichier", port), "fichier",
                    bilan, environnement);
}

int Mode(const Demande &demande, const std::string &port, Environnement &environnement)
{
    // As a window just started sends it: its "Linéarisation" box unticked.
    PortSerie liaison;
    int code = codes::Succes;
    echanges::ChoisirMode(
        liaison, port, demande.mode, false,
        [&](const echanges::ResultatCommande &resultat) {
            const int issue = Dire(echecs::DeLaCommande(resultat), port, environnement);
            if (code == codes::Succes)
                code = issue;
        },
        environnement.journal);
    return code;
}

int Linearisation(const Demande &demande, const std::string &port, Environnement &environnement)
{
    PortSerie liaison;
    return Dire(echecs::DeLaCommande(echanges::EnvoyerCommande(
                    liaison, port,
                    demande.linearisation ? protocole::LinearisationActive
                                          : protocole::LinearisationInactive,
                    environnement.journal)),
                port, environnement);
}

int SurLePortJusquauBout(const Demande &demande, const Preparation &preparation,
                         const std::string &port, Bilan &bilan, Environnement &environnement)
{
    switch (demande.commande) {
    case Commande::Lire:
        return Lire(demande, preparation, port, bilan, environnement);
    case Commande::Ecrire:
        return Ecrire(demande, *preparation.table, port, bilan, environnement);
    case Commande::Verifier:
        return Verifier(*preparation.table, port, bilan, environnement);
    case Commande::Mode:
        return Mode(demande, port, environnement);
    case Commande::Linearisation:
        return Linearisation(demande, port, environnement);
    case Commande::Ports:
    case Commande::Forme:
        break;
    }
    return codes::Succes;
}

// The command on one port; a stop asked ends it at its exchange's wait, the port released.
Bilan SurLePort(const Demande &demande, const Preparation &preparation, const std::string &port,
                Environnement &environnement)
{
    Bilan bilan;
    try {
        bilan.code = SurLePortJusquauBout(demande, preparation, port, bilan, environnement);
    } catch (const Interruption &arret) {
        environnement.avancement.Effacer();
        Signaler(environnement.erreurs, AvecPort("Échange interrompu", port));
        bilan.code = arret.code;
    }
    return bilan;
}

// What the command prints for the port on the standard output: its JSON object, or the values
// read and the entries that differ, each line after the port's name when there are several.
int Rapporter(const Demande &demande, const std::string &port, bool plusieurs, const Bilan &bilan,
              Environnement &environnement)
{
    std::ostream &sortie = environnement.sortie;
    if (demande.json) {
        sortie << ObjetDuBilan(demande, &port, bilan) << '\n' << std::flush;
        return bilan.code;
    }
    const std::string avant = plusieurs ? NomAffiche(port) + " " : std::string();
    if (demande.commande == Commande::Lire && bilan.code == codes::Succes &&
        bilan.fichierEcrit.empty()) {
        if (demande.fichier != "-") {
            sortie << avant << LigneDeValeurs(*bilan.tableLue) << std::flush;
        } else {
            const std::string octets =
                OctetsFichierTable(*bilan.tableLue, TexteDate(environnement.maintenant()));
            sortie.flush();
            if (environnement.sortieEnOctets)
                environnement.sortieEnOctets();
            sortie.write(octets.data(), static_cast<std::streamsize>(octets.size()));
            sortie.flush();
        }
        if (!sortie) {
            Signaler(environnement.erreurs, "Impossible d'écrire la table sur la sortie standard");
            return codes::Fichier;
        }
    }
    if (bilan.differences) {
        for (const Difference &difference : *bilan.differences)
            sortie << avant << "PWM" << difference.index << ' ' << difference.attendu << ' '
                   << difference.lu << '\n';
        sortie.flush();
    }
    return bilan.code;
}

SourcesPorts Sources(const Environnement &environnement)
{
    return {environnement.racineSysfs, environnement.dossierParId};
}

// One port a line: its name first, then, after a tab, what the system tells of it.
int Ports(const Demande &demande, Environnement &environnement)
{
    for (const PortDecrit &port : DecrirePorts(Sources(environnement))) {
        if (demande.json) {
            environnement.sortie << ObjetDePort(port) << '\n';
            continue;
        }
        environnement.sortie << port.nom;
        if (const std::string description = Description(port); !description.empty())
            environnement.sortie << '\t' << NomAffiche(description);
        environnement.sortie << '\n';
    }
    environnement.sortie.flush();
    return codes::Succes;
}

constexpr std::string_view PrefixeUsb = "usb:";

// "usb:NUMERO" names the port whose USB adapter has that serial number; any other name is the
// port's own. Nothing when no port or several have it, which is told.
std::optional<std::string> PortNomme(const std::string &nom, const std::vector<PortDecrit> &ports,
                                     Environnement &environnement)
{
    if (!nom.starts_with(PrefixeUsb))
        return nom;
    const std::string numero = nom.substr(PrefixeUsb.size());
    const std::vector<std::string> trouves = PortsDuNumeroSerie(ports, numero);
    if (trouves.size() == 1)
        return trouves.front();
    std::string texte = AvecPort(textes::PortFerme, nom) + "\n\n";
    if (trouves.empty()) {
        texte += "Aucun adaptateur USB de numéro de série " + NomAffiche(numero) +
                 " n'est branché (veldrapwm-cli ports donne ceux des ports)";
    } else {
        texte +=
            "Plusieurs ports ont un adaptateur de numéro de série " + NomAffiche(numero) + " :";
        for (const std::string &port : trouves)
            texte += " " + NomAffiche(port);
        texte += " : nommez le port";
    }
    Signaler(environnement.erreurs, texte);
    return std::nullopt;
}

int SurLesPorts(const Demande &demande, Environnement &environnement)
{
    std::vector<std::string> ports = demande.ports;
    if (ports.empty() && demande.fichierPorts.empty())
        ports.push_back(demande.port);
    if (!demande.fichierPorts.empty()) {
        const auto duFichier = PortsDuFichier(demande.fichierPorts, environnement);
        if (!duFichier)
            return codes::Fichier;
        for (const std::string &port : *duFichier) {
            // Two exchanges at once on one port: the second would find it held.
            if (std::find(ports.begin(), ports.end(), port) != ports.end()) {
                Signaler(environnement.erreurs, "Port nommé deux fois : " + NomAffiche(port));
                return codes::Usage;
            }
            ports.push_back(port);
        }
        if (ports.empty()) {
            Signaler(environnement.erreurs,
                     "Aucun port dans le fichier " + NomAffiche(demande.fichierPorts));
            return codes::Fichier;
        }
    }
    if (std::any_of(ports.begin(), ports.end(),
                    [](const std::string &port) { return port.starts_with(PrefixeUsb); })) {
        const std::vector<PortDecrit> decrits = DecrirePorts(Sources(environnement));
        for (std::string &port : ports) {
            const auto nomme = PortNomme(port, decrits, environnement);
            if (!nomme)
                return codes::PortFerme;
            port = *nomme;
        }
    }
    // Nothing was sent: each port's object says why.
    const auto refuser = [&](int echec) {
        if (demande.json) {
            Bilan bilan;
            bilan.code = echec;
            for (const std::string &port : ports)
                environnement.sortie << ObjetDuBilan(demande, &port, bilan) << '\n';
            environnement.sortie.flush();
        }
        return echec;
    };
    Preparation preparation;
    if (const int echec = Preparer(demande, preparation, environnement))
        return refuser(echec);
    // Created before any port is opened: a journal that cannot be written sends nothing.
    std::optional<JournalLigne> journal;
    if (!demande.journal.empty()) {
        journal.emplace(demande.journal);
        if (const auto &refus = journal->Refus()) {
            Signaler(environnement.erreurs,
                     textes::EnregistrementImpossible(NomAffiche(demande.journal),
                                                      textes::EnPhrase(*refus)));
            return refuser(codes::Fichier);
        }
    }
    Environnement avecJournal = environnement;
    if (journal)
        avecJournal.journal = &*journal;
    if (environnement.surveillerArret)
        environnement.surveillerArret();
    const bool plusieurs = ports.size() > 1;
    const auto travail = [&](const std::string &port, Environnement &local) {
        return Rapporter(demande, port, plusieurs, SurLePort(demande, preparation, port, local),
                         local);
    };
    const int etat = plusieurs ? SurChaquePort(ports, travail, avecJournal)
                               : travail(ports.front(), avecJournal);
    // A stop asked after the last wait lets the exchanges end, and still ends the program as
    // one asked.
    if (const int arret = environnement.arretDemande ? environnement.arretDemande() : 0)
        return arret;
    return etat;
}

} // namespace

int Executer(const Demande &demande, Environnement &environnement)
{
    if (!demande.json)
        return demande.commande == Commande::Ports   ? Ports(demande, environnement)
               : demande.commande == Commande::Forme ? Forme(demande, environnement)
                                                     : SurLesPorts(demande, environnement);
    // Nothing but the objects on the standard output, and no progress line on the error stream.
    Avancement muet = environnement.avancement.Muet();
    Environnement json{.sortie = environnement.sortie,
                       .erreurs = environnement.erreurs,
                       .entree = environnement.entree,
                       .avancement = muet,
                       .maintenant = environnement.maintenant,
                       .racineSysfs = environnement.racineSysfs,
                       .sortieEnOctets = environnement.sortieEnOctets,
                       .dossierParId = environnement.dossierParId,
                       .journal = environnement.journal,
                       .surveillerArret = environnement.surveillerArret,
                       .arretDemande = environnement.arretDemande};
    return demande.commande == Commande::Ports   ? Ports(demande, json)
           : demande.commande == Commande::Forme ? Forme(demande, json)
                                                 : SurLesPorts(demande, json);
}
