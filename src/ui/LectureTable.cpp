/*
 * Reads a table file by its system name and turns a reading error into a message box.
 */
#include "LectureTable.h"

#include "Messages.h"
#include "NomsFichiers.h"
#include "file_texts.h"
#include "table_file_reader.h"

#include <variant>

std::optional<TableauPwm> LireTableDuFichier(const QString &chemin)
{
    const LectureFichierTable lue = LireFichierTableNomme(NomSysteme(chemin));
    if (const auto *erreur = std::get_if<ErreurFichierTable>(&lue)) {
        AfficherMessage(QString::fromStdString(textes::LectureFichierImpossible(
            NomAffiche(chemin).toStdString(), textes::RaisonFichierTable(*erreur))));
        // Returns nothing after the box is closed.
        return std::nullopt;
    }
    return std::get<TableauPwm>(lue);
}
