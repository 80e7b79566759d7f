// An arrow-only spin button: two auto-repeating arrows that step a position within
// [minimum, maximum] without wrapping. Bound to no edit box. The arrows take the focus from the
// keyboard (Tab), not from a click, so that a click leaves the focus where the user typed.
#pragma once

#include <QWidget>

class QToolButton;

class UpDown : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)

public:
    explicit UpDown(QWidget *parent = nullptr);

    int position() const { return position_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }

    // Setting the position from the program is no click: nothing is signalled.
    void setPosition(int position);
    void setMinimum(int minimum);
    void setMaximum(int maximum);

    QToolButton *upArrow() const { return up_; }
    QToolButton *downArrow() const { return down_; }
    // Whether an arrow is held down: more steps of the same press may follow.
    bool held() const;

signals:
    // The user moved the position by one step. Not raised at the limits.
    void clicked();
    // A press of an arrow is over, after its last step: a held arrow's steps make one run.
    void released();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void step(int delta);

    QToolButton *up_;
    QToolButton *down_;
    int minimum_ = 0;
    int maximum_ = 255;
    int position_ = 0;
};
