// Reading and writing the whole table, end to end: the window's buttons, the serial link and
// the simulated controller on a pseudo-terminal.
#include "ApplicationTestMain.h"
#include "ModalBoxes.h"
#include "Simulateur.h"
#include "WindowHelpers.h"
#include "exchange_outcomes.h"
#include "exchange_texts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace
{

// The port box names no port that exists.
const QString PortFerme = QStringLiteral("Impossible d'ouvrir le port COM\n\nCe port n'existe pas "
                                         ": vérifiez son nom, et que l'adaptateur est branché");
// The name leads to no serial port.
const QString PortRefuse =
    QStringLiteral("Impossible d'ouvrir le port COM\n\nCe nom ne désigne pas un port série");
// The box for a line that goes away while an exchange is under way; the hang-up tests compare it
// whole, so no system text follows the blank line.
const QString PortPerdu =
    QStringLiteral("Connexion au port perdue\n\nVérifiez le câble et l'adaptateur : qu'ils soient "
                   "bien branchés, et l'adaptateur reconnu par le système");
// The box for a controller that gives no answer, compared whole: its text ends with the blank line
// and carries nothing after it.
const QString Muet = QStringLiteral("VELDRA ne répond pas\n\n");
// Shown last after every read, failed or not, as each list of boxes below ends with it.
const QString LectureTerminee = QStringLiteral("Lecture terminée");
// Like LectureTerminee, shown last after every write, even after a box for a missing port, a
// silent controller or a lost line.
const QString EcritureTerminee = QStringLiteral("Ecriture terminée");
// Only the head of the box: each row adds the sentence that gives the count of values read.
const QString ReponseIncomplete = QStringLiteral("Réponse incomplète de VELDRA\n\n");
// The head of the box for commands the line did not take; the rows add the count or the entry.
const QString EcritureInterrompue = QStringLiteral("Écriture vers VELDRA interrompue\n\n");

// The box's text for a failure.
QString Texte(const std::optional<echecs::Echec> &echec)
{
    // An empty string when there is no failure, so such a row would meet an empty expected text.
    return echec ? QString::fromStdString(echec->texte) : QString();
}

// A write that the line took but for `nonPrises` commands.
echanges::ResultatEcriture EcritureSauf(int nonPrises)
{
    // A finished write whose taken flags start out all false; the loop then marks the last `9 -
    // nonPrises` commands as taken.
    echanges::ResultatEcriture ecrite{echanges::Issue::Faite, {}, {}};
    // The first `nonPrises` commands stay untaken: EcritureSauf(1) marks 1 to 8, leaving command
    // 0, which the text counts as "1 commande sur 9".
    for (int index = nonPrises; index < 9; ++index)
        ecrite.prises[index] = true;
    return ecrite;
}

// Clicks the read button; the tests read the boxes just after it, so each box the exchange raises
// has been answered by then.
void lire(QWidget &window)
{
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("ButtonLecture")),
                      Qt::LeftButton);
}

// Clicks the write button, with the same order of boxes as lire.
void ecrire(QWidget &window)
{
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("ButtonEcriture")),
                      Qt::LeftButton);
}

// Clicks every chart point whose y is `index`, at the pixel the chart gives for it; no click
// happens when no point has that y.
void choisirPoint(TForm1 &window, int index)
{
    // One click picks the point; a second click on the same point drops it and writes that single
    // entry, as aSingleEntryThatIsNotSentIsTold shows.
    PwmChart *curve = chart(window);
    for (const auto &point : curve->points())
        if (point.y == index)
            QTest::mouseClick(curve, Qt::LeftButton, {}, curve->pixelOf(point));
}

} // namespace

// Each test starts its own Simulateur and window, so no port, table or box carries over from one
// test to the next.
class TransfersTest : public QObject
{
    Q_OBJECT

private slots:
    // The pick on entry 2 is made first so the read can be seen to drop it.
    void aReadFillsTheTableAndClosesThePortBeforeSayingSo()
    {
        // The simulator holds a table unlike the starting one, so every entry read can be told
        // apart.
        Simulateur controller({"--table", "5 15 25 35 45 55 65 75 85"});
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*window, portDe(controller));
        choisirPoint(*window, 2);
        QCOMPARE(window->pointSelectionne(), 2);

        ModalBoxes boxes;
        bool heldDuringBox = true;
        // Runs while each box is open, recording whether the controller still sees the port held;
        // the read must release it before the box appears.
        boxes.whileOpen = [&](const ShownBox &) { heldDuringBox = controller.Tenu(); };
        lire(*window);

        QCOMPARE(boxes.texts(), QStringList{LectureTerminee});
        QVERIFY(!heldDuringBox);
        const TableauPwm lue{5, 15, 25, 35, 45, 55, 65, 75, 85};
        QCOMPARE(window->tablePwm(), lue);
        QCOMPARE(tableAffichee(*window), lue);
        QCOMPARE(spin(*window, 8)->position(), 85);
        QCOMPARE(chart(*window)->points()[8].x, 85);
        // The read drops the pick and turns every point back to red.
        QCOMPARE(window->pointSelectionne(), -1);
        for (const auto &point : chart(*window)->points())
            QCOMPARE(point.color, QColor(Qt::red));
        // Only the probe and one read command reach the controller, in that order.
        QCOMPARE(commandesRecues(controller), (QStringList{"<23 06>", "#:ZPG#"}));
    }

    // A reply short of nine numbers is told, with the count, over the table as it now stands.
    void aReadTakesWhatTheReplyHoldsAndTellsWhatItLacked_data()
    {
        // The reply the simulator sends as it stands, its `#` included.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<TableauPwm>("expected");
        QTest::addColumn<QStringList>("shown");
        // How many leading entries come from the reply; the rest keep the starting table.
        QTest::addColumn<int>("read");
        // Five values replace entries 0 to 4; entries 5 to 8 keep the starting 110, 160, 200 and
        // 255.
        QTest::newRow("five numbers")
            << QStringLiteral("1 2 3 4 5#") << TableauPwm{1, 2, 3, 4, 5, 110, 160, 200, 255}
            << QStringList{ReponseIncomplete + "5 valeurs lues sur 9 : les autres entrées n'ont "
                                               "pas changé",
                           LectureTerminee}
            << 5;
        QTest::newRow("one number")
            << QStringLiteral("7#") << TableauPwm{7, 10, 20, 40, 60, 110, 160, 200, 255}
            << QStringList{ReponseIncomplete + "1 valeur lue sur 9 : les autres entrées n'ont "
                                               "pas changé",
                           LectureTerminee}
            << 1;
        // Nine values count as a full read, so no incomplete box: 300 is expected as 44 (300 -
        // 256) and -1 as 255.
        QTest::newRow("300 and -1")
            << QStringLiteral("300 -1 2 3 4 5 6 7 8#") << TableauPwm{44, 255, 2, 3, 4, 5, 6, 7, 8}
            << QStringList{LectureTerminee} << 9;
        // No number at all: the table stays the starting one and the box says no value was read.
        QTest::newRow("garbage")
            << QStringLiteral("ERR#") << TableDeDepart
            << QStringList{ReponseIncomplete + "Aucune valeur lue sur 9 : la table n'a pas changé",
                           LectureTerminee}
            << 0;
        // 95 spaces and "9 8 76 5 4 3 2 1" make 111 bytes; the expected 9, 8 and 7 show the reply
        // taken up to its 100th byte, which falls inside "76".
        QTest::newRow("more than 100 bytes")
            << QString(95, u' ') + QStringLiteral("9 8 76 5 4 3 2 1")
            << TableauPwm{9, 8, 7, 40, 60, 110, 160, 200, 255}
            << QStringList{ReponseIncomplete + "3 valeurs lues sur 9 : les autres entrées n'ont "
                                               "pas changé",
                           LectureTerminee}
            << 3;
    }

    void aReadTakesWhatTheReplyHoldsAndTellsWhatItLacked()
    {
        QFETCH(QString, reply);
        QFETCH(TableauPwm, expected);
        QFETCH(QStringList, shown);
        QFETCH(int, read);
        Simulateur controller(optionsDe({QStringLiteral("--reply"), reply}));
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*window, portDe(controller));
        ModalBoxes boxes;
        TableauPwm shownBehindTheBox{};
        // Records the displayed table while the box is open, so the table must already be updated
        // when the box shows.
        boxes.whileOpen = [&](const ShownBox &) { shownBehindTheBox = tableAffichee(*window); };
        lire(*window);
        QCOMPARE(boxes.texts(), shown);
        QCOMPARE(shownBehindTheBox, expected);
        QCOMPARE(window->tablePwm(), expected);
        QCOMPARE(tableAffichee(*window), expected);

        // The entries the reply did not hold are shown as not read, until a write sends them.
        const auto nonLue = [&](int i) {
            // An entry counts as not read only when both its tooltip and its grey text say so.
            return edit(*window, i)->toolTip().startsWith(QStringLiteral("Non lue")) &&
                   edit(*window, i)->palette().color(QPalette::Text) == QColor(128, 128, 128);
        };
        // With read at 5, entries 5 to 8 must be marked and 0 to 4 not.
        for (int i = 0; i < 9; ++i)
            QVERIFY2(nonLue(i) == (i >= read), qPrintable(QString::number(i)));
        // Any write, whatever the controller, clears every mark.
        QTest::mouseClick(control<QPushButton>(*window, QStringLiteral("ButtonEcriture")),
                          Qt::LeftButton);
        for (int i = 0; i < 9; ++i)
            QVERIFY2(!nonLue(i), qPrintable(QString::number(i)));
    }

    void aReadWithoutAnAnswerOrAPortChangesNothing_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("portExists");
        QTest::addColumn<QString>("failure");
        QTest::newRow("silent controller") << QStringList{"--silent"} << true << Muet;
        // A probe answered with an unexpected byte counts the same as no answer.
        QTest::newRow("another byte") << QStringList{"--probe-answer", "p"} << true << Muet;
        // An answer after 300 ms counts the same as no answer.
        QTest::newRow("answer too late") << QStringList{"--delay", "300"} << true << Muet;
        QTest::newRow("no port") << QStringList{} << false << PortFerme;
    }

    void aReadWithoutAnAnswerOrAPortChangesNothing()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, portExists);
        QFETCH(QString, failure);
        Simulateur controller(optionsDe(options));
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        // "absent" names no port, so the port box fails before anything is sent.
        choisirPort(*window, portExists ? portDe(controller) : QStringLiteral("absent"));
        choisirPoint(*window, 4);
        ModalBoxes boxes;
        lire(*window);
        // The failure box comes first, then the usual end box; the table, the pick and the colours
        // stay as after a plain read.
        QCOMPARE(boxes.texts(), (QStringList{failure, LectureTerminee}));
        QCOMPARE(window->tablePwm(), TableDeDepart);
        QCOMPARE(window->pointSelectionne(), -1);
        QCOMPARE(chart(*window)->points()[4].color, QColor(Qt::red));
    }

    void aWriteSendsTheNineEntriesBackToBackAndHoldsThePortUntilSeen()
    {
        Simulateur controller;
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*window, portDe(controller));
        ModalBoxes boxes;
        bool heldDuringBox = false;
        // Here the port must still be held while the box is open, unlike after a read.
        boxes.whileOpen = [&](const ShownBox &) { heldDuringBox = controller.Tenu(); };
        ecrire(*window);

        QCOMPARE(boxes.texts(), QStringList{EcritureTerminee});
        // The held state is only checked where the simulator can see it.
        QVERIFY(heldDuringBox || !Simulateur::TenueVisible);
        QVERIFY(!controller.Tenu());
        // The commands as the controller read them, in one string: nothing may stand between.
        const auto sentAfterProbe = [&] {
            return commandesRecues(controller).mid(1).join(QString());
        };
        // QTRY, because the bytes may still be reaching the controller after the box closes.
        QTRY_COMPARE(sentAfterProbe(),
                     QStringLiteral("#:ZP 0 0##:ZP 1 10##:ZP 2 20##:ZP 3 40##:ZP 4 60##:ZP 5 "
                                    "110##:ZP 6 160##:ZP 7 200##:ZP 8 255#"));
        QCOMPARE(commandesRecues(controller).value(0), QStringLiteral("<06>"));
        // Each command is 8 characters plus its value's digits: 9 × 8 plus 21 digits gives 93, so
        // no byte stands between commands.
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
        // Both rows use a silent controller; in the no-port row the window never opens it, so it
        // receives nothing.
        Simulateur controller({"--silent"});
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*window, portExists ? portDe(controller) : QStringLiteral("absent"));
        ModalBoxes boxes;
        ecrire(*window);
        QCOMPARE(boxes.texts(), expected);
        // Leaves time for any late byte to reach the controller before the commands are checked.
        QTest::qWait(100);
        // Only the probe, answered by nobody, and no entry.
        QCOMPARE(commandesRecues(controller), portExists ? QStringList{"<06>"} : QStringList{});
    }

    // The controller answers the probe and then its line stops taking bytes. One box tells how
    // many did not go, before the usual end; the window waits for none of them longer than its
    // bytes' time on the wire and a margin.
    void aWriteThatTheLineDoesNotTakeIsToldOnce_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("line stalled after the probe")
            << QStringList{"--stall-after", "1"} << QStringList{"<06>"};
    }

    void aWriteThatTheLineDoesNotTakeIsToldOnce()
    {
        QFETCH(QStringList, options);
        QFETCH(QStringList, received);
        Simulateur controller(optionsDe(options));
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*window, portDe(controller));
        ModalBoxes boxes;
        QElapsedTimer clock;
        clock.start();
        ecrire(*window);
        // Nine commands at under 800 ms each: the write must give up on the stalled line well
        // within that.
        QVERIFY2(clock.elapsed() < 9 * 800, qPrintable(QString::number(clock.elapsed())));
        // One box counting all nine commands, not one box per command.
        QCOMPARE(boxes.texts(),
                 (QStringList{EcritureInterrompue + "9 commandes sur 9 n'ont pas été envoyées",
                              EcritureTerminee}));
        QTest::qWait(100);
        QCOMPARE(commandesRecues(controller), received);
    }

    // Writing one entry, as a drop on the curve does, on a line that takes nothing: a box once
    // the exchange is over, and the pick is dropped as usual.
    void aSingleEntryThatIsNotSentIsTold()
    {
        // The line takes no byte at all, not even the probe.
        Simulateur controller({"--stall-after", "0"});
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*window, portDe(controller));
        ModalBoxes boxes;
        bool heldDuringBox = true;
        boxes.whileOpen = [&](const ShownBox &) { heldDuringBox = controller.Tenu(); };
        // The first click only picks the point, so no box yet.
        choisirPoint(*window, 2);
        QCOMPARE(window->pointSelectionne(), 2);
        QVERIFY(boxes.texts().isEmpty());
        // The second click drops the pick and writes entry 2, which the line does not take.
        choisirPoint(*window, 2);
        QCOMPARE(boxes.texts(),
                 QStringList{EcritureInterrompue + "La valeur de PWM2 n'a pas été envoyée"});
        QVERIFY(!heldDuringBox);
        QCOMPARE(window->pointSelectionne(), -1);
        // Nothing reached the controller, not even a probe.
        QVERIFY(commandesRecues(controller).isEmpty());
    }

    void theFailureTextsFollowTheirCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one command")
            << Texte(echecs::DeLEcriture(EcritureSauf(1)))
            << EcritureInterrompue + "1 commande sur 9 n'a pas été envoyée";
        QTest::newRow("eight commands")
            << Texte(echecs::DeLEcriture(EcritureSauf(8)))
            << EcritureInterrompue + "8 commandes sur 9 n'ont pas été envoyées";
        QTest::newRow("entry 8") << Texte(echecs::DeLaCommande({true, false, {}}, 8))
                                 << EcritureInterrompue + "La valeur de PWM8 n'a pas été envoyée";
        // Eight values read, with the text for the unchanged rest built by textes::ResteInchange.
        QTest::newRow("eight values")
            << Texte(echecs::DeLaLecture({echanges::Issue::Faite, 8, {}, {}},
                                         textes::ResteInchange(8)))
            << ReponseIncomplete + "8 valeurs lues sur 9 : les autres entrées n'ont pas changé";
    }

    void theFailureTextsFollowTheirCounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

#ifndef Q_OS_WIN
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
        // Creating a folder under /dev needs root; the test skips when that fails.
        QTemporaryDir dev(QStringLiteral("/dev/veldra-test-XXXXXX"));
        if (!dev.isValid())
            QSKIP("needs root, for a folder under /dev");
        Simulateur controller({"--table", "5 15 25 35 45 55 65 75 85"});
        const QString chemin = dev.filePath(lien);
        QVERIFY(QDir().mkpath(QFileInfo(chemin).path()));
        const QString cible = portDuControleur ? "/dev/" + portDe(controller) : "/dev/ptmx";
        QVERIFY(QFile::link(cible, chemin));
        // The name relative to /dev, such as "veldra-test-XXXXXX/serial/by-id/…", far longer than
        // 8 characters.
        const QString nom = chemin.mid(QStringLiteral("/dev/").size());

        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*window, nom);
        // The window keeps the whole name the user chose, not a shortened one.
        QCOMPARE(QString::fromStdString(window->nomPort()), nom);
        ModalBoxes boxes;
        lire(*window);
        if (portDuControleur) {
            QCOMPARE(boxes.texts(), QStringList{LectureTerminee});
            QCOMPARE(window->tablePwm(), (TableauPwm{5, 15, 25, 35, 45, 55, 65, 75, 85}));
        } else {
            QCOMPARE(boxes.texts(), (QStringList{PortRefuse, LectureTerminee}));
            QCOMPARE(window->tablePwm(), TableDeDepart);
            // The ptmx link fails to open as a serial port, so the controller receives nothing.
            QVERIFY(commandesRecues(controller).isEmpty());
        }
    }
#endif

    // The controller's line goes away under the exchange: a box of its own that sends the user
    // to the cable and the adapter, then the usual end; the table as it was.
    void aLineThatGoesAwayMidReadIsToldAsLost_data()
    {
        QTest::addColumn<QStringList>("options");
        // The line goes away once the probe is answered, before the read command.
        QTest::newRow("hang-up after the probe") << QStringList{"--hangup-after-probe"};
        // The line goes away after the read command's first byte has arrived.
        QTest::newRow("hang-up after the read command's first byte")
            << QStringList{"--hangup-after", "3"};
    }

    void aLineThatGoesAwayMidReadIsToldAsLost()
    {
        QFETCH(QStringList, options);
        Simulateur controller(optionsDe(options));
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*window, portDe(controller));
        ModalBoxes boxes;
        lire(*window);
        QCOMPARE(boxes.texts(), (QStringList{PortPerdu, LectureTerminee}));
        QCOMPARE(window->tablePwm(), TableDeDepart);
        // The simulator records its hang-up as "<hangup>" after the commands it had received.
        QCOMPARE(commandesRecues(controller), (QStringList{"<23 06>", "<hangup>"}));
    }

    // The line hangs up once the first of the nine entries is through: every write call
    // succeeded, the bytes having gone into the line's buffer. The window says the connection
    // was lost, and takes none of the entries as the controller's: the entry changed since the
    // read is still shown apart from what the controller is known to hold.
    void aWriteWhoseLineHangsUpMidTableIsToldAsLost()
    {
        Simulateur controller({"--table", "5 15 25 35 45 55 65 75 85", "--hangup-after", "22"});
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*window, portDe(controller));
        ModalBoxes boxes;
        lire(*window);
        // Raises entry 4 from the read 45 to 46, so the table differs from what the controller is
        // known to hold.
        spin(*window, 4)->upArrow()->click();
        QCOMPARE(window->tablePwm()[4], 46);
        // The curve of the values last known on the controller, taken after the read.
        const QList<QPointF> connue = chart(*window)->referenceCurve();
        QVERIFY(!connue.isEmpty());
        ecrire(*window);
        // The read's end box, then the lost line and the write's end box, in that order.
        QCOMPARE(boxes.texts(), (QStringList{LectureTerminee, PortPerdu, EcritureTerminee}));
        // The failed write leaves the known curve as it was, none of its entries taken as the
        // controller's.
        QCOMPARE(chart(*window)->referenceCurve(), connue);
        QCOMPARE(commandesRecues(controller),
                 (QStringList{"<23 06>", "#:ZPG#", "<06>", "#:ZP 0 5#", "<hangup>"}));
    }
};

APPLICATION_TEST_MAIN(TransfersTest)
#include "transfers_test.moc"
