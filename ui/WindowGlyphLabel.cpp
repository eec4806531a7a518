/*
 * A widget that draws its caption in a glyph font at a fixed pixel height, sizing itself to the
 * caption's measured width and repainting only when the caption changes.
 */
#include "ui/WindowGlyphLabel.h"

#include "ui/SystemText.h"

#include <QPainter>

#include <cmath>

namespace valdrin {

GlyphLabel::GlyphLabel(GlyphFont font, int pixelHeight, bool bold, QWidget* parent)
    : QWidget(parent), font_(font), pixelHeight_(pixelHeight), bold_(bold)
{
}

void GlyphLabel::setCaption(const std::string& caption)
{
    // An unchanged caption skips the resize and repaint.
    if (caption == caption_)
        return;
    caption_ = caption;
    const int width = static_cast<int>(std::ceil(glyphTextWidth(font_, pixelHeight_, caption_)));
    // The measured width is rounded up; a width of 0 or less becomes 1 pixel.
    resize(width > 0 ? width : 1, pixelHeight_);
    setAccessibleName(qtText(caption_));
    update();
}

void GlyphLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    drawGlyphText(painter, font_, QPointF(0, 0), pixelHeight_, caption_, bold_);
}

} // namespace valdrin
