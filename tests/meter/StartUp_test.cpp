// Start-up: the panel's first state, the count families and the variant switches.
#include <gtest/gtest.h>

#include "tests/support/CoreFixture.h"

using namespace valdrin;
using namespace valdrin::test;

// The panel is checked before any frame has been decoded.
TEST(StartUp, PanelShowsThreeNinesNinesWithMinusAndNoFramesIndicator)
{
    CoreFixture f;
    EXPECT_EQ(f.digits(), "39999");
    // Counts the lit elements, so no extra element can be lit unnoticed.
    std::size_t shownCount = 0;
    for (bool on : f.core.lcd().shownFlags)
        shownCount += on;
    EXPECT_EQ(shownCount, 6u);  // five digits and the minus sign
    EXPECT_TRUE(f.shown(Lcd::LcdFH));
    EXPECT_TRUE(f.core.lcd().CONokN);
    EXPECT_FALSE(f.core.lcd().CONok);
    EXPECT_FALSE(f.core.lcd().oltext);
    EXPECT_EQ(f.core.lcd().PBar2Position, 20);
    EXPECT_EQ(f.core.controls().Caption, "Valdrin Interface Program V2.00");
    EXPECT_EQ(f.core.serialAssembler(), SerialAssembler::Zentor);
    EXPECT_EQ(f.core.shared().dial.NeedleTip.x, f.core.shared().dial.NeedleBase.x);  // needle upright at zero
}

// One row of expected values per count family, each checked on its own fresh fixture. In every
// row, DialTicks is twice BarFull and DialCentre is ten times BarFull, e.g. family "6": 60, 120
// and 600. The running maximum and minimum start one count beyond full scale on the opposite side,
// e.g. -6001 and 6001.
TEST(StartUp, CountFamilies)
{
    struct Case {
        const char* family;
        int32_t fullScale, dialCentre, barFull, dialTicks;
        float upper, lower, runningMax, runningMin;
        const char *setmax, *setmin, *mintext, *maxtext;
        int32_t barMax;
    };
    // Only family "4" has limits two counts past full scale (±40002). The others have limits equal
    // to full scale. The bar maximum is 40, except for family "2", where it is 20.
    const Case cases[] = {
        {"4", 40000, 400, 40, 80, 40002, -40002, -40001, 40001, "40000", "-40000", "40001", "-40001", 40},
        {"6", 6000, 600, 60, 120, 6000, -6000, -6001, 6001, "6000", "-6000", "6001", "-6001", 40},
        {"34", 3400, 340, 34, 68, 3400, -3400, -3401, 3401, "3400", "-3400", "3401", "-3401", 40},
        {"2", 20000, 200, 20, 40, 20000, -20000, -20001, 20001, "20000", "-20000", "20001", "-20001", 20},
    };
    for (const Case& c : cases) {
        CoreOptions options;
        options.CountFamily = c.family;
        CoreFixture f(options);
        // Tags any failure below with the family whose fixture was just built.
        SCOPED_TRACE(c.family);
        const SharedState& s = f.core.shared();
        EXPECT_EQ(s.FullScale, c.fullScale);
        EXPECT_EQ(s.DialCentre, c.dialCentre);
        EXPECT_EQ(s.BarFull, c.barFull);
        EXPECT_EQ(s.DialTicks, c.dialTicks);
        EXPECT_EQ(s.UpperLimit, c.upper);  // other families: the edits' handlers ran
        EXPECT_EQ(s.LowerLimit, c.lower);
        EXPECT_EQ(s.RunningMax, c.runningMax);
        EXPECT_EQ(s.RunningMin, c.runningMin);
        EXPECT_EQ(f.core.controls().limits.Setmax, c.setmax);
        EXPECT_EQ(f.core.controls().limits.SetMin, c.setmin);
        EXPECT_EQ(f.core.controls().limits.MinText, c.mintext);
        EXPECT_EQ(f.core.controls().limits.MaxText, c.maxtext);
        EXPECT_EQ(f.core.lcd().PBar2Max, c.barMax);
        // The chart's left axis spans minus to plus full scale for each family.
        EXPECT_EQ(s.chart.leftAxisMaximum(), c.fullScale);
        EXPECT_EQ(s.chart.leftAxisMinimum(), -c.fullScale);
    }
}

// IFTeskar is set while IFQuellix keeps its default, and the Teskar caption and assembler still
// result.
TEST(StartUp, TeskarSwitchWinsOverQuellix)
{
    CoreOptions options;
    options.switches.IFTeskar = true;
    CoreFixture f(options);
    EXPECT_EQ(f.core.controls().Caption, "Teskar Interface Program _Ver: 1.00");
    EXPECT_EQ(f.core.serialAssembler(), SerialAssembler::Teskar);

    // The default options give the Zentor assembler, as the first start-up test shows. Clearing
    // IFQuellix alone therefore leaves an empty caption and no assembler.
    CoreOptions neither;
    neither.switches.IFQuellix = false;
    CoreFixture g(neither);
    EXPECT_EQ(g.core.controls().Caption, "");
    EXPECT_EQ(g.core.serialAssembler(), SerialAssembler::None);
}
