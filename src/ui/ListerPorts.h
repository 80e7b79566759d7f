#pragma once

#include <string>

class QComboBox;

// Appends the machine's serial ports to the box, selecting before each append the entry at
// the number of ports appended so far; a selection past the last entry selects nothing and
// leaves the box's text as it was. Never clears the box. `racineSysfs` is for Linux only.
void ListerPorts(QComboBox *boite, const std::string &racineSysfs = "/sys");

// The sysfs root under which the window lists the ports: "/sys", unless a test gave a fixture
// tree of its own.
const std::string &RacineSysfsDesPorts();

namespace ports_pour_tests
{
void fixerRacineSysfs(std::string racine);
} // namespace ports_pour_tests
