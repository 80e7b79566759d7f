// The curve's geometry, order and colours on a chart of the window's size.
#include "PwmChart.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <cmath>

namespace
{

// The window's chart, filled as the refresh fills it.
void fill(PwmChart &chart, const QList<int> &table, int picked = -1)
{
    // Clearing first matters because one chart serves every test function, so points from an
    // earlier fill would otherwise remain; each point gets the table value as x and its index as
    // y, and only the index `picked` is black.
    chart.clear();
    for (int i = 0; i < table.size(); ++i)
        chart.addPoint(table[i], i, i == picked ? Qt::black : Qt::red);
}

// Gives the y of each point in the order the chart holds them, and since fill sets y to the table
// index, the list shows the order the chart sorted the points into.
QList<double> rows(const PwmChart &chart)
{
    QList<double> ys;
    for (const auto &point : chart.points())
        ys << point.y;
    return ys;
}

} // namespace

// Every test function refills this one chart, whose axes and size are set once in initTestCase.
class ChartTest : public QObject
{
    Q_OBJECT

    PwmChart chart;

private slots:
    void initTestCase()
    {
        // A bottom axis up to 255 covers every table value and a left axis up to 8 covers the nine
        // indices 0 to 8.
        chart.setBottomAxisMaximum(255);
        chart.setLeftAxisMaximum(8);
        chart.resize(665, 417);
    }

    void pointsRunByValueWithTiesInTableOrder()
    {
        // Value 100 sits at index 3 and 60 at index 4, so ordering by value puts row 4 before row
        // 3.
        fill(chart, {0, 10, 20, 100, 60, 110, 160, 200, 255});
        QCOMPARE(rows(chart), (QList<double>{0, 1, 2, 4, 3, 5, 6, 7, 8}));
        // The two 60s at indices 3 and 4 are equal, so they stay in table order.
        fill(chart, {0, 10, 20, 60, 60, 110, 160, 200, 255});
        QCOMPARE(rows(chart), (QList<double>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
        // The zeros at indices 3, 4, 5 and 8 come first in table order, then the nines at 0, 1, 2,
        // 6 and 7.
        fill(chart, {9, 9, 9, 0, 0, 0, 9, 9, 0});
        QCOMPARE(rows(chart), (QList<double>{3, 4, 5, 8, 0, 1, 2, 6, 7}));
    }

    void theAxesSpanTheirShareOfThePlotAreaWithRoomForWholeMarkers()
    {
        const QRect area = chart.plotArea();
        const int s = chart.bottomAxisStart();
        const int e = chart.bottomAxisEnd();
        // The bottom axis should take about 96 percent of the plot width, give or take 12 pixels.
        QVERIFY(std::abs((e - s) - 0.96 * area.width()) < 12);
        // Pixel y grows downward, so the left axis's start lies below its end and start minus end
        // is positive.
        QVERIFY(std::abs((chart.leftAxisStart() - chart.leftAxisEnd()) - 0.95 * area.height()) <
                12);

        // Points with value 0 sit at the left edge, and row 0 and row 8 sit at the bottom and top,
        // so corner markers test the margins.
        fill(chart, {0, 0, 0, 0, 0, 0, 0, 0, 255});
        for (const auto &point : chart.points()) {
            const QPoint c = chart.pixelOf(point);
            // The marker is the square of side 2 × MarkerHalfSize + 1 centred on the point.
            const QRect marker(c.x() - PwmChart::MarkerHalfSize, c.y() - PwmChart::MarkerHalfSize,
                               2 * PwmChart::MarkerHalfSize + 1, 2 * PwmChart::MarkerHalfSize + 1);
            // The area is shrunk by one pixel on each side, so a marker touching the frame also
            // counts as cut.
            QVERIFY2(area.adjusted(1, 1, -1, -1).contains(marker), "a marker is cut");
        }
        // The third member of a point is its colour, left empty because pixelOf only uses the two
        // values.
        QCOMPARE(chart.pixelOf({0, 0, {}}), QPoint(s, chart.leftAxisStart()));
        QCOMPARE(chart.pixelOf({255, 8, {}}), QPoint(e, chart.leftAxisEnd()));
    }

    void aPixelColumnConvertsToItsBottomAxisValue()
    {
        const int s = chart.bottomAxisStart();
        const int e = chart.bottomAxisEnd();
        QCOMPARE(chart.bottomValueAt(s), 0.0);
        QCOMPARE(chart.bottomValueAt(e), 255.0);
        // Pixels outside the axis give values beyond 0 to 255 rather than being clamped.
        QVERIFY(chart.bottomValueAt(s - 1) < 0);
        QVERIFY(chart.bottomValueAt(e + 1) > 255);
        // The value is linear in the pixel: (x − s) × 255 / (e − s).
        QCOMPARE(chart.bottomValueAt((s + e) / 2), ((s + e) / 2 - s) * 255.0 / (e - s));
        // Every value's point converts back to a value that truncates to it or just below.
        for (int v = 0; v <= 255; ++v) {
            const double back = chart.bottomValueAt(chart.pixelOf({double(v), 0, {}}).x());
            QVERIFY2(std::abs(back - v) < 1, qPrintable(QString::number(v)));
        }
    }

    void theHitTestFindsMarkersThenSegments_data()
    {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("expected");
        QTest::newRow("centre") << QPoint(0, 0) << 3 << 3;
        QTest::newRow("3 px off both ways") << QPoint(3, -3) << 3 << 3;
        // A marker is hit up to 3 pixels off but not 4, and straight above the last point no
        // segment passes either.
        QTest::newRow("4 px above, no line there") << QPoint(0, -4) << 8 << -1;
        QTest::newRow("far away") << QPoint(0, -60) << 5 << -1;
        QTest::newRow("first point") << QPoint(-2, 2) << 0 << 0;
    }

    void theHitTestFindsMarkersThenSegments()
    {
        QFETCH(QPoint, offset);
        QFETCH(int, from);
        QFETCH(int, expected);
        fill(chart, {0, 10, 20, 40, 60, 110, 160, 200, 255});
        // The hit test is aimed at the pixel of point `from`, moved by `offset`.
        QCOMPARE(chart.pointAt(chart.pixelOf(chart.points()[from]) + offset), expected);
    }

    void aClickOnASegmentPicksItsEarlierPoint()
    {
        fill(chart, {0, 10, 20, 40, 60, 110, 160, 200, 255});
        const QPoint a = chart.pixelOf(chart.points()[5]);
        const QPoint b = chart.pixelOf(chart.points()[6]);
        // The segment's midpoint is far from both markers, so only the segment can be hit, and it
        // gives its earlier point.
        QCOMPARE(chart.pointAt((a + b) / 2), 5);
        // Where two markers overlap the segment, the later marker wins over its own segment.
        fill(chart, {0, 1, 2, 3, 4, 5, 6, 7, 8});
        QCOMPARE(chart.pointAt(chart.pixelOf(chart.points()[4])), 4);
    }

    void thePickedPointAndItsIncomingSegmentArePaintedBlack()
    {
        fill(chart, {0, 10, 20, 40, 60, 110, 160, 200, 255}, 5);
        const QImage image = chart.grab().toImage();
        const auto colourAt = [&](QPoint p) { return image.pixelColor(p); };
        const QPoint picked = chart.pixelOf(chart.points()[5]);
        const QPoint before = chart.pixelOf(chart.points()[4]);
        const QPoint after = chart.pixelOf(chart.points()[6]);

        QCOMPARE(colourAt(picked), QColor(Qt::black));
        // The corner of the marker square is black too, so the whole marker is painted and not
        // just its centre.
        QCOMPARE(colourAt(picked + QPoint(PwmChart::MarkerHalfSize, PwmChart::MarkerHalfSize)),
                 QColor(Qt::black));
        QCOMPARE(colourAt(before), QColor(Qt::red));
        QCOMPARE(colourAt(after), QColor(Qt::red));
        // The colour where a segment crosses the column halfway between its ends.
        const auto segmentColour = [&](QPoint from, QPoint to) {
            const int x = (from.x() + to.x()) / 2;
            // This is the y of the straight line between the two ends at column x.
            const double y =
                from.y() + double(x - from.x()) * (to.y() - from.y()) / (to.x() - from.x());
            // The rows just above and below the rounded y are also tried, to allow for rounding;
            // an invalid colour makes the comparison fail.
            for (int dy = -1; dy <= 1; ++dy) {
                const QColor c = image.pixelColor(x, int(std::lround(y)) + dy);
                if (c == QColor(Qt::black) || c == QColor(Qt::red))
                    return c;
            }
            return QColor();
        };
        // The segment entering the picked point is black, while the one leaving it stays red.
        QCOMPARE(segmentColour(before, picked), QColor(Qt::black));
        QCOMPARE(segmentColour(picked, after), QColor(Qt::red));
    }

    // The controller's curve: by ascending value, equal values in the order given, behind the
    // table's curve, and gone without a trace once emptied.
    void theSecondCurveRunsByValueBehindTheFirst()
    {
        fill(chart, {0, 10, 20, 40, 60, 110, 160, 200, 255});
        const QImage without = chart.grab().toImage();

        chart.setReferenceCurve({{100, 6}, {60, 4}, {40, 3}, {60, 2}});
        // The sort is stable: (60, 4) stays before (60, 2) because they were given in that order.
        QCOMPARE(chart.referenceCurve(), (QList<QPointF>{{40, 3}, {60, 4}, {60, 2}, {100, 6}}));
        const QImage with = chart.grab().toImage();
        const QPoint alone = chart.pixelOf({100, 6, {}});
        // The table's curve has no point at value 100 and row 6, so only the second curve can
        // change this pixel, and it does so in a colour other than red.
        QVERIFY(with.pixelColor(alone) != without.pixelColor(alone));
        QVERIFY(with.pixelColor(alone) != QColor(Qt::red));
        // The table's point 3 is also the value 40, so the table's curve covers the second one
        // there.
        QCOMPARE(with.pixelColor(chart.pixelOf({40, 3, {}})), QColor(Qt::red));

        chart.setReferenceCurve({});
        QVERIFY(chart.referenceCurve().isEmpty());
        // The whole image must match the one taken before the second curve was set.
        QCOMPARE(chart.grab().toImage(), without);
    }
};

// The chart needs only a plain application object, without the program's error box.
QTEST_MAIN(ChartTest)
#include "chart_test.moc"
