// Comma-separated text of any content; every accessor is asked about every field and about the
// indexes just outside the row.
#include "fuzz/KVFuzzSupport.h"
#include "utility/KVCsvReader.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    korvane::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using korvane::utility::CsvReader;
    using korvane::utility::CsvRow;
    if (size == 0)
        return 0;
    const bool skipFirstLine = (data[0] & 1) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t bytes = 0;
    CsvReader::readString(text, skipFirstLine, [&bytes](const CsvRow& row) {
        const int fields = static_cast<int>(row.size());
        for (int i = -1; i <= fields; ++i)
        {
            bytes += row.asString(i).size();
            (void)row.asInt(i);
            (void)row.asFloat(i);
            (void)row.asBool(i);
            if (row.isEmpty(i) != row.asString(i).empty())
                std::abort();
        }
        bytes += 1;
    });
    // Each field and each line's end is accounted for: the rows never hold more than the text.
    if (bytes > text.size() + 1)
        std::abort();
    return 0;
}
