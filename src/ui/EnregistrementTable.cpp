#include "EnregistrementTable.h"

#include "Messages.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>

bool RemplacementAccepte(const QString &nom)
{
    QMessageBox question(QMessageBox::Question, TitreDuProgramme(),
                         QStringLiteral("Le fichier %1 existe déjà.\n\nVoulez-vous le remplacer ?")
                             .arg(QDir::toNativeSeparators(nom)));
    QPushButton *remplacer =
        question.addButton(QStringLiteral("Remplacer"), QMessageBox::AcceptRole);
    // Keeping the file is what Entrée and Echap do: losing it takes a deliberate choice.
    QPushButton *garder = question.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    question.setDefaultButton(garder);
    question.setEscapeButton(garder);
    question.setWindowModality(Qt::ApplicationModal);
    question.exec();
    return question.clickedButton() == remplacer;
}

void EcrireFichierTable(const QString &nom, const std::string &octets)
{
    // Written beside the old file and renamed over it, so a failed save leaves it whole; where
    // the folder takes no new file, straight into the file, as a plain overwrite does.
    // Unbuffered, so that a write the disk refuses is seen before the rename, not after it.
    QSaveFile fichier(nom);
    fichier.setDirectWriteFallback(true);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        fichier.write(octets.data(), static_cast<qint64>(octets.size())) !=
            static_cast<qint64>(octets.size()) ||
        !fichier.commit()) {
        AfficherMessage(QStringLiteral("Impossible d'enregistrer le fichier %1\n\n%2")
                            .arg(QDir::toNativeSeparators(nom), fichier.errorString()));
    }
}
