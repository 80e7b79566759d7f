// Reading and writing the whole table, end to end: the window's buttons, the serial link and
// the simulated controller on a pseudo-terminal.
#include "ApplicationTestMain.h"
#include "Horloge.h"
#include "ModalBoxes.h"
#include "Simulator.h"
#include "WindowHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{

const QString PortFerme = QStringLiteral("Impossible d'ouvrir le port COM\n\n");
const QString Muet = QStringLiteral("VELDRA ne répond pas\n\n");
const QString LectureTerminee = QStringLiteral("Lecture terminée");
const QString EcritureTerminee = QStringLiteral("Ecriture terminée");

void lire(QWidget &window)
{
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("ButtonLecture")),
                      Qt::LeftButton);
}

void ecrire(QWidget &window)
{
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("ButtonEcriture")),
                      Qt::LeftButton);
}

void choisirPoint(TForm1 &window, int index)
{
    PwmChart *curve = chart(window);
    for (const auto &point : curve->points())
        if (point.y == index)
            QTest::mouseClick(curve, Qt::LeftButton, {}, curve->pixelOf(point));
}

} // namespace

class TransfersTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { horloge_pour_tests::diviserLesAttentes(20); }

    void aReadFillsTheTableAndClosesThePortBeforeSayingSo()
    {
        horloge_pour_tests::diviserLesAttentes(1);
        Simulator controller(
            {QStringLiteral("--table"), QStringLiteral("5 15 25 35 45 55 65 75 85")});
        const auto window = demarrer();
        choisirPort(*window, controller.port());
        choisirPoint(*window, 2);
        QCOMPARE(window->pointSelectionne(), 2);

        ModalBoxes boxes;
        bool heldDuringBox = true;
        boxes.whileOpen = [&](const ShownBox &) { heldDuringBox = controller.held(); };
        QElapsedTimer clock;
        clock.start();
        lire(*window);

        QVERIFY(clock.elapsed() >= 6000);
        QCOMPARE(boxes.texts(), QStringList{LectureTerminee});
        QVERIFY(!heldDuringBox);
        const TableauPwm lue{5, 15, 25, 35, 45, 55, 65, 75, 85};
        QCOMPARE(window->tablePwm(), lue);
        QCOMPARE(tableAffichee(*window), lue);
        QCOMPARE(spin(*window, 8)->position(), 85);
        QCOMPARE(chart(*window)->points()[8].x, 85);
        QCOMPARE(window->pointSelectionne(), -1);
        for (const auto &point : chart(*window)->points())
            QCOMPARE(point.color, QColor(Qt::red));
        QCOMPARE(controller.commands(), (QStringList{"<23 06>", "#:ZPG#"}));
    }

    void aReadTakesWhatTheReplyHolds_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<TableauPwm>("expected");
        QTest::newRow("five numbers")
            << QStringLiteral("1 2 3 4 5#") << TableauPwm{1, 2, 3, 4, 5, 110, 160, 200, 255};
        QTest::newRow("300 and -1")
            << QStringLiteral("300 -1 2 3 4 5 6 7 8#") << TableauPwm{44, 255, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("garbage") << QStringLiteral("ERR#") << TableDeDepart;
        QTest::newRow("more than 100 bytes")
            << QString(95, u' ') + QStringLiteral("9 8 76 5 4 3 2 1")
            << TableauPwm{9, 8, 7, 40, 60, 110, 160, 200, 255};
    }

    void aReadTakesWhatTheReplyHolds()
    {
        QFETCH(QString, reply);
        QFETCH(TableauPwm, expected);
        Simulator controller({QStringLiteral("--reply"), reply});
        const auto window = demarrer();
        choisirPort(*window, controller.port());
        ModalBoxes boxes;
        lire(*window);
        QCOMPARE(boxes.texts(), QStringList{LectureTerminee});
        QCOMPARE(window->tablePwm(), expected);
        QCOMPARE(tableAffichee(*window), expected);
    }

    void aReadWithoutAnAnswerOrAPortChangesNothing_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("portExists");
        QTest::addColumn<QString>("failure");
        QTest::newRow("silent controller") << QStringList{"--silent"} << true << Muet;
        QTest::newRow("another byte") << QStringList{"--probe-answer", "p"} << true << Muet;
        QTest::newRow("answer too late") << QStringList{"--delay", "300"} << true << Muet;
        QTest::newRow("no port") << QStringList{} << false << PortFerme;
    }

    void aReadWithoutAnAnswerOrAPortChangesNothing()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, portExists);
        QFETCH(QString, failure);
        Simulator controller(options);
        const auto window = demarrer();
        choisirPort(*window, portExists ? controller.port() : QStringLiteral("absent"));
        choisirPoint(*window, 4);
        ModalBoxes boxes;
        lire(*window);
        QCOMPARE(boxes.texts(), (QStringList{failure, LectureTerminee}));
        QCOMPARE(window->tablePwm(), TableDeDepart);
        QCOMPARE(window->pointSelectionne(), -1);
        QCOMPARE(chart(*window)->points()[4].color, QColor(Qt::red));
    }

    void aWriteSendsTheNineEntriesBackToBackAndHoldsThePortUntilSeen()
    {
        horloge_pour_tests::diviserLesAttentes(1);
        Simulator controller;
        const auto window = demarrer();
        choisirPort(*window, controller.port());
        ModalBoxes boxes;
        bool heldDuringBox = false;
        boxes.whileOpen = [&](const ShownBox &) { heldDuringBox = controller.held(); };
        QElapsedTimer clock;
        clock.start();
        ecrire(*window);

        QVERIFY(clock.elapsed() >= 2000);
        QCOMPARE(boxes.texts(), QStringList{EcritureTerminee});
        QVERIFY(heldDuringBox);
        QVERIFY(!controller.held());
        // The commands as the controller read them, in one string: nothing may stand between.
        const auto sentAfterProbe = [&] { return controller.commands().mid(1).join(QString()); };
        QTRY_COMPARE(sentAfterProbe(),
                     QStringLiteral("#:ZP 0 0##:ZP 1 10##:ZP 2 20##:ZP 3 40##:ZP 4 60##:ZP 5 "
                                    "110##:ZP 6 160##:ZP 7 200##:ZP 8 255#"));
        QCOMPARE(controller.commands().value(0), QStringLiteral("<06>"));
        QCOMPARE(sentAfterProbe().size(), 93);
    }

    void aWriteWithoutAnAnswerOrAPortSendsNoEntry_data()
    {
        QTest::addColumn<bool>("portExists");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("silent controller") << true << QStringList{Muet, EcritureTerminee};
        QTest::newRow("no port") << false << QStringList{PortFerme, EcritureTerminee};
    }

    void aWriteWithoutAnAnswerOrAPortSendsNoEntry()
    {
        QFETCH(bool, portExists);
        QFETCH(QStringList, expected);
        Simulator controller({QStringLiteral("--silent")});
        const auto window = demarrer();
        choisirPort(*window, portExists ? controller.port() : QStringLiteral("absent"));
        ModalBoxes boxes;
        ecrire(*window);
        QCOMPARE(boxes.texts(), expected);
        QTest::qWait(100);
        QCOMPARE(controller.commands(), portExists ? QStringList{"<06>"} : QStringList{});
    }

    // The box's whole text is the port: a name longer than 8 characters, such as the stable
    // links udev makes, reaches the controller; one that leads to a terminal that is no port
    // (here the pseudo-terminal multiplexer, which would make a new pseudo-terminal with nobody
    // at the far end) does not open.
    void aPortNamedThroughALinkUnderDevIsUsedWhole_data()
    {
        QTest::addColumn<QString>("lien");
        QTest::addColumn<bool>("portDuControleur");
        QTest::newRow("by-id link to the controller")
            << QStringLiteral("serial/by-id/usb-VELDRA_Controleur_0001-if00-port0") << true;
        QTest::newRow("link to ptmx") << QStringLiteral("vers-ptmx") << false;
    }

    void aPortNamedThroughALinkUnderDevIsUsedWhole()
    {
        QFETCH(QString, lien);
        QFETCH(bool, portDuControleur);
        QTemporaryDir dev(QStringLiteral("/dev/veldra-test-XXXXXX"));
        if (!dev.isValid())
            QSKIP("needs root, for a folder under /dev");
        Simulator controller(
            {QStringLiteral("--table"), QStringLiteral("5 15 25 35 45 55 65 75 85")});
        const QString chemin = dev.filePath(lien);
        QVERIFY(QDir().mkpath(QFileInfo(chemin).path()));
        const QString cible = portDuControleur ? "/dev/" + controller.port() : "/dev/ptmx";
        QVERIFY(QFile::link(cible, chemin));
        const QString nom = chemin.mid(QStringLiteral("/dev/").size());

        const auto window = demarrer();
        choisirPort(*window, nom);
        QCOMPARE(QString::fromStdString(NomPortActuel()), nom);
        ModalBoxes boxes;
        lire(*window);
        if (portDuControleur) {
            QCOMPARE(boxes.texts(), QStringList{LectureTerminee});
            QCOMPARE(window->tablePwm(), (TableauPwm{5, 15, 25, 35, 45, 55, 65, 75, 85}));
        } else {
            QCOMPARE(boxes.texts(), (QStringList{PortFerme, LectureTerminee}));
            QCOMPARE(window->tablePwm(), TableDeDepart);
            QVERIFY(controller.commands().isEmpty());
        }
    }

    void aLineThatGoesAwayMidReadIsNoCrash()
    {
        Simulator controller({QStringLiteral("--hangup-after"), QStringLiteral("3")});
        const auto window = demarrer();
        choisirPort(*window, controller.port());
        ModalBoxes boxes;
        lire(*window);
        QCOMPARE(boxes.texts().constLast(), LectureTerminee);
        QCOMPARE(window->tablePwm(), TableDeDepart);
    }
};

APPLICATION_TEST_MAIN(TransfersTest)
#include "transfers_test.moc"
