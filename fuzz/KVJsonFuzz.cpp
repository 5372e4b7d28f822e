// JSON text as it arrives from files and the game server. Whatever is read must write back to a text
// that reads as exactly the same tree: the same kinds, the same texts and the same double bits.
#include "data/KVJsonValueFormatter.h"
#include "fuzz/KVFuzzSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using korvane::data::Value;

bool exactlySame(const Value& a, const Value& b)
{
    if (a.getType() != b.getType())
        return false;
    switch (a.getType())
    {
    case Value::kDouble:
    {
        const double x = a.asDouble();
        const double y = b.asDouble();
        // The reader never makes an infinity or a NaN.
        return std::isfinite(x) && std::memcmp(&x, &y, sizeof x) == 0;
    }
    case Value::kVector:
        if (a.size() != b.size())
            return false;
        for (unsigned i = 0; i < a.size(); ++i)
            if (!exactlySame(a.at(i), b.at(i)))
                return false;
        return true;
    case Value::kMap:
        if (a.size() != b.size())
            return false;
        for (auto it = a.mapConstBegin(); it != a.mapConstEnd(); ++it)
        {
            if (!b.exists(it->first) || !exactlySame(it->second, b.at(it->first)))
                return false;
        }
        return true;
    default:
        return a == b;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    korvane::fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using korvane::data::JsonValueFormatter;
    const JsonValueFormatter formatter;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Value value = formatter.parseString(text);
    if (value.getType() == Value::kNull)
        return 0;
    const std::string written = formatter.serializeToString(value);
    if (!exactlySame(value, formatter.parseString(written)))
        std::abort();
    return 0;
}
