#include "data/KVJsonValueFormatter.h"

#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>

#include <sys/mman.h>

namespace korvane::data {

namespace {

// The reader's stack for one decoded text, and the first size of the output buffer.
constexpr size_t kParseStackBytes = 1024;
constexpr size_t kOutputBufferBytes = 256;

// A text, or a member key, is cut at its first U+0000.
size_t lengthUpToNul(const char* text, rapidjson::SizeType length)
{
    const void* nul = std::memchr(text, '\0', length);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : length;
}

// A decimal of the grammar read exactly (correctly rounded), a subnormal included. Beyond the double
// range it is the largest finite double of its sign: no value holds an infinity.
double exactDouble(const char* text, size_t length)
{
    double d = 0.0;
    const char* end = text + length;
    std::from_chars_result result = std::from_chars(text, end, d);
    if (result.ec == std::errc() && result.ptr == end)
        return d;
    // Out of range either way: strtod tells an overflow from an underflow (and rounds a subnormal or a
    // zero correctly). The text is not NUL-terminated, so it is copied first; it is short (a longer
    // one only occurs in hostile input).
    std::string copy(text, length);
    d = std::strtod(copy.c_str(), nullptr);
    if (std::isinf(d))
        return d < 0 ? -DBL_MAX : DBL_MAX;
    return d;
}

// What a number text reads as: an int inside the int range, null for other integers inside the 64-bit
// limits, a double for every other integer and for every number with a fraction or an exponent.
Value numberValue(const char* text, size_t length)
{
    const char* p = text;
    const char* end = text + length;
    const bool minus = *p == '-';
    if (minus)
        ++p;
    uint64_t magnitude = 0;
    bool beyond64 = false;
    for (; p != end && *p >= '0' && *p <= '9'; ++p)
    {
        const unsigned digit = static_cast<unsigned>(*p - '0');
        if (magnitude > (UINT64_MAX - digit) / 10)
            beyond64 = true;
        else
            magnitude = magnitude * 10 + digit;
    }
    if (p != end)
        return Value(exactDouble(text, length));
    if (minus)
    {
        if (!beyond64 && magnitude <= static_cast<uint64_t>(INT_MAX) + 1)
            return Value(static_cast<int>(-static_cast<int64_t>(magnitude)));
        if (!beyond64 && magnitude <= static_cast<uint64_t>(INT64_MAX) + 1)
            return Value();
    }
    else
    {
        if (!beyond64 && magnitude <= static_cast<uint64_t>(INT_MAX))
            return Value(static_cast<int>(magnitude));
        if (!beyond64)
            return Value();
    }
    return Value(exactDouble(text, length));
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// The reader refuses an integer beyond the double range as a whole-document error. The text is given
// again with every integer of more than 308 digits (outside texts) replaced by the double it reads as,
// written shortest and padded with blanks, so the second reading sees the same document. Only integers
// are replaced: a fraction or an exponent beyond the range stays an error, as the reader has it.
std::string withHugeIntegersAsDoubles(const char* text)
{
    std::string out(text);
    bool inText = false;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const char c = out[i];
        if (inText)
        {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
            continue;
        }
        if (c == '"')
        {
            inText = true;
            continue;
        }
        if (!(c == '-' || (c >= '0' && c <= '9')) || (i > 0 && isNumberChar(out[i - 1])))
            continue;
        size_t end = i + (c == '-' ? 1 : 0);
        const size_t firstDigit = end;
        while (end < out.size() && out[end] >= '0' && out[end] <= '9')
            ++end;
        const bool integer = end == out.size() || !isNumberChar(out[end]);
        if (integer && end - firstDigit > 308 && out[firstDigit] != '0')
        {
            char written[32];
            const double d = exactDouble(out.data() + i, end - i);
            const std::to_chars_result result = std::to_chars(written, written + sizeof(written), d);
            const size_t size = static_cast<size_t>(result.ptr - written);
            out.replace(i, end - i, std::string(written, size) + std::string(end - i - size, ' '));
        }
        while (end < out.size() && isNumberChar(out[end]))
            ++end;
        i = end - 1;
    }
    return out;
}

} // namespace

// Builds the Value straight from the reader's events, without an intermediate document. Elements and
// members wait on flat stacks until their container ends, so each container is made once at its final
// size. The reader recurses once per open array or object (it is measurably faster than its iterative
// mode on our documents), but the depth counter refuses the container that would go deeper than
// kMaxDepth before the reader descends into it, so a hostile document stops at that depth, as the
// writer's walk of the tree does.
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

class JsonValueBuilder
{
public:
    // Larger documents tend to have longer arrays and objects waiting on the stacks.
    // Only the escape of U+0000 can put a NUL inside a decoded text (a raw NUL byte ends the input), so
    // texts and keys are searched for one only when the input holds that escape.
    JsonValueBuilder(size_t textLength, bool mayHoldNul) : m_mayHoldNul(mayHoldNul)
    {
        size_t pending = std::min<size_t>(std::max<size_t>(textLength / 128, 64), 2048);
        m_values.reserve(pending);
        m_keys.reserve(pending / 4);
    }

    bool Null()
    {
        m_values.emplace_back();
        return true;
    }
    bool Bool(bool b)
    {
        m_values.emplace_back(b);
        return true;
    }
    // Numbers arrive as their text, already checked against the grammar, and are converted here: the
    // reader's own conversion of decimals can be one unit off, and it gives up on integers beyond the
    // double range instead of reading them as doubles.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        m_values.push_back(numberValue(text, length));
        return true;
    }
    // Only reached without kParseNumbersAsStringsFlag, which the parse always sets.
    bool Int(int) { return notANumberText(); }
    bool Uint(unsigned) { return notANumberText(); }
    bool Int64(int64_t) { return notANumberText(); }
    bool Uint64(uint64_t) { return notANumberText(); }
    bool Double(double) { return notANumberText(); }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        m_values.emplace_back();
        m_values.back().initText(text, m_mayHoldNul ? lengthUpToNul(text, length) : length);
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        // The reader decodes in place: the key stays in the text until the parse ends.
        m_keys.emplace_back(text, m_mayHoldNul ? lengthUpToNul(text, length) : length);
        return true;
    }
    bool StartObject() { return enter(); }
    bool StartArray() { return enter(); }

    bool EndObject(rapidjson::SizeType memberCount)
    {
        --m_depth;
        // One block holds the map, its members and its index.
        ValueMap* map = ValueMap::create(memberCount);
        Value container = adopt(map);
        size_t firstKey = m_keys.size() - memberCount;
        size_t firstValue = m_values.size() - memberCount;
        for (size_t i = 0; i < memberCount; ++i)
        {
            // In document order, so the first of two equal keys stays.
            map->emplaceKey(m_keys[firstKey + i], std::move(m_values[firstValue + i]));
        }
        m_keys.resize(firstKey);
        m_values.resize(firstValue);
        m_values.push_back(std::move(container));
        return true;
    }

    bool EndArray(rapidjson::SizeType elementCount)
    {
        --m_depth;
        auto first = m_values.end() - elementCount;
        auto* vector =
            new ValueVector(std::make_move_iterator(first), std::make_move_iterator(m_values.end()));
        Value container = adopt(vector);
        m_values.erase(first, m_values.end());
        m_values.push_back(std::move(container));
        return true;
    }

    // Returns false when the value is nested deeper than the limit.
    static bool writeValue(JsonWriter& writer, const Value& value, unsigned depth)
    {
        switch (value.getType())
        {
        case Value::kNull:
            writer.Null();
            return true;
        // The payload is read directly: the kind is known, so the conversions' checks have nothing to do.
        case Value::kByte:
            writer.Uint(value.m_payload.byteValue);
            return true;
        case Value::kInt:
            writer.Int(value.m_payload.intValue);
            return true;
        case Value::kFloat:
        case Value::kDouble:
        {
            const double d = value.getType() == Value::kFloat ? static_cast<double>(value.m_payload.floatValue)
                                                               : value.m_payload.doubleValue;
            // JSON has no NaN or infinity; null keeps the document readable.
            if (std::isfinite(d))
                writer.Double(d);
            else
                writer.Null();
            return true;
        }
        case Value::kBool:
            writer.Bool(value.m_payload.boolValue);
            return true;
        case Value::kString:
        {
            writer.String(value.textData(), static_cast<rapidjson::SizeType>(value.textSize()));
            return true;
        }
        case Value::kVector:
        {
            if (depth >= JsonValueFormatter::kMaxDepth)
                return false;
            writer.StartArray();
            for (const Value& element : *value.m_payload.vectorValue)
            {
                if (!writeValue(writer, element, depth + 1))
                    return false;
            }
            writer.EndArray();
            return true;
        }
        case Value::kMap:
        {
            if (depth >= JsonValueFormatter::kMaxDepth)
                return false;
            writer.StartObject();
            for (const auto& member : *value.m_payload.mapValue)
            {
                writer.Key(member.first.data(), static_cast<rapidjson::SizeType>(member.first.size()));
                if (!writeValue(writer, member.second, depth + 1))
                    return false;
            }
            writer.EndObject();
            return true;
        }
        default:
            writer.Null();
            return true;
        }
    }

    Value takeRoot()
    {
        if (m_values.size() != 1)
            return Value();
        return std::move(m_values.front());
    }

private:
    bool notANumberText()
    {
        KV_ASSERT(false, "Cannot convert non-numeric Value");
        m_values.emplace_back();
        return true;
    }

    bool enter() { return ++m_depth <= JsonValueFormatter::kMaxDepth; }

    static Value adopt(ValueMap* map)
    {
        Value value;
        value.m_type = Value::kMap;
        value.m_payload.mapValue = map;
        return value;
    }

    static Value adopt(ValueVector* vector)
    {
        Value value;
        value.m_type = Value::kVector;
        value.m_payload.vectorValue = vector;
        return value;
    }

    std::vector<Value> m_values;
    std::vector<std::string_view> m_keys;
    unsigned m_depth = 0;
    bool m_mayHoldNul;
};

namespace {

// A writable copy of the input for the reader to decode in place. A large one is mapped apart from the
// heap: as a heap block it would make the allocator merge every small block the previous tree freed
// (the tree's own blocks are many), which costs more than the mapping.
class InsituCopy
{
public:
    InsituCopy(const char* text, size_t length)
    {
        if (length >= kMappedBytes)
        {
            m_mappedSize = length + 1;
            void* block = ::mmap(nullptr, m_mappedSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block != MAP_FAILED)
                m_data = static_cast<char*>(block);
            else
                m_mappedSize = 0;
        }
        if (!m_data)
        {
            m_heap.reset(new char[length + 1]);
            m_data = m_heap.get();
        }
        std::memcpy(m_data, text, length);
        m_data[length] = '\0';
    }
    ~InsituCopy()
    {
        if (m_mappedSize)
            ::munmap(m_data, m_mappedSize);
    }
    InsituCopy(const InsituCopy&) = delete;
    InsituCopy& operator=(const InsituCopy&) = delete;

    char* data() { return m_data; }

private:
    static constexpr size_t kMappedBytes = 256 * 1024;
    char* m_data = nullptr;
    size_t m_mappedSize = 0;
    std::unique_ptr<char[]> m_heap;
};

// Reads the text, which ends at its first NUL byte, into value (null on any error).
rapidjson::ParseErrorCode parseInto(const char* text, size_t length, Value& value)
{
    const void* nul = std::memchr(text, '\0', length);
    if (nul)
        length = static_cast<size_t>(static_cast<const char*>(nul) - text);
    JsonValueBuilder builder(length, std::string_view(text, length).find("\\u0000") != std::string_view::npos);
    rapidjson::Reader reader(nullptr, kParseStackBytes);
    // Decoding the texts in place, in a copy of the input, spares the reader a copy of every text and
    // key onto its own stack; the grammar is the same.
    InsituCopy buffer(text, length);
    rapidjson::InsituStringStream stream(buffer.data());
    reader.Parse<rapidjson::kParseDefaultFlags | rapidjson::kParseInsituFlag |
                 rapidjson::kParseNumbersAsStringsFlag>(stream, builder);
    if (reader.HasParseError())
    {
        value = Value();
        return reader.GetParseErrorCode();
    }
    value = builder.takeRoot();
    return rapidjson::kParseErrorNone;
}

} // namespace

Value JsonValueFormatter::parseString(const std::string& text) const
{
    Value value;
    if (parseInto(text.c_str(), text.size(), value) == rapidjson::kParseErrorNumberTooBig)
    {
        const std::string rewritten = withHugeIntegersAsDoubles(text.c_str());
        parseInto(rewritten.c_str(), rewritten.size(), value);
    }
    return value;
}

std::string JsonValueFormatter::serializeToString(const Value& value) const
{
    if (value.getType() == Value::kNull)
        return std::string();
    rapidjson::StringBuffer buffer(nullptr, kOutputBufferBytes);
    JsonWriter writer(buffer);
    if (!JsonValueBuilder::writeValue(writer, value, 0))
    {
        utility::kverror("JSON writer: a value nested deeper than %u levels is not written", kMaxDepth);
        return std::string();
    }
    return std::string(buffer.GetString(), buffer.GetSize());
}

Value JsonValueFormatter::parseCharVector(const std::vector<char>& bytes) const
{
    return parseString(std::string(bytes.begin(), bytes.end()));
}

Value JsonValueFormatter::parseCharVector(const std::vector<unsigned char>& bytes) const
{
    return parseString(std::string(bytes.begin(), bytes.end()));
}

} // namespace korvane::data
