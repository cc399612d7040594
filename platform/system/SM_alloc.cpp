#include "SM_alloc.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// Remaining allocations before the armed failure; 0 = not armed.
std::atomic<long> g_failCountdown{0};

// True when this request is the one the test hook chose to fail.
bool injectedFailure()
{
    long n = g_failCountdown.load(std::memory_order_relaxed);
    while (n > 0) {
        if (g_failCountdown.compare_exchange_weak(n, n - 1, std::memory_order_relaxed))
            return n == 1;
    }
    return false;
}

// No allocator serves a block larger than PTRDIFF_MAX; such a request is
// exhausted memory without asking.
bool tooLarge(size_t size)
{
    return size > static_cast<size_t>(PTRDIFF_MAX);
}

}  // namespace

void SM_test_fail_allocation_after(long n)
{
    g_failCountdown.store(n > 0 ? n : 0, std::memory_order_relaxed);
}

void* SM_alloc(size_t size)
{
    if (injectedFailure() || tooLarge(size))
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    return block;
}

void SM_free(void* block)
{
    std::free(block);
}

void* SM_realloc(void* block, size_t size)
{
    if (injectedFailure() || tooLarge(size))
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    void* grown = std::realloc(block, size ? size : 1);
    if (!grown)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    return grown;
}

namespace TYX::Memory {

void* CppMemory::allocate(size_t size)
{
    return SM_alloc(size);
}

void CppMemory::free(void* block)
{
    SM_free(block);
}

}  // namespace TYX::Memory

void SM_release_free_memory(void)
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
