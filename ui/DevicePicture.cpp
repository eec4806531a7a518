/*
 * Makes pictures sized for a surface's device-pixel ratio and copies parts of them onto a painter
 * so that each device pixel lands whole. deviceSize rounds the logical size times the ratio up,
 * and deviceImage, devicePixmap and pictureFits all use it, so a picture made for a size and ratio
 * is later recognised as fitting them. copyPictureArea widens a logical area to whole device
 * pixels with deviceArea, clips it to the picture and snaps the origin with onDevicePixel before
 * drawing.
 */
#include "ui/DevicePicture.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>
#include <type_traits>

namespace valdrin {

namespace {

QSize deviceSize(QSize logical, qreal ratio)
{
    // Example: 371 x 143 at 1.5 gives 556.5 and 214.5, so 557 x 215; the 1e-6 stops a product that
    // overshoots a whole number by rounding error from taking one pixel more.
    return QSize(static_cast<int>(std::ceil(logical.width() * ratio - 1e-6)),
                 static_cast<int>(std::ceil(logical.height() * ratio - 1e-6)));
}

template <class Picture>
bool fits(const Picture& picture, QSize logical, qreal ratio)
{
    // A null picture never fits, and the ratio is compared exactly: a picture made at 1.25 does
    // not fit 1.5 even at the same logical size.
    return !picture.isNull() && picture.devicePixelRatio() == ratio && picture.size() == deviceSize(logical, ratio);
}

template <class Picture>
void copyArea(QPainter& painter, QPoint origin, const Picture& picture, const QRect& area)
{
    const qreal ratio = picture.devicePixelRatio();
    // Clipped to the picture, so an area reaching past its edge copies only pixels that exist; an
    // empty result draws nothing.
    const QRect source = deviceArea(area, ratio) & QRect(QPoint(0, 0), picture.size());
    if (source.isEmpty())
        return;
    // Back in logical units: the snapped origin plus the device offset divided by the ratio.
    const QRectF target(onDevicePixel(painter, QPointF(origin)) + QPointF(source.topLeft()) / ratio,
                        QSizeF(source.size()) / ratio);
    if constexpr (std::is_same_v<Picture, QPixmap>)
        painter.drawPixmap(target, picture, QRectF(source));
    else
        painter.drawImage(target, picture, QRectF(source));
}

} // namespace

qreal surfaceRatio(const QPainter& painter)
{
    // The engine's device is where the pixels go, also when a widget's painting is
    // redirected into a grabbed or rendered picture.
    if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice())
        return engine->paintDevice()->devicePixelRatio();
    return painter.device() ? painter.device()->devicePixelRatio() : 1.0;
}

QImage deviceImage(QSize logical, qreal ratio, QImage::Format format)
{
    QImage made(deviceSize(logical, ratio), format);
    made.setDevicePixelRatio(ratio);
    return made;
}

QPixmap devicePixmap(QSize logical, qreal ratio)
{
    QPixmap made(deviceSize(logical, ratio));
    made.setDevicePixelRatio(ratio);
    return made;
}

bool pictureFits(const QImage& picture, QSize logical, qreal ratio) { return fits(picture, logical, ratio); }
bool pictureFits(const QPixmap& picture, QSize logical, qreal ratio) { return fits(picture, logical, ratio); }

QRect deviceArea(const QRectF& logical, qreal ratio)
{
    // A hair inside, so that an edge which lands on a device pixel's border within
    // rounding error does not take the pixel beyond it.
    constexpr qreal kHair = 1e-6;
    const int left = static_cast<int>(std::floor(logical.left() * ratio + kHair));
    const int top = static_cast<int>(std::floor(logical.top() * ratio + kHair));
    const int right = static_cast<int>(std::ceil(logical.right() * ratio - kHair));
    const int bottom = static_cast<int>(std::ceil(logical.bottom() * ratio - kHair));
    // Example: logical x 1, width 3 at 1.5 gives floor(1.5) = 1 and ceil(6) = 6, so device columns
    // 1 to 5; QRect's right edge is inclusive, hence the minus one.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPointF onDevicePixel(const QPainter& painter, QPointF at)
{
    const QTransform& toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale)
        return at;  // turned or sheared: no pixel grid to meet
    const QPointF device = toDevice.map(at);
    // Device coordinates are rounded to the nearest corner, then mapped back to logical ones.
    return toDevice.inverted().map(QPointF(std::round(device.x()), std::round(device.y())));
}

void copyPictureArea(QPainter& painter, QPoint origin, const QImage& picture, const QRect& area)
{
    copyArea(painter, origin, picture, area);
}

void copyPictureArea(QPainter& painter, QPoint origin, const QPixmap& picture, const QRect& area)
{
    copyArea(painter, origin, picture, area);
}

QIcon drawnIcon(const std::function<void(QPainter&)>& draw)
{
    QIcon icon;
    for (const int size : {16, 20, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // The 16-unit grid scaled to each size, so 24 draws at 1.5 times.
        painter.scale(size / 16.0, size / 16.0);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace valdrin
