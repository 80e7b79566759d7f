// Answers every message box as soon as it shows, as a user would, but without waiting: the
// measurements count the program's work, not a person's.
#pragma once

#include <QEvent>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>

class FermeBoites : public QObject
{
protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (auto *boite = qobject_cast<QMessageBox *>(objet);
            boite && evenement->type() == QEvent::Show)
            QMetaObject::invokeMethod(boite->button(QMessageBox::Ok), &QPushButton::click,
                                      Qt::QueuedConnection);
        return false;
    }
};
