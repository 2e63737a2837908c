/*
 * Two auto-repeating arrow buttons step one position kept within min_ to max_ and write it to an
 * associated field. Each click first takes up what the field shows. The buttons take no focus, so
 * the field keeps the cursor while the arrows are clicked.
 */
#include "labels/UpDown.h"

#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

TUpDown::TUpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void TUpDown::setRange(int min, int max)
{
    min_ = min;
    // A max below min is raised to min: setRange(5, 2) gives 5 to 5.
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
}

void TUpDown::setPosition(int value)
{
    position_ = std::clamp(value, min_, max_);
    if (associate_)
        associate_->setText(QString::number(position_));
}

void TUpDown::step(int delta)
{
    // The field may have been typed into since the last click; go on from what it shows.
    if (associate_) {
        bool ok = false;
        // With range 0 to 100, a field showing " 120 " is trimmed and clamped to 100, so an up
        // click gives 100 again.
        const int typed = associate_->text().trimmed().toInt(&ok);
        if (ok)
            position_ = std::clamp(typed, min_, max_);
    }
    setPosition(position_ + delta);
}

void TUpDown::resizeEvent(QResizeEvent*)
{
    // A height of 25 gives the up arrow 12 pixels and the down arrow 13.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}
