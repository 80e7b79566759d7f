#include "RelirePorts.h"

#include "port_discovery.h"

#include <QComboBox>
#include <QSignalBlocker>

void RelirePorts(QComboBox *boite, const std::string &racineSysfs)
{
    const QSignalBlocker silence(boite);
    const QString texte = boite->currentText();
    const bool selection = boite->currentIndex() >= 0;
    boite->clear();
    for (const std::string &port : EnumererPorts(racineSysfs))
        boite->addItem(QString::fromStdString(port));
    // Appending to an empty list selects its first entry, which the user never picked.
    boite->setCurrentIndex(selection ? boite->findText(texte) : -1);
    if (boite->currentText() != texte)
        boite->setEditText(texte);
}
