#include "port_discovery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace
{

// A sysfs tree laid out as the kernel lays it out: class/tty/<name> links to the device's
// folder, its `device` links to the parent device, and that one's `driver` to its driver.
class ArbreSysfs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        racine_ = fs::temp_directory_path() /
                  ("veldra_sysfs_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(racine_);
        fs::create_directories(racine_ / "class" / "tty");
    }

    void TearDown() override { fs::remove_all(racine_); }

    // `pilote` empty: no driver behind the tty. `type` absent: no UART type attribute.
    void AjouterTty(const std::string &nom, const std::string &pilote,
                    std::optional<int> type = std::nullopt)
    {
        const fs::path appareil = racine_ / "devices" / nom;
        const fs::path tty = appareil / "tty" / nom;
        fs::create_directories(tty);
        fs::create_directory_symlink(tty, racine_ / "class" / "tty" / nom);
        fs::create_directory_symlink(appareil, tty / "device");
        if (!pilote.empty()) {
            const fs::path dossierPilote = racine_ / "bus" / "drivers" / pilote;
            fs::create_directories(dossierPilote);
            fs::create_directory_symlink(dossierPilote, appareil / "driver");
        }
        if (type)
            std::ofstream(tty / "type") << *type << '\n';
    }

    std::string Racine() const { return racine_.string(); }

private:
    fs::path racine_;
};

} // namespace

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
