// What the user's actions cost the program, measured on the real window talking through the
// real serial link to the simulated controller on a pseudo-terminal: the chart's repaint, the
// hit test, a refresh of the three views, one drag move in mode 1 from the mouse event to the
// written entry, a whole-table write beyond its wait, and the preview of a shape while one of its
// values changes. Prints figures, asserts nothing.
#include "Application.h"
#include "DialogueFormes.h"
#include "FermeBoites.h"
#include "Simulateur.h"
#include "WindowHelpers.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

// The transfers' waits shortened as in the tests, so that a write takes a tenth of a second.
constexpr int DiviseurDesAttentes = 20;
constexpr auto AttenteDuneEcriture = std::chrono::milliseconds(2000 / DiviseurDesAttentes);

struct Banc {
    Banc() { choisirPort(*fenetre, portDe(controleur)); }

    Simulateur controleur;
    std::unique_ptr<TForm1> fenetre = demarrer({}, true, {}, attentesDivisees(DiviseurDesAttentes));
};

Banc *banc = nullptr;

// Paints what the handlers left to repaint, as the event loop would next: the chart works out
// what moved in one pass and repaints in the next.
void peindre()
{
    for (int passe = 0; passe < 3; ++passe)
        QCoreApplication::processEvents();
}

QPoint centreDuPoint(int index)
{
    PwmChart *courbe = chart(*banc->fenetre);
    for (const auto &point : courbe->points())
        if (point.y == index)
            return courbe->pixelOf(point);
    return {};
}

void RepaintOfTheChart(benchmark::State &state)
{
    PwmChart *courbe = chart(*banc->fenetre);
    for (auto _ : state)
        benchmark::DoNotOptimize(courbe->grab());
}
BENCHMARK(RepaintOfTheChart)->Unit(benchmark::kMicrosecond);

void HitTest(benchmark::State &state)
{
    PwmChart *courbe = chart(*banc->fenetre);
    // On markers, on segments between them, and on nothing.
    QList<QPoint> endroits;
    for (int i = 0; i < 9; ++i)
        endroits << centreDuPoint(i);
    for (int i = 0; i < 8; ++i)
        endroits << (centreDuPoint(i) + centreDuPoint(i + 1)) / 2;
    endroits << QPoint(5, 5) << QPoint(courbe->width() - 5, courbe->height() / 2);
    qsizetype suivant = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(courbe->pointAt(endroits[suivant]));
        suivant = (suivant + 1) % endroits.size();
    }
}
BENCHMARK(HitTest)->Unit(benchmark::kMicrosecond);

// One spin click, which refreshes the three views, and the repaint it asks for.
void RefreshBySpinClick(benchmark::State &state)
{
    UpDown *spinPwm4 = spin(*banc->fenetre, 4);
    bool monter = true;
    for (auto _ : state) {
        (monter ? spinPwm4->upArrow() : spinPwm4->downArrow())->click();
        peindre();
        monter = !monter;
    }
}
BENCHMARK(RefreshBySpinClick)->Unit(benchmark::kMicrosecond);

// A picked point dragged in mode 1: the move's handler, its exchange with the controller and
// the repaint. The CPU column is the program's own time.
void DragMoveInModeOne(benchmark::State &state)
{
    PwmChart *courbe = chart(*banc->fenetre);
    QTest::mouseClick(courbe, Qt::LeftButton, {}, centreDuPoint(4));
    const int debut = courbe->bottomAxisStart();
    int colonne = 0;
    for (auto _ : state) {
        QTest::mouseMove(courbe, QPoint(debut + 100 + colonne, 120));
        peindre();
        colonne = (colonne + 1) % 40;
    }
    // Dropped again, which writes once more.
    QTest::mouseClick(courbe, Qt::LeftButton, {}, QPoint(debut + 100 + colonne, 120));
    peindre();
}
BENCHMARK(DragMoveInModeOne)->Unit(benchmark::kMicrosecond);

// "Ecriture VD" with its message closed at once: the time is the whole click less its wait.
void WholeTableWriteBeyondItsWait(benchmark::State &state)
{
    auto *bouton = control<QPushButton>(*banc->fenetre, QStringLiteral("ButtonEcriture"));
    for (auto _ : state) {
        const auto debut = std::chrono::steady_clock::now();
        bouton->click();
        peindre();
        const std::chrono::duration<double> duree =
            std::chrono::steady_clock::now() - debut - AttenteDuneEcriture;
        state.SetIterationTime(duree.count());
    }
}
BENCHMARK(WholeTableWriteBeyondItsWait)->UseManualTime()->Unit(benchmark::kMillisecond);

// "Formes…" open, its amplitude stepped down and up: the dialog's new table, the dashed
// candidate moved on the chart and the repaint of what it moved.
void PreviewWhileAShapeChanges(benchmark::State &state)
{
    QTimer::singleShot(0, [&state] {
        auto *dialogue = qobject_cast<DialogueFormes *>(QApplication::activeModalWidget());
        if (!dialogue) {
            state.SkipWithError("no dialog");
            return;
        }
        auto *amplitude = dialogue->findChild<QSpinBox *>(QStringLiteral("SpinAmplitude"));
        bool monter = false;
        for (auto _ : state) {
            amplitude->stepBy(monter ? 1 : -1);
            peindre();
            monter = !monter;
        }
        dialogue->reject();
    });
    control<QPushButton>(*banc->fenetre, QStringLiteral("ButtonFormes"))->click();
}
BENCHMARK(PreviewWhileAShapeChanges)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    // The tests' screen, on which the window has its designed size.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELDRA_ECRAN);
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    FermeBoites fermeBoites;
    application.installEventFilter(&fermeBoites);
    Banc leBanc;
    banc = &leBanc;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
