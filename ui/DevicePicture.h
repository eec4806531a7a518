// Pictures the views keep and copy, made for the surface they are shown on: a
// screen scaled by 1.5 or 2 has that many device pixels to a logical one, and a
// picture of the logical size would come out enlarged, its edges in blocks. Each
// picture holds logical size x ratio device pixels and carries the ratio, so the
// views paint into it and place it in logical coordinates as before; at ratio 1
// nothing differs from a plain picture.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRect>

#include <functional>

class QPainter;

namespace valdrin {

// Device pixels per logical pixel of the surface the painter paints on: the
// window's backing store, a grabbed or rendered picture, a printer page.
qreal surfaceRatio(const QPainter& painter);

// A picture of `logical` size for a surface of `ratio` (device size rounded up).
QImage deviceImage(QSize logical, qreal ratio, QImage::Format format);
QPixmap devicePixmap(QSize logical, qreal ratio);

// Whether a picture made above is of this logical size and ratio.
bool pictureFits(const QImage& picture, QSize logical, qreal ratio);
bool pictureFits(const QPixmap& picture, QSize logical, qreal ratio);

// The whole device pixels of a picture of `ratio` that a logical rectangle of
// the picture touches.
QRect deviceArea(const QRectF& logical, qreal ratio);

// The point nearest to `at` (logical) that lies on a corner of the device pixels
// of the painter's surface. A widget on a screen of a fractional ratio may start
// within a device pixel; a picture placed at such a point still meets the
// surface's pixels one to one, so each copy of it puts the same pixels in the
// same places.
QPointF onDevicePixel(const QPainter& painter, QPointF at);

// Copies the part `area` (logical, in the picture's own coordinates) of the
// picture onto the painter, the picture's origin at `origin` moved onto a device
// pixel's corner. The part is widened to whole device pixels, so that copies side
// by side meet without a seam and each device pixel comes over as it is, at any
// ratio.
void copyPictureArea(QPainter& painter, QPoint origin, const QImage& picture, const QRect& area);
void copyPictureArea(QPainter& painter, QPoint origin, const QPixmap& picture, const QRect& area);

// An icon drawn by `draw` on a 16 x 16 grid, made at the device sizes of the usual
// screen ratios (1, 1.25, 1.5, 2, 3), each drawn for itself.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw);

} // namespace valdrin
