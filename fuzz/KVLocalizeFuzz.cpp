// A strings file of any content loaded into the table, and every key it defines looked up.
#include "fuzz/KVFuzzSupport.h"
#include "utility/KVLocalize.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    korvane::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using korvane::utility::Localize;
    static const std::string path = korvane::fuzz::scratchPath("strings");
    if (!korvane::fuzz::writeScratch(path, data, size))
        return 0;

    Localize::init({path});
    Localize* table = Localize::getInstance();
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        const std::string key = line.substr(0, line.find('='));
        (void)table->localize(key, "");
        // A line handed again adds nothing new: the first definition of a key wins.
        const std::string before = table->localize(key, "");
        table->addKeyValueLine(line);
        if (table->localize(key, "") != before)
            std::abort();
        start = end + 1;
    }
    (void)korvane::utility::localize(text, "");
    Localize::destroy();
    return 0;
}
