// Decodes one LZ4 frame read from a stream into a caller's buffer, a bounded block at a time, so the
// compressed input is never held whole in memory.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace korvane::utility {

class DecoderLz4
{
public:
    static constexpr unsigned int kDefaultBlockSize = 4 * 1024 * 1024;
    static constexpr unsigned int kMinimumBlockSize = 1024;

    DecoderLz4();
    virtual ~DecoderLz4();

    // Decodes the frame of inputSize bytes that starts at the stream's current position into exactly
    // outputSize bytes at output. False when the frame is damaged, when the stored bytes run out
    // before the frame ends, or when it decodes to fewer than outputSize bytes.
    virtual bool decode(std::istream& input, char* output, int64_t inputSize, int64_t outputSize);
    virtual void setBlockSize(unsigned int blockSize);

    unsigned int getBlockSize() const { return m_blockSize; }
    std::vector<char>& getBlockCache() { return m_blockCache; }

private:
    unsigned int m_blockSize = kDefaultBlockSize;
    std::vector<char> m_blockCache;
};

} // namespace korvane::utility
