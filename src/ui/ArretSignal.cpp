/*
 * Turns SIGTERM and SIGINT into a single close of the main window. The handler writes a byte to a
 * non-blocking pipe, a socket notifier on the pipe's read end wakes the event loop, and recu then
 * calls FermerSurSignal.
 */
#include "ArretSignal.h"

#include "Unit1.h"
#include "signal_watch.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// The handler only writes a byte for the event loop to read: nothing else is safe there.
int tube[2] = {-1, -1};

extern "C" void NoterSignal(int)
{
    // errno is kept across the write, since the signal may interrupt code that is about to read
    // it.
    const int erreur = errno;
    [[maybe_unused]] const ssize_t ecrit = write(tube[1], "", 1);
    errno = erreur;
}

// Closes the box once its own event loop runs.
void Refermer(QDialog *boite)
{
    QMetaObject::invokeMethod(boite, &QDialog::reject, Qt::QueuedConnection);
}

} // namespace

ArretSignal::ArretSignal(TForm1 *fenetre) : QObject(fenetre), fenetre_(fenetre)
{
    if (tube[0] < 0 && pipe2(tube, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notificateur_ = new QSocketNotifier(tube[0], QSocketNotifier::Read, this);
    connect(notificateur_, &QSocketNotifier::activated, this, &ArretSignal::recu);
    SurveillerSignal(SIGTERM, NoterSignal);
    SurveillerSignal(SIGINT, NoterSignal);
}

void ArretSignal::recu()
{
    char octets[16];
    // Drained whole, so that several signals give one wake-up; the pipe is non-blocking, so the
    // loop stops once it is empty.
    while (read(tube[0], octets, sizeof octets) > 0) {
    }
    if (demande_)
        return;
    demande_ = true;
    // Installed before the close, so that any modal box the close opens is rejected as it shows.
    qApp->installEventFilter(this);
    if (auto *boite = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        Refermer(boite);
    fenetre_->FermerSurSignal();
}

bool ArretSignal::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::Show)
        if (auto *boite = qobject_cast<QDialog *>(objet); boite != nullptr && boite->isModal())
            Refermer(boite);
    return QObject::eventFilter(objet, evenement);
}
