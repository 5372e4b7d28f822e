#include "platform/system/Clock.h"
#include "platform/system/Random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <numeric>
#include <vector>

TEST(ClockTest, virtualClockStandsStillUntilAdvancedAndSystemClockReturns)
{
    platform::clock::setVirtual(1'000'000);
    EXPECT_EQ(platform::clock::nowMicros(), 1'000'000);
    platform::clock::advance(250);
    EXPECT_EQ(platform::clock::nowMicros(), 1'000'250);
    platform::clock::useSystem();
    EXPECT_FALSE(platform::clock::isVirtual());
    // Any real now is well after 2020.
    EXPECT_GT(platform::clock::nowMicros(), 1'577'836'800'000'000LL);
}

TEST(RandomTest, seedAllMakesEverySourceRepeat)
{
    auto draw = [] {
        std::vector<long> out;
        out.push_back(platform::random::lrand48());
        out.push_back(static_cast<long>(platform::random::programGenerator()()));
        std::vector<int> v(20);
        std::iota(v.begin(), v.end(), 0);
        platform::random::shuffle(v.begin(), v.end());
        out.insert(out.end(), v.begin(), v.end());
        return out;
    };
    platform::random::seedAll(42);
    auto first = draw();
    platform::random::seedAll(42);
    EXPECT_EQ(draw(), first);
    platform::random::seedAll(43);
    EXPECT_NE(draw(), first);
}

TEST(RandomTest, lrand48DrawsWhatTheCLibraryDrawsForTheSameSeed)
{
    // The engine's seeded games depend on every draw: the generator must stay the C library's.
    for (uint64_t seed : {0ull, 1ull, 42ull, 0x7FFFFFFFull, 0xFFFFFFFFull, 0x123456789ABCDEFull, ~0ull})
    {
        platform::random::seedAll(seed);
        ::srand48(static_cast<long>(seed));
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(platform::random::lrand48(), ::lrand48()) << "seed " << seed << ", draw " << i;
    }
}

TEST(RandomTest, discardingLrand48DrawsLeavesItWhereTheDrawsWould)
{
    // Counts of every size the composed step handles: none, single bits, runs of bits, a board's
    // cells and beyond the 48-bit period's low words.
    for (unsigned long count : {0ul, 1ul, 2ul, 3ul, 7ul, 8ul, 81ul, 255ul, 1024ul, 100000ul})
    {
        for (uint64_t seed : {0ull, 42ull, 0xFFFFFFFFull})
        {
            platform::random::seedAll(seed);
            for (unsigned long i = 0; i < count; ++i)
                platform::random::lrand48();
            const long drawn = platform::random::lrand48();
            platform::random::seedAll(seed);
            platform::random::discardLrand48(count);
            EXPECT_EQ(platform::random::lrand48(), drawn) << "seed " << seed << ", " << count << " discarded";
        }
    }
}

TEST(RandomTest, shuffleKeepsEveryElement)
{
    std::vector<int> v(100);
    std::iota(v.begin(), v.end(), 0);
    platform::random::shuffle(v.begin(), v.end());
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(sorted[i], i);
    std::vector<int> empty;
    platform::random::shuffle(empty.begin(), empty.end());
}
