// A last-in first-out store of work blocks for a recursion that needs a few
// arrays per level (the triangle decomposition's split regions): blocks come
// from chunks of the system allocator that are kept and reused, so a level
// costs no allocation once the chunks are large enough.  A block stays where
// it is until released; releasing gives back it and every block taken after
// it.  At most one empty chunk of the standard 16 KB is kept beyond the one in
// use, so the store holds little more than its blocks; the rest go back to
// the system when the store is destroyed.
#ifndef QOR_REGION_WORK_STACK_H
#define QOR_REGION_WORK_STACK_H

#include <cstddef>
#include <cstdint>

#include "SM_alloc.h"
#include "qor_error.h"

class RegionWorkStack {
public:
    // Where the store stood before a block was taken.
    struct Mark {
        void* chunk = nullptr;
        std::size_t used = 0;
    };

    RegionWorkStack() = default;
    RegionWorkStack(const RegionWorkStack&) = delete;
    RegionWorkStack& operator=(const RegionWorkStack&) = delete;
    ~RegionWorkStack() { freeChain(m_first); }

    // A block of at least `bytes` bytes, aligned for doubles; *mark receives
    // the position to release it with.  Throws the not-enough-memory code
    // when a new chunk cannot be had (the store is then as it was).
    void* take(std::size_t bytes, Mark* mark)
    {
        mark->chunk = m_top;
        mark->used = m_top != nullptr ? m_top->used : 0;
        const std::size_t need = roundUp(bytes);
        if (need < bytes)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        Chunk* c = m_top;
        // The chunk at hand, then the ones after it that earlier deeper
        // levels left behind (empty now), then a new one.
        while (c != nullptr && c->capacity - c->used < need) {
            c = c->next;
            if (c != nullptr)
                c->used = 0;
        }
        if (c == nullptr)
            c = append(need);
        void* block = c->data() + c->used;
        c->used += need;
        m_top = c;
        return block;
    }

    // Gives back the block taken with this mark and every later one.
    void release(const Mark& mark)
    {
        m_top = static_cast<Chunk*>(mark.chunk);
        if (m_top != nullptr)
            m_top->used = mark.used;
        else if (m_first != nullptr) {
            m_top = m_first;
            m_top->used = 0;
        }
        // One empty chunk after the one in use stays for the next block,
        // unless it is a large one.
        Chunk* spare = m_top != nullptr ? m_top->next : nullptr;
        if (spare != nullptr && spare->capacity > kKeptSpare) {
            freeChain(spare);
            m_top->next = nullptr;
        } else if (spare != nullptr && spare->next != nullptr) {
            freeChain(spare->next);
            spare->next = nullptr;
        }
    }

    // Bytes held from the system (for the tests).
    std::size_t capacity() const
    {
        std::size_t total = 0;
        for (const Chunk* c = m_first; c != nullptr; c = c->next)
            total += c->capacity;
        return total;
    }

private:
    struct Chunk {
        Chunk* next;
        std::size_t capacity;
        std::size_t used;
        std::size_t pad;  // keeps the data at 32 bytes, a multiple of 16
        unsigned char* data() { return reinterpret_cast<unsigned char*>(this + 1); }
    };
    static_assert(sizeof(Chunk) % 16 == 0, "chunk data must stay aligned");
    static constexpr std::size_t kAlign = 16;
    static constexpr std::size_t kChunk = std::size_t{16} << 10;
    static constexpr std::size_t kKeptSpare = kChunk;

    static void freeChain(Chunk* c)
    {
        while (c != nullptr) {
            Chunk* next = c->next;
            SM_free(c);
            c = next;
        }
    }

    static std::size_t roundUp(std::size_t bytes) { return (bytes + kAlign - 1) & ~(kAlign - 1); }

    // A new last chunk of room for at least need bytes (16 KB, or just need
    // for a larger block).
    Chunk* append(std::size_t need)
    {
        Chunk* last = m_first;
        while (last != nullptr && last->next != nullptr)
            last = last->next;
        const std::size_t capacity = need > kChunk ? need : kChunk;
        if (capacity > SIZE_MAX - sizeof(Chunk))
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        Chunk* c = static_cast<Chunk*>(SM_alloc(sizeof(Chunk) + capacity));
        c->next = nullptr;
        c->capacity = capacity;
        c->used = 0;
        c->pad = 0;
        if (last != nullptr)
            last->next = c;
        else
            m_first = c;
        return c;
    }

    Chunk* m_first = nullptr;
    Chunk* m_top = nullptr;
};

// The work store of the triangle decomposition on this thread: set by the
// outermost qor_mgtria call for the calls below it, null elsewhere.
inline thread_local RegionWorkStack* t_regionWorkStack = nullptr;

// Installs a store for the calls below unless an outer call did; the store
// goes when the call that installed it ends.
class RegionWorkStackScope {
public:
    RegionWorkStackScope()
    {
        if (t_regionWorkStack == nullptr) {
            t_regionWorkStack = &m_own;
            m_installed = true;
        }
    }
    ~RegionWorkStackScope()
    {
        if (m_installed)
            t_regionWorkStack = nullptr;
    }
    RegionWorkStackScope(const RegionWorkStackScope&) = delete;
    RegionWorkStackScope& operator=(const RegionWorkStackScope&) = delete;

private:
    RegionWorkStack m_own;
    bool m_installed = false;
};

// One block of doubles, from the given store when there is one (blocks of
// one store are given back in the reverse order of taking), else from the
// system allocator.
class RegionWorkBlock {
public:
    RegionWorkBlock() = default;
    RegionWorkBlock(const RegionWorkBlock&) = delete;
    RegionWorkBlock& operator=(const RegionWorkBlock&) = delete;
    ~RegionWorkBlock() { reset(); }

    double* take(std::size_t count, RegionWorkStack* stack)
    {
        reset();
        if (count > SIZE_MAX / sizeof(double))
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        if (stack != nullptr) {
            m_block = static_cast<double*>(stack->take(count * sizeof(double), &m_mark));
            m_stack = stack;
        } else {
            m_block = static_cast<double*>(SM_alloc(count * sizeof(double)));
        }
        return m_block;
    }
    double* get() const { return m_block; }
    void reset()
    {
        if (m_block == nullptr)
            return;
        if (m_stack != nullptr)
            m_stack->release(m_mark);
        else
            SM_free(m_block);
        m_block = nullptr;
        m_stack = nullptr;
    }

private:
    double* m_block = nullptr;
    RegionWorkStack* m_stack = nullptr;
    RegionWorkStack::Mark m_mark;
};

#endif
