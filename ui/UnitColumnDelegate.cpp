#include "ui/UnitColumnDelegate.h"

#include "ui/DevicePicture.h"
#include "ui/Glyphs.h"
#include "ui/ReadingGridModel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace valdrin {

namespace {

constexpr int kMargin = 2;  // between the cell's edge and its text

// The unit's bytes, the symbol font's character codes, as the table holds them.
std::string unitText(const QModelIndex& index)
{
    const QByteArray bytes = index.data(ReadingGridModel::TextBytesRole).toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

UnitColumnDelegate::UnitColumnDelegate(int unitColumn, QObject* parent)
    : QStyledItemDelegate(parent), unitColumn_(unitColumn)
{
}

const UnitColumnDelegate::Picture& UnitColumnDelegate::picture(const std::string& text, QRgb colour, qreal ratio,
                                                               QPointF phase) const
{
    for (const Picture& kept : pictures_)
        if (kept.colour == colour && kept.ratio == ratio && kept.phase == phase && kept.text == text)
            return kept;
    if (pictures_.size() >= kKeptPictures)
        pictures_.clear();
    pictures_.push_back({text, colour, ratio, phase,
                         glyphPicture(glyphTextPath(GlyphFont::KelvoA2, kGlyphHeight, text).translated(phase),
                                      QColor::fromRgba(colour), ratio)});
    return pictures_.back();
}

void UnitColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != unitColumn_) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background as the grid paints its text cells, the text in glyphs:
    // the item style's layout of decorations and text would find nothing to place.
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
    const std::string text = unitText(index);
    if (text.empty())
        return;

    const QVariant align = index.data(Qt::TextAlignmentRole);
    const int alignment = align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
    const QRectF area = QRectF(option.rect).adjusted(kMargin, 0, -kMargin, 0);
    const qreal width = glyphTextWidth(GlyphFont::KelvoA2, kGlyphHeight, text);
    qreal left = area.left();
    if (alignment & Qt::AlignRight)
        left = area.right() - width;
    else if (alignment & Qt::AlignHCenter)
        left = area.left() + (area.width() - width) / 2;
    const int top = static_cast<int>(area.top() + std::round((area.height() - kGlyphHeight) / 2));
    // The text's top left falls within a device pixel of the surface; the picture is
    // placed from that pixel's corner, the text within it by the phase.
    const qreal ratio = surfaceRatio(*painter);
    const QTransform& toDevice = painter->deviceTransform();
    const QPointF device = toDevice.map(QPointF(left, top));
    const QPointF corner(std::floor(device.x()), std::floor(device.y()));

    const QColor colour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const Picture& shownPicture = picture(text, colour.rgba(), ratio, (device - corner) / ratio);
    const GlyphPicture& drawn = shownPicture.drawn;
    // Cut to the cell, as a text too wide for it is: in device pixels, to the whole
    // ones the cell covers.
    const QPoint atDevice = (corner + drawn.at * ratio).toPoint();
    const QRect cell = deviceArea(toDevice.mapRect(QRectF(option.rect)), 1);
    const QRect visible = QRect(atDevice, drawn.image.size()) & cell;
    if (!visible.isEmpty())
        painter->drawImage(toDevice.inverted().mapRect(QRectF(visible)), drawn.image, QRectF(visible.translated(-atDevice)));
}

QSize UnitColumnDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (index.column() == unitColumn_) {
        const qreal width = glyphTextWidth(GlyphFont::KelvoA2, kGlyphHeight, unitText(index));
        size.setWidth(static_cast<int>(std::ceil(width)) + 2 * kMargin);
        size.setHeight(std::max(size.height(), kGlyphHeight + 2 * kMargin));
    }
    return size;
}

} // namespace valdrin
