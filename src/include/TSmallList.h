// A list of trivially copyable values (pointers, in practice) that holds its
// first N items inside itself and moves to pooled storage beyond: the node
// list of an element, the faces of an element edge.  Iterators are plain
// pointers and follow the rules of std::vector (any growth invalidates them).
#ifndef TSMALL_LIST_H
#define TSMALL_LIST_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "qorEntityPool.h"

// Keeps a short array either in an inline buffer or in one pooled block, the two sharing the same
// bytes through a union. The capacity alone tells which is live: N means inline, anything larger
// means the block. Growth goes through reserve or assign, which fill the new block before giving
// up the old storage, and moves hand the block over without touching its items. Shrinking never
// returns to the inline buffer; only freeing or moving away the block does.
template <class T, unsigned N>
class TSmallList {
    static_assert(std::is_trivially_copyable_v<T>, "TSmallList holds trivially copyable values");
    static_assert(N >= 1, "TSmallList keeps at least one item inside");

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = const T&;
    using pointer = T*;
    using const_pointer = const T*;
    using iterator = T*;
    using const_iterator = const T*;

    TSmallList() noexcept {}
    // The constraint keeps a pair of integers from being taken as an iterator range.
    template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
    TSmallList(It first, It last)
    {
        assign(first, last);
    }
    TSmallList(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
    TSmallList(const TSmallList& other) { assign(other.begin(), other.end()); }
    TSmallList(TSmallList&& other) noexcept { takeFrom(other); }
    ~TSmallList() { freeHeap(); }

    TSmallList& operator=(const TSmallList& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    TSmallList& operator=(TSmallList&& other) noexcept
    {
        if (this != &other) {
            // The old block has to go first, because takeFrom overwrites the pointer and capacity
            // needed to release it.
            freeHeap();
            takeFrom(other);
        }
        return *this;
    }

    T* data() noexcept { return onHeap() ? m_pHeap : m_aInline; }
    const T* data() const noexcept { return onHeap() ? m_pHeap : m_aInline; }
    iterator begin() noexcept { return data(); }
    iterator end() noexcept { return data() + m_nSize; }
    const_iterator begin() const noexcept { return data(); }
    const_iterator end() const noexcept { return data() + m_nSize; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    size_type size() const noexcept { return m_nSize; }
    size_type capacity() const noexcept { return m_nCapacity; }
    bool empty() const noexcept { return m_nSize == 0; }

    T& operator[](size_type i) noexcept { return data()[i]; }
    const T& operator[](size_type i) const noexcept { return data()[i]; }
    T& front() noexcept { return data()[0]; }
    const T& front() const noexcept { return data()[0]; }
    T& back() noexcept { return data()[m_nSize - 1]; }
    const T& back() const noexcept { return data()[m_nSize - 1]; }

    void reserve(size_type wanted)
    {
        if (wanted <= m_nCapacity)
            return;
        // Since wanted exceeds a capacity that is at least N, the new capacity is above N and
        // marks the storage as pooled.
        T* fresh = static_cast<T*>(qorEntityPool::allocateList(wanted * sizeof(T)));
        if (m_nSize)
            std::memcpy(fresh, data(), m_nSize * sizeof(T));
        // The order matters: freeHeap needs the old pointer and capacity, and storing the new
        // pointer overwrites the inline items, which therefore must have been copied already.
        freeHeap();
        m_pHeap = fresh;
        m_nCapacity = static_cast<std::uint32_t>(wanted);
    }

    void push_back(const T& value)
    {
        if (m_nSize == m_nCapacity) {
            const T copy = value;  // the value may live in this list
            reserve(grownCapacity(m_nSize + 1));
            data()[m_nSize++] = copy;
            return;
        }
        data()[m_nSize++] = value;
    }
    // Needs a non-empty list; on an empty one the unsigned count would wrap around.
    void pop_back() noexcept { --m_nSize; }
    // Storage is kept, so refilling up to the old capacity allocates nothing.
    void clear() noexcept { m_nSize = 0; }

    iterator erase(const_iterator position) noexcept { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last) noexcept
    {
        T* base = data();
        const size_type from = static_cast<size_type>(first - base);
        const size_type to = static_cast<size_type>(last - base);
        if (to > from) {
            // With 5 items, erasing positions 1 and 2 moves the last 2 items down to position 1
            // and leaves 3. The returned iterator is at position 1, now the first item after the
            // gap.
            std::memmove(base + from, base + to, (m_nSize - to) * sizeof(T));
            m_nSize -= static_cast<std::uint32_t>(to - from);
        }
        return base + from;
    }

    iterator insert(const_iterator position, const T& value)
    {
        // Kept as an index because reserve may move the items and leave position dangling.
        const size_type at = static_cast<size_type>(position - data());
        // Copied first, since value may refer to an item that the growth frees or the shift
        // overwrites.
        const T copy = value;
        if (m_nSize == m_nCapacity)
            reserve(grownCapacity(m_nSize + 1));
        T* base = data();
        std::memmove(base + at + 1, base + at, (m_nSize - at) * sizeof(T));
        base[at] = copy;
        ++m_nSize;
        return base + at;
    }

    template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
    void assign(It first, It last)
    {
        // The range is walked here and again by the copy, so the iterators must allow more than
        // one pass.
        const auto count = static_cast<size_type>(std::distance(first, last));
        if (count > m_nCapacity) {
            // Copy before freeing: the range may be this list's own items.
            T* block = static_cast<T*>(qorEntityPool::allocateList(count * sizeof(T)));
            std::copy(first, last, block);
            freeHeap();
            m_pHeap = block;
            m_nCapacity = static_cast<std::uint32_t>(count);
            m_nSize = static_cast<std::uint32_t>(count);
            return;
        }
        T* base = data();
        std::copy(first, last, base);
        m_nSize = static_cast<std::uint32_t>(count);
    }

    void resize(size_type count, const T& value = T{})
    {
        // Grows to exactly count, without the spare room that push_back and insert ask for.
        if (count > m_nCapacity)
            reserve(count);
        T* base = data();
        for (size_type i = m_nSize; i < count; ++i)
            base[i] = value;
        m_nSize = static_cast<std::uint32_t>(count);
    }

    void swap(TSmallList& other) noexcept
    {
        // Goes through three moves, so pooled blocks change owner without a new allocation and
        // only inline items are copied.
        TSmallList held(std::move(other));
        other = std::move(*this);
        *this = std::move(held);
    }

    friend bool operator==(const TSmallList& a, const TSmallList& b)
    {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }

private:
    // Must stay in step with every write to m_nCapacity: it decides which union member is read and
    // whether there is a block to release.
    bool onHeap() const noexcept { return m_nCapacity > N; }

    static size_type grownCapacity(size_type needed)
    {
        // Steps up from N by about half each time; the extra 1 lets N = 1 grow at all. For N = 4
        // the steps are 4, 7, 11, so a fifth item asks for room for 7.
        size_type grown = N;
        while (grown < needed)
            grown += grown / 2 + 1;
        return grown;
    }

    void freeHeap() noexcept
    {
        // The pool wants the size the block was allocated with, which is why m_nCapacity holds the
        // exact item count requested.
        if (onHeap())
            qorEntityPool::releaseList(m_pHeap, m_nCapacity * sizeof(T));
        // Turns the list back to inline storage but leaves m_nSize alone; callers that go on using
        // the list set the size or already hold it.
        m_nCapacity = N;
    }

    // Expects this list to own no block, as after construction or freeHeap; one still held would
    // be lost.
    void takeFrom(TSmallList& other) noexcept
    {
        m_nSize = other.m_nSize;
        m_nCapacity = other.m_nCapacity;
        if (other.onHeap())
            m_pHeap = other.m_pHeap;
        else
            std::memcpy(m_aInline, other.m_aInline, other.m_nSize * sizeof(T));
        // The source ends up empty and inline, so its destructor does not release the block now
        // owned here.
        other.m_nSize = 0;
        other.m_nCapacity = N;
    }

    // m_pHeap is valid only while onHeap() is true; otherwise these bytes hold the items, of which
    // the first m_nSize are set.
    union {
        T m_aInline[N];
        T* m_pHeap;
    };
    std::uint32_t m_nSize = 0;
    std::uint32_t m_nCapacity = N;
};

#endif
