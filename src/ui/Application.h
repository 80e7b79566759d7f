// The application object: French texts for Qt's own dialogs and buttons, the program's icon, and
// the error box for whatever a handler lets out.
#pragma once

#include <QApplication>

class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    // The pictures that `fenetre`'s first frame does not wait for: Fusion's group box frame is
    // decoded as that frame starts, and the program's icon given to its windows once it is drawn.
    void imagesALaPremiereImage(QWidget *fenetre);

    // An exception that a handler lets out is shown in the error box; the program goes on.
    bool notify(QObject *receiver, QEvent *event) override;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
};
