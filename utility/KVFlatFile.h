// Reader of the packed archive: a JSON header that lists the entries, then the entries' bytes, each
// stored plain or as one LZ4 frame. One open archive may be read from several threads at once.
#pragma once

#include "data/KVValue.h"
#include "utility/encode/KVDecoderLz4.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace korvane::utility {

class FlatFile
{
public:
    struct FileEntry
    {
        int64_t fileSize = 0;
        int64_t memorySize = 0;
        int64_t fileOffset = 0;
        int compression = 0;
    };

    enum Compression
    {
        kCompressionNone = 0,
        kCompressionLz4 = 1,
    };

    // Entries of this size or more cannot be held in the buffers the readers make.
    static constexpr int64_t kMaxEntrySize = int64_t(1) << 31;

    FlatFile();
    // The caller tests isOpen() afterwards.
    explicit FlatFile(const std::string& path);
    virtual ~FlatFile();

    FlatFile(const FlatFile&) = delete;
    FlatFile& operator=(const FlatFile&) = delete;

    virtual bool open(const std::string& path);
    // The decoder cache survives a close.
    virtual void close();
    virtual bool isOpen() const;
    virtual bool isFileExist(const std::string& entryPath) const;
    // The decoded size, or -1 when the entry is not listed.
    virtual int64_t getSize(const std::string& entryPath) const;
    virtual std::vector<char> getVector(const std::string& entryPath);
    virtual std::string getString(const std::string& entryPath);
    // A new array of size + 1 bytes, the last one NUL, owned by the caller; null on any failure, and
    // then size is left alone.
    virtual char* getData(const std::string& entryPath, int64_t& size);
    virtual void setCompressionCache(bool enabled);

    bool configure(const data::Value& header);
    int64_t getAbsoluteFileOffset(int64_t offset) const;
    std::shared_ptr<DecoderLz4> getDecoderLz4();

private:
    std::shared_ptr<FileEntry> findEntry(const std::string& entryPath) const;
    // Opens a stream of its own for one read and checks that the entry's bytes lie in the file.
    bool openEntryStream(const FileEntry& entry, std::ifstream& stream) const;
    bool readEntry(const FileEntry& entry, std::ifstream& stream, char* output);

    std::string m_path;
    std::unordered_map<std::string, std::shared_ptr<FileEntry>> m_entries;
    int64_t m_dataOffset = 0;
    bool m_compressionCache = false;
    std::unordered_map<std::thread::id, std::shared_ptr<DecoderLz4>> m_decoders;
    std::mutex m_decodersMutex;
};

} // namespace korvane::utility
