// The machine's serial ports, as the system's device map lists them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where the system tells of its ports. Linux: sysfs, and udev's stable names; Windows reads its
// registry and SetupAPI, and ignores both.
struct SourcesPorts {
    std::string racineSysfs = "/sys";
    std::string dossierParId = "/dev/serial/by-id";
};

// What the system knows of one port beside its name; each field empty when it does not tell.
struct PortDecrit {
    std::string nom;
    // A USB adapter's maker, product and serial number, from its descriptors.
    std::string fabricant;
    std::string produit;
    std::string numeroSerie;
    // Linux: the name under /dev that stays the adapter's whatever it is plugged into
    // ("serial/by-id/usb-FTDI_..."), when udev made one.
    std::string nomStable;
    // Windows: the device's friendly name ("USB Serial Port (COM3)").
    std::string nomConvivial;
};

// Windows: the value data of HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, in the registry's order.
// Linux: the ttys under <racineSysfs>/class/tty with a real device behind them, by their name
// under /dev, in natural order (ttyS2 before ttyS10). `racineSysfs` is ignored on Windows.
std::vector<std::string> EnumererPorts(const std::string &racineSysfs = "/sys");

// EnumererPorts's ports, in its order, each with what the system tells of it.
std::vector<PortDecrit> DecrirePorts(const SourcesPorts &sources = {});

// What is shown beside the port's name, "FTDI FT232R USB UART, n° A1B2C3D4,
// serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0"; empty when nothing is known.
std::string Description(const PortDecrit &port);

// The ports whose adapter has the serial number `numero`, compared exactly.
std::vector<std::string> PortsDuNumeroSerie(const std::vector<PortDecrit> &ports,
                                            std::string_view numero);
