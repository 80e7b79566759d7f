// "Formes…": a table to start from, made by one of the core's shapes (a sine quarter wave, a
// power of it, a sine from a start value, a straight line) with its amplitude, exponent and start
// value. Only the parameters the chosen shape uses can be changed. Each change offers the new
// table at once, so that the window shows it while the user chooses; the dialog itself changes
// no table.
#pragma once

#include "protocol.h"
#include "shapes.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

class DialogueFormes : public QDialog
{
    Q_OBJECT

public:
    // Opens on the sine with the amplitude `amplitude` (at least 1), exponent 1 and start 0.
    explicit DialogueFormes(int amplitude, QWidget *parent = nullptr);

    formes::ParametresForme parametres() const;
    // The table the shape makes with the parameters as they stand.
    TableauPwm table() const;

    // Puts the dialog beside `aLaisserVoir`, over the rest of its window, so that the widget stays
    // in sight; within the screen.
    void placerACoteDe(const QWidget *aLaisserVoir);

signals:
    // The table offered changed with the shape or a parameter.
    void tableChangee(const TableauPwm &table);

private:
    void parametresChanges();

    QComboBox *forme_;
    QSpinBox *amplitude_;
    QDoubleSpinBox *exposant_;
    QSpinBox *depart_;
    QLabel *valeurs_;
};
