#include "BoitePorts.h"

void BoitePorts::showPopup()
{
    emit listeVaSOuvrir();
    QComboBox::showPopup();
}
