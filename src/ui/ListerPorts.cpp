#include "ListerPorts.h"

#include "port_discovery.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <utility>

namespace
{

std::string RacineSysfs = "/sys";

} // namespace

void ListerPorts(QComboBox *boite, const std::string &racineSysfs)
{
    // Filling the list is no change of the port by the user.
    const QSignalBlocker silence(boite);
    int ajoutes = 0;
    for (const std::string &port : EnumererPorts(racineSysfs)) {
        if (ajoutes < boite->count()) {
            if (boite->currentIndex() != ajoutes)
                boite->setCurrentIndex(ajoutes);
        }
        const QString texte = boite->currentText();
        const int selection = boite->currentIndex();
        boite->addItem(QString::fromStdString(port));
        // An empty box selects its first entry by itself; keep the selection and text it had.
        if (boite->currentIndex() != selection) {
            boite->setCurrentIndex(selection);
            boite->setEditText(texte);
        }
        ++ajoutes;
    }
}

const std::string &RacineSysfsDesPorts()
{
    return RacineSysfs;
}

void ports_pour_tests::fixerRacineSysfs(std::string racine)
{
    RacineSysfs = std::move(racine);
}
