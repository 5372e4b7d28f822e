// The program's random sources in one place: lrand48, the engine-wide shuffle and the
// program-wide Mersenne Twister. seedAll makes every one of them repeatable for a test.
#pragma once

#include <cstdint>
#include <random>
#include <utility>

namespace platform::random {

namespace detail {
// The 48-bit state of lrand48.
inline std::uint64_t lrand48State = 0;
} // namespace detail

// The system generator the board engine draws from: the 48-bit linear congruential generator that
// POSIX specifies for lrand48, kept here rather than in the C library (a move search draws hundreds of
// times, and a call into the library costs more than the draw). Seeded as srand48 seeds; unseeded it
// starts from the C library's zero state.
inline long lrand48()
{
    detail::lrand48State = (detail::lrand48State * 0x5DEECE66Dull + 0xBull) & 0xFFFFFFFFFFFFull;
    return static_cast<long>(detail::lrand48State >> 17);
}

// Advances lrand48 as count draws would, without their values: count steps of the generator
// composed into one, squaring the step for each bit of the count.
inline void discardLrand48(unsigned long count)
{
    std::uint64_t multiplier = 1;
    std::uint64_t increment = 0;
    std::uint64_t stepMultiplier = 0x5DEECE66Dull;
    std::uint64_t stepIncrement = 0xBull;
    for (; count > 0; count >>= 1)
    {
        if (count & 1)
        {
            multiplier *= stepMultiplier;
            increment = increment * stepMultiplier + stepIncrement;
        }
        stepIncrement *= stepMultiplier + 1;
        stepMultiplier *= stepMultiplier;
    }
    // Arithmetic modulo 2^64 agrees with the generator's modulo 2^48 in the low 48 bits.
    detail::lrand48State = (detail::lrand48State * multiplier + increment) & 0xFFFFFFFFFFFFull;
}

// The program-wide Mersenne Twister, seeded once from "/dev/urandom" on first use.
std::mt19937& programGenerator();

// The generator behind the engine-wide shuffle.
std::mt19937& shuffleGenerator();

// Seeds lrand48, the shuffle generator and the program-wide generator from one seed.
void seedAll(uint64_t seed);

// Fisher-Yates shuffle of a random-access range over the shuffle generator.
template <class RandomIt>
void shuffle(RandomIt first, RandomIt last)
{
    auto n = last - first;
    std::mt19937& generator = shuffleGenerator();
    for (auto i = n - 1; i > 0; --i)
    {
        std::uniform_int_distribution<long long> pick(0, static_cast<long long>(i));
        auto j = pick(generator);
        using std::swap;
        swap(first[i], first[j]);
    }
}

} // namespace platform::random
