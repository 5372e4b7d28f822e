/*
 * Hashes a byte string by mixing in four bytes at a time, then the one to three left over, then
 * scrambling the result. The same bytes, length and seed give the same value.
 */
#include "utility/KVMurmurHash.h"

namespace korvane::utility {

uint32_t murmurHash2(const void* data, std::size_t length, uint32_t seed)
{
    constexpr uint32_t m = 0x5bd1e995u;
    constexpr int r = 24;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The length enters as 32 bits, as the hash was defined for.
    uint32_t h = seed ^ static_cast<uint32_t>(length);
    std::size_t remaining = length;
    while (remaining >= 4)
    {
        uint32_t k = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
                     (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        bytes += 4;
        remaining -= 4;
    }
    // The cases fall through so that each leftover byte is mixed in once: 7 bytes make one block
    // and enter at case 3. The multiplication happens once, and not at all when nothing is left.
    switch (remaining)
    {
    case 3:
        h ^= static_cast<uint32_t>(bytes[2]) << 16;
        [[fallthrough]];
    case 2:
        h ^= static_cast<uint32_t>(bytes[1]) << 8;
        [[fallthrough]];
    case 1:
        h ^= static_cast<uint32_t>(bytes[0]);
        h *= m;
        break;
    default:
        break;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

} // namespace korvane::utility
