#include "BoitePorts.h"

#include "port_discovery.h"

#include <QSignalBlocker>

#include <utility>

std::string BoitePorts::RacineSysfs = "/sys";

void BoitePorts::ListerPorts()
{
    // Filling the list is no change of the port by the user.
    const QSignalBlocker silence(this);
    int ajoutes = 0;
    for (const std::string &port : EnumererPorts(RacineSysfs)) {
        if (ajoutes < count()) {
            if (currentIndex() != ajoutes)
                setCurrentIndex(ajoutes);
        }
        const QString texte = currentText();
        const int selection = currentIndex();
        addItem(QString::fromStdString(port));
        // An empty box selects its first entry by itself; keep the selection and text it had.
        if (currentIndex() != selection) {
            setCurrentIndex(selection);
            setEditText(texte);
        }
        ++ajoutes;
    }
}

void BoitePorts::showPopup()
{
    RelirePorts();
    QComboBox::showPopup();
}

void BoitePorts::FixerRacineSysfs(std::string racine)
{
    RacineSysfs = std::move(racine);
}

void BoitePorts::RelirePorts()
{
    const QSignalBlocker silence(this);
    const QString texte = currentText();
    const bool selection = currentIndex() >= 0;
    clear();
    for (const std::string &port : EnumererPorts(RacineSysfs))
        addItem(QString::fromStdString(port));
    // Appending to an empty list selects its first entry, which the user never picked.
    setCurrentIndex(selection ? findText(texte) : -1);
    if (currentText() != texte)
        setEditText(texte);
}
