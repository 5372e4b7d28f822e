// The program's random sources in one place: lrand48, the engine-wide shuffle and the
// program-wide Mersenne Twister. seedAll makes every one of them repeatable for a test.
#pragma once

#include <cstdint>
#include <random>
#include <utility>

namespace platform::random {

// The system generator the board engine draws from.
long lrand48();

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
    for (auto i = n - 1; i > 0; --i)
    {
        std::uniform_int_distribution<long long> pick(0, static_cast<long long>(i));
        auto j = pick(shuffleGenerator());
        using std::swap;
        swap(first[i], first[j]);
    }
}

} // namespace platform::random
