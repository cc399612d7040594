#ifndef QOR_NODE_ID_INDEX_H
#define QOR_NODE_ID_INDEX_H

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

// Node id -> position in the node list.  An open-addressing hash table
// (linear probing, at most half full, erase by backward shift) in one
// array: no allocation per entry, one or two cache lines per lookup.  It
// answers as an ordered map of the same entries would for find, emplace
// (an id already present keeps its entry), erase, at, count, size and
// equality; iteration visits every entry once, in slot order (not in id
// order).  Any insertion may move the entries: iterators and references are
// valid until the next emplace, reserve or clear.  A failed allocation
// leaves the index as it was.
class NodeIdIndex {
public:
    using key_type = int32_t;
    using mapped_type = int32_t;
    using value_type = std::pair<int32_t, int32_t>;
    using size_type = std::size_t;

    class iterator {
    public:
        using value_type = NodeIdIndex::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = const value_type&;
        using pointer = const value_type*;
        using iterator_category = std::forward_iterator_tag;

        iterator() = default;
        reference operator*() const { return m_owner->m_slots[m_slot]; }
        pointer operator->() const { return &m_owner->m_slots[m_slot]; }
        iterator& operator++()
        {
            m_slot = m_owner->nextOccupied(m_slot + 1);
            return *this;
        }
        iterator operator++(int)
        {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return m_slot == other.m_slot; }
        bool operator!=(const iterator& other) const { return m_slot != other.m_slot; }

    private:
        friend class NodeIdIndex;
        iterator(const NodeIdIndex* owner, std::size_t slot) : m_owner(owner), m_slot(slot) {}
        const NodeIdIndex* m_owner = nullptr;
        std::size_t m_slot = 0;
    };
    using const_iterator = iterator;

    NodeIdIndex() = default;

    iterator begin() const { return iterator(this, nextOccupied(0)); }
    iterator end() const { return iterator(this, m_slots.size()); }
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }

    iterator find(int32_t id) const
    {
        const std::size_t slot = slotOf(id);
        return slot == kMissing ? end() : iterator(this, slot);
    }
    std::size_t count(int32_t id) const { return slotOf(id) == kMissing ? 0 : 1; }
    bool contains(int32_t id) const { return slotOf(id) != kMissing; }
    int32_t at(int32_t id) const
    {
        const std::size_t slot = slotOf(id);
        if (slot == kMissing)
            throw std::out_of_range("NodeIdIndex::at");
        return m_slots[slot].second;
    }

    // Adds id -> position unless id is present: the entry and whether it
    // was added.
    std::pair<iterator, bool> emplace(int32_t id, int32_t position)
    {
        if (m_slots.empty())
            rehash(kMinCapacity);
        if (id == kEmpty) {
            const std::size_t slot = capacity();
            if (m_hasEmptyKey)
                return {iterator(this, slot), false};
            m_slots[slot] = value_type(id, position);
            m_hasEmptyKey = true;
            ++m_size;
            return {iterator(this, slot), true};
        }
        std::size_t slot = probe(id);
        if (m_slots[slot].first == id)
            return {iterator(this, slot), false};
        if ((m_size + 1) * 2 > capacity()) {
            rehash(capacity() * 2);
            slot = probe(id);
        }
        m_slots[slot] = value_type(id, position);
        ++m_size;
        return {iterator(this, slot), true};
    }

    void erase(iterator entry)
    {
        const std::size_t cap = capacity();
        if (entry.m_slot == cap) {
            m_hasEmptyKey = false;
            --m_size;
            return;
        }
        // Backward shift: pull later entries of the probe run into the hole
        // unless their home slot lies cyclically in (hole, entry].
        const std::size_t mask = cap - 1;
        std::size_t hole = entry.m_slot;
        m_slots[hole].first = kEmpty;
        for (std::size_t j = (hole + 1) & mask; m_slots[j].first != kEmpty; j = (j + 1) & mask) {
            const std::size_t home = homeSlot(m_slots[j].first);
            const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (stays)
                continue;
            m_slots[hole] = m_slots[j];
            m_slots[j].first = kEmpty;
            hole = j;
        }
        --m_size;
    }
    std::size_t erase(int32_t id)
    {
        const std::size_t slot = slotOf(id);
        if (slot == kMissing)
            return 0;
        erase(iterator(this, slot));
        return 1;
    }

    // Drops every entry; a large table's storage goes with them.
    void clear()
    {
        if (capacity() > kKeptCapacity) {
            std::vector<value_type>().swap(m_slots);
            m_shift = 0;
        } else {
            for (value_type& slot : m_slots)
                slot.first = kEmpty;
        }
        m_hasEmptyKey = false;
        m_size = 0;
    }
    // Room for n entries without a rehash.
    void reserve(std::size_t n)
    {
        std::size_t cap = kMinCapacity;
        while (cap < 2 * n)
            cap *= 2;
        if (cap > capacity())
            rehash(cap);
    }
    void swap(NodeIdIndex& other) noexcept
    {
        m_slots.swap(other.m_slots);
        std::swap(m_size, other.m_size);
        std::swap(m_shift, other.m_shift);
        std::swap(m_hasEmptyKey, other.m_hasEmptyKey);
    }
    friend void swap(NodeIdIndex& a, NodeIdIndex& b) noexcept { a.swap(b); }

    // The same entries, wherever they sit.
    friend bool operator==(const NodeIdIndex& a, const NodeIdIndex& b)
    {
        if (a.m_size != b.m_size)
            return false;
        for (const value_type& entry : a) {
            const std::size_t slot = b.slotOf(entry.first);
            if (slot == kMissing || b.m_slots[slot].second != entry.second)
                return false;
        }
        return true;
    }
    friend bool operator!=(const NodeIdIndex& a, const NodeIdIndex& b) { return !(a == b); }

private:
    // The empty-slot marker; the id of that value lives in the extra last slot.
    static constexpr int32_t kEmpty = std::numeric_limits<int32_t>::min();
    static constexpr std::size_t kMissing = std::numeric_limits<std::size_t>::max();
    static constexpr std::size_t kMinCapacity = 16;
    static constexpr std::size_t kKeptCapacity = 1024;

    std::size_t capacity() const { return m_slots.empty() ? 0 : m_slots.size() - 1; }
    std::size_t homeSlot(int32_t id) const
    {
        return static_cast<std::size_t>((static_cast<uint32_t>(id) * 0x9E3779B9u) >> m_shift);
    }
    // The slot of id, or the empty slot where it would go (id not kEmpty,
    // table not empty).
    std::size_t probe(int32_t id) const
    {
        const std::size_t mask = capacity() - 1;
        std::size_t slot = homeSlot(id);
        while (m_slots[slot].first != id && m_slots[slot].first != kEmpty)
            slot = (slot + 1) & mask;
        return slot;
    }
    std::size_t slotOf(int32_t id) const
    {
        if (m_slots.empty())
            return kMissing;
        if (id == kEmpty)
            return m_hasEmptyKey ? capacity() : kMissing;
        const std::size_t slot = probe(id);
        return m_slots[slot].first == id ? slot : kMissing;
    }
    std::size_t nextOccupied(std::size_t slot) const
    {
        if (m_slots.empty())
            return 0;
        const std::size_t cap = capacity();
        while (slot < cap && m_slots[slot].first == kEmpty)
            ++slot;
        if (slot == cap && !m_hasEmptyKey)
            ++slot;
        return slot;
    }
    // Moves the entries into a table of cap slots (a power of two at least
    // kMinCapacity); nothing changes when the allocation fails.
    void rehash(std::size_t cap)
    {
        std::vector<value_type> slots(cap + 1, value_type(kEmpty, 0));
        int shift = 32;
        for (std::size_t c = cap; c > 1; c >>= 1)
            --shift;
        const std::size_t mask = cap - 1;
        const std::size_t oldCap = capacity();
        for (std::size_t k = 0; k < oldCap; ++k) {
            const int32_t id = m_slots[k].first;
            if (id == kEmpty)
                continue;
            std::size_t slot = static_cast<std::size_t>((static_cast<uint32_t>(id) * 0x9E3779B9u) >> shift);
            while (slots[slot].first != kEmpty)
                slot = (slot + 1) & mask;
            slots[slot] = m_slots[k];
        }
        if (m_hasEmptyKey)
            slots[cap] = m_slots[oldCap];
        m_slots.swap(slots);
        m_shift = shift;
    }

    std::vector<value_type> m_slots;  // capacity() probe slots, then kEmpty's own
    std::size_t m_size = 0;
    int m_shift = 0;
    bool m_hasEmptyKey = false;
};

#endif
