#include "LectureTable.h"

#include "Messages.h"
#include "file_texts.h"
#include "table_file_reader.h"

#include <QDir>
#include <QFile>

#include <variant>

namespace
{

void Signaler(const QString &chemin, const std::string &raison)
{
    AfficherMessage(QString::fromStdString(
        textes::LectureFichierImpossible(QDir::toNativeSeparators(chemin).toStdString(), raison)));
}

} // namespace

std::optional<TableauPwm> LireTableDuFichier(const QString &chemin)
{
    QFile fichier(chemin);
    // One byte past the limit tells a file too large without reading it whole, whatever size
    // the system reports for it.
    const QByteArray octets = fichier.open(QIODevice::ReadOnly)
                                  ? fichier.read(static_cast<qint64>(TailleMaxFichierTable) + 1)
                                  : QByteArray();
    if (fichier.error() != QFileDevice::NoError) {
        Signaler(chemin, fichier.errorString().toStdString());
        return std::nullopt;
    }
    const LectureFichierTable lue = LireFichierTable(
        std::string_view(octets.constData(), static_cast<std::size_t>(octets.size())));
    if (const auto *erreur = std::get_if<ErreurFichierTable>(&lue)) {
        Signaler(chemin, textes::RaisonFichierTable(*erreur));
        return std::nullopt;
    }
    return std::get<TableauPwm>(lue);
}
