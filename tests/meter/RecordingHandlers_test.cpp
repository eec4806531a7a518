// The recall edits share the interval edit's change handler: wherever the core sets
// their texts, the sampling countdown is reloaded from the interval edit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/CoreFixture.h"
#include "tests/support/CoreTestAccess.h"

using namespace valdrin;
using namespace valdrin::test;

namespace {

struct EditChangeCase {
    const char* name;
    std::function<void(FcommCore&)> act;
    bool reloads;             // the countdown is back at the interval
    const char* h, *m, *s;    // the edits afterwards
    std::function<void(FcommCore&)> typed = [](FcommCore&) {};  // the user's typing before the countdown runs
};

class RecallEditChange : public ::testing::TestWithParam<EditChangeCase> {};

// Sampling on with a 10-second interval, three ticks into the countdown.
TEST_P(RecallEditChange, ReloadsTheCountdownOnlyWhenATextChanges)
{
    const EditChangeCase& c = GetParam();
    CoreFixture f;
    f.core.RecordSIClick(true);
    c.typed(f.core);
    f.zentor({"123451121"});
    for (int i = 0; i < 3; ++i)
        f.core.TrecordTimer();
    ASSERT_EQ(f.core.shared().recording.SampleCountdown, 7);

    c.act(f.core);
    EXPECT_EQ(f.core.shared().recording.SampleCountdown, c.reloads ? 10 : 7);
    EXPECT_EQ(f.core.controls().recall.TimeH, c.h);
    EXPECT_EQ(f.core.controls().recall.TimeM, c.m);
    EXPECT_EQ(f.core.controls().recall.TimeS, c.s);
    EXPECT_TRUE(f.messages.errors.empty());
}

void click(FcommCore& core, bool checked) { core.RecallCheckClick(checked); }

// The user types the three texts; only the key-up that follows counts here.
std::function<void(FcommCore&)> typing(const char* h, const char* m, const char* s)
{
    return [h, m, s](FcommCore& core) {
        core.RecordSITimeChange(IntervalEdit::TimeH, h);
        core.RecordSITimeChange(IntervalEdit::TimeM, m);
        core.RecordSITimeChange(IntervalEdit::TimeS, s);
    };
}

void keyUp(FcommCore& core) { core.TimeHKeyUp(); }

INSTANTIATE_TEST_SUITE_P(
    Handlers, RecallEditChange,
    ::testing::Values(
        EditChangeCase{"CheckingPresetsMidnight", [](FcommCore& c) { click(c, true); }, true, "00", "00", "00"},
        EditChangeCase{"UncheckingPresetsTheLastSecond",
                       [](FcommCore& c) { click(c, false); }, true, "23", "59", "59", typing("00", "00", "00")},
        EditChangeCase{"UncheckingWithTheLastSecondShownChangesNothing", [](FcommCore& c) { click(c, false); }, false,
                       "23", "59", "59"},
        EditChangeCase{"OnlyTheSecondsChange",
                       [](FcommCore& c) { click(c, true); }, true, "00", "00", "00", typing("00", "00", "59")},
        EditChangeCase{"HourOutOfRangeIsReset", keyUp, true, "00", "10", "10", typing("25", "10", "10")},
        EditChangeCase{"SecondOutOfRangeIsReset", keyUp, true, "12", "10", "00", typing("12", "10", "60")},
        EditChangeCase{"FieldsInRangeStayAsTyped", keyUp, false, "23", "59", "59", typing("23", "59", "59")}),
    [](const ::testing::TestParamInfo<EditChangeCase>& p) { return std::string(p.param.name); });

TEST(RecallEditChange, ABadIntervalIsReportedForEachChangeAndTheClickStillLoadsTheStamp)
{
    CoreFixture f;
    CoreTestAccess::shared(f.core).recording.SampleCountdown = 4;
    CoreTestAccess::controls(f.core).recording.RecordSITime = "9x";  // pasted: no number
    click(f.core, true);
    EXPECT_EQ(f.messages.errors, std::vector<std::string>(3, "'9x' is not a valid integer value"));
    EXPECT_EQ(f.core.shared().recording.SampleCountdown, 4);
    EXPECT_EQ(f.core.controls().recall.TimeS, "00");
    EXPECT_EQ(f.core.shared().stamp.StampHour, 0);
    EXPECT_EQ(f.core.shared().stamp.StampMinute, 0);
    EXPECT_EQ(f.core.shared().stamp.StampSecond, 0);
}

} // namespace
