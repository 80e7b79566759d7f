// One step of the undo history: the table before and after one action of the user.
#pragma once

#include "protocol.h"

#include <QUndoCommand>

#include <functional>

class ModificationTable : public QUndoCommand
{
public:
    // `appliquer` puts a table into the window. The action is done already: the first redo,
    // which the history runs as it takes the step, changes nothing.
    ModificationTable(const TableauPwm &avant, const TableauPwm &apres,
                      std::function<void(const TableauPwm &)> appliquer);

    void undo() override;
    void redo() override;

private:
    const TableauPwm avant_;
    const TableauPwm apres_;
    const std::function<void(const TableauPwm &)> appliquer_;
    bool dejaFaite_ = true;
};
