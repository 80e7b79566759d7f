// The sysfs rule for serial ports, by device number, on fixture trees: the ports that the link
// agrees to open are the ones the port list offers.
#include "ArbreSysfs.h"
#include "serial_device_posix.h"
#include "serial_discovery.h"
#include "serial_port_sysfs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <sys/sysmacros.h>

TEST_F(ArbreSysfs, ADeviceNumberIsAPortExactlyWhenItsTtyIsListed)
{
    AjouterTty("ttyS0", "serial8250", 4, "4:64");
    AjouterTty("ttyS1", "serial8250", 0, "4:65");
    AjouterTty("ttyUSB0", "ftdi_sio", std::nullopt, "188:0");
    AjouterTty("usb!ttyX3", "xdrv", std::nullopt, "200:3");
    AjouterTty("tty", "", std::nullopt, "5:0");
    AjouterTty("console", "", std::nullopt, "5:1");
    AjouterTty("ptmx", "", std::nullopt, "5:2");
    AjouterTty("tty1", "", std::nullopt, "4:1");
    // A device with a driver behind it, but no tty.
    AjouterPeripherique("watchdog", "watchdog0", "iTCO_wdt", std::nullopt, "247:0");
    // A tty folder that class/tty does not list under its name.
    AjouterPeripherique("tty", "ttyACM0", "cdc_acm", std::nullopt, "166:0");
    std::filesystem::remove(std::filesystem::path(Racine()) / "class" / "tty" / "ttyACM0");

    struct Cas {
        unsigned majeur, mineur;
        bool port;
    };
    const Cas cas[] = {
        {4, 64, true},   {4, 65, false},  {188, 0, true},  {200, 3, true},
        {5, 0, false},   {5, 1, false},   {5, 2, false},   {4, 1, false},
        {247, 0, false}, {166, 0, false}, {188, 1, false}, {0, 0, false},
    };
    const auto listes = EnumererPorts(Racine());
    for (const auto &c : cas) {
        SCOPED_TRACE(std::to_string(c.majeur) + ":" + std::to_string(c.mineur));
        EXPECT_EQ(PortSerieDuNumero(Racine(), c.majeur, c.mineur), c.port);
    }
    const std::vector<std::string> attendu{"ttyS0", "ttyUSB0", "usb/ttyX3"};
    EXPECT_EQ(listes, attendu);
    EXPECT_FALSE(PortSerieDuNumero(Racine() + "/absent", 4, 64));
}

// A placeholder is a tty with a driver but no UART found: the open tells it apart from a name
// that is no serial port at all.
TEST_F(ArbreSysfs, APlaceholderIsATtyWithADriverAndNoUart)
{
    AjouterTty("ttyS0", "serial8250", 4, "4:64");
    AjouterTty("ttyS2", "serial8250", 0, "4:66");
    AjouterTty("tty", "", std::nullopt, "5:0");
    AjouterTty("ttyUSB0", "ftdi_sio", std::nullopt, "188:0");
    EXPECT_TRUE(PlaceSansUartDuNumero(Racine(), 4, 66));
    EXPECT_FALSE(PlaceSansUartDuNumero(Racine(), 4, 64));
    EXPECT_FALSE(PlaceSansUartDuNumero(Racine(), 5, 0));
    EXPECT_FALSE(PlaceSansUartDuNumero(Racine(), 188, 0));
    EXPECT_FALSE(PlaceSansUartDuNumero(Racine(), 4, 67));
}

// The machine's ttyS0 node, read through a tree where it is a placeholder, and where it is the
// console's terminal: refused before anything is opened, each with its reason.
TEST_F(ArbreSysfs, OpeningAPlaceholderSaysThereIsNoUart)
{
    struct stat etat {
    };
    if (stat("/dev/ttyS0", &etat) != 0 || !S_ISCHR(etat.st_mode))
        GTEST_SKIP() << "no /dev/ttyS0 node here";
    const std::string numero =
        std::to_string(major(etat.st_rdev)) + ":" + std::to_string(minor(etat.st_rdev));
    AjouterTty("ttyS0", "serial8250", 0, numero);
    RefusPort refus;
    EXPECT_EQ(OuvrirPortSerie("ttyS0", Racine(), &refus), -1);
    EXPECT_EQ(refus.motif, MotifRefus::SansUart);
}
