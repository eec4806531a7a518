#include "ui/GridScrollBar.h"

#include "ui/DevicePicture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>

namespace valdrin {

GridScrollBar::Shown GridScrollBar::shownNow() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
            value() == minimum(),
            value() == maximum(),
            size(),
            palette().cacheKey(),
            style(),
            isEnabled(),
            isActiveWindow()};
}

bool GridScrollBar::event(QEvent* event)
{
    const bool done = QScrollBar::event(event);
    // Every paint covers what it repaints, so neither the grid nor the window need
    // fill under it first. Styles take the mark off scroll bars when they polish
    // them: it goes back on after each polish.
    if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return done;
}

void GridScrollBar::sliderChange(SliderChange change)
{
    // Compared with what was painted last, so a resize or a new style between two
    // changes cannot hide one.
    if (change == SliderValueChange || change == SliderRangeChange || change == SliderStepsChange) {
        const Shown now = shownNow();
        if (now == painted_)
            return;
        // The handle moved, or an arrow turned on or off at an end (a longer range
        // takes the bar off its end until the grid follows the newest row again):
        // only those parts change.
        Shown moved = now;
        moved.handle = painted_.handle;
        moved.atTop = painted_.atTop;
        moved.atBottom = painted_.atBottom;
        if (moved == painted_ && painted_.handle.isValid()) {
            QRegion changed = QRegion(now.handle) | painted_.handle;
            if (now.atTop != painted_.atTop || now.atBottom != painted_.atBottom) {
                QStyleOptionSlider option;
                initStyleOption(&option);
                for (const auto arrow : {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine})
                    changed += style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, this);
            }
            update(changed);
            return;
        }
    }
    QScrollBar::sliderChange(change);
}

void GridScrollBar::paintEvent(QPaintEvent* event)
{
    // Pressed or hovered, the stock bar shows its parts lit: it paints itself then.
    if (underMouse() || isSliderDown()) {
        painted_ = {};
        QPainter(this).fillRect(event->rect(), palette().color(backgroundRole()));
        QScrollBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const qreal ratio = surfaceRatio(painter);
    const Shown now = shownNow();
    if (!(now == painted_) || !pictureFits(picture_, size(), ratio)) {
        picture_ = devicePixmap(size(), ratio);
        picture_.fill(palette().color(backgroundRole()));
        QPainter drawing(&picture_);
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        option.activeSubControls = QStyle::SC_None;
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &drawing, this);
        painted_ = now;
    }
    // In bands of a few dozen rows: a taller copy goes to helper threads and costs
    // more in waking them than the copy itself.
    constexpr int kBand = 64;
    for (const QRect& asked : event->region())
        for (int top = asked.top(); top <= asked.bottom(); top += kBand) {
            const QRect band(asked.left(), top, asked.width(), std::min(kBand, asked.bottom() + 1 - top));
            copyPictureArea(painter, QPoint(0, 0), picture_, band);
        }
}

} // namespace valdrin
