#include "PwmChart.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{

// How many pixels a dotted cosmetic pen's pattern repeats over on the device, or 0 when the
// painter scales, shears or moves by a fraction of a pixel: where a line starts sets where its
// dots fall, so a line may begin later only by whole periods, on the device's pixels.
int dotPeriod(const QPainter &painter, const QPen &pen)
{
    const QTransform &transform = painter.deviceTransform();
    if (!pen.isCosmetic() || pen.widthF() > 1 || transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::trunc(transform.dx()) ||
        transform.dy() != std::trunc(transform.dy()) || pen.dashOffset() != 0)
        return 0;
    qreal length = 0;
    for (const qreal dash : pen.dashPattern())
        length += dash;
    return length == std::trunc(length) ? static_cast<int>(length) : 0;
}

// A dotted line from `start` to `end` (start < end) kept to what reaches `low` to `high`, with
// a margin of two periods for the caps, beginning a whole number of periods after `start`.
void shortenDotted(int &start, int &end, int low, int high, int period)
{
    const int margin = 2 * period;
    if (low - margin > start)
        start += (low - margin - start) / period * period;
    end = std::min(end, std::max(start + period, high + margin));
}

// The pixels a one-pixel line from `a` to `b` may cover: strips along it, each as wide as the
// line runs across it and a margin, instead of the rectangle the segment spans, which a slanted
// segment leaves mostly empty.
QRegion segmentRegion(QPoint a, QPoint b)
{
    constexpr int Margin = 2;
    const bool steep = std::abs(b.y() - a.y()) > std::abs(b.x() - a.x());
    // Along the longer side: `major`; across it: `minor`.
    const auto major = [steep](QPoint p) { return steep ? p.y() : p.x(); };
    const auto minor = [steep](QPoint p) { return steep ? p.x() : p.y(); };
    if (major(a) > major(b))
        std::swap(a, b);
    const int length = major(b) - major(a);
    const int across = minor(b) - minor(a);
    const int strips = std::max(1, std::abs(across) / 10);
    QRegion region;
    for (int i = 0; i < strips; ++i) {
        const int from = major(a) + length * i / strips;
        const int to = major(a) + length * (i + 1) / strips;
        const double m1 = minor(a) + double(across) * (from - major(a)) / std::max(1, length);
        const double m2 = minor(a) + double(across) * (to - major(a)) / std::max(1, length);
        const int low = static_cast<int>(std::floor(std::min(m1, m2))) - Margin;
        const int high = static_cast<int>(std::ceil(std::max(m1, m2))) + Margin;
        region += steep ? QRect(QPoint(low, from), QPoint(high, to))
                        : QRect(QPoint(from, low), QPoint(to, high));
    }
    return region;
}

// Where the axes start and end, in percent of the axes area: the bottom axis from its left,
// the left axis from its top (the top holds the maximum).
constexpr double BottomAxisStartPercent = 2;
constexpr double BottomAxisEndPercent = 98;
constexpr double LeftAxisStartPercent = 2;
constexpr double LeftAxisEndPercent = 97;

// The controller's curve: a thin grey line with small markers, behind the table's curve.
const QColor ReferenceColor(150, 150, 150);
// Half the side of the markers of the controller's curve and of the candidate's.
constexpr int SmallMarkerHalfSize = 2;
// The candidate: a blue dashed line, thick enough to be told from the table's line beneath it,
// with small open markers.
const QColor CandidateColor(0, 70, 220);
constexpr int CandidateLineWidth = 2;

// How far the outline of the point the keyboard chose lies out of its marker.
constexpr int OutlineGap = 2;

constexpr int Margin = 6;
constexpr int TickLength = 4;
constexpr int LabelGap = 3;

int percentOf(int length, double percent)
{
    return static_cast<int>(std::lround(length * percent / 100.0));
}

// The smallest step of 1, 2, 5, 10, 20, 25, 50, 100... whose labels are at least `needed`
// pixels apart, so that no label overlaps the next.
int labelStep(double pixelsPerUnit, int needed)
{
    for (int decade = 1;; decade *= 10) {
        for (int factor : {1, 2, 5, 10, 20, 25, 50}) {
            const int step = factor * decade;
            if (step * pixelsPerUnit >= needed)
                return step;
        }
        if (decade > 1'000'000)
            return decade;
    }
}

// A point of the chart as assistive tools see it: a child of the chart, by its place along the
// curve.
class PointAccessible : public QAccessibleInterface
{
public:
    PointAccessible(PwmChart *chart, qsizetype place) : chart_(chart), place_(place) {}

    bool isValid() const override { return chart_ && place_ < chart_->points().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent()->window(); }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(chart_);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return chart_->pointName(place_);
        if (t == QAccessible::Value)
            return chart_->pointValue(place_);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QPoint centre = chart_->mapToGlobal(chart_->pixelOf(chart_->points()[place_]));
        const int half = PwmChart::MarkerHalfSize;
        return QRect(centre - QPoint(half, half), QSize(2 * half + 1, 2 * half + 1));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State etat;
        etat.focusable = true;
        etat.focused =
            isValid() && chart_->hasFocus() && chart_->points()[place_].y == chart_->outlinedY();
        return etat;
    }

private:
    QPointer<PwmChart> chart_;
    qsizetype place_;
};

// The chart, its value the point the keyboard chose, its children the points along the curve.
class PwmChartAccessible : public QAccessibleWidget
{
public:
    explicit PwmChartAccessible(PwmChart *chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

    PwmChart *chart() const { return static_cast<PwmChart *>(widget()); }
    int childCount() const override { return static_cast<int>(chart()->points().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (children_.size() <= index) {
            auto *point = new PointAccessible(chart(), children_.size());
            QAccessible::registerAccessibleInterface(point);
            children_.append(point);
        }
        return children_[index];
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int index = static_cast<int>(children_.indexOf(child));
        return index < childCount() ? index : -1;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && chart()->accessibleName().isEmpty())
            return chart()->title();
        if (t == QAccessible::Value) {
            for (qsizetype i = 0; i < chart()->points().size(); ++i)
                if (chart()->points()[i].y == chart()->outlinedY())
                    return chart()->pointName(i) + QStringLiteral(", ") + chart()->pointValue(i);
            return {};
        }
        return QAccessibleWidget::text(t);
    }

private:
    mutable QList<QAccessibleInterface *> children_;
};

QAccessibleInterface *chartAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("PwmChart") && object && object->isWidgetType())
        return new PwmChartAccessible(static_cast<PwmChart *>(object));
    return nullptr;
}

} // namespace

PwmChart::PwmChart(QWidget *parent) : QWidget(parent)
{
    static const bool installed = (QAccessible::installFactory(chartAccessible), true);
    Q_UNUSED(installed);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

QString PwmChart::pointName(qsizetype place) const
{
    return pointNamePrefix_ + QLocale::c().toString(points_[place].y);
}

QString PwmChart::pointValue(qsizetype place) const
{
    return QLocale::c().toString(points_[place].x);
}

bool PwmChart::focusShown() const
{
    return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void PwmChart::setOutlinedY(int y)
{
    if (y == outlinedY_)
        return;
    const QRect before = outlineRect(points_);
    outlinedY_ = y;
    update(QRegion(before) + outlineRect(points_));
    if (QAccessible::isActive()) {
        for (qsizetype i = 0; i < points_.size(); ++i) {
            if (points_[i].y != y)
                continue;
            QAccessibleEvent event(this, QAccessible::Focus);
            event.setChild(static_cast<int>(i));
            QAccessible::updateAccessibility(&event);
        }
    }
}

QRect PwmChart::outlineRect(const QList<Point> &points) const
{
    for (const Point &point : points)
        if (point.y == outlinedY_)
            // A pixel more all round: at a fractional scale the line may fall past the rectangle
            // that it is drawn on, and its repaint must take it whole.
            return markerRect(point).adjusted(-OutlineGap - 2, -OutlineGap - 2, OutlineGap + 2,
                                              OutlineGap + 2);
    return {};
}

void PwmChart::setTitle(const QString &title)
{
    title_ = title;
    backgroundChanged();
}

void PwmChart::setBottomAxisTitle(const QString &title)
{
    bottomTitle_ = title;
    backgroundChanged();
}

void PwmChart::setLeftAxisTitle(const QString &title)
{
    leftTitle_ = title;
    backgroundChanged();
}

void PwmChart::setBottomAxisMaximum(int maximum)
{
    bottomMaximum_ = std::max(1, maximum);
    geometryChanged();
}

void PwmChart::setLeftAxisMaximum(int maximum)
{
    leftMaximum_ = std::max(1, maximum);
    geometryChanged();
}

void PwmChart::clear()
{
    points_.clear();
    seriesChanged();
}

void PwmChart::addPoint(double x, double y, const QColor &color)
{
    const auto after = std::upper_bound(points_.begin(), points_.end(), x,
                                        [](double value, const Point &p) { return value < p.x; });
    points_.insert(after, Point{x, y, color});
    seriesChanged();
}

void PwmChart::setReferenceCurve(QList<QPointF> points)
{
    setCurve(reference_, std::move(points), 0);
}

void PwmChart::setCandidateCurve(QList<QPointF> points)
{
    setCurve(candidate_, std::move(points), CandidateLineWidth);
}

void PwmChart::setCurve(QList<QPointF> &curve, QList<QPointF> points, int spread)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
    if (points == curve)
        return;
    const QRegion changed = curveRegion(curve, spread);
    curve = std::move(points);
    update(changed + curveRegion(curve, spread));
}

QPoint PwmChart::curvePixel(const QPointF &point) const
{
    return QPoint(xPixel(point.x()), yPixel(point.y()));
}

QRect PwmChart::smallMarkerRect(const QPointF &point) const
{
    const QPoint c = curvePixel(point);
    const int side = 2 * SmallMarkerHalfSize + 1;
    return QRect(c.x() - SmallMarkerHalfSize, c.y() - SmallMarkerHalfSize, side, side);
}

QRegion PwmChart::curveRegion(const QList<QPointF> &curve, int spread) const
{
    QRegion region;
    for (qsizetype i = 0; i < curve.size(); ++i) {
        region += smallMarkerRect(curve[i]).adjusted(-spread, -spread, spread, spread);
        if (i > 0)
            region += QRect(curvePixel(curve[i - 1]), curvePixel(curve[i]))
                          .normalized()
                          .adjusted(-spread, -spread, spread, spread);
    }
    return region;
}

void PwmChart::backgroundChanged()
{
    textPieces_.clear();
    update();
}

void PwmChart::geometryChanged()
{
    geometry_.reset();
    backgroundChanged();
}

void PwmChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        geometryChanged();
}

void PwmChart::resizeEvent(QResizeEvent *)
{
    geometryChanged();
}

const PwmChart::Geometry &PwmChart::geometry() const
{
    if (!geometry_)
        geometry_ = computeGeometry();
    return *geometry_;
}

QRect PwmChart::plotArea() const
{
    return geometry().plotArea;
}

PwmChart::Geometry PwmChart::computeGeometry() const
{
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.height();
    const int top = Margin + lineHeight + Margin;
    const int bottom = TickLength + LabelGap + lineHeight + LabelGap + lineHeight + Margin;
    const int left = Margin + lineHeight + LabelGap +
                     metrics.horizontalAdvance(QString::number(leftMaximum_)) + LabelGap +
                     TickLength;
    const int right =
        Margin + metrics.horizontalAdvance(QLocale::c().toString(bottomMaximum_)) / 2 + 1;
    const QRect plot(left, top, std::max(1, width() - left - right),
                     std::max(1, height() - top - bottom));
    // The axes leave room for whole markers at the plot area's edges.
    const int room = MarkerHalfSize + 1;
    QRect axes = plot.adjusted(room, room, -room, -room);
    if (!axes.isValid())
        axes = plot;
    Geometry g{plot,
               axes.left() + percentOf(axes.width(), BottomAxisStartPercent),
               axes.left() + percentOf(axes.width(), BottomAxisEndPercent),
               axes.top() + percentOf(axes.height(), LeftAxisEndPercent),
               axes.top() + percentOf(axes.height(), LeftAxisStartPercent),
               0,
               0,
               {}};
    QFont titleFont = font();
    titleFont.setBold(true);
    const int titleBottom =
        std::max(plot.top(), Margin + QFontMetrics(titleFont).height() + Margin);
    const int labelsTop = plot.bottom() + TickLength + 1;
    g.textBands = {QRect(0, 0, width(), titleBottom),
                   QRect(0, 0, plot.left() - TickLength, height()),
                   QRect(0, labelsTop, width(), height() - labelsTop)};
    // Labels as wide apart as they need.
    const double xUnit = double(g.bottomAxisEnd - g.bottomAxisStart) / bottomMaximum_;
    g.bottomLabelStep = labelStep(
        xUnit, metrics.horizontalAdvance(QLocale::c().toString(bottomMaximum_)) + 2 * LabelGap);
    const double yUnit = double(g.leftAxisStart - g.leftAxisEnd) / leftMaximum_;
    g.leftLabelStep = labelStep(yUnit, lineHeight);
    return g;
}

int PwmChart::bottomAxisStart() const
{
    return geometry().bottomAxisStart;
}

int PwmChart::bottomAxisEnd() const
{
    return geometry().bottomAxisEnd;
}

int PwmChart::leftAxisStart() const
{
    return geometry().leftAxisStart;
}

int PwmChart::leftAxisEnd() const
{
    return geometry().leftAxisEnd;
}

int PwmChart::xPixel(double value) const
{
    const Geometry &g = geometry();
    const int s = g.bottomAxisStart;
    return s + static_cast<int>(std::lround(value * (g.bottomAxisEnd - s) / bottomMaximum_));
}

int PwmChart::yPixel(double value) const
{
    const Geometry &g = geometry();
    const int s = g.leftAxisStart;
    return s + static_cast<int>(std::lround(value * (g.leftAxisEnd - s) / leftMaximum_));
}

QPoint PwmChart::pixelOf(const Point &point) const
{
    return QPoint(xPixel(point.x), yPixel(point.y));
}

double PwmChart::bottomValueAt(int x) const
{
    const int s = geometry().bottomAxisStart;
    const int e = geometry().bottomAxisEnd;
    return static_cast<double>(x - s) * bottomMaximum_ / (e - s);
}

int PwmChart::pointAt(QPoint pos) const
{
    for (qsizetype i = 0; i < points_.size(); ++i) {
        const QPoint b = pixelOf(points_[i]);
        if (std::abs(pos.x() - b.x()) < MarkerHalfSize &&
            std::abs(pos.y() - b.y()) < MarkerHalfSize)
            return static_cast<int>(i);
        if (i == 0)
            continue;
        const QPoint a = pixelOf(points_[i - 1]);
        const long long dx = b.x() - a.x();
        const long long dy = b.y() - a.y();
        // Less than a pixel off the line, within the rectangle the segment spans.
        const long long cross = (pos.x() - a.x()) * dy - (pos.y() - a.y()) * dx;
        const bool onLine = std::llabs(cross) < std::max(std::llabs(dx), std::llabs(dy));
        const bool inBox = pos.x() >= std::min(a.x(), b.x()) && pos.x() <= std::max(a.x(), b.x()) &&
                           pos.y() >= std::min(a.y(), b.y()) && pos.y() <= std::max(a.y(), b.y());
        if (onLine && inBox)
            return static_cast<int>(i - 1);
    }
    return -1;
}

void PwmChart::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRegion &exposed = event->region();
    // The first frame draws the texts with the rest, and the bands are drawn at the first later
    // repaint that reaches them: a drag's repaints stay in the plot area, and the window's first
    // frames do without the bands' images and their memory.
    if (!firstFrameDrawn_ && (QRegion(rect()) - exposed).isEmpty()) {
        firstFrameDrawn_ = true;
        drawBackground(painter, Texts::Draw, exposed);
    } else {
        drawBackground(painter, Texts::Skip, exposed);
        const auto &bands = geometry().textBands;
        if (std::any_of(bands.begin(), bands.end(),
                        [&exposed](const QRect &band) { return exposed.intersects(band); }))
            for (const TextPiece &piece : textPieces())
                painter.drawImage(piece.rect.topLeft(), piece.image);
    }
    drawReference(painter);
    drawSeries(painter, event->region());
    drawCandidate(painter);
    if (focusShown())
        drawFocus(painter);
}

void PwmChart::drawFocus(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    const QRect outline = outlineRect(points_);
    if (outline.isEmpty())
        return;
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(outline.adjusted(1, 1, -2, -2));
}

// Each band of the title and the labels holds whatever the background draws there, lines
// included, so that the bands may overlap each other and what is drawn around them.
const QList<PwmChart::TextPiece> &PwmChart::textPieces() const
{
    const qreal ratio = devicePixelRatioF();
    if (!textPieces_.isEmpty() && textPieces_.front().image.devicePixelRatio() == ratio)
        return textPieces_;
    textPieces_.clear();
    for (const QRect &band : geometry().textBands) {
        if (band.isEmpty())
            continue;
        QImage image(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // Text in points takes the widget's resolution, as it would drawn on the widget itself.
        constexpr double MetresPerInch = 0.0254;
        image.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / MetresPerInch)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / MetresPerInch)));
        QPainter painter(&image);
        painter.translate(-band.topLeft());
        drawBackground(painter, Texts::Draw, QRegion(band));
        painter.end();
        textPieces_.append(TextPiece{band, std::move(image)});
    }
    return textPieces_;
}

void PwmChart::drawBackground(QPainter &painter, Texts texts, const QRegion &exposed) const
{
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(rect(), gradient);

    if (texts == Texts::Draw) {
        QFont titleFont = font();
        titleFont.setBold(true);
        painter.setFont(titleFont);
        painter.setPen(QColor(0, 0, 128));
        painter.drawText(QRect(0, Margin, width(), QFontMetrics(titleFont).height()),
                         Qt::AlignHCenter | Qt::AlignVCenter, title_);
        painter.setFont(font());
    }
    drawAxes(painter, texts, exposed);
}

void PwmChart::drawAxes(QPainter &painter, Texts texts, const QRegion &exposed) const
{
    const Geometry &g = geometry();
    const QRect area = g.plotArea;
    const QFontMetrics metrics(font());
    const QLocale locale = QLocale::c();
    const QPen gridPen(QColor(160, 160, 160), 0, Qt::DotLine);
    const QPen axisPen(Qt::black, 0);
    const bool drawTexts = texts == Texts::Draw;
    // A dotted line costs its whole length however little of it shows, and a drag repaints
    // small parts of the chart: only the lines that reach the part exposed are drawn, and of
    // a grid line only what crosses that part.
    const int period = dotPeriod(painter, gridPen);
    const auto drawLine = [&](const QPen &pen, int x1, int y1, int x2, int y2) {
        const QRect line = QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized();
        if (!exposed.intersects(line))
            return;
        painter.setPen(pen);
        if (&pen == &gridPen && period > 0) {
            const QRect crossed = exposed.intersected(line).boundingRect();
            if (x1 == x2)
                shortenDotted(y1, y2, crossed.top(), crossed.bottom(), period);
            else
                shortenDotted(x1, x2, crossed.left(), crossed.right(), period);
        }
        painter.drawLine(x1, y1, x2, y2);
    };

    // Bottom axis: labels, ticks, grid.
    for (int value = 0; value <= bottomMaximum_; value += g.bottomLabelStep) {
        const int x = xPixel(value);
        drawLine(gridPen, x, area.top(), x, area.bottom());
        drawLine(axisPen, x, area.bottom(), x, area.bottom() + TickLength);
        if (!drawTexts)
            continue;
        painter.setPen(axisPen);
        const QString text = locale.toString(value);
        const int w = metrics.horizontalAdvance(text);
        painter.drawText(
            QRect(x - w / 2 - 1, area.bottom() + TickLength + LabelGap, w + 2, metrics.height()),
            Qt::AlignCenter, text);
    }

    // Left axis, the same upright.
    for (int value = 0; value <= leftMaximum_; value += g.leftLabelStep) {
        const int y = yPixel(value);
        drawLine(gridPen, area.left(), y, area.right(), y);
        drawLine(axisPen, area.left() - TickLength, y, area.left(), y);
        if (!drawTexts)
            continue;
        painter.setPen(axisPen);
        const QString text = locale.toString(value);
        const int right = area.left() - TickLength - LabelGap;
        painter.drawText(QRect(0, y - metrics.height() / 2, right, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, text);
    }

    // The frame of the plot area costs its whole outline too: drawn when the part exposed
    // reaches one of its sides.
    painter.setPen(axisPen);
    painter.setBrush(Qt::NoBrush);
    if (exposed.subtracted(QRegion(area.adjusted(2, 2, -2, -2)))
            .intersects(area.adjusted(-1, -1, 2, 2)))
        painter.drawRect(area);
    if (!drawTexts)
        return;

    const int bottomTitleTop = area.bottom() + TickLength + LabelGap + metrics.height() + LabelGap;
    painter.drawText(QRect(area.left(), bottomTitleTop, area.width(), metrics.height()),
                     Qt::AlignCenter, bottomTitle_);

    painter.save();
    painter.translate(Margin, area.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-area.height() / 2, 0, area.height(), metrics.height()), Qt::AlignCenter,
                     leftTitle_);
    painter.restore();
}

QRect PwmChart::markerRect(const Point &point) const
{
    const QPoint c = pixelOf(point);
    const int side = 2 * MarkerHalfSize + 1;
    return QRect(c.x() - MarkerHalfSize, c.y() - MarkerHalfSize, side, side);
}

void PwmChart::seriesChanged()
{
    // A refresh removes every point and adds them again; what moved is known once it is done.
    if (!std::exchange(seriesUpdatePending_, true))
        QMetaObject::invokeMethod(this, &PwmChart::updateChangedSeries, Qt::QueuedConnection);
}

// Repaints the markers and segments that differ, where they were and where they are now.
void PwmChart::updateChangedSeries()
{
    seriesUpdatePending_ = false;
    QRegion changed;
    const qsizetype count = std::max(shown_.size(), points_.size());
    for (qsizetype i = 0; i < count; ++i) {
        const bool both = i < shown_.size() && i < points_.size();
        const auto same = [&](qsizetype j) {
            return pixelOf(shown_[j]) == pixelOf(points_[j]) && shown_[j].color == points_[j].color;
        };
        const bool markerSame = both && same(i);
        const bool segmentSame =
            markerSame && (i == 0 || pixelOf(shown_[i - 1]) == pixelOf(points_[i - 1]));
        for (const QList<Point> *list : {&shown_, &points_}) {
            if (i >= list->size())
                continue;
            if (!markerSame)
                changed += markerRect((*list)[i]);
            if (!segmentSame && i > 0)
                changed += segmentRegion(pixelOf((*list)[i - 1]), pixelOf((*list)[i]));
        }
    }
    // The outline follows its point; a move within the same pixel changes nothing.
    const QRect outlineBefore = outlineRect(shown_);
    const QRect outlineAfter = outlineRect(points_);
    if (outlineBefore != outlineAfter)
        changed += QRegion(outlineBefore) + outlineAfter;
    shown_ = points_;
    update(changed);
}

void PwmChart::drawReference(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ReferenceColor, 0));
    for (qsizetype i = 1; i < reference_.size(); ++i)
        painter.drawLine(curvePixel(reference_[i - 1]), curvePixel(reference_[i]));
    for (const QPointF &point : reference_)
        painter.fillRect(smallMarkerRect(point), ReferenceColor);
}

void PwmChart::drawCandidate(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(CandidateColor, CandidateLineWidth, Qt::DashLine);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    for (qsizetype i = 1; i < candidate_.size(); ++i)
        painter.drawLine(curvePixel(candidate_[i - 1]), curvePixel(candidate_[i]));
    painter.setPen(QPen(CandidateColor, 0));
    painter.setBrush(Qt::white);
    for (const QPointF &point : candidate_)
        painter.drawRect(smallMarkerRect(point).adjusted(0, 0, -1, -1));
}

void PwmChart::drawSeries(QPainter &painter, const QRegion &exposed) const
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (qsizetype i = 1; i < points_.size(); ++i) {
        // A line costs its whole length, whatever the clip leaves of it.
        const QPoint a = pixelOf(points_[i - 1]);
        const QPoint b = pixelOf(points_[i]);
        if (!exposed.intersects(QRect(a, b).normalized().adjusted(-1, -1, 1, 1)))
            continue;
        painter.setPen(QPen(points_[i].color, 0));
        painter.drawLine(a, b);
    }
    for (const Point &point : points_)
        painter.fillRect(markerRect(point), point.color);
}

void PwmChart::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        leftPressed_ = true;
}

void PwmChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const bool pressedHere = std::exchange(leftPressed_, false);
    if (pressedHere && rect().contains(event->position().toPoint()))
        emit clicked(event->position().toPoint());
}

// Qt delivers a double-click's second press as this event alone. QWidget's default takes it for
// a press, whose release would then drop the point that the first click has just picked.
void PwmChart::mouseDoubleClickEvent(QMouseEvent *) {}

void PwmChart::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event->position().toPoint());
}

void PwmChart::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The keyboard is in use: from now on the window shows where its focus is, as Tab does.
    if (!window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        update();
    }
    emit keyPressed(event->key(), event->modifiers());
}

void PwmChart::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void PwmChart::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
