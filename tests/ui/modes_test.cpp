// The operating modes, the linearisation box and the step timer, each command reaching the
// simulated controller in an exchange of its own.
#include "ApplicationTestMain.h"
#include "Bench.h"
#include "ModalBoxes.h"

#include <QCheckBox>
#include <QRadioButton>

namespace
{

// The port box names no port that exists.
const QString PortFerme = QStringLiteral("Impossible d'ouvrir le port COM\n\nCe port n'existe pas "
                                         ": vérifiez son nom, et que l'adaptateur est branché");
// One copy of this text is expected per exchange whose command the stalled line did not take, so
// the count of boxes equals the count of commands the action would have sent.
const QString NonEnvoyee =
    QStringLiteral("Écriture vers VELDRA interrompue\n\nLa commande n'a pas été envoyée");

// Clicks the button found by its object name with the left mouse button, as the user would; it
// serves both radio buttons and the check box.
void choisir(QWidget &window, const QString &bouton)
{
    QTest::mouseClick(control<QAbstractButton>(window, bouton), Qt::LeftButton);
}

QCheckBox *linearisation(QWidget &window)
{
    return control<QCheckBox>(window, QStringLiteral("CheckLinearisation"));
}

} // namespace

// The bench's window, controller and `bench` itself come from BenchTest; each test reads what the
// simulated controller received through commandesRecues.
class ModesTest : public BenchTest
{
    Q_OBJECT

private slots:
    // Rows give the button, whether the linearisation box is checked first, the mode the window
    // records, and every command the controller receives in order. Pwm0 and Pwm8 check the box
    // themselves, so both of their rows end with two "#:Zi#" in all: unchecked gives ZPA0, Zi, Zi;
    // checked gives the earlier Zi prepended, then ZPA0, Zi.
    void eachModeSendsItsCommand_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("checkedBefore");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("2 half-steps") << "RadioButton2" << false << 2 << QStringList{"#:ZPA2#"};
        QTest::newRow("4 half-steps") << "RadioButton3" << false << 4 << QStringList{"#:ZPA4#"};
        QTest::newRow("Pwm0, box unchecked")
            << "RadioButtonPwm0" << false << 0 << QStringList{"#:ZPA0#", "#:Zi#", "#:Zi#"};
        QTest::newRow("Pwm0, box checked")
            << "RadioButtonPwm0" << true << 0 << QStringList{"#:ZPA0#", "#:Zi#"};
        QTest::newRow("Pwm8, box unchecked")
            << "RadioButtonPwm8" << false << 8 << QStringList{"#:ZPA8#", "#:Zi#", "#:Zi#"};
        QTest::newRow("Pwm8, box checked")
            << "RadioButtonPwm8" << true << 8 << QStringList{"#:ZPA8#", "#:Zi#"};
    }

    void eachModeSendsItsCommand()
    {
        QFETCH(QString, button);
        QFETCH(bool, checkedBefore);
        QFETCH(int, mode);
        QFETCH(QStringList, sent);
        // Waits for the box's own "#:Zi#" before the mode click, so its place in the expected list
        // is fixed, and prepends it so `sent` holds the whole history.
        if (checkedBefore) {
            QTest::mouseClick(linearisation(window()), Qt::LeftButton);
            QTRY_COMPARE(commandesRecues(controller()), QStringList{"#:Zi#"});
            sent.prepend(QStringLiteral("#:Zi#"));
        }
        choisir(window(), button);
        QTRY_COMPARE(commandesRecues(controller()), sent);
        QCOMPARE(window().modeReglage(), mode);
        // The box ends checked if it was checked before, or if the mode is 0 or 8, which check it.
        QVERIFY(linearisation(window())->isChecked() == (checkedBefore || mode == 0 || mode == 8));
        QVERIFY(control<QRadioButton>(window(), button)->isChecked());

        // Back to mode 1, and a click on the mode already chosen, which sends nothing.
        choisir(window(), QStringLiteral("RadioButton1"));
        // The second click is on the mode already chosen, so only one "#:ZPA1#" is appended.
        choisir(window(), QStringLiteral("RadioButton1"));
        sent << QStringLiteral("#:ZPA1#");
        QTRY_COMPARE(commandesRecues(controller()), sent);
        // QTRY_COMPARE passes as soon as the lists match, so an extra command from the second
        // click could arrive after it; the pause and second compare catch that.
        QTest::qWait(50);
        QCOMPARE(commandesRecues(controller()), sent);
        QCOMPARE(window().modeReglage(), 1);
    }

    void theLinearisationBoxSendsItsState()
    {
        QTest::mouseClick(linearisation(window()), Qt::LeftButton);
        // Check then uncheck: "#:Zi#" then "#:Zr#", each in an exchange of its own.
        QTest::mouseClick(linearisation(window()), Qt::LeftButton);
        QTRY_COMPARE(commandesRecues(controller()), (QStringList{"#:Zi#", "#:Zr#"}));
    }

    void withoutAPortEachModeIsStillRecorded_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mode");
        QTest::newRow("2 half-steps") << "RadioButton2" << 2;
        QTest::newRow("4 half-steps") << "RadioButton3" << 4;
        QTest::newRow("Pwm0") << "RadioButtonPwm0" << 0;
        QTest::newRow("Pwm8") << "RadioButtonPwm8" << 8;
    }

    void withoutAPortEachModeIsStillRecorded()
    {
        QFETCH(QString, button);
        QFETCH(int, mode);
        // A port name that exists nowhere, so the click's exchange cannot open a port.
        choisirPort(window(), QStringLiteral("absent"));
        ModalBoxes boxes;
        choisir(window(), button);
        // Exactly one box for the closed port. Even Pwm0 and Pwm8 leave the linearisation box
        // unchecked here, and the step timer is not running.
        QCOMPARE(boxes.texts(), QStringList{PortFerme});
        QCOMPARE(window().modeReglage(), mode);
        QVERIFY(control<QRadioButton>(window(), button)->isChecked());
        QVERIFY(!linearisation(window())->isChecked());
        QVERIFY(!window().timer1Actif());
    }

    // A line that takes no byte: each exchange tells that its command did not go, once the
    // exchange is over, and the mode is recorded all the same.
    void aCommandThatIsNotSentIsToldAfterItsExchange_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("mode");
        // How many commands the action sends, so how many boxes: Pwm8 sends its mode and
        // linearisation twice, hence 3.
        QTest::addColumn<int>("boxes");
        QTest::newRow("2 half-steps") << "RadioButton2" << 2 << 1;
        QTest::newRow("Pwm8, then linearisation twice") << "RadioButtonPwm8" << 8 << 3;
        QTest::newRow("linearisation") << "CheckLinearisation" << 1 << 1;
    }

    void aCommandThatIsNotSentIsToldAfterItsExchange()
    {
        QFETCH(QString, button);
        QFETCH(int, mode);
        QFETCH(int, boxes);
        // Rebuilds the bench with the controller given "--stall-after 0" in place of the one set
        // up for the test.
        bench.emplace(QStringList{"--stall-after", "0"});
        ModalBoxes shown;
        int heldDuringBoxes = 0;
        // Adds what controller().Tenu() returns each time a box is open; the sum must stay 0.
        shown.whileOpen = [&](const ShownBox &) { heldDuringBoxes += controller().Tenu(); };
        choisir(window(), button);
        // QStringList(count, text) builds `boxes` copies of the same text.
        QCOMPARE(shown.texts(), QStringList(boxes, NonEnvoyee));
        QCOMPARE(heldDuringBoxes, 0);
        QCOMPARE(window().modeReglage(), mode);
        QVERIFY(control<QAbstractButton>(window(), button)->isChecked());
        QVERIFY(commandesRecues(controller()).isEmpty());
    }

    // The step timer runs only until the window is first activated: a window that is never
    // shown keeps it ticking.
    void theStepTimerCyclesSevenEightNineEightAndSkipsNoValueOnFailure()
    {
        // A window that is never shown, on the controller's port.
        TForm1 hidden(OptionsLancement{}, EnvironnementFenetre{});
        choisirPort(hidden, portDe(controller()));
        ModalBoxes boxes;
        // Each box opened puts the controller's port back, so only one tick meets the absent port.
        boxes.whileOpen = [&](const ShownBox &) { choisirPort(hidden, portDe(controller())); };
        const auto steps = [&] {
            return commandesRecues(controller()).filter(QStringLiteral("#:Zp"));
        };
        // Waits up to 5 s, as the timer sends one step per tick.
        QTRY_COMPARE_WITH_TIMEOUT(steps().size(), 2, 5000);
        choisirPort(hidden, QStringLiteral("absent"));
        QTRY_COMPARE_WITH_TIMEOUT(steps().size(), 4, 5000);
        // The four step commands in this exact order, with the one failed tick showing a single
        // box and no command.
        QCOMPARE(steps(), (QStringList{"#:Zp 7#", "#:Zp 8#", "#:Zp 8#", "#:Zp 7#"}));
        QCOMPARE(boxes.texts(), QStringList{PortFerme});
        QVERIFY(hidden.timer1Actif());
    }
};

APPLICATION_TEST_MAIN(ModesTest)
#include "modes_test.moc"
