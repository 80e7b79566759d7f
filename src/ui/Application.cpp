#include "Application.h"

#include "ImagesIntegrees.h"
#include "Messages.h"

#include <QEvent>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>
#include <QWidget>

#include <exception>

namespace
{

// Qt's French catalogue, with the texts of the file dialog that Qt 6 moved to a class of its
// own ("Folder" in a folder's "Type") found where the catalogue still keeps them.
class TraductionQt : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *contexte, const char *source, const char *precision,
                      int nombre) const override
    {
        const QString traduit = QTranslator::translate(contexte, source, precision, nombre);
        if (traduit.isEmpty() && qstrcmp(contexte, "QAbstractFileIconProvider") == 0)
            return QTranslator::translate("QFileDialog", source, precision, nombre);
        return traduit;
    }
};

} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // The window was laid out for MS Sans Serif; where it is missing, a sans-serif of the same
    // widths keeps the captions within their controls.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    // Without the translation Qt's buttons stay in English; that is no reason to stop.
    auto *traduction = new TraductionQt(this);
    if (traduction->load(QStringLiteral("qtbase_fr"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(traduction);
    // Under Wayland the window is grouped with its launcher by this name.
    setDesktopFileName(QStringLiteral("fr.veldrapwm.VeldraPwm"));
}

void Application::imagesALaPremiereImage(QWidget *fenetre)
{
    fenetre->installEventFilter(this);
}

bool Application::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::Paint) {
        objet->removeEventFilter(this);
        // The window paints before its group boxes; decoded before the window shows, the frame
        // delayed it by 0.6 ms.
        MettreEnCacheLeCadreDeGroupe();
        // Once the frame is drawn and flushed: decoding the icons need not delay it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The icon drawn for the program, at the small sizes a title bar or a task
                // switcher shows.
                QIcon icone;
                for (const int taille : {16, 24, 32, 48, 64})
                    icone.addPixmap(QPixmap::fromImage(
                        ImagePng(QStringLiteral(":/icone/%1x%1/apps/fr.veldrapwm.VeldraPwm.png")
                                     .arg(taille))));
                setWindowIcon(icone);
            },
            Qt::QueuedConnection);
    }
    return QApplication::eventFilter(objet, evenement);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &erreur) {
        AfficherErreur(QString::fromUtf8(erreur.what()));
    } catch (...) {
        AfficherErreur(QString());
    }
    return false;
}
