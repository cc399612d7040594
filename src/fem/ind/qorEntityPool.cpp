#include "qorEntityPool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include <sys/mman.h>

// Under AddressSanitizer the pool marks what no object owns (free slots,
// uncarved block space, the bytes of a slot past its request) as poisoned,
// so that a read of a released object, or past an object's end, is
// reported.  Elsewhere the marks cost nothing.
#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QOR_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_POOL_POISONS 1
#endif
#endif

namespace {

constexpr std::size_t kGranule = 8;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kClasses = kLargest / kGranule;
// Blocks are mapped from the system and aligned to their size, so that the
// block of an object is found by masking its address.
constexpr std::size_t kBlockBytes = std::size_t{1} << 18;
constexpr std::uint32_t kLargeObject = 0xffffffffu;

struct BlockHeader {
    BlockHeader* next;          // the class's blocks, newest first
    std::uint32_t sizeClass;    // index, or kLargeObject for a block of its own
    std::uint32_t reserved;     // the block's size in kBlockBytes
};
constexpr std::size_t kHeaderBytes = 16;
static_assert(sizeof(BlockHeader) <= kHeaderBytes);

struct FreeSlot {
    FreeSlot* next;
};

// One size class.  Constant-initialised, never destroyed: objects may be
// released during static destruction.
struct SizeClass {
    std::atomic_flag lock = ATOMIC_FLAG_INIT;
    FreeSlot* freeList = nullptr;
    BlockHeader* blocks = nullptr;
    char* bump = nullptr;       // next uncarved slot of the newest block
    char* bumpEnd = nullptr;
    std::size_t live = 0;
};

SizeClass g_aClasses[kClasses];
std::atomic<std::size_t> g_nLive{0};
std::atomic<std::size_t> g_nReserved{0};

class ClassLock {
public:
    explicit ClassLock(SizeClass& c) : m_zClass(c)
    {
        while (m_zClass.lock.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~ClassLock() { m_zClass.lock.clear(std::memory_order_release); }
    ClassLock(const ClassLock&) = delete;
    ClassLock& operator=(const ClassLock&) = delete;

private:
    SizeClass& m_zClass;
};

std::size_t classOf(std::size_t bytes)
{
    return bytes == 0 ? 0 : (bytes - 1) / kGranule;
}

// A block of `bytes` (a multiple of kBlockBytes) aligned to kBlockBytes,
// mapped from the system: map one block more, then unmap the unaligned head
// and the tail.
BlockHeader* newBlock(std::size_t bytes, std::uint32_t sizeClass) noexcept
{
    const std::size_t mapped = bytes + kBlockBytes;
    void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(area);
    const std::uintptr_t aligned = (start + kBlockBytes - 1) & ~(kBlockBytes - 1);
    if (aligned > start)
        munmap(area, aligned - start);
    const std::uintptr_t end = start + mapped;
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* raw = reinterpret_cast<void*>(aligned);
    auto* header = static_cast<BlockHeader*>(raw);
    header->next = nullptr;
    header->sizeClass = sizeClass;
    header->reserved = static_cast<std::uint32_t>(bytes / kBlockBytes);
    g_nReserved.fetch_add(bytes, std::memory_order_relaxed);
    return header;
}

// Gives the whole mapping of a block back to the system, its poison marks
// cleared first: the system may map the same addresses again for anyone.
void unmapBlock(void* block, std::size_t bytes) noexcept
{
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    munmap(block, bytes);
}

void* takeSlot(std::size_t bytes) noexcept
{
    const std::size_t index = classOf(bytes);
    SizeClass& c = g_aClasses[index];
    const std::size_t slot = (index + 1) * kGranule;
    char* out = nullptr;
    {
        ClassLock lock(c);
        if (c.freeList) {
            out = reinterpret_cast<char*>(c.freeList);
            ASAN_UNPOISON_MEMORY_REGION(out, slot);
            c.freeList = c.freeList->next;
        } else {
            if (!c.bump || static_cast<std::size_t>(c.bumpEnd - c.bump) < slot) {
                BlockHeader* block = newBlock(kBlockBytes, static_cast<std::uint32_t>(index));
                if (!block)
                    return nullptr;
                block->next = c.blocks;
                c.blocks = block;
                c.bump = reinterpret_cast<char*>(block) + kHeaderBytes;
                c.bumpEnd = reinterpret_cast<char*>(block) + kBlockBytes;
                ASAN_POISON_MEMORY_REGION(c.bump, kBlockBytes - kHeaderBytes);
            }
            out = c.bump;
            c.bump += slot;
            ASAN_UNPOISON_MEMORY_REGION(out, slot);
        }
        ++c.live;
    }
    g_nLive.fetch_add(1, std::memory_order_relaxed);
    // The slot's bytes past the request (an empty request owns one byte).
    const std::size_t owned = bytes ? bytes : 1;
    if (owned < slot)
        ASAN_POISON_MEMORY_REGION(out + owned, slot - owned);
    return out;
}

void giveSlot(void* p, std::size_t index) noexcept
{
    SizeClass& c = g_aClasses[index];
    const std::size_t slot = (index + 1) * kGranule;
#ifdef QOR_POOL_POISONS
    // A live object's first byte is never poisoned: a poisoned one is a
    // slot released twice (or never served), and reading it reports that.
    if (__asan_address_is_poisoned(p))
        (void)*static_cast<volatile const char*>(p);
#endif
    ClassLock lock(c);
    ASAN_UNPOISON_MEMORY_REGION(p, slot);
    auto* freed = static_cast<FreeSlot*>(p);
    freed->next = c.freeList;
    c.freeList = freed;
    ASAN_POISON_MEMORY_REGION(p, slot);
    --c.live;
    g_nLive.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

namespace qorEntityPool {

void* tryAllocate(std::size_t bytes) noexcept
{
    if (bytes <= kLargest)
        return takeSlot(bytes);
    // An object larger than any class gets a block of its own.
    const std::size_t total = (kHeaderBytes + bytes + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
    BlockHeader* block = newBlock(total, kLargeObject);
    if (!block)
        return nullptr;
    g_nLive.fetch_add(1, std::memory_order_relaxed);
    char* out = reinterpret_cast<char*>(block) + kHeaderBytes;
    ASAN_POISON_MEMORY_REGION(out + bytes, total - kHeaderBytes - bytes);
    return out;
}

void* allocate(std::size_t bytes)
{
    void* p = tryAllocate(bytes);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void release(void* p) noexcept
{
    if (!p)
        return;
    auto* block = reinterpret_cast<BlockHeader*>(reinterpret_cast<std::uintptr_t>(p) & ~(kBlockBytes - 1));
    if (block->sizeClass == kLargeObject) {
        g_nLive.fetch_sub(1, std::memory_order_relaxed);
        const std::size_t bytes = std::size_t{block->reserved} * kBlockBytes;
        g_nReserved.fetch_sub(bytes, std::memory_order_relaxed);
        unmapBlock(block, bytes);
        return;
    }
    giveSlot(p, block->sizeClass);
}

void* allocateList(std::size_t bytes)
{
    void* p = nullptr;
    if (bytes <= kLargest) {
        p = takeSlot(bytes);
    } else if ((p = std::malloc(bytes)) != nullptr) {
        g_nLive.fetch_add(1, std::memory_order_relaxed);
    }
    if (!p)
        throw std::bad_alloc();
    return p;
}

void releaseList(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes <= kLargest) {
        giveSlot(p, classOf(bytes));
    } else {
        g_nLive.fetch_sub(1, std::memory_order_relaxed);
        std::free(p);
    }
}

void trim() noexcept
{
    for (SizeClass& c : g_aClasses) {
        ClassLock lock(c);
        if (c.live != 0 || !c.blocks)
            continue;
        for (BlockHeader* block = c.blocks; block;) {
            BlockHeader* next = block->next;
            unmapBlock(block, kBlockBytes);
            g_nReserved.fetch_sub(kBlockBytes, std::memory_order_relaxed);
            block = next;
        }
        c.blocks = nullptr;
        c.freeList = nullptr;
        c.bump = nullptr;
        c.bumpEnd = nullptr;
    }
}

std::size_t queryLiveObjects() noexcept
{
    return g_nLive.load(std::memory_order_relaxed);
}

std::size_t queryReservedBytes() noexcept
{
    return g_nReserved.load(std::memory_order_relaxed);
}

}  // namespace qorEntityPool
