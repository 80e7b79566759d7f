// Which device a port name leads to on Linux, found before any device is opened: a name
// under /dev is only ever opened read-write when it leads to a serial port or to the slave side
// of a pseudo-terminal, never to a terminal the program writes to or to any other device or
// file.
#pragma once

#include "serial.h"

#include <string>

#include <sys/types.h>

// A descriptor that opens no device (O_PATH) on what `nom` leads to under /dev, links
// followed, or -1. It is given only for a name that NomPortAdmis accepts, reached without
// passing through /proc's descriptor links, ending under /dev on a character device that is a
// serial port with a device behind it (the rule of the port list, under `racineSysfs`) or a
// pseudo-terminal's slave side, and that is neither the program's controlling terminal nor
// the terminal of one of its standard streams. The caller closes it. When it gives none, `refus`
// (if any) gets why.
int TrouverPortSerie(const char *nom, const std::string &racineSysfs = "/sys",
                     RefusPort *refus = nullptr);

// The device that TrouverPortSerie finds, opened read-write, never as the controlling terminal,
// without waiting for a carrier and closed on exec; -1 when the name is refused or the device
// does not open, `refus` (if any) then getting why, and `numero` (if any) the device's number
// once it is open.
int OuvrirPortSerie(const char *nom, const std::string &racineSysfs = "/sys",
                    RefusPort *refus = nullptr, dev_t *numero = nullptr);

// Whether the device `numero` is the slave side of a Unix98 pseudo-terminal, /dev/pts/N.
bool PseudoTerminal(dev_t numero);
