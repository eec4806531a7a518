// The post-decode block: alarm, traces and extremes, dial, time stamp, bar, chart.
#include <gtest/gtest.h>

#include "record/TimeText.h"
#include "tests/support/CoreFixture.h"
#include "tests/support/CoreTestAccess.h"

using namespace valdrin;
using namespace valdrin::test;

// The two points seeded beforehand are gone after the first frame: each of the two series holds
// two points, and series 1's second value is this frame's 0.
TEST(PostDecode, FirstFrameStartsATraceAndEmptiesTheChart)
{
    CoreFixture f;
    CoreTestAccess::shared(f.core).chart.addPoint(0, 5);
    CoreTestAccess::shared(f.core).chart.addPoint(1, 5);
    f.zentor({"000000000"});
    EXPECT_TRUE(f.core.lastReport().trace);
    EXPECT_EQ(f.core.shared().chart.pointCount(0), 2u);  // the sample point and this frame's
    EXPECT_EQ(f.core.shared().chart.pointCount(1), 2u);
    EXPECT_EQ(f.core.shared().chart.pointValue(1, 1), 0);
}

// The trace flag is set when the unit or the decimal point differs from the previous frame. A
// change from AC to DC alone does not set it, and range 7's lack of a point counts as different
// from point 2.
TEST(PostDecode, TraceFollowsUnitAndPointNotCoupling)
{
    CoreFixture f;
    struct Step {
        const char* frame;
        bool trace;
    };
    const Step steps[] = {
        {"400001221", true},   // 40.000 V
        {"400001211", false},  // AC instead of DC: same unit, same point
        {"400003221", true},   // 400.00 V: the point moved
        {"400007221", true},   // range 7 has no point: "none" differs from 2
        {"123457221", false},  // still no point
        {"400001221", true},   // back to a point although the unit stays "V"
        {"400003321", true},   // mV
    };
    for (const Step& s : steps) {
        f.zentor({s.frame});
        EXPECT_EQ(f.core.lastReport().trace, s.trace) << s.frame;
    }
}

// A trace-start frame leaves the extreme numbers as they were; only the following frames update
// them, so max 3.0000 and min 1.0000 come from frames two and three.
TEST(PostDecode, ExtremesCaptionsLagOneFrameAtATraceStart)
{
    CoreFixture f;
    f.zentor({"200001121", "300001121", "100001121"});  // the first frame starts the trace
    EXPECT_EQ(f.core.controls().limits.MaxText, "3.0000");
    EXPECT_EQ(f.core.controls().limits.MinText, "1.0000");
    // The mV frame starts a new trace. The units switch to mV at once, but the numbers change only
    // with the next frame, both to 050.00.
    f.zentor({"050003321"});  // mV: a new trace
    EXPECT_EQ(f.core.controls().limits.MaxText, "3.0000");
    EXPECT_EQ(f.core.controls().limits.MinText, "1.0000");
    EXPECT_EQ(f.core.controls().limits.MaxTextU, "mV");
    EXPECT_EQ(f.core.controls().limits.MinTextU, "mV");
    f.zentor({"050003321"});
    EXPECT_EQ(f.core.controls().limits.MaxText, "050.00");
    EXPECT_EQ(f.core.controls().limits.MinText, "050.00");
}

// The limit is compared with the five digits as one number: 01000 equals 1000 and is no alarm,
// 01001 is above it and alarms. The two alarming frames give two beeps, and unchecking the box
// clears the alarm even at 40000.
TEST(PostDecode, UpperLimitAlarmIsStrictAndArmedByItsCheckBox)
{
    CoreFixture f;
    f.core.SetmaxExit("1000");
    f.core.SetmaxExit(true);
    struct Step {
        const char* frame;
        bool alarm;
    };
    for (const Step& s : {Step{"010001121", false}, Step{"010011121", true}, Step{"010011121", true},
                          Step{"009991121", false}}) {
        f.zentor({s.frame});
        EXPECT_EQ(f.core.lcd().oltext, s.alarm) << s.frame;
    }
    EXPECT_EQ(f.beeper.beeps, 2);  // once for every frame out of limits
    f.core.SetmaxExit(false);
    f.zentor({"400001121"});
    EXPECT_FALSE(f.core.lcd().oltext);

    CoreFixture low;
    low.core.SetMinExit("-5");
    low.core.SetMinExit(true);
    // Status 5 makes the reading negative, -6, which is below -5 and sets the alarm.
    low.zentor({"000061125"});
    EXPECT_TRUE(low.core.lcd().oltext);
}

TEST(PostDecode, OverloadAgainstAFullScaleLimit)
{
    // The overload frame counts as 40000 against the limit, so 40000 does not alarm and 39999
    // does.
    for (auto [limit, alarm] : {std::pair{"40000", false}, std::pair{"39999", true}}) {
        CoreFixture f;
        f.core.SetmaxExit(limit);
        f.core.SetmaxExit(true);
        f.zentor({"A30003400"});
        EXPECT_EQ(f.core.lcd().oltext, alarm) << limit;
    }
}

TEST(PostDecode, DialBarAndChartPositions)
{
    struct Case {
        const char* frame;
        int32_t dial, bar, chart;
    };
    // In these cases the dial is 400 plus the reading over 100, so 12345 gives 523 and -12345
    // gives 277. The bar is the magnitude over 1000 but never below 1, and the chart takes the
    // signed reading.
    const Case cases[] = {
        {"123451121", 523, 12, 12345}, {"123451125", 277, 12, -12345}, {"A30003400", 800, 40, 40000},
        {"A30003404", 0, 40, -40000},  {"001231121", 401, 1, 123},     {"019991121", 419, 1, 1999},
        {"AC0001100", 400, 1, 0},
    };
    for (const Case& c : cases) {
        CoreFixture f;
        f.zentor({c.frame});
        EXPECT_EQ(f.core.lastReport().dial, c.dial) << c.frame;
        EXPECT_EQ(f.core.lcd().PBar2Position, c.bar) << c.frame;
        EXPECT_EQ(f.core.lastReport().chart, c.chart) << c.frame;
        // Both chart series receive the same value as their second point.
        EXPECT_EQ(f.core.shared().chart.pointValue(0, 1), c.chart) << c.frame;
        EXPECT_EQ(f.core.shared().chart.pointValue(1, 1), c.chart) << c.frame;
    }
}

TEST(PostDecode, RecallStampAdvancesBeforeRecording)
{
    struct Case {
        const char *h, *m, *s, *interval, *expected;
    };
    // The stamp from the edits moves forward by the interval before the row is written: 23:59:59 +
    // 1 s wraps to 00:00:00, 10:58:30 + 125 s gives 11:00:35, and an interval of 0 leaves the
    // stamp as it is.
    const Case cases[] = {
        {"23", "59", "59", "1", "00:00:00"},
        {"10", "58", "30", "125", "11:00:35"},
        {"10", "00", "00", "3600", "11:00:00"},
        {"00", "00", "00", "0", "00:00:00"},
    };
    for (const Case& c : cases) {
        CoreFixture f;
        f.core.RecallCheckClick(true);
        f.core.RecordSITimeChange(IntervalEdit::TimeH, c.h);
        f.core.RecordSITimeChange(IntervalEdit::TimeM, c.m);
        f.core.RecordSITimeChange(IntervalEdit::TimeS, c.s);
        f.core.TimeHKeyUp();
        f.core.RecordSITimeChange(IntervalEdit::TimeInt, c.interval);
        f.zentor({"123451121"});
        ASSERT_EQ(f.core.table().size(), 1u);
        EXPECT_EQ(formatTimeOfDay(*f.core.table().timeMs(0), "%H:%M:%S"), c.expected) << c.h << c.m << c.s;
    }
}

TEST(PostDecode, EmptyIntervalInRecallModeSkipsRecordingBarAndChart)
{
    CoreFixture f;
    f.core.RecallCheckClick(true);
    // An empty interval fails to parse in recall mode and shows one error.
    f.core.RecordSITimeChange(IntervalEdit::TimeInt, "");
    f.zentor({"123451121"});
    EXPECT_EQ(f.core.table().size(), 0u);
    ASSERT_EQ(f.messages.errors.size(), 1u);
    EXPECT_EQ(f.messages.errors[0], "'' is not a valid integer value");
    // The dial is set before the stamp step and keeps 523. The row, the chart value and the bar
    // come after the failed step, so they are skipped and the bar keeps its default 20.
    EXPECT_EQ(f.core.lastReport().dial, 523);        // before the stamp
    EXPECT_FALSE(f.core.lastReport().chart.has_value());  // after it
    EXPECT_EQ(f.core.lcd().PBar2Position, 20);
}

TEST(PostDecode, WithoutRecallTheTableTakesTheClock)
{
    CoreFixture f;
    // A stamp loaded from the recall edits, then recall mode left again.
    f.core.RecallCheckClick(true);
    f.core.RecallCheckClick(false);
    // Leaving recall mode keeps the stamp that the click loaded from the edits, yet the row's time
    // below still comes from the fixture's clock.
    ASSERT_NE(f.core.shared().stamp.StampTime, 0.0);
    f.zentor({"123451121"});
    EXPECT_EQ(formatTimeOfDay(*f.core.table().timeMs(0), "%H:%M:%S"), "14:03:27");
}

// Three ticks without frames clear CONok and set CONokN. An idle count of 1899 at the third tick
// does nothing. At 1900 the tick shows one message, resets the count to 0 and calls the link's
// usbIdleLimit once.
TEST(Watchdog, EveryThirdTickShowsNoFramesAndTheIdleCableEndsAt1900)
{
    CoreFixture f;
    struct Link final : CoreLink {
        int released = 0;
        void usbIdleLimit() override { ++released; }
    } link;
    f.core.attachLink(&link);
    f.zentor({"123451121"});
    EXPECT_TRUE(f.core.lcd().CONok);
    f.core.ConTimerTimer();
    f.core.ConTimerTimer();
    EXPECT_TRUE(f.core.lcd().CONok);
    f.core.ConTimerTimer();
    EXPECT_FALSE(f.core.lcd().CONok);
    EXPECT_TRUE(f.core.lcd().CONokN);

    // The first pass reaches 1899 idle reports and the second raises the count to 1900. Messages
    // are cleared before each pass, so each pass counts only its own message.
    for (auto [idle, ends] : {std::pair{1899, false}, std::pair{1900, true}}) {
        while (f.core.shared().UsbIdleReports < idle)
            f.usbReport({0xF0, 0, 0, 0, 0, 0, 0, 0});
        f.messages.shown.clear();
        for (int i = 0; i < 3; ++i)
            f.core.ConTimerTimer();
        EXPECT_EQ(f.messages.shown.size(), ends ? 1u : 0u) << idle;
        EXPECT_EQ(f.core.shared().UsbIdleReports, ends ? 0 : idle);
    }
    EXPECT_EQ(link.released, 1);
    EXPECT_EQ(f.messages.shown.back().text,
              "USB interface cable is securely connected, please check if the meter is ready.");
}
