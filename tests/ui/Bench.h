// The bench of most tests: the window started as the program starts it, its port box naming a
// simulated controller of its own.
#pragma once

#include "Simulateur.h"
#include "WindowHelpers.h"

#include <QObject>

#include <optional>

struct Bench {
    explicit Bench(const QStringList &options = {})
        : controller(optionsDe(options)), window(demarrer())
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
    TForm1 &window() { return *bench->window; }
    Simulateur &controller() { return bench->controller; }

    std::optional<Bench> bench;

private slots:
    void init() { bench.emplace(); }
    void cleanup() { bench.reset(); }
};
