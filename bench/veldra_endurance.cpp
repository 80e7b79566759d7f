// How the program's memory evolves over many exchanges, on the real window talking through the
// real serial link to the simulated controller. Prints, every so many exchanges, the resident
// size, the main heap in use and the open descriptors; asserts nothing. The exchanges:
//   glisser   a picked point dragged in mode 1, each move an exchange that writes one entry;
//   lecture   "Lecture VD" (its waits shortened a hundredfold), its boxes closed at once;
//   absent    the drag again with a port that does not open, each move's box closed at once;
//   defauts   in turn against a controller that answers, stays silent, answers late, short or
//             with garbage, hangs up or stops taking bytes, each time a new one: "Lecture VD",
//             "Ecriture VD" and three moves of a drag in mode 1, the boxes closed at once.
//
//   veldra-endurance [glisser|lecture|absent|defauts] [EXCHANGES [EVERY]]
//                    (glisser, 20000, 1000)
#include "Application.h"
#include "FermeBoites.h"
#include "Simulateur.h"
#include "WindowHelpers.h"

#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <malloc.h>

namespace
{

long KioResidents()
{
    std::ifstream statut("/proc/self/status");
    for (std::string ligne; std::getline(statut, ligne);)
        if (ligne.rfind("VmRSS:", 0) == 0)
            return std::stol(ligne.substr(6));
    return -1;
}

long Descripteurs()
{
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator{});
}

void Mesurer(long echanges)
{
    const struct mallinfo2 tas = mallinfo2();
    std::printf("%8ld exchanges  RSS %7ld KiB  main heap in use %7zu KiB, free %6zu KiB  "
                "fds %ld\n",
                echanges, KioResidents(), tas.uordblks / 1024, tas.fordblks / 1024, Descripteurs());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // The tests' screen, on which the window has its designed size.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELDRA_ECRAN);
    Application application(argc, argv);
    const std::string genre = argc > 1 ? argv[1] : "glisser";
    const long echanges = argc > 2 ? std::stol(argv[2]) : 20000;
    const long tous = argc > 3 ? std::stol(argv[3]) : 1000;
    FermeBoites fermeBoites;
    application.installEventFilter(&fermeBoites);

    Simulateur controleur;
    const auto fenetre = demarrer({}, true, {}, attentesDivisees(100));
    choisirPort(*fenetre,
                genre == "absent" ? QStringLiteral("ttyVELDRA-absent") : portDe(controleur));
    PwmChart *courbe = chart(*fenetre);
    if (genre != "lecture") {
        for (const auto &point : courbe->points())
            if (point.y == 4)
                QTest::mouseClick(courbe, Qt::LeftButton, {}, courbe->pixelOf(point));
    }
    auto *lecture = control<QPushButton>(*fenetre, QStringLiteral("ButtonLecture"));
    const int debut = courbe->bottomAxisStart();

    Mesurer(0);
    if (genre == "defauts") {
        const QList<QStringList> defauts = {
            {},
            {"--silent"},
            {"--delay", "30"},
            {"--reply", "1 2 3#"},
            {"--reply", "\x01\x7f PWM ?#"},
            {"--hangup-after", "10"},
            {"--stall-after", "0"},
            {"--probe-answer", "X"},
        };
        auto *ecriture = control<QPushButton>(*fenetre, QStringLiteral("ButtonEcriture"));
        long n = 0;
        for (long cycle = 0; n < echanges; ++cycle) {
            Simulateur fautif(optionsDe(defauts[static_cast<qsizetype>(cycle) % defauts.size()]));
            choisirPort(*fenetre, portDe(fautif));
            lecture->click();
            ecriture->click();
            for (const auto &point : courbe->points())
                if (point.y == 4)
                    QTest::mouseClick(courbe, Qt::LeftButton, {}, courbe->pixelOf(point));
            for (int i = 0; i < 3; ++i)
                QTest::mouseMove(courbe, QPoint(debut + 100 + i, 120));
            QTest::mouseClick(courbe, Qt::LeftButton, {}, QPoint(debut + 103, 120));
            QCoreApplication::processEvents();
            for (int i = 0; i < 6; ++i)
                if (++n % tous == 0)
                    Mesurer(n);
        }
        return 0;
    }
    for (long n = 1; n <= echanges; ++n) {
        if (genre == "lecture")
            lecture->click();
        else
            QTest::mouseMove(courbe, QPoint(debut + 100 + static_cast<int>(n % 40), 120));
        QCoreApplication::processEvents();
        if (n % tous == 0)
            Mesurer(n);
    }
    std::printf("the controller received %lld commands\n",
                static_cast<long long>(commandesRecues(controleur).size()));
    return 0;
}
