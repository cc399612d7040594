// Pooled storage for the mesh database's small fixed-size objects (nodes,
// elements, element edges, element faces and their side records) and for the
// short lists they carry.  A request is rounded up to a multiple of 8 bytes
// and served from the size class's free list or carved from one of its
// blocks; a freed object goes back to its class's free list.  Blocks are
// returned to the system by trim() once no object of their class lives, which
// the mesh database does whenever it deletes its mesh.  There is no per-object
// header: a million triangles cost what their objects hold, not six malloc
// headers each.
//
// Objects served here must need no more than 8-byte alignment.  Any thread may
// allocate and release.  Under AddressSanitizer the pool poisons every byte
// no object owns (released slots, uncarved block space, a slot's bytes past
// its request), so that a read of a released object, or past an object's
// end, and a second release of an object are reported.
#ifndef QOR_ENTITY_POOL_H
#define QOR_ENTITY_POOL_H

#include <cstddef>
#include <new>

namespace qorEntityPool {

// Storage for one object of `bytes` bytes; throws std::bad_alloc when the
// system has none.
void* allocate(std::size_t bytes);
// The same, null when the system has none.
void* tryAllocate(std::size_t bytes) noexcept;
// Gives back the storage of one object from allocate or tryAllocate; null is
// ignored.
void release(void* block) noexcept;

// Storage for a list of `bytes` bytes, which its owner gives back with the
// same size.  Long lists come from the system heap.  Throws std::bad_alloc.
void* allocateList(std::size_t bytes);
void releaseList(void* block, std::size_t bytes) noexcept;
// Returns to the system the blocks of every size class that has no live
// object; nothing while objects of a class live.
void trim() noexcept;

// Counters over every size class: objects served and not yet released, and
// the bytes held in blocks.
std::size_t queryLiveObjects() noexcept;
std::size_t queryReservedBytes() noexcept;

}  // namespace qorEntityPool

// Declares class-scope allocation functions that take the class's objects
// (and those of its subclasses) from the pool.  The plain and the nothrow form
// of new are both served, so that "new (std::nothrow) T" keeps answering null
// when memory runs out.
#define QOR_POOLED_OBJECT                                                                         \
    static void* operator new(std::size_t bytes) { return qorEntityPool::allocate(bytes); }        \
    static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept                  \
    {                                                                                             \
        return qorEntityPool::tryAllocate(bytes);                                                 \
    }                                                                                             \
    static void operator delete(void* block) noexcept { qorEntityPool::release(block); }           \
    static void operator delete(void* block, const std::nothrow_t&) noexcept                      \
    {                                                                                             \
        qorEntityPool::release(block);                                                            \
    }

#endif
