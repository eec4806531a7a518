/*
 * Gives each chart tool button its icon. If the desktop theme has an icon of the matching standard
 * name, that one is used; otherwise the same glyph is painted by hand through drawnIcon. themeName
 * maps each glyph to its name, and draw paints it with black outlines and a navy fill. All four
 * arrows share one triangle helper.
 */
#include "ui/ChartGlyphs.h"

#include "ui/DevicePicture.h"

#include <QPainter>
#include <QPolygon>

namespace valdrin {
namespace {

const char* themeName(ChartGlyph glyph)
{
    switch (glyph) {
    case ChartGlyph::New: return "document-new";
    case ChartGlyph::Save: return "document-save";
    case ChartGlyph::First: return "go-first";
    case ChartGlyph::Previous: return "go-previous";
    case ChartGlyph::Next: return "go-next";
    case ChartGlyph::Last: return "go-last";
    case ChartGlyph::Enlarge: return "zoom-in";
    case ChartGlyph::Restore: return "zoom-out";
    }
    return "";
}

// A triangle pointing left (or right) with its tip at x, on the 16 x 16 grid.
void triangle(QPainter& p, int x, bool left)
{
    // With d = 6 the base stands 6 pixels right of the tip. For example, triangle(p, 5, true)
    // gives the tip (5, 8) and a base from (11, 3) to (11, 13); with d = -6 the base lies left, so
    // the tip points right.
    const int d = left ? 6 : -6;
    p.drawPolygon(QPolygon({QPoint(x, 8), QPoint(x + d, 3), QPoint(x + d, 13)}));
}

void draw(QPainter& p, ChartGlyph glyph)
{
    // These are the defaults every case starts from: the arrows keep the navy fill, while the page
    // and the magnifier switch to white.
    p.setPen(Qt::black);
    p.setBrush(QColor(0, 0, 128));
    switch (glyph) {
    case ChartGlyph::New: // a blank page with a folded corner
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
        p.drawLine(10, 1, 10, 4);
        p.drawLine(10, 4, 13, 4);
        break;
    case ChartGlyph::Save: // a floppy disk
        p.setBrush(QColor(0, 0, 128));
        p.drawRect(1, 1, 13, 13);
        p.fillRect(4, 2, 8, 5, Qt::white);
        p.fillRect(5, 10, 6, 4, QColor(192, 192, 192));
        break;
    case ChartGlyph::First:
        // A one-pixel-wide bar at x 3 to 4 stands just left of the tip at 5; Last mirrors it with
        // the tip at 10 and the bar at 11.
        p.drawRect(3, 3, 1, 10);
        triangle(p, 5, true);
        break;
    case ChartGlyph::Previous:
        triangle(p, 4, true);
        break;
    case ChartGlyph::Next:
        triangle(p, 11, false);
        break;
    case ChartGlyph::Last:
        triangle(p, 10, false);
        p.drawRect(11, 3, 1, 10);
        break;
    case ChartGlyph::Enlarge:
    case ChartGlyph::Restore: // a magnifier with a plus or a minus
        p.setBrush(Qt::white);
        p.drawEllipse(1, 1, 10, 10);
        // The 2-pixel pen draws only the handle and is set back before the sign. The minus runs
        // from (4, 6) to (8, 6), and only Enlarge crosses it with the vertical at x = 6 to make a
        // plus.
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(10, 10, 14, 14);
        p.setPen(Qt::black);
        p.drawLine(4, 6, 8, 6);
        if (glyph == ChartGlyph::Enlarge)
            p.drawLine(6, 4, 6, 8);
        break;
    }
}

} // namespace

QIcon chartGlyph(ChartGlyph glyph)
{
    const QString name = QString::fromLatin1(themeName(glyph));
    // When the theme lacks the name, the hand-drawn glyph is returned instead, so a button gets an
    // icon either way.
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return drawnIcon([glyph](QPainter& p) { draw(p, glyph); });
}

} // namespace valdrin
