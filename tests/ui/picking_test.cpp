// Picking a point of the curve, dragging it sideways and dropping it, with each write reaching
// the simulated controller.
#include "ApplicationTestMain.h"
#include "Bench.h"
#include "ModalBoxes.h"

#include <QRadioButton>

#include <cmath>

namespace
{

// Looks among the chart's points for the one whose y field equals the entry index, and returns
// where that point is drawn in the chart's own coordinates.
QPoint centreOf(TForm1 &window, int index)
{
    PwmChart *curve = chart(window);
    for (const auto &point : curve->points())
        if (point.y == index)
            return curve->pixelOf(point);
    // qFatal ends the whole run, so an index with no point stops every test here instead of
    // returning a made-up position.
    qFatal("no point for entry %d", index);
}

void clickAt(TForm1 &window, QPoint position)
{
    QTest::mouseClick(chart(window), Qt::LeftButton, {}, position);
}

// Through the window system, as a mouse does it: Qt itself turns the second press into a
// double-click, between the first click's release and the second release.
void doubleClickAt(TForm1 &window, QPoint position)
{
    // The double-click goes to the top-level window handle, so the chart-relative position has to
    // be mapped into the window's coordinates first.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {},
                       chart(window)->mapTo(&window, position));
}

void moveTo(TForm1 &window, int x, int y = 100)
{
    QTest::mouseMove(chart(window), QPoint(x, y));
}

int valueAt(TForm1 &window, int x)
{
    // The chart's value at column x, truncated toward zero. This is the integer the tests expect
    // in the table and in each write, so 40.9 becomes 40.
    return static_cast<int>(std::trunc(chart(window)->bottomValueAt(x)));
}

// The commands the controller got after the first `skip` ones.
QStringList since(const Simulateur &controller, qsizetype skip)
{
    // mid returns an empty list when `skip` is at or beyond the count, so no commands since then
    // compares equal to QStringList{}.
    return commandesRecues(controller).mid(skip);
}

} // namespace

class PickingTest : public BenchTest
{
    Q_OBJECT

private slots:
    void aPickThenADropWritesTheUnchangedValue()
    {
        // The first click only picks: the point turns black and nothing is written.
        clickAt(window(), centreOf(window(), 3));
        QCOMPARE(window().pointSelectionne(), 3);
        QCOMPARE(chart(window())->points()[3].color, QColor(Qt::black));
        QVERIFY(commandesRecues(controller()).isEmpty());

        clickAt(window(), centreOf(window(), 3));
        // The second click on the same point drops it and writes its value unchanged. QTRY waits
        // because the write reaches the controller asynchronously.
        QTRY_COMPARE(commandesRecues(controller()), QStringList{"#:ZP 3 40#"});
        QCOMPARE(window().pointSelectionne(), -1);
        for (const auto &point : chart(window())->points())
            QCOMPARE(point.color, QColor(Qt::red));
    }

    void aDoubleClickIsOneClick()
    {
        doubleClickAt(window(), centreOf(window(), 3));
        QCOMPARE(window().pointSelectionne(), 3);
        QCOMPARE(chart(window())->points()[3].color, QColor(Qt::black));
        // This gives any stray write time to arrive, so an empty list shows that none was sent.
        QTest::qWait(100);
        QVERIFY(commandesRecues(controller()).isEmpty());

        // With a point picked, the first click drops it and the second picks nothing.
        doubleClickAt(window(), centreOf(window(), 3));
        QTRY_COMPARE(commandesRecues(controller()), QStringList{"#:ZP 3 40#"});
        QCOMPARE(window().pointSelectionne(), -1);
        // A second wait shows that the double-click's second click did not pick again and write
        // once more.
        QTest::qWait(100);
        QCOMPARE(commandesRecues(controller()), QStringList{"#:ZP 3 40#"});
    }

    void aClickOnNothingChangesNothing()
    {
        clickAt(window(), QPoint(5, 5));
        // A move after the click on empty space shows that no drag began.
        moveTo(window(), centreOf(window(), 4).x() + 30);
        QCOMPARE(window().pointSelectionne(), -1);
        QCOMPARE(window().tablePwm(), TableDeDepart);
        QTest::qWait(50);
        QVERIFY(commandesRecues(controller()).isEmpty());
    }

    void inModeOneEveryMoveIsWrittenAsItHappens()
    {
        clickAt(window(), centreOf(window(), 4));
        const int s = chart(window())->bottomAxisStart();
        // Columns s + 100 and s + 101 may truncate to the same value, but each move is still
        // expected as its own write.
        const QList<int> columns{s + 100, s + 101, s + 40};
        QStringList expected;
        for (int x : columns) {
            // The row changes with every move, yet each expected value comes from the column
            // alone.
            moveTo(window(), x, 10 + x % 300);
            expected << QStringLiteral("#:ZP 4 %1#").arg(valueAt(window(), x));
        }
        QCOMPARE(window().tablePwm()[4], valueAt(window(), s + 40));
        QCOMPARE(edit(window(), 4)->text(), QString::number(valueAt(window(), s + 40)));
        QCOMPARE(spin(window(), 4)->position(), valueAt(window(), s + 40));
        QCOMPARE(window().pointSelectionne(), 4);

        // The drop, at a different row, writes the last value once more.
        clickAt(window(), QPoint(s + 40, 200));
        expected << QStringLiteral("#:ZP 4 %1#").arg(valueAt(window(), s + 40));
        QTRY_COMPARE(commandesRecues(controller()), expected);
    }

    void inAnotherModeOnlyTheDropWrites()
    {
        QTest::mouseClick(control<QRadioButton>(window(), QStringLiteral("RadioButtonPwm0")),
                          Qt::LeftButton);
        // Choosing this mode sends three commands, and the `since` calls below skip them.
        QTRY_COMPARE(commandesRecues(controller()).size(), 3);
        QCOMPARE(window().modeReglage(), 0);

        clickAt(window(), centreOf(window(), 0));
        const int s = chart(window())->bottomAxisStart();
        moveTo(window(), s + 30);
        moveTo(window(), s + 20);
        // The table follows the move even though nothing is written.
        QCOMPARE(window().tablePwm()[0], valueAt(window(), s + 20));
        QTest::qWait(50);
        QCOMPARE(since(controller(), 3), QStringList{});

        clickAt(window(), QPoint(s + 20, 50));
        QTRY_COMPARE(since(controller(), 3),
                     QStringList{QStringLiteral("#:ZP 0 %1#").arg(valueAt(window(), s + 20))});
    }

    void movesBeyondTheAxisEndsAreIgnored()
    {
        leaveModeOne();
        clickAt(window(), centreOf(window(), 6));
        const int s = chart(window())->bottomAxisStart();
        const int e = chart(window())->bottomAxisEnd();
        // A column left of the axis start is ignored, so the entry keeps its starting 160. Further
        // down, the axis end gives 255 and the axis start gives 0.
        moveTo(window(), s - 1);
        QCOMPARE(window().tablePwm()[6], 160);
        moveTo(window(), e);
        QCOMPARE(window().tablePwm()[6], 255);
        moveTo(window(), e + 1);
        QCOMPARE(window().tablePwm()[6], 255);
        moveTo(window(), s);
        QCOMPARE(window().tablePwm()[6], 0);
        QCOMPARE(window().pointSelectionne(), 6);
    }

    void aPickGoesToTheEntryWhosePointWasClicked()
    {
        // The window is restarted with entry 3 edited to 100 before it shows, and the new window
        // then has to be pointed at the controller's port again.
        bench->window = demarrer([](TForm1 &w) { edit(w, 3)->setText(QStringLiteral("100")); });
        choisirPort(window(), portDe(controller()));
        // Along the curve PWM4 (60) now comes before PWM3 (100).
        clickAt(window(), centreOf(window(), 3));
        QCOMPARE(window().pointSelectionne(), 3);
        // A click away from any point drops the pick before the next one.
        clickAt(window(), QPoint(1, 1));
        clickAt(window(), centreOf(window(), 4));
        QCOMPARE(window().pointSelectionne(), 4);
    }

    void aFailedWriteKeepsTheNewValueAndThePick()
    {
        // A port that does not exist makes each write fail. ModalBoxes collects the message boxes
        // this opens.
        choisirPort(window(), QStringLiteral("absent"));
        ModalBoxes boxes;
        clickAt(window(), centreOf(window(), 2));
        const int s = chart(window())->bottomAxisStart();
        // In mode 1 this move writes at once, and the failed write shows the box checked below.
        moveTo(window(), s + 90);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral(
                                    "Impossible d'ouvrir le port COM\n\nCe port n'existe pas : "
                                    "vérifiez son nom, et que l'adaptateur est branché")});
        QCOMPARE(window().tablePwm()[2], valueAt(window(), s + 90));
        QCOMPARE(window().pointSelectionne(), 2);
    }

private:
    // Leaves mode 1 for a mode in which moves are not written, so that only the table counts.
    void leaveModeOne()
    {
        // Mode 2 changes the table on moves without writing them.
        QTest::mouseClick(control<QRadioButton>(window(), QStringLiteral("RadioButton2")),
                          Qt::LeftButton);
        QCOMPARE(window().modeReglage(), 2);
    }
};

APPLICATION_TEST_MAIN(PickingTest)
#include "picking_test.moc"
