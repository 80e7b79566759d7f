// Tells where a control of the window lies, found by its accessible name as a screen reader
// finds it ("Lecture VD"): "x y", the middle of the control in the window's client area. A script
// that drives the installed program clicks there, and follows the form when its layout changes.
//
//   position-controle NOM
//
// Exits 1, naming what it found, when no control or more than one has that name.
#include "Application.h"
#include "Unit1.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: position-controle NOM\n");
        return 2;
    }
    Application application(argc, argv);
    const QString nom = QString::fromLocal8Bit(argv[1]);
    TForm1 fenetre(OptionsLancement{}, EnvironnementFenetre{});
    QList<QWidget *> trouves;
    QStringList noms;
    for (QWidget *controle : fenetre.findChildren<QWidget *>()) {
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(controle);
        const QString sien = interface ? interface->text(QAccessible::Name) : QString();
        if (sien.isEmpty())
            continue;
        noms << sien;
        if (sien == nom && controle->isVisibleTo(&fenetre))
            trouves << controle;
    }
    if (trouves.size() != 1) {
        std::fprintf(stderr, "position-controle: %lld controls named \"%s\" among: %s\n",
                     static_cast<long long>(trouves.size()), argv[1],
                     qPrintable(noms.join(QStringLiteral(", "))));
        return 1;
    }
    const QPoint milieu = trouves.front()->mapTo(&fenetre, trouves.front()->rect().center());
    std::printf("%d %d\n", milieu.x(), milieu.y());
    return 0;
}
