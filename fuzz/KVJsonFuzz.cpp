// JSON text as it arrives from files and the game server. Whatever is read must write back to a text
// that reads as the same tree.
#include "data/KVJsonValueFormatter.h"
#include "fuzz/KVFuzzSupport.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    korvane::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using korvane::data::JsonValueFormatter;
    using korvane::data::Value;
    const JsonValueFormatter formatter;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Value value = formatter.parseString(text);
    if (value.getType() == Value::kNull)
        return 0;
    const std::string written = formatter.serializeToString(value);
    if (!korvane::fuzz::sameTree(value, formatter.parseString(written)))
        std::abort();
    return 0;
}
