#include "utility/encode/KVDecoderLz4.h"

#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

#include <lz4frame.h>

#include <algorithm>
#include <memory>

namespace korvane::utility {

namespace {

struct ContextDeleter
{
    void operator()(LZ4F_dctx* context) const { LZ4F_freeDecompressionContext(context); }
};

} // namespace

DecoderLz4::DecoderLz4()
{
    m_blockCache.reserve(m_blockSize);
}

DecoderLz4::~DecoderLz4() = default;

void DecoderLz4::setBlockSize(unsigned int blockSize)
{
    m_blockSize = std::max(blockSize, kMinimumBlockSize);
    if (m_blockCache.capacity() < m_blockSize)
        m_blockCache.reserve(m_blockSize);
}

bool DecoderLz4::decode(std::istream& input, char* output, int64_t inputSize, int64_t outputSize)
{
    KV_ASSERT(output != nullptr, "input cannot be nullptr");
    KV_ASSERT(inputSize >= 0, "inputSize cannot be negative");
    KV_ASSERT(outputSize >= 0, "outputSize cannot be negative");
    if (output == nullptr || inputSize <= 0 || outputSize <= 0)
        return false;

    LZ4F_dctx* rawContext = nullptr;
    if (LZ4F_isError(LZ4F_createDecompressionContext(&rawContext, LZ4F_VERSION)))
    {
        kverror("Failed to create lz4 decompression contexted");
        return false;
    }
    // Freed on every way out, a check that throws included.
    std::unique_ptr<LZ4F_dctx, ContextDeleter> context(rawContext);

    // The reserved storage is only sized as far as this frame needs, so that a small entry does not
    // touch every page of a large block.
    const int64_t largestStep = std::min<int64_t>(inputSize, m_blockSize);
    if (static_cast<int64_t>(m_blockCache.size()) < largestStep)
        m_blockCache.resize(static_cast<size_t>(largestStep));
    char* block = m_blockCache.data();

    int64_t consumed = 0;
    int64_t remaining = outputSize;
    char* out = output;
    while (remaining > 0)
    {
        const int64_t toRead = std::min<int64_t>(inputSize - consumed, m_blockSize);
        // A truncated archive reads short: only the bytes really read go to the decompressor.
        int64_t got = 0;
        if (toRead > 0)
        {
            input.read(block, static_cast<std::streamsize>(toRead));
            got = static_cast<int64_t>(input.gcount());
        }

        size_t used = static_cast<size_t>(got);
        size_t written = static_cast<size_t>(remaining);
        const size_t result = LZ4F_decompress(context.get(), out, &written, block, &used, nullptr);
        if (LZ4F_isError(result))
        {
            kverror("Failed to decode stream, error code %d", static_cast<int>(result));
            return false;
        }
        if (static_cast<int64_t>(used) < got)
        {
            const int64_t back = static_cast<int64_t>(used) - got;
            kvlog("SEEKING EXTRA: %d", static_cast<int>(back));
            input.clear();
            input.seekg(static_cast<std::streamoff>(back), std::ios_base::cur);
        }
        consumed += static_cast<int64_t>(used);
        remaining -= static_cast<int64_t>(written);
        if (result == 0)
            break;
        // The stored bytes are used up (or unreadable) before the frame ends.
        if (used == 0 && written == 0)
            break;
        out += written;
    }

    KV_ASSERT(consumed == inputSize, "Read incorrect amount of bytes");
    KV_ASSERT(remaining == 0, "Decoded stream does not match expected outputSize");
    // A frame that ends before its stored size is complete output and stays a success; output that
    // falls short of the stated size never is.
    return remaining == 0;
}

} // namespace korvane::utility
