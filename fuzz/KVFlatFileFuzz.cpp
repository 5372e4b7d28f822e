// An arbitrary file opened as a packed archive, and every entry its header lists read back in each of
// the three forms, with the decoder cache on and off.
#include "data/KVJsonValueFormatter.h"
#include "fuzz/KVFuzzSupport.h"
#include "utility/KVFlatFile.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The entry paths as the header lists them, read independently of the archive's own parse.
std::vector<std::string> listedPaths(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const size_t headerLength = strnlen(text, size);
    const korvane::data::Value header =
        korvane::data::JsonValueFormatter().parseString(std::string(text, headerLength));
    std::vector<std::string> paths;
    const korvane::data::Value& files = header.at("files");
    if (files.getType() != korvane::data::Value::kVector)
        return paths;
    for (auto it = files.vectorConstBegin(); it != files.vectorConstEnd() && paths.size() < 64; ++it)
    {
        const korvane::data::Value& path = it->at("fp");
        if (path.getType() == korvane::data::Value::kString)
            paths.push_back(path.asString());
    }
    return paths;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    korvane::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using korvane::utility::FlatFile;
    static const std::string path = korvane::fuzz::scratchPath("flatfile");
    if (!korvane::fuzz::writeScratch(path, data, size))
        return 0;

    FlatFile archive;
    if (!archive.open(path))
        return 0;
    archive.setCompressionCache((size & 1) != 0);
    for (const std::string& entry : listedPaths(data, size))
    {
        const int64_t listedSize = archive.getSize(entry);
        int64_t size = -1;
        std::unique_ptr<char[]> bytes(archive.getData(entry, size));
        if (bytes)
        {
            // A successful read is the whole entry, NUL-terminated, and the same in every form.
            if (size != listedSize || bytes[size] != '\0')
                std::abort();
            const std::vector<char> vector = archive.getVector(entry);
            const std::string string = archive.getString(entry);
            if (static_cast<int64_t>(vector.size()) != size || string.size() != vector.size())
                std::abort();
            if (size > 0 && (std::memcmp(vector.data(), bytes.get(), vector.size()) != 0 ||
                             std::memcmp(string.data(), bytes.get(), vector.size()) != 0))
                std::abort();
        }
        else if (!archive.getVector(entry).empty() || !archive.getString(entry).empty())
        {
            std::abort();
        }
    }
    archive.setCompressionCache(false);
    return 0;
}
