// The curve of the PWM table: a two-dimensional line chart with fixed axes, square markers and
// a colour of its own for each point, which also colours the segment leading to it. It keeps
// its points in ascending X, equal X in the order they were added, and offers the geometry
// that picking a point with the mouse needs.
//
// A drag refreshes the curve at every mouse move, so the chart works out its geometry once per
// size, font or axis change and repaints only the markers and segments that a change of points
// moved or recoloured. Of its background it keeps drawn only the bands that hold the title and
// the labels, whose text is the costly part, from the first repaint after the first frame that
// reaches them; the gradient and the lines are drawn at each repaint, which costs little and
// spares the memory of a whole image.
//
// The chart takes the focus from Tab or a click. It shows the focus, a dotted frame and the
// outlined point, once the keyboard has been used in the window, as Qt's own controls show
// theirs: a session with the mouse alone looks as it did before the chart took the focus. Its
// points are named to assistive tools by their Y after a prefix ("PWM3"), their value their X.
#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>
#include <optional>

class QPainter;

class PwmChart : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString bottomAxisTitle READ bottomAxisTitle WRITE setBottomAxisTitle)
    Q_PROPERTY(QString leftAxisTitle READ leftAxisTitle WRITE setLeftAxisTitle)
    Q_PROPERTY(int bottomAxisMaximum READ bottomAxisMaximum WRITE setBottomAxisMaximum)
    Q_PROPERTY(int leftAxisMaximum READ leftAxisMaximum WRITE setLeftAxisMaximum)

public:
    struct Point {
        double x;
        double y;
        QColor color;
    };

    // Half the side of a marker: a marker reaches this far from its point's centre.
    static constexpr int MarkerHalfSize = 4;

    explicit PwmChart(QWidget *parent = nullptr);

    QString title() const { return title_; }
    void setTitle(const QString &title);
    QString bottomAxisTitle() const { return bottomTitle_; }
    void setBottomAxisTitle(const QString &title);
    QString leftAxisTitle() const { return leftTitle_; }
    void setLeftAxisTitle(const QString &title);
    int bottomAxisMaximum() const { return bottomMaximum_; }
    void setBottomAxisMaximum(int maximum);
    int leftAxisMaximum() const { return leftMaximum_; }
    void setLeftAxisMaximum(int maximum);
    QString pointNamePrefix() const { return pointNamePrefix_; }
    void setPointNamePrefix(const QString &prefix) { pointNamePrefix_ = prefix; }

    // The point whose Y is `y` is outlined while the focus shows; -1 for none.
    int outlinedY() const { return outlinedY_; }
    void setOutlinedY(int y);
    // Whether the focus frame and the outline are drawn.
    bool focusShown() const;
    // What assistive tools are told of the point at `place` along the curve: "PWM3", "40".
    QString pointName(qsizetype place) const;
    QString pointValue(qsizetype place) const;

    void clear();
    // Inserts the point after every point whose X is smaller or equal.
    void addPoint(double x, double y, const QColor &color);
    // The points along the curve, by ascending X.
    const QList<Point> &points() const { return points_; }

    // A second curve, discreet, drawn behind the first one: the table that the controller
    // holds. Its points run by ascending X, equal X in the order given; none when empty.
    void setReferenceCurve(QList<QPointF> points);
    const QList<QPointF> &referenceCurve() const { return reference_; }

    // A table offered in place of the one shown, dashed over the first curve while the user
    // shapes it. Its points run by ascending X, equal X in the order given; none when empty.
    void setCandidateCurve(QList<QPointF> points);
    const QList<QPointF> &candidateCurve() const { return candidate_; }

    // The place along the curve of the point under `pos`, or -1: a point's marker first, then
    // the segment that ends at it (which gives the earlier point), first match along the curve.
    int pointAt(QPoint pos) const;
    // The bottom axis value under a pixel column; outside [0, maximum] beyond the axis ends.
    double bottomValueAt(int x) const;

    QPoint pixelOf(const Point &point) const;
    QRect plotArea() const;
    // Pixel columns of the bottom axis's ends (values 0 and maximum), pixel rows of the left
    // axis's ends (values 0 and maximum).
    int bottomAxisStart() const;
    int bottomAxisEnd() const;
    int leftAxisStart() const;
    int leftAxisEnd() const;

signals:
    // The left button was pressed and released over the chart; `pos` is where it was released.
    // The second press of a double-click and its release make no click.
    void clicked(QPoint pos);
    // The pointer moved over the chart, or anywhere while a button pressed on it is held.
    void mouseMoved(QPoint pos);
    // One of the keys the chart takes for its points: the arrows, Space, Enter and Escape.
    void keyPressed(int key, Qt::KeyboardModifiers modifiers);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    struct Geometry {
        QRect plotArea;
        int bottomAxisStart;
        int bottomAxisEnd;
        int leftAxisStart;
        int leftAxisEnd;
        // Values between two labels of each axis.
        int bottomLabelStep;
        int leftLabelStep;
        // Where the title and the labels lie: above the plot area, left of its ticks and below
        // them.
        std::array<QRect, 3> textBands;
    };
    // Part of the background, where texts are, drawn once.
    struct TextPiece {
        QRect rect;
        QImage image;
    };
    enum class Texts { Draw, Skip };

    const Geometry &geometry() const;
    Geometry computeGeometry() const;
    // The background changes with the titles and the axes too; the geometry only with the
    // size, the font and the axes' maxima.
    void backgroundChanged();
    void geometryChanged();
    const QList<TextPiece> &textPieces() const;
    void drawBackground(QPainter &painter, Texts texts, const QRegion &exposed) const;
    int xPixel(double value) const;
    int yPixel(double value) const;
    void drawAxes(QPainter &painter, Texts texts, const QRegion &exposed) const;
    void drawReference(QPainter &painter) const;
    void drawSeries(QPainter &painter, const QRegion &exposed) const;
    void drawCandidate(QPainter &painter) const;
    void seriesChanged();
    void updateChangedSeries();
    QRect markerRect(const Point &point) const;
    // Where the outline around the marker of the point whose Y is outlined lies, with a pixel to
    // spare all round for its repaint; empty when none is.
    QRect outlineRect(const QList<Point> &points) const;
    void drawFocus(QPainter &painter) const;
    QPoint curvePixel(const QPointF &point) const;
    QRect smallMarkerRect(const QPointF &point) const;
    // Where a curve of small markers is drawn: its markers and the boxes its segments span,
    // widened by `spread` for a line thicker than a pixel.
    QRegion curveRegion(const QList<QPointF> &curve, int spread) const;
    void setCurve(QList<QPointF> &curve, QList<QPointF> points, int spread);

    QString title_;
    QString bottomTitle_;
    QString leftTitle_;
    int bottomMaximum_ = 255;
    int leftMaximum_ = 8;
    QList<Point> points_;
    // The points as the screen shows them, or has been asked to.
    QList<Point> shown_;
    QList<QPointF> reference_;
    QList<QPointF> candidate_;
    bool seriesUpdatePending_ = false;
    bool leftPressed_ = false;
    int outlinedY_ = -1;
    QString pointNamePrefix_;
    mutable std::optional<Geometry> geometry_;
    mutable QList<TextPiece> textPieces_;
    bool firstFrameDrawn_ = false;
};
