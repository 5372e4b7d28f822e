// Makes packed archives for tests: plain and LZ4 entries, with every header field open to change so
// that damaged and oversized variants can be written too.
#pragma once

#include <lz4frame.h>

#include <cstdint>
#include <string>
#include <vector>

namespace korvane::test {

struct Lz4Options
{
    LZ4F_blockSizeID_t blockSize = LZ4F_max4MB;
    bool contentChecksum = false;
    bool blockChecksum = false;
    bool linkedBlocks = true;
};

struct PackedEntry
{
    std::string path;
    std::string stored;  // the bytes written to the data area
    // The header fields, as they are written (a JSON text unless raw is set).
    std::string fs;
    std::string ms;
    std::string fo;
    int compression = 0;
    bool rawFields = false;  // write fs, ms and fo as bare JSON tokens instead of texts
    bool writeCompression = true;
};

class ArchivePacker
{
public:
    // One LZ4 frame of the contents.
    static std::string compressFrame(const std::string& contents, const Lz4Options& options);

    PackedEntry& addPlain(const std::string& path, const std::string& contents);
    PackedEntry& addLz4(const std::string& path, const std::string& contents, const Lz4Options& options = {});

    std::vector<PackedEntry>& entries() { return m_entries; }

    std::string header() const;
    // Header, the NUL and three spare bytes, then the data area.
    std::string build() const;
    bool write(const std::string& path) const;
    static bool writeBytes(const std::string& path, const std::string& bytes);

    // Fields of the header besides "files"; written as they stand (JSON tokens).
    std::string magicToken = "\"KVPK\"";
    std::string versionToken = "1";

private:
    PackedEntry& add(const std::string& path, const std::string& stored, size_t memorySize, int compression);

    std::vector<PackedEntry> m_entries;
    int64_t m_dataSize = 0;
};

// Text of the given length that compresses to about a third, the same for the same seed.
std::string makeCompressibleText(size_t length, unsigned seed);

} // namespace korvane::test
