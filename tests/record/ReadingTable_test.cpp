// A table whose rows leave as they are recorded (the companion streaming them) is
// emptied after every row; it must read as a fresh table each time, and not hold the
// texts of a long foreign list for ever.
#include <gtest/gtest.h>

#include <string>

#include "record/ReadingTable.h"

using namespace valdrin;

namespace {
TableRow reading(int no, const std::string& unit)
{
    TableRow row;
    row.No = no;
    row.DCAC = "DC";
    row.Value = std::to_string(no);
    row.Unit = unit;
    row.Auto = "AUTO";
    return row;
}
} // namespace

TEST(ReadingTable, DroppedRowsLeaveAnEmptyTableThatReadsLikeAFreshOne)
{
    struct Case {
        const char* name;
        std::size_t rowsBefore;  // past one block of rows, the later blocks go
        int unitsBefore;         // past a few hundred texts, the dictionary starts again
        std::size_t unitIdsAfter;  // with the empty text, V0 and mV
    };
    const Case cases[] = {
        {"one row", 1, 1, 3},
        {"more than a block of rows", 70000, 1, 3},
        {"a meter's few units are kept", 100, 100, 102},
        {"a long list of units is not", 300, 300, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingTable table;
        for (std::size_t i = 0; i < c.rowsBefore; ++i)
            table.append(reading(static_cast<int>(i), "V" + std::to_string(static_cast<int>(i) % c.unitsBefore)));
        const uint64_t generation = table.generation();
        table.dropRows();
        EXPECT_TRUE(table.empty());
        EXPECT_EQ(table.loggedCount(), 0u);
        EXPECT_GT(table.generation(), generation);

        table.append(reading(7, "V0"));
        table.append(reading(8, "mV"));
        ASSERT_EQ(table.size(), 2u);
        EXPECT_EQ(table.row(0), reading(7, "V0"));
        EXPECT_EQ(table.row(1), reading(8, "mV"));
        EXPECT_EQ(table.textIdCount(Field::Unit), c.unitIdsAfter);
    }
}
