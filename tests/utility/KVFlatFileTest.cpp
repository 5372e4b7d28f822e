/*
 * Checks FlatFile against archives on disk, which hold a JSON header ended by a NUL byte and then
 * the stored bytes of the entries, plain or as LZ4 frames. ArchivePacker builds valid archives,
 * and a test can alter the fields of a packed entry before the file is written; raw header text
 * goes through writeBytes instead. Reads are compared across getData, getVector, getString and
 * getSize, so that an entry comes back whole in each form or fails in each form. A log capture has
 * to exist before the archive opens, because the messages are written during opening.
 */
#include "data/KVJsonValueFormatter.h"
#include "tests/support/KVArchivePacker.h"
#include "tests/support/KVAssertGuard.h"
#include "tests/support/KVLogCapture.h"
#include "utility/KVFlatFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace korvane;
using test::ArchivePacker;
using test::Lz4Options;
using utility::FlatFile;

namespace {

// Hands out file paths and keeps a list of them, so that the files go away after each test even
// when an ASSERT leaves the test body early.
class FlatFileTest : public testing::Test
{
protected:
    void TearDown() override
    {
        // A test that reuses a name in a loop lists the same path several times. The first remove
        // deletes the file, and the result of the later ones is ignored.
        for (const std::string& path : m_paths)
            std::remove(path.c_str());
    }

    std::string pathFor(const std::string& name)
    {
        // Test programs of several builds may run at once: every process has its own files.
        const std::string path = testing::TempDir() + "kv_flatfile_" + name + "_" + std::to_string(::getpid()) + ".pack";
        m_paths.push_back(path);
        return path;
    }

    std::string writeArchive(const std::string& name, const ArchivePacker& packer)
    {
        const std::string path = pathFor(name);
        // A failed write is recorded as a test failure but the path is still returned, so the test
        // goes on and may report follow-up failures when it opens the archive.
        EXPECT_TRUE(packer.write(path));
        return path;
    }

    // Writes the bytes as they are, without a packer, for headers that a packer would not produce
    // and for archives cut short.
    std::string writeBytes(const std::string& name, const std::string& bytes)
    {
        const std::string path = pathFor(name);
        EXPECT_TRUE(ArchivePacker::writeBytes(path, bytes));
        return path;
    }

    std::vector<std::string> m_paths;
};

struct Expected
{
    std::string path;
    std::string contents;
};

// Every block size of the frame format, with and without checksums, plain entries around them and a
// path listed twice.
ArchivePacker makeMixedArchive(std::vector<Expected>& expected)
{
    ArchivePacker packer;
    // The block size decides how many blocks a frame needs. About 300 KiB of text takes five
    // blocks of 64 KiB or two of 256 KiB, but fits in a single block of 1 MiB.
    const LZ4F_blockSizeID_t blockSizes[] = {LZ4F_max64KB, LZ4F_max256KB, LZ4F_max1MB, LZ4F_max4MB};
    unsigned seed = 1;
    for (LZ4F_blockSizeID_t blockSize : blockSizes)
    {
        for (bool checksum : {false, true})
        {
            Lz4Options options;
            options.blockSize = blockSize;
            options.contentChecksum = checksum;
            // Each frame carries exactly one kind of checksum: the "/checked" path has one over
            // the whole content, and the "/plain" path has one per block.
            options.blockChecksum = !checksum;
            // A 4 MiB block would hold the usual length with room to spare, so this size gets 1000
            // bytes more than one block and the decoder has to go on to a second one.
            const size_t length = blockSize == LZ4F_max4MB ? 4 * 1024 * 1024 + 1000 : 300 * 1024 + seed;
            const std::string path = "lz4/" + std::to_string(blockSize) + (checksum ? "/checked" : "/plain");
            expected.push_back({path, test::makeCompressibleText(length, seed++)});
            packer.addLz4(path, expected.back().contents, options);
        }
        const std::string plainPath = "raw/" + std::to_string(blockSize) + ".bin";
        expected.push_back({plainPath, test::makeCompressibleText(1000 + seed, seed++)});
        packer.addPlain(plainPath, expected.back().contents);
    }
    // Both entries have the path "dup.txt", but only the later text is expected. The archive thus
    // lists 15 entries while the expected list has 14.
    packer.addPlain("dup.txt", "the earlier entry");
    packer.addLz4("dup.txt", "the later entry wins");
    expected.push_back({"dup.txt", "the later entry wins"});
    packer.addPlain("empty.txt", "");
    expected.push_back({"empty.txt", ""});
    return packer;
}

// Reads one entry in all four ways and reports a bool instead of using EXPECT, so that worker
// threads can call it and merely count failures.
bool readsBack(FlatFile& archive, const Expected& e)
{
    int64_t size = -7;
    // The caller owns the array that getData returns, so it goes straight into a unique_ptr.
    std::unique_ptr<char[]> data(archive.getData(e.path, size));
    // The order of the tests matters: data is checked for null before it is indexed, and size is
    // known to be right before data[size] is read. That index is one past the contents, so the
    // buffer must hold size + 1 bytes with a NUL at the end.
    if (!data || size != static_cast<int64_t>(e.contents.size()) || data[size] != '\0' ||
        std::string(data.get(), static_cast<size_t>(size)) != e.contents)
        return false;
    const std::vector<char> vector = archive.getVector(e.path);
    return archive.getString(e.path) == e.contents && std::string(vector.begin(), vector.end()) == e.contents &&
           archive.getSize(e.path) == size;
}

} // namespace

TEST_F(FlatFileTest, readsBackEveryEntryByteIdenticalWithTheLaterOfTwoEqualPaths)
{
    // With throwing on, an assertion that fires during these reads raises an exception and fails
    // the test instead of passing unnoticed.
    test::AssertThrowingScope throwing(true);
    std::vector<Expected> expected;
    const std::string path = writeArchive("mixed", makeMixedArchive(expected));
    test::LogCapture capture;
    FlatFile archive(path);
    ASSERT_TRUE(archive.isOpen());
    // The count in the message is that of distinct paths, 14 here, since the two "dup.txt" entries
    // count once.
    EXPECT_TRUE(capture.contains("FlatFile " + path + " opened with " + std::to_string(expected.size()) + " files"));
    for (const Expected& e : expected)
        EXPECT_TRUE(readsBack(archive, e)) << e.path;

    int64_t size = 99;
    EXPECT_FALSE(archive.isFileExist("not/listed"));
    EXPECT_EQ(archive.getSize("not/listed"), -1);
    EXPECT_EQ(archive.getData("not/listed", size), nullptr);
    // A failed getData leaves the size argument untouched, so callers must test the pointer and
    // not the size.
    EXPECT_EQ(size, 99);
    EXPECT_TRUE(archive.getVector("not/listed").empty());

    archive.close();
    EXPECT_FALSE(archive.isOpen());
    EXPECT_FALSE(archive.isFileExist("dup.txt"));
    // Closing also drops the start of the data area: with no archive open, an offset of 5 maps to
    // 5 with nothing added.
    EXPECT_EQ(archive.getAbsoluteFileOffset(5), 5);
}

TEST_F(FlatFileTest, fourThreadsReadOneArchiveAtOnceWithTheDecoderCacheOnAndOff)
{
    std::vector<Expected> expected;
    const std::string path = writeArchive("threads", makeMixedArchive(expected));
    for (bool cache : {false, true})
    {
        FlatFile archive(path);
        ASSERT_TRUE(archive.isOpen());
        // The mode is set before the threads start, so none of them sees it change while reading.
        archive.setCompressionCache(cache);
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
        {
            // The loop variable t is captured by value because it changes while the threads run.
            // The captured references stay valid because the threads are joined before archive and
            // failures go out of scope.
            threads.emplace_back([&archive, &expected, &failures, t] {
                for (int round = 0; round < 2; ++round)
                    for (size_t i = 0; i < expected.size(); ++i)
                    {
                        // The threads start three entries apart, at 0, 3, 6 and 9 of 14, and wrap
                        // around. They therefore tend to decode different entries at the same
                        // moment, yet each thread reads the full list twice.
                        const Expected& e = expected[(i + static_cast<size_t>(t) * 3) % expected.size()];
                        if (!readsBack(archive, e))
                            ++failures;
                    }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(failures.load(), 0) << "cache " << cache;
        if (cache)
        {
            // Each thread got its own decoder, and the calling thread's decoder stays cached.
            EXPECT_EQ(archive.getDecoderLz4(), archive.getDecoderLz4());
            archive.setCompressionCache(false);
        }
        // Without the cache, two calls give two different decoders. In the second pass this also
        // shows that switching the cache off ends the reuse seen just above.
        EXPECT_NE(archive.getDecoderLz4(), archive.getDecoderLz4());
    }
}

TEST_F(FlatFileTest, headerRulesDecideWhetherTheArchiveOpens)
{
    struct Case
    {
        const char* name;
        std::string header;
        const char* error;  // null: opens
        size_t entries;
    };
    // The three numbers as decimal strings, without braces, path or compression, so that the cases
    // below can vary just the path.
    const std::string entry = "\"fs\":\"3\",\"ms\":\"3\",\"fo\":\"0\"";
    // Numbers may be decimal strings or JSON integers, but not fractions such as 3.0, nor strings
    // with a blank or a trailing letter. Sizes stop below 2 GiB: 2147483648 is refused, while
    // 2147483647 passes the header check in the damage test below. A missing version, missing
    // compression or a "files" value that is not a list is accepted. Text that is no JSON at all
    // gives the same error as an empty file.
    const Case cases[] = {
        {"empty files", R"({"magic":"KVPK","version":1,"files":[]})", nullptr, 0},
        {"no version", R"({"magic":"KVPK","files":[]})", nullptr, 0},
        {"no files", R"({"magic":"KVPK","version":0})", nullptr, 0},
        {"files not a list", R"({"magic":"KVPK","files":{"a":1}})", nullptr, 0},
        {"no compression", "{\"magic\":\"KVPK\",\"files\":[{\"fp\":\"a\"," + entry + "}]}", nullptr, 1},
        {"integer fields", R"({"magic":"KVPK","files":[{"fp":"a","fs":3,"ms":3,"fo":0,"c":0}]})", nullptr, 1},
        {"version 2", R"({"magic":"KVPK","version":2,"files":[]})", "Version not supported", 0},
        {"bad magic", R"({"magic":"KVPX","version":1,"files":[]})", "Invalid file magic", 0},
        {"not a map", R"([1,2,3])", "Invalid file magic", 0},
        {"no path", "{\"magic\":\"KVPK\",\"files\":[{" + entry + "}]}", "Invalid filePath", 0},
        {"empty path", "{\"magic\":\"KVPK\",\"files\":[{\"fp\":\"\"," + entry + "}]}", "Invalid filePath", 0},
        {"entry not a map", R"({"magic":"KVPK","files":[7]})", "Invalid filePath", 0},
        {"negative fs", R"({"magic":"KVPK","files":[{"fp":"a","fs":"-1","ms":"3","fo":"0","c":1}]})", "Invalid fileSize", 0},
        {"negative ms", R"({"magic":"KVPK","files":[{"fp":"a","fs":"3","ms":"-3","fo":"0","c":1}]})", "Invalid memorySize", 0},
        {"negative fo", R"({"magic":"KVPK","files":[{"fp":"a","fs":"3","ms":"3","fo":"-9"}]})", "Invalid fileOffset", 0},
        {"compression 2", R"({"magic":"KVPK","files":[{"fp":"a","fs":"3","ms":"3","fo":"0","c":2}]})", "Invalid compression", 0},
        {"plain sizes differ", R"({"magic":"KVPK","files":[{"fp":"a","fs":"3","ms":"4","fo":"0","c":0}]})",
         "Invalid memorySize / fileSize for compression None", 0},
        {"fs not decimal", R"({"magic":"KVPK","files":[{"fp":"a","fs":"3x","ms":"3","fo":"0"}]})", "Invalid fileSize", 0},
        {"fs fraction", R"({"magic":"KVPK","files":[{"fp":"a","fs":3.0,"ms":"3","fo":"0"}]})", "Invalid fileSize", 0},
        {"fs missing", R"({"magic":"KVPK","files":[{"fp":"a","ms":"3","fo":"0"}]})", "Invalid fileSize", 0},
        {"ms blank", R"({"magic":"KVPK","files":[{"fp":"a","fs":"3","ms":" 3","fo":"0"}]})", "Invalid memorySize", 0},
        {"fo beyond 64 bits", R"({"magic":"KVPK","files":[{"fp":"a","fs":"3","ms":"3","fo":"99999999999999999999"}]})",
         "Invalid fileOffset", 0},
        {"fs of 2 GiB", R"({"magic":"KVPK","files":[{"fp":"a","fs":"2147483648","ms":"2","fo":"0","c":1}]})", "Invalid fileSize", 0},
        {"ms of 2 GiB", R"({"magic":"KVPK","files":[{"fp":"a","fs":"2","ms":"2147483648","fo":"0","c":1}]})", "Invalid memorySize", 0},
        {"bad after good", R"({"magic":"KVPK","files":[{"fp":"a","fs":"3","ms":"3","fo":"0"},{"fp":""}]})", "Invalid filePath", 0},
        {"not json", "KVPK version 1", "File is empty", 0},
        {"empty header", "", "File is empty", 0},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps an error logged by an earlier case from satisfying
        // this one.
        test::LogCapture capture;
        // The NUL is added as a one-character string because a literal "\0pad" would end at its
        // first byte. Offset 0 in the two headers with an entry leads to "abc", so the three bytes
        // after the NUL are not part of the entry data.
        const std::string path = writeBytes("header", c.header + std::string(1, '\0') + "padabc");
        FlatFile archive;
        EXPECT_EQ(archive.open(path), c.error == nullptr) << c.name;
        EXPECT_EQ(archive.isOpen(), c.error == nullptr) << c.name;
        if (c.error != nullptr)
        {
            EXPECT_TRUE(capture.contains(std::string("FlatFile Error: ") + c.error)) << c.name;
            // This matters for "bad after good": the first entry is valid, but the bad second one
            // makes the whole header fail, and "a" must not remain listed.
            EXPECT_FALSE(archive.isFileExist("a")) << c.name;
        }
        else
        {
            EXPECT_EQ(archive.isFileExist("a"), c.entries == 1) << c.name;
            if (c.entries == 1)
            {
                EXPECT_EQ(archive.getString("a"), "abc") << c.name;
            }
        }
    }
}

// The entry table can be filled without any file. The size reported is ms, the decoded size of 40,
// and not the 10 stored bytes of fs, and the archive still does not count as open.
TEST_F(FlatFileTest, configureFillsEntriesFromAParsedHeader)
{
    FlatFile archive;
    const data::Value header = data::JsonValueFormatter().parseString(
        R"({"magic":"KVPK","files":[{"fp":"x","fs":"10","ms":"40","fo":"7","c":1}]})");
    EXPECT_TRUE(archive.configure(header));
    EXPECT_EQ(archive.getSize("x"), 40);
    EXPECT_FALSE(archive.isOpen());
}

TEST_F(FlatFileTest, aMissingFileLeavesTheArchiveAsItWas)
{
    test::LogCapture capture;
    FlatFile archive(testing::TempDir() + "kv_flatfile_does_not_exist.pack");
    EXPECT_FALSE(archive.isOpen());
    // A file that does not exist is reported with the same message as one without a usable header.
    EXPECT_TRUE(capture.contains("FlatFile Error: File is empty"));

    ArchivePacker packer;
    packer.addPlain("a", "abc");
    const std::string path = writeArchive("kept", packer);
    ASSERT_TRUE(archive.open(path));
    // The failed second open must not close or replace the archive that is already open; its
    // entries stay readable.
    EXPECT_FALSE(archive.open(testing::TempDir() + "kv_flatfile_does_not_exist.pack"));
    EXPECT_TRUE(archive.isOpen());
    EXPECT_EQ(archive.getString("a"), "abc");
}

TEST_F(FlatFileTest, emptyEntriesReadAsNulOnlyWhenStoredPlain)
{
    ArchivePacker packer;
    packer.addPlain("plain", "");
    test::PackedEntry& lz4 = packer.addLz4("lz4", "");
    // The field is changed before writeArchive, since the header is built from the entry when the
    // packer writes.
    lz4.ms = "0";
    const std::string path = writeArchive("empty", packer);
    FlatFile archive(path);
    ASSERT_TRUE(archive.isOpen());
    int64_t size = 5;
    std::unique_ptr<char[]> plain(archive.getData("plain", size));
    // An empty plain entry is a success: getData gives a buffer holding just the NUL, and size
    // becomes 0. An LZ4 entry with ms 0 is a failure with a null pointer. Only getData tells the
    // two apart, as an empty vector can mean either.
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(plain[0], '\0');
    size = 5;
    EXPECT_EQ(archive.getData("lz4", size), nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_TRUE(archive.getVector("lz4").empty());
}

TEST_F(FlatFileTest, everyDamagedVariantFailsCleanlyAndLeavesTheOtherEntriesReadable)
{
    const std::string contents = test::makeCompressibleText(150000, 5);
    Lz4Options checked;
    checked.blockSize = LZ4F_max64KB;
    checked.contentChecksum = true;

    struct Variant
    {
        const char* name;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        void (*damage)(test::PackedEntry&);
    };
    // Each change keeps the header within its rules, so the archive opens and the fault has to be
    // found when the entry is read. The offset 9223372036854775000 is only 807 below the largest
    // 64-bit value, so adding the start of the data or a size to it can overflow. The byte flip
    // relies on the content checksum, because altered frame data may still decode to text of the
    // right length.
    const Variant variants[] = {
        {"fs past the end", [](test::PackedEntry& e) { e.fs = std::to_string(e.stored.size() + 1000); }},
        {"fo past the end", [](test::PackedEntry& e) { e.fo = "1000000"; }},
        {"fo near the 64-bit limit", [](test::PackedEntry& e) { e.fo = "9223372036854775000"; }},
        {"fs cuts the frame", [](test::PackedEntry& e) { e.fs = std::to_string(e.stored.size() / 2); }},
        {"ms larger than decoded", [](test::PackedEntry& e) { e.ms = std::to_string(std::stoll(e.ms) + 1); }},
        {"ms beyond what the frame can hold", [](test::PackedEntry& e) { e.ms = "2147483647"; }},
        {"flipped byte", [](test::PackedEntry& e) { e.stored[e.stored.size() / 2] ^= 0x21; }},
        {"bad frame magic", [](test::PackedEntry& e) { e.stored[1] = 'Q'; }},
    };
    for (const Variant& v : variants)
    {
        // With throwing off, an assertion that fires lets the code go on to its fallback, and the
        // null result can be checked.
        test::AssertThrowingScope quiet(false);
        ArchivePacker packer;
        packer.addPlain("before", "intact");
        // The damaged entry is added last, so a stored size that is 1000 too large runs past the
        // end of the file and not into another entry.
        test::PackedEntry& damaged = packer.addLz4("damaged", contents, checked);
        v.damage(damaged);
        const std::string path = writeArchive("damaged", packer);
        FlatFile archive(path);
        ASSERT_TRUE(archive.isOpen()) << v.name;
        int64_t size = -3;
        EXPECT_EQ(archive.getData("damaged", size), nullptr) << v.name;
        EXPECT_EQ(size, -3) << v.name;
        EXPECT_TRUE(archive.getVector("damaged").empty()) << v.name;
        EXPECT_TRUE(archive.getString("damaged").empty()) << v.name;
        // Read after the failures, this also shows that a failed decode does not spoil the next
        // read from the same archive.
        EXPECT_EQ(archive.getString("before"), "intact") << v.name;
    }
}

TEST_F(FlatFileTest, aTruncatedArchiveFailsTheEntriesItCutAndKeepsTheRest)
{
    ArchivePacker packer;
    packer.addPlain("first", "complete");
    packer.addLz4("second", test::makeCompressibleText(100000, 9));
    packer.addPlain("third", std::string(5000, 'z'));
    const std::string bytes = packer.build();
    // The positions are counted back from the end of the archive, because the header length is not
    // known here. They rely on the packer storing the entries in the order added, with nothing
    // between or after them.
    const size_t thirdStart = bytes.size() - 5000;
    const size_t secondStart = thirdStart - packer.entries()[1].stored.size();
    struct Cut
    {
        size_t at;
        bool secondReads;
    };
    // The first cut leaves 10 of the 5000 bytes of "third" and all of "second". The next takes one
    // byte off the end of "second", the third leaves 100 bytes of it, and the last leaves none.
    const Cut cuts[] = {{thirdStart + 10, true}, {thirdStart - 1, false}, {secondStart + 100, false}, {secondStart, false}};
    for (const Cut& cut : cuts)
    {
        const std::string path = writeBytes("truncated", bytes.substr(0, cut.at));
        FlatFile archive(path);
        // The header is complete in each of these files, so opening succeeds. The missing bytes
        // show only when an entry that needs them is read.
        ASSERT_TRUE(archive.isOpen());
        EXPECT_EQ(archive.getString("first"), "complete") << cut.at;
        EXPECT_TRUE(archive.getString("third").empty()) << cut.at;
        EXPECT_EQ(archive.getVector("second").empty(), !cut.secondReads) << cut.at;
    }
    // Cut inside the header: nothing opens.
    test::LogCapture capture;
    // The first 20 bytes end before the NUL that closes the header.
    FlatFile archive(writeBytes("cut-header", bytes.substr(0, 20)));
    EXPECT_FALSE(archive.isOpen());
    EXPECT_TRUE(capture.contains("FlatFile Error: File is empty"));
}

TEST_F(FlatFileTest, aFrameShorterThanItsStoredSizeStillReads)
{
    const std::string contents = test::makeCompressibleText(20000, 4);
    ArchivePacker packer;
    test::PackedEntry& entry = packer.addLz4("short", contents);
    entry.stored += "trailing bytes that the frame does not use";
    // The stored size must grow with the added bytes so that they belong to the entry. The decoder
    // then has to stop at the end of the frame and accept unused input, while ms still gives the
    // true length.
    entry.fs = std::to_string(entry.stored.size());
    const std::string path = writeArchive("lenient", packer);
    FlatFile archive(path);
    ASSERT_TRUE(archive.isOpen());
    EXPECT_EQ(archive.getString("short"), contents);
}

// Archives that the fuzzer made out of valid ones: damaged headers and frames, sizes and offsets that
// point anywhere. Each either refuses to open or answers every read consistently, whole or not at all.
TEST_F(FlatFileTest, fuzzedArchivesOpenOrFailAndReadWholeOrNotAtAll)
{
    const std::filesystem::path dir = std::filesystem::path(KV_TEST_SOURCE_DIR) / "tests/fixtures/utility/flatfile";
    int files = 0;
    for (const auto& item : std::filesystem::directory_iterator(dir))
    {
        const std::string path = item.path().string();
        std::ifstream in(path, std::ios::binary);
        // The extra parentheses around the first iterator keep this line from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The header is parsed here separately from the archive to learn which paths to ask for.
        // Without a NUL, find gives npos and substr takes the whole file.
        const data::Value header = data::JsonValueFormatter().parseString(bytes.substr(0, bytes.find('\0')));
        ++files;
        for (bool cache : {false, true})
        {
            FlatFile archive(path);
            archive.setCompressionCache(cache);
            const data::Value& listed = header.at("files");
            // An archive that refused to open skips the loop, which is an accepted outcome.
            // Damaged contents are not compared with a known text, only the ways of reading with
            // each other.
            for (unsigned i = 0; archive.isOpen() && i < listed.size(); ++i)
            {
                const std::string entry = listed.at(i).at("fp").asString();
                int64_t size = -1;
                std::unique_ptr<char[]> data(archive.getData(entry, size));
                const std::vector<char> vector = archive.getVector(entry);
                const std::string string = archive.getString(entry);
                if (!data)
                {
                    EXPECT_TRUE(vector.empty()) << path << " " << entry;
                    EXPECT_TRUE(string.empty()) << path << " " << entry;
                    continue;
                }
                // A fatal check, because size is used as an index and a length right after it.
                ASSERT_EQ(size, archive.getSize(entry)) << path << " " << entry;
                EXPECT_EQ(data[size], '\0');
                ASSERT_EQ(vector.size(), static_cast<size_t>(size)) << path << " " << entry;
                EXPECT_EQ(string, std::string(data.get(), static_cast<size_t>(size))) << path << " " << entry;
                // The size test comes first since an empty vector may have a null data pointer,
                // which memcmp must not be given.
                EXPECT_TRUE(size == 0 || std::memcmp(vector.data(), data.get(), vector.size()) == 0) << path;
            }
        }
    }
    // Without this, an empty fixture directory would let the test pass with nothing checked.
    EXPECT_GT(files, 0);
}
