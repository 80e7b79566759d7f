#include "DialogueFichier.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace
{

// The sizes and dates of the dialog's list in French: Qt writes them in the system's locale,
// "12 bytes" under C, whatever the translation.
class ListeEnFrancais : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *fichiers = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && fichiers) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == ColonneTaille && !fichiers->isDir(source))
                return francais_.formattedDataSize(fichiers->size(source));
            if (index.column() == ColonneDate)
                return francais_.toString(fichiers->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    // The columns of Qt's file model: name, size, type, date.
    static constexpr int ColonneTaille = 1;
    static constexpr int ColonneDate = 3;
    const QLocale francais_{QLocale::French, QLocale::France};
};

const QString FiltreTablesPwm = QStringLiteral("PWM VELDRA  (*.txt)");
const QString FiltreTousLesFichiers = QStringLiteral("Tous les fichiers (*)");

} // namespace

QFileDialog *CreerDialogueFichier(QWidget *parent, QFileDialog::AcceptMode mode)
{
    auto *dialogue = new QFileDialog(parent);
    dialogue->setAcceptMode(mode);
    dialogue->setProxyModel(new ListeEnFrancais(dialogue));
    // A name typed before its folder is listed leaves the completion waiting for the listing,
    // which then shows its list even when the dialog has closed meanwhile: over the window,
    // taking every key until a click. Closed, the dialog waits for nothing.
    QObject::connect(dialogue, &QDialog::finished, dialogue, [dialogue] {
        for (QCompleter *completion : dialogue->findChildren<QCompleter *>()) {
            completion->setCompletionPrefix(QString());
            completion->popup()->hide();
        }
    });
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
