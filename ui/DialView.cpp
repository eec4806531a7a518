#include "ui/DialView.h"

#include "meter/FcommCore.h"
#include "ui/BgrColour.h"
#include "ui/DevicePicture.h"
#include "ui/SystemText.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace valdrin {
namespace {

constexpr int NeedlePen = 2;

// A box of whole logical pixels moved to whole device pixels: on a screen of a
// fractional ratio every mark then comes out the same shape.
QRectF onDevicePixels(const QRect& box, qreal ratio)
{
    const auto snap = [ratio](int v) { return std::round(v * ratio) / ratio; };
    return QRectF(QPointF(snap(box.left()), snap(box.top())), QPointF(snap(box.left() + box.width()),
                                                                      snap(box.top() + box.height())));
}

void paintItem(QPainter& painter, const DialItem& item, const QRect& all, qreal ratio)
{
    const QColor colour = bgrColour(item.colour);
    switch (item.kind) {
    case DialItem::Kind::Clear:
        painter.fillRect(all, colour);
        break;
    case DialItem::Kind::Text:
        painter.setPen(colour);
        painter.drawText(QRect(item.x1, item.y1, 200, 100), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         qtText(item.text));
        break;
    case DialItem::Kind::Ellipse:
        painter.setPen(QPen(colour, item.penWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(onDevicePixels(QRect(item.x1, item.y1, item.x2 - item.x1, item.y2 - item.y1), ratio));
        break;
    case DialItem::Kind::Line:
        painter.setPen(QPen(colour, item.penWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(item.x1, item.y1, item.x2, item.y2);
        break;
    }
}

} // namespace

DialView::DialView(FcommCore& core, QWidget* parent) : QFrame(parent), core_(core), ratio_(devicePixelRatio())
{
    setObjectName("KD");
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Created before the window adds its link pictures to the panel, so those stay on top.
    KdFd_ = new QLabel(this);
    KdFd_->setObjectName("KdFd");
    KdFd_->setToolTip("Enlarge");
    KdSx_ = new QLabel(this);
    KdSx_->setObjectName("KdSx");
    KdSx_->setToolTip("Restore");
    for (QLabel* image : {KdFd_, KdSx_}) {
        image->resize(25, 25);
        image->hide();
    }
    setGeometry(337, 28, 371, 143);
    KDResize();
    refresh();
}

void DialView::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    KDResize();
    refresh();
}

void DialView::KDResize()
{
    // The enlarge and restore images keep to the right edge.
    KdFd_->move(width() - 30, 5);
    KdSx_->move(width() - 30, 5);
}

void DialView::drawNeedle()
{
    QPainter painter(&picture_);
    paintItem(painter,
              {DialItem::Kind::Line, needleTip_.x, needleTip_.y, needleBase_.x, needleBase_.y, NeedlePen, DialBlack, {}},
              QRect(QPoint(0, 0), contentsRect().size()), ratio_);
}

// The face comes back from its copy, so marks and numbers the needle crossed stay whole.
void DialView::eraseNeedle()
{
    QPainter painter(&picture_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& under : needleUnder_)
        copyPictureArea(painter, QPoint(0, 0), face_, under);
}

QRegion DialView::needleRegion() const
{
    // The base lies far below the picture: the visible needle runs from the tip to
    // the lower edge. A slanted needle's bounding box is mostly face; bands of a few
    // rows each hold only the pixels near the line.
    const DialPoint tip = needleTip_, base = needleBase_;
    const QRect all(QPoint(0, 0), contentsRect().size());
    if (base.y <= tip.y)
        return QRegion(all);
    const int margin = NeedlePen + 1;
    const int bottom = std::min(base.y, all.height());
    const auto xAt = [&](int y) {
        y = std::clamp(y, tip.y, bottom);
        return tip.x + static_cast<int>(std::lround(static_cast<double>(base.x - tip.x) * (y - tip.y)
                                                    / (base.y - tip.y)));
    };
    // Bands on fixed rows of the picture, so that the old and the new needle's bands
    // share their edges: their union stays a few rectangles a band instead of being
    // cut into slivers, and so does the window's whole repaint.
    constexpr int kBand = 16;
    const int first = tip.y - margin;
    // Bands one under the other, each sorted and apart: the region takes them as they are.
    std::vector<QRect> bands;
    for (int top = first - (first % kBand + kBand) % kBand; top < bottom + margin; top += kBand) {
        const int end = std::min(top + kBand, bottom + margin);
        const int x0 = xAt(top - margin), x1 = xAt(end + margin);
        const QRect band = QRect(QPoint(std::min(x0, x1) - margin, top), QPoint(std::max(x0, x1) + margin, end - 1))
                           & all;
        if (!band.isEmpty())
            bands.push_back(band);
    }
    QRegion region;
    region.setRects(bands.data(), static_cast<int>(bands.size()));
    return region;
}

QRegion DialView::refresh()
{
    const QRegion dirty = redraw();
    update(dirty);
    return dirty;
}

QRegion DialView::redraw()
{
    const DialModel& dial = core_.shared().dial;
    if (!pictureFits(picture_, contentsRect().size(), ratio_)) {
        // KD1 fills the client area at the screen's ratio; a new picture needs the face again.
        picture_ = deviceImage(contentsRect().size(), ratio_, QImage::Format_RGB32);
        picture_.fill(Qt::white);
        face_ = picture_.copy();
        drawnFace_.reset();
        needleDrawn_ = false;
    }
    const bool needleShown = dial.needleShown();
    QRegion dirty;
    if (dial.faceParams() != drawnFace_) {
        {
            QPainter painter(&face_);
            painter.setFont(font());
            for (const DialItem& item : dial.face())
                paintItem(painter, item, QRect(QPoint(0, 0), contentsRect().size()), ratio_);
        }
        drawnFace_ = dial.faceParams();
        picture_ = face_.copy();
        dirty = QRect(QPoint(0, 0), contentsRect().size());
        needleDrawn_ = false; // the face covers the needle until it is drawn again
    } else if (needleDrawn_) {
        if (needleShown && needleTip_ == dial.NeedleTip && needleBase_ == dial.NeedleBase)
            return {}; // the same reading again: the needle stays where it is
        // The needle moved, or KDsetup took it off a face built from the same
        // inputs, which is this face: either way the face comes back under it.
        eraseNeedle();
        dirty = needleUnder_;
        needleDrawn_ = false;
    } else if (!needleShown) {
        return {};
    }
    if (needleShown) {
        needleTip_ = dial.NeedleTip;
        needleBase_ = dial.NeedleBase;
        needleUnder_ = needleRegion();
        drawNeedle();
        dirty += needleUnder_;
        needleDrawn_ = true;
    }
    dirty.translate(contentsRect().topLeft());
    return dirty;
}

void DialView::paintEvent(QPaintEvent* event)
{
    {
        // Only what was asked for: a needle move repaints two thin bands of rectangles,
        // each small enough to be copied at once.
        QPainter painter(this);
        const qreal ratio = surfaceRatio(painter);
        if (ratio != ratio_) {
            // Shown at another ratio than drawn for: face and needle anew at this one.
            ratio_ = ratio;
            redraw();
        }
        for (const QRect& asked : event->region()) {
            const QRect dirty = asked & contentsRect();
            copyPictureArea(painter, contentsRect().topLeft(), picture_, dirty.translated(-contentsRect().topLeft()));
        }
    }
    if (!contentsRect().contains(event->rect()))
        QFrame::paintEvent(event); // the bevel
}

} // namespace valdrin
