// The recording row's check boxes on the grey window: the box as the classic look
// draws it, whatever the control's colours.
#include "WindowFixture.h"

#include <QCheckBox>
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
