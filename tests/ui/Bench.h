// The bench of most tests: the window started as the program starts it, its port box naming a
// simulated controller of its own.
#pragma once

#include "Simulateur.h"
#include "WindowHelpers.h"

#include <QObject>

#include <optional>
#include <utility>

struct Bench {
    explicit Bench(const QStringList &options = {}, const EnvironnementFenetre &environnement = {})
        : controller(optionsDe(options)), window(demarrer({}, true, {}, environnement))
    {
        choisirPort(*window, portDe(controller));
    }

    Simulateur controller;
    std::unique_ptr<TForm1> window;
};

// A test class each of whose test functions runs on a bench of its own.
class BenchTest : public QObject
{
    Q_OBJECT

protected:
    explicit BenchTest(EnvironnementFenetre environnement = {})
        : environnement_(std::move(environnement))
    {
    }

    TForm1 &window() { return *bench->window; }
    Simulateur &controller() { return bench->controller; }

    std::optional<Bench> bench;

private:
    const EnvironnementFenetre environnement_;

private slots:
    void init() { bench.emplace(QStringList{}, environnement_); }
    void cleanup() { bench.reset(); }
};
