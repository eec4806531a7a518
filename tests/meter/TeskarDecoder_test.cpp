// The Teskar decoder: segment and symbol bits of fourteen bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/CoreTestAccess.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/ReadingChecks.h"

using namespace valdrin;
using namespace valdrin::test;

namespace {
// A fixture whose options always have IFTeskar set, so frames reach the Teskar decoder.
struct TeskarCore : CoreFixture {
    TeskarCore(CoreOptions options = {}) : CoreFixture(withTeskar(options)) {}
    // Takes the options by value and sets only the switch, keeping the caller's other choices such
    // as LocaleDecimal or IFMorvane.
    static CoreOptions withTeskar(CoreOptions o)
    {
        o.switches.IFTeskar = true;
        return o;
    }
    // Feeds one frame, given as the builder's nibble text.
    void frame(const TeskarFrame& f) { teskar({f.nibbles()}); }
};

// True when some item on the drawn dial face has exactly this text. The tests use it to tell which
// dial scale was last drawn.
bool faceShows(const FcommCore& core, std::string_view text)
{
    const auto& face = core.shared().dial.face();
    return std::any_of(face.begin(), face.end(), [&](const DialItem& i) { return i.text == text; });
}
} // namespace

// Every byte all ones sets every segment and symbol bit the decoder reads.
TEST(TeskarDecoder, SegmentTestFrameLightsEverything)
{
    TeskarCore f;
    f.teskar({"FFFFFFFFFFFFFF"});
    EXPECT_EQ(f.digits(), "38888");  // LcdD0 is not this family's
    EXPECT_EQ(f.core.shared().ReadingValue, "-8.8.8.8");
    EXPECT_EQ(f.core.shared().ReadingMode, "DC");
    EXPECT_EQ(f.core.shared().ReadingRange, "AUTO");
    EXPECT_EQ(f.core.shared().ReadingUnit, "unkm%MF*AVHz");
    EXPECT_FALSE(f.shown(Lcd::LCDCS));
    EXPECT_TRUE(f.core.shared().FrequencyMode);
    EXPECT_EQ(f.core.shared().ReadingNumber, -8888);
    for (Lcd e : {Lcd::LcdFH, Lcd::LcdP1, Lcd::LcdP2, Lcd::LcdP3, Lcd::LCDRS, Lcd::LCD232C, Lcd::LCDHold, Lcd::LCDRec,
                  Lcd::LCDBATT, Lcd::LCDDI, Lcd::LCDFm})
        EXPECT_TRUE(f.shown(e)) << lcdName(e);
    // Of the decimal points, only LcdP0 stays off; P1 to P3 are lit.
    EXPECT_FALSE(f.shown(Lcd::LcdP0));
}

// Each case builds a frame from digits and chosen bits and checks value, unit, coupling, range and
// number through expectReading. Each case uses a new core, so no state carries between cases.
TEST(TeskarDecoder, Readings)
{
    struct Case {
        const char* name;
        TeskarFrame frame;
        ExpectedReading reading;
    };
    const Case cases[] = {
        {"volts", TeskarFrame().digits("1234").bit(4, 8).bit(13, 4).bit(1, 4).bit(1, 2), {"1.234", "V", "DC", "AUTO", 1234}},
        {"temperature wins", TeskarFrame().digits("0123").bit(14, 1).bit(13, 8).bit(1, 8).bit(10, 2), {"0123", "#", "", "MANU", 123}},
        {"L outside digit 3 is blank", TeskarFrame().digits("L12L"), {"12", "", "", "MANU", 12}},
        {"negative overload", TeskarFrame().bit(2, 8).digit(2, '0').digit(3, 'L').bit(6, 8), {"-0.L", "", "", "MANU", -40000}},
        {"kilohertz", TeskarFrame().digits("1000").bit(10, 2).bit(13, 2).bit(6, 8), {"10.00", "kHz", "", "AUTO", 1000}},
        {"microamps AC", TeskarFrame().digits("0050").bit(10, 8).bit(13, 8).bit(1, 8), {"0050", "uA", "AC", "MANU", 50}},
    };
    for (const Case& c : cases) {
        TeskarCore f;
        f.frame(c.frame);
        SCOPED_TRACE(c.name);
        expectReading(f.core, c.reading);
    }
}

// The same negative overload frame as in the readings table. The dial sits at 0, the bar goes to
// its family maximum of 40, and the chart gets -40000.
TEST(TeskarDecoder, NegativeOverloadDrivesDialBarAndChart)
{
    TeskarCore f;
    f.frame(TeskarFrame().bit(2, 8).digit(2, '0').digit(3, 'L').bit(6, 8));
    EXPECT_EQ(f.digits(), "3_0@_");
    EXPECT_EQ(f.core.lastReport().dial, 0);
    EXPECT_EQ(f.core.lcd().PBar2Position, 40);
    EXPECT_EQ(f.core.lastReport().chart, -40000);
}

// Frames go hertz, hertz, volts. The first hertz frame draws the ±5000 axis and the "-50" dial
// face.
TEST(TeskarDecoder, FrequencyModeRedrawsDialAndAxisOnlyWhenItChanges)
{
    TeskarCore f;
    const TeskarFrame hertz = TeskarFrame().digits("1000").bit(13, 2);
    const TeskarFrame volts = TeskarFrame().digits("1000").bit(13, 4);
    f.frame(hertz);
    EXPECT_TRUE(faceShows(f.core, "-50"));
    EXPECT_EQ(f.core.shared().chart.leftAxisMaximum(), 5000);
    EXPECT_EQ(f.core.shared().chart.leftAxisMinimum(), -5000);
    // If the second hertz frame redrew the axis, it would overwrite this ±1. Keeping 1 proves the
    // redraw happens only on a change of mode.
    CoreTestAccess::shared(f.core).chart.setLeftAxis(-1, 1);  // a redraw now would put the axis back
    f.frame(hertz);
    EXPECT_EQ(f.core.shared().chart.leftAxisMaximum(), 1);
    // Switching back to volts redraws both, to ±40000 and a face with "-40".
    f.frame(volts);
    EXPECT_FALSE(faceShows(f.core, "-50"));
    EXPECT_TRUE(faceShows(f.core, "-40"));
    EXPECT_EQ(f.core.shared().chart.leftAxisMaximum(), 40000);
    EXPECT_EQ(f.core.shared().chart.leftAxisMinimum(), -40000);
}

// A comma locale and the IFMorvane switch together. The first frame shows the comma in the value
// and lights TRMS. The second frame, with the point bit moved, reports a trace and clears both
// TRMS symbols.
TEST(TeskarDecoder, MovedPointStartsATraceCommaSeparatorAndTrmsSwitch)
{
    CoreOptions options;
    options.LocaleDecimal = ",";
    options.switches.IFMorvane = true;
    TeskarCore f(options);
    f.frame(TeskarFrame().digits("1234").bit(4, 8).bit(13, 4).bit(1, 8));
    EXPECT_EQ(f.core.shared().ReadingValue, "1,234");
    EXPECT_EQ(f.core.shared().ReadingNumber, 1234);
    EXPECT_TRUE(f.shown(Lcd::LCDTRMS));
    f.frame(TeskarFrame().digits("1234").bit(6, 8).bit(13, 4));
    EXPECT_TRUE(f.core.lastReport().trace);
    EXPECT_FALSE(f.shown(Lcd::LCDTRMS));
    EXPECT_FALSE(f.shown(Lcd::LCDTRMST));
}

// The lone minus leaves "-" as the value text, and its integer conversion gives the one error. The
// digits keep the earlier frame's "1234", while the minus sign already reflects the new frame. No
// second row is recorded.
TEST(TeskarDecoder, BlankDisplayFailsBeforeTheBlockAndKeepsTheOldDigits)
{
    TeskarCore f;
    f.frame(TeskarFrame().digits("1234"));
    f.frame(TeskarFrame().bit(2, 8));  // a lone minus sign
    ASSERT_EQ(f.messages.errors.size(), 1u);
    EXPECT_EQ(f.messages.errors[0], "'-' is not a valid integer value");
    EXPECT_EQ(f.digits(), "31234");
    EXPECT_TRUE(f.shown(Lcd::LcdFH));  // the sign already shows the new frame
    EXPECT_EQ(f.core.table().size(), 1u);
}
