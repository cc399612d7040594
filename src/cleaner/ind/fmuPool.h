// Block storage for the cleaner's nodes, edges and elements: objects are
// made in blocks of many and their memory is reused after destruction, so
// unpacking and editing a large mesh do not allocate per object.
#ifndef QOR_FMU_POOL_H
#define QOR_FMU_POOL_H

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

template <class T>
class fmuPool {
public:
    fmuPool() = default;
    fmuPool(const fmuPool&) = delete;
    fmuPool& operator=(const fmuPool&) = delete;
    // Frees the blocks; objects still alive are not destroyed.
    ~fmuPool()
    {
        for (Slot* block : m_blocks)
            ::operator delete(static_cast<void*>(block));
    }

    template <class... Args>
    T* make(Args&&... args)
    {
        void* memory = take();
        try {
            return ::new (memory) T(std::forward<Args>(args)...);
        } catch (...) {
            give(memory);
            throw;
        }
    }
    void destroy(T* object)
    {
        object->~T();
        give(object);
    }

private:
    union Slot {
        Slot* next;
        alignas(T) unsigned char bytes[sizeof(T)];
    };
    static constexpr size_t kBlock = 1024;

    void* take()
    {
        if (m_free) {
            Slot* slot = m_free;
            m_free = slot->next;
            return slot;
        }
        if (m_used == kBlock || m_blocks.empty()) {
            // Room in the block list first, so a failed allocation loses nothing.
            if (m_blocks.size() == m_blocks.capacity())
                m_blocks.reserve(2 * m_blocks.size() + 1);
            m_blocks.push_back(static_cast<Slot*>(::operator new(kBlock * sizeof(Slot))));
            m_used = 0;
        }
        return &m_blocks.back()[m_used++];
    }
    void give(void* memory)
    {
        Slot* slot = static_cast<Slot*>(memory);
        slot->next = m_free;
        m_free = slot;
    }

    std::vector<Slot*> m_blocks;
    Slot* m_free = nullptr;
    size_t m_used = 0;
};

#endif
