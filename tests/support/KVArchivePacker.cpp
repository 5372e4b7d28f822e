/*
 * Builds a packed archive in memory: a JSON header, a NUL, three spare bytes, then the entries'
 * stored bytes back to back. Adding an entry fixes its sizes and offset as text at once, while the
 * header and the archive are put together from the entries on each call, so a test can alter
 * entries in between. The running data size links the two steps, as it gives each new entry its
 * offset.
 */
#include "tests/support/KVArchivePacker.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace korvane::test {

namespace {

// Escapes just the quote and the backslash, so a"b becomes "a\"b"; other characters are copied as
// they are.
std::string jsonText(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string ArchivePacker::compressFrame(const std::string& contents, const Lz4Options& options)
{
    LZ4F_preferences_t preferences = {};
    preferences.frameInfo.blockSizeID = options.blockSize;
    preferences.frameInfo.blockMode = options.linkedBlocks ? LZ4F_blockLinked : LZ4F_blockIndependent;
    preferences.frameInfo.contentChecksumFlag = options.contentChecksum ? LZ4F_contentChecksumEnabled : LZ4F_noContentChecksum;
    preferences.frameInfo.blockChecksumFlag = options.blockChecksum ? LZ4F_blockChecksumEnabled : LZ4F_noBlockChecksum;
    // The bound must come from the same preferences as the compression, since checksums and block
    // size change the worst case. The buffer is cut to the real size afterwards.
    std::string frame(LZ4F_compressFrameBound(contents.size(), &preferences), '\0');
    const size_t size = LZ4F_compressFrame(frame.data(), frame.size(), contents.data(), contents.size(), &preferences);
    // An error arrives encoded in the returned size, so it has to be ruled out before that number
    // is used as a length.
    if (LZ4F_isError(size))
        throw std::runtime_error(LZ4F_getErrorName(size));
    frame.resize(size);
    return frame;
}

// The returned reference holds until the next add, which may move the vector's elements.
PackedEntry& ArchivePacker::add(const std::string& path, const std::string& stored, size_t memorySize, int compression)
{
    PackedEntry entry;
    entry.path = path;
    entry.stored = stored;
    entry.fs = std::to_string(stored.size());
    entry.ms = std::to_string(memorySize);
    // Offsets count from the start of the data area: entries of 10 and 4 bytes get 0 and 10, and
    // the next gets 14. Header length therefore never affects them.
    entry.fo = std::to_string(m_dataSize);
    entry.compression = compression;
    m_dataSize += static_cast<int64_t>(stored.size());
    m_entries.push_back(entry);
    return m_entries.back();
}

PackedEntry& ArchivePacker::addPlain(const std::string& path, const std::string& contents)
{
    return add(path, contents, contents.size(), 0);
}

PackedEntry& ArchivePacker::addLz4(const std::string& path, const std::string& contents, const Lz4Options& options)
{
    return add(path, compressFrame(contents, options), contents.size(), 1);
}

std::string ArchivePacker::header() const
{
    std::string out = "{\"magic\":" + magicToken + ",\"version\":" + versionToken + ",\"files\":[";
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        const PackedEntry& e = m_entries[i];
        // A size of 10 is written as "10", or as a bare 10 with rawFields; the path is quoted
        // either way.
        auto field = [&e](const std::string& v) { return e.rawFields ? v : jsonText(v); };
        if (i > 0)
            out += ",";
        out += "{\"fp\":" + jsonText(e.path) + ",\"fs\":" + field(e.fs) + ",\"ms\":" + field(e.ms) +
               ",\"fo\":" + field(e.fo);
        if (e.writeCompression)
            out += ",\"c\":" + std::to_string(e.compression);
        out += "}";
    }
    return out + "]}";
}

std::string ArchivePacker::build() const
{
    std::string out = header();
    out += '\0';
    out += "pad";
    // The data area holds each entry's bytes in order; offsets were fixed when they were added.
    for (const PackedEntry& e : m_entries)
        out += e.stored;
    return out;
}

bool ArchivePacker::writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool ArchivePacker::write(const std::string& path) const
{
    return writeBytes(path, build());
}

std::string makeCompressibleText(size_t length, unsigned seed)
{
    static const char* const words[] = {"glazon ", "bear ", "honey ", "cube ", "water ", "mole ", "egg ",
                                        "climber ", "\n", "42 ", "zombie ", "ladybug "};
    std::mt19937 generator(seed);
    // The upper end is the last index of words and must follow its length.
    std::uniform_int_distribution<int> pick(0, 11);
    std::uniform_int_distribution<int> noise(0, 255);
    std::string out;
    // A pass adds at most an eight-letter word and one noise byte, so the text overshoots by no
    // more than 8 and never outgrows the reserve.
    out.reserve(length + 16);
    while (out.size() < length)
    {
        out += words[pick(generator)];
        if (pick(generator) == 0)
            out += static_cast<char>(noise(generator));
    }
    out.resize(length);
    return out;
}

} // namespace korvane::test
