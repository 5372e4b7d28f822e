/*
 * Checks the sign of the server time comparison, which parses no dates.
 */
#include "utility/KVTime.h"

#include <gtest/gtest.h>

using korvane::utility::Time;

TEST(TimeTest, serverTimesCompareAsByteStrings)
{
    EXPECT_LT(Time::compareServerTimeString("2024-01-01T00:00:00Z", "2024-01-02T00:00:00Z"), 0);
    // The first differing byte decides before length does; a plain prefix sorts first, and 0xE9
    // counts as unsigned, above "z".
    EXPECT_GT(Time::compareServerTimeString("2024-01-02", "2024-01-01T23:59"), 0);
    EXPECT_EQ(Time::compareServerTimeString("2024-05-05", "2024-05-05"), 0);
    EXPECT_LT(Time::compareServerTimeString("", "a"), 0);
    EXPECT_LT(Time::compareServerTimeString("2024", "2024-01"), 0);
    EXPECT_GT(Time::compareServerTimeString("\xE9", "z"), 0);
}
