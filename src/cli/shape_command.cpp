/*
 * Computes the shape's table once and delivers it in one of three ways. With a named file, the
 * name is checked by RefusSortie and the file written by RemplacerFichier. With "-", the
 * table-file bytes go to the standard output. Otherwise the values line is printed. With --json,
 * the JSON object built from the Bilan is the only thing printed on the standard output, whatever
 * happened to the file.
 */
#include "shape_command.h"

#include "escaped_name.h"
#include "exit_codes.h"
#include "file_access.h"
#include "file_texts.h"
#include "json_report.h"
#include "local_date.h"
#include "messages.h"
#include "output_file.h"
#include "table_file.h"
#include "values_line.h"

int Forme(const Demande &demande, Environnement &environnement)
{
    Bilan bilan;
    const TableauPwm table = formes::CalculerForme(demande.forme);
    const std::string &donne = demande.fichier;
    std::ostream &sortie = environnement.sortie;
    if (!donne.empty() && donne != "-") {
        std::string nom;
        std::optional<std::string> echec = RefusSortie(donne, nom);
        if (!echec)
            if (const auto raison = RemplacerFichier(
                    nom, OctetsFichierTable(table, TexteDate(environnement.maintenant()))))
                echec =
                    textes::EnregistrementImpossible(NomAffiche(nom), textes::EnPhrase(*raison));
        if (echec) {
            Signaler(environnement.erreurs, *echec);
            bilan.code = codes::Fichier;
        } else {
            bilan.fichierEcrit = nom;
            bilan.tableEcrite = table;
            // When the ".txt" rule changed the name, the user is told the name actually written.
            if (nom != donne)
                Signaler(environnement.erreurs,
                         "Table enregistrée dans le fichier " + NomAffiche(nom));
        }
    } else {
        bilan.tableEcrite = table;
    }
    if (demande.json) {
        sortie << ObjetDuBilan(demande, nullptr, bilan) << '\n' << std::flush;
        return bilan.code;
    }
    // Once a file was written, or failed, nothing more goes to the standard output.
    if (bilan.code != codes::Succes || !bilan.fichierEcrit.empty())
        return bilan.code;
    if (donne == "-") {
        const std::string octets = OctetsFichierTable(table, TexteDate(environnement.maintenant()));
        sortie.flush();
        if (environnement.sortieEnOctets)
            environnement.sortieEnOctets();
        sortie.write(octets.data(), static_cast<std::streamsize>(octets.size()));
    } else {
        sortie << LigneDeValeurs(table);
    }
    sortie.flush();
    // A closed pipe or a full disk shows as the stream's failed state once it is flushed.
    if (!sortie) {
        Signaler(environnement.erreurs, "Impossible d'écrire la table sur la sortie standard");
        return codes::Fichier;
    }
    return codes::Succes;
}
