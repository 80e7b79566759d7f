// The port box: an editable combo box that says when its drop-down list is about to open, so
// that the list can follow the ports plugged in and out since it was last shown.
#pragma once

#include <QComboBox>

class BoitePorts : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;

signals:
    // Before the list is shown, by the mouse or by the keyboard.
    void listeVaSOuvrir();
};
