// A deliberately plain SHA-1 for checking the production digest: the whole padded message is built in
// memory first and each block uses the full 80-word schedule.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace korvane::test {

// Pads the message, then folds each 64-byte block into five running words and returns them as 40
// lowercase hex digits.
inline std::string referenceSha1(const std::string& message)
{
    std::vector<unsigned char> m(message.begin(), message.end());
    const std::uint64_t bitLength = std::uint64_t(message.size()) * 8;
    m.push_back(0x80);
    // Leaves exactly eight bytes for the length. "abc" grows to 4 bytes with the marker, then to
    // 56, and to 64 with the length 24. A 56-byte message no longer fits one block and is padded
    // to 120, giving two.
    while (m.size() % 64 != 56)
        m.push_back(0);
    // The length in bits goes in highest byte first, as do the words read from each block below.
    for (int i = 7; i >= 0; --i)
        m.push_back(static_cast<unsigned char>(bitLength >> (8 * i)));

    auto rotl = [](std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); };
    std::uint32_t h[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    for (std::size_t block = 0; block < m.size(); block += 64)
    {
        std::uint32_t w[80];
        for (int t = 0; t < 16; ++t)
            w[t] = std::uint32_t(m[block + 4 * t]) << 24 | std::uint32_t(m[block + 4 * t + 1]) << 16 |
                   std::uint32_t(m[block + 4 * t + 2]) << 8 | std::uint32_t(m[block + 4 * t + 3]);
        for (int t = 16; t < 80; ++t)
            w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int t = 0; t < 80; ++t)
        {
            std::uint32_t f, k;
            if (t < 20)
                f = (b & c) ^ (~b & d), k = 0x5A827999u;
            else if (t < 40)
                f = b ^ c ^ d, k = 0x6ED9EBA1u;
            else if (t < 60)
                f = (b & c) ^ (b & d) ^ (c & d), k = 0x8F1BBCDCu;
            else
                f = b ^ c ^ d, k = 0xCA62C1D6u;
            std::uint32_t temp = rotl(a, 5) + f + e + k + w[t];
            // The order matters: each word takes its neighbour's old value before that one is
            // overwritten.
            e = d, d = c, c = rotl(b, 30), b = a, a = temp;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    }
    // Five words of eight digits, plus the NUL that snprintf writes.
    char hex[41];
    std::snprintf(hex, sizeof(hex), "%08x%08x%08x%08x%08x", h[0], h[1], h[2], h[3], h[4]);
    return std::string(hex, 40);
}

} // namespace korvane::test
