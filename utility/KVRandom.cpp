/*
 * Draws from shared program-wide sources in platform::random, so each draw moves the sequence on
 * for other callers too.
 */
#include "utility/KVRandom.h"

#include "platform/system/Random.h"

#include <cstdint>
#include <random>

namespace korvane::utility {

int randomInt(int n)
{
    if (n == 0)
        return 0;
    if (n == -1)
        return static_cast<int>(static_cast<uint32_t>(platform::random::programGenerator()()));
    // Like n = 0, this returns without a draw and leaves the sequence where it was.
    if (n < -1)
        return 0;
    std::uniform_int_distribution<int> distribution(0, n);
    return distribution(platform::random::programGenerator());
}

float randomFloat()
{
    return static_cast<float>(static_cast<double>(platform::random::lrand48()) / 2147483648.0);
}

} // namespace korvane::utility
