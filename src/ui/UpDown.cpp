/*
 * Builds the spin button from two auto-repeating arrows stacked top and bottom. Each click steps
 * the position by one within the limits and signals clicked. An arrow's release signals released
 * through the event queue, so it comes after that click. Changing a limit clamps the position
 * again.
 */
#include "UpDown.h"

#include <QToolButton>

#include <algorithm>

namespace
{

QToolButton *makeArrow(Qt::ArrowType type, QWidget *parent)
{
    auto *arrow = new QToolButton(parent);
    arrow->setArrowType(type);
    arrow->setAutoRepeat(true);
    arrow->setAutoRepeatDelay(400);
    arrow->setAutoRepeatInterval(60);
    arrow->setFocusPolicy(Qt::TabFocus);
    return arrow;
}

} // namespace

UpDown::UpDown(QWidget *parent)
    : QWidget(parent), up_(makeArrow(Qt::UpArrow, this)), down_(makeArrow(Qt::DownArrow, this))
{
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    // An arrow's release comes before the click it makes: the press is over once that is done.
    for (QToolButton *arrow : {up_, down_}) {
        connect(arrow, &QToolButton::released, this, [this, arrow] {
            // A release while the arrow still counts as down is skipped.
            if (!arrow->isDown())
                QMetaObject::invokeMethod(this, &UpDown::released, Qt::QueuedConnection);
        });
    }
}

bool UpDown::held() const
{
    return up_->isDown() || down_->isDown();
}

void UpDown::setPosition(int position)
{
    position_ = std::clamp(position, minimum_, maximum_);
}

void UpDown::setMinimum(int minimum)
{
    minimum_ = minimum;
    setPosition(position_);
}

void UpDown::setMaximum(int maximum)
{
    maximum_ = maximum;
    setPosition(position_);
}

void UpDown::step(int delta)
{
    // A step past a limit is dropped, not clamped: at 255 with maximum 255, step(+1) changes
    // nothing and emits nothing.
    const int next = position_ + delta;
    if (next < minimum_ || next > maximum_)
        return;
    position_ = next;
    emit clicked();
}

void UpDown::resizeEvent(QResizeEvent *)
{
    // An odd height gives the extra pixel to the down arrow: height 21 makes 10 and 11.
    const int upper = height() / 2;
    up_->setGeometry(0, 0, width(), upper);
    down_->setGeometry(0, upper, width(), height() - upper);
}
