#pragma once

#include <string>

class QComboBox;

// Replaces the box's list with the machine's serial ports as they are now, in the order in
// which ListerPorts appends them. The box's text stays as it is, without a change being
// signalled: the port the user chose is kept until they pick or type another. An entry that
// was selected stays selected where the new list still holds its text. `racineSysfs` is for
// Linux only.
void RelirePorts(QComboBox *boite, const std::string &racineSysfs);
