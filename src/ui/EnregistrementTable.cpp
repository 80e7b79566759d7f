/*
 * Asks whether an existing table file may be overwritten, and writes a table file's bytes, telling
 * the user through the program's message box when the write fails. Both use the program's title
 * and the shared file texts, so they read like the other file messages.
 */
#include "EnregistrementTable.h"

#include "Messages.h"
#include "NomsFichiers.h"
#include "file_access.h"
#include "file_texts.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

bool RemplacementAccepte(const QString &nom)
{
    // The file's name is shown with the platform's separators, so on Windows a path with "/" is
    // shown with "\".
    QMessageBox question(QMessageBox::Question, TitreDuProgramme(),
                         QString::fromStdString(
                             textes::FichierExistant(QDir::toNativeSeparators(nom).toStdString())) +
                             QStringLiteral("\n\nVoulez-vous le remplacer ?"));
    QPushButton *remplacer =
        question.addButton(QStringLiteral("Remplacer"), QMessageBox::AcceptRole);
    // Keeping the file is what Entrée and Echap do: losing it takes a deliberate choice.
    QPushButton *garder = question.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    question.setDefaultButton(garder);
    question.setEscapeButton(garder);
    question.setWindowModality(Qt::ApplicationModal);
    ElargirPourLeTitre(question);
    question.exec();
    // Only the Remplacer button counts as agreement: Entrée, Echap or closing the window all end
    // on Annuler, which returns false.
    return question.clickedButton() == remplacer;
}

void EcrireFichierTable(const QString &nom, const std::string &octets)
{
    // RemplacerFichier gives a reason only when it fails, so a successful write shows nothing; the
    // system name is used for the write and the display name for the message.
    if (const auto raison = RemplacerFichier(NomSysteme(nom), octets))
        AfficherMessage(QString::fromStdString(textes::EnregistrementImpossible(
            NomAffiche(nom).toStdString(), textes::EnPhrase(*raison))));
}
