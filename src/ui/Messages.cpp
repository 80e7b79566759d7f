#include "Messages.h"

#include "program_title.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

QString TitreDuProgramme()
{
    return QString::fromStdString(
        TitreProgramme(QCoreApplication::applicationFilePath().toStdString()));
}

void ElargirPourLeTitre(QMessageBox &boite)
{
    // What a title bar takes beside its title: the window's icon and its three buttons.
    constexpr int PlaceBarreTitre = 160;
    QFont police = boite.font();
    police.setBold(true);
    const int largeur =
        QFontMetrics(police).horizontalAdvance(boite.windowTitle()) + PlaceBarreTitre;
    if (auto *grille = qobject_cast<QGridLayout *>(boite.layout()))
        grille->addItem(new QSpacerItem(largeur, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                        grille->rowCount(), 0, 1, grille->columnCount());
}

namespace
{

void afficher(QMessageBox::Icon icone, const QString &texte)
{
    // No parent: the box is centred on the screen, and being application-modal it keeps the
    // main window from taking input until it is closed.
    QMessageBox boite(icone, TitreDuProgramme(), texte, QMessageBox::Ok);
    boite.setWindowModality(Qt::ApplicationModal);
    ElargirPourLeTitre(boite);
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
