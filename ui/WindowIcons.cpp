#include "ui/WindowIcons.h"

#include "ui/DevicePicture.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace valdrin {

namespace {
// Glyphs are drawn on a 16 x 16 grid.
void drawGlyph(QPainter& p, ToolGlyph glyph)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    switch (glyph) {
    case ToolGlyph::BlankPage:
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}}));
        p.drawPolyline(QPolygon({{10, 1}, {10, 4}, {13, 4}}));
        break;
    case ToolGlyph::OpenFolder:
        p.setBrush(QColor(255, 255, 0));
        p.drawPolygon(QPolygon({{1, 3}, {5, 3}, {6, 5}, {12, 5}, {12, 13}, {1, 13}}));
        p.setBrush(QColor(128, 128, 0));
        p.drawPolygon(QPolygon({{3, 8}, {15, 8}, {12, 13}, {1, 13}}));
        break;
    case ToolGlyph::Floppy:
        p.setBrush(QColor(0, 0, 128));
        p.drawRect(1, 1, 13, 13);
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(4, 9, 7, 5);
        break;
    case ToolGlyph::Printer:
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 8, 6);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(1, 6, 14, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 8, 5);
        p.fillRect(12, 8, 2, 1, Qt::green);
        break;
    }
}

const char* themeName(ToolGlyph glyph)
{
    switch (glyph) {
    case ToolGlyph::BlankPage: return "document-new";
    case ToolGlyph::OpenFolder: return "document-open";
    case ToolGlyph::Floppy: return "document-save";
    case ToolGlyph::Printer: return "document-print";
    }
    return "";
}

// The bar chart in whole pixels of the 16-colour palette at each size: four bars
// (red, blue, magenta, green) with black edges on a grey grid. Each size is drawn for
// itself, so the small one holds no greys a scaled picture would blend.
struct BarChartLayout {
    int size, grid, left, step, width;
    std::array<int, 4> heights;
};
constexpr BarChartLayout kBarCharts[] = {
    {32, 8, 3, 7, 5, {14, 24, 18, 28}},
    {16, 4, 1, 4, 2, {7, 12, 9, 14}},
    // For screens of ratio 1.5 and 2, where the title bar asks for 24 or 32 logical pixels.
    {48, 12, 4, 10, 7, {21, 36, 27, 42}},
    {64, 16, 6, 14, 10, {28, 48, 36, 56}},
};

QPixmap barChart(const BarChartLayout& l)
{
    QPixmap pixmap(l.size, l.size);
    pixmap.fill(QColor(192, 192, 192));
    QPainter p(&pixmap);
    p.setPen(QColor(128, 128, 128));
    for (int v = 0; v < l.size; v += l.grid) {
        p.drawLine(v, 0, v, l.size - 1);
        p.drawLine(0, v, l.size - 1, v);
    }
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 0, 255), QColor(0, 255, 0)};
    p.setPen(Qt::black);
    for (std::size_t i = 0; i < 4; ++i) {
        p.setBrush(colours[i]);
        const int h = l.heights[i];
        p.drawRect(l.left + l.step * static_cast<int>(i), l.size - 1 - h, l.width, h);
    }
    return pixmap;
}
} // namespace

QIcon toolIcon(ToolGlyph glyph)
{
    return QIcon::fromTheme(QString::fromLatin1(themeName(glyph)), drawnIcon([glyph](QPainter& p) { drawGlyph(p, glyph); }));
}

QIcon barChartIcon()
{
    QIcon icon;
    for (const BarChartLayout& layout : kBarCharts)
        icon.addPixmap(barChart(layout));
    return icon;
}

} // namespace valdrin
