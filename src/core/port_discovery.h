// The machine's serial ports, as the system's device map lists them.
#pragma once

#include <string>
#include <vector>

// Windows: the value data of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, in the registry's order.
// Linux: the ttys under <racineSysfs>/class/tty with a real device behind them, by their name
// under /dev, in natural order (ttyS2 before ttyS10). `racineSysfs` is ignored on Windows.
std::vector<std::string> EnumererPorts(const std::string &racineSysfs = "/sys");
