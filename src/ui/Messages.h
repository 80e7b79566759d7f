// The program's two kinds of box: the message box of the exchanges and the error box that
// shows what a handler let out. Both are modal and captioned with the program's title.
#pragma once

#include <QString>

class QMessageBox;

// The program's title: the executable's name, cut at its first "." and lower case after its
// first letter.
QString TitreDuProgramme();

// A box as wide as its short text would leave the window manager room for a few letters of its
// title only ("V… m"): widened to keep the title whole.
void ElargirPourLeTitre(QMessageBox &boite);

// Centred on the screen, no icon, the text word-wrapped, one OK button.
void AfficherMessage(const QString &texte);

// A stop icon, one OK button, the message ending with "." unless it is empty or already ends
// with a full stop or a character below it.
void AfficherErreur(const QString &message);
