// The cleaner's pointer list: a growable sequence of pointers with a cursor,
// also used as a circular list.  Positions are written through the growing
// access at(), which extends the list with null items as needed.  Up to
// InlineCount items live inside the list itself (a node's edge list), so
// short lists cost no heap allocation.
#ifndef QOR_FMU_LIST_H
#define QOR_FMU_LIST_H

#include <cstdlib>
#include <cstring>
#include <new>

template <class T, unsigned InlineCount = 0>
class fmuList {
public:
    fmuList() = default;
    fmuList(const fmuList& other) { assign(other); }
    fmuList& operator=(const fmuList& other)
    {
        if (this != &other)
            assign(other);
        return *this;
    }
    ~fmuList() { freeStorage(); }

    unsigned count() const { return m_count; }
    bool empty() const { return m_count == 0; }
    unsigned cursor() const { return m_cursor; }
    // Places the cursor; lookups that already know an item's position use it
    // to leave the cursor where indexOf would.
    void setCursor(unsigned position) { m_cursor = position; }

    // Item i (0-based); i == count appends a null item first, i > count
    // extends the list with null items to i + 1 items.
    T*& at(unsigned i)
    {
        if (i >= m_count) {
            reserve(i + 1);
            for (unsigned k = m_count; k <= i; ++k)
                m_items[k] = nullptr;
            m_count = i + 1;
        }
        return m_items[i];
    }
    // Read access without growth; null beyond the end.
    T* get(unsigned i) const { return i < m_count ? m_items[i] : nullptr; }
    // Item k, 1-based.
    T*& item(unsigned k) { return at(k - 1); }

    // Items at cursor + k and cursor - k (offsets smaller than count).
    T* next(unsigned k) const { return m_count ? m_items[wrapUp(m_cursor + k)] : nullptr; }
    T* prev(unsigned k) const { return m_count ? m_items[wrapDown(m_cursor, k)] : nullptr; }
    T* current() const { return get(m_cursor); }
    unsigned advance(unsigned k)
    {
        m_cursor = m_count ? wrapUp(m_cursor + k) : 0;
        return m_cursor;
    }

    // Position of p: the cursor's item first, else a scan from 0 that leaves
    // the cursor on the hit; -1 (cursor unchanged) without a hit.
    int indexOf(const T* p)
    {
        if (m_count == 0) {
            m_cursor = 0;
            return -1;
        }
        if (m_cursor < m_count && m_items[m_cursor] == p)
            return static_cast<int>(m_cursor);
        for (unsigned i = 0; i < m_count; ++i)
            if (m_items[i] == p) {
                m_cursor = i;
                return static_cast<int>(i);
            }
        return -1;
    }
    bool contains(const T* p) const
    {
        for (unsigned i = 0; i < m_count; ++i)
            if (m_items[i] == p)
                return true;
        return false;
    }

    void append(T* p) { at(m_count) = p; }
    // Removes the item at a position, closing the gap; the cursor becomes 0
    // for an empty list, else is clamped to the last position.
    void removeAt(unsigned i)
    {
        if (i >= m_count)
            return;
        std::memmove(m_items + i, m_items + i + 1, (m_count - i - 1) * sizeof(T*));
        --m_count;
        if (m_count == 0)
            m_cursor = 0;
        else if (m_cursor >= m_count)
            m_cursor = m_count - 1;
    }
    // Removes p's first occurrence (indexOf's cursor rule, then removeAt's).
    bool remove(const T* p)
    {
        const int i = indexOf(p);
        if (i < 0)
            return false;
        removeAt(static_cast<unsigned>(i));
        return true;
    }
    // Empties the list, frees its storage, cursor 0.
    void release()
    {
        freeStorage();
        m_items = m_inline;
        m_capacity = InlineCount;
        m_count = 0;
        m_cursor = 0;
    }
    // Empties the list, keeping its storage for reuse.
    void clear()
    {
        m_count = 0;
        m_cursor = 0;
    }
    // Copies another list's items and cursor.
    template <unsigned N>
    void assign(const fmuList<T, N>& other)
    {
        m_count = 0;
        reserve(other.count());
        for (unsigned i = 0; i < other.count(); ++i)
            m_items[i] = other.get(i);
        m_count = other.count();
        m_cursor = other.cursor();
    }
    void reserve(unsigned capacity)
    {
        if (capacity <= m_capacity)
            return;
        unsigned grown = m_capacity < 8 ? 8 : m_capacity * 2;
        if (grown < capacity)
            grown = capacity;
        T** items = static_cast<T**>(std::malloc(grown * sizeof(T*)));
        if (!items)
            throw std::bad_alloc();
        if (m_count)
            std::memcpy(items, m_items, m_count * sizeof(T*));
        freeStorage();
        m_items = items;
        m_capacity = grown;
    }

    T** begin() { return m_items; }
    T** end() { return m_items + m_count; }
    T* const* begin() const { return m_items; }
    T* const* end() const { return m_items + m_count; }

private:
    unsigned wrapUp(unsigned i) const { return i >= m_count ? i - m_count : i; }
    unsigned wrapDown(unsigned c, unsigned k) const { return c >= k ? c - k : c + m_count - k; }
    void freeStorage()
    {
        if (m_items != m_inline)
            std::free(m_items);
    }

    T* m_inline[InlineCount ? InlineCount : 1] = {};
    T** m_items = m_inline;
    unsigned m_count = 0;
    unsigned m_capacity = InlineCount;
    unsigned m_cursor = 0;
};

#endif
