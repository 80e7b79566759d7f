#include "LectureTable.h"

#include "Messages.h"
#include "table_file_reader.h"

#include <QDir>
#include <QFile>

#include <variant>

namespace
{

void Signaler(const QString &chemin, const QString &raison)
{
    AfficherMessage(QStringLiteral("Impossible de lire le fichier %1\n\n%2")
                        .arg(QDir::toNativeSeparators(chemin), raison));
}

QString Raison(const ErreurFichierTable &erreur)
{
    QString raison = QString::fromStdString(erreur.raison) + u'.';
    if (erreur.ligne != 0)
        return QStringLiteral("Ligne %1 : %2").arg(QString::number(erreur.ligne), raison);
    raison[0] = raison[0].toUpper();
    return raison;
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
        Signaler(chemin, fichier.errorString());
        return std::nullopt;
    }
    const LectureFichierTable lue = LireFichierTable(
        std::string_view(octets.constData(), static_cast<std::size_t>(octets.size())));
    if (const auto *erreur = std::get_if<ErreurFichierTable>(&lue)) {
        Signaler(chemin, Raison(*erreur));
        return std::nullopt;
    }
    return std::get<TableauPwm>(lue);
}
