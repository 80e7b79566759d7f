// The application object: French texts for Qt's own dialogs and buttons, and the error box for
// whatever a handler lets out.
#pragma once

#include <QApplication>

class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    // An exception that a handler lets out is shown in the error box; the program goes on.
    bool notify(QObject *receiver, QEvent *event) override;
};
