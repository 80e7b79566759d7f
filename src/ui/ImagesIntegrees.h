// PNG pictures decoded by Qt's own reader, without its image plugins. Before trying its own
// readers, Qt's image reader asks every plugin whether it reads the format, which loads them all
// (GIF, ICO, JPEG and libjpeg) for a PNG; told not to guess the format, it goes straight to its
// own reader for the format named. The program's pictures are PNG, and so is the one Fusion
// draws every group box's frame from.
#pragma once

#include <QImage>
#include <QString>

// The picture in the PNG file `chemin` (a resource's path too); a null image if it is none.
QImage ImagePng(const QString &chemin);

// With the Fusion style, puts its group box frame in Qt's pixmap cache, decoded as above, under
// the key that QPixmap gives a file. Fusion then finds it there at the first paint. Should Qt
// name it otherwise, Fusion reads the file itself, as without this: the same picture, the
// plugins loaded.
void MettreEnCacheLeCadreDeGroupe();
