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
#ifdef Q_OS_WIN
    // The system's dialog adds the filter's ".txt" to a name typed with another extension
    // ("table.dat.txt") before the program's own rule can replace it; Qt's dialog does not.
    dialogue->setOption(QFileDialog::DontUseNativeDialog);
#endif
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
