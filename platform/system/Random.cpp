#include "platform/system/Random.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::random {

namespace {
uint32_t urandomSeed()
{
    uint32_t seed = 0;
    if (FILE* f = std::fopen("/dev/urandom", "rb"))
    {
        if (std::fread(&seed, sizeof(seed), 1, f) != 1)
            seed = 0;
        std::fclose(f);
    }
    if (seed == 0)
        seed = std::random_device{}();
    return seed;
}
} // namespace

std::mt19937& programGenerator()
{
    static std::mt19937 generator(urandomSeed());
    return generator;
}

std::mt19937& shuffleGenerator()
{
    static std::mt19937 generator(urandomSeed());
    return generator;
}

void seedAll(uint64_t seed)
{
    // As srand48 takes it: the low 32 bits of the seed above the fixed low word 0x330E.
    detail::lrand48State = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) << 16) | 0x330Eu;
    std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32)};
    shuffleGenerator().seed(seq);
    programGenerator().seed(seq);
}

} // namespace platform::random
