/*
 * Checks how version text becomes a list of integers and how two such lists compare. Parsing never
 * reports an error; it keeps the parts read so far.
 */
#include "utility/KVVersionNumber.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using korvane::utility::VersionNumber;

TEST(VersionNumberTest, partsAreReadUntilNoIntegerFollowsASeparator)
{
    struct Case
    {
        std::string text;
        std::vector<int> parts;
    };
    // The first integer is read directly, so "v1.2" gives no parts. After it, any one character
    // counts as a separator: "1..2" stops at the second dot, and "2.-1" reads -1.
    const Case cases[] = {
        {"1.2.10", {1, 2, 10}},
        {"1.2.3-beta", {1, 2, 3}},
        {"v1.2", {}},
        {"1..2", {1}},
        {"", {}},
        {"7", {7}},
        {"1-2_3", {1, 2, 3}},
        {"2.-1", {2, -1}},
        {"1. 5", {1, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VersionNumber(c.text).getParts(), c.parts);
    }
}

TEST(VersionNumberTest, ordersPartListsLexicographically)
{
    struct Case
    {
        std::string a, b;
        bool less;
    };
    // Missing parts don't count as zero: "1.2" sorts before "1.2.0".
    const Case cases[] = {
        {"1.2", "1.2.0", true}, {"1.2.0", "1.2", false}, {"1.9", "1.10", true}, {"1.10", "1.9", false},
        {"1.2", "1.2", false},  {"2", "10", true},       {"", "0", true},       {"1.3", "1.2.9", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.a + " < " + c.b);
        EXPECT_EQ(VersionNumber(c.a) < VersionNumber(c.b), c.less);
    }
}

TEST(VersionNumberTest, digitReaderSkipsExactlyOneCharacter)
{
    std::istringstream in("x12;;3");
    VersionNumber::VersionDigit digit;
    ASSERT_TRUE(in >> digit);
    EXPECT_EQ(digit.value, 12);
    // One semicolon is skipped, and the second is not an integer.
    EXPECT_FALSE(in >> digit);
}
