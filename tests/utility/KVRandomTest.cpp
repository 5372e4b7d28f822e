/*
 * Draws from the two random helpers and compares them with the platform generators behind them.
 * Integers are checked for range and repeatability, floats against a scaled lrand48 value. Each
 * repeatability check calls seedAll immediately before drawing, because the generators are shared
 * by the whole program and any draw in between would shift the sequence.
 */
#include "utility/KVRandom.h"
#include "platform/system/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

using korvane::utility::randomFloat;
using korvane::utility::randomInt;

TEST(RandomTest, randomIntDrawsEveryIntegerFromZeroToTheBoundIncluded)
{
    EXPECT_EQ(randomInt(0), 0);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
    {
        int n = randomInt(6);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 6);
        seen.insert(n);
        int bit = randomInt(1);
        ASSERT_TRUE(bit == 0 || bit == 1);
    }
    // With 2000 draws over seven values, missing one by chance is practically impossible.
    EXPECT_EQ(seen.size(), 7u);
}

TEST(RandomTest, randomIntIsRepeatableFromTheProgramWideGeneratorSeed)
{
    platform::random::seedAll(42);
    int first[8];
    for (int& n : first)
        n = randomInt(1000);
    platform::random::seedAll(42);
    for (int n : first)
        EXPECT_EQ(randomInt(1000), n);

    platform::random::seedAll(7);
    // A copy, so drawing from it leaves the program's generator where seedAll put it. The bound -1
    // must yield the next raw 32-bit output, reinterpreted as a signed int.
    std::mt19937 reference = platform::random::programGenerator();
    EXPECT_EQ(randomInt(-1), static_cast<int>(static_cast<uint32_t>(reference())));
}

TEST(RandomTest, randomFloatIsLrand48ScaledToZeroToOne)
{
    platform::random::seedAll(11);
    long raw = platform::random::lrand48();
    platform::random::seedAll(11);
    EXPECT_EQ(randomFloat(), static_cast<float>(raw / 2147483648.0));
    for (int i = 0; i < 1000; ++i)
    {
        float f = randomFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    // The largest lrand48 values round up to exactly 1.
    EXPECT_EQ(static_cast<float>(2147483647 / 2147483648.0), 1.0f);
}
