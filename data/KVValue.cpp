/*
 * Stores, converts, edits, compares and prints trees of dynamically typed values, and manages the
 * memory behind them. Text payloads are built by initText, and a vector lives in one block made by
 * makeVector and released only by freeVector. Assignments from other values or texts build or
 * detach the new payload first, then destroyPayload frees the old one and takeFrom moves the bits
 * in. Parsed blocks are cut from a per-thread chunk whose atomic count lets another thread free
 * them. Accessors test the kind tag first and fall back to Null, shared empty containers or a
 * per-thread scratch value.
 */
#include "data/KVValue.h"

#include "utility/KVAssertHandler.h"

#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace korvane::data {

// The default constructor is constexpr, so this object is initialized before any dynamic
// initializer runs, and lookups made during static initialization can already hand it out.
const Value Value::Null;
const ValueMap ValueMapNull;
const ValueVector ValueVectorNull;

// The inline text depends on this layout: 8 payload bytes, 6 tail bytes, then the length byte and
// the kind byte, with no padding. A new field would shift the tail or break the 14-byte capacity.
static_assert(sizeof(Value) == 16, "a value is a kind and an 8-byte payload, with room for a short text");

namespace {

constexpr const char* kNotConvertible =
    "Only base type (bool, string, float, double, int) could be converted";
constexpr const char* kMustBeMap = "Must be a map.";
constexpr const char* kMustBeVector = "Must be a vector.";

// Absolute tolerance of float and double equality: 2^-23 for both kinds.
constexpr float kFloatTolerance = 1.1920929e-7f;
constexpr double kDoubleTolerance = 1.1920928955078125e-7;

// The empty ranges and the discarded member handed out after a failed kind check. They are empty and
// nobody writes through them, so sharing them between threads is safe.
ValueVector& emptyVector()
{
    static ValueVector empty;
    return empty;
}

ValueMap& emptyMap()
{
    static ValueMap empty;
    return empty;
}

// Cleared on each call, so whatever a caller stores here is gone at the next failed lookup on the
// same thread. Being thread_local, it can be written by one thread without another seeing it. Do
// not keep the returned reference.
Value& discardedValue()
{
    static thread_local Value scratch;
    scratch.clear();
    return scratch;
}

// Spelled out instead of calling isspace, so that the result depends neither on the locale nor on
// the sign of char.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Optional blanks, optional sign, digits up to the first other character; clamped to the int range.
int leadingInteger(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && isBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
    {
        negative = *p == '-';
        ++p;
    }
    // The accumulator stops growing once it passes 2147483648, so a long run of digits cannot
    // overflow it: its largest possible value is 21474836489. For eleven nines it reaches
    // 9999999999 after ten digits, ignores the last one, and the final comparison returns INT_MAX.
    long long magnitude = 0;
    for (; p < end && isDigit(*p); ++p)
    {
        if (magnitude <= 2147483648LL)
            magnitude = magnitude * 10 + (*p - '0');
    }
    // The two limits differ by one: a magnitude of 2147483648 is exactly INT_MIN when negative,
    // but is already clamped to INT_MAX when positive. Negating in long long, before the cast,
    // avoids int overflow. Text without digits leaves the magnitude at 0.
    if (negative)
        return magnitude >= 2147483648LL ? INT_MIN : static_cast<int>(-magnitude);
    return magnitude >= 2147483647LL ? INT_MAX : static_cast<int>(magnitude);
}

// The longest leading decimal floating-point number: blanks, sign, digits, point, exponent. Hexadecimal
// forms, infinities and NaN are not decimal numbers and read as 0.
template <class Number> Number leadingFloating(std::string_view text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && isBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
    {
        negative = *p == '-';
        ++p;
    }
    // At least one digit, before or just after the decimal point.
    if (!(p < end && (isDigit(*p) || (*p == '.' && p + 1 < end && isDigit(p[1])))))
        return 0;
    Number result = 0;
    // from_chars skips no blanks and accepts no plus sign, which is why both are consumed above
    // and the sign is applied at the end. It stops by itself at the first character that does not
    // fit: 2.5e3kg gives 2500, and 0x1F gives 0 because reading ends at the x.
    auto parsed = std::from_chars(p, end, result, std::chars_format::general);
    if (parsed.ec == std::errc::result_out_of_range)
    {
        // from_chars leaves the number alone on overflow or underflow; strtod gives the limit or 0.
        std::string copy(p, static_cast<size_t>(parsed.ptr - p));
        result = static_cast<Number>(std::strtod(copy.c_str(), nullptr));
    }
    else if (parsed.ec != std::errc())
    {
        return 0;
    }
    return negative ? -result : result;
}

// Truncated toward zero; beyond the int range the nearest limit; NaN gives 0.
int floatingToInt(double d)
{
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it. The limits are tested before the cast for the same reason: 3e9 gives INT_MAX, while -3.9
    // passes through and becomes -3.
    if (std::isnan(d))
        return 0;
    if (d >= 2147483647.0)
        return INT_MAX;
    if (d <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(d);
}

// Negative (and NaN) gives 0, too large gives the largest unsigned 32-bit integer.
uint32_t floatingToUnsigned(double d)
{
    // Written as a negated comparison so that NaN, for which d > 0.0 is false, takes this exit
    // too.
    if (!(d > 0.0))
        return 0;
    if (d >= 4294967295.0)
        return UINT32_MAX;
    return static_cast<uint32_t>(d);
}

// Writes plain decimal notation with exactly the given number of digits after the point,
// independent of the locale: 1.5 with 7 digits gives 1.5000000. The largest double needs a sign,
// 309 digits, the point and 16 decimals, 327 characters in all, so the buffer has room to spare.
template <class Number> std::string fixedText(Number number, int digits)
{
    // Large enough for the largest double written with 16 digits after the point.
    char buffer[400];
    auto written = std::to_chars(buffer, buffer + sizeof(buffer), number, std::chars_format::fixed, digits);
    if (written.ec != std::errc())
        return std::string();
    return std::string(buffer, written.ptr);
}

// Null counts as a scalar here, so the storing conversions test for it separately.
bool isScalar(unsigned type)
{
    return type != Value::kVector && type != Value::kMap;
}

} // namespace

namespace detail {

namespace {

// The header of a payload block: the arena chunk it was cut from, or null for a heap block. Its size
// keeps the block after it aligned as the heap's own blocks are.
struct alignas(alignof(std::max_align_t)) BlockHeader
{
    struct ArenaChunk* chunk;
};

constexpr size_t kArenaChunkBytes = 64 * 1024;
// A larger block comes from the heap even in a parse: it would leave too much of a chunk unused.
constexpr size_t kMaxArenaBlockBytes = 16 * 1024;
// While a thread fills a chunk, its count carries this much more than the live blocks, so that frees
// on other threads never bring it to zero; the blocks handed out are counted by the filling thread
// alone, which settles the difference when it lets the chunk go.
constexpr std::uint64_t kOpenChunkBias = std::uint64_t(1) << 62;

// Sits at the start of its own 64 KiB allocation, with the blocks following directly. Its
// alignment makes begin() a correctly aligned address for the first block, and rounded block sizes
// keep the later ones aligned.
struct alignas(alignof(std::max_align_t)) ArenaChunk
{
    std::atomic<std::uint64_t> live;

    char* begin() { return reinterpret_cast<char*>(this + 1); }
    char* end() { return reinterpret_cast<char*>(this) + kArenaChunkBytes; }
};

// fetch_sub returns the count before the subtraction, so equality means that this call brought it
// to zero and must free the memory. The release half publishes this thread's last writes to the
// blocks, and the acquire half lets the deleting thread see those of the others.
void releaseChunk(ArenaChunk* chunk, std::uint64_t count) noexcept
{
    if (chunk->live.fetch_sub(count, std::memory_order_acq_rel) == count)
        ::operator delete(static_cast<void*>(chunk));
}

// The chunk the thread is filling.
class OpenChunk
{
public:
    OpenChunk() = default;
    OpenChunk(const OpenChunk&) = delete;
    OpenChunk& operator=(const OpenChunk&) = delete;
    ~OpenChunk() { close(); }

    // Expects a size that already includes the header and is a multiple of its alignment. When the
    // room runs out, an unused chunk is rewound before a new one is requested. After open() no
    // further check is needed, because the caller's limit of 16 KiB always fits in an empty chunk.
    void* allocate(size_t bytes)
    {
        if (!m_chunk || static_cast<size_t>(m_chunk->end() - m_next) < bytes)
        {
            if (!restartIfUnused() || static_cast<size_t>(m_chunk->end() - m_next) < bytes)
                open();
        }
        char* block = m_next;
        m_next += bytes;
        // A plain counter is enough because only the filling thread touches it; the atomic count
        // changes only on frees and when the chunk is let go.
        ++m_handedOut;
        reinterpret_cast<BlockHeader*>(block)->chunk = m_chunk;
        return block + sizeof(BlockHeader);
    }

    // Starts the chunk over when every block cut from it has been freed.
    bool restartIfUnused() noexcept
    {
        // Each free lowers the atomic count by one, so the sum equals the bias exactly when
        // everything handed out has come back. With 5 blocks handed out and 5 freed, the count is
        // the bias minus 5. Both counters stay as they are on a restart, since the sum remains
        // right for later blocks. The acquire load orders the reuse of the memory after the other
        // threads' frees.
        if (!m_chunk || m_chunk->live.load(std::memory_order_acquire) + m_handedOut != kOpenChunkBias)
            return false;
        m_next = m_chunk->begin();
        return true;
    }

private:
    void open()
    {
        // Allocate before closing: if the allocation throws, the current chunk and its counters
        // are still intact.
        void* memory = ::operator new(kArenaChunkBytes);
        close();
        m_chunk = ::new (memory) ArenaChunk{};
        m_chunk->live.store(kOpenChunkBias, std::memory_order_relaxed);
        m_next = m_chunk->begin();
        m_handedOut = 0;
    }
    void close() noexcept
    {
        // Turns the bias into the number of live blocks. With 3 handed out and 1 freed, the count
        // is the bias minus 1; subtracting the bias minus 3 leaves 2, and the second of those
        // frees deletes the chunk. If nothing is alive, this very call deletes it.
        if (m_chunk)
            releaseChunk(m_chunk, kOpenChunkBias - m_handedOut);
        m_chunk = nullptr;
        m_next = nullptr;
        m_handedOut = 0;
    }

    ArenaChunk* m_chunk = nullptr;
    char* m_next = nullptr;
    std::uint64_t m_handedOut = 0;
};

OpenChunk& openChunk()
{
    // Its destructor runs at thread exit and lets the chunk go. Blocks that outlive the thread
    // still find their chunk through their own headers, not through this object.
    static thread_local OpenChunk chunk;
    return chunk;
}

} // namespace

void* allocateBlock(std::size_t bytes)
{
    auto* header = static_cast<BlockHeader*>(::operator new(sizeof(BlockHeader) + bytes));
    header->chunk = nullptr;
    return header + 1;
}

void* allocateParsedBlock(std::size_t bytes)
{
    // Rounds header and payload up to a multiple of the header's alignment, so that the next block
    // starts aligned. With an alignment and header size of 16, a request of 41 bytes makes 57 and
    // takes 64.
    const size_t total = (sizeof(BlockHeader) + bytes + alignof(BlockHeader) - 1) / alignof(BlockHeader) *
                         alignof(BlockHeader);
    if (total > kMaxArenaBlockBytes)
        return allocateBlock(bytes);
    return openChunk().allocate(total);
}

void freeBlock(void* block) noexcept
{
    if (!block)
        return;
    // Relies on the header lying directly before the address that was handed out. A pointer that
    // did not come from allocateBlock or allocateParsedBlock must not be passed here.
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    if (header->chunk)
        releaseChunk(header->chunk, 1);
    else
        ::operator delete(static_cast<void*>(header));
}

void startParsedBlocks() noexcept
{
    // The result can be ignored: if a block is still alive, or the thread has no chunk yet, the
    // parse simply goes on with allocate as usual.
    openChunk().restartIfUnused();
}

} // namespace detail

// Like the other constructors with a body here, it first delegates to the default one. That gives
// initText the payload-free value it expects, and if an allocation throws, the destructor runs on
// a null value and frees nothing.
Value::Value(const std::string& value) : Value()
{
    initText(value.data(), value.size());
}

// Copies the bytes like the const overload: the string's buffer cannot be taken over, because a
// heap text needs its size stored in front of its bytes.
Value::Value(std::string&& value) : Value()
{
    initText(value.data(), value.size());
}

Value::Value(const char* value) : Value()
{
    if (value)
        initText(value, std::strlen(value));
    else
        initText("", 0);
}

Value::Value(Type type) : Value()
{
    reset(type);
}

Value::Value(const Value& other) : Value()
{
    copyFrom(other);
}

// Up to 14 bytes are written over the payload and the tail, so 14 stays inline and 15 goes to the
// heap. The kind is set last, after the allocation that may throw. The source must not lie inside
// this value, whose payload is overwritten before the copy; assignText uses a temporary for that
// case. The text has no terminating zero, so readers must use its size.
void Value::initText(const char* data, size_t size)
{
    if (size <= kInlineTextCapacity)
    {
        m_payload.raw = 0;
        char* inlineText = reinterpret_cast<char*>(this);
        if (size > 0)
            std::memcpy(inlineText, data, size);
        m_textLength = static_cast<unsigned char>(size);
    }
    else
    {
        char* block = static_cast<char*>(::operator new(sizeof(size_t) + size));
        std::memcpy(block, &size, sizeof(size));
        std::memcpy(block + sizeof(size_t), data, size);
        m_payload.heapText = block;
        m_textLength = kHeapText;
    }
    m_type = kString;
}

void Value::takeBlockText(Value& other) noexcept
{
    initText(other.textData(), other.textSize());
    // Nothing is freed here, since the old bytes belong to the block of the container that holds
    // other.
    other.m_type = kNull;
    other.m_payload.raw = 0;
    other.m_textLength = 0;
}

void Value::initBlockText(char*& area, const char* data, size_t size) noexcept
{
    // Copied with memcpy because the texts are packed without padding: with an 8-byte size, a text
    // of 20 bytes takes 28, so the next size field starts at an address that is not a multiple of
    // 8.
    std::memcpy(area, &size, sizeof(size));
    std::memcpy(area + sizeof(size), data, size);
    m_payload.heapText = area;
    m_textLength = kBlockText;
    m_type = kString;
    area += blockTextBytes(size);
}

void Value::assignText(const char* data, size_t size)
{
    // Build the new text before freeing the old one, whatever the source.
    Value text;
    text.initText(data, size);
    destroyPayload();
    takeFrom(text);
}

// The elements follow the vector object in its block, at the first offset aligned for a value: the
// vector object is 40 bytes on a 64-bit processor, 20 on a 32-bit one.
constexpr size_t kVectorElementsOffset = (sizeof(ValueVector) + alignof(Value) - 1) / alignof(Value) * alignof(Value);

ValueVector* Value::makeVector(size_t capacity, size_t textBytes, char** texts, bool parsed)
{
    // The block holds the vector object, then the element slots, then the texts. On a 64-bit
    // processor, 3 elements and 20 text bytes need 40 + 48 + 20 = 108 bytes.
    const size_t bytes = kVectorElementsOffset + capacity * sizeof(Value) + textBytes;
    void* block = parsed ? detail::allocateParsedBlock(bytes) : detail::allocateBlock(bytes);
    Value* elements = reinterpret_cast<Value*>(static_cast<char*>(block) + kVectorElementsOffset);
    if (texts)
        *texts = reinterpret_cast<char*>(elements + capacity);
    auto* vector = ::new (block) ValueVector(detail::ValueVectorAllocator<Value>(elements, capacity));
    // Cannot fail: the first allocation takes the buffer in the block.
    vector->reserve(capacity);
    return vector;
}

namespace {

constexpr size_t kCacheLineBytes = 64;
// The map object, its chunk's header and the slots of about a dozen members.
constexpr size_t kPrefetchedMapLines = 12;

} // namespace

// The vector must be destroyed before its block is freed, because its object and possibly its
// elements lie in that block. Its allocator ignores the in-block buffer and frees only a heap
// buffer it grew into.
void Value::freeVector(ValueVector* vector) noexcept
{
    // The elements' payloads first, each asking for the next one's block as it goes; the vector's own
    // destruction then finds nothing but nulls.
    Value* element = vector->data();
    for (Value* end = element + vector->size(); element != end; ++element)
    {
        if (element + 1 != end)
        {
            element[1].prefetchOwnedBlock();
            // An array of objects (the common large array) is freed map after map, each a walk of
            // its slots: the next map's first slots are asked for as well.
            if (element[1].m_type == kMap)
            {
                // prefetchOwnedBlock has already asked for the first cache line, so this loop
                // starts at the second and covers 768 bytes in total. A prefetch beyond the end of
                // a small block does not fault.
                const char* block = reinterpret_cast<const char*>(element[1].m_payload.raw);
                for (size_t line = 1; line < kPrefetchedMapLines; ++line)
                    __builtin_prefetch(block + kCacheLineBytes * line);
            }
        }
        if (element->m_type >= kString)
        {
            element->destroyPayload();
            element->m_type = kNull;
        }
    }
    vector->~ValueVector();
    detail::freeBlock(vector);
}

// Frees what the value owns but leaves the kind and the payload bits in place, so a caller that
// keeps the value must overwrite them, or the same memory would be freed twice. A text lying in a
// container's block is skipped, as that block frees it. Nested containers are freed by recursion.
void Value::destroyPayload() noexcept
{
    switch (m_type)
    {
    case kString:
        if (m_textLength == kHeapText)
            ::operator delete(m_payload.heapText);
        break;
    case kVector:
        freeVector(m_payload.vectorValue);
        break;
    case kMap:
        delete m_payload.mapValue;
        break;
    default:
        break;
    }
}

// Expects this value to hold no payload.
void Value::copyFrom(const Value& other)
{
    switch (other.m_type)
    {
    case kString:
        // Heap texts and block texts both get storage of their own, so a copy never points into
        // the source's block. Shorter texts are copied below as raw bytes.
        if (other.m_textLength >= kBlockText)
        {
            initText(other.textData(), other.textSize());
            return;
        }
        m_payload.raw = other.m_payload.raw;
        std::memcpy(m_inlineTail, other.m_inlineTail, sizeof(m_inlineTail));
        m_textLength = other.m_textLength;
        break;
    case kVector:
    {
        const ValueVector& source = *other.m_payload.vectorValue;
        // Sized exactly, so the insert fills the in-block buffer without a second allocation. The
        // elements are copied recursively through the copy constructor.
        ValueVector* vector = makeVector(source.size());
        try
        {
            vector->insert(vector->end(), source.begin(), source.end());
        }
        catch (...)
        {
            // The new vector is not yet attached to this value, so nobody else would free it or
            // the elements already copied.
            freeVector(vector);
            throw;
        }
        m_payload.vectorValue = vector;
        break;
    }
    case kMap:
        m_payload.mapValue = ValueMap::copyOf(*other.m_payload.mapValue);
        break;
    default:
        m_payload.raw = other.m_payload.raw;
        break;
    }
    // Set last: if a copy above throws, this value is still null and its destructor does not touch
    // a half-built payload.
    m_type = other.m_type;
}

// Handles a statement such as v = v.at("child"), where freeing v first would destroy the source.
// If the copy throws, this value has not been changed.
Value& Value::operator=(const Value& other)
{
    if (this == &other)
        return *this;
    // Copy first: the source may live inside this value's own tree.
    Value copy(other);
    destroyPayload();
    takeFrom(copy);
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this == &other)
        return *this;
    // Detach the source before freeing our payload: the source may live inside it.
    Value taken(std::move(other));
    destroyPayload();
    takeFrom(taken);
    return *this;
}

// This and the other scalar assignments take their argument by value, so it survives when reset
// frees the old tree. If the kind already matches, reset does nothing and the payload is just
// overwritten.
Value& Value::operator=(unsigned char value)
{
    reset(kByte);
    m_payload.byteValue = value;
    return *this;
}

Value& Value::operator=(int value)
{
    reset(kInt);
    m_payload.intValue = value;
    return *this;
}

Value& Value::operator=(float value)
{
    reset(kFloat);
    m_payload.floatValue = value;
    return *this;
}

Value& Value::operator=(double value)
{
    reset(kDouble);
    m_payload.doubleValue = value;
    return *this;
}

Value& Value::operator=(bool value)
{
    reset(kBool);
    m_payload.boolValue = value;
    return *this;
}

Value& Value::operator=(const char* value)
{
    if (value)
        assignText(value, std::strlen(value));
    else
        assignText("", 0);
    return *this;
}

Value& Value::operator=(const std::string& value)
{
    assignText(value.data(), value.size());
    return *this;
}

Value& Value::operator=(std::string&& value)
{
    assignText(value.data(), value.size());
    return *this;
}

// Resetting a filled vector or map to its own kind keeps its members; call clear first to start
// empty.
void Value::reset(Type type)
{
    if (type == m_type)
        return;
    destroyPayload();
    m_payload.raw = 0;
    // Needed even for kinds without text: takeFrom checks this byte before looking at the kind, so
    // a leftover block-text mark would make it treat a number as a text pointer.
    m_textLength = 0;
    switch (type)
    {
    case kByte:
    case kInt:
    case kFloat:
    case kDouble:
    case kBool:
        // A zero payload is 0, 0.0 and false alike.
        m_type = static_cast<unsigned char>(type);
        break;
    case kString:
        initText("", 0);
        break;
    case kVector:
        m_payload.vectorValue = makeVector(0);
        m_type = kVector;
        break;
    case kMap:
        m_payload.mapValue = new ValueMap();
        m_type = kMap;
        break;
    default:
        // Null, and codes outside the known kinds, which no value can hold.
        m_type = kNull;
        break;
    }
}

void Value::clear()
{
    destroyPayload();
    m_type = kNull;
    m_payload.raw = 0;
    m_textLength = 0;
}

// Only the low 8 bits of the converted number are kept, and the route differs by kind: the int 300
// and the double 300.7 both give 44, but the int -1 gives 255 while the double -1.0 is first
// clamped to 0.
unsigned char Value::asByte() const
{
    switch (m_type)
    {
    case kByte:
        return m_payload.byteValue;
    case kInt:
        return static_cast<unsigned char>(m_payload.intValue);
    case kFloat:
        return static_cast<unsigned char>(floatingToUnsigned(m_payload.floatValue));
    case kDouble:
        return static_cast<unsigned char>(floatingToUnsigned(m_payload.doubleValue));
    case kBool:
        return m_payload.boolValue ? 1 : 0;
    case kString:
        return static_cast<unsigned char>(leadingInteger(std::string_view(textData(), textSize())));
    case kVector:
    case kMap:
        KV_ASSERT(false, kNotConvertible);
        return 0;
    default:
        return 0;
    }
}

// A text is read as an integer only: 3.7abc gives 3 and 1e3 gives 1, whereas asDouble reads 1e3 as
// 1000.
int Value::asInt() const
{
    switch (m_type)
    {
    case kByte:
        return m_payload.byteValue;
    case kInt:
        return m_payload.intValue;
    case kFloat:
        return floatingToInt(m_payload.floatValue);
    case kDouble:
        return floatingToInt(m_payload.doubleValue);
    case kBool:
        return m_payload.boolValue ? 1 : 0;
    case kString:
        return leadingInteger(std::string_view(textData(), textSize()));
    case kVector:
    case kMap:
        KV_ASSERT(false, kNotConvertible);
        return 0;
    default:
        return 0;
    }
}

// Integers beyond 2^24 may be rounded, as a float has 24 significant bits: 16777217 becomes
// 16777216. asDouble represents every int exactly.
float Value::asFloat() const
{
    switch (m_type)
    {
    case kByte:
        return m_payload.byteValue;
    case kInt:
        return static_cast<float>(m_payload.intValue);
    case kFloat:
        return m_payload.floatValue;
    case kDouble:
        return static_cast<float>(m_payload.doubleValue);
    case kBool:
        return m_payload.boolValue ? 1.0f : 0.0f;
    case kString:
        return leadingFloating<float>(std::string_view(textData(), textSize()));
    case kVector:
    case kMap:
        KV_ASSERT(false, kNotConvertible);
        return 0.0f;
    default:
        return 0.0f;
    }
}

double Value::asDouble() const
{
    switch (m_type)
    {
    case kByte:
        return m_payload.byteValue;
    case kInt:
        return m_payload.intValue;
    case kFloat:
        return m_payload.floatValue;
    case kDouble:
        return m_payload.doubleValue;
    case kBool:
        return m_payload.boolValue ? 1.0 : 0.0;
    case kString:
        return leadingFloating<double>(std::string_view(textData(), textSize()));
    case kVector:
    case kMap:
        KV_ASSERT(false, kNotConvertible);
        return 0.0;
    default:
        return 0.0;
    }
}

bool Value::asBool() const
{
    switch (m_type)
    {
    case kByte:
        return m_payload.byteValue != 0;
    case kInt:
        return m_payload.intValue != 0;
    case kFloat:
        return m_payload.floatValue != 0.0f;
    case kDouble:
        return m_payload.doubleValue != 0.0;
    case kBool:
        return m_payload.boolValue;
    case kString:
    {
        std::string_view text(textData(), textSize());
        // Only these two exact spellings are false. The empty text, False, 0.0 and a 0 with a
        // blank before it are all true.
        return !(text == "0" || text == "false");
    }
    case kVector:
    case kMap:
        KV_ASSERT(false, kNotConvertible);
        return false;
    default:
        return false;
    }
}

std::string Value::asString() const
{
    switch (m_type)
    {
    case kByte:
        // A byte becomes the single character with that code, not its decimal digits: 65 gives A.
        return std::string(1, static_cast<char>(m_payload.byteValue));
    case kInt:
        return std::to_string(m_payload.intValue);
    case kFloat:
        return fixedText(m_payload.floatValue, 7);
    case kDouble:
        return fixedText(m_payload.doubleValue, 16);
    case kBool:
        return m_payload.boolValue ? "true" : "false";
    case kString:
        return std::string(textData(), textSize());
    case kVector:
    case kMap:
        KV_ASSERT(false, kNotConvertible);
        return std::string();
    default:
        return std::string();
    }
}

// This group lets a caller preset a default that survives when the value is null or a container. A
// text without a number still overwrites it, with 0.
void Value::asByte(unsigned char& out) const
{
    if (m_type != kNull && isScalar(m_type))
        out = asByte();
}

void Value::asInt(int& out) const
{
    if (m_type != kNull && isScalar(m_type))
        out = asInt();
}

void Value::asFloat(float& out) const
{
    if (m_type != kNull && isScalar(m_type))
        out = asFloat();
}

void Value::asDouble(double& out) const
{
    if (m_type != kNull && isScalar(m_type))
        out = asDouble();
}

void Value::asBool(bool& out) const
{
    if (m_type != kNull && isScalar(m_type))
        out = asBool();
}

void Value::asString(std::string& out) const
{
    // Assigns straight into the caller's string, which can reuse its capacity, instead of building
    // a temporary.
    if (m_type == kString)
        out.assign(textData(), textSize());
    else if (m_type != kNull && isScalar(m_type))
        out = asString();
}

// Returns a reference into this value's own tree, not a copy. A member that holds null and a
// missing key look the same through isNull; exists tells them apart.
const Value& Value::at(const std::string& key) const
{
    if (m_type != kMap)
        return Null;
    auto found = m_payload.mapValue->find(key);
    return found == m_payload.mapValue->end() ? Null : found->second;
}

const Value& Value::at(unsigned index) const
{
    if (m_type != kVector || index >= m_payload.vectorValue->size())
        return Null;
    return (*m_payload.vectorValue)[index];
}

bool Value::exists(const std::string& key) const
{
    return m_type == kMap && m_payload.mapValue->find(key) != m_payload.mapValue->end();
}

// After a failed check the result equals what the non-const mapEnd returns for the same value, so
// the usual comparison with the end still reads as not found.
ValueMap::iterator Value::find(const std::string& key)
{
    if (m_type != kMap)
    {
        KV_ASSERT(false, kMustBeMap);
        return emptyMap().end();
    }
    return m_payload.mapValue->find(key);
}

ValueMap::const_iterator Value::find(const std::string& key) const
{
    if (m_type != kMap)
    {
        KV_ASSERT(false, kMustBeMap);
        return emptyMap().cend();
    }
    return m_payload.mapValue->find(key);
}

// A newly inserted member is null, not a map, so a chained access such as v["a"]["b"] fails its
// check on the second step unless "a" was made a map before.
Value& Value::operator[](const std::string& key)
{
    if (m_type != kMap)
    {
        KV_ASSERT(false, kMustBeMap);
        return discardedValue();
    }
    return (*m_payload.mapValue)[key];
}

Value& Value::operator[](unsigned index)
{
    if (m_type != kVector)
    {
        KV_ASSERT(false, kMustBeVector);
        return discardedValue();
    }
    if (index >= m_payload.vectorValue->size())
    {
        KV_ASSERT(false, "Out of bounds");
        return discardedValue();
    }
    return (*m_payload.vectorValue)[index];
}

// Counts the bytes of a text, not its characters. Null and numbers fail the check, and so does
// empty(), which calls this; use isNull where the kind is uncertain.
size_t Value::size() const
{
    switch (m_type)
    {
    case kString:
        return textSize();
    case kVector:
        return m_payload.vectorValue->size();
    case kMap:
        return m_payload.mapValue->size();
    default:
        KV_ASSERT(false, "This type doesn't have size().");
        return 0;
    }
}

std::pair<ValueMap::iterator, bool> Value::insert(const std::string& key, const Value& value)
{
    if (m_type != kMap)
    {
        KV_ASSERT(false, kMustBeMap);
        // The false here does not mean that the key exists: the iterator is the end of an
        // unrelated empty map and must not be dereferenced.
        return {emptyMap().end(), false};
    }
    return m_payload.mapValue->try_emplace(key, value);
}

// Growing past the capacity moves the elements to a new buffer, so references and iterators into
// the vector become stale. The move also gives each block text a heap copy, because the text stays
// behind in the original block.
void Value::pushBack(const Value& value)
{
    if (m_type != kVector)
        return;
    m_payload.vectorValue->push_back(value);
}

void Value::pushBack(Value&& value)
{
    // On any other kind the argument is not moved from and keeps its contents.
    if (m_type != kVector)
        return;
    m_payload.vectorValue->push_back(std::move(value));
}

size_t Value::erase(const std::string& key)
{
    if (m_type != kMap)
    {
        KV_ASSERT(false, kMustBeMap);
        return 0;
    }
    return m_payload.mapValue->erase(key);
}

ValueMap::iterator Value::erase(ValueMap::iterator position)
{
    // The explicit conversion selects the const_iterator overload, which holds the kind check;
    // passing the iterator unchanged would call this function again.
    return erase(ValueMap::const_iterator(position));
}

ValueMap::iterator Value::erase(ValueMap::const_iterator position)
{
    if (m_type != kMap)
    {
        KV_ASSERT(false, kMustBeMap);
        return emptyMap().end();
    }
    return m_payload.mapValue->erase(position);
}

ValueMap::iterator Value::erase(ValueMap::iterator first, ValueMap::iterator last)
{
    return erase(ValueMap::const_iterator(first), ValueMap::const_iterator(last));
}

ValueMap::iterator Value::erase(ValueMap::const_iterator first, ValueMap::const_iterator last)
{
    if (m_type != kMap)
    {
        KV_ASSERT(false, kMustBeMap);
        return emptyMap().end();
    }
    return m_payload.mapValue->erase(first, last);
}

ValueVector::iterator Value::erase(ValueVector::iterator position)
{
    return erase(ValueVector::const_iterator(position));
}

ValueVector::iterator Value::erase(ValueVector::const_iterator position)
{
    if (m_type != kVector)
    {
        KV_ASSERT(false, kMustBeVector);
        return emptyVector().end();
    }
    return m_payload.vectorValue->erase(position);
}

ValueVector::iterator Value::erase(ValueVector::iterator first, ValueVector::iterator last)
{
    return erase(ValueVector::const_iterator(first), ValueVector::const_iterator(last));
}

// The iterators must come from this value's vector. Later elements are moved down over the gap, so
// iterators and references from first onward become stale, and a shifted block text gets storage
// of its own. The returned iterator points to the element after the removed range.
ValueVector::iterator Value::erase(ValueVector::const_iterator first, ValueVector::const_iterator last)
{
    if (m_type != kVector)
    {
        KV_ASSERT(false, kMustBeVector);
        return emptyVector().end();
    }
    return m_payload.vectorValue->erase(first, last);
}

// On a wrong kind, this and the non-const vectorEnd both refer to the same static empty vector, so
// a loop over the pair runs zero times.
ValueVector::iterator Value::vectorBegin()
{
    if (m_type != kVector)
    {
        KV_ASSERT(false, kMustBeVector);
        return emptyVector().begin();
    }
    return m_payload.vectorValue->begin();
}

ValueVector::iterator Value::vectorEnd()
{
    if (m_type != kVector)
    {
        KV_ASSERT(false, kMustBeVector);
        return emptyVector().end();
    }
    return m_payload.vectorValue->end();
}

ValueVector::const_iterator Value::vectorBegin() const
{
    return vectorConstBegin();
}

ValueVector::const_iterator Value::vectorEnd() const
{
    return vectorConstEnd();
}

// The const accessors fall back to ValueVectorNull, not to the vector used by the non-const ones,
// so take both ends of a range from the same group. The map accessors below follow the same
// pattern.
ValueVector::const_iterator Value::vectorConstBegin() const
{
    if (m_type != kVector)
    {
        KV_ASSERT(false, kMustBeVector);
        return ValueVectorNull.cbegin();
    }
    return m_payload.vectorValue->cbegin();
}

ValueVector::const_iterator Value::vectorConstEnd() const
{
    if (m_type != kVector)
    {
        KV_ASSERT(false, kMustBeVector);
        return ValueVectorNull.cend();
    }
    return m_payload.vectorValue->cend();
}

ValueMap::iterator Value::mapBegin()
{
    if (m_type != kMap)
    {
        KV_ASSERT(false, kMustBeMap);
        return emptyMap().begin();
    }
    return m_payload.mapValue->begin();
}

ValueMap::iterator Value::mapEnd()
{
    if (m_type != kMap)
    {
        KV_ASSERT(false, kMustBeMap);
        return emptyMap().end();
    }
    return m_payload.mapValue->end();
}

ValueMap::const_iterator Value::mapBegin() const
{
    return mapConstBegin();
}

ValueMap::const_iterator Value::mapEnd() const
{
    return mapConstEnd();
}

ValueMap::const_iterator Value::mapConstBegin() const
{
    if (m_type != kMap)
    {
        KV_ASSERT(false, kMustBeMap);
        return ValueMapNull.cbegin();
    }
    return m_payload.mapValue->cbegin();
}

ValueMap::const_iterator Value::mapConstEnd() const
{
    if (m_type != kMap)
    {
        KV_ASSERT(false, kMustBeMap);
        return ValueMapNull.cend();
    }
    return m_payload.mapValue->cend();
}

// Kinds are compared before contents, so the int 1 and the double 1.0 are unequal. Containers are
// compared recursively, and the tolerance for floating-point numbers applies at every vector
// level.
bool Value::operator==(const Value& other) const
{
    if (this == &other)
        return true;
    if (m_type != other.m_type)
        return false;
    switch (m_type)
    {
    case kNull:
        return true;
    case kByte:
        return m_payload.byteValue == other.m_payload.byteValue;
    case kBool:
        return m_payload.boolValue == other.m_payload.boolValue;
    case kInt:
        return m_payload.intValue == other.m_payload.intValue;
    case kFloat:
        // The tolerance does not scale with the numbers: 1e-8 and 2e-8 count as equal, while from
        // 2.0 upward neighbouring floats are at least 2^-22 apart, so only identical ones match.
        // Equality is therefore not transitive and cannot group values into classes.
        return std::fabs(m_payload.floatValue - other.m_payload.floatValue) <= kFloatTolerance;
    case kDouble:
        return std::fabs(m_payload.doubleValue - other.m_payload.doubleValue) <= kDoubleTolerance;
    case kString:
    {
        size_t length = textSize();
        return length == other.textSize() && std::memcmp(textData(), other.textData(), length) == 0;
    }
    case kVector:
    {
        const ValueVector& a = *m_payload.vectorValue;
        const ValueVector& b = *other.m_payload.vectorValue;
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
        {
            if (!(a[i] == b[i]))
                return false;
        }
        return true;
    }
    case kMap:
    {
        // The map's own comparison looks each key up by its stored hash, without a copy of the key.
        return *m_payload.mapValue == *other.m_payload.mapValue;
    }
    default:
        return false;
    }
}

std::string Value::getDescription() const
{
    // The leading line break puts the tree on a line of its own when it is appended to a log
    // message.
    std::string out("\n");
    describe(out, 0);
    return out;
}

// Each branch ends its output with a line break, so callers add none. A map with the member a set
// to 1 gives an opening brace, a tab-indented line a: 1 and a closing brace.
void Value::describe(std::string& out, unsigned depth) const
{
    switch (m_type)
    {
    case kNull:
    case kByte:
    case kInt:
    case kFloat:
    case kDouble:
    case kBool:
    case kString:
        out += asString();
        out += '\n';
        break;
    case kVector:
    {
        // A nested container is called right after its index or key was written, so it breaks the
        // line first to put its bracket below at its own depth. At depth 0, getDescription has
        // already done this.
        if (depth > 0)
            out += '\n';
        out.append(depth, '\t');
        out += "[\n";
        unsigned index = 0;
        for (const Value& element : *m_payload.vectorValue)
        {
            out.append(depth + 1, '\t');
            out += std::to_string(index++);
            out += ": ";
            element.describe(out, depth + 1);
        }
        out.append(depth, '\t');
        out += "]\n";
        break;
    }
    case kMap:
    {
        if (depth > 0)
            out += '\n';
        out.append(depth, '\t');
        out += "{\n";
        for (const auto& member : *m_payload.mapValue)
        {
            out.append(depth + 1, '\t');
            out += member.first;
            out += ": ";
            member.second.describe(out, depth + 1);
        }
        out.append(depth, '\t');
        out += "}\n";
        break;
    }
    default:
        KV_ASSERT(false, "This type is not known");
        break;
    }
}

} // namespace korvane::data
