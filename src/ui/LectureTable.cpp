#include "LectureTable.h"

#include "Messages.h"
#include "NomsFichiers.h"
#include "file_access.h"
#include "file_texts.h"
#include "table_file_reader.h"

#include <variant>

namespace
{

void Signaler(const QString &chemin, const std::string &raison)
{
    AfficherMessage(QString::fromStdString(
        textes::LectureFichierImpossible(NomAffiche(chemin).toStdString(), raison)));
}

} // namespace

std::optional<TableauPwm> LireTableDuFichier(const QString &chemin)
{
    // One byte past the limit tells a file too large without reading it whole, whatever size
    // the system reports for it.
    std::string octets;
    if (const auto raison =
            LireDebutFichier(NomSysteme(chemin), TailleMaxFichierTable + 1, octets)) {
        Signaler(chemin, textes::EnPhrase(*raison));
        return std::nullopt;
    }
    const LectureFichierTable lue = LireFichierTable(octets);
    if (const auto *erreur = std::get_if<ErreurFichierTable>(&lue)) {
        Signaler(chemin, textes::RaisonFichierTable(*erreur));
        return std::nullopt;
    }
    return std::get<TableauPwm>(lue);
}
