/*
 * Checks the SHA-1 digest, its block functions and the content protector built on it, mostly
 * against a separate reference implementation. The reference is itself held to published digests
 * first, so the random-content tests can use it as their measure. Salt goes after the content
 * throughout: the expected value is the digest of content + salt. The random inputs come from
 * fixed seeds, so a failure repeats on the next run.
 */
#include "tests/support/KVSha1Reference.h"
#include "utility/KVSha1.h"
#include "utility/KVSha1ContentProtector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace korvane;
using korvane::test::referenceSha1;

namespace {

// Draws ints and narrows them, because the standard does not allow char as the result type of
// uniform_int_distribution.
std::string randomBytes(std::mt19937& generator, std::size_t length)
{
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(length, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(generator));
    return bytes;
}

// Lengths on both sides of every 64-byte boundary up to five blocks, where padding changes shape.
std::vector<std::size_t> boundaryLengths()
{
    // Padding needs at least 9 bytes (0x80 and a 64-bit length), so 55 bytes still fit one block
    // while 56 need a second; a delta of -9 from 64 reaches 55. The cast to long keeps boundary 0
    // with a negative delta from wrapping to a huge unsigned number, so that boundary adds only 0
    // to 9.
    std::vector<std::size_t> lengths;
    for (std::size_t boundary = 0; boundary <= 320; boundary += 64)
        for (int delta = -9; delta <= 9; ++delta)
            if (long(boundary) + delta >= 0)
                lengths.push_back(boundary + delta);
    return lengths;
}

} // namespace

TEST(Sha1Test, matchesTheFipsTestMessages)
{
    struct Case
    {
        std::string message;
        const char* digest;
    };
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "a49b2446a02c645bf419f995b67091253a04a259"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases)
    {
        // Both implementations face the same constants, so an error shared by the two cannot hide
        // behind their agreement.
        EXPECT_EQ(utility::sha1(c.message), c.digest) << "length " << c.message.size();
        EXPECT_EQ(referenceSha1(c.message), c.digest) << "reference, length " << c.message.size();
    }
}

TEST(Sha1Test, saltedDigestIsTheDigestOfContentFollowedBySaltForEveryLength)
{
    std::mt19937 generator(7);
    const std::size_t saltLengths[] = {0, 1, 63, 64, 65, 200};
    for (std::size_t saltLength : saltLengths)
    {
        const std::string salt = randomBytes(generator, saltLength);
        // One object serves all lengths for a salt, so each round also depends on final() clearing
        // the content and keeping the salt.
        utility::Sha1 digest;
        digest.setSalt(salt);
        for (std::size_t length : boundaryLengths())
        {
            const std::string content = randomBytes(generator, length);
            const std::string expected = referenceSha1(content + salt);
            EXPECT_EQ(utility::sha1(content + salt), expected) << "salt " << saltLength << " content " << length;

            // Fed in two pieces split at every kind of place, from the same object each time.
            const std::size_t split = length == 0 ? 0 : generator() % (length + 1);
            // The split lies between 0 and length inclusive, so either piece can be empty.
            digest.update(content.substr(0, split));
            digest.update(content.substr(split));
            EXPECT_EQ(digest.final(), expected) << "salt " << saltLength << " content " << length;
        }
    }
}

TEST(Sha1Test, finalResetsButKeepsTheSalt)
{
    utility::Sha1 digest;
    digest.setSalt("pepper");
    digest.update("message");
    const std::string first = digest.final();
    digest.update("message");
    EXPECT_EQ(digest.final(), first);
    EXPECT_EQ(first, referenceSha1("messagepepper"));

    // Content that was fed but never finished must vanish on reset(), while the salt set at the
    // top still counts in the next digest.
    digest.update("dropped");
    digest.reset();
    digest.update("message");
    EXPECT_EQ(digest.final(), first);
}

TEST(Sha1Test, streamAndFileDigestsMatchTheTextDigest)
{
    std::mt19937 generator(11);
    // 200037 bytes are 3125 whole blocks and 37 bytes over, so reading in large chunks still has
    // to carry a partial block into the padding.
    const std::string content = randomBytes(generator, 200000 + 37);

    std::istringstream stream(content);
    utility::Sha1 digest;
    digest.setSalt("s");
    digest.update(stream);
    EXPECT_EQ(digest.final(), referenceSha1(content + "s"));

    char path[] = "/tmp/kv_sha1_fileXXXXXX";
    // mkstemp writes the chosen name into the array, which is why path is not a const pointer. The
    // descriptor is closed at once because the file is reopened by name.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        // The inner scope closes the stream, which flushes it; without that, the digest could be
        // taken from an incomplete file.
        std::ofstream out(path, std::ios::binary);
        out << content;
    }
    EXPECT_EQ(utility::Sha1::from_file(path), referenceSha1(content));
    std::remove(path);
    // With the file gone, the result is the digest of empty input, the same value as for "" in the
    // message table. A caller can't tell a missing file from an empty one by this digest.
    EXPECT_EQ(utility::Sha1::from_file(path), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

TEST(Sha1Test, portableAndHardwareBlockFunctionsAgree)
{
    std::mt19937 generator(13);
    for (std::size_t blocks : {1u, 2u, 3u, 17u, 64u})
    {
        const std::string data = randomBytes(generator, blocks * 64);
        const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
        // The standard SHA-1 starting state. The block functions update it in place and add no
        // padding, so the input must be whole 64-byte blocks.
        std::uint32_t portable[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
        std::uint32_t hardware[5];
        // Copied before the portable run overwrites the array; both runs must start from the same
        // state.
        std::copy(portable, portable + 5, hardware);
        utility::sha1_detail::compressPortable(portable, bytes, blocks);
        // On a processor without the instructions only the comparison is skipped; the check after
        // the loop still covers the portable path.
        if (!utility::sha1_detail::hardwareAvailable())
            continue;
        utility::sha1_detail::compressHardware(hardware, bytes, blocks);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(portable[i], hardware[i]) << "blocks " << blocks << " word " << i;
    }
    // The portable path on its own, against a full digest (one block of padding after 64 bytes of 'a').
    std::string block(64, 'a');
    std::string padding(64, '\0');
    padding[0] = char(0x80);
    // The last 8 bytes hold the message length in bits, big-endian. 64 bytes are 512 bits, or
    // 0x0200, so byte 62 is 0x02 and byte 63 stays 0.
    padding[62] = 0x02; // 512 bits
    std::uint32_t state[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::string both = block + padding;
    utility::sha1_detail::compressPortable(state, reinterpret_cast<const unsigned char*>(both.data()), 2);
    // Five words of eight hex digits plus the terminating zero make 41.
    char hex[41];
    std::snprintf(hex, sizeof(hex), "%08x%08x%08x%08x%08x", state[0], state[1], state[2], state[3], state[4]);
    EXPECT_EQ(std::string(hex), referenceSha1(block));
}

TEST(Sha1ContentProtectorTest, lockAppendsTheSaltedDigestAndUnlockRestoresTheContent)
{
    std::mt19937 generator(17);
    const std::size_t saltLengths[] = {0, 1, 63, 64, 65, 200};
    for (std::size_t saltLength : saltLengths)
    {
        const std::string salt = randomBytes(generator, saltLength);
        utility::Sha1ContentProtector protector(salt);
        for (std::size_t length : {std::size_t(0), std::size_t(1), std::size_t(63), std::size_t(127),
                                   std::size_t(128), std::size_t(1000)})
        {
            const std::string content = randomBytes(generator, length);
            std::string text = content;
            protector.lock(text);
            // The trailer is the digest as 40 hex characters, appended directly with no separator.
            ASSERT_EQ(text.size(), length + 40);
            EXPECT_EQ(text.substr(length), referenceSha1(content + salt));
            EXPECT_TRUE(protector.unlock(text));
            EXPECT_EQ(text, content);

            // The vector overloads must give the same bytes as the string ones, so data locked in
            // one form can be unlocked in the other.
            std::vector<char> bytes(content.begin(), content.end());
            protector.lock(bytes);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content + referenceSha1(content + salt));
            EXPECT_TRUE(protector.unlock(bytes));
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);

            // lockTo writes content and trailer to a stream; the result must equal what lock()
            // builds in place.
            std::ostringstream out;
            protector.lockTo(content, out);
            EXPECT_EQ(out.str(), content + referenceSha1(content + salt));
            std::ostringstream outBytes;
            protector.lockTo(std::vector<char>(content.begin(), content.end()), outBytes);
            EXPECT_EQ(outBytes.str(), out.str());
        }
    }
}

// A false result from unlock() does not mean the argument is untouched: the last 40 characters are
// removed either way. Callers have to look at the return value, not at the text, to know whether
// the digest matched.
TEST(Sha1ContentProtectorTest, unlockRejectsOtherSaltsAndAlteredTrailersButStillCutsThem)
{
    utility::Sha1ContentProtector writer("right salt");
    utility::Sha1ContentProtector reader("wrong salt");
    const std::string content = "{\"data\":{}}";

    std::string text = content;
    writer.lock(text);
    std::string locked = text;
    EXPECT_FALSE(reader.unlock(text));
    EXPECT_EQ(text, content);

    std::string upper = locked;
    // Only the trailer is upper-cased. The content still matches, so the refusal shows that the
    // digest comparison is case-sensitive.
    for (std::size_t i = content.size(); i < upper.size(); ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    // A digest made only of decimal digits would be unchanged by upper-casing, and the next check
    // would then fail for the wrong reason.
    ASSERT_NE(upper, locked) << "the digest should hold at least one letter";
    EXPECT_FALSE(writer.unlock(upper));

    std::string changed = locked;
    // Here the trailer is intact and the content differs from what was hashed.
    changed[0] = '[';
    EXPECT_FALSE(writer.unlock(changed));

    std::vector<char> bytes(locked.begin(), locked.end());
    EXPECT_FALSE(reader.unlock(bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
}

TEST(Sha1ContentProtectorTest, shortContentIsLeftAloneAndFortyCharactersCompareTheEmptyContent)
{
    utility::Sha1ContentProtector protector("salt");
    // 39 characters are one too few to hold a trailer, so unlock() fails and, unlike on a
    // mismatch, cuts nothing.
    std::string shortText(39, 'a');
    EXPECT_FALSE(protector.unlock(shortText));
    EXPECT_EQ(shortText, std::string(39, 'a'));
    std::vector<char> shortBytes(39, 'a');
    EXPECT_FALSE(protector.unlock(shortBytes));
    EXPECT_EQ(shortBytes.size(), 39u);

    // Exactly 40 characters are all trailer. The content is then empty, and its salted digest is
    // the digest of the salt alone.
    std::string onlyTrailer = referenceSha1("salt");
    EXPECT_TRUE(protector.unlock(onlyTrailer));
    EXPECT_EQ(onlyTrailer, "");
}
