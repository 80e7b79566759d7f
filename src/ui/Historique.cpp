/*
 * Keeps the table's undo history as a QUndoStack of ModificationTable steps. Single actions come
 * in through noter; a drag is bracketed by ouvrirGeste and fermerGeste, with debutGeste_ holding
 * its start. The two window actions carry the shortcuts, follow the stack's canUndo and canRedo,
 * and stay disabled while a gesture is open. An event filter on the text and combo boxes decides
 * whether a shortcut goes to the box or to the history.
 */
#include "Historique.h"

#include "ModificationTable.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <utility>

Historique::Historique(QWidget *fenetre, std::function<void(const TableauPwm &)> appliquer)
    : QObject(fenetre), appliquer_(std::move(appliquer)), annuler_(new QAction(this)),
      refaire_(new QAction(this))
{
    annuler_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    refaire_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    fenetre->addAction(annuler_);
    fenetre->addAction(refaire_);
    connect(annuler_, &QAction::triggered, &pile_, &QUndoStack::undo);
    connect(refaire_, &QAction::triggered, &pile_, &QUndoStack::redo);
    connect(&pile_, &QUndoStack::canUndoChanged, this, &Historique::actualiserTouches);
    connect(&pile_, &QUndoStack::canRedoChanged, this, &Historique::actualiserTouches);
    // The stack starts empty, so both actions start disabled.
    actualiserTouches();

    // A text box takes the keys for itself even with nothing typed to undo; the port box
    // answers them through its own line.
    for (QLineEdit *edit : fenetre->findChildren<QLineEdit *>())
        edit->installEventFilter(this);
    // A combo box that is not editable has no line edit, and the filter lets its keys through
    // untouched.
    for (QComboBox *boite : fenetre->findChildren<QComboBox *>())
        boite->installEventFilter(this);
}

void Historique::noter(const TableauPwm &avant, const TableauPwm &apres)
{
    // The moves of an open gesture so far are a step of their own, before this one.
    if (debutGeste_) {
        // Example: a gesture picked at A has moved to B when noter(B, C) comes; A→B and then B→C
        // are pushed, and the gesture goes on from C.
        pousser(*debutGeste_, avant);
        debutGeste_ = apres;
    }
    pousser(avant, apres);
}

void Historique::ouvrirGeste(const TableauPwm &table)
{
    debutGeste_ = table;
    actualiserTouches();
}

void Historique::fermerGeste(const TableauPwm &table)
{
    if (!debutGeste_)
        return;
    // The gesture is cleared before the push, so the canUndoChanged that the push sends already
    // enables undo; a pick dropped where it started pushes nothing.
    pousser(*std::exchange(debutGeste_, std::nullopt), table);
    actualiserTouches();
}

void Historique::pousser(const TableauPwm &avant, const TableauPwm &apres)
{
    if (avant != apres)
        pile_.push(new ModificationTable(avant, apres, appliquer_));
}

void Historique::actualiserTouches()
{
    annuler_->setEnabled(pile_.canUndo() && !debutGeste_);
    refaire_->setEnabled(pile_.canRedo() && !debutGeste_);
}

bool Historique::eventFilter(QObject *objet, QEvent *evenement)
{
    // Returning true keeps the override from the box, so the window's shortcut fires; false lets
    // the box claim the key. Example: after typing in a box, isUndoAvailable is true and Ctrl+Z
    // undoes the typing.
    if (evenement->type() != QEvent::ShortcutOverride)
        return false;
    auto *edit = qobject_cast<QLineEdit *>(objet);
    if (auto *boite = qobject_cast<QComboBox *>(objet))
        edit = boite->lineEdit();
    if (!edit)
        return false;
    // Kept from the box, the keys reach the history's shortcuts.
    const QKeySequence touches(static_cast<QKeyEvent *>(evenement)->keyCombination());
    if (annuler_->shortcuts().contains(touches))
        return !edit->isUndoAvailable();
    if (refaire_->shortcuts().contains(touches))
        return !edit->isRedoAvailable();
    return false;
}
