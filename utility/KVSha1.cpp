/*
 * Computes SHA-1 over bytes that arrive in pieces of any size. update() sends whole 64-byte blocks
 * to a compress function and keeps the remainder, at most 63 bytes, in m_buffer; final() feeds the
 * salt through the same path, pads the tail, compresses it, writes the hex text and resets. Two
 * compress functions give the same result, one in plain C++ and one with the x86 SHA instructions,
 * and the first use picks one for the whole process. A Sha1 object has running state and no lock,
 * so threads need one each.
 */
#include "utility/KVSha1.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#define KV_SHA1_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace korvane::utility {

namespace {

constexpr std::uint32_t kInitialState[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};

inline std::uint32_t rotl(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// SHA-1 defines its words as big-endian; building them with shifts gives the same value on any
// host and needs no alignment of p.
inline std::uint32_t loadBigEndian(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

using CompressFunction = void (*)(std::uint32_t*, const unsigned char*, std::size_t);

// Chosen once: the processor does not change under a running process. A function-local static, so
// that digests made by other static initialisers find it ready.
CompressFunction compressFunction()
{
    static const CompressFunction chosen =
        sha1_detail::hardwareAvailable() ? sha1_detail::compressHardware : sha1_detail::compressPortable;
    return chosen;
}

} // namespace

namespace sha1_detail {

void compressPortable(std::uint32_t state[5], const unsigned char* blocks, std::size_t count)
{
    for (; count > 0; --count, blocks += 64)
    {
        // A 16-word ring of the message schedule keeps the working set in registers.
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i)
            w[i] = loadBigEndian(blocks + 4 * i);

        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        for (int t = 0; t < 80; ++t)
        {
            // From round 16 on, slot t & 15 still holds the word of round t - 16 and is
            // overwritten with the new one. Round 16 combines slots 13, 8, 2 and 0, then stores
            // into slot 0.
            if (t >= 16)
                w[t & 15] = rotl(w[(t - 3) & 15] ^ w[(t - 8) & 15] ^ w[(t - 14) & 15] ^ w[t & 15], 1);
            std::uint32_t f, k;
            if (t < 20)
            {
                f = (b & c) | (~b & d);
                k = 0x5A827999u;
            }
            else if (t < 40)
            {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1u;
            }
            else if (t < 60)
            {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDCu;
            }
            else
            {
                f = b ^ c ^ d;
                k = 0xCA62C1D6u;
            }
            // temp needs all five old values, so it is computed before the shift; the shift then
            // runs from e back to a so that no value is overwritten before it is copied.
            std::uint32_t temp = rotl(a, 5) + f + e + k + w[t & 15];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = temp;
        }
        // Adding the block's result to the incoming state, instead of replacing it, is what chains
        // each block to the ones before.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
}

#if KV_SHA1_X86

bool hardwareAvailable()
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return false;
    // Besides the SHA instructions, compressHardware uses a byte shuffle from SSSE3 and a lane
    // extract from SSE4.1, so all three features must be present.
    const bool ssse3 = (ecx & (1u << 9)) != 0;
    const bool sse41 = (ecx & (1u << 19)) != 0;
    if (!ssse3 || !sse41)
        return false;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx))
        return false;
    return (ebx & (1u << 29)) != 0;
}

// Four rounds per group; group g uses message quarter g % 4. The schedule for group g + 4 is built
// from the four quarters in flight: msg1 at g + 1, the xor at g + 2, msg2 at g + 3.
#define KV_SHA1_GROUP(g, f)                                                                              \
    do                                                                                                   \
    {                                                                                                    \
        if ((g) == 0)                                                                                    \
            e[0] = _mm_add_epi32(e[0], msg[0]);                                                          \
        else                                                                                             \
            e[(g) & 1] = _mm_sha1nexte_epu32(e[(g) & 1], msg[(g) & 3]);                                  \
        e[((g) + 1) & 1] = abcd;                                                                         \
        if ((g) >= 3 && (g) <= 18)                                                                       \
            msg[((g) + 1) & 3] = _mm_sha1msg2_epu32(msg[((g) + 1) & 3], msg[(g) & 3]);                   \
        abcd = _mm_sha1rnds4_epu32(abcd, e[(g) & 1], f);                                                 \
        if ((g) >= 1 && (g) <= 16)                                                                       \
            msg[((g) + 3) & 3] = _mm_sha1msg1_epu32(msg[((g) + 3) & 3], msg[(g) & 3]);                   \
        if ((g) >= 2 && (g) <= 17)                                                                       \
            msg[((g) + 2) & 3] = _mm_xor_si128(msg[((g) + 2) & 3], msg[(g) & 3]);                        \
    } while (0)

// The target attribute enables these instructions for this function alone, so the rest of the
// program still runs on processors without them. Reaching it without the check in
// hardwareAvailable() can end in an illegal instruction.
__attribute__((target("sha,sse4.1"))) void compressHardware(std::uint32_t state[5], const unsigned char* blocks,
                                                            std::size_t count)
{
    // Reverses all 16 bytes: each big-endian word becomes a native one, and the first word of the
    // quarter lands in the top lane, where the SHA instructions expect it.
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);

    __m128i abcd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    // 0x1B reverses the four lanes, putting a in the top lane and d in the lowest.
    abcd = _mm_shuffle_epi32(abcd, 0x1B);
    __m128i e[2];
    e[0] = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    e[1] = _mm_setzero_si128();
    __m128i msg[4];

    for (; count > 0; --count, blocks += 64)
    {
        // Kept for the addition that ends the block; e[0] is overwritten during the rounds.
        const __m128i abcdSaved = abcd;
        const __m128i eSaved = e[0];

        for (int i = 0; i < 4; ++i)
            msg[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)),
                                      byteSwap);

        // The second argument selects the round function and constant, and changes every five
        // groups, that is every 20 rounds: group 5 starts at round 20. Group 0 adds E directly
        // because e[0] already holds it; later groups derive E from the saved abcd. Group 3
        // completes msg[0] as words 16 to 19, just in time for group 4.
        KV_SHA1_GROUP(0, 0);
        KV_SHA1_GROUP(1, 0);
        KV_SHA1_GROUP(2, 0);
        KV_SHA1_GROUP(3, 0);
        KV_SHA1_GROUP(4, 0);
        KV_SHA1_GROUP(5, 1);
        KV_SHA1_GROUP(6, 1);
        KV_SHA1_GROUP(7, 1);
        KV_SHA1_GROUP(8, 1);
        KV_SHA1_GROUP(9, 1);
        KV_SHA1_GROUP(10, 2);
        KV_SHA1_GROUP(11, 2);
        KV_SHA1_GROUP(12, 2);
        KV_SHA1_GROUP(13, 2);
        KV_SHA1_GROUP(14, 2);
        KV_SHA1_GROUP(15, 3);
        KV_SHA1_GROUP(16, 3);
        KV_SHA1_GROUP(17, 3);
        KV_SHA1_GROUP(18, 3);
        KV_SHA1_GROUP(19, 3);

        // e[0] holds the state before the last group; nexte turns it into the final E.
        e[0] = _mm_sha1nexte_epu32(e[0], eSaved);
        abcd = _mm_add_epi32(abcd, abcdSaved);
    }

    // Back to memory order, a first; E sits in the top lane, hence the extract from lane 3.
    abcd = _mm_shuffle_epi32(abcd, 0x1B);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), abcd);
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e[0], 3));
}

#undef KV_SHA1_GROUP

#else

bool hardwareAvailable()
{
    return false;
}

// Keeps the interface complete on other processors; compressFunction() picks the portable version
// there.
void compressHardware(std::uint32_t state[5], const unsigned char* blocks, std::size_t count)
{
    compressPortable(state, blocks, count);
}

#endif

} // namespace sha1_detail

Sha1::Sha1()
{
    reset();
}

// The salt is only stored here and is hashed in final(), so it may be set before or after the
// content is fed.
void Sha1::setSalt(const std::string& salt)
{
    m_salt = salt;
}

void Sha1::reset()
{
    std::memcpy(m_digest, kInitialState, sizeof(m_digest));
    // Old bytes stay in m_buffer, but m_bufferLength decides how many of them count.
    m_bufferLength = 0;
    m_transforms = 0;
}

void Sha1::processBlocks(const unsigned char* blocks, std::size_t count)
{
    compressFunction()(m_digest, blocks, count);
    // The count is the only record of the length already compressed; final() derives the message
    // length from it.
    m_transforms += count;
}

// Between calls m_bufferLength stays below 64. With 10 bytes waiting, an update of 150 first takes
// 54 to complete the buffer, compresses 64 of the remaining 96 directly, and keeps 32.
void Sha1::update(std::string_view bytes)
{
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t length = bytes.size();
    // An empty view may carry a null pointer, which must not reach memcpy.
    if (length == 0)
        return;

    if (m_bufferLength > 0)
    {
        std::size_t take = std::min(length, sizeof(m_buffer) - m_bufferLength);
        std::memcpy(m_buffer + m_bufferLength, data, take);
        m_bufferLength += take;
        data += take;
        length -= take;
        if (m_bufferLength < sizeof(m_buffer))
            return;
        processBlocks(m_buffer, 1);
        m_bufferLength = 0;
    }

    std::size_t fullBlocks = length / 64;
    if (fullBlocks > 0)
    {
        // Whole blocks are read straight from the caller's memory, in one call, so the state is
        // loaded and stored once for the entire run.
        processBlocks(data, fullBlocks);
        data += fullBlocks * 64;
        length -= fullBlocks * 64;
    }

    if (length > 0)
    {
        std::memcpy(m_buffer, data, length);
        m_bufferLength = length;
    }
}

void Sha1::update(std::istream& in)
{
    // Large reads; the digest does not depend on how the bytes are split.
    std::vector<char> chunk(64 * 1024);
    while (in)
    {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually comes up short and puts the stream in a failed state, yet its
        // bytes count; they are fed before the loop condition is tested again.
        std::streamsize got = in.gcount();
        if (got <= 0)
            break;
        update(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
}

std::string Sha1::final()
{
    // The salt must go in before totalBits is computed, because the encoded length covers it as
    // well.
    update(m_salt);

    const std::uint64_t totalBits = (m_transforms * 64 + m_bufferLength) * 8;

    unsigned char tail[128] = {};
    std::memcpy(tail, m_buffer, m_bufferLength);
    // With 55 bytes waiting, 55 + 1 + 8 is exactly 64 and one block is enough; with 56 the length
    // moves to a second block. The zeroed array supplies the padding between.
    tail[m_bufferLength] = 0x80;
    // The length goes in the last 8 bytes of the first block with room for it after the 0x80 byte.
    const std::size_t tailBlocks = (m_bufferLength + 1 + 8 <= 64) ? 1 : 2;
    unsigned char* lengthField = tail + tailBlocks * 64 - 8;
    // The bit count is written big-endian: i = 0 takes the top byte with a shift of 56.
    for (int i = 0; i < 8; ++i)
        lengthField[i] = static_cast<unsigned char>(totalBits >> (56 - 8 * i));
    compressFunction()(m_digest, tail, tailBlocks);

    static const char kHex[] = "0123456789abcdef";
    std::string result(40, '0');
    // The highest nibble of each word comes first: nibble 0 shifts by 28, nibble 7 by 0.
    for (int word = 0; word < 5; ++word)
        for (int nibble = 0; nibble < 8; ++nibble)
            result[word * 8 + nibble] = kHex[(m_digest[word] >> (28 - 4 * nibble)) & 0xF];

    reset();
    return result;
}

std::string Sha1::from_file(const std::string& path)
{
    Sha1 digest;
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (file.is_open())
        digest.update(file);
    return digest.final();
}

std::string sha1(std::string_view text)
{
    Sha1 digest;
    digest.update(text);
    return digest.final();
}

} // namespace korvane::utility
