#include "data/KVJsonValueFormatter.h"

#include "utility/KVAssertHandler.h"
#include "utility/KVLog.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

namespace korvane::data {

namespace {

// NUL bytes after the copy of the input that the reader decodes in place: a short text is read from it
// as two 8-byte words, whatever its length.
constexpr size_t kInputPaddingBytes = 16;
// The reader's stack for one decoded text, and the first size of the output buffer.
constexpr size_t kParseStackBytes = 1024;
constexpr size_t kOutputBufferBytes = 256;
// The most a write sizes its text for ahead, from the thread's last write.
constexpr size_t kMaxOutputHintBytes = 64 * 1024 * 1024;
// rapidjson's writer's default: every double written shortest, as it reads back.
constexpr int kMaxDecimalPlaces = 324;

// A text, or a member key, is cut at its first U+0000.
size_t lengthUpToNul(const char* text, rapidjson::SizeType length)
{
    const void* nul = std::memchr(text, '\0', length);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : length;
}

// The number that starts the text, which the reader has checked against the grammar, read exactly
// (correctly rounded, a subnormal included). Beyond the double range it is the largest finite double of
// its sign: no value holds an infinity; below it, a zero of its sign.
// A decimal of at most 15 significant digits is an exact double, and so is every power of ten up to
// 10^22: within those bounds one multiplication or division by the power rounds correctly, as a full
// conversion would. Gives false, leaving out alone, for any other number.
bool shortDecimal(const char* text, double& out)
{
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::uint64_t significand = 0;
    int digits = 0;
    int exponent = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        if (significand != 0 || *p != '0')
            ++digits;
        significand = significand * 10 + static_cast<unsigned>(*p - '0');
        if (digits > 15)
            return false;
    }
    if (*p == '.')
    {
        for (++p; *p >= '0' && *p <= '9'; ++p)
        {
            if (significand != 0 || *p != '0')
                ++digits;
            significand = significand * 10 + static_cast<unsigned>(*p - '0');
            --exponent;
            if (digits > 15)
                return false;
        }
    }
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        int written = 0;
        for (int count = 0; *p >= '0' && *p <= '9'; ++p, ++count)
        {
            if (count == 4)
                return false;
            written = written * 10 + (*p - '0');
        }
        exponent += negativeExponent ? -written : written;
    }
    double d = static_cast<double>(significand);
    if (significand != 0)
    {
        if (exponent < -22 || exponent > 22)
            return false;
        d = exponent < 0 ? d / kPowersOfTen[-exponent] : d * kPowersOfTen[exponent];
    }
    out = negative ? -d : d;
    return true;
}

double exactDouble(const char* text)
{
    const char* end = text;
    while ((*end >= '0' && *end <= '9') || *end == '-' || *end == '+' || *end == '.' || *end == 'e' || *end == 'E')
        ++end;
    // A number written in 18 bytes or more seldom has 15 significant digits or fewer (a double written
    // shortest mostly has 16 or 17): it goes straight to the full conversion, which is as exact.
    constexpr std::ptrdiff_t kLongNumberBytes = 18;
    double quick = 0.0;
    if (end - text < kLongNumberBytes && shortDecimal(text, quick))
        return quick;
    double d = 0.0;
    const std::from_chars_result result = std::from_chars(text, end, d);
    if (result.ec == std::errc())
        return d;
    // Out of range, so the magnitude is beyond 1e308 or below 1e-308: the decimal exponent of the first
    // significant digit tells which.
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    long exponent = -1;
    bool significant = false;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        significant = significant || *p != '0';
        if (significant)
            ++exponent;
    }
    if (*p == '.')
    {
        for (++p; *p >= '0' && *p <= '9'; ++p)
        {
            if (!significant)
            {
                --exponent;
                significant = *p != '0';
            }
        }
    }
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        const bool negativeExponent = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        long written = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            written = std::min(written * 10 + (*p - '0'), 100000L);
        exponent += negativeExponent ? -written : written;
    }
    if (exponent >= 0)
        return negative ? -DBL_MAX : DBL_MAX;
    return negative ? -0.0 : 0.0;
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
            const double d = exactDouble(out.data() + i);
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

// The written text, made in the string that is handed back rather than in a buffer copied at the end.
// The string is given room, without filling it, for as much as the thread's last write gave (a save
// repeats its size from one write to the next), and is lengthened a step at a time as the text
// reaches its end, so that a short text after a long one costs no more than its own length; a text far
// shorter than its room gets a tight copy at the end.
class TextOutput
{
public:
    TextOutput()
    {
        m_text.reserve(std::max(lastSize(), kOutputBufferBytes));
        m_text.resize(std::min(m_text.capacity(), kStepBytes));
    }

    // Room for count more bytes, to be written now; Pop gives back what was not used.
    char* Push(size_t count)
    {
        if (m_text.size() - m_size < count)
            lengthen(count);
        char* room = &m_text[m_size];
        m_size += count;
        return room;
    }
    void Pop(size_t count) { m_size -= count; }

    std::string take()
    {
        lastSize() = std::min(m_size + m_size / 8, kMaxOutputHintBytes);
        m_text.resize(m_size);
        if (m_text.capacity() / 2 > m_size)
            m_text.shrink_to_fit();
        return std::move(m_text);
    }

private:
    static constexpr size_t kStepBytes = 16 * 1024;

    // Past the room, the string's own growth doubles it.
    void lengthen(size_t count)
    {
        const size_t needed = m_size + count;
        m_text.resize(std::max(needed, std::min(m_text.size() + kStepBytes, std::max(m_text.capacity(), needed))));
    }

    static size_t& lastSize()
    {
        static thread_local size_t size = 0;
        return size;
    }

    std::string m_text;
    size_t m_size = 0;
};

// Builds the Value straight from the reader's events, without an intermediate document. Elements and
// members wait on flat stacks until their container ends, so each container is made once at its final
// size. The reader recurses once per open array or object (it is measurably faster than its iterative
// mode on our documents), but the depth counter refuses the container that would go deeper than
// kMaxDepth before the reader descends into it, so a hostile document stops at that depth, as the
// writer's walk of the tree does.
class JsonValueBuilder
{
public:
    // Larger documents tend to have longer arrays and objects waiting on the stacks.
    // Only the escape of U+0000 can put a NUL inside a decoded text (a raw NUL byte ends the input), so
    // texts and keys are searched for one only when the input holds that escape.
    // The stacks are the calling thread's own, kept from one parse to the next (see ParseScratch).
    JsonValueBuilder(size_t textLength, bool mayHoldNul, std::vector<Value>& values,
                     std::vector<std::string_view>& keys, std::vector<size_t>& pendingTextBytesBefore)
        : m_values(values), m_keys(keys), m_pendingTextBytesBefore(pendingTextBytesBefore), m_mayHoldNul(mayHoldNul)
    {
        m_values.clear();
        m_keys.clear();
        m_pendingTextBytesBefore.clear();
        size_t pending = std::min<size_t>(std::max<size_t>(textLength / 128, 64), 2048);
        m_values.reserve(pending);
        m_keys.reserve(pending / 4);
        m_pendingTextBytesBefore.reserve(16);
    }
    // Nothing parsed stays on the stacks once the parse is over, whatever its outcome.
    ~JsonValueBuilder()
    {
        m_values.clear();
        m_keys.clear();
        m_pendingTextBytesBefore.clear();
    }
    JsonValueBuilder(const JsonValueBuilder&) = delete;
    JsonValueBuilder& operator=(const JsonValueBuilder&) = delete;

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
    bool Int(int i)
    {
        m_values.emplace_back(i);
        return true;
    }
    bool Uint(unsigned u)
    {
        // Above the int range and below the 64-bit limits an integer has no kind of its own: null.
        if (u <= static_cast<unsigned>(INT_MAX))
            m_values.emplace_back(static_cast<int>(u));
        else
            m_values.emplace_back();
        return true;
    }
    bool Int64(int64_t)
    {
        m_values.emplace_back();
        return true;
    }
    bool Uint64(uint64_t)
    {
        m_values.emplace_back();
        return true;
    }
    // The reader's own conversion of a decimal can be one unit off, so the number is read again from
    // its text, exactly. The reader hands its position back to the stream only once the number's event
    // has returned: the stream still points at the number's first character, which decoding in place
    // has not reached yet.
    bool Double(double)
    {
        m_values.emplace_back(exactDouble(m_stream->src_));
        return true;
    }
    bool RawNumber(const char*, rapidjson::SizeType, bool)
    {
        // Only called with kParseNumbersAsStringsFlag, which is not used.
        KV_ASSERT(false, "Cannot convert non-numeric Value");
        m_values.emplace_back();
        return true;
    }
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        const size_t size = m_mayHoldNul ? lengthUpToNul(text, length) : length;
        m_values.emplace_back();
        Value& value = m_values.back();
        if (size <= Value::kInlineTextCapacity)
        {
            initShortText(value, text, size);
            return true;
        }
        // A longer text waits in the decoded input until its container is made: it is then copied into
        // the container's block instead of a heap block of its own.
        const auto size32 = static_cast<std::uint32_t>(size);
        value.m_payload.heapText = const_cast<char*>(text);
        std::memcpy(value.m_inlineTail, &size32, sizeof(size32));
        value.m_textLength = Value::kPendingText;
        value.m_type = Value::kString;
        m_pendingTextBytes += Value::blockTextBytes(size);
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
        size_t firstKey = m_keys.size() - memberCount;
        size_t firstValue = m_values.size() - memberCount;
        Value* values = m_values.data() + firstValue;
        // One block holds the map, its members, its index and its members' longer texts.
        char* texts = nullptr;
        const size_t textBytes = leave();
        ValueMap* map = ValueMap::create(memberCount, textBytes, &texts, true);
        Value container = adopt(map);
        const std::string_view* keys = m_keys.data() + firstKey;
        for (size_t i = 0; i < memberCount; ++i)
        {
            // In document order, so the first of two equal keys stays.
            Value* member = map->appendParsed(keys[i].data(), keys[i].size());
            if (!member)
                continue;
            Value& value = values[i];
            if (value.m_textLength != Value::kPendingText)
                member->takeFrom(value);
            else
                member->initBlockText(texts, pendingData(value), pendingSize(value));
        }
        if (memberCount != 0)
            map->finishParsed();
        m_keys.resize(firstKey);
        m_values.resize(firstValue);
        m_values.push_back(std::move(container));
        return true;
    }

    bool EndArray(rapidjson::SizeType elementCount)
    {
        auto first = m_values.end() - elementCount;
        Value* values = &*first;
        // One block holds the vector, its elements and their longer texts.
        char* texts = nullptr;
        const size_t textBytes = leave();
        ValueVector* vector = Value::makeVector(elementCount, textBytes, &texts, true);
        Value container = adopt(vector);
        if (textBytes == 0)
            vector->insert(vector->end(), std::make_move_iterator(first), std::make_move_iterator(m_values.end()));
        for (size_t i = 0; textBytes != 0 && i < elementCount; ++i)
        {
            Value& value = values[i];
            if (value.m_textLength != Value::kPendingText)
            {
                vector->push_back(std::move(value));
                continue;
            }
            vector->emplace_back();
            vector->back().initBlockText(texts, pendingData(value), pendingSize(value));
        }
        m_values.erase(first, m_values.end());
        m_values.push_back(std::move(container));
        return true;
    }

    // The bytes rapidjson's writer gives a text: quoted, with '"', '\\' and the control characters
    // escaped as it escapes them (the short forms where JSON has one, else \u00XX in capitals), every
    // other byte as it is. A text with nothing to escape (nearly every key and text) is one copy.
    static void writeText(TextOutput& buffer, const char* text, size_t size)
    {
        static constexpr char kHexDigits[] = "0123456789ABCDEF";
        size_t plain = 0;
        while (plain < size && escapeOf(static_cast<unsigned char>(text[plain])) == 0)
            ++plain;
        if (plain == size)
        {
            char* out = buffer.Push(size + 2);
            out[0] = '"';
            if (size != 0)
                std::memcpy(out + 1, text, size);
            out[size + 1] = '"';
            return;
        }
        char* out = buffer.Push(2 + 6 * size);
        char* const start = out;
        *out++ = '"';
        std::memcpy(out, text, plain);
        out += plain;
        for (size_t i = plain; i < size; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const char escape = escapeOf(c);
            if (escape == 0)
            {
                *out++ = static_cast<char>(c);
                continue;
            }
            *out++ = '\\';
            *out++ = escape;
            if (escape == 'u')
            {
                *out++ = '0';
                *out++ = '0';
                *out++ = kHexDigits[c >> 4];
                *out++ = kHexDigits[c & 0xF];
            }
        }
        *out++ = '"';
        buffer.Pop(2 + 6 * size - static_cast<size_t>(out - start));
    }

    // The character after the backslash that writes c, or 0 when c is written as it is.
    static char escapeOf(unsigned char c)
    {
        if (c >= 0x20)
            return c == '"' ? '"' : (c == '\\' ? '\\' : 0);
        switch (c)
        {
        case '\b': return 'b';
        case '\t': return 't';
        case '\n': return 'n';
        case '\f': return 'f';
        case '\r': return 'r';
        default: return 'u';
        }
    }

    static void writeBytes(TextOutput& buffer, const char* bytes, size_t size)
    {
        std::memcpy(buffer.Push(size), bytes, size);
    }

    // The walk is bound by the wait for each container's block and each long text: the next sibling's is
    // asked for while the current one is written.
    static void prefetchPayload(const Value& value)
    {
        const unsigned type = value.getType();
        if (type == Value::kVector || type == Value::kMap || (type == Value::kString && value.m_textLength >= Value::kBlockText))
            __builtin_prefetch(reinterpret_cast<const void*>(value.m_payload.raw));
    }

    // Returns false when the value is nested deeper than the limit. The bytes are those of rapidjson's
    // writer, from the same number conversions; the structure is written directly, as the walk knows
    // where every separator goes.
    static bool writeValue(TextOutput& buffer, const Value& value, unsigned depth)
    {
        switch (value.getType())
        {
        case Value::kNull:
            writeBytes(buffer, "null", 4);
            return true;
        // The payload is read directly: the kind is known, so the conversions' checks have nothing to do.
        case Value::kByte:
        {
            char* out = buffer.Push(10);
            const char* end = rapidjson::internal::u32toa(value.m_payload.byteValue, out);
            buffer.Pop(10 - static_cast<size_t>(end - out));
            return true;
        }
        case Value::kInt:
        {
            char* out = buffer.Push(11);
            const char* end = rapidjson::internal::i32toa(value.m_payload.intValue, out);
            buffer.Pop(11 - static_cast<size_t>(end - out));
            return true;
        }
        case Value::kFloat:
        case Value::kDouble:
        {
            const double d = value.getType() == Value::kFloat ? static_cast<double>(value.m_payload.floatValue)
                                                               : value.m_payload.doubleValue;
            // JSON has no NaN or infinity; null keeps the document readable.
            if (!std::isfinite(d))
            {
                writeBytes(buffer, "null", 4);
                return true;
            }
            char* out = buffer.Push(25);
            const char* end = rapidjson::internal::dtoa(d, out, kMaxDecimalPlaces);
            buffer.Pop(25 - static_cast<size_t>(end - out));
            return true;
        }
        case Value::kBool:
            if (value.m_payload.boolValue)
                writeBytes(buffer, "true", 4);
            else
                writeBytes(buffer, "false", 5);
            return true;
        case Value::kString:
            writeText(buffer, value.textData(), value.textSize());
            return true;
        case Value::kVector:
        {
            if (depth >= JsonValueFormatter::kMaxDepth)
                return false;
            *buffer.Push(1) = '[';
            const ValueVector& elements = *value.m_payload.vectorValue;
            for (size_t i = 0; i < elements.size(); ++i)
            {
                if (i + 1 < elements.size())
                    prefetchPayload(elements[i + 1]);
                if (i != 0)
                    *buffer.Push(1) = ',';
                if (!writeValue(buffer, elements[i], depth + 1))
                    return false;
            }
            *buffer.Push(1) = ']';
            return true;
        }
        case Value::kMap:
        {
            if (depth >= JsonValueFormatter::kMaxDepth)
                return false;
            *buffer.Push(1) = '{';
            const ValueMap& members = *value.m_payload.mapValue;
            bool first = true;
            for (auto member = members.begin(); member != members.end();)
            {
                auto next = std::next(member);
                if (next != members.end())
                    prefetchPayload(next->second);
                if (!first)
                    *buffer.Push(1) = ',';
                first = false;
                writeText(buffer, member->first.data(), member->first.size());
                *buffer.Push(1) = ':';
                if (!writeValue(buffer, member->second, depth + 1))
                    return false;
                member = next;
            }
            *buffer.Push(1) = '}';
            return true;
        }
        default:
            writeBytes(buffer, "null", 4);
            return true;
        }
    }

    void readNumbersFrom(const rapidjson::InsituStringStream* stream) { m_stream = stream; }

    Value takeRoot()
    {
        if (m_values.size() != 1)
            return Value();
        Value& root = m_values.front();
        if (root.m_textLength != Value::kPendingText)
            return std::move(root);
        Value text;
        text.initText(pendingData(root), pendingSize(root));
        return text;
    }

private:
    bool enter()
    {
        if (++m_depth > JsonValueFormatter::kMaxDepth)
            return false;
        m_pendingTextBytesBefore.push_back(m_pendingTextBytes);
        return true;
    }
    // Closes the innermost container: the block bytes of the pending texts among its own members.
    size_t leave()
    {
        --m_depth;
        const size_t before = m_pendingTextBytesBefore.back();
        m_pendingTextBytesBefore.pop_back();
        const size_t bytes = m_pendingTextBytes - before;
        m_pendingTextBytes = before;
        return bytes;
    }

    // Value::initText for a text of at most kInlineTextCapacity bytes in the padded input: the 16 bytes
    // from its start, those past its end cleared, as that function leaves them.
    static void initShortText(Value& value, const char* text, size_t size) noexcept
    {
        static_assert(Value::kInlineTextCapacity == 14 && sizeof(Value) == 16, "a short text is two words");
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first bytes of a text are a word's low ones");
        std::uint64_t low;
        std::uint64_t high;
        std::memcpy(&low, text, sizeof(low));
        std::memcpy(&high, text + 8, sizeof(high));
        if (size < 8)
        {
            low &= size == 0 ? 0 : ~std::uint64_t(0) >> (64 - 8 * size);
            high = 0;
        }
        else
        {
            high &= size == 8 ? 0 : ~std::uint64_t(0) >> (64 - 8 * (size - 8));
        }
        char* bytes = reinterpret_cast<char*>(&value);
        std::memcpy(bytes, &low, sizeof(low));
        std::memcpy(bytes + 8, &high, Value::kInlineTextCapacity - 8);
        value.m_textLength = static_cast<unsigned char>(size);
        value.m_type = Value::kString;
    }

    static const char* pendingData(const Value& value) { return value.m_payload.heapText; }
    static size_t pendingSize(const Value& value)
    {
        std::uint32_t size;
        std::memcpy(&size, value.m_inlineTail, sizeof(size));
        return size;
    }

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

    std::vector<Value>& m_values;
    std::vector<std::string_view>& m_keys;
    // The block bytes of every pending text on the stack, and what it was when each open container
    // began.
    size_t m_pendingTextBytes = 0;
    std::vector<size_t>& m_pendingTextBytesBefore;
    const rapidjson::InsituStringStream* m_stream = nullptr;
    unsigned m_depth = 0;
    bool m_mayHoldNul;
};

namespace {

// Reads the text, which ends at its first NUL byte, into value (null on any error). The reader itself
// takes a NUL byte for the end of its input and never looks past it, so the bytes after one need no
// cutting off.
// What a parse needs besides the tree it makes: the copy of the input decoded in place and the builder's
// stacks. Each thread keeps its own from one parse to the next, so that a parse makes no large block but
// the tree's: the allocator then has no reason to merge its small free blocks, which the tree's many
// small blocks would have reused at once. A parse never starts another while it runs, and what a large
// document made room for is given back at its end.
struct ParseScratch
{
    static constexpr size_t kKeptInputBytes = 256 * 1024;
    static constexpr size_t kKeptValues = 16 * 1024;

    std::string input;
    std::vector<Value> values;
    std::vector<std::string_view> keys;
    std::vector<size_t> pendingTextBytesBefore;

    void trim()
    {
        if (input.capacity() > kKeptInputBytes)
            std::string().swap(input);
        if (values.capacity() > kKeptValues)
            std::vector<Value>().swap(values);
        if (keys.capacity() > kKeptValues)
            std::vector<std::string_view>().swap(keys);
    }
};

ParseScratch& parseScratch()
{
    static thread_local ParseScratch scratch;
    return scratch;
}

// The outcome of one reading: the reader's error (none when the text is a document) and where it stopped.
struct ParseOutcome
{
    rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
    size_t offset = 0;
};

// Copies the text into out and tells whether it holds the escape of U+0000. The search runs over each
// piece just copied, while it is in the cache, rather than over the whole text before or after.
bool copyFindingNulEscape(const char* text, size_t length, std::string& out)
{
    static constexpr char kEscape[] = "\\u0000";
    static constexpr size_t kEscapeSize = sizeof(kEscape) - 1;
    static constexpr size_t kPieceBytes = 16 * 1024;
    out.clear();
    out.reserve(length + kInputPaddingBytes);
    bool found = false;
    for (size_t at = 0; at < length; at += kPieceBytes)
    {
        const size_t piece = std::min(kPieceBytes, length - at);
        out.append(text + at, piece);
        if (found)
            continue;
        // From a few bytes back, for an escape across the pieces' border.
        const size_t from = at < kEscapeSize ? 0 : at - (kEscapeSize - 1);
        found = std::string_view(out.data() + from, at + piece - from).find(kEscape, 0, kEscapeSize) !=
                std::string_view::npos;
    }
    // The reader stops at the first NUL; the rest lets a short text be read as two whole words.
    out.append(kInputPaddingBytes, '\0');
    return found;
}

ParseOutcome parseInto(const char* text, size_t length, Value& value)
{
    ParseScratch& scratch = parseScratch();
    struct Trim
    {
        ParseScratch& scratch;
        ~Trim() { scratch.trim(); }
    } trimAtEnd{scratch};
    // Decoding the texts in place, in a copy of the input, spares the reader a copy of every text and
    // key onto its own stack; the grammar is the same.
    const bool mayHoldNul = copyFindingNulEscape(text, length, scratch.input);
    JsonValueBuilder builder(length, mayHoldNul, scratch.values, scratch.keys, scratch.pendingTextBytesBefore);
    rapidjson::Reader reader(nullptr, kParseStackBytes);
    detail::startParsedBlocks();
    rapidjson::InsituStringStream stream(&scratch.input[0]);
    builder.readNumbersFrom(&stream);
    reader.Parse<rapidjson::kParseDefaultFlags | rapidjson::kParseInsituFlag>(stream, builder);
    if (reader.HasParseError())
    {
        value = Value();
        return {reader.GetParseErrorCode(), reader.GetErrorOffset()};
    }
    value = builder.takeRoot();
    return {};
}

// The reading of the whole text, huge integers included (the rewriting keeps every byte's offset).
ParseOutcome parseText(const std::string& text, Value& value)
{
    ParseOutcome outcome = parseInto(text.c_str(), text.size(), value);
    if (outcome.code == rapidjson::kParseErrorNumberTooBig)
    {
        const std::string rewritten = withHugeIntegersAsDoubles(text.c_str());
        outcome = parseInto(rewritten.c_str(), rewritten.size(), value);
    }
    return outcome;
}

} // namespace

Value JsonValueFormatter::parseString(const std::string& text) const
{
    Value value;
    parseText(text, value);
    return value;
}

Value JsonValueFormatter::parseString(const std::string& text, std::string& error) const
{
    Value value;
    const ParseOutcome outcome = parseText(text, value);
    error.clear();
    if (outcome.code == rapidjson::kParseErrorNone)
        return value;
    // The reader finds no document when it meets the end of the text (or its first NUL) after blanks.
    if (outcome.code == rapidjson::kParseErrorDocumentEmpty)
        error = "empty";
    else if (outcome.code == rapidjson::kParseErrorTermination)
        // Only the depth bound ends a reading early, right after the bracket or brace that went too deep.
        error = "not JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels at byte " +
                std::to_string(outcome.offset - 1);
    else
        error = std::string("not JSON: ") + rapidjson::GetParseError_En(outcome.code) + " at byte " +
                std::to_string(outcome.offset);
    return value;
}

std::string JsonValueFormatter::serializeToString(const Value& value) const
{
    if (value.getType() == Value::kNull)
        return std::string();
    TextOutput buffer;
    if (!JsonValueBuilder::writeValue(buffer, value, 0))
    {
        utility::kverror("JSON writer: a value nested deeper than %u levels is not written", kMaxDepth);
        return std::string();
    }
    return buffer.take();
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
