// The port box: an editable combo box that lists the machine's serial ports, and lists them
// again each time its drop-down list opens, so that it follows the adapters plugged in and out
// since it was last shown. The list shows beside each name what the system knows of the port
// (a USB adapter's maker, product and serial number, its stable name); the box's text, the
// port opened, stays the name alone.
#pragma once

#include "serial_discovery.h"

#include <QComboBox>

class BoitePorts : public QComboBox
{
    Q_OBJECT

public:
    // What the list shows beside an entry's name, "" when nothing is known.
    static constexpr int RoleDescription = Qt::UserRole;

    explicit BoitePorts(QWidget *parent = nullptr);

    // Where the ports are listed from: the system's own places unless given others.
    void fixerSources(SourcesPorts sources);

    // Appends the machine's serial ports to the list, selecting before each append the entry at
    // the number of ports appended so far; a selection past the last entry selects nothing and
    // leaves the box's text as it was. Never clears the list.
    void ListerPorts();
    // Before the list is shown, by the mouse or by the keyboard, it is read again.
    void showPopup() override;

private:
    // Replaces the list with the ports as they are now, in the order in which ListerPorts
    // appends them. The box's text stays as it is, without a change being signalled: the port
    // the user chose is kept until they pick or type another. An entry that was selected stays
    // selected where the new list still holds its text.
    void RelirePorts();
    void ajouter(const PortDecrit &port);

    SourcesPorts sources_;
};
