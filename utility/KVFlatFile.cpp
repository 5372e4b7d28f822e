/*
 * Reads entries out of a packed archive whose leading JSON text tells where each entry lies.
 * open() parses that text and has configure() check and store the entries. After that, getData(),
 * getVector() and getString() follow one path: look the entry up, open a stream of their own,
 * check its bounds, make the buffer and let readEntry() fill it. The mutex guards only the decoder
 * cache, so open() and close() must not run while another thread reads.
 */
#include "utility/KVFlatFile.h"

#include "data/KVJsonValueFormatter.h"
#include "utility/KVLog.h"

#include <limits>

namespace korvane::utility {

namespace {

constexpr int64_t kHeaderGap = 4;  // the NUL that ends the header and three bytes never read
// An LZ4 sequence decodes to fewer than 255 bytes per stored byte, so a frame claiming more than
// this many bytes per stored byte is damaged, and is refused before its buffer is made.
constexpr int64_t kMaxLz4Ratio = 256;

// A size or offset of the header: a decimal integer written as a text (a JSON integer reads as its
// decimal text too). Anything else, or a number beyond 64 bits, is refused as invalid.
bool readDecimal(const data::Value& value, int64_t& out)
{
    const data::Value::Type type = value.getType();
    if (type != data::Value::kString && type != data::Value::kInt)
        return false;
    const std::string text = value.asString();
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        i = 1;
    // Refuses a lone minus sign as well as an empty text.
    if (i >= text.size())
        return false;
    int64_t result = 0;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        const int digit = c - '0';
        // Tested before the multiplication, which would otherwise overflow. At 922337203685477580
        // a next digit of 7 still passes and gives the largest 64-bit value, while an 8 lowers the
        // limit to 922337203685477579 and is refused. The magnitude therefore fits, and negating
        // it below cannot overflow.
        if (result > (std::numeric_limits<int64_t>::max() - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    out = negative ? -result : result;
    return true;
}

bool refuse(const char* message)
{
    kverror("FlatFile Error: %s", message);
    return false;
}

} // namespace

FlatFile::FlatFile() = default;

FlatFile::FlatFile(const std::string& path)
{
    // During construction this runs the open() of this class, even if a derived class overrides
    // it.
    open(path);
}

FlatFile::~FlatFile() = default;

bool FlatFile::open(const std::string& path)
{
    std::string header;
    {
        std::ifstream file(path, std::ios::in | std::ios::binary);
        if (file.is_open())
            std::getline(file, header, '\0');
    }

    // A file that cannot be opened leaves the header empty. Returning on a null value here keeps
    // an archive opened earlier as it was, whereas a refusal by configure() closes it.
    const data::Value parsed = data::JsonValueFormatter().parseString(header);
    if (parsed.getType() == data::Value::kNull)
    {
        kverror("FlatFile Error: %s", "File is empty");
        return false;
    }

    // Entries of an archive opened before must not point into this one.
    m_entries.clear();
    if (!configure(parsed))
    {
        close();
        return false;
    }
    // Entry offsets count from here: a header of 100 characters puts offset 0 at byte 104 of the
    // file.
    m_dataOffset = static_cast<int64_t>(header.size()) + kHeaderGap;
    // Set only once the header is accepted, because isOpen() judges by the path alone; no stream
    // stays open between reads.
    m_path = path;
    kvlog("FlatFile %s opened with %d files", path.c_str(), static_cast<int>(m_entries.size()));
    return true;
}

void FlatFile::close()
{
    m_path.clear();
    m_entries.clear();
    m_dataOffset = 0;
}

bool FlatFile::isOpen() const
{
    return !m_path.empty();
}

bool FlatFile::isFileExist(const std::string& entryPath) const
{
    return m_entries.find(entryPath) != m_entries.end();
}

int64_t FlatFile::getSize(const std::string& entryPath) const
{
    std::shared_ptr<FileEntry> entry = findEntry(entryPath);
    return entry ? entry->memorySize : -1;
}

// Stores entries as it goes and does not take them back when a later one is refused. open() relies
// on close() to drop such a partial table.
bool FlatFile::configure(const data::Value& header)
{
    if (header.at("magic").asString() != "KVPK")
        return refuse("Invalid file magic");
    if (header.at("version").asInt() >= 2)
        return refuse("Version not supported");

    const data::Value& files = header.at("files");
    // A header without a list of files is accepted as an archive with no entries.
    if (files.getType() != data::Value::kVector)
        return true;
    for (auto it = files.vectorConstBegin(); it != files.vectorConstEnd(); ++it)
    {
        const data::Value& file = *it;
        const std::string path = file.at("fp").asString();
        if (path.empty())
            return refuse("Invalid filePath");

        auto entry = std::make_shared<FileEntry>();
        const bool sizeRead = readDecimal(file.at("fs"), entry->fileSize);
        const bool memoryRead = readDecimal(file.at("ms"), entry->memorySize);
        const bool offsetRead = readDecimal(file.at("fo"), entry->fileOffset);
        entry->compression = file.at("c").asInt();

        if (!sizeRead || entry->fileSize < 0 || entry->fileSize >= kMaxEntrySize)
            return refuse("Invalid fileSize");
        if (!memoryRead || entry->memorySize < 0 || entry->memorySize >= kMaxEntrySize)
            return refuse("Invalid memorySize");
        if (!offsetRead || entry->fileOffset < 0)
            return refuse("Invalid fileOffset");
        if (entry->compression != kCompressionNone && entry->compression != kCompressionLz4)
            return refuse("Invalid compression");
        // readEntry() copies fileSize bytes into a buffer made for memorySize, so for plain
        // entries a difference would overrun the buffer or leave its end unfilled.
        if (entry->compression == kCompressionNone && entry->memorySize != entry->fileSize)
            return refuse("Invalid memorySize / fileSize for compression None");

        // When a path is listed twice, the later entry replaces the earlier one.
        m_entries[path] = entry;
    }
    return true;
}

int64_t FlatFile::getAbsoluteFileOffset(int64_t offset) const
{
    return m_dataOffset + offset;
}

// With the cache on, each thread gets a decoder of its own, so no two threads decode through the
// same one. With it off, every call makes a new one. The returned pointer shares ownership, so
// clearing the cache during a decode does not destroy the decoder in use.
std::shared_ptr<DecoderLz4> FlatFile::getDecoderLz4()
{
    std::lock_guard<std::mutex> lock(m_decodersMutex);
    if (!m_compressionCache)
        return std::make_shared<DecoderLz4>();
    std::shared_ptr<DecoderLz4>& decoder = m_decoders[std::this_thread::get_id()];
    if (!decoder)
        decoder = std::make_shared<DecoderLz4>();
    return decoder;
}

void FlatFile::setCompressionCache(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_decodersMutex);
    m_compressionCache = enabled;
    if (!enabled)
        m_decoders.clear();
}

std::shared_ptr<FlatFile::FileEntry> FlatFile::findEntry(const std::string& entryPath) const
{
    auto found = m_entries.find(entryPath);
    return found == m_entries.end() ? nullptr : found->second;
}

bool FlatFile::openEntryStream(const FileEntry& entry, std::ifstream& stream) const
{
    stream.open(m_path, std::ios::in | std::ios::binary);
    if (!stream.is_open())
        return false;
    stream.seekg(0, std::ios::end);
    const int64_t fileLength = static_cast<int64_t>(stream.tellg());
    if (fileLength < 0)
        return false;
    // Comes out as -4 when the header ran to the end of the file without a NUL; the next test then
    // refuses even an empty entry.
    const int64_t dataLength = fileLength - m_dataOffset;
    // Subtracting the size, rather than adding it to the offset, keeps a huge offset from
    // overflowing. With 896 data bytes, an entry of 100 may start at 796 at the latest.
    if (dataLength < entry.fileSize || entry.fileOffset > dataLength - entry.fileSize)
        return false;
    // The division rounds down: 10 stored bytes may claim up to 2815 decoded bytes, and 2816 is
    // refused.
    if (entry.compression == kCompressionLz4 && entry.memorySize / kMaxLz4Ratio > entry.fileSize)
        return false;
    return true;
}

bool FlatFile::readEntry(const FileEntry& entry, std::ifstream& stream, char* output)
{
    // openEntryStream() leaves the stream at the end of the file, so it must be moved to the entry
    // before either kind of read.
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(getAbsoluteFileOffset(entry.fileOffset)), std::ios::beg);
    if (entry.compression == kCompressionLz4)
    {
        // Nothing to decode: an empty frame is as much a failure here as inside the decoder.
        if (entry.fileSize == 0 || entry.memorySize == 0)
            return false;
        std::shared_ptr<DecoderLz4> decoder = getDecoderLz4();
        return decoder->decode(stream, output, entry.fileSize, entry.memorySize);
    }
    if (entry.compression == kCompressionNone)
    {
        if (entry.fileSize == 0)
            return true;
        stream.read(output, static_cast<std::streamsize>(entry.fileSize));
        return static_cast<int64_t>(stream.gcount()) == entry.fileSize;
    }
    return false;
}

char* FlatFile::getData(const std::string& entryPath, int64_t& size)
{
    std::shared_ptr<FileEntry> entry = findEntry(entryPath);
    if (!entry)
        return nullptr;
    std::ifstream stream;
    if (!openEntryStream(*entry, stream))
        return nullptr;
    // The extra byte holds the NUL, so an empty plain entry still yields a non-null array, with
    // size 0.
    char* buffer = new char[static_cast<size_t>(entry->memorySize) + 1];
    buffer[entry->memorySize] = '\0';
    if (!readEntry(*entry, stream, buffer))
    {
        delete[] buffer;
        return nullptr;
    }
    size = entry->memorySize;
    return buffer;
}

// An empty result stands both for a failure and for an empty plain entry; isFileExist() tells only
// whether the entry is listed.
std::vector<char> FlatFile::getVector(const std::string& entryPath)
{
    std::shared_ptr<FileEntry> entry = findEntry(entryPath);
    if (!entry)
        return {};
    std::ifstream stream;
    if (!openEntryStream(*entry, stream))
        return {};
    std::vector<char> result(static_cast<size_t>(entry->memorySize));
    if (!readEntry(*entry, stream, result.data()))
        return {};
    return result;
}

std::string FlatFile::getString(const std::string& entryPath)
{
    std::shared_ptr<FileEntry> entry = findEntry(entryPath);
    if (!entry)
        return {};
    std::ifstream stream;
    if (!openEntryStream(*entry, stream))
        return {};
    std::string result(static_cast<size_t>(entry->memorySize), '\0');
    if (!readEntry(*entry, stream, result.data()))
        return {};
    return result;
}

} // namespace korvane::utility
