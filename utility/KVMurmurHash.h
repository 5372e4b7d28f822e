// The 32-bit MurmurHash2 of a byte string: a fast, well-spread hash for choosing among a few
// pictures or buckets by a stable key. Not for anything that must resist tampering.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvane::utility {

// Blocks of four bytes are read little-endian, so every platform gives the same value.
uint32_t murmurHash2(const void* data, std::size_t length, uint32_t seed);

inline uint32_t murmurHash2(std::string_view bytes, uint32_t seed)
{
    return murmurHash2(bytes.data(), bytes.size(), seed);
}

} // namespace korvane::utility
