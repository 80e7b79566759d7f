/*
 * A single undo step holding the tables before and after, plus the callback that puts a table into
 * the window. undo applies the table before; redo applies the table after, except on the push.
 */
#include "ModificationTable.h"

#include <utility>

ModificationTable::ModificationTable(const TableauPwm &avant, const TableauPwm &apres,
                                     std::function<void(const TableauPwm &)> appliquer)
    : avant_(avant), apres_(apres), appliquer_(std::move(appliquer))
{
}

void ModificationTable::undo()
{
    appliquer_(avant_);
}

void ModificationTable::redo()
{
    // The first redo, run by QUndoStack::push, clears the flag and does nothing; every later redo
    // applies the table after.
    if (std::exchange(dejaFaite_, false))
        return;
    appliquer_(apres_);
}
