#include "Messages.h"

#include "program_title.h"

#include <QApplication>
#include <QMessageBox>

QString TitreDuProgramme()
{
    return QString::fromStdString(
        TitreProgramme(QCoreApplication::applicationFilePath().toStdString()));
}

namespace
{

void afficher(QMessageBox::Icon icone, const QString &texte)
{
    // No parent: the box is centred on the screen, and being application-modal it keeps the
    // main window from taking input until it is closed.
    QMessageBox boite(icone, TitreDuProgramme(), texte, QMessageBox::Ok);
    boite.setWindowModality(Qt::ApplicationModal);
    boite.exec();
}

} // namespace

void AfficherMessage(const QString &texte)
{
    afficher(QMessageBox::NoIcon, texte);
}

void AfficherErreur(const QString &message)
{
    const bool sansPoint = message.isEmpty() || message.back().unicode() <= u'.';
    afficher(QMessageBox::Critical, sansPoint ? message : message + u'.');
}
