#include "ArbreSysfs.h"
#include "serial_discovery.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST_F(ArbreSysfs, ListsTheTtysWithADeviceAndAKnownUartInNaturalOrder)
{
    AjouterTty("ttyS10", "serial8250", 4);
    AjouterTty("ttyS1", "serial8250", 0);
    AjouterTty("ttyUSB0", "ftdi_sio");
    AjouterTty("ttyS2", "port", 4);
    AjouterTty("ttyACM0", "cdc_acm");
    AjouterTty("ttyS0", "serial8250", 4);
    AjouterTty("tty0", "");
    AjouterTty("ptmx", "");
    // A tty that the kernel names with a "/" under /dev.
    AjouterTty("usb!ttyX3", "xdrv");

    const std::vector<std::string> attendu{"ttyACM0", "ttyS0",   "ttyS2",
                                           "ttyS10",  "ttyUSB0", "usb/ttyX3"};
    EXPECT_EQ(EnumererPorts(Racine()), attendu);
}

TEST_F(ArbreSysfs, ListsNothingWithoutATtyClass)
{
    EXPECT_TRUE(EnumererPorts(Racine() + "/absent").empty());
    fs::remove_all(fs::path(Racine()) / "class" / "tty");
    EXPECT_TRUE(EnumererPorts(Racine()).empty());
}

// What each port is: a USB adapter's descriptors from the USB device above it, udev's stable
// name when one leads to it, nothing for a UART on the board; in the list's order.
TEST_F(ArbreSysfs, DescribesEachPortWithWhatTheSystemKnows)
{
    AjouterTty("ttyS0", "serial8250", 4);
    AjouterAdaptateurUsb("ttyUSB0", "ftdi_sio", "FTDI", "FT232R USB UART", "A1B2C3D4");
    AjouterAdaptateurUsb("ttyACM0", "cdc_acm", "", "Pico", "");
    AjouterAdaptateurUsb("usb!ttyX3", "xdrv", "Maker", "", "Z9");
    AjouterNomStable("usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0", "ttyUSB0");
    // A stable name whose device is not listed, and one for no device at all.
    AjouterNomStable("usb-Gone_Adapter_0001-if00-port0", "ttyUSB7");
    AjouterNomStable("usb-X_ttyX3-if00", "ttyX3");

    const std::vector<PortDecrit> ports = DecrirePorts({Racine(), DossierParId()});
    std::vector<std::string> noms;
    std::vector<std::string> descriptions;
    for (const PortDecrit &port : ports) {
        noms.push_back(port.nom);
        descriptions.push_back(Description(port));
    }
    EXPECT_EQ(noms, EnumererPorts(Racine()));
    const std::vector<std::string> attendues{
        "Pico", "",
        "FTDI FT232R USB UART, n° A1B2C3D4, "
        "serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3D4-if00-port0",
        "Maker, n° Z9, serial/by-id/usb-X_ttyX3-if00"};
    EXPECT_EQ(descriptions, attendues);
    EXPECT_EQ(ports[2].fabricant, "FTDI");
    EXPECT_EQ(ports[2].produit, "FT232R USB UART");
    EXPECT_EQ(ports[2].numeroSerie, "A1B2C3D4");

    EXPECT_EQ(PortsDuNumeroSerie(ports, "A1B2C3D4"), std::vector<std::string>{"ttyUSB0"});
    EXPECT_TRUE(PortsDuNumeroSerie(ports, "a1b2c3d4").empty());
    EXPECT_TRUE(PortsDuNumeroSerie(ports, "").empty());

    // Without the stable names' folder, the descriptors alone.
    EXPECT_EQ(Description(DecrirePorts({Racine(), Racine() + "/absent"})[2]),
              "FTDI FT232R USB UART, n° A1B2C3D4");
}
