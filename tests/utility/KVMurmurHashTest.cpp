#include "utility/KVMurmurHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using korvane::utility::murmurHash2;

namespace {

struct Vector
{
    std::string bytes;
    uint32_t seed;
    uint32_t hash;
};

// Worked through the algorithm step by step: the empty text, each tail length (1 to 3 bytes left
// after the blocks), whole blocks only, a block and a tail, and bytes above 0x7f, which must count
// as unsigned.
TEST(MurmurHash2Test, knownVectors)
{
    const Vector vectors[] = {
        {"", 0, 0x00000000u},
        {"a", 1, 0x2550b18cu},
        {"ab", 2, 0x849d2f9du},
        {"abc", 3, 0xdd8a588au},
        {"abcd", 4, 0x642ad6b6u},
        {"abcd", 0, 0x26873021u},
        {"abcde", 5, 0xb9ba00b4u},
        {"fb-123456789", 12, 0x59327c1au},
        {"\xff\xfe\xfd", 3, 0x142f5375u},
    };
    for (const Vector& v : vectors)
        EXPECT_EQ(murmurHash2(v.bytes, v.seed), v.hash) << '"' << v.bytes << "\" seed " << v.seed;
}

TEST(MurmurHash2Test, pointerAndViewFormsAgree)
{
    const std::string text = "10001";
    EXPECT_EQ(murmurHash2(text.data(), text.size(), 5), murmurHash2(text, 5));
    EXPECT_EQ(murmurHash2(text, 5), 0x93fc4bf7u);
}

} // namespace
