// The window's check boxes: the box as the classic look draws it, whatever the
// control's colours, and captions that stand whole within their controls.
#include "WindowFixture.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QImage>
#include <gtest/gtest.h>

using namespace valdrin;
using namespace valdrin::test;

namespace {
struct Counts {
    int white = 0, black = 0, other = 0;
};

// The pixels of a rectangle of the picture by colour.
Counts countColours(const QImage& image, QRect area)
{
    Counts c;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y) & 0xFFFFFF;
            (p == 0xFFFFFF ? c.white : p == 0 ? c.black : c.other)++;
        }
    return c;
}

// Where a check box's caption starts, in the box's coordinates.
int captionLeft(const QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).x();
}

// The columns that text, drawn from x, inks (its bounding box), first and last.
std::pair<int, int> inked(const QFontMetrics& metrics, int x, const QString& text)
{
    const QRect bounds = metrics.boundingRect(text);
    return {x + bounds.left(), x + bounds.right()};
}
} // namespace

TEST(WindowCheckBoxes, TheBoxIsWhiteInADarkFrameWithABlackTick)
{
    WindowFixture f;
    for (const char* name : {"RepeatSet", "RecordSI"}) {
        SCOPED_TRACE(name);
        auto* box = f.find<QCheckBox>(name);
        ASSERT_NE(box, nullptr);
        // The 13-pixel box, centred on the control's height at its left.
        const int top = (box->height() - 13) / 2;
        const QRect frame(0, top, 13, 13);
        const QRect inside = frame.adjusted(2, 2, -2, -2);
        for (bool checked : {false, true}) {
            box->setChecked(checked);
            const QImage picture = box->grab().toImage();
            // The control keeps its grey beside the box.
            EXPECT_EQ(QColor(picture.pixel(frame.right() + 2, 1)), QColor(128, 128, 128));
            // Dark lines along the top and the left of the frame.
            for (int i = 1; i < 11; ++i) {
                EXPECT_LT(qGray(picture.pixel(frame.left() + 1, top + i)), 100) << "left " << i;
                EXPECT_LT(qGray(picture.pixel(frame.left() + i, top + 1)), 100) << "top " << i;
            }
            const Counts c = countColours(picture, inside);
            EXPECT_EQ(c.other, 0) << "only white and the tick's black inside";
            if (checked) {
                EXPECT_GE(c.black, 7) << "a black tick";
                EXPECT_GT(c.white, c.black);
            } else {
                EXPECT_EQ(c.white, inside.width() * inside.height()) << "an empty white box";
            }
        }
    }
}

// Each caption ends within its control (the grey window around it is the next
// control's), and the parts of "Sampling Interval           'S" stand clear of the
// interval edit that lies over its middle, with a column between.
TEST(WindowCheckBoxes, CaptionsStandWholeWithinTheirControls)
{
    WindowFixture f;
    f.find("Panel2")->show();
    for (const char* name : {"RepeatSet", "RecordSI", "RecallCheck"}) {
        SCOPED_TRACE(name);
        auto* box = f.find<QCheckBox>(name);
        ASSERT_NE(box, nullptr);
        EXPECT_GE(captionLeft(box), 13 + 4) << "the caption after the box and a 4-pixel gap";
        const auto [first, last] = inked(QFontMetrics(box->font()), captionLeft(box), box->text());
        EXPECT_GE(first, 13);
        EXPECT_LT(last, box->width());
    }
    auto* repeat = f.find<QCheckBox>("RepeatSet");
    auto* sampling = f.find<QCheckBox>("RecordSI");
    const int repeatEnd = repeat->x() + inked(QFontMetrics(repeat->font()), captionLeft(repeat), repeat->text()).second;
    EXPECT_LT(repeatEnd + 1, sampling->x()) << "\"Repeat\" ends a column before the Sampling box";

    const QRect edit = f.find<QLineEdit>("RecordSITime")->geometry();
    const QFontMetrics metrics(sampling->font());
    const QString caption = sampling->text();
    const qsizetype tail = caption.indexOf(u'\'');
    const int left = sampling->x() + captionLeft(sampling);
    const int intervalEnd = inked(metrics, left, caption.left(tail).trimmed()).second;
    const int tailStart = inked(metrics, left + metrics.horizontalAdvance(caption.left(tail)), caption.mid(tail)).first;
    EXPECT_LT(intervalEnd + 1, edit.left()) << "\"Interval\" ends a column before the edit";
    EXPECT_GT(tailStart - 1, edit.right()) << "\"'S\" starts a column after the edit";
}
