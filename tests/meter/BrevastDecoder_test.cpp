// The Brevast decoder: range, four digit characters, function and status nibbles.
#include <gtest/gtest.h>

#include "tests/support/CoreFixture.h"
#include "tests/support/ReadingChecks.h"

using namespace valdrin;
using namespace valdrin::test;

namespace {
// Builds core options that set only the two decoder switches, so every case differs from a default
// core only by IFDornel and IFBrevast.
CoreOptions brevastOptions(bool dornel = false, bool brevast = false)
{
    CoreOptions o;
    o.switches.IFDornel = dornel;
    o.switches.IFBrevast = brevast;
    return o;
}

// Gives one character per digit position, '1' when that LCD element is shown and '0' when it is
// hidden, in the order LcdDa, LcdDb, LcdDc, LcdDd; "0110" means only the middle two are lit.
std::string visibleDigits(const CoreFixture& f)
{
    std::string out;
    for (Lcd e : {Lcd::LcdDa, Lcd::LcdDb, Lcd::LcdDc, Lcd::LcdDd})
        out += f.shown(e) ? '1' : '0';
    return out;
}
} // namespace

TEST(BrevastDecoder, Readings)
{
    struct Case {
        const char* frame;  // R D1 D2 D3 D4 F status8 char9 status10
        bool dornel, brevast;
        ExpectedReading reading;
        const char* visible;  // LcdDa..LcdDd
    };
    // Some frames appear twice with different switches, so the switch alone must explain the
    // difference: "012342000" reads "1234" "Hz" with both off, and "1.234" "kHz" with either
    // IFDornel or IFBrevast on.
    const Case cases[] = {
        {"11234B00A", false, false, {"1.234", "V", "DC", "AUTO", 1234}, "1111"},
        {"40012B00A", false, false, {"0012", "V", "DC", "AUTO", 12}, "0011"},
        {"012343100", false, false, {"0L.", "*", "", "MANU", 40001}, "0110"},
        {"001233100", false, false, {"0L.", "*", "", "MANU", 40001}, "0010"},  // the point-3 rule hides digit 2 too
        {"012345000", false, false, {"123", "&*", "", "MANU", 123}, "1111"},
        {"012345000", true, false, {"123", "&**", "", "MANU", 123}, "1111"},
        {"012341000", false, false, {"1.23", ")V", "", "MANU", 123}, "1111"},
        {"012342000", false, false, {"1234", "Hz", "", "MANU", 1234}, "1111"},
        {"012342000", true, false, {"1.234", "kHz", "", "MANU", 1234}, "1111"},
        {"012342000", false, true, {"1.234", "kHz", "", "MANU", 1234}, "1111"},
        {"11234B01A", false, false, {"12.34", "kHz", "DC", "AUTO", 1234}, "1111"},
        {"012344000", false, false, {"1234", "?", "", "MANU", 1234}, "1111"},
        {"012344800", false, false, {"1234", "#", "", "MANU", 1234}, "1111"},
        {"312343404", false, false, {"-123.4", "k*", "AC", "MANU", -1234}, "1111"},
        {"312346000", false, false, {"1.234", "uF", "", "MANU", 1234}, "1111"},
        {"012342800", false, false, {"12.34", "kRPM", "", "MANU", 1234}, "1111"},
    };
    // A new fixture for each case keeps the previous case's trace, extremes and logs out of this
    // one.
    for (const Case& c : cases) {
        CoreFixture f(brevastOptions(c.dornel, c.brevast));
        f.brevast({c.frame});
        // The trace names the frame and the switches set, so a failing expectation points at its
        // row.
        SCOPED_TRACE(std::string(c.frame) + (c.dornel ? " IFDornel" : "") + (c.brevast ? " IFBrevast" : ""));
        expectReading(f.core, c.reading);
        EXPECT_EQ(visibleDigits(f), c.visible);
    }
}

TEST(BrevastDecoder, PanelOfVoltsOverloadAndContinuity)
{
    CoreFixture volts;
    volts.brevast({"11234B00A"});
    for (Lcd e : {Lcd::LcdV, Lcd::LcdDc1, Lcd::LcdAuto, Lcd::LCDRS, Lcd::LCD232C, Lcd::LcdP1})
        EXPECT_TRUE(volts.shown(e)) << lcdName(e);
    // The volts frame also lights the RS and 232C link elements and LcdP1, the point after the
    // first digit that gives "1.234".
    EXPECT_EQ(volts.digits(), "31234");
    // The logged line is the nine frame characters with "A" before them and "D" after them.
    EXPECT_EQ(volts.core.frameLog().back(), "A11234B00AD");

    CoreFixture over;
    over.brevast({"012343100"});
    // The overload frame's reading is 40001, but the dial stops at 800, the bar at 40 and the
    // chart at 40000.
    EXPECT_EQ(over.core.lastReport().dial, 800);
    EXPECT_EQ(over.core.lcd().PBar2Position, 40);
    EXPECT_EQ(over.core.lastReport().chart, 40000);  // full scale, not one more
    EXPECT_EQ(over.digits(), "310@4");

    CoreFixture diode;
    // The diode frame, function character 1 with status 1, puts the bar at 25 rather than the
    // overload frame's 40.
    diode.brevast({"012341100"});
    EXPECT_EQ(diode.core.lcd().PBar2Position, 25);

    // The continuity frame lights LCDFm and LCDohm, hides LcdP3 and leaves the last digit's
    // caption empty.
    CoreFixture beep;
    beep.brevast({"012345000"});
    EXPECT_TRUE(beep.shown(Lcd::LCDFm));
    EXPECT_TRUE(beep.shown(Lcd::LCDohm));
    EXPECT_FALSE(beep.shown(Lcd::LcdP3));
    EXPECT_EQ(beep.core.lcd().caption(Digit::LcdDd), "");

    CoreFixture hertz;
    hertz.brevast({"11234B01A"});
    EXPECT_FALSE(hertz.shown(Lcd::LcdV));
    EXPECT_TRUE(hertz.shown(Lcd::LCDHz));
    EXPECT_TRUE(hertz.shown(Lcd::LCDk));
}

// 10010 identical frames leave exactly 10000 lines, so the frame log's line bound drops the ten
// oldest.
TEST(BrevastDecoder, FrameLogIsBounded)
{
    CoreFixture f;
    for (int i = 0; i < 10010; ++i)
        f.brevast({"11234B00A"});
    EXPECT_EQ(f.core.frameLog().size(), 10000u);
}
