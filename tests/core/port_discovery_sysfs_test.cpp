/*
 * ArbreSysfs builds a fake sysfs tree under Racine(), and AjouterTty adds tty entries to it.
 * EnumererPorts should keep only the ttys that have a device and a known UART, ordered so that
 * digit runs compare as numbers, and return nothing when the tty class is absent.
 */
#include "ArbreSysfs.h"
#include "port_discovery.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST_F(ArbreSysfs, ListsTheTtysWithADeviceAndAKnownUartInNaturalOrder)
{
    // With serial8250, a third argument of 4 is kept and 0 is dropped. ttyS2 is kept with driver
    // "port", and tty0 and ptmx, with no driver, are dropped.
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
    // Both a root with nothing under it and a tree with its class/tty folder removed give an empty
    // list.
    fs::remove_all(fs::path(Racine()) / "class" / "tty");
    EXPECT_TRUE(EnumererPorts(Racine()).empty());
}
