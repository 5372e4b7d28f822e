// Decodes one LZ4 frame read from a stream into a caller's buffer, a bounded block at a time, so the
// compressed input is never held whole in memory.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace korvane::utility {

// Leaves new elements uninitialised: the block buffer is always written by a read before it is used,
// and zeroing megabytes for every decoder would cost more than the decoding of a small entry.
template <typename T>
struct UninitialisedAllocator : std::allocator<T>
{
    template <typename U>
    struct rebind
    {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using BlockBuffer = std::vector<char, UninitialisedAllocator<char>>;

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
    BlockBuffer& getBlockCache() { return m_blockCache; }

private:
    unsigned int m_blockSize = kDefaultBlockSize;
    BlockBuffer m_blockCache;
};

} // namespace korvane::utility
