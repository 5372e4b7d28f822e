// What every fuzz target shares: a silent log (the readers log every refusal, and writing those lines
// would slow the fuzzer to a crawl) and a private scratch file for readers that take a path.
#pragma once

#include "platform/system/AndroidLog.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace korvane::fuzz {

inline void silenceLog()
{
    platform::log::setSink([](int, const std::string&, const std::string&) {});
}

// A file of this process only, so that parallel fuzzers never share one.
inline std::string scratchPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    return path + "/kv_fuzz_" + name + "_" + std::to_string(::getpid());
}

inline bool writeScratch(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace korvane::fuzz
