#include "DialogueFichier.h"

namespace
{

const QString FiltreTablesPwm = QStringLiteral("PWM VELDRA  (*.txt)");
const QString FiltreTousLesFichiers = QStringLiteral("Tous les fichiers (*)");

} // namespace

QFileDialog *CreerDialogueFichier(QWidget *parent, QFileDialog::AcceptMode mode)
{
    auto *dialogue = new QFileDialog(parent);
    dialogue->setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave) {
        // A file of the chosen name is replaced without a question.
        dialogue->setOption(QFileDialog::DontConfirmOverwrite);
        dialogue->setNameFilter(FiltreTablesPwm);
    } else {
        dialogue->setFileMode(QFileDialog::ExistingFile);
        dialogue->setNameFilters({FiltreTablesPwm, FiltreTousLesFichiers});
    }
    return dialogue;
}
