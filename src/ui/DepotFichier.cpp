#include "DepotFichier.h"

#include "NomsFichiers.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace
{

// The one local file that the drag carries, or an empty name.
QString FichierUnique(const QDropEvent &glisse)
{
    // Copied, never moved: the dragging program must keep its file.
    const QMimeData *donnees = glisse.mimeData();
    if (!(glisse.possibleActions() & Qt::CopyAction) || !donnees || !donnees->hasUrls())
        return {};
    const QList<QUrl> urls = donnees->urls();
    if (urls.size() != 1)
        return {};
    const QString chemin = FichierDeUrl(urls.constFirst());
    return QFileInfo(chemin).isDir() ? QString() : chemin;
}

} // namespace

DepotFichier::DepotFichier(QWidget *fenetre) : QObject(fenetre)
{
    fenetre->setAcceptDrops(true);
    fenetre->installEventFilter(this);
    for (QLineEdit *zone : fenetre->findChildren<QLineEdit *>())
        zone->installEventFilter(this);
}

bool DepotFichier::eventFilter(QObject *, QEvent *evenement)
{
    const QEvent::Type type = evenement->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    // A drag enter is a drag move, which is a drop event.
    auto *glisse = static_cast<QDropEvent *>(evenement);
    const QString chemin = FichierUnique(*glisse);
    if (chemin.isEmpty())
        return false;
    glisse->setDropAction(Qt::CopyAction);
    glisse->accept();
    if (type == QEvent::Drop)
        QTimer::singleShot(0, this, [this, chemin] { emit fichierDepose(chemin); });
    return true;
}
