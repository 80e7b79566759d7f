// The port box: an editable combo box that lists the machine's serial ports, and lists them
// again each time its drop-down list opens, so that it follows the adapters plugged in and out
// since it was last shown.
#pragma once

#include <QComboBox>

#include <string>

class BoitePorts : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    // Appends the machine's serial ports to the list, selecting before each append the entry at
    // the number of ports appended so far; a selection past the last entry selects nothing and
    // leaves the box's text as it was. Never clears the list.
    void ListerPorts();
    // Before the list is shown, by the mouse or by the keyboard, it is read again.
    void showPopup() override;

    // For the tests: the sysfs root under which every port box lists the ports, "/sys" unless
    // a test gives a fixture tree of its own. Linux only.
    static void FixerRacineSysfs(std::string racine);

private:
    // Replaces the list with the ports as they are now, in the order in which ListerPorts
    // appends them. The box's text stays as it is, without a change being signalled: the port
    // the user chose is kept until they pick or type another. An entry that was selected stays
    // selected where the new list still holds its text.
    void RelirePorts();

    static std::string RacineSysfs;
};
