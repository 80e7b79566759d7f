// "Vérifier VD" against simulated controllers: the read's bytes and waits, into what the window
// knows the controller holds and nothing else, then one box telling what differs.
#include "ApplicationTestMain.h"
#include "AvancementEchange.h"
#include "ModalBoxes.h"
#include "Simulateur.h"
#include "WindowHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace
{

const QString LectureTerminee = QStringLiteral("Lecture terminée");

// Clicks the verification button, found by its object name; each test checks the result as soon as
// this returns, so the whole exchange runs inside the click, its boxes included.
void verifier(QWidget &window)
{
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("ButtonVerification")),
                      Qt::LeftButton);
}

// Points are laid out with y equal to their row, so this clicks at the pixel of the point whose y
// is the index; a row with no point gets no click.
void choisirPoint(TForm1 &window, int index)
{
    PwmChart *curve = chart(window);
    for (const auto &point : curve->points())
        if (point.y == index)
            QTest::mouseClick(curve, Qt::LeftButton, {}, curve->pixelOf(point));
}

// Gives the colour of the row's point, or a default, invalid QColor when no point has that y.
QColor couleurDuPoint(TForm1 &window, int index)
{
    for (const auto &point : chart(window)->points())
        if (point.y == index)
            return point.color;
    return {};
}

} // namespace

class VerificationTest : public QObject
{
    Q_OBJECT

private slots:
    // An edit made and a point picked before: both stay; the differences are marked and told.
    void theControllersTableIsComparedAndTheWindowsKept()
    {
        Simulateur controller({"--table", "0 10 20 40 60 110 160 200 250"});
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*window, portDe(controller));
        // Five clicks on row 3's up arrow take it from 40 to 45.
        for (int i = 0; i < 5; ++i)
            spin(*window, 3)->upArrow()->click();
        choisirPoint(*window, 6);
        // The controller's table equals the start table except at row 8 (250 against 255), so
        // after the edit the window differs at two rows: row 3 (40 against 45) and row 8.
        const TableauPwm editee{0, 10, 20, 45, 60, 110, 160, 200, 255};
        QCOMPARE(window->tablePwm(), editee);

        ModalBoxes boxes;
        verifier(*window);

        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("VELDRA ne contient pas la table de la fenêtre\n\n"
                                            "PWM3 : VELDRA 40, fenêtre 45\n"
                                            "PWM8 : VELDRA 250, fenêtre 255")});
        // The controller receives only these two commands, so the verification sends it no table.
        QCOMPARE(commandesRecues(controller), (QStringList{"<23 06>", "#:ZPG#"}));
        // The values read are not copied into the window: both the table and what the boxes show
        // stay the edited ones.
        QCOMPARE(window->tablePwm(), editee);
        QCOMPARE(tableAffichee(*window), editee);
        QCOMPARE(window->pointSelectionne(), 6);
        // The point picked before the verification keeps its black colour.
        QCOMPARE(couleurDuPoint(*window, 6), QColor(Qt::black));
        // Marked as a read marks them: the controller's curve behind, the boxes that differ.
        QCOMPARE(chart(*window)->referenceCurve().size(), 9);
        QCOMPARE(edit(*window, 3)->toolTip(), QStringLiteral("Dans VELDRA : 40"));
        QCOMPARE(edit(*window, 8)->toolTip(), QStringLiteral("Dans VELDRA : 250"));
        // A row where both sides agree gets no tooltip.
        QCOMPARE(edit(*window, 4)->toolTip(), QString());

        // The history holds the spin clicks alone, which the pick's drop closes.
        choisirPoint(*window, 6);
        // The key click reaches the window only once it is active again.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // A single undo takes row 3 from 45 back to 44, which shows that the verification left no
        // step of its own in the history.
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window->tablePwm()[3], 44);
    }

    // Through the exchange machinery of a read: its progress shown, the window's input dropped.
    void itShowsWhereItStandsAndTakesNoInputMeanwhile()
    {
        Simulateur controller;
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*window, portDe(controller));
        auto *avancement = control<AvancementEchange>(*window, QStringLiteral("AvancementEchange"));
        QStringList titres;
        bool boutonActif = false;
        QTimer regard;
        // Every 20 ms while the progress widget is visible, this records its first label's text,
        // notes whether the verification button was ever enabled, and clicks row 3's up arrow; the
        // table ending at the start table shows that those clicks were dropped.
        connect(&regard, &QTimer::timeout, this, [&] {
            if (!avancement->isVisible())
                return;
            titres << avancement->findChildren<QLabel *>().value(0)->text();
            boutonActif =
                boutonActif ||
                control<QPushButton>(*window, QStringLiteral("ButtonVerification"))->isEnabled();
            QTest::mouseClick(spin(*window, 3)->upArrow(), Qt::LeftButton);
        });
        regard.start(20);
        ModalBoxes boxes;
        // The timer stops once the result box opens, so that no click lands after the exchange,
        // when the window takes input again.
        boxes.whileOpen = [&](const ShownBox &) { regard.stop(); };
        verifier(*window);

        // At least one tick must have seen the progress widget; otherwise the title and button
        // checks would prove nothing.
        QVERIFY(!titres.isEmpty());
        titres.removeDuplicates();
        QCOMPARE(titres, QStringList{QStringLiteral("Vérification de la table")});
        QVERIFY(!boutonActif);
        QCOMPARE(window->tablePwm(), TableDeDepart);
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("VELDRA contient la table de la fenêtre")});
    }

    void aControllerThatHoldsTheTableIsSaidTo()
    {
        Simulateur controller;
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        choisirPort(*window, portDe(controller));
        ModalBoxes boxes;
        verifier(*window);
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("VELDRA contient la table de la fenêtre")});
        // When nothing differs, no reference curve is drawn.
        QVERIFY(chart(*window)->referenceCurve().isEmpty());
        QCOMPARE(window->tablePwm(), TableDeDepart);
    }

    // Told as a read's are, then nothing compared where nothing was read.
    void itsFailuresAreToldAsAReadsAre_data()
    {
        // Each row gives the simulator's options, whether the window is pointed at the simulator's
        // port, and the boxes expected, in order.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("portExists");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("no port") << QStringList{} << false
                                 << QStringList{QStringLiteral(
                                        "Impossible d'ouvrir le port COM\n\nCe port n'existe pas : "
                                        "vérifiez son nom, et que l'adaptateur est branché")};
        QTest::newRow("silent controller")
            << QStringList{"--silent"} << true
            << QStringList{QStringLiteral("VELDRA ne répond pas\n\n")};
        // The reply "0 10 21#" gives three values, and only the third differs from the window (21
        // against 20); so the box for the incomplete reply is followed by a comparison that lists
        // PWM2 alone, and the six rows not read are not compared.
        QTest::newRow("short reply")
            << QStringList{"--reply", "0 10 21#"} << true
            << QStringList{QStringLiteral("Réponse incomplète de VELDRA\n\n3 valeurs lues sur 9 : "
                                          "les autres entrées n'ont pas changé"),
                           QStringLiteral("VELDRA ne contient pas la table de la fenêtre\n\n"
                                          "PWM2 : VELDRA 21, fenêtre 20")};
        // When both values read match, the box says the values read are the window's, not that the
        // controller holds the whole table.
        QTest::newRow("short reply, the same")
            << QStringList{"--reply", "0 10#"} << true
            << QStringList{QStringLiteral("Réponse incomplète de VELDRA\n\n2 valeurs lues sur 9 : "
                                          "les autres entrées n'ont pas changé"),
                           QStringLiteral("Les 2 valeurs lues dans VELDRA sont celles de la "
                                          "fenêtre")};
        // With no value read, only the box for the incomplete reply shows, and no comparison
        // follows.
        QTest::newRow("nothing read")
            << QStringList{"--reply", "ERR#"} << true
            << QStringList{QStringLiteral("Réponse incomplète de VELDRA\n\nAucune valeur lue sur 9 "
                                          ": la table n'a pas changé")};
    }

    void itsFailuresAreToldAsAReadsAre()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, portExists);
        QFETCH(QStringList, shown);
        Simulateur controller(optionsDe(options));
        const auto window = demarrer({}, true, {}, attentesDivisees(20));
        // Rows without a port point the window at a name that no port has.
        choisirPort(*window, portExists ? portDe(controller) : QStringLiteral("absent"));
        ModalBoxes boxes;
        verifier(*window);
        QCOMPARE(boxes.texts(), shown);
        QVERIFY(!boxes.texts().contains(LectureTerminee));
        QCOMPARE(window->tablePwm(), TableDeDepart);
        // After a failure the exchange is over, and the table is unchanged.
        QVERIFY(!window->echangeEnCours());
    }
};

APPLICATION_TEST_MAIN(VerificationTest)
#include "verification_test.moc"
