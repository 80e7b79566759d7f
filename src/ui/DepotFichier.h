// Opening a table file by dropping it on the window: one local file, nothing else.
#pragma once

#include <QObject>

class QWidget;

class DepotFichier : public QObject
{
    Q_OBJECT

public:
    // Watches `fenetre` and its edit boxes, which would otherwise take a dropped file's name as
    // text; any other drop on them stays theirs.
    explicit DepotFichier(QWidget *fenetre);

signals:
    // Sent once the drop is over, so that no box opens while the dragging program waits.
    void fichierDepose(const QString &chemin);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
};
