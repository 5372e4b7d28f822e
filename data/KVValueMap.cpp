/*
 * Manages the map's storage: laying out chunks and index, copying, moving, erasing, growing and
 * freeing. The header's insertion code calls makeRoom for the index and addChunk for slots, then
 * links the new member itself. Copies run through copyMembers into space sized beforehand, while
 * moves exchange fields with swapFields. A map whose first chunk lies in its own block must go
 * through leaveOwnBlock before its fields pass to another map. destroy releases storage and leaves
 * an empty map that can be filled again.
 */
#include "data/KVValueMap.h"

#include <cstdlib>
#include <stdexcept>

namespace korvane::data {

namespace {

constexpr std::size_t kMinIndexSize = 4;
// The first chunk of a map that grows one member at a time.
constexpr std::size_t kFirstChunkSlots = 4;

// Doubles from the minimum until the table is at most half full: 5 members need 10 positions, so
// 4, 8, 16 gives 16. The result is a power of two, which lets size - 1 serve as the probe mask.
std::size_t indexSizeFor(std::size_t count)
{
    std::size_t size = kMinIndexSize;
    while (size < 2 * count)
        size *= 2;
    return size;
}

} // namespace

ValueMap::ValueMap(const ValueMap& other)
{
    if (other.m_size == 0)
        return;
    reserve(other.m_size);
    try
    {
        copyMembers(other);
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws, so the members copied so far
        // are released here.
        destroy();
        throw;
    }
}

ValueMap::ValueMap(ValueMap&& other)
{
    other.leaveOwnBlock();
    swapFields(other);
}

ValueMap::~ValueMap()
{
    destroy();
}

ValueMap& ValueMap::operator=(const ValueMap& other)
{
    if (this != &other)
    {
        // Copying first means that a throw leaves this map unchanged. After destroy, the swap
        // hands the local copy only empty fields.
        ValueMap copy(other);
        destroy();
        swapFields(copy);
    }
    return *this;
}

ValueMap& ValueMap::operator=(ValueMap&& other)
{
    if (this != &other)
    {
        other.leaveOwnBlock();
        destroy();
        swapFields(other);
    }
    return *this;
}

ValueMap* ValueMap::create(size_type capacity)
{
    return create(capacity, 0, nullptr);
}

// Block order: map, padding, chunk header, capacity + 1 slots (the extra one closes the chunk),
// index, then textBytes for the texts. With capacity 0 there is no chunk or index, and texts is
// not written.
ValueMap* ValueMap::create(size_type capacity, std::size_t textBytes, char** texts, bool parsed)
{
    if (capacity == 0)
        return new ValueMap();
    // The first chunk follows the map in its block, at the first offset aligned for a chunk (the
    // same as the map's size on a 64-bit processor, not on a 32-bit one).
    constexpr std::size_t chunkOffset = (sizeof(ValueMap) + alignof(Chunk) - 1) / alignof(Chunk) * alignof(Chunk);
    const std::size_t indexSize = indexSizeFor(capacity);
    const std::size_t slotBytes = sizeof(Chunk) + (capacity + 1) * sizeof(Slot);
    const std::size_t bytes = chunkOffset + slotBytes + indexSize * sizeof(Slot*);
    void* block = parsed ? detail::allocateParsedBlock(bytes + textBytes) : detail::allocateBlock(bytes + textBytes);
    if (texts)
        *texts = static_cast<char*>(block) + bytes;
    auto* map = ::new (block) ValueMap();
    map->adoptFirstChunk(static_cast<char*>(block) + chunkOffset, capacity, indexSize, !parsed);
    map->m_chunkInOwnBlock = true;
    return map;
}

ValueMap* ValueMap::copyOf(const ValueMap& other)
{
    ValueMap* map = create(other.m_size);
    try
    {
        map->copyMembers(other);
    }
    catch (...)
    {
        // Runs destroy for the members already copied, then gives the block back through the
        // class's operator delete.
        delete map;
        throw;
    }
    return map;
}

// Expects a map without members whose slots and index already have room for all of other's. Gaps
// left by erased members in other are not carried over.
void ValueMap::copyMembers(const ValueMap& other)
{
    for (Slot* source = other.firstSlot(); source; source = detail::firstLiveFrom(source + 1))
    {
        // The keys are known to be distinct: no lookup, and the stored hash is reused.
        Slot* slot = acquireSlot();
        try
        {
            ::new (static_cast<void*>(&slot->member)) value_type(source->member);
        }
        catch (...)
        {
            // The slot is not yet live, counted or indexed, so returning it is enough; the caller
            // disposes of the earlier members.
            releaseSlot(slot);
            throw;
        }
        slot->hash = source->hash;
        slot->state = Slot::kLive;
        ++m_size;
        indexInsert(slot);
    }
}

// A chunk in the map's own block is freed with the map object, so a map that took over its
// pointers would be left dangling. Values are moved and keys copied, being const in the slot.
void ValueMap::leaveOwnBlock()
{
    if (!m_chunkInOwnBlock)
        return;
    ValueMap moved;
    moved.reserve(m_size);
    for (Slot* slot = firstSlot(); slot; slot = detail::firstLiveFrom(slot + 1))
        moved.emplaceKey(slot->member.first, std::move(slot->member.second));
    destroy();
    swapFields(moved);
}

Value& ValueMap::at(const std::string& key)
{
    Slot* slot = lookup(key);
    if (!slot)
        throw std::out_of_range("ValueMap::at: no member " + key);
    return slot->member.second;
}

const Value& ValueMap::at(const std::string& key) const
{
    Slot* slot = lookup(key);
    if (!slot)
        throw std::out_of_range("ValueMap::at: no member " + key);
    return slot->member.second;
}

ValueMap::iterator ValueMap::erase(const_iterator position)
{
    Slot* slot = position.m_slot;
    iterator next(detail::firstLiveFrom(slot + 1));
    indexRemove(slot);
    // The free-list link shares the member's bytes, so the member must be destroyed before the
    // link is written. The hash lies outside the union.
    slot->member.~value_type();
    slot->state = Slot::kEmpty;
    slot->link = m_free;
    m_free = slot;
    ++m_freeCount;
    --m_size;
    return next;
}

ValueMap::iterator ValueMap::erase(const_iterator first, const_iterator last)
{
    while (first != last)
        first = erase(first);
    return iterator(last.m_slot);
}

ValueMap::size_type ValueMap::erase(const std::string& key)
{
    Slot* slot = lookup(key);
    if (!slot)
        return 0;
    erase(const_iterator(slot));
    return 1;
}

// A first chunk in the map's own block stays allocated until the map object is deleted; later
// insertions start a new chunk.
void ValueMap::clear() noexcept
{
    destroy();
}

void ValueMap::reserve(size_type count)
{
    if (count <= m_size)
        return;
    if (!m_first)
    {
        // A fresh map: its slots and its index in one block.
        const std::size_t indexSize = indexSizeFor(count);
        void* block = ::operator new(sizeof(Chunk) + (count + 1) * sizeof(Slot) + indexSize * sizeof(Slot*));
        if (m_index && !m_indexInChunk)
            ::operator delete(m_index);
        adoptFirstChunk(block, count, indexSize);
        return;
    }
    const size_type spare = m_freeCount + (m_last->capacity - m_last->used);
    // A new chunk ends use of the old one's untouched tail, so only live and free slots count
    // towards the total. With 2 members in a chunk of 4, reserve(10) adds 8 slots, not 6.
    if (m_size + spare < count)
        addChunk(count - m_size - m_freeCount);
    if (2 * count > m_indexMask + 1)
        growIndex(count);
}

void ValueMap::swap(ValueMap& other)
{
    leaveOwnBlock();
    other.leaveOwnBlock();
    swapFields(other);
}

void ValueMap::adoptFirstChunk(void* block, size_type capacity, std::size_t indexSize, bool emptySlots) noexcept
{
    Chunk* chunk = makeChunk(block, capacity, emptySlots);
    auto** index = reinterpret_cast<Slot**>(chunk->slots() + capacity + 1);
    // Null marks the end of a probe, so the index must start zeroed.
    std::memset(static_cast<void*>(index), 0, indexSize * sizeof(Slot*));
    m_first = m_last = chunk;
    m_capacity = capacity;
    m_index = index;
    m_indexMask = indexSize - 1;
    m_indexInChunk = true;
}

// Exchanges pointers without touching members, so neither map may have live members in its own
// block at this point.
void ValueMap::swapFields(ValueMap& other) noexcept
{
    std::swap(m_first, other.m_first);
    std::swap(m_last, other.m_last);
    std::swap(m_index, other.m_index);
    std::swap(m_free, other.m_free);
    std::swap(m_indexMask, other.m_indexMask);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_freeCount, other.m_freeCount);
    std::swap(m_indexInChunk, other.m_indexInChunk);
    std::swap(m_chunkInOwnBlock, other.m_chunkInOwnBlock);
}

// Looks each member up in b by its stored hash, so the two maps' iteration order does not matter.
bool operator==(const ValueMap& a, const ValueMap& b)
{
    if (a.m_size != b.m_size)
        return false;
    for (ValueMap::Slot* slot = a.firstSlot(); slot; slot = detail::firstLiveFrom(slot + 1))
    {
        const ValueMapKey& key = slot->member.first;
        ValueMap::Slot* other = b.m_index ? b.lookup(slot->hash, key.data(), key.size()) : nullptr;
        if (!other || !(slot->member.second == other->member.second))
            return false;
    }
    return true;
}

void ValueMap::releaseSlot(Slot* slot) noexcept
{
    // The newest slot of the last chunk goes back to the unused tail; another one joins the free
    // list.
    if (slot == m_last->slots() + m_last->used - 1)
    {
        --m_last->used;
        return;
    }
    slot->link = m_free;
    m_free = slot;
    ++m_freeCount;
}

// The slot must be in the index, or the first search would not end. With mask 7 and homes 2, 2, 4
// at positions 2, 3, 4, removing the first moves the second to 2; the third is at home and stays,
// and position 3 becomes null.
void ValueMap::indexRemove(Slot* slot) noexcept
{
    std::size_t hole = slot->hash & m_indexMask;
    while (m_index[hole] != slot)
        hole = (hole + 1) & m_indexMask;
    // Backward shift: move up every later entry of the run that may not sit after the hole, so that
    // lookups never meet a gap before their entry.
    std::size_t i = hole;
    while (true)
    {
        i = (i + 1) & m_indexMask;
        Slot* entry = m_index[i];
        if (!entry)
            break;
        const std::size_t home = entry->hash & m_indexMask;
        // The entry may move to the hole when its home is not in the cyclic range (hole, i].
        const bool homeInRange = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (!homeInRange)
        {
            m_index[hole] = entry;
            hole = i;
        }
    }
    m_index[hole] = nullptr;
}

void ValueMap::growIndex(size_type count)
{
    const std::size_t size = indexSizeFor(count);
    // Allocated before a field changes, so a failure leaves the old index in use.
    auto** index = static_cast<Slot**>(::operator new(size * sizeof(Slot*)));
    std::memset(static_cast<void*>(index), 0, size * sizeof(Slot*));
    Slot** old = m_index;
    const std::size_t oldSize = m_index ? m_indexMask + 1 : 0;
    m_index = index;
    m_indexMask = size - 1;
    for (std::size_t i = 0; i < oldSize; ++i)
    {
        if (old[i])
            indexInsert(old[i]);
    }
    // An index inside the first chunk's block cannot be freed alone; it lies idle until that chunk
    // goes.
    if (old && !m_indexInChunk)
        ::operator delete(old);
    m_indexInChunk = false;
}

// acquireSlot asks for as many slots as the map already has, so a map growing singly goes from 4
// to 8 to 16 in total.
void ValueMap::addChunk(size_type capacity)
{
    Chunk* chunk = makeChunk(::operator new(sizeof(Chunk) + (capacity + 1) * sizeof(Slot)), capacity);
    if (m_last)
    {
        // Slots of the old last chunk that were never used stay empty: iteration passes over them.
        m_last->slots()[m_last->capacity].link = chunk->slots();
        m_last->next = chunk;
    }
    else
    {
        m_first = chunk;
    }
    m_last = chunk;
    m_capacity += capacity;
}

ValueMap::Chunk* ValueMap::makeChunk(void* block, size_type capacity, bool emptySlots) noexcept
{
    auto* chunk = ::new (block) Chunk{nullptr, capacity, 0};
    Slot* slot = chunk->slots();
    Slot* end = slot + capacity;
    for (; emptySlots && slot != end; ++slot)
        ::new (static_cast<void*>(slot)) Slot();
    // The closing slot is built even when the others are left unset, because iteration needs its
    // state to stop or move on.
    slot = end;
    ::new (static_cast<void*>(slot)) Slot();
    slot->state = Slot::kChunkEnd;
    return chunk;
}

// An existing map gets only a larger index here; acquireSlot adds slots when they run out.
void ValueMap::makeRoom(size_type count)
{
    if (!m_first)
        reserve(count < kFirstChunkSlots ? kFirstChunkSlots : count);
    else
        growIndex(count);
}

void ValueMap::destroy() noexcept
{
    for (Chunk* chunk = m_first; chunk;)
    {
        Slot* slot = chunk->slots();
        for (Slot* end = slot + chunk->used; slot != end; ++slot)
        {
            // Looks ahead only within the used slots, since those beyond may be unset in a parsed
            // map.
            if (slot + 1 != end && slot[1].state == Slot::kLive)
                slot[1].member.second.prefetchOwnedBlock();
            if (slot->state == Slot::kLive)
                slot->member.~value_type();
        }
        Chunk* next = chunk->next;
        // A first chunk in the map's own block is not a separate allocation; it goes when the map
        // object is deleted.
        if (chunk != m_first || !m_chunkInOwnBlock)
            ::operator delete(chunk);
        chunk = next;
    }
    if (m_index && !m_indexInChunk)
        ::operator delete(m_index);
    // With the mask back at 0, the next insertion finds 2 * 1 > 0 + 1 and calls makeRoom, which
    // allocates afresh.
    m_first = m_last = nullptr;
    m_index = nullptr;
    m_free = nullptr;
    m_indexMask = 0;
    m_size = 0;
    m_capacity = 0;
    m_freeCount = 0;
    m_indexInChunk = false;
    m_chunkInOwnBlock = false;
}

} // namespace korvane::data
