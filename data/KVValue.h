// The program's one dynamic data type: configuration, saved state, server messages and event payloads
// are all trees of Value. A value is 16 bytes: a kind tag and an 8-byte payload (a scalar, or an owning
// pointer to a heap text, vector or map; a text of up to 14 bytes is kept in the value itself). Copies
// are deep; moves copy the 16 bytes and leave the source null. A parsed text may lie in the block of the
// vector or map that holds it; moving such a text out gives the new value a heap copy of its own.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvane::data {

class Value;
// A hash map from text to Value, defined in data/KVValueMap.h (included at the end of this file).
class ValueMap;
class ValueMapIterator;
class ValueMapConstIterator;

namespace detail {

// The blocks of vector and map payloads. Each block starts with a header naming where it came from:
// the heap, or a chunk of the parsed-tree arena. The JSON reader makes every container of a document
// in the calling thread's arena: consecutive blocks cut from 64 KiB chunks, with no search for a fit,
// laid out in the order a walk of the tree visits them. A chunk counts its live blocks and goes back to
// the heap with its last one, on whichever thread frees it, so a parsed container may be moved, kept or
// freed anywhere, like any other; only a chunk that still holds a live block stays allocated. The
// thread keeps the chunk it is filling, and starts it over when all its blocks are gone.
void* allocateBlock(std::size_t bytes);
void* allocateParsedBlock(std::size_t bytes);
// Either kind; null does nothing.
void freeBlock(void* block) noexcept;
// Called as a parse begins: the thread's chunk starts over if nothing in it is alive.
void startParsedBlocks() noexcept;

// The allocator of a vector payload. Elements come from the heap, except the first buffer of a vector
// made at its final size (a parsed array, a copy): that buffer shares one block with the vector object
// itself, is handed to the vector's first allocation and is freed with the block. A copy of such a
// vector gets a plain allocator; the vector object of a Value is never moved out of its block.
template <class T> class ValueVectorAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    ValueVectorAllocator() noexcept = default;
    ValueVectorAllocator(T* inBlock, std::size_t capacity) noexcept : m_inBlock(inBlock), m_spare(capacity) {}
    // Another element type never uses the buffer in the block.
    template <class U> ValueVectorAllocator(const ValueVectorAllocator<U>&) noexcept {}

    ValueVectorAllocator select_on_container_copy_construction() const noexcept { return ValueVectorAllocator(); }

    T* allocate(std::size_t count)
    {
        if (m_spare != 0 && count <= m_spare)
        {
            m_spare = 0;
            return m_inBlock;
        }
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* elements, std::size_t) noexcept
    {
        if (elements != m_inBlock)
            ::operator delete(elements);
    }

    friend bool operator==(const ValueVectorAllocator& a, const ValueVectorAllocator& b) noexcept
    {
        return a.m_inBlock == b.m_inBlock;
    }
    friend bool operator!=(const ValueVectorAllocator& a, const ValueVectorAllocator& b) noexcept
    {
        return !(a == b);
    }

private:
    T* m_inBlock = nullptr;
    // Room left in the block's buffer: its capacity until it is handed out, then 0.
    std::size_t m_spare = 0;
};

} // namespace detail

using ValueVector = std::vector<Value, detail::ValueVectorAllocator<Value>>;

class Value
{
public:
    // The codes are stable: callers across the program compare them as numbers.
    enum Type
    {
        kNull = 0,
        kByte = 1,
        kInt = 2,
        kFloat = 3,
        kDouble = 4,
        kBool = 5,
        kString = 6,
        kVector = 7,
        kMap = 8,
    };

    // The shared null value that const lookups hand out for a missing key or index.
    static const Value Null;

    constexpr Value() noexcept : m_payload(), m_inlineTail(), m_textLength(0), m_type(kNull) {}
    // Scalars, moves and the destruction of a scalar are inline: the JSON reader and every container
    // of values make and move them by the million.
    Value(unsigned char value) noexcept : Value() { setScalar(kByte).byteValue = value; }
    Value(int value) noexcept : Value() { setScalar(kInt).intValue = value; }
    Value(float value) noexcept : Value() { setScalar(kFloat).floatValue = value; }
    Value(double value) noexcept : Value() { setScalar(kDouble).doubleValue = value; }
    Value(bool value) noexcept : Value() { setScalar(kBool).boolValue = value; }
    Value(const std::string& value);
    Value(std::string&& value);
    // A null pointer gives the empty text.
    Value(const char* value);
    // The empty value of the kind: 0, 0.0, false, "", [] or {}.
    Value(Type type);

    Value(const Value& other);
    Value(Value&& other) noexcept : Value() { takeFrom(other); }
    ~Value()
    {
        if (m_type >= kString)
            destroyPayload();
    }

    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    Value& operator=(unsigned char value);
    Value& operator=(int value);
    Value& operator=(float value);
    Value& operator=(double value);
    Value& operator=(bool value);
    Value& operator=(const char* value);
    Value& operator=(const std::string& value);
    Value& operator=(std::string&& value);

    // Keeps the contents when the kind is already the asked one; otherwise frees the payload and
    // becomes the empty value of the new kind.
    void reset(Type type);
    // Frees the payload; the value becomes null.
    void clear();

    Type getType() const { return static_cast<Type>(m_type); }
    // Only the null kind: an empty text, vector or map, a 0 or a false is not null.
    bool isNull() const { return m_type == kNull; }

    // Conversions of scalars (texts included); vectors and maps fail their check and give 0, 0.0,
    // false or the empty text.
    unsigned char asByte() const;
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // Store the conversion for a scalar other than null; leave the argument alone otherwise.
    void asByte(unsigned char& out) const;
    void asInt(int& out) const;
    void asFloat(float& out) const;
    void asDouble(double& out) const;
    void asBool(bool& out) const;
    void asString(std::string& out) const;

    // Never fail: a missing key, an index past the end or a wrong kind gives Value::Null.
    const Value& at(const std::string& key) const;
    const Value& at(unsigned index) const;
    bool exists(const std::string& key) const;

    ValueMapIterator find(const std::string& key);
    ValueMapConstIterator find(const std::string& key) const;

    // Inserts a null member when the key is absent.
    Value& operator[](const std::string& key);
    // Never grows the vector.
    Value& operator[](unsigned index);

    // Length of a text, element count of a vector, member count of a map; 0 (after the check) otherwise.
    size_t size() const;
    bool empty() const { return size() == 0; }

    // Leaves an existing member unchanged.
    std::pair<ValueMapIterator, bool> insert(const std::string& key, const Value& value);
    // Appends to a vector; does nothing on any other kind.
    void pushBack(const Value& value);
    void pushBack(Value&& value);

    size_t erase(const std::string& key);
    ValueMapIterator erase(ValueMapIterator position);
    ValueMapIterator erase(ValueMapConstIterator position);
    ValueMapIterator erase(ValueMapIterator first, ValueMapIterator last);
    ValueMapIterator erase(ValueMapConstIterator first, ValueMapConstIterator last);
    ValueVector::iterator erase(ValueVector::iterator position);
    ValueVector::iterator erase(ValueVector::const_iterator position);
    ValueVector::iterator erase(ValueVector::iterator first, ValueVector::iterator last);
    ValueVector::iterator erase(ValueVector::const_iterator first, ValueVector::const_iterator last);

    ValueVector::iterator vectorBegin();
    ValueVector::iterator vectorEnd();
    ValueVector::const_iterator vectorBegin() const;
    ValueVector::const_iterator vectorEnd() const;
    ValueVector::const_iterator vectorConstBegin() const;
    ValueVector::const_iterator vectorConstEnd() const;

    ValueMapIterator mapBegin();
    ValueMapIterator mapEnd();
    ValueMapConstIterator mapBegin() const;
    ValueMapConstIterator mapEnd() const;
    ValueMapConstIterator mapConstBegin() const;
    ValueMapConstIterator mapConstEnd() const;

    // Different kinds are never equal; floats and doubles compare with the absolute tolerance 2^-23.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }
    bool operator==(const Value& other) { return static_cast<const Value&>(*this) == other; }
    bool operator!=(const Value& other) { return static_cast<const Value&>(*this) != other; }

    // A multi-line, tab-indented text of the whole tree, for logs.
    std::string getDescription() const;

private:
    friend class JsonValueFormatter;
    friend class JsonValueBuilder;
    friend class ValueMap;

    // A text of up to kInlineTextCapacity bytes lives inside the value (payload and tail bytes), so
    // short texts cost no allocation; a longer one is one heap block: its size, then its bytes.
    static constexpr size_t kInlineTextCapacity = 14;
    static constexpr unsigned char kHeapText = 0xFF;
    // A longer text laid out like a heap one, but in the block of the vector or map holding the value:
    // the block frees it, and a move makes a heap copy, since the value may outlive the block.
    static constexpr unsigned char kBlockText = 0xFE;
    // Only inside the JSON reader: a text still in the decoded input, its size in the tail bytes.
    static constexpr unsigned char kPendingText = 0xFD;

    union Payload
    {
        unsigned long long raw;
        unsigned char byteValue;
        int intValue;
        float floatValue;
        double doubleValue;
        bool boolValue;
        char* heapText;
        ValueVector* vectorValue;
        ValueMap* mapValue;

        constexpr Payload() noexcept : raw(0) {}
    };

    // Text access, for a value of kind kString only.
    const char* textData() const
    {
        return m_textLength >= kBlockText ? m_payload.heapText + sizeof(size_t)
                                          : reinterpret_cast<const char*>(this);
    }
    size_t textSize() const
    {
        if (m_textLength < kBlockText)
            return m_textLength;
        size_t size;
        std::memcpy(&size, m_payload.heapText, sizeof(size));
        return size;
    }

    // Expects a value holding no payload; makes it the given text.
    void initText(const char* data, size_t size);
    void assignText(const char* data, size_t size);
    void destroyPayload() noexcept;
    // Asks for the block that destroying this value will free (a container's, a heap text's): a
    // large tree's destruction waits mostly for these blocks, one after another, unless the walk
    // asks for the next sibling's while it frees the current one.
    void prefetchOwnedBlock() const noexcept
    {
        if (m_type > kString || (m_type == kString && m_textLength == kHeapText))
            __builtin_prefetch(reinterpret_cast<const void*>(m_payload.raw));
    }
    // A vector payload with room for capacity elements in the block of the vector object, and
    // textBytes more behind them for the elements' block texts (at *texts); freed with freeVector only.
    // A parsed vector's block is cut from the thread's arena (see detail::allocateParsedBlock).
    static ValueVector* makeVector(size_t capacity, size_t textBytes = 0, char** texts = nullptr,
                                   bool parsed = false);
    static void freeVector(ValueVector* vector) noexcept;
    void copyFrom(const Value& other);
    // Takes every field of other, which becomes null; expects this value to hold no payload.
    void takeFrom(Value& other) noexcept
    {
        if (other.m_textLength == kBlockText)
        {
            takeBlockText(other);
            return;
        }
        m_payload = other.m_payload;
        for (size_t i = 0; i < sizeof(m_inlineTail); ++i)
            m_inlineTail[i] = other.m_inlineTail[i];
        m_textLength = other.m_textLength;
        m_type = other.m_type;
        other.m_type = kNull;
        other.m_payload.raw = 0;
        other.m_textLength = 0;
    }
    // A heap copy of other's block text; other becomes null. Only a failed allocation can stop it, and
    // the program cannot go on from there.
    void takeBlockText(Value& other) noexcept;
    // Writes the text at area (its size, then its bytes) and makes this value, which holds no payload,
    // that block text; area moves past it.
    void initBlockText(char*& area, const char* data, size_t size) noexcept;
    // The bytes initBlockText needs for a text of size bytes.
    static constexpr size_t blockTextBytes(size_t size) { return sizeof(size_t) + size; }
    Payload& setScalar(Type type) noexcept
    {
        m_type = static_cast<unsigned char>(type);
        return m_payload;
    }
    void describe(std::string& out, unsigned depth) const;

    Payload m_payload;
    char m_inlineTail[kInlineTextCapacity - sizeof(Payload)];
    unsigned char m_textLength;
    unsigned char m_type;
};

// Shared empty containers, never changed.
extern const ValueMap ValueMapNull;
extern const ValueVector ValueVectorNull;

} // namespace korvane::data

#include "data/KVValueMap.h"
