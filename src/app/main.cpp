#include "Application.h"
#ifndef _WIN32
#include "ArretSignal.h"
#endif
#include "Messages.h"
#include "NomsFichiers.h"
#include "OptionsLancement.h"
#include "PreparationPolices.h"
#include "Unit1.h"

#include <QCoreApplication>

#include <exception>

int main(int argc, char *argv[])
{
    {
        // The window system is opened for the window only, not to print the help or the version.
        const QCoreApplication sansFenetre(argc, argv);
        RepondreAideOuVersion(ArgumentsDuProgramme(argc, argv));
    }
    // The window's repaints are small: a progress bar's step, a moved point. Put through shared
    // memory, each waits on the X server's reply before the next is drawn over it; sent with the
    // request they need no reply.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // Read beside the application object's start-up, after the first one has set the locale.
    PreparationPolices polices;
    Application application(argc, argv);
    polices.attendre();
    // A table file's name whose bytes are not UTF-8 must still open.
    const OptionsLancement options = LireOptionsLancement(ArgumentsDuProgramme(argc, argv));
    try {
        // The machine's own waits and clock.
        TForm1 Form1(options, EnvironnementFenetre{});
        application.imagesALaPremiereImage(&Form1);
#ifndef _WIN32
        new ArretSignal(&Form1);
#endif
        Form1.show();
        // A window that no window manager activates would never initialise itself.
        Form1.activateWindow();
        application.exec();
    } catch (const std::exception &erreur) {
        AfficherErreur(QString::fromUtf8(erreur.what()));
    }
    return 0;
}
