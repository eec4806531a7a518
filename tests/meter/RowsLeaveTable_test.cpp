// A core whose recorded rows leave the table once the observer has seen them: the
// observer still reads each row, the table stays empty, the row limit never stops
// recording and numbering follows the recording rules.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/support/CoreFixture.h"

using namespace valdrin;
using namespace valdrin::test;

namespace {

// Holds what the observer saw when a recorded row was reported: the table size at that moment, the
// row's number and its Value text. The defaulted equality lets whole vectors of these be compared
// in one EXPECT_EQ.
struct SeenRow {
    std::size_t tableSize;
    std::optional<int32_t> no;
    std::string value;
    bool operator==(const SeenRow&) const = default;
};

// Reads the row inside the callback itself, so a row that leaves the table afterwards is still
// captured with its number and text.
class RowsSeen final : public FrameObserver {
public:
    void frameDecoded(const FcommCore& core, const FrameReport& report) override
    {
        // Frames that are not recorded add nothing, so the vector's length counts recorded rows
        // only.
        if (report.recorded)
            rows.push_back({core.table().size(), core.table().no(report.row),
                            std::string(core.table().text(report.row, Field::Value))});
    }
    std::vector<SeenRow> rows;
};

// Builds options that differ from the defaults only in rowsLeaveTable.
CoreOptions leaving()
{
    CoreOptions options;
    options.rowsLeaveTable = true;
    return options;
}

TEST(RowsLeaveTable, EachRowIsSeenThenLeavesAndTheRowLimitNeverStopsRecording)
{
    CoreFixture f(leaving());
    RowsSeen seen;
    f.core.setObserver(&seen);
    // A limit of 1000 rows against 1200 frames. With rows leaving, the table never nears the
    // limit, so all 1200 are seen, and each one is seen with a table size of 1.
    f.core.setRowLimit(1000);
    for (int i = 0; i < 1200; ++i)
        f.zentor({"123451121"});
    ASSERT_EQ(seen.rows.size(), 1200u);
    EXPECT_EQ(seen.rows.front(), (SeenRow{1, 1, "1.2345"}));
    EXPECT_EQ(seen.rows.back(), (SeenRow{1, 1200, "1.2345"}));
    EXPECT_TRUE(f.core.table().empty());
}

TEST(RowsLeaveTable, DroppedRepeatsStillUseUpTheirNumbers)
{
    CoreFixture f(leaving());
    RowsSeen seen;
    f.core.setObserver(&seen);
    // With RepeatSet, the three equal frames yield one row and the changed fourth frame is
    // numbered 4, not 2.
    f.core.btFillClick(FillSender::RepeatSet, false);
    f.zentor({"123451121", "123451121", "123451121", "223451121"});
    EXPECT_EQ(seen.rows, (std::vector<SeenRow>{{1, 1, "1.2345"}, {1, 4, "2.2345"}}));
}

TEST(RowsLeaveTable, WithoutTheOptionTheTableKeepsItsRowsUpToTheLimit)
{
    CoreFixture f;
    RowsSeen seen;
    f.core.setObserver(&seen);
    f.core.setRowLimit(1000);
    for (int i = 0; i < 1200; ++i)
        f.zentor({"123451121"});
    // Here the limit holds: frames after the thousandth are not recorded, so the observer's count
    // stops at 1000.
    EXPECT_EQ(seen.rows.size(), 1000u);
    EXPECT_EQ(seen.rows.back(), (SeenRow{1000, 1000, "1.2345"}));
    EXPECT_EQ(f.core.table().size(), 1000u);
}

} // namespace
