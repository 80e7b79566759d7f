/*
 * Builds and asks the question put before closing on entries that differ from the controller's
 * known table. TexteQuestionFermeture joins the indexes in the order given; FermetureAcceptee
 * shows that text in an application-modal box whose default and Escape button is Annuler, and
 * answers true only for a click on Quitter.
 */
#include "QuestionFermeture.h"

#include "Messages.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

QString TexteQuestionFermeture(const std::vector<int> &ecarts)
{
    QStringList entrees;
    // Indexes {3, 7} give "PWM3, PWM7".
    for (int index : ecarts)
        entrees << QStringLiteral("PWM%1").arg(index);
    return QStringLiteral("La table affichée n'a pas été écrite dans VELDRA : %1.\n\n"
                          "Quitter quand même ?")
        .arg(entrees.join(QStringLiteral(", ")));
}

bool FermetureAcceptee(const std::vector<int> &ecarts)
{
    QMessageBox question(QMessageBox::Question, TitreDuProgramme(), TexteQuestionFermeture(ecarts));
    QPushButton *quitter = question.addButton(QStringLiteral("Quitter"), QMessageBox::AcceptRole);
    // Going back to the window is what Entrée and Echap do: losing the edits takes a choice.
    QPushButton *revenir = question.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    question.setDefaultButton(revenir);
    question.setEscapeButton(revenir);
    question.setWindowModality(Qt::ApplicationModal);
    ElargirPourLeTitre(question);
    question.exec();
    return question.clickedButton() == quitter;
}
