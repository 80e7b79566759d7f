// "Formes…": the dialog's shapes and their preview on the chart, OK taking the shape as one step
// of the history and sending nothing, Cancel changing nothing.
#include "ApplicationTestMain.h"
#include "Bench.h"
#include "DialogueFormes.h"
#include "ModalBoxes.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace
{

// The candidate curve puts the table value on x and the entry index on y, so entry 3 of the line
// table becomes (96, 3).
QList<QPointF> courbeDe(const TableauPwm &table)
{
    QList<QPointF> points;
    for (int i = 0; i < 9; ++i)
        points << QPointF(table[i], i);
    return points;
}

// The dialog's controls, looked up by object name, so that each test can set them as a user would.
struct Champs {
    QComboBox *forme;
    QSpinBox *amplitude;
    QDoubleSpinBox *exposant;
    QSpinBox *depart;
    QLabel *valeurs;
};

Champs champsDe(DialogueFormes &dialogue)
{
    return {control<QComboBox>(dialogue, QStringLiteral("ComboForme")),
            control<QSpinBox>(dialogue, QStringLiteral("SpinAmplitude")),
            control<QDoubleSpinBox>(dialogue, QStringLiteral("SpinExposant")),
            control<QSpinBox>(dialogue, QStringLiteral("SpinDepart")),
            control<QLabel>(dialogue, QStringLiteral("LabelValeurs"))};
}

// Clicks "Formes…" and runs `pendant` while its dialog is open; `pendant` closes it, or the
// dialog is cancelled after it.
bool avecLeDialogue(TForm1 &window, const std::function<void(DialogueFormes &)> &pendant)
{
    // The timer is queued before the click so that it runs once the dialog is the active modal
    // widget; ouvert stays false if no DialogueFormes was up, and every caller wraps the call in
    // QVERIFY.
    bool ouvert = false;
    QTimer::singleShot(0, &window, [&] {
        auto *dialogue = qobject_cast<DialogueFormes *>(QApplication::activeModalWidget());
        if (!dialogue)
            return;
        ouvert = true;
        pendant(*dialogue);
        // Only a dialog that `pendant` left open is rejected, so a test that accepted it keeps its
        // Accepted result.
        if (dialogue->isVisible())
            dialogue->reject();
    });
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("ButtonFormes")), Qt::LeftButton);
    return ouvert;
}

void ecrire(QWidget &window)
{
    QTest::mouseClick(control<QPushButton>(window, QStringLiteral("ButtonEcriture")),
                      Qt::LeftButton);
}

QStringList ecritureDe(const TableauPwm &table)
{
    // The expected write: "<06>" and then one "#:ZP i value#" per entry. For example, entry 3 of
    // the line table gives "#:ZP 3 75#".
    QStringList commandes{QStringLiteral("<06>")};
    for (int i = 0; i < 9; ++i)
        commandes << QStringLiteral("#:ZP %1 %2#").arg(i).arg(table[i]);
    return commandes;
}

} // namespace

class FormesTest : public BenchTest
{
    Q_OBJECT

public:
    FormesTest() : BenchTest(attentesDivisees(20)) {}

private slots:
    void itOpensOnTheSineUpToTheTablesLastEntry()
    {
        // Two clicks lower entry 8 from 255 to 253, so the sine's amplitude of 253 shows that the
        // dialog starts from the table's last entry.
        for (int i = 0; i < 2; ++i)
            spin(window(), 8)->downArrow()->click();
        QVERIFY(avecLeDialogue(window(), [&](DialogueFormes &dialogue) {
            const Champs champs = champsDe(dialogue);
            QCOMPARE(champs.forme->currentText(), QStringLiteral("Sinus (quart d'onde)"));
            QCOMPARE(champs.amplitude->value(), 253);
            QCOMPARE(champs.exposant->value(), 1.0);
            // The text uses a decimal comma, the spin box's locale formatting.
            QCOMPARE(champs.exposant->text(), QStringLiteral("1,00"));
            QCOMPARE(champs.depart->value(), 0);
            // The sine uses neither the exponent nor the start, so both are disabled.
            QVERIFY(!champs.exposant->isEnabled());
            QVERIFY(!champs.depart->isEnabled());
            const TableauPwm sinus = formes::CalculerForme({formes::Forme::Sinus, 253, 1.0, 0});
            QCOMPARE(chart(window())->candidateCurve(), courbeDe(sinus));
            // The label lists the nine computed values, separated by spaces.
            QCOMPARE(champs.valeurs->text(), QStringLiteral("0 49 97 141 179 210 234 248 253"));
            QCOMPARE(dialogue.windowTitle(), QStringLiteral("Formes"));
        }));
    }

    // Each shape as the user sets it: what it uses enabled, its values dashed over the table.
    void eachShapeIsPreviewedOverTheTable_data()
    {
        QTest::addColumn<int>("forme");
        QTest::addColumn<double>("exposant");
        QTest::addColumn<int>("depart");
        QTest::addColumn<bool>("exposantActif");
        QTest::addColumn<bool>("departActif");
        QTest::addColumn<TableauPwm>("attendue");
        // The first column is the combo index: 0 sine, 1 power (exponent enabled), 2 start, 3 line
        // (start enabled). The line to 255 is i·255/8 rounded; for example, 4 gives 127.5, shown
        // as 128.
        QTest::newRow("sine") << 0 << 1.0 << 0 << false << false
                              << TableauPwm{0, 50, 98, 142, 180, 212, 236, 250, 255};
        QTest::newRow("power 1.2") << 1 << 1.2 << 0 << true << false
                                   << TableauPwm{0, 36, 81, 126, 168, 204, 232, 249, 255};
        QTest::newRow("power 0.5") << 1 << 0.5 << 0 << true << false
                                   << TableauPwm{0, 113, 158, 190, 214, 233, 245, 253, 255};
        QTest::newRow("start 32") << 2 << 1.0 << 32 << false << true
                                  << TableauPwm{32, 76, 117, 156, 190, 217, 238, 251, 255};
        QTest::newRow("line") << 3 << 1.0 << 0 << false << true
                              << TableauPwm{0, 32, 64, 96, 128, 159, 191, 223, 255};
    }

    void eachShapeIsPreviewedOverTheTable()
    {
        QFETCH(int, forme);
        QFETCH(double, exposant);
        QFETCH(int, depart);
        QFETCH(bool, exposantActif);
        QFETCH(bool, departActif);
        QFETCH(TableauPwm, attendue);
        QVERIFY(avecLeDialogue(window(), [&](DialogueFormes &dialogue) {
            const Champs champs = champsDe(dialogue);
            champs.forme->setCurrentIndex(forme);
            champs.amplitude->setValue(255);
            champs.exposant->setValue(exposant);
            champs.depart->setValue(depart);
            QCOMPARE(champs.exposant->isEnabled(), exposantActif);
            QCOMPARE(champs.depart->isEnabled(), departActif);
            QCOMPARE(chart(window())->candidateCurve(), courbeDe(attendue));
            // The table behind is the window's, as it was.
            QCOMPARE(window().tablePwm(), TableDeDepart);
            QCOMPARE(chart(window())->points().size(), 9);
        }));
        // Once the dialog is cancelled, the preview curve is cleared.
        QVERIFY(chart(window())->candidateCurve().isEmpty());
    }

    void theStartValueStaysWithinTheAmplitude()
    {
        QVERIFY(avecLeDialogue(window(), [&](DialogueFormes &dialogue) {
            const Champs champs = champsDe(dialogue);
            // With the line shape, a start of 100 and then an amplitude of 60 pull the start down
            // to 60, so all nine entries are 60.
            champs.forme->setCurrentIndex(3);
            champs.depart->setValue(100);
            champs.amplitude->setValue(60);
            QCOMPARE(champs.depart->value(), 60);
            QCOMPARE(chart(window())->candidateCurve(),
                     courbeDe(TableauPwm{60, 60, 60, 60, 60, 60, 60, 60, 60}));
        }));
    }

    // Typed, then Enter: the shape is the window's table as one step, and only "Ecriture VD"
    // sends it.
    void enterTakesTheShapeAsOneStepAndSendsNothing()
    {
        QVERIFY(avecLeDialogue(window(), [&](DialogueFormes &dialogue) {
            const Champs champs = champsDe(dialogue);
            // Typing into the amplitude and pressing Return accepts the dialog; the line to 200
            // rises by 200/8 = 25 per entry.
            champs.forme->setCurrentIndex(3);
            champs.amplitude->setFocus();
            champs.amplitude->selectAll();
            QTest::keyClicks(champs.amplitude, QStringLiteral("200"));
            QTest::keyClick(champs.amplitude, Qt::Key_Return);
            QVERIFY(!dialogue.isVisible());
            QCOMPARE(dialogue.result(), int(QDialog::Accepted));
        }));
        const TableauPwm ligne{0, 25, 50, 75, 100, 125, 150, 175, 200};
        QCOMPARE(window().tablePwm(), ligne);
        QCOMPARE(tableAffichee(window()), ligne);
        QVERIFY(chart(window())->candidateCurve().isEmpty());

        // A single undo returns to the starting table and a single redo brings the line back,
        // which shows the shape was one history step.
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window().tablePwm(), TableDeDepart);
        QTest::keyClick(&window(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(window().tablePwm(), ligne);

        ModalBoxes boites;
        ecrire(window());
        // QTRY polls until the controller has logged the commands, because they arrive
        // asynchronously.
        QTRY_COMPARE(commandesRecues(controller()), ecritureDe(ligne));
    }

    void cancelChangesNothing()
    {
        PwmChart *courbe = chart(window());
        // Clicking the pixel of entry 5 selects it, which shows that cancelling keeps the
        // selection.
        for (const auto &point : courbe->points())
            if (point.y == 5)
                QTest::mouseClick(courbe, Qt::LeftButton, {}, courbe->pixelOf(point));
        QCOMPARE(window().pointSelectionne(), 5);
        QVERIFY(avecLeDialogue(window(), [&](DialogueFormes &dialogue) {
            champsDe(dialogue).forme->setCurrentIndex(1);
            // Escape cancels after a shape change: the table, the selection and the preview stay
            // as they were, and the write sends the starting table.
            QTest::keyClick(&dialogue, Qt::Key_Escape);
            QVERIFY(!dialogue.isVisible());
        }));
        QCOMPARE(window().tablePwm(), TableDeDepart);
        QCOMPARE(window().pointSelectionne(), 5);
        QVERIFY(courbe->candidateCurve().isEmpty());
        ModalBoxes boites;
        ecrire(window());
        QTRY_COMPARE(commandesRecues(controller()), ecritureDe(TableDeDepart));
    }
};

APPLICATION_TEST_MAIN(FormesTest)
#include "formes_test.moc"
