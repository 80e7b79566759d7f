// What the user's actions cost the program, measured on the real window talking through the
// real serial link to the simulated controller on a pseudo-terminal: the chart's repaint, the
// hit test, a refresh of the three views, one drag move in mode 1 from the mouse event to the
// written entry, a whole-table write beyond its wait, and the preview of a shape while one of its
// values changes. Then the real program on an X server of its own (Xvfb), driven by X events
// as a user's arrive: a drag move in mode 1, and how often the window wakes while a read waits.
// Prints figures, asserts nothing.
#include "Application.h"
#include "DialogueFormes.h"
#include "FermeBoites.h"
#include "Simulateur.h"
#include "WindowHelpers.h"

#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <sys/types.h>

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

// The real program, on an Xvfb of its own, against a simulated controller; driven by xdotool.
class ProgrammeSurX
{
public:
    ProgrammeSurX()
    {
        serveur_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Xvfb writes its display's number on the descriptor -displayfd names: its output.
        serveur_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-noreset", "-nolisten", "tcp",
                                                "-screen", "0", "1280x1024x24"});
        if (!serveur_.waitForReadyRead(10000))
            return;
        affichage_ = QStringLiteral(":") + QString::fromLatin1(serveur_.readLine()).trimmed();
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QStringLiteral("DISPLAY"), affichage_);
        environnement.remove(QStringLiteral("QT_QPA_PLATFORM"));
        programme_.setProcessEnvironment(environnement);
        programme_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QByteArray autre = qgetenv("VELDRA_PROGRAMME");
        programme_.start(autre.isEmpty() ? QStringLiteral(VELDRA_PROGRAMME)
                                         : QString::fromLocal8Bit(autre),
                         {QStringLiteral("--port"), portDe(controleur)});
        const QString sortie = xdotool({"search", "--sync", "--onlyvisible", "--name",
                                        "^Programme de patch des PWM de VELDRA$"});
        fenetre_ = sortie.section(u'\n', 0, 0);
    }
    ~ProgrammeSurX()
    {
        programme_.kill();
        programme_.waitForFinished();
        serveur_.terminate();
        serveur_.waitForFinished();
    }
    ProgrammeSurX(const ProgrammeSurX &) = delete;
    ProgrammeSurX &operator=(const ProgrammeSurX &) = delete;

    bool pret() const { return !fenetre_.isEmpty(); }
    qint64 pid() const { return programme_.processId(); }

    // Runs xdotool's chained commands, `mousemove --window W` moves in the window's pixels.
    QString xdotool(QStringList commandes) const
    {
        for (qsizetype i = 0; i < commandes.size(); ++i)
            if (commandes[i] == QStringLiteral("--window"))
                commandes[++i] = fenetre_;
        QProcess outil;
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QStringLiteral("DISPLAY"), affichage_);
        outil.setProcessEnvironment(environnement);
        outil.start(QStringLiteral("xdotool"), commandes);
        outil.waitForFinished(120000);
        return QString::fromLatin1(outil.readAllStandardOutput());
    }

    Simulateur controleur;

private:
    QProcess serveur_;
    QProcess programme_;
    QString affichage_;
    QString fenetre_;
};

// CPU time of a thread, or with `tid` 0 of all the process's threads, in nanoseconds.
long long TempsCpuNs(qint64 pid, qint64 tid = 0)
{
    long long total = 0;
    const QString dossier = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList fils = tid ? QStringList{QString::number(tid)}
                                 : QDir(dossier).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &fil : fils) {
        std::ifstream schedstat(
            (dossier + u'/' + fil + QStringLiteral("/schedstat")).toStdString());
        long long ns = 0;
        schedstat >> ns;
        total += ns;
    }
    return total;
}

// How many times a thread went to sleep and was woken.
long long Reveils(qint64 pid, qint64 tid)
{
    std::ifstream status(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(tid).toStdString());
    for (std::string ligne; std::getline(status, ligne);)
        if (ligne.starts_with("voluntary_ctxt_switches:"))
            return std::stoll(ligne.substr(ligne.find(':') + 1));
    return 0;
}

// Where a control's point lies in the window, as the in-process window lays it out.
QPoint DansLaFenetre(QWidget *controle, QPoint point)
{
    return controle->mapTo(banc->fenetre.get(), point);
}

// In the window as it starts, before the other benchmarks change its table: the point dragged,
// where the drag goes, and "Lecture VD".
struct Endroits {
    QPoint point;
    int x0 = 0;
    QPoint lecture;
};
Endroits endroits;

Endroits EndroitsAuDepart()
{
    PwmChart *courbe = chart(*banc->fenetre);
    auto *lecture = control<QPushButton>(*banc->fenetre, QStringLiteral("ButtonLecture"));
    return {DansLaFenetre(courbe, centreDuPoint(4)),
            DansLaFenetre(courbe, QPoint(courbe->bottomAxisStart() + 100, 0)).x(),
            DansLaFenetre(lecture, lecture->rect().center())};
}

// Started by the first benchmark that needs it, kept for the others.
std::unique_ptr<ProgrammeSurX> programmeSurX;

ProgrammeSurX &SurX()
{
    if (!programmeSurX)
        programmeSurX = std::make_unique<ProgrammeSurX>();
    return *programmeSurX;
}

// A picked point dragged in mode 1 by X pointer events, one column every 10 ms as a hand moves
// the mouse: the program's CPU time per move, every thread, from the X event to the written
// entry and the window's flush to the X server.
void DragMoveInModeOneThroughX(benchmark::State &state)
{
    if (!SurX().pret()) {
        state.SkipWithError("no X server or no window");
        return;
    }
    constexpr int Deplacements = 400;
    const QPoint point = endroits.point;
    const int x0 = endroits.x0;
    const auto avant = [&](int x) { return QString::number(x); };
    for (auto _ : state) {
        SurX().xdotool({"mousemove", "--window", "", avant(point.x()), avant(point.y()), "click",
                        "1", "sleep", "0.3"});
        QStringList mouvements;
        for (int i = 0; i < Deplacements; ++i)
            mouvements << "mousemove"
                       << "--window"
                       << "" << avant(x0 + i % 40) << avant(point.y()) << "sleep"
                       << "0.01";
        const std::size_t ecritsAvant = SurX().controleur.Journal().size();
        const long long debut = TempsCpuNs(SurX().pid());
        SurX().xdotool(mouvements);
        // The last moves' exchanges end within a few milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long long fin = TempsCpuNs(SurX().pid());
        const std::size_t ecrits = SurX().controleur.Journal().size() - ecritsAvant;
        SurX().xdotool({"click", "1", "sleep", "0.3", "mousemove", "--window", "", "5", "5"});
        if (ecrits == 0)
            state.SkipWithError("the drag wrote nothing: the pick missed its point");
        state.SetIterationTime(static_cast<double>(fin - debut) / 1e9 / Deplacements);
        state.counters["entries_written"] = static_cast<double>(ecrits);
    }
}
BENCHMARK(DragMoveInModeOneThroughX)->Iterations(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

// "Lecture VD" with its real 6 s of waits: the window's thread between 0.5 s and 5.5 s after the
// click, its CPU time per second and how often it was woken per second.
void ReadWaitThroughX(benchmark::State &state)
{
    if (!SurX().pret()) {
        state.SkipWithError("no X server or no window");
        return;
    }
    const QPoint bouton = endroits.lecture;
    for (auto _ : state) {
        SurX().xdotool({"mousemove", "--window", "", QString::number(bouton.x()),
                        QString::number(bouton.y()), "click", "1"});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const long long cpu = TempsCpuNs(SurX().pid(), SurX().pid());
        const long long reveils = Reveils(SurX().pid(), SurX().pid());
        std::this_thread::sleep_for(std::chrono::seconds(5));
        const double cpuMs =
            static_cast<double>(TempsCpuNs(SurX().pid(), SurX().pid()) - cpu) / 1e6;
        const auto nombre = static_cast<double>(Reveils(SurX().pid(), SurX().pid()) - reveils);
        state.SetIterationTime(cpuMs / 1000 / 5);
        state.counters["cpu_ms_per_s"] = cpuMs / 5;
        state.counters["wakeups_per_s"] = nombre / 5;
        // The read's box: closed with the keyboard, as a user would.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        SurX().xdotool({"key", "Return", "sleep", "0.3"});
    }
}
BENCHMARK(ReadWaitThroughX)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    endroits = EndroitsAuDepart();
    benchmark::RunSpecifiedBenchmarks();
    programmeSurX.reset();
    benchmark::Shutdown();
    return 0;
}
