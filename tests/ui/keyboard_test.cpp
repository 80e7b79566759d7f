// The table from the keyboard, with the simulated controller: a value typed into a box taken or
// refused, a held spin arrow, the chart's keys in the adjustment modes and Escape, the names
// that assistive tools read, and the order that Tab follows.
#include "ApplicationTestMain.h"
#include "Bench.h"
#include "ModalBoxes.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QToolTip>

namespace
{

// The commands the controller got after the first `skip` ones.
QStringList since(const Simulateur &controller, qsizetype skip)
{
    // mid(skip) drops the commands logged before a step, such as the mode's own command, so only
    // the step's writes are compared.
    return commandesRecues(controller).mid(skip);
}

// One "#:ZP index value#" per value, in order. For example, ecritures(3, {50}) gives {"#:ZP 3
// 50#"}.
QStringList ecritures(int index, const QList<int> &valeurs)
{
    QStringList commandes;
    for (const int valeur : valeurs)
        commandes << QStringLiteral("#:ZP %1 %2#").arg(index).arg(valeur);
    return commandes;
}

// How a typed value is confirmed: Return, Tab, or a click away on the chart.
enum class Confirmation { Entree, Tab, Clic };

} // namespace

class KeyboardTest : public BenchTest
{
    Q_OBJECT

public:
    KeyboardTest() : BenchTest(attentesDivisees(20)) {}

private:
    PwmChart *courbe() { return chart(window()); }

    // A point's x is its table value, so xDe(3) reads entry 3 from the chart. If there is no such
    // point, qFatal stops the whole run.
    int xDe(int index)
    {
        for (const auto &point : courbe()->points())
            if (point.y == index)
                return static_cast<int>(point.x);
        qFatal("no point for entry %d", index);
    }

    // Sends the key to whichever widget holds the focus, so keys follow the focus as Tab moves it.
    void touche(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }

    // The focus on the chart, from the keyboard: Tab from the control before it.
    void focaliserLaCourbe()
    {
        // In the tab order, the chart comes right after ButtonEcriture. Reaching it by Tab is what
        // makes focusShown true.
        control<QPushButton>(window(), QStringLiteral("ButtonEcriture"))->setFocus();
        touche(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), courbe());
        QVERIFY(courbe()->focusShown());
    }

    void choisirMode(const QString &bouton)
    {
        auto *radio = control<QRadioButton>(window(), bouton);
        // Returns early because the wait below expects exactly one new command after the click.
        if (radio->isChecked())
            return;
        // The mode's one command, logged by the controller before what follows is counted.
        const qsizetype avant = commandesRecues(controller()).size();
        QTest::mouseClick(radio, Qt::LeftButton);
        QTRY_COMPARE(commandesRecues(controller()).size(), avant + 1);
    }

    QString accessible(QObject *objet, QAccessible::Text texte)
    {
        QAccessibleInterface *acces = QAccessible::queryAccessibleInterface(objet);
        // An object with no accessible interface reads as an empty string.
        return acces ? acces->text(texte) : QString();
    }

private slots:
    // Entry 3 starts at 40. Every refused row keeps 40. Spaces around the number and leading zeros
    // are accepted, so "0000000045" is 45, but "1000000045" is refused like "300".
    void aTypedValueIsTakenOrRefused_data()
    {
        QTest::addColumn<QString>("tape");
        QTest::addColumn<Confirmation>("confirmation");
        QTest::addColumn<int>("valeur");
        QTest::addColumn<bool>("refusee");
        QTest::newRow("45 and Tab") << "45" << Confirmation::Tab << 45 << false;
        QTest::newRow("45 and Enter") << "45" << Confirmation::Entree << 45 << false;
        QTest::newRow("45 and a click away") << "45" << Confirmation::Clic << 45 << false;
        QTest::newRow("zero") << "0" << Confirmation::Tab << 0 << false;
        QTest::newRow("the maximum") << "255" << Confirmation::Entree << 255 << false;
        QTest::newRow("spaces around") << " 7 " << Confirmation::Tab << 7 << false;
        QTest::newRow("a leading zero") << "045" << Confirmation::Tab << 45 << false;
        QTest::newRow("the same value") << "40" << Confirmation::Tab << 40 << false;
        QTest::newRow("empty") << "" << Confirmation::Tab << 40 << true;
        QTest::newRow("letters") << "abc" << Confirmation::Entree << 40 << true;
        QTest::newRow("above the maximum") << "300" << Confirmation::Tab << 40 << true;
        QTest::newRow("negative") << "-1" << Confirmation::Clic << 40 << true;
        QTest::newRow("a sign") << "+5" << Confirmation::Tab << 40 << true;
        QTest::newRow("two numbers") << "4 5" << Confirmation::Tab << 40 << true;
        QTest::newRow("a decimal point") << "4.5" << Confirmation::Entree << 40 << true;
        QTest::newRow("many leading zeros") << "0000000045" << Confirmation::Tab << 45 << false;
        QTest::newRow("many digits") << "1000000045" << Confirmation::Tab << 40 << true;
    }

    void aTypedValueIsTakenOrRefused()
    {
        QFETCH(QString, tape);
        QFETCH(Confirmation, confirmation);
        QFETCH(int, valeur);
        QFETCH(bool, refusee);
        QLineEdit *boite = edit(window(), 3);
        boite->setFocus();
        // Selecting and deleting first leaves the box empty before typing, which the "empty" row
        // relies on.
        boite->selectAll();
        QTest::keyClick(boite, Qt::Key_Delete);
        QTest::keyClicks(boite, tape);
        if (confirmation == Confirmation::Entree)
            QTest::keyClick(boite, Qt::Key_Return);
        else if (confirmation == Confirmation::Tab)
            QTest::keyClick(boite, Qt::Key_Tab);
        else
            QTest::mouseClick(courbe(), Qt::LeftButton, {}, QPoint(2, 2));

        // The table, the box text, the spin position and the chart point must all agree on one
        // value.
        QCOMPARE(window().tablePwm()[3], valeur);
        QCOMPARE(boite->text(), QString::number(valeur));
        QCOMPARE(spin(window(), 3)->position(), valeur);
        QCOMPARE(xDe(3), valeur);
        if (refusee) {
            // The refusal tooltip names the entry and ends with the value that was kept, 40.
            QTRY_VERIFY(QToolTip::isVisible());
            QVERIFY2(QToolTip::text().startsWith(QStringLiteral("PWM3 : ")),
                     qPrintable(QToolTip::text()));
            QVERIFY(QToolTip::text().endsWith(QStringLiteral("la valeur reste 40.")));
        }
        // Nothing is sent until "Ecriture VD", which sends what the box shows.
        QCOMPARE(commandesRecues(controller()), QStringList());
        ModalBoxes boites;
        QTest::mouseClick(control<QPushButton>(window(), QStringLiteral("ButtonEcriture")),
                          Qt::LeftButton);
        // Ten commands: "<06>" and then nine entries, so index 4 is entry 3.
        QTRY_COMPARE(commandesRecues(controller()).size(), 10);
        QCOMPARE(commandesRecues(controller())[4], QStringLiteral("#:ZP 3 %1#").arg(valeur));

        // One step to undo, none when nothing changed.
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        courbe()->setFocus();
        // Undo must reach the starting table in every row: one step for a real change, none for a
        // refused value or the same value.
        QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window().tablePwm(), TableDeDepart);
    }

    void aValueTypedThenWrittenFromTheKeyboardIsTheOneWritten()
    {
        QLineEdit *boite = edit(window(), 2);
        boite->setFocus();
        boite->selectAll();
        QTest::keyClicks(boite, QStringLiteral("33"));
        // The write's button pressed from the keyboard, the box still holding the focus.
        ModalBoxes boites;
        // The click is queued so that it runs while the box still has the focus, with no focus-out
        // first; the write must still send 33 for entry 2, at index 3.
        QMetaObject::invokeMethod(control<QPushButton>(window(), QStringLiteral("ButtonEcriture")),
                                  "click", Qt::QueuedConnection);
        QTRY_COMPARE(commandesRecues(controller()).size(), 10);
        QCOMPARE(commandesRecues(controller())[3], QStringLiteral("#:ZP 2 33#"));
        QCOMPARE(window().tablePwm()[2], 33);
    }

    void aHeldSpinArrowIsOneUndoStep()
    {
        // Holding the arrow repeats until entry 4 has risen from 60 to at least 63. After the
        // release, the box text catches up.
        QToolButton *fleche = spin(window(), 4)->upArrow();
        QTest::mousePress(fleche, Qt::LeftButton);
        QTRY_VERIFY(window().tablePwm()[4] >= 63);
        QTest::mouseRelease(fleche, Qt::LeftButton);
        const int atteinte = window().tablePwm()[4];
        QTRY_COMPARE(edit(window(), 4)->text(), QString::number(atteinte));
        // Two single clicks after it, one step each.
        spin(window(), 4)->upArrow()->click();
        spin(window(), 4)->upArrow()->click();
        QCOMPARE(window().tablePwm()[4], atteinte + 2);

        courbe()->setFocus();
        QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window().tablePwm()[4], atteinte);
        QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window().tablePwm(), TableDeDepart);
        QTest::keyClick(&window(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(window().tablePwm()[4], atteinte);
        QCOMPARE(commandesRecues(controller()), QStringList());
    }

    void theChartsKeysPickMoveAndDropAPoint_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("ecrites");
        // In mode 1 each move is written as it is made, then the drop writes.
        QTest::newRow("mode 1") << "RadioButton1" << ecritures(3, {41, 51, 50, 50});
        QTest::newRow("mode 2") << "RadioButton2" << ecritures(3, {50});
    }

    void theChartsKeysPickMoveAndDropAPoint()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, ecrites);
        choisirMode(mode);
        const qsizetype avant = commandesRecues(controller()).size();
        focaliserLaCourbe();
        // The outline starts at entry 0. Up raises the index: four Ups reach 4, and one Down gives
        // 3.
        QCOMPARE(courbe()->outlinedY(), 0);
        for (int i = 0; i < 4; ++i)
            touche(Qt::Key_Up);
        touche(Qt::Key_Down);
        QCOMPARE(courbe()->outlinedY(), 3);
        QCOMPARE(window().pointSelectionne(), -1);
        QCOMPARE(accessible(courbe(), QAccessible::Value), QStringLiteral("PWM3, 40"));

        // Space picks the outlined point and Return drops it. In theKeysStopAtTheEnds, Enter picks
        // and Space drops.
        touche(Qt::Key_Space);
        QCOMPARE(window().pointSelectionne(), 3);
        // Picked, the point no longer changes with Up and Down.
        touche(Qt::Key_Up);
        QCOMPARE(courbe()->outlinedY(), 3);
        touche(Qt::Key_Right);
        touche(Qt::Key_Right, Qt::ShiftModifier);
        touche(Qt::Key_Left);
        QCOMPARE(window().tablePwm()[3], 50);
        QCOMPARE(edit(window(), 3)->text(), QStringLiteral("50"));
        touche(Qt::Key_Return);
        QCOMPARE(window().pointSelectionne(), -1);
        QTRY_COMPARE(since(controller(), avant), ecrites);

        // The pick, its moves and its drop are one step.
        QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window().tablePwm(), TableDeDepart);
    }

    void theKeysStopAtTheEnds()
    {
        focaliserLaCourbe();
        touche(Qt::Key_Down);
        QCOMPARE(courbe()->outlinedY(), 0);
        for (int i = 0; i < 12; ++i)
            touche(Qt::Key_Up);
        QCOMPARE(courbe()->outlinedY(), 8);
        choisirMode(QStringLiteral("RadioButton2"));
        focaliserLaCourbe();
        touche(Qt::Key_Enter);
        touche(Qt::Key_Right, Qt::ShiftModifier);
        // Shift+Right stops at 255. The 26 Shift+Left presses of 10 would pass below zero, but the
        // value stops at 0.
        QCOMPARE(window().tablePwm()[8], 255);
        for (int i = 0; i < 26; ++i)
            touche(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(window().tablePwm()[8], 0);
        touche(Qt::Key_Space);
        QCOMPARE(window().pointSelectionne(), -1);
    }

    void escapeDropsThePointBackWhereItWasPicked_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("ecrites");
        // Mode 1 wrote the moves: the value picked is written back.
        QTest::newRow("mode 1") << "RadioButton1" << ecritures(6, {161, 162, 163, 160});
        QTest::newRow("mode 2") << "RadioButton2" << QStringList();
    }

    void escapeDropsThePointBackWhereItWasPicked()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, ecrites);
        choisirMode(mode);
        // This click raises entry 0 from 0 to 1. It is the step that the final undo takes back,
        // because Escape adds none.
        spin(window(), 0)->upArrow()->click();
        const qsizetype avant = commandesRecues(controller()).size();
        // Picked with the mouse, cancelled from the keyboard.
        const QPoint centre = courbe()->pixelOf({160, 6, Qt::red});
        QTest::mouseClick(courbe(), Qt::LeftButton, {}, centre);
        QCOMPARE(window().pointSelectionne(), 6);
        for (int i = 0; i < 3; ++i)
            touche(Qt::Key_Right);
        QCOMPARE(window().tablePwm()[6], 163);
        touche(Qt::Key_Escape);
        QCOMPARE(window().pointSelectionne(), -1);
        QCOMPARE(window().tablePwm()[6], 160);
        QCOMPARE(edit(window(), 6)->text(), QStringLiteral("160"));
        // After Escape, every point is red again, with none left drawn as picked.
        for (const auto &point : courbe()->points())
            QCOMPARE(point.color, QColor(Qt::red));
        QTRY_COMPARE(since(controller(), avant), ecrites);

        // No step of its own: undo takes back the spin click before it.
        QTest::keyClick(&window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(window().tablePwm(), TableDeDepart);
    }

    void theFocusFrameShowsOnceTheKeyboardIsUsed()
    {
        // A mouse click gives the chart the focus without the frame. A key shows the frame, and
        // moving the focus elsewhere hides it.
        QTest::mouseClick(courbe(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(QApplication::focusWidget(), courbe());
        QVERIFY(!courbe()->focusShown());
        touche(Qt::Key_Up);
        QVERIFY(courbe()->focusShown());
        edit(window(), 0)->setFocus();
        QVERIFY(!courbe()->focusShown());
    }

    void theControlsHaveAccessibleNamesAndValues()
    {
        for (int i = 0; i < 9; ++i) {
            const QString nom = QStringLiteral("PWM%1").arg(i);
            QCOMPARE(accessible(edit(window(), i), QAccessible::Name), nom);
            QCOMPARE(accessible(edit(window(), i), QAccessible::Value),
                     QString::number(TableDeDepart[i]));
            QCOMPARE(accessible(spin(window(), i)->upArrow(), QAccessible::Name),
                     QStringLiteral("Augmenter ") + nom);
            QCOMPARE(accessible(spin(window(), i)->downArrow(), QAccessible::Name),
                     QStringLiteral("Diminuer ") + nom);
        }
        // The chart exposes one accessible child per entry, named PWMi, with the entry's value.
        QAccessibleInterface *graphe = QAccessible::queryAccessibleInterface(courbe());
        QCOMPARE(graphe->role(), QAccessible::Chart);
        QCOMPARE(graphe->text(QAccessible::Name), QStringLiteral("Courbe de PWM des µpas"));
        QCOMPARE(graphe->childCount(), 9);
        QStringList points;
        for (int i = 0; i < graphe->childCount(); ++i)
            points << graphe->child(i)->text(QAccessible::Name) + QStringLiteral(", ") +
                          graphe->child(i)->text(QAccessible::Value);
        QCOMPARE(points, (QStringList{"PWM0, 0", "PWM1, 10", "PWM2, 20", "PWM3, 40", "PWM4, 60",
                                      "PWM5, 110", "PWM6, 160", "PWM7, 200", "PWM8, 255"}));
        QCOMPARE(graphe->indexOfChild(graphe->child(3)), 3);
        // A spin click on entry 3, from 40 to 41, must reach both the chart child's value and the
        // box's value.
        spin(window(), 3)->upArrow()->click();
        QCOMPARE(graphe->child(3)->text(QAccessible::Value), QStringLiteral("41"));
        QCOMPARE(accessible(edit(window(), 3), QAccessible::Value), QStringLiteral("41"));
    }

    // The window's columns left to right, each from top to bottom: every button on the way,
    // the modes' unchecked buttons by the arrow keys from the checked one, as Qt's radio
    // buttons are reached.
    void tabFollowsTheWindowFromTopToBottom()
    {
        // The window opens with the focus on entry 8's box, the first box that Tab reaches after
        // ButtonFormes.
        QCOMPARE(QApplication::focusWidget(), edit(window(), 8));
        QStringList attendus{"ComboBoxPort", "ButtonLecture",      "ButtonVerification",
                             "RadioButton1", "CheckLinearisation", "ButtonCharger",
                             "Button1",      "ButtonFormes"};
        for (int i = 8; i >= 0; --i)
            attendus << QStringLiteral("EditPwm%1").arg(i)
                     << QStringLiteral("Augmenter PWM%1").arg(i)
                     << QStringLiteral("Diminuer PWM%1").arg(i);
        // The list ends on ComboBoxPort again, so the loop also checks that Tab wraps around from
        // the chart.
        attendus << "ButtonEcriture"
                 << "Chart1"
                 << "ComboBoxPort";

        // The combo's inner edit counts as the combo. Spin arrows are tool buttons and are named
        // by their accessible name, since they are listed as "Augmenter PWMi" and "Diminuer PWMi".
        const auto nom = [] {
            QWidget *focus = QApplication::focusWidget();
            if (qobject_cast<QComboBox *>(focus->parentWidget()))
                focus = focus->parentWidget();
            return qobject_cast<QToolButton *>(focus) ? focus->accessibleName()
                                                      : focus->objectName();
        };
        control<QComboBox>(window(), QStringLiteral("ComboBoxPort"))->setFocus();
        QStringList vus{nom()};
        while (vus.size() < attendus.size()) {
            touche(Qt::Key_Tab);
            vus << nom();
        }
        QCOMPARE(vus, attendus);
        // Backtab from ComboBoxPort goes back to Chart1.
        touche(Qt::Key_Backtab);
        QCOMPARE(nom(), QStringLiteral("Chart1"));

        ModalBoxes boites;
        // From RadioButton1, Down moves through the other radio buttons in this order, and each
        // one reached is added to vus.
        control<QRadioButton>(window(), QStringLiteral("RadioButton1"))->setFocus();
        for (const char *suivant :
             {"RadioButtonPwm0", "RadioButtonPwm8", "RadioButton2", "RadioButton3"}) {
            touche(Qt::Key_Down);
            QCOMPARE(nom(), QString::fromLatin1(suivant));
            vus << nom();
        }
        // Every button of the window must have been reached, either by Tab or by the arrow keys,
        // under its object name or its accessible name.
        for (QAbstractButton *bouton : window().findChildren<QAbstractButton *>())
            QVERIFY2(vus.contains(bouton->objectName()) || vus.contains(bouton->accessibleName()),
                     qPrintable(bouton->objectName()));
    }
};

APPLICATION_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
