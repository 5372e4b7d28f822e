// JSON text as it arrives from files and the game server. Whatever is read must write back to a text
// that reads as the same tree.
#include "data/KVJsonValueFormatter.h"
#include "fuzz/KVFuzzSupport.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using korvane::data::Value;

// The reader's default number parsing may land one unit in the last place away from the written
// shortest form, so doubles are compared with a relative margin of a few such units.
bool sameTree(const Value& a, const Value& b)
{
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
    if (!sameTree(formatter.parseString(written), value))
        std::abort();
    return 0;
}
