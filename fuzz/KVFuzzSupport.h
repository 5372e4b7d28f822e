// What every fuzz target shares: a silent log (the readers log every refusal, and writing those lines
// would slow the fuzzer to a crawl) and a private scratch file for readers that take a path.
#pragma once

#include "data/KVValue.h"
#include "platform/system/AndroidLog.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace korvane::fuzz {

inline void silenceLog()
{
    platform::log::setSink([](int, const std::string&, const std::string&) {});
}

// A file of this process only, so that parallel fuzzers never share one; removed when the fuzzer
// ends normally.
inline std::string scratchPath(const char* name)
{
    static std::vector<std::string> paths;
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    path += "/kv_fuzz_" + std::string(name) + "_" + std::to_string(::getpid());
    if (paths.empty())
        std::atexit([] {
            for (const std::string& p : paths)
                std::remove(p.c_str());
        });
    paths.push_back(path);
    return path;
}

inline bool writeScratch(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// Equal trees, except that doubles may differ by a few units in the last place: the JSON reader's
// default number parsing can land one unit away from the shortest form the writer chose. A number
// with a long mantissa beyond the double range reads as an infinity, which the writer can only
// write as null, so an infinity in the original matches a null in the tree read back.
inline bool sameTree(const data::Value& original, const data::Value& reread)
{
    using data::Value;
    const Value& a = original;
    const Value& b = reread;
    if (a.getType() == Value::kDouble && !std::isfinite(a.asDouble()))
        return b.getType() == Value::kNull || (b.getType() == Value::kDouble && !std::isfinite(b.asDouble()));
    if (a.getType() != b.getType())
        return false;
    switch (a.getType())
    {
    case Value::kDouble:
    {
        const double x = a.asDouble();
        const double y = b.asDouble();
        return x == y || std::fabs(x - y) <= 1e-15 * std::fmax(std::fabs(x), std::fabs(y));
    }
    case Value::kVector:
        if (a.size() != b.size())
            return false;
        for (unsigned i = 0; i < a.size(); ++i)
            if (!sameTree(a.at(i), b.at(i)))
                return false;
        return true;
    case Value::kMap:
        if (a.size() != b.size())
            return false;
        for (auto it = a.mapConstBegin(); it != a.mapConstEnd(); ++it)
        {
            if (!b.exists(it->first) || !sameTree(it->second, b.at(it->first)))
                return false;
        }
        return true;
    default:
        return a == b;
    }
}

} // namespace korvane::fuzz
