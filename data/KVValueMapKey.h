// The key of a ValueMap member: an immutable text of any bytes, always followed by a NUL.
//
// A key of up to kInlineCapacity bytes lives inside the key object itself (32 bytes, as a
// std::string), so the keys of parsed documents, nearly all short names, cost no heap block of their
// own; a longer key has one. It reads as a std::string_view, converts to a std::string, and compares
// with any text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace korvane::data {

// The last byte of the object says which form a key is in, and data(), size() and release() branch
// on it. Comparisons, searches and joins work on the text these return, so a change of layout
// stays within the private part. The text can't be edited in place; a key gets another one only by
// assignment or by being moved from, which empties it.
class ValueMapKey
{
public:
    static constexpr std::size_t kInlineCapacity = 31;
    static constexpr std::size_t npos = std::string_view::npos;

    ValueMapKey() noexcept { setInline(0); }
    // Not explicit, so a text can be passed where a key is wanted. The size comes with the view,
    // so a NUL inside the text is kept, while the const char* constructor stops at the first one.
    ValueMapKey(std::string_view text) { assign(text.data(), text.size()); }
    ValueMapKey(const std::string& text) { assign(text.data(), text.size()); }
    // A null pointer gives the empty key.
    ValueMapKey(const char* text) { assign(text, text ? std::strlen(text) : 0); }
    ValueMapKey(const char* text, std::size_t size) { assign(text, size); }

    ValueMapKey(const ValueMapKey& other) { assign(other.data(), other.size()); }
    ValueMapKey(ValueMapKey&& other) noexcept
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof(m_bytes));
        // Both objects now hold the same pointer if the key was on the heap. Emptying the source
        // leaves one owner, so the block is deleted once.
        other.setInline(0);
    }
    ValueMapKey& operator=(const ValueMapKey& other)
    {
        if (this != &other)
        {
            // The copy is made first because it may allocate and throw; this key then still has
            // its old text.
            ValueMapKey copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    ValueMapKey& operator=(ValueMapKey&& other) noexcept
    {
        // Without this check a self-move would free the text and end up empty.
        if (this != &other)
        {
            release();
            std::memcpy(m_bytes, other.m_bytes, sizeof(m_bytes));
            other.setInline(0);
        }
        return *this;
    }
    ~ValueMapKey() { release(); }

    // For an inline key the pointer leads into the object itself, so it and any view made from it
    // are lost when the key is moved, assigned or destroyed.
    const char* data() const noexcept { return isInline() ? m_bytes : heapText(); }
    const char* c_str() const noexcept { return data(); }
    std::size_t size() const noexcept
    {
        // For the inline key "gold" the last byte is 27, and 31 - 27 gives 4.
        return isInline() ? kInlineCapacity - static_cast<unsigned char>(m_bytes[kInlineCapacity]) : heapSize();
    }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }
    char operator[](std::size_t i) const noexcept { return data()[i]; }

    std::string_view view() const noexcept { return std::string_view(data(), size()); }
    std::string str() const { return std::string(data(), size()); }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return str(); }

    std::size_t find(std::string_view text, std::size_t from = 0) const noexcept { return view().find(text, from); }
    std::size_t find(char c, std::size_t from = 0) const noexcept { return view().find(c, from); }
    std::size_t rfind(std::string_view text, std::size_t from = npos) const noexcept
    {
        return view().rfind(text, from);
    }
    std::size_t rfind(char c, std::size_t from = npos) const noexcept { return view().rfind(c, from); }
    // Throws std::out_of_range if from is beyond the size; from equal to the size gives an empty
    // string.
    std::string substr(std::size_t from = 0, std::size_t count = npos) const
    {
        return std::string(view().substr(from, count));
    }
    int compare(std::string_view text) const noexcept { return view().compare(text); }

    friend bool operator==(const ValueMapKey& a, const ValueMapKey& b) noexcept { return a.view() == b.view(); }
    friend bool operator!=(const ValueMapKey& a, const ValueMapKey& b) noexcept { return a.view() != b.view(); }
    friend bool operator<(const ValueMapKey& a, const ValueMapKey& b) noexcept { return a.view() < b.view(); }
    // A key and the other text types convert to each other, so without an overload for each type a
    // comparison such as key == "id" would have several equally good candidates and not compile.
    friend bool operator==(const ValueMapKey& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(std::string_view a, const ValueMapKey& b) noexcept { return a == b.view(); }
    friend bool operator!=(const ValueMapKey& a, std::string_view b) noexcept { return a.view() != b; }
    friend bool operator!=(std::string_view a, const ValueMapKey& b) noexcept { return a != b.view(); }
    friend bool operator==(const ValueMapKey& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const std::string& a, const ValueMapKey& b) noexcept { return a == b.view(); }
    friend bool operator!=(const ValueMapKey& a, const std::string& b) noexcept { return a.view() != b; }
    friend bool operator!=(const std::string& a, const ValueMapKey& b) noexcept { return a != b.view(); }
    friend bool operator==(const ValueMapKey& a, const char* b) noexcept { return a.view() == std::string_view(b); }
    friend bool operator==(const char* a, const ValueMapKey& b) noexcept { return std::string_view(a) == b.view(); }
    friend bool operator!=(const ValueMapKey& a, const char* b) noexcept { return !(a == b); }
    friend bool operator!=(const char* a, const ValueMapKey& b) noexcept { return !(a == b); }

    friend std::string operator+(const ValueMapKey& a, std::string_view b) { return a.str().append(b); }
    friend std::string operator+(std::string_view a, const ValueMapKey& b)
    {
        std::string joined(a);
        return joined.append(b.view());
    }
    friend std::string operator+(const ValueMapKey& a, const char* b) { return a.str().append(b); }
    friend std::string operator+(const char* a, const ValueMapKey& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(const ValueMapKey& a, const std::string& b) { return a.str().append(b); }
    friend std::string operator+(const std::string& a, const ValueMapKey& b) { return std::string(a).append(b.view()); }

    friend std::ostream& operator<<(std::ostream& out, const ValueMapKey& key) { return out << key.view(); }

private:
    // The last byte tells the two forms apart: for an inline key, kInlineCapacity minus its size (so
    // that a key of the full capacity ends in the NUL it needs); for a heap key, kHeapMark, with the
    // text's pointer and size in the first bytes.
    static constexpr unsigned char kHeapMark = 0x80;

    // An inline key's last byte lies between 0 and 31, so it can't equal the mark. The cast
    // matters where char is signed: 0x80 would read as -128 and never match.
    bool isInline() const noexcept { return static_cast<unsigned char>(m_bytes[kInlineCapacity]) != kHeapMark; }
    void setInline(std::size_t size) noexcept
    {
        m_bytes[size] = '\0';
        m_bytes[kInlineCapacity] = static_cast<char>(kInlineCapacity - size);
    }
    // Writes over m_bytes without freeing anything, so it's only for constructors, where no heap
    // block is owned yet. 31 bytes stay inline; 32 take a block of 33, with the NUL. If new
    // throws, the constructor fails and no destructor runs on the unset bytes.
    void assign(const char* text, std::size_t size)
    {
        if (size <= kInlineCapacity)
        {
            if (size != 0)
                std::memcpy(m_bytes, text, size);
            setInline(size);
            return;
        }
        char* heap = new char[size + 1];
        std::memcpy(heap, text, size);
        heap[size] = '\0';
        std::memcpy(m_bytes, &heap, sizeof(heap));
        std::memcpy(m_bytes + sizeof(heap), &size, sizeof(size));
        m_bytes[kInlineCapacity] = static_cast<char>(kHeapMark);
    }
    // Leaves the old pointer in m_bytes, so the caller must overwrite the bytes at once or be the
    // destructor.
    void release() noexcept
    {
        if (!isInline())
            delete[] heapText();
    }
    char* heapText() const noexcept
    {
        char* text;
        std::memcpy(&text, m_bytes, sizeof(text));
        return text;
    }
    std::size_t heapSize() const noexcept
    {
        std::size_t size;
        std::memcpy(&size, m_bytes + sizeof(char*), sizeof(size));
        return size;
    }

    // Bytes after an inline text's NUL are left unset, so equal keys can differ here; compare them
    // through view(), not byte by byte.
    alignas(8) char m_bytes[kInlineCapacity + 1];
};

static_assert(sizeof(ValueMapKey) == 32, "a key is as big as a std::string");

inline std::string operator+(std::string&& a, const ValueMapKey& b)
{
    // append returns an lvalue reference; the move hands a's buffer to the result instead of
    // copying it.
    return std::move(a.append(b.view()));
}

} // namespace korvane::data

template <> struct std::hash<korvane::data::ValueMapKey>
{
    // Hashes the text and not the object's bytes, since those hold a pointer for a long key.
    std::size_t operator()(const korvane::data::ValueMapKey& key) const noexcept
    {
        return std::hash<std::string_view>()(key.view());
    }
};
