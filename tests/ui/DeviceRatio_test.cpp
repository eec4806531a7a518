// The drawn parts of the window on a scaled screen: each is drawn at the surface's
// device pixel ratio, not drawn at 1 and enlarged, and comes back unchanged at 1.
// A picture drawn at 1 and enlarged by 2 has every 2 x 2 block at even coordinates
// in one colour; a part drawn at ratio 2 has slanted edges (digit segments, the
// needle, glyph strokes, label text) that cut through such blocks.
#include "ui/ChartGlyphs.h"
#include "ui/ChartPainter.h"
#include "ui/ChartPicture.h"
#include "ui/ChartView.h"
#include "ui/ConnectionPicture.h"
#include "ui/DialView.h"
#include "ui/LcdPanel.h"
#include "ui/ReadingGridModel.h"
#include "ui/UnitColumnDelegate.h"

#include "tests/support/CoreFixture.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace valdrin {
namespace {

using test::CoreFixture;
using test::ScriptedFileDialogs;

// The widget as a surface of `ratio` device pixels to a logical one shows it.
QImage rendered(QWidget& widget, qreal ratio)
{
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image.convertToFormat(QImage::Format_RGB32);
}

// The device pixels of a logical area of a picture.
QRect devicePixels(const QImage& image, QRect logical)
{
    const qreal r = image.devicePixelRatio();
    return QRect((QPointF(logical.topLeft()) * r).toPoint(), (QSizeF(logical.size()) * r).toSize()) & image.rect();
}

// 2 x 2 blocks at even device coordinates within the logical area that hold more
// than one colour.
int unevenBlocks(const QImage& image, QRect area)
{
    const QRect pixels = devicePixels(image, area);
    int uneven = 0;
    for (int y = pixels.top() & ~1; y + 1 <= pixels.bottom(); y += 2)
        for (int x = pixels.left() & ~1; x + 1 <= pixels.right(); x += 2) {
            const QRgb c = image.pixel(x, y);
            uneven += image.pixel(x + 1, y) != c || image.pixel(x, y + 1) != c || image.pixel(x + 1, y + 1) != c;
        }
    return uneven;
}

// The box of the dark pixels within the logical area, in logical pixels.
std::optional<QRectF> inkBox(const QImage& image, QRect area)
{
    const QRect pixels = devicePixels(image, area);
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    if (left > right)
        return std::nullopt;
    const qreal r = image.devicePixelRatio();
    return QRectF(QPointF(left / r, top / r), QPointF(right / r, bottom / r));
}

// One cell of the reading grid's Unit column, painted by its delegate.
class UnitCell final : public QWidget {
public:
    UnitCell() : table_(oneReading()), model_(table_, "%H:%M:%S"), delegate_(ReadingGridModel::UnitColumn)
    {
        resize(35, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QStyleOptionViewItem option;
        option.rect = rect();
        option.palette.setColor(QPalette::Text, Qt::black);
        delegate_.paint(&painter, option, model_.index(0, ReadingGridModel::UnitColumn));
    }

private:
    static ReadingTable oneReading()
    {
        ReadingTable table;
        table.appendReading(1, 0, "DC", "1", "k*", "AUTO");
        return table;
    }

    ReadingTable table_;
    ReadingGridModel model_;
    UnitColumnDelegate delegate_;
};

// A drawn part of the window, made, and the area of it where its picture shows
// slanted edges.
struct Made {
    std::unique_ptr<QWidget> widget;
    QRect area;
};
// `fewest` is about half of the uneven blocks that the part drawn at ratio 2 shows
// in its area.
struct Part {
    const char* name;
    std::function<Made()> make;
    int fewest;
};

std::vector<Part> parts(CoreFixture& core, ScriptedFileDialogs& dialogs)
{
    return {
        {"LCD panel: the digit LcdDa",
         [] { return Made{std::make_unique<LcdPanel>(), QRect(88, 20, 38, 112)}; },
         200},
        {"dial: the needle",
         [&core] {
             core.zentor({"200001121"});  // 2.0000 V: a slanted needle
             auto dial = std::make_unique<DialView>(core.core, nullptr);
             dial->refresh();
             const DialPoint tip = core.core.shared().dial.NeedleTip;
             // Below the band: the needle alone on the white face, down to the lower edge.
             const QRect area(QPoint(tip.x - 3, tip.y + 6), QPoint(tip.x + 40, dial->height() - 3));
             return Made{std::move(dial), area};
         },
         15},
        {"chart: the left axis labels",
         [&core, &dialogs] {
             auto chart = std::make_unique<ChartView>(core.core, core.messages, dialogs, nullptr);
             const ChartLayout layout = chartLayout(chart->size(), QFontMetrics(chart->font()));
             // Up to the ticks, whose ends a wider pen takes a device pixel further.
             const QRect area(QPoint(3, layout.plot.top() - 8),
                              QPoint(layout.axisX - ChartTickLength - 2, layout.plot.bottom()));
             return Made{std::move(chart), area};
         },
         1500},
        {"Unit column: k and the ohm sign",
         [] { return Made{std::make_unique<UnitCell>(), QRect(0, 0, 35, 18)}; },
         40},
        {"link picture CONok: the range knob",
         [] { return Made{std::make_unique<ConnectionPicture>(true), QRect(16, 9, 9, 9)}; },
         15},
        {"chart tool button BTPrevious: its triangle",
         [] {
             auto button = std::make_unique<QToolButton>();
             button->setIcon(chartGlyph(ChartGlyph::Previous));
             button->resize(23, 23);
             return Made{std::move(button), QRect(4, 4, 16, 16)};
         },
         100},
    };
}

class DeviceRatio : public ::testing::Test {
protected:
    CoreFixture core;
    ScriptedFileDialogs dialogs;
    const std::vector<Part> all = parts(core, dialogs);
    std::vector<Made> made;
    void SetUp() override
    {
        for (const Part& p : all)
            made.push_back(p.make());
    }
};

TEST_F(DeviceRatio, EachPartIsDrawnAtTheSurfacesRatio)
{
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Part& p = all[i];
        Made& m = made[i];
        SCOPED_TRACE(p.name);
        const QImage at1 = rendered(*m.widget, 1);
        const QImage at2 = rendered(*m.widget, 2);
        ASSERT_EQ(at2.size(), at1.size() * 2);
        EXPECT_GE(unevenBlocks(at2, m.area), p.fewest);
        // Back at ratio 1 the part looks as it did before it was drawn at 2.
        EXPECT_EQ(rendered(*m.widget, 1), at1);
    }
}

// At fractional ratios too the ink stands where it stands at 1, whole: no glyph cut
// at its picture's edge, nothing moved by more than a logical pixel.
TEST_F(DeviceRatio, AtFractionalRatiosTheInkStandsWhereItDoesAtOne)
{
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Part& p = all[i];
        Made& m = made[i];
        SCOPED_TRACE(p.name);
        const std::optional<QRectF> at1 = inkBox(rendered(*m.widget, 1), m.area);
        ASSERT_TRUE(at1);
        for (const qreal ratio : {1.25, 1.5, 2.0}) {
            SCOPED_TRACE(ratio);
            const std::optional<QRectF> scaled = inkBox(rendered(*m.widget, ratio), m.area);
            ASSERT_TRUE(scaled);
            EXPECT_NEAR(scaled->left(), at1->left(), 1.0);
            EXPECT_NEAR(scaled->top(), at1->top(), 1.0);
            EXPECT_NEAR(scaled->right(), at1->right(), 1.0);
            EXPECT_NEAR(scaled->bottom(), at1->bottom(), 1.0);
        }
    }
}

// Copies of the cached pictures side by side (a dial repainted band by band) meet
// without a seam at a fractional ratio: the dial repainted in strips of 5 logical
// rows looks as the dial repainted whole.
TEST_F(DeviceRatio, PicturesCopiedInStripsMeetWithoutSeams)
{
    Made& dial = made[1];
    const qreal ratio = 1.5;
    const QImage whole = rendered(*dial.widget, ratio);
    QImage strips(whole.size(), QImage::Format_ARGB32_Premultiplied);
    strips.setDevicePixelRatio(ratio);
    strips.fill(Qt::magenta);
    for (int top = 0; top < dial.widget->height(); top += 5)
        dial.widget->render(&strips, QPoint(0, top), QRegion(0, top, dial.widget->width(), 5));
    EXPECT_EQ(strips.convertToFormat(QImage::Format_RGB32), whole);
}

// The saved picture is the chart at its logical size, whatever ratio the chart was
// last shown at.
TEST_F(DeviceRatio, TheSavedChartKeepsItsLogicalSize)
{
    Made& chart = made[2];
    rendered(*chart.widget, 2);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    dialogs.answers = {dir.filePath("chart.bmp").toStdString()};
    static_cast<ChartView&>(*chart.widget).BtSaveClick();
    const QImage saved(dir.filePath("chart.bmp"), "BMP");
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), chart.widget->size());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
              chartPicture(core.core.shared().chart, chart.widget->size(), chart.widget->font()).convertToFormat(QImage::Format_RGB32));
}

// Run with QT_SCALE_FACTOR=2: the screen's own ratio reaches every part.
TEST_F(DeviceRatio, OnAScaledScreenThePartsAreDrawnAtItsRatio)
{
    if (qApp->devicePixelRatio() < 2)
        GTEST_SKIP() << "the screen is not scaled by 2 (QT_SCALE_FACTOR)";
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Part& p = all[i];
        Made& m = made[i];
        SCOPED_TRACE(p.name);
        const QImage grabbed = m.widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(grabbed.devicePixelRatio(), qApp->devicePixelRatio());
        EXPECT_GE(unevenBlocks(grabbed, m.area), p.fewest);
    }
}

} // namespace
} // namespace valdrin
