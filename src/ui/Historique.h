// The undo history of the table's edits: one step per action of the user, undone with Ctrl+Z
// and redone with Ctrl+Y or Ctrl+Shift+Z anywhere in the window. Undoing and redoing change the
// window's table only: nothing is sent. The history lasts as long as the window.
#pragma once

#include "protocol.h"

#include <QObject>
#include <QUndoStack>

#include <functional>
#include <optional>

class QAction;
class QWidget;

class Historique : public QObject
{
    Q_OBJECT

public:
    // `appliquer` puts a table into the window and shows it. In a text box that has typing of
    // its own to undo or redo, the keys act on the typing first.
    Historique(QWidget *fenetre, std::function<void(const TableauPwm &)> appliquer);

    // An action took the table from `avant` to `apres`: one step, none if nothing changed.
    void noter(const TableauPwm &avant, const TableauPwm &apres);
    // A point is picked with the table `table`: its moves until the drop make one step, which
    // undo and redo wait for.
    void ouvrirGeste(const TableauPwm &table);
    // The pick is over, dropped or cleared, with the table `table`.
    void fermerGeste(const TableauPwm &table);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void pousser(const TableauPwm &avant, const TableauPwm &apres);
    void actualiserTouches();

    const std::function<void(const TableauPwm &)> appliquer_;
    QUndoStack pile_;
    QAction *annuler_;
    QAction *refaire_;
    // The table when the open gesture last became a step, or its pick.
    std::optional<TableauPwm> debutGeste_;
};
