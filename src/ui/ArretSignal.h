// SIGTERM and SIGINT (a log-out, kill, Ctrl+C in the terminal the window was started from) close
// the window as its close button does: once the exchange in progress is over and its port
// released. Nobody is there to answer, so the boxes that then open are closed as soon as they
// show, and the question about a table the controller does not hold is not asked.
#pragma once

#include <QObject>

class QSocketNotifier;
class TForm1;

class ArretSignal : public QObject
{
    Q_OBJECT

public:
    // Watches both signals from now on; one the program was started with ignored stays so.
    explicit ArretSignal(TForm1 *fenetre);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void recu();

    TForm1 *fenetre_;
    QSocketNotifier *notificateur_ = nullptr;
    bool demande_ = false;
};
