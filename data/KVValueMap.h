// The map payload of a Value: a hash map from text to Value. Its keys are ValueMapKeys, which hold
// a key of up to 31 bytes in the slot itself; lookups take any std::string.
//
// Members live in slots inside a few large blocks ("chunks") instead of one heap node each: a map made at
// its final size (the JSON reader knows every object's member count) is a single allocation holding the
// slots and the hash index together, and the members' longer parsed texts behind them. A chunk is never moved or resized, so a reference or pointer to a
// member stays valid while other members are inserted; when a chunk is full a new, larger one is chained
// after it. Erasing a member destroys it in place and keeps its slot for a later insertion, so only the
// erased member is invalidated. The index is an open-addressing table of slot pointers (linear probing,
// at most half full) and may be rebuilt freely, since nothing outside refers to it.
//
// Iteration walks the chunks in order and skips empty slots; the order is this map's own and callers
// must not rely on it.
#pragma once

#include "data/KVValue.h"
#include "data/KVValueMapKey.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <tuple>
#include <utility>

namespace korvane::data {

namespace detail {

struct ValueMapSlot
{
    enum State : std::uint32_t
    {
        kEmpty = 0,
        kLive = 1,
        // Closes a chunk; its link is the first slot of the next chunk, or null after the last one.
        kChunkEnd = 2,
    };

    std::uint32_t hash;
    std::uint32_t state;
    union
    {
        std::pair<const ValueMapKey, Value> member;
        // An erased slot: the next free slot. A chunk's closing slot: the next chunk's first slot.
        ValueMapSlot* link;
    };

    ValueMapSlot() noexcept : hash(0), state(kEmpty), link(nullptr) {}
    ~ValueMapSlot() {}
};

// Its slots follow it in its block: aligned as a slot, its size keeps them aligned (three words are
// 12 bytes on a 32-bit processor, and a slot holds 8-byte numbers).
struct alignas(ValueMapSlot) ValueMapChunk
{
    ValueMapChunk* next;
    std::size_t capacity;
    std::size_t used;

    ValueMapSlot* slots() { return reinterpret_cast<ValueMapSlot*>(this + 1); }
};

// The first live slot at or after the given one (null at the end).
inline ValueMapSlot* firstLiveFrom(ValueMapSlot* slot) noexcept
{
    while (slot && slot->state != ValueMapSlot::kLive)
        slot = slot->state == ValueMapSlot::kChunkEnd ? slot->link : slot + 1;
    return slot;
}

} // namespace detail

class ValueMapIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<const ValueMapKey, Value>;
    using difference_type = std::ptrdiff_t;
    using pointer = value_type*;
    using reference = value_type&;

    ValueMapIterator() noexcept = default;

    reference operator*() const { return m_slot->member; }
    pointer operator->() const { return &m_slot->member; }
    ValueMapIterator& operator++()
    {
        m_slot = detail::firstLiveFrom(m_slot + 1);
        return *this;
    }
    ValueMapIterator operator++(int)
    {
        ValueMapIterator before = *this;
        ++*this;
        return before;
    }

    friend bool operator==(const ValueMapIterator& a, const ValueMapIterator& b) { return a.m_slot == b.m_slot; }
    friend bool operator!=(const ValueMapIterator& a, const ValueMapIterator& b) { return a.m_slot != b.m_slot; }

private:
    friend class ValueMap;
    friend class ValueMapConstIterator;

    explicit ValueMapIterator(detail::ValueMapSlot* slot) noexcept : m_slot(slot) {}

    detail::ValueMapSlot* m_slot = nullptr;
};

class ValueMapConstIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<const ValueMapKey, Value>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    ValueMapConstIterator() noexcept = default;
    ValueMapConstIterator(const ValueMapIterator& other) noexcept : m_slot(other.m_slot) {}

    reference operator*() const { return m_slot->member; }
    pointer operator->() const { return &m_slot->member; }
    ValueMapConstIterator& operator++()
    {
        m_slot = detail::firstLiveFrom(m_slot + 1);
        return *this;
    }
    ValueMapConstIterator operator++(int)
    {
        ValueMapConstIterator before = *this;
        ++*this;
        return before;
    }

    friend bool operator==(const ValueMapConstIterator& a, const ValueMapConstIterator& b)
    {
        return a.m_slot == b.m_slot;
    }
    friend bool operator!=(const ValueMapConstIterator& a, const ValueMapConstIterator& b)
    {
        return a.m_slot != b.m_slot;
    }

private:
    friend class ValueMap;

    explicit ValueMapConstIterator(detail::ValueMapSlot* slot) noexcept : m_slot(slot) {}

    detail::ValueMapSlot* m_slot = nullptr;
};

class ValueMap
{
public:
    using key_type = ValueMapKey;
    using mapped_type = Value;
    using value_type = std::pair<const ValueMapKey, Value>;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = value_type&;
    using const_reference = const value_type&;
    using iterator = ValueMapIterator;
    using const_iterator = ValueMapConstIterator;

    ValueMap() noexcept = default;
    ValueMap(const ValueMap& other);
    // Members made in the source's own block (see create) are moved to new storage: pointers to them
    // do not follow. Every other member keeps its address.
    ValueMap(ValueMap&& other);
    ~ValueMap();

    ValueMap& operator=(const ValueMap& other);
    ValueMap& operator=(ValueMap&& other);

    // A heap map with room for capacity members, made as one block with its first chunk and index;
    // freed with delete. Values hold their maps this way.
    static ValueMap* create(size_type capacity);
    // A heap copy of other, made as one block.
    static ValueMap* copyOf(const ValueMap& other);
    // Every map block, whatever its size or origin (the heap, or a parse's arena), goes back through
    // the one release of payload blocks.
    static void* operator new(std::size_t size) { return detail::allocateBlock(size); }
    static void operator delete(void* block) noexcept { detail::freeBlock(block); }

    iterator begin() noexcept { return iterator(firstSlot()); }
    iterator end() noexcept { return iterator(); }
    const_iterator begin() const noexcept { return const_iterator(firstSlot()); }
    const_iterator end() const noexcept { return const_iterator(); }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    bool empty() const noexcept { return m_size == 0; }
    size_type size() const noexcept { return m_size; }

    iterator find(const std::string& key) { return iterator(lookup(key)); }
    const_iterator find(const std::string& key) const { return const_iterator(lookup(key)); }
    size_type count(const std::string& key) const { return lookup(key) ? 1 : 0; }
    bool contains(const std::string& key) const { return lookup(key) != nullptr; }

    // Throw std::out_of_range when the key is absent.
    Value& at(const std::string& key);
    const Value& at(const std::string& key) const;

    // Insert a null member when the key is absent.
    Value& operator[](const std::string& key) { return try_emplace(key).first->second; }
    Value& operator[](std::string&& key) { return try_emplace(std::move(key)).first->second; }

    // An existing member is left unchanged and the arguments are not used.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const std::string& key, Args&&... args)
    {
        return emplaceKey(key, std::forward<Args>(args)...);
    }
    template <class... Args>
    std::pair<iterator, bool> try_emplace(std::string&& key, Args&&... args)
    {
        return emplaceKey(std::move(key), std::forward<Args>(args)...);
    }
    std::pair<iterator, bool> insert(const value_type& member) { return emplaceKey(member.first, member.second); }
    std::pair<iterator, bool> insert(value_type&& member)
    {
        return emplaceKey(member.first, std::move(member.second));
    }
    template <class... Args>
    std::pair<iterator, bool> emplace(Args&&... args)
    {
        value_type member(std::forward<Args>(args)...);
        return emplaceKey(member.first, std::move(member.second));
    }

    // Return the position after the erased member(s); other positions stay valid.
    iterator erase(const_iterator position);
    iterator erase(iterator position) { return erase(const_iterator(position)); }
    iterator erase(const_iterator first, const_iterator last);
    size_type erase(const std::string& key);

    void clear() noexcept;
    // Makes room for count members: no chunk is added until the map holds more.
    void reserve(size_type count);
    // Like the move constructor, moves the members made in either map's own block.
    void swap(ValueMap& other);

    // Equal sizes and, for every member of a, a member of b with the same key and an equal value.
    friend bool operator==(const ValueMap& a, const ValueMap& b);
    friend bool operator!=(const ValueMap& a, const ValueMap& b) { return !(a == b); }

    static std::uint32_t hashKey(const char* data, std::size_t size) noexcept;

private:
    // Adds the members of a parsed object straight from the text.
    friend class JsonValueBuilder;

    // Like create, with textBytes more in the block (at *texts) for the members' block texts. A parsed
    // map's block is cut from the thread's arena, and its slots are left as they are for appendParsed
    // to fill and finishParsed to close.
    static ValueMap* create(size_type capacity, std::size_t textBytes, char** texts, bool parsed = false);

    using Slot = detail::ValueMapSlot;
    using Chunk = detail::ValueMapChunk;

    // The next member of a parsed object, in a map made by create for at least its member count and
    // only filled this way: the new member's value, null, for the caller to fill, or no value when the
    // key is already there (the first of equal keys stays). One probe of the index finds the key or
    // the position for it.
    Value* appendParsed(const char* key, std::size_t size)
    {
        const std::uint32_t hash = hashKey(key, size);
        std::size_t i = hash & m_indexMask;
        for (;; i = (i + 1) & m_indexMask)
        {
            Slot* slot = m_index[i];
            if (!slot)
                break;
            if (slot->hash == hash && slot->member.first.size() == size &&
                std::memcmp(slot->member.first.data(), key, size) == 0)
                return nullptr;
        }
        Slot* slot = m_first->slots() + m_first->used;
        ::new (static_cast<void*>(&slot->member))
            value_type(std::piecewise_construct, std::forward_as_tuple(key, size), std::forward_as_tuple());
        ++m_first->used;
        slot->hash = hash;
        slot->state = Slot::kLive;
        ++m_size;
        m_index[i] = slot;
        return &slot->member.second;
    }
    // Ends the filling by appendParsed: the slots that equal keys left unused become empty ones. Until
    // then only the used slots are in a known state (see create), which is all destruction reads.
    void finishParsed() noexcept
    {
        Slot* slot = m_first->slots() + m_first->used;
        for (Slot* end = m_first->slots() + m_first->capacity; slot != end; ++slot)
            ::new (static_cast<void*>(slot)) Slot();
    }

    Slot* firstSlot() const noexcept { return m_first ? detail::firstLiveFrom(m_first->slots()) : nullptr; }

    Slot* lookup(const std::string& key) const noexcept
    {
        return m_index ? lookup(hashKey(key.data(), key.size()), key.data(), key.size()) : nullptr;
    }
    Slot* lookup(std::uint32_t hash, const char* key, std::size_t size) const noexcept
    {
        for (std::size_t i = hash & m_indexMask;; i = (i + 1) & m_indexMask)
        {
            Slot* slot = m_index[i];
            if (!slot)
                return nullptr;
            if (slot->hash == hash && slot->member.first.size() == size &&
                std::memcmp(slot->member.first.data(), key, size) == 0)
                return slot;
        }
    }

    template <class Key, class... Args>
    std::pair<iterator, bool> emplaceKey(Key&& key, Args&&... args)
    {
        const std::uint32_t hash = hashKey(key.data(), key.size());
        if (m_index)
        {
            if (Slot* found = lookup(hash, key.data(), key.size()))
                return {iterator(found), false};
        }
        // Room first, so that nothing can fail once the member is made.
        if (2 * (m_size + 1) > m_indexMask + 1)
            makeRoom(m_size + 1);
        Slot* slot = acquireSlot();
        try
        {
            ::new (static_cast<void*>(&slot->member))
                value_type(std::piecewise_construct, std::forward_as_tuple(std::forward<Key>(key)),
                           std::forward_as_tuple(std::forward<Args>(args)...));
        }
        catch (...)
        {
            releaseSlot(slot);
            throw;
        }
        slot->hash = hash;
        slot->state = Slot::kLive;
        ++m_size;
        indexInsert(slot);
        return {iterator(slot), true};
    }

    // A slot for a new member (from the free list, the last chunk's tail or a new chunk); it stays
    // empty, and so invisible to iteration, until the caller makes it live.
    Slot* acquireSlot()
    {
        if (m_free)
        {
            Slot* slot = m_free;
            m_free = slot->link;
            --m_freeCount;
            return slot;
        }
        if (!m_last || m_last->used == m_last->capacity)
            addChunk(m_capacity < 4 ? 4 : m_capacity);
        return m_last->slots() + m_last->used++;
    }
    // Gives back a slot taken by acquireSlot whose member could not be made.
    void releaseSlot(Slot* slot) noexcept;

    void indexInsert(Slot* slot) noexcept
    {
        std::size_t i = slot->hash & m_indexMask;
        while (m_index[i])
            i = (i + 1) & m_indexMask;
        m_index[i] = slot;
    }
    void indexRemove(Slot* slot) noexcept;
    // Index room for count members; on a map without chunks, its first block too.
    void makeRoom(size_type count);
    // An index with room for count members at most half full.
    void growIndex(size_type count);
    // Lays out a chunk of capacity empty slots (left unset unless emptySlots), and its closing slot, in
    // a block big enough for them.
    static Chunk* makeChunk(void* block, size_type capacity, bool emptySlots = true) noexcept;
    void addChunk(size_type capacity);
    // Gives the map a first chunk of capacity slots, with its index behind it, in memory at block.
    void adoptFirstChunk(void* block, size_type capacity, std::size_t indexSize, bool emptySlots = true) noexcept;
    void copyMembers(const ValueMap& other);
    // Moves the members out of the map's own block, so the map may hand its chunks to another.
    void leaveOwnBlock();
    void swapFields(ValueMap& other) noexcept;
    void destroy() noexcept;

    Chunk* m_first = nullptr;
    Chunk* m_last = nullptr;
    Slot** m_index = nullptr;
    Slot* m_free = nullptr;
    size_type m_indexMask = 0;
    size_type m_size = 0;
    // Slots in all chunks, and erased slots waiting on the free list.
    size_type m_capacity = 0;
    size_type m_freeCount = 0;
    // The index shares the first chunk's block (made by reserve on an empty map) and is freed with it.
    bool m_indexInChunk = false;
    // The first chunk lies in the block of this map object itself (made by create).
    bool m_chunkInOwnBlock = false;
};

namespace detail {

inline std::uint64_t loadWord(const char* p) noexcept
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof(word));
    return word;
}

inline std::uint64_t loadHalfWord(const char* p) noexcept
{
    std::uint32_t word;
    std::memcpy(&word, p, sizeof(word));
    return word;
}

#if defined(__SIZEOF_INT128__)
// The full product of a and b, its halves folded together.
inline std::uint64_t foldedProduct(std::uint64_t a, std::uint64_t b) noexcept
{
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}
#endif

} // namespace detail

inline std::uint32_t ValueMap::hashKey(const char* data, std::size_t size) noexcept
{
#if defined(__SIZEOF_INT128__)
    // Sixteen bytes at a time, each pair of words folded through one full 64 x 64-bit product; the
    // last (or only) sixteen bytes are read as two words that may overlap, or, for a key of up to
    // seven bytes, assembled from its first, middle and last bytes. A key of parsed names (mostly
    // 4 to 24 bytes) costs two or three products, which do not wait on one another across keys.
    constexpr std::uint64_t k0 = 0xA0761D6478BD642Full;
    constexpr std::uint64_t k1 = 0xE7037ED1A0B428DBull;
    constexpr std::uint64_t k2 = 0x8EBC6AF09C88C6E3ull;
    std::uint64_t seed = k0;
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (size <= 16)
    {
        if (size >= 8)
        {
            a = detail::loadWord(data);
            b = detail::loadWord(data + size - 8);
        }
        else if (size >= 4)
        {
            a = detail::loadHalfWord(data);
            b = detail::loadHalfWord(data + size - 4);
        }
        else if (size > 0)
        {
            a = static_cast<std::uint64_t>(static_cast<unsigned char>(data[0])) << 16 |
                static_cast<std::uint64_t>(static_cast<unsigned char>(data[size / 2])) << 8 |
                static_cast<unsigned char>(data[size - 1]);
        }
    }
    else
    {
        const char* p = data;
        std::size_t left = size;
        while (left > 16)
        {
            seed = detail::foldedProduct(detail::loadWord(p) ^ k1, detail::loadWord(p + 8) ^ seed);
            p += 16;
            left -= 16;
        }
        a = detail::loadWord(p + left - 16);
        b = detail::loadWord(p + left - 8);
    }
    const unsigned __int128 product = static_cast<unsigned __int128>(a ^ k1) * (b ^ seed);
    const std::uint64_t h = detail::foldedProduct(static_cast<std::uint64_t>(product) ^ k2 ^ size,
                                                  static_cast<std::uint64_t>(product >> 64) ^ k1);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
#else
    // Eight bytes at a time, each mixed by a multiply; the final avalanche makes the low bits, which
    // choose the index position, depend on every byte.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ (size * 0xC2B2AE3D27D4EB4Full);
    const char* p = data;
    std::size_t left = size;
    while (left >= 8)
    {
        h = (h ^ detail::loadWord(p)) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
        p += 8;
        left -= 8;
    }
    if (left >= 4)
    {
        h = (h ^ (detail::loadHalfWord(p + left - 4) << 32 | detail::loadHalfWord(p))) * 0x94D049BB133111EBull;
    }
    else if (left > 0)
    {
        std::uint64_t word = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[left / 2]) << 8 |
                             static_cast<std::uint64_t>(static_cast<unsigned char>(p[left - 1])) << 16;
        h = (h ^ word) * 0x94D049BB133111EBull;
    }
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return static_cast<std::uint32_t>(h);
#endif
}

inline void swap(ValueMap& a, ValueMap& b)
{
    a.swap(b);
}

} // namespace korvane::data
