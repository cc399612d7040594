// Paged map from a non-negative 32-bit id to an entity pointer.  The id
// range is cut into pages that are allocated when an id inside them is
// first stored: the first million ids in five pages of growing size, then
// one page per further million.  Lookup is constant time, without hashing.
// The map never owns what it points to, except through deleteAll.
#ifndef TSIMPLE_INDEX_MAP_H
#define TSIMPLE_INDEX_MAP_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "SM_alloc.h"

template <class T>
class TSimpleIndexMap {
public:
    static constexpr uint64_t s_nFirstPages = 5;
    static constexpr uint64_t s_aPageSize[s_nFirstPages] = {5000, 50000, 150000, 295000, 500000};
    static constexpr uint64_t s_nMillion = 1000000;

    // Page and slot of an id (the id must not be negative).
    static void locate(int64_t id, uint64_t& page, uint64_t& slot)
    {
        const uint64_t u = static_cast<uint64_t>(id);
        const uint64_t q = u / s_nMillion;
        if (q >= 1) {
            page = q + 4;
            slot = u % s_nMillion;
            return;
        }
        uint64_t s = 0;
        for (uint64_t p = 0; p < s_nFirstPages; ++p) {
            if (u < s + s_aPageSize[p]) {
                page = p;
                slot = u - s;
                return;
            }
            s += s_aPageSize[p];
        }
        page = s_nFirstPages - 1;  // not reached: the five pages hold 0..999,999
        slot = u - (s - s_aPageSize[s_nFirstPages - 1]);
    }

    // Id of a page and slot.
    static int64_t idOf(uint64_t page, uint64_t slot)
    {
        if (page >= s_nFirstPages)
            return static_cast<int64_t>((page - 4) * s_nMillion + slot);
        uint64_t s = 0;
        for (uint64_t p = 0; p < page; ++p)
            s += s_aPageSize[p];
        return static_cast<int64_t>(s + slot);
    }

    static uint64_t pageSize(uint64_t page)
    {
        return page < s_nFirstPages ? s_aPageSize[page] : s_nMillion;
    }

    class _IteratorBase {
    public:
        _IteratorBase(int64_t position, const TSimpleIndexMap* map) : m_iPosition(position), m_pzMap(map) {}
        virtual ~_IteratorBase() = default;
        virtual const TSimpleIndexMap* queryMap() const { return m_pzMap; }
        virtual const TSimpleIndexMap* queryConstMap() const { return m_pzMap; }
        bool operator==(const _IteratorBase& other) const
        {
            return m_pzMap == other.m_pzMap && m_iPosition == other.m_iPosition;
        }
        bool operator!=(const _IteratorBase& other) const { return !(*this == other); }
        int64_t queryPosition() const { return m_iPosition; }

    protected:
        void advance() { m_iPosition = m_pzMap ? m_pzMap->nextPosition(m_iPosition) : -1; }
        T* current() const { return m_pzMap ? m_pzMap->slotAt(m_iPosition) : nullptr; }

        int64_t m_iPosition;
        const TSimpleIndexMap* m_pzMap;
    };

    class iterator : public _IteratorBase {
    public:
        using _IteratorBase::_IteratorBase;
        T* operator*() const { return this->current(); }
        iterator& operator++()
        {
            this->advance();
            return *this;
        }
    };

    class const_iterator : public _IteratorBase {
    public:
        using _IteratorBase::_IteratorBase;
        const T* operator*() const { return this->current(); }
        const_iterator& operator++()
        {
            this->advance();
            return *this;
        }
    };

    TSimpleIndexMap() { m_zPages.reserve(10); }
    ~TSimpleIndexMap() = default;
    TSimpleIndexMap(const TSimpleIndexMap&) = delete;
    TSimpleIndexMap& operator=(const TSimpleIndexMap&) = delete;

    // Files the entity under its own id.  A null entity, a negative id and
    // an id that is already taken are refused (false); the entity already
    // filed there stays.
    bool add(T* entity)
    {
        if (!entity)
            return false;
        const int64_t id = entity->queryId();
        if (id < 0)
            return false;
        uint64_t page = 0, slot = 0;
        locate(id, page, slot);
        if (page >= m_zPages.size())
            m_zPages.resize(page + 1);
        Page& p = m_zPages[page];
        if (p.slots.empty())
            p.slots.assign(pageSize(page), nullptr);
        if (p.slots[slot])
            return false;
        p.slots[slot] = entity;
        ++p.occupied;
        if (static_cast<uint64_t>(id) > m_nLargestId)
            m_nLargestId = static_cast<uint64_t>(id);
        ++m_nCount;
        return true;
    }

    T* find(int64_t id) const { return slotAt(id); }

    // Empties the id's slot; the entity is not deleted.
    void remove(int64_t id)
    {
        if (id < 0)
            return;
        uint64_t page = 0, slot = 0;
        locate(id, page, slot);
        if (page >= m_zPages.size())
            return;
        Page& p = m_zPages[page];
        if (p.slots.empty() || p.occupied == 0 || !p.slots[slot])
            return;
        p.slots[slot] = nullptr;
        --p.occupied;
        --m_nCount;
        if (static_cast<uint64_t>(id) == m_nLargestId) {
            m_nLargestId = 0;
            if (m_nCount > 0) {
                const int64_t below = scanDownFrom(id - 1);
                if (below >= 0)
                    m_nLargestId = static_cast<uint64_t>(slotAt(below)->queryId());
            }
        }
    }

    uint64_t queryMaxId() const { return m_nLargestId; }
    uint64_t queryCount() const { return m_nCount; }

    // Writes every entity in ascending id order; the caller sizes the array
    // by queryCount.  Answers the number written.
    uint64_t copyAll(T** out) const
    {
        uint64_t n = 0;
        for (int64_t p = firstPosition(); p >= 0; p = nextPosition(p))
            if (T* e = slotAt(p))
                out[n++] = e;
        return n;
    }

    // A new vector of queryCount entries, filled from the front in
    // ascending id order.
    std::vector<T*>* queryAll() const
    {
        auto* v = new std::vector<T*>(m_nCount, nullptr);
        uint64_t n = 0;
        for (int64_t p = firstPosition(); p >= 0 && n < m_nCount; p = nextPosition(p))
            if (T* e = slotAt(p))
                (*v)[n++] = e;
        return v;
    }

    // Deletes every stored entity and frees the slots of every page; the
    // page array keeps its length.  The map is empty afterwards, with its
    // count and largest id back at 0.
    uint64_t deleteAll()
    {
        uint64_t n = 0;
        int64_t p = firstPosition();
        while (p >= 0) {
            T* e = slotAt(p);
            p = nextPosition(p);
            if (!e)
                continue;
            uint64_t page = 0, slot = 0;
            locate(e->queryId(), page, slot);
            delete e;
            if (page < m_zPages.size() && !m_zPages[page].slots.empty())
                m_zPages[page].slots[slot] = nullptr;
            ++n;
        }
        for (Page& pg : m_zPages) {
            SlotVector().swap(pg.slots);
            pg.occupied = 0;
        }
        m_nCount = 0;
        m_nLargestId = 0;
        return n;
    }

    iterator begin() { return iterator(firstPosition(), this); }
    iterator end() { return iterator(-1, this); }
    const_iterator begin() const { return const_iterator(firstPosition(), this); }
    const_iterator end() const { return const_iterator(-1, this); }

    // Page bookkeeping, for diagnostics.
    uint64_t queryPageCount() const { return m_zPages.size(); }
    bool isPageAllocated(uint64_t page) const { return page < m_zPages.size() && !m_zPages[page].slots.empty(); }

private:
    // The slots of one page, zero-filled by calloc: a large page is mapped
    // from the system and its untouched slots take no memory.
    class SlotVector {
    public:
        SlotVector() = default;
        SlotVector(SlotVector&& other) noexcept : m_ppSlots(other.m_ppSlots), m_nSize(other.m_nSize)
        {
            other.m_ppSlots = nullptr;
            other.m_nSize = 0;
        }
        SlotVector& operator=(SlotVector&& other) noexcept
        {
            swap(other);
            return *this;
        }
        SlotVector(const SlotVector&) = delete;
        SlotVector& operator=(const SlotVector&) = delete;
        ~SlotVector() { std::free(m_ppSlots); }

        bool empty() const { return m_nSize == 0; }
        uint64_t size() const { return m_nSize; }
        T*& operator[](uint64_t i) { return m_ppSlots[i]; }
        T* operator[](uint64_t i) const { return m_ppSlots[i]; }
        // Replaces the slots by `count` empty ones; throws 28 when memory
        // runs out.
        void assign(uint64_t count, std::nullptr_t)
        {
            T** fresh = static_cast<T**>(std::calloc(count, sizeof(T*)));
            if (!fresh && count)
                throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
            std::free(m_ppSlots);
            m_ppSlots = fresh;
            m_nSize = count;
        }
        void swap(SlotVector& other) noexcept
        {
            std::swap(m_ppSlots, other.m_ppSlots);
            std::swap(m_nSize, other.m_nSize);
        }

    private:
        T** m_ppSlots = nullptr;
        uint64_t m_nSize = 0;
    };
    struct Page {
        SlotVector slots;
        uint64_t occupied = 0;
    };

    T* slotAt(int64_t id) const
    {
        if (id < 0)
            return nullptr;
        uint64_t page = 0, slot = 0;
        locate(id, page, slot);
        if (page >= m_zPages.size())
            return nullptr;
        const Page& p = m_zPages[page];
        if (p.slots.empty() || p.occupied == 0)
            return nullptr;
        return p.slots[slot];
    }

    // First occupied id at or after `from`, up to the largest id; -1 when
    // none.  Pages without slots are skipped whole.
    int64_t scanFrom(uint64_t from) const
    {
        uint64_t i = from;
        while (i <= m_nLargestId) {
            uint64_t page = 0, slot = 0;
            locate(static_cast<int64_t>(i), page, slot);
            if (page >= m_zPages.size())
                return -1;
            const Page& p = m_zPages[page];
            if (p.slots.empty() || p.occupied == 0) {
                i = static_cast<uint64_t>(idOf(page + 1, 0));
                continue;
            }
            const uint64_t size = p.slots.size();
            for (; slot < size && i <= m_nLargestId; ++slot, ++i)
                if (p.slots[slot])
                    return static_cast<int64_t>(i);
        }
        return -1;
    }

    // Last occupied id at or below `from`; -1 when none.  Pages without
    // slots are skipped whole, as in scanFrom.
    int64_t scanDownFrom(int64_t from) const
    {
        int64_t i = from;
        while (i >= 0) {
            uint64_t page = 0, slot = 0;
            locate(i, page, slot);
            if (page >= m_zPages.size()) {
                i = idOf(m_zPages.size(), 0) - 1;
                continue;
            }
            const Page& p = m_zPages[page];
            if (!p.slots.empty() && p.occupied > 0) {
                for (uint64_t s = slot + 1; s-- > 0;)
                    if (p.slots[s])
                        return idOf(page, s);
            }
            i = idOf(page, 0) - 1;
        }
        return -1;
    }

    int64_t firstPosition() const { return m_nCount == 0 ? -1 : scanFrom(0); }

    int64_t nextPosition(int64_t p) const { return p < 0 ? -1 : scanFrom(static_cast<uint64_t>(p) + 1); }

    std::vector<Page, TYX::Memory::SMAlloc<Page>> m_zPages;
    uint64_t m_nLargestId = 0;
    uint64_t m_nCount = 0;
};

#endif
