/*
 * Paints the bar graph from a cache of pictures keyed by value: each value is drawn once by the
 * style into a pixmap at the surface's pixel ratio and later only copied.
 */
#include "ui/BarGraph.h"

#include "ui/DevicePicture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

namespace valdrin {

void BarGraph::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const qreal ratio = surfaceRatio(painter);
    const Look look{size(), ratio, minimum(), maximum(), palette().cacheKey(), style(), isEnabled(), isActiveWindow()};
    // Any change of size, ratio, range, palette, style or state drops every picture; clearing at
    // kMostPictures keeps the map at most 256 entries.
    if (!(look == look_) || pictures_.size() >= kMostPictures) {
        pictures_.clear();
        look_ = look;
    }
    auto picture = pictures_.find(value());
    if (picture == pictures_.end()) {
        QPixmap drawn = devicePixmap(size(), ratio);
        // Filled first so that whatever the style leaves undrawn shows the widget's background.
        drawn.fill(palette().color(backgroundRole()));
        QPainter drawing(&drawn);
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        style()->drawControl(QStyle::CE_ProgressBar, &option, &drawing, this);
        drawing.end();
        picture = pictures_.emplace(value(), std::move(drawn)).first;
    }
    copyPictureArea(painter, QPoint(0, 0), picture->second, event->rect());
}

} // namespace valdrin
