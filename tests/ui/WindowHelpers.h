// Reaching the main window's controls by their names, and starting it as the program does.
#pragma once

#include "EnvironnementFenetre.h"
#include "Simulateur.h"
#include "Unit1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

inline const TableauPwm TableDeDepart{0, 10, 20, 40, 60, 110, 160, 200, 255};

template <typename T> T *control(QWidget &window, const QString &name)
{
    auto *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

inline QLineEdit *edit(QWidget &window, int index)
{
    return control<QLineEdit>(window, QStringLiteral("EditPwm%1").arg(index));
}

inline UpDown *spin(QWidget &window, int index)
{
    return control<UpDown>(window, QStringLiteral("UpDown%1").arg(index + 1));
}

inline PwmChart *chart(QWidget &window)
{
    return control<PwmChart>(window, QStringLiteral("Chart1"));
}

// The window's environment with every wait `diviseur` times shorter.
inline EnvironnementFenetre attentesDivisees(int diviseur)
{
    EnvironnementFenetre environnement;
    environnement.dureeReelle = [diviseur](std::chrono::milliseconds duree) {
        return duree / diviseur;
    };
    return environnement;
}

// A window as the program starts it: shown, then activated. `avant` runs between construction
// and activation, as if the form had been designed so; `options` are the command line's.
inline std::unique_ptr<TForm1> demarrer(const std::function<void(TForm1 &)> &avant = {},
                                        bool attendreActivation = true,
                                        const OptionsLancement &options = {},
                                        const EnvironnementFenetre &environnement = {})
{
    auto window = std::make_unique<TForm1>(options, environnement);
    if (avant)
        avant(*window);
    window->show();
    window->activateWindow();
    if (attendreActivation && !QTest::qWaitForWindowActive(window.get()))
        qFatal("the window was never activated");
    return window;
}

// Types the port's name into the port box.
inline void choisirPort(QWidget &window, const QString &port)
{
    control<QComboBox>(window, QStringLiteral("ComboBoxPort"))->setEditText(port);
}

// The table as the edit boxes show it.
inline TableauPwm tableAffichee(QWidget &window)
{
    TableauPwm shown{};
    for (int i = 0; i < 9; ++i)
        shown[i] = static_cast<std::uint8_t>(edit(window, i)->text().toInt());
    return shown;
}

// The simulated controller's port, as typed into the port box.
inline QString portDe(const Simulateur &controleur)
{
    return QString::fromStdString(controleur.port);
}

// Every command the simulated controller received so far, one per line as it logs them.
inline QStringList commandesRecues(const Simulateur &controleur)
{
    QStringList lignes;
    for (const std::string &ligne : controleur.Journal())
        if (!ligne.empty())
            lignes << QString::fromLatin1(ligne.data(), static_cast<qsizetype>(ligne.size()));
    return lignes;
}

inline std::vector<std::string> optionsDe(const QStringList &options)
{
    std::vector<std::string> liste;
    for (const QString &option : options)
        liste.push_back(option.toStdString());
    return liste;
}
