// The Reading that a decoded frame leaves, checked the same way for every family.
#pragma once

#include <gtest/gtest.h>

#include "meter/FcommCore.h"

namespace valdrin::test {

struct ExpectedReading {
    const char* value;
    const char* unit;
    const char* mode;
    const char* range;
    float number;
};

// No frame so far ended in an error, and the last one left this Reading.
inline void expectReading(const FcommCore& core, const ExpectedReading& expected)
{
    EXPECT_EQ(core.frameErrors(), 0u);
    EXPECT_EQ(core.shared().ReadingValue, expected.value);
    EXPECT_EQ(core.shared().ReadingUnit, expected.unit);
    EXPECT_EQ(core.shared().ReadingMode, expected.mode);
    EXPECT_EQ(core.shared().ReadingRange, expected.range);
    EXPECT_EQ(core.shared().ReadingNumber, expected.number);
}

} // namespace valdrin::test
