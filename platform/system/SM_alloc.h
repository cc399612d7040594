// Allocator of the system-services layer: plain blocks (SM_alloc, SM_free,
// SM_realloc), the C++ object allocator TYX::Memory::CppMemory and the
// standard-container allocator TYX::Memory::SMAlloc<T>.
//
// Every allocation that cannot be satisfied throws the general error code
// QOR_GENERAL_NOT_ENOUGH_MEMORY (28) by value, as a qor_TeGeneralErrorType;
// callers never see a null block from a request they made.
#ifndef QOR_SM_ALLOC_H
#define QOR_SM_ALLOC_H

#include <cstddef>
#include <limits>
#include <type_traits>

#include "qor_error.h"

// Returns a block of at least `size` bytes (a request of 0 bytes gives a
// valid, distinct block).  Throws 28 when memory is exhausted.
void* SM_alloc(size_t size);

// Releases a block of SM_alloc or SM_realloc; null is ignored.
void SM_free(void* block);

// Resizes a block, keeping its contents up to the smaller size.  A null block
// allocates anew.  On failure throws 28 and the old block stays valid and
// unchanged.
void* SM_realloc(void* block, size_t size);

// Gives the memory the heap holds free back to the system (after a large
// mesh was deleted, the heap would otherwise keep its peak size for the
// rest of the process).  Nothing where the allocator cannot.
void SM_release_free_memory(void);

// Test hook: the n-th allocation counted from this call (n >= 1) fails as if
// memory were exhausted, once; n = 0 disarms a pending failure.  Counts every
// request of SM_alloc, SM_realloc and CppMemory::allocate (so also SMAlloc),
// from any thread.
void SM_test_fail_allocation_after(long n);

namespace TYX::Memory {

// Raw storage for objects the library constructs in place.
class CppMemory {
public:
    static void* allocate(size_t size);
    static void free(void* block);
};

// Standard-container allocator over CppMemory.
template <class T>
class SMAlloc {
public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    static_assert(alignof(T) <= alignof(std::max_align_t), "SMAlloc serves fundamental alignments only");

    SMAlloc() noexcept = default;
    template <class U>
    SMAlloc(const SMAlloc<U>&) noexcept {}

    T* allocate(size_type n)
    {
        if (n > std::numeric_limits<size_type>::max() / sizeof(T))
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        return static_cast<T*>(CppMemory::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_type) noexcept { CppMemory::free(p); }

    template <class U>
    bool operator==(const SMAlloc<U>&) const noexcept { return true; }
};

}  // namespace TYX::Memory

#endif
