// The yardstick of the start-up measurement: a bare Qt Widgets window of the tool's size,
// place and caption, showing one button, started the way the tool starts.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Programme de patch des PWM de VELDRA"));
    fenetre.resize(1022, 449);
    fenetre.move(14, 26);
    QPushButton bouton(QStringLiteral("Sauvegarder"), &fenetre);
    bouton.setGeometry(16, 384, 145, 25);
    fenetre.show();
    fenetre.activateWindow();
    return application.exec();
}
