// The glyph faces: every character the meter's texts use has a drawing, the digit
// face lights the right segments, sizes follow the pixel height.
#include "ui/Glyphs.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace valdrin {
namespace {

// Renders a text black on white and tells whether the pixel at (x, y) is dark.
class Rendered {
public:
    // Sizes the image to the text's advance width plus 4 pixels and its pixel height plus 4, so
    // glyphs drawn from the origin (0, 0) stay inside with a margin to spare.
    Rendered(GlyphFont font, std::string_view text, int height)
        : image(static_cast<int>(glyphTextWidth(font, height, text)) + 4, height + 4, QImage::Format_RGB32)
    {
        // White background, so the only pixels that read dark are the ones the glyphs put there.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        drawGlyphText(painter, font, QPointF(0, 0), height, text);
    }
    // Dark means a grey level below 128, so faint antialiased edges count as light; fractional
    // probe coordinates are truncated, so (19.5, 18) reads pixel (19, 18).
    bool dark(qreal x, qreal y) const { return qGray(image.pixel(static_cast<int>(x), static_cast<int>(y))) < 128; }
    // Counts every dark pixel in the image, margin included; 0 means the text left no ink.
    int darkPixels() const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += dark(x, y);
        return n;
    }
    QImage image;
};

TEST(GlyphsTest, TheSymbolFaceDrawsEveryCharacterOfTheMetersTexts)
{
    // Every character the meter's texts use must have a glyph and a non-empty outline in the
    // symbol face.
    const std::string_view characters = "+*%\"!$)&#?(MmkunVAFHzCDUTORSPW0123456789.-";
    for (const char c : characters) {
        EXPECT_TRUE(hasGlyph(GlyphFont::KelvoA2, c)) << c;
        EXPECT_FALSE(glyphPath(GlyphFont::KelvoA2, c).isEmpty()) << c;
    }
    // Beyond that list, every plain letter in both cases must have an outline too.
    for (char c = 'A'; c <= 'Z'; ++c)
        EXPECT_FALSE(glyphPath(GlyphFont::KelvoA2, c).isEmpty()) << c;
    for (char c = 'a'; c <= 'z'; ++c)
        EXPECT_FALSE(glyphPath(GlyphFont::KelvoA2, c).isEmpty()) << c;
    // The symbols are drawings of their own, not the letters they stand for.
    EXPECT_NE(glyphPath(GlyphFont::KelvoA2, '*'), glyphPath(GlyphFont::KelvoA2, 'O'));
    EXPECT_NE(glyphPath(GlyphFont::KelvoA2, '+'), glyphPath(GlyphFont::KelvoA2, 'u'));
    // A space has a glyph with an empty outline, so it puts no ink down.
    EXPECT_TRUE(glyphPath(GlyphFont::KelvoA2, ' ').isEmpty());
}

struct Digit {
    char c;
    // Segments are named a to g: a is the top, b and c the right side, d the bottom, e and f the
    // left side, g the middle bar.
    const char* segments;  // lit segments among a..g
};

class SevenSegmentTest : public ::testing::TestWithParam<Digit> {};

// Samples the middle of each segment of a 100-pixel digit.
TEST_P(SevenSegmentTest, LightsItsSegments)
{
    // Each case draws one character at 100 pixels high, where a digit is 38 pixels wide.
    const Rendered digit(GlyphFont::KelvoA3, std::string(1, GetParam().c), 100);
    // Probe points: a, g and d on the centre column x = 19 at heights 18, 55 and 92; b and c on
    // the right column x = 32; e and f on the left column x = 6.
    const std::pair<char, QPointF> probes[] = {{'a', {19, 18}}, {'b', {32, 36}}, {'c', {32, 74}}, {'d', {19, 92}},
                                               {'e', {6, 74}},  {'f', {6, 36}},  {'g', {19, 55}}};
    // A probe must be dark exactly when its letter is in the case's string; for '1' ("bc") only
    // (32, 36) and (32, 74) are dark and the other five probes are light.
    const std::string lit = GetParam().segments;
    for (const auto& [segment, at] : probes)
        EXPECT_EQ(digit.dark(at.x(), at.y()), lit.find(segment) != std::string::npos)
            << "'" << GetParam().c << "' segment " << segment;
}

// Besides the hex digits, '-' lights only the middle bar, '@' lights d, e and f, and ' ' lights
// nothing.
INSTANTIATE_TEST_SUITE_P(Digits, SevenSegmentTest,
                         ::testing::Values(Digit{'0', "abcdef"}, Digit{'1', "bc"}, Digit{'2', "abdeg"},
                                           Digit{'3', "abcdg"}, Digit{'4', "bcfg"}, Digit{'5', "acdfg"},
                                           Digit{'6', "acdefg"}, Digit{'7', "abc"}, Digit{'8', "abcdefg"},
                                           Digit{'9', "abcdfg"}, Digit{'-', "g"}, Digit{'@', "def"},
                                           Digit{'A', "abcefg"}, Digit{'B', "cdefg"}, Digit{'C', "adef"},
                                           Digit{'D', "bcdeg"}, Digit{'E', "adefg"}, Digit{'F', "aefg"},
                                           Digit{' ', ""}),
                         [](const ::testing::TestParamInfo<Digit>& p) {
                             // Test names may only use letters, digits and underscores, so '-',
                             // '@' and ' ' get words, and every other character becomes "Char"
                             // plus itself, as in "Char7".
                             switch (p.param.c) {
                             case '-': return std::string("Minus");
                             case '@': return std::string("OverloadL");
                             case ' ': return std::string("Blank");
                             default: return std::string("Char") + p.param.c;
                             }
                         });

TEST(GlyphsTest, AnEmptyTextDrawsNothing)
{
    // An empty text has width 0, so the image is only the 4 by 104 margin, and it must stay
    // entirely white.
    EXPECT_EQ(Rendered(GlyphFont::KelvoA3, "", 100).darkPixels(), 0);
    EXPECT_EQ(Rendered(GlyphFont::KelvoA2, "", 24).darkPixels(), 0);
    EXPECT_EQ(glyphTextWidth(GlyphFont::KelvoA2, 24, ""), 0);
}

TEST(GlyphsTest, SizeFollowsThePixelHeight)
{
    // A digit is as wide as the LCD's digit labels: 38 pixels at a height of 100.
    EXPECT_DOUBLE_EQ(glyphTextWidth(GlyphFont::KelvoA3, 100, "8"), 38);
    // Width scales linearly with height: "mV" at 48 pixels is exactly twice as wide as at 24.
    EXPECT_DOUBLE_EQ(glyphTextWidth(GlyphFont::KelvoA2, 48, "mV"), 2 * glyphTextWidth(GlyphFont::KelvoA2, 24, "mV"));
    const QRectF small = glyphTextPath(GlyphFont::KelvoA2, 24, "AUTO").boundingRect();
    const QRectF large = glyphTextPath(GlyphFont::KelvoA2, 48, "AUTO").boundingRect();
    EXPECT_NEAR(large.height(), 2 * small.height(), 1e-6);
    // The outline stays inside the box the caller asks for: between 0 and the pixel height, and no
    // wider than the advance width.
    EXPECT_LE(large.bottom(), 48.0);
    EXPECT_GE(large.top(), 0.0);
    EXPECT_LE(large.right(), glyphTextWidth(GlyphFont::KelvoA2, 48, "AUTO"));
}

TEST(GlyphsTest, BoldDrawsHeavierStrokes)
{
    // A bold outline is wider than the plain one for the same text and height.
    EXPECT_GT(glyphTextPath(GlyphFont::KelvoA2, 20, "AC", true).boundingRect().width(),
              glyphTextPath(GlyphFont::KelvoA2, 20, "AC").boundingRect().width());
}

TEST(GlyphsTest, TextIsDrawnInThePensColourAtItsPlace)
{
    // The text is drawn at x = 30, so any ink further left would mean it was not placed at the
    // point given.
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::red);
    drawGlyphText(painter, GlyphFont::KelvoA2, QPointF(30, 10), 24, "V");
    painter.end();
    int red = 0, leftOfText = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c != Qt::white) {
                // Only strongly red pixels count, so antialiased edges blended with white are left
                // out.
                red += c.red() > 200 && c.green() < 100;
                // Allows one pixel of antialiasing spill at x = 29; any non-white pixel before
                // that counts as drawn out of place.
                leftOfText += x < 29;
            }
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(leftOfText, 0);
}

} // namespace
} // namespace valdrin
