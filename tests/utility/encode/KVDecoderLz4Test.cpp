/*
 * Tests the LZ4 frame decoder on frames packed in memory, across block sizes, read steps and kinds
 * of damage. The decoder is given a stream, an output buffer and two sizes, the stored one and the
 * decoded one, and both have to agree with the frame. Wrong arguments and leftover input also go
 * through the assert mechanism, so those tests run with throwing asserts on and off. The last test
 * covers the stream buffer that reads from a vector.
 */
#include "tests/support/KVArchivePacker.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVAssertException.h"
#include "utility/encode/KVDecoderLz4.h"
#include "utility/encode/KVVectorWrapBuf.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace korvane;
using test::ArchivePacker;
using test::Lz4Options;
using utility::DecoderLz4;

namespace {

// Decodes the frame placed between a prefix and a suffix, so that the decoder must start at the
// stream's position and stop at the frame's stated size.
bool decodeFrame(DecoderLz4& decoder, const std::string& frame, std::string& output, int64_t inputSize,
                 int64_t outputSize, const std::string& suffix = "tail")
{
    std::istringstream stream("prefix" + frame + suffix);
    // Skips the six characters of "prefix".
    stream.seekg(6);
    // decode() writes through a raw pointer, so the buffer must already have its full size.
    output.assign(static_cast<size_t>(outputSize), '\0');
    return decoder.decode(stream, output.data(), inputSize, outputSize);
}

} // namespace

TEST(DecoderLz4Test, decodesFramesOfEveryBlockSizeWithAndWithoutChecksumsInAnyStepSize)
{
    // Failed asserts throw in this scope, so an intact frame must also decode without tripping
    // one.
    test::AssertThrowingScope throwing(true);
    // Longer than the largest block size of 4 MiB, so every frame here has more than one block.
    const std::string contents = test::makeCompressibleText(4 * 1024 * 1024 + 300 * 1024, 7);
    const LZ4F_blockSizeID_t blockSizes[] = {LZ4F_max64KB, LZ4F_max256KB, LZ4F_max1MB, LZ4F_max4MB};
    // The middle step is no multiple of a block size, so reads end at odd places inside blocks.
    const unsigned stepSizes[] = {1024, 64 * 1024 + 7, DecoderLz4::kDefaultBlockSize};
    for (LZ4F_blockSizeID_t blockSize : blockSizes)
    {
        for (bool checksum : {false, true})
        {
            Lz4Options options;
            options.blockSize = blockSize;
            options.contentChecksum = checksum;
            options.blockChecksum = checksum;
            // Linked blocks are paired with the runs that have no checksums, which covers both
            // block modes without another loop.
            options.linkedBlocks = !checksum;
            const std::string frame = ArchivePacker::compressFrame(contents, options);
            for (unsigned step : stepSizes)
            {
                DecoderLz4 decoder;
                decoder.setBlockSize(step);
                std::string output;
                const bool decoded = decodeFrame(decoder, frame, output, static_cast<int64_t>(frame.size()),
                                                 static_cast<int64_t>(contents.size()));
                EXPECT_TRUE(decoded) << blockSize << " " << checksum << " " << step;
                // Compares inside EXPECT_TRUE so that a failure does not print megabytes of text.
                EXPECT_TRUE(output == contents) << blockSize << " " << checksum << " " << step;
            }
        }
    }
}

TEST(DecoderLz4Test, blockSizeIsAtLeastOneKibibyteAndTheBufferNeverShrinks)
{
    DecoderLz4 decoder;
    EXPECT_EQ(decoder.getBlockSize(), 4u * 1024 * 1024);
    EXPECT_GE(decoder.getBlockCache().capacity(), 4u * 1024 * 1024);
    // A request of 10 is raised to 1024. The step becomes smaller, but the buffer keeps the
    // capacity it already had.
    decoder.setBlockSize(10);
    EXPECT_EQ(decoder.getBlockSize(), 1024u);
    EXPECT_GE(decoder.getBlockCache().capacity(), 4u * 1024 * 1024);
    decoder.setBlockSize(8 * 1024 * 1024);
    EXPECT_EQ(decoder.getBlockSize(), 8u * 1024 * 1024);
    EXPECT_GE(decoder.getBlockCache().capacity(), 8u * 1024 * 1024);
}

TEST(DecoderLz4Test, refusesMissingOutputAndEmptyOrNegativeSizes)
{
    const std::string frame = ArchivePacker::compressFrame("hello", {});
    DecoderLz4 decoder;
    std::string output;
    // A size of zero, stored or decoded, is refused by the return value alone.
    EXPECT_FALSE(decodeFrame(decoder, frame, output, 0, 5));
    EXPECT_FALSE(decodeFrame(decoder, frame, output, static_cast<int64_t>(frame.size()), 0));
    {
        // With throwing off, a null output or a negative size still returns false; with it on, the
        // same null output raises AssertException. Callers have to be ready for either outcome.
        test::AssertThrowingScope quiet(false);
        std::istringstream stream(frame);
        EXPECT_FALSE(decoder.decode(stream, nullptr, static_cast<int64_t>(frame.size()), 5));
        EXPECT_FALSE(decodeFrame(decoder, frame, output, -1, 5));
    }
    test::AssertThrowingScope throwing(true);
    std::istringstream stream(frame);
    EXPECT_THROW(decoder.decode(stream, nullptr, static_cast<int64_t>(frame.size()), 5), utility::AssertException);
}

TEST(DecoderLz4Test, damagedShortOrOverstatedFramesFailAndErrorsAreLogged)
{
    const std::string contents = test::makeCompressibleText(200000, 3);
    Lz4Options checked;
    checked.blockSize = LZ4F_max64KB;
    checked.contentChecksum = true;
    const std::string frame = ArchivePacker::compressFrame(contents, checked);
    const int64_t frameSize = static_cast<int64_t>(frame.size());
    const int64_t contentSize = static_cast<int64_t>(contents.size());

    std::string badMagic = frame;
    badMagic[0] = 'X';
    std::string badChecksum = frame;
    // The frame ends with its 4-byte content checksum, so the second-last byte lies inside it. XOR
    // with a nonzero value is certain to change it.
    badChecksum[frame.size() - 2] ^= 0x5a;

    struct Case
    {
        const char* name;
        std::string frame;
        int64_t inputSize;
        int64_t outputSize;
        std::string suffix;
        bool logsError;
    };
    // The first two rows make the LZ4 library report an error, which is logged. The other three
    // only run out of input or output early: decode() returns false and logs no error code. In the
    // last row the frame itself is whole, but the caller expects one byte more than it holds.
    const Case cases[] = {
        {"bad magic", badMagic, frameSize, contentSize, "tail", true},
        {"bad content checksum", badChecksum, frameSize, contentSize, "tail", true},
        {"stored size cuts the frame", frame, frameSize / 2, contentSize, "tail", false},
        {"stream ends inside the frame", frame.substr(0, frame.size() / 2), frameSize, contentSize, "", false},
        {"frame decodes to fewer bytes than stated", frame, frameSize, contentSize + 1, "tail", false},
    };
    // The small step feeds the frame in pieces, the large one takes it in a single read; damage
    // has to be noticed both ways.
    for (int step : {1024, 4 * 1024 * 1024})
    {
        for (const Case& c : cases)
        {
            // A new capture for each case keeps an earlier case's message from counting for this
            // one.
            test::LogCapture capture;
            DecoderLz4 decoder;
            decoder.setBlockSize(static_cast<unsigned>(step));
            std::string output;
            EXPECT_FALSE(decodeFrame(decoder, c.frame, output, c.inputSize, c.outputSize, c.suffix)) << c.name;
            EXPECT_EQ(capture.contains("Failed to decode stream, error code"), c.logsError) << c.name;
        }
    }
}

TEST(DecoderLz4Test, aFrameEndingBeforeItsStoredSizeStillDecodesAndStepsBackOverTheRest)
{
    const std::string contents = test::makeCompressibleText(5000, 11);
    const std::string frame = ArchivePacker::compressFrame(contents, {});
    const std::string extra = "not part of the frame";
    // The stored size claims 21 bytes more than the frame has. The output is still complete, so
    // decode() succeeds, and the log shows the step back as "SEEKING EXTRA: -21".
    const int64_t inputSize = static_cast<int64_t>(frame.size() + extra.size());
    {
        test::LogCapture capture;
        DecoderLz4 decoder;
        std::string output;
        EXPECT_TRUE(decodeFrame(decoder, frame, output, inputSize, static_cast<int64_t>(contents.size()), extra));
        EXPECT_EQ(output, contents);
        EXPECT_TRUE(capture.contains("SEEKING EXTRA: -" + std::to_string(extra.size())));
    }
    // The same input under throwing asserts raises an exception, although the content could be
    // decoded.
    test::AssertThrowingScope throwing(true);
    DecoderLz4 decoder;
    std::string output;
    EXPECT_THROW(decodeFrame(decoder, frame, output, inputSize, static_cast<int64_t>(contents.size()), extra),
                 utility::AssertException);
}

TEST(DecoderLz4Test, vectorWrapBufReadsTheVectorsBytesInPlace)
{
    const std::vector<char> bytes = {'a', 'b', '\0', 'c'};
    utility::vectorwrapbuf<char> buffer(bytes);
    std::istream stream(&buffer);
    // The zero byte in the middle must come through, so the length has to come from the vector and
    // not from a terminator.
    std::string read((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ(read, std::string("ab\0c", 4));

    const std::vector<char> empty;
    utility::vectorwrapbuf<char> emptyBuffer(empty);
    std::istream emptyStream(&emptyBuffer);
    // An empty vector has to act as a stream already at its end, not as an error.
    EXPECT_EQ(emptyStream.get(), std::char_traits<char>::eof());
}
