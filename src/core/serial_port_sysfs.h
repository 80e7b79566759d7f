// Which of the kernel's ttys are serial ports with a device behind them, as sysfs shows them
// under <racine>/class/tty: the one rule for the ports the window lists and those the link
// agrees to open.
#pragma once

#include <string>

// True when the tty whose sysfs folder is `tty` has a device with a driver behind it and, for
// a UART, one that the kernel found there.
bool TtyAvecAppareil(const std::string &tty);

// True when the character device majeur:mineur is one of the ttys of <racineSysfs>/class/tty
// that TtyAvecAppareil accepts.
bool PortSerieDuNumero(const std::string &racineSysfs, unsigned majeur, unsigned mineur);

// True when majeur:mineur is a tty of <racineSysfs>/class/tty with a driver behind it but no
// UART that the kernel found there: a placeholder such as serial8250's ttyS2 on most machines.
bool PlaceSansUartDuNumero(const std::string &racineSysfs, unsigned majeur, unsigned mineur);
