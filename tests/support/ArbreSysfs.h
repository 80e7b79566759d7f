// A sysfs tree laid out as the kernel lays it out, under a folder of its own: class/<class>/<name>
// links to the device's folder, its `device` links to the parent device, that one's `driver` to
// its driver, and dev/char/<major>:<minor> to the device's folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

class ArbreSysfs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        racine_ = std::filesystem::temp_directory_path() /
                  ("veldra_sysfs_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(racine_);
        std::filesystem::create_directories(racine_ / "class" / "tty");
        std::filesystem::create_directories(racine_ / "dev" / "char");
    }

    void TearDown() override { std::filesystem::remove_all(racine_); }

    // `pilote` empty: no driver behind the tty. `type` absent: no UART type attribute.
    // `numero` empty: no device number.
    void AjouterTty(const std::string &nom, const std::string &pilote,
                    std::optional<int> type = std::nullopt, const std::string &numero = {})
    {
        AjouterPeripherique("tty", nom, pilote, type, numero);
    }

    void AjouterPeripherique(const std::string &classe, const std::string &nom,
                             const std::string &pilote, std::optional<int> type,
                             const std::string &numero)
    {
        namespace fs = std::filesystem;
        const fs::path appareil = racine_ / "devices" / nom;
        const fs::path dossier = appareil / classe / nom;
        fs::create_directories(dossier);
        fs::create_directories(racine_ / "class" / classe);
        fs::create_directory_symlink(dossier, racine_ / "class" / classe / nom);
        fs::create_directory_symlink(appareil, dossier / "device");
        if (!pilote.empty()) {
            const fs::path dossierPilote = racine_ / "bus" / "drivers" / pilote;
            fs::create_directories(dossierPilote);
            fs::create_directory_symlink(dossierPilote, appareil / "driver");
        }
        if (type)
            std::ofstream(dossier / "type") << *type << '\n';
        if (!numero.empty())
            fs::create_directory_symlink(dossier, racine_ / "dev" / "char" / numero);
    }

    // A USB adapter, as the kernel lays one out: the device with its descriptors (each given
    // only when not empty), its interface, the serial port's device with `pilote` behind it,
    // then the tty `nom` (sysfs's name: "!" for "/").
    void AjouterAdaptateurUsb(const std::string &nom, const std::string &pilote,
                              const std::string &fabricant, const std::string &produit,
                              const std::string &numeroSerie)
    {
        namespace fs = std::filesystem;
        const fs::path usb = racine_ / "devices" / "pci0000:00" / ("usb-" + nom) / "1-1";
        const fs::path port = usb / "1-1:1.0" / ("port-" + nom);
        const fs::path tty = port / "tty" / nom;
        fs::create_directories(tty);
        std::ofstream(usb / "idVendor") << "0403\n";
        for (const auto &[attribut, valeur] : {std::pair{"manufacturer", &fabricant},
                                               {"product", &produit},
                                               {"serial", &numeroSerie}})
            if (!valeur->empty())
                std::ofstream(usb / attribut) << *valeur << '\n';
        const fs::path dossierPilote = racine_ / "bus" / "drivers" / pilote;
        fs::create_directories(dossierPilote);
        fs::create_directory_symlink(dossierPilote, port / "driver");
        fs::create_directory_symlink(port, tty / "device");
        fs::create_directory_symlink(tty, racine_ / "class" / "tty" / nom);
    }

    // udev's stable name `nom`, a link to the device `cible` under /dev.
    void AjouterNomStable(const std::string &nom, const std::string &cible)
    {
        std::filesystem::create_directories(racine_ / "by-id");
        std::filesystem::create_symlink("../../" + cible, racine_ / "by-id" / nom);
    }

    std::string Racine() const { return racine_.string(); }
    // Where the stable names lie, as /dev/serial/by-id.
    std::string DossierParId() const { return (racine_ / "by-id").string(); }

private:
    std::filesystem::path racine_;
};
