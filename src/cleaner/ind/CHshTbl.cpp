/*
 * Implements two chained hash tables whose key is the leading 8-byte words of each item, one for
 * items of a single size and one for items with their own byte counts. Both describe their entries
 * through a Layout and share the same lookup, unlinking and resizing functions. An insert
 * overwrites an item with an equal key, or links a new entry at the chain head and may then
 * enlarge the bucket array. Fixed-size entries come from a block pool and are reclaimed together,
 * variable ones from malloc singly. Each table has one cursor, so clearing or relinking ends an
 * iteration under way.
 */
#include "CHshTbl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

namespace {

// Entry words are read and written through memcpy: an entry size need not
// be a multiple of 8.
inline void* loadPtr(const void* at)
{
    void* p;
    std::memcpy(&p, at, sizeof p);
    return p;
}
inline void storePtr(void* at, void* p) { std::memcpy(at, &p, sizeof p); }
inline uint64_t loadWord(const void* at)
{
    uint64_t w;
    std::memcpy(&w, at, sizeof w);
    return w;
}
inline void storeWord(void* at, uint64_t w) { std::memcpy(at, &w, sizeof w); }

// Folds the key words with multiplier 29, wrapping on overflow: the words 1 and 2 give 1 * 29 + 2
// = 31. The first word is read unconditionally, so words must be at least 1, which the table
// constructors ensure by turning 0 into 1.
uint64_t hashKey(const void* key, uint32_t words)
{
    const char* k = static_cast<const char*>(key);
    uint64_t h = loadWord(k);
    for (uint32_t i = 1; i < words; ++i)
        h = h * 29 + loadWord(k + 8 * i);
    return h;
}

// The mask is the bucket count minus one and works only because that count is a power of two.
// Mixing in the bits from 15 up lets keys that differ only in high bits reach different buckets.
inline uint64_t bucketOf(uint64_t h, uint64_t mask) { return (h ^ (h >> 15)) & mask; }

// Rounds up to a power of two, with 256 as the floor: 100 gives 256 buckets, and 1000 gives 1024
// because its base-2 logarithm, about 9.97, is rounded up to 10.
uint64_t bucketCountFor(uint64_t size)
{
    const double m = static_cast<double>(size < 256 ? 256 : size);
    return uint64_t(1) << static_cast<int>(std::ceil(std::log(m) / std::log(2.0)));
}

// Layout of one entry: link at 0, stored hash at hashAt, item at itemAt.
struct Layout {
    size_t hashAt;
    size_t itemAt;
    uint32_t keyWords;
};

inline void* linkOf(void* entry) { return loadPtr(entry); }
inline uint64_t hashOf(const void* entry, const Layout& l) { return loadWord(static_cast<const char*>(entry) + l.hashAt); }
inline char* itemOf(void* entry, const Layout& l) { return static_cast<char*>(entry) + l.itemAt; }

// The key sits at the start of the item, so a pointer to a whole item serves as a key as well. The
// comparison is bytewise, so padding or unset bytes inside the key words count as part of the key.
bool keyEquals(const void* entry, const Layout& l, const void* key)
{
    return std::memcmp(static_cast<const char*>(entry) + l.itemAt, key, 8 * size_t(l.keyWords)) == 0;
}

// Compares the stored hash first, so the key bytes are read only for likely matches. A table
// without buckets answers null, like an empty one.
void* lookup(void* const* buckets, uint64_t mask, const Layout& l, const void* key, uint64_t h)
{
    if (!buckets)
        return nullptr;
    for (void* e = buckets[bucketOf(h, mask)]; e; e = linkOf(e))
        if (hashOf(e, l) == h && keyEquals(e, l, key))
            return e;
    return nullptr;
}

// Takes the entry out of its chain without freeing it. The entry keeps its old link and contents,
// and the caller decides what happens to its memory.
void* unhook(void** buckets, uint64_t mask, const Layout& l, const void* key, uint64_t h)
{
    if (!buckets)
        return nullptr;
    void* prev = nullptr;
    // Singly linked chains have no way back, so the walk carries the predecessor; without one, the
    // bucket head itself must change.
    void** head = &buckets[bucketOf(h, mask)];
    for (void* e = *head; e; prev = e, e = linkOf(e)) {
        if (hashOf(e, l) == h && keyEquals(e, l, key)) {
            if (prev)
                storePtr(prev, linkOf(e));
            else
                *head = linkOf(e);
            return e;
        }
    }
    return nullptr;
}

// When from equals count the loop does not run and the answer is null, which is how an iteration
// ends after the last bucket.
void* firstFrom(void* const* buckets, uint64_t count, uint64_t from)
{
    for (uint64_t b = from; b < count; ++b)
        if (buckets[b])
            return buckets[b];
    return nullptr;
}

// The entry after `entry` in iteration order: its chain successor, or the
// head of the next non-empty bucket.
void* advance(void* const* buckets, uint64_t count, uint64_t mask, const Layout& l, void* entry)
{
    if (void* n = linkOf(entry))
        return n;
    // The bucket is derived from the stored hash, so mask must belong to the array the entry is
    // currently linked in.
    return firstFrom(buckets, count, bucketOf(hashOf(entry, l), mask) + 1);
}

void** newBuckets(uint64_t count)
{
    return static_cast<void**>(std::calloc(count, sizeof(void*)));
}

// Relinks every entry into a new bucket array for `wanted` items.
int rehash(void**& buckets, uint64_t& count, uint64_t& mask, void*& cursor, const Layout& l, uint64_t wanted)
{
    const uint64_t newCount = bucketCountFor(wanted);
    if (newCount == count)
        return 0;
    // The new array is obtained before any entry moves, so a failed allocation leaves the table,
    // its counts and the cursor as they were.
    void** fresh = newBuckets(newCount);
    if (!fresh)
        return -1;
    const uint64_t newMask = newCount - 1;
    cursor = buckets ? firstFrom(buckets, count, 0) : nullptr;
    while (cursor) {
        void* e = cursor;
        // Step on before relinking: storePtr below overwrites the link of e, and the rest of the
        // old chain would be unreachable.
        cursor = advance(buckets, count, mask, l, e);
        const char* key = itemOf(e, l);
        const uint64_t h = hashKey(key, l.keyWords);
        void* found = unhook(buckets, mask, l, key, h);
        if (found != e) {
            std::printf("CHshTblResize: error during ItemUnHook");
            continue;
        }
        // The stored hash does not depend on the bucket count, so only the mask changes. Entries
        // are relinked and not copied, so item pointers held by callers stay valid across a
        // resize.
        const uint64_t b = bucketOf(hashOf(e, l), newMask);
        storePtr(e, fresh[b]);
        fresh[b] = e;
    }
    std::free(buckets);
    buckets = fresh;
    count = newCount;
    mask = newMask;
    cursor = nullptr;
    return 0;
}

}  // namespace

// ---------------------------------------------------------------- pool

CHshTblItemPool::CHshTblItemPool(uint64_t entrySize, uint64_t slotsPerBlock)
    : m_nEntrySize(entrySize), m_nSlotsPerBlock(slotsPerBlock)
{
    // The parentheses null the array, which release relies on when it frees every slot, used or
    // not.
    m_ppBlocks = new char*[10]();
    m_nBlockEntries = 10;
}

CHshTblItemPool::~CHshTblItemPool()
{
    release();
}

// Takes ownership of run and puts it at the head, where allocItem takes the next one, so the run
// queued last is used first.
void CHshTblItemPool::queueRun(FreeRun* run)
{
    run->prev = nullptr;
    run->after = m_pzHead;
    if (m_pzHead)
        m_pzHead->prev = run;
    else
        m_pzTail = run;
    m_pzHead = run;
}

// The current run has already been taken off the list, so it is deleted separately. Only the
// bookkeeping goes; the blocks keep their memory.
void CHshTblItemPool::discardRuns()
{
    delete m_pzCurrent;
    m_pzCurrent = nullptr;
    while (m_pzHead) {
        FreeRun* next = m_pzHead->after;
        delete m_pzHead;
        m_pzHead = next;
    }
    m_pzTail = nullptr;
}

// Only the array of block pointers is replaced. The blocks stay in place, so entries already
// handed out remain valid.
bool CHshTblItemPool::growBlockArray()
{
    char** grown = new (std::nothrow) char*[m_nBlockEntries + 10]();
    if (!grown)
        return false;
    for (uint64_t i = 0; i < m_nBlockEntries; ++i)
        grown[i] = m_ppBlocks[i];
    delete[] m_ppBlocks;
    m_ppBlocks = grown;
    m_nBlockEntries += 10;
    return true;
}

// Index i must be an unused slot of the block array; allocItem passes the block count. Returns 0
// on success, -1 for no array or an index out of range, -2 when the block and -3 when its run
// cannot be allocated. The block is recorded only after both allocations succeed, so a failure
// changes nothing in the pool.
int CHshTblItemPool::addBlock(uint64_t i)
{
    if (!m_ppBlocks || i >= m_nBlockEntries)
        return -1;
    char* block = static_cast<char*>(std::calloc(m_nSlotsPerBlock ? m_nSlotsPerBlock : 1, m_nEntrySize));
    if (!block)
        return -2;
    FreeRun* run = new (std::nothrow) FreeRun{i, 0, m_nSlotsPerBlock, nullptr, nullptr};
    if (!run) {
        std::free(block);
        return -3;
    }
    m_ppBlocks[i] = block;
    ++m_nBlocks;
    queueRun(run);
    return 0;
}

// Hands out entries in address order from the current run, then takes the next queued run, and
// adds a block only when none is queued. Null means no entry could be given. There is no return of
// single entries: their space becomes available again through reset.
void* CHshTblItemPool::allocItem()
{
    // Blocks without slots can never give an entry.
    if (m_nSlotsPerBlock == 0 || !m_ppBlocks)
        return nullptr;
    if (!m_pzCurrent || m_pzCurrent->left == 0) {
        delete m_pzCurrent;
        m_pzCurrent = nullptr;
        if (!m_pzHead) {
            // Blocks are never freed singly, so the lowest empty entry is
            // the block count.
            if (m_nBlocks >= m_nBlockEntries && !growBlockArray())
                return nullptr;
            if (addBlock(m_nBlocks) != 0)
                return nullptr;
        }
        m_pzCurrent = m_pzHead;
        m_pzHead = m_pzHead->after;
        if (m_pzHead)
            m_pzHead->prev = nullptr;
        else
            m_pzTail = nullptr;
        if (m_pzCurrent->left == 0)
            return nullptr;
    }
    // With an entry size of 40 and next at 3, the entry starts 120 bytes into its block.
    void* entry = m_ppBlocks[m_pzCurrent->block] + m_pzCurrent->next * m_nEntrySize;
    ++m_pzCurrent->next;
    --m_pzCurrent->left;
    return entry;
}

// Makes every slot of every block available again without freeing blocks, so all entries handed
// out before become invalid. Reused slots still hold their old bytes.
void CHshTblItemPool::reset()
{
    discardRuns();
    for (uint64_t i = 0; i < m_nBlocks; ++i)
        queueRun(new FreeRun{i, 0, m_nSlotsPerBlock, nullptr, nullptr});
}

// Frees all blocks and leaves a pool that can give no more entries, since allocItem answers null
// without a block array. Calling it again does no harm.
void CHshTblItemPool::release()
{
    discardRuns();
    if (m_ppBlocks) {
        for (uint64_t i = 0; i < m_nBlockEntries; ++i)
            std::free(m_ppBlocks[i]);
        delete[] m_ppBlocks;
        m_ppBlocks = nullptr;
    }
    m_nBlockEntries = 0;
    m_nBlocks = 0;
}

// ---------------------------------------------------------------- fixed

namespace {
// Fixed entries hold the link at 0, the hash at 8 and the item from 16.
inline Layout fixLayout(uint32_t keyWords) { return Layout{8, 16, keyWords}; }
// Variable entries also keep the item's byte count at 8, which moves the hash to 16 and the item
// to 24.
inline Layout varLayout(uint32_t keyWords) { return Layout{16, 24, keyWords}; }
}  // namespace

// sizeHint sets both the starting bucket count and the number of entries in each pool block. If
// the buckets or the first block cannot be allocated, the object still exists, but inserts answer
// -1.
CHshTblFix::CHshTblFix(uint64_t sizeHint, uint32_t keyWords, uint32_t itemBytes)
    : m_nKeyWords(keyWords ? keyWords : 1), m_nItemBytes(itemBytes)
{
    const uint64_t count = bucketCountFor(sizeHint);
    m_apHshTbl = newBuckets(count);
    if (!m_apHshTbl) {
        std::printf("HSHTBL::CHshTblConstr: Out of memory (m_apHshTbl)\n");
        return;
    }
    m_nBuckets = count;
    m_nMask = count - 1;
    // An item must at least hold its key.
    if (m_nItemBytes < 8 * m_nKeyWords)
        m_nItemBytes = 8 * m_nKeyWords;
    // The 16 bytes hold the link and the hash: an item of 24 bytes takes an entry of 40.
    m_nEntrySize = m_nItemBytes + (m_nItemBytes % 8) + 16;
    try {
        m_pzPool = new CHshTblItemPool(m_nEntrySize, sizeHint);
        if (m_pzPool->addBlock(0) != 0)
            m_pzPool->release();
    } catch (...) {
        delete m_pzPool;
        m_pzPool = nullptr;
        std::free(m_apHshTbl);
        m_apHshTbl = nullptr;
        throw;
    }
}

// The entries live in the pool and clear walks them, so the pool must outlive that call.
CHshTblFix::~CHshTblFix()
{
    clear();
    std::free(m_apHshTbl);
    delete m_pzPool;
}

void* CHshTblFix::findItem(const uint64_t* key) const
{
    const Layout l = fixLayout(m_nKeyWords);
    void* e = lookup(m_apHshTbl, m_nMask, l, key, hashKey(key, m_nKeyWords));
    return e ? itemOf(e, l) : nullptr;
}

// Returns 0 for a new item, 1 when an equal key was present and its item was overwritten in place,
// -1 when nothing could be stored. It reads the table's full item size from item, even if the
// caller's object is smaller.
int CHshTblFix::insertItem(const void* item)
{
    if (!m_apHshTbl || !m_pzPool)
        return -1;
    const Layout l = fixLayout(m_nKeyWords);
    const uint64_t h = hashKey(item, m_nKeyWords);
    if (void* e = lookup(m_apHshTbl, m_nMask, l, item, h)) {
        std::memcpy(itemOf(e, l), item, m_nItemBytes);
        return 1;
    }
    void* e = m_pzPool->allocItem();
    if (!e)
        return -1;
    const uint64_t b = bucketOf(h, m_nMask);
    storePtr(e, m_apHshTbl[b]);
    storeWord(static_cast<char*>(e) + l.hashAt, h);
    std::memcpy(itemOf(e, l), item, m_nItemBytes);
    m_apHshTbl[b] = e;
    ++m_nItems;
    // From 256 buckets, the 513th item triggers growth to 1024. The result is ignored because a
    // failed resize leaves a working table with longer chains.
    if (m_nItems > 2 * m_nBuckets)
        resize(m_nItems);
    return 0;
}

// Unlike insertItem, leaves a present item unchanged and returns 1 with its address. After an
// insert, found is null and does not point to the new item.
int CHshTblFix::findOrInsertItem(const void* item, void** found)
{
    void* present = findItem(static_cast<const uint64_t*>(item));
    if (present) {
        if (found)
            *found = present;
        return 1;
    }
    if (found)
        *found = nullptr;
    return insertItem(item);
}

// Returns the start of the entry, not the item, which begins 16 bytes further on. The memory still
// belongs to the pool and m_nItems is not changed here.
void* CHshTblFix::ItemUnHook(const uint64_t* key)
{
    return unhook(m_apHshTbl, m_nMask, fixLayout(m_nKeyWords), key, hashKey(key, m_nKeyWords));
}

void CHshTblFix::clear()
{
    if (m_apHshTbl) {
        const Layout l = fixLayout(m_nKeyWords);
        m_pzCursor = firstFrom(m_apHshTbl, m_nBuckets, 0);
        while (m_pzCursor) {
            void* e = m_pzCursor;
            // Move the cursor first, while e is still linked in its chain.
            m_pzCursor = advance(m_apHshTbl, m_nBuckets, m_nMask, l, e);
            if (ItemUnHook(reinterpret_cast<const uint64_t*>(itemOf(e, l))))
                --m_nItems;
        }
        std::memset(m_apHshTbl, 0, m_nBuckets * sizeof(void*));
    }
    m_nItems = 0;
    m_pzCursor = nullptr;
    if (m_pzPool)
        m_pzPool->reset();
}

int CHshTblFix::resize(uint64_t wanted)
{
    return rehash(m_apHshTbl, m_nBuckets, m_nMask, m_pzCursor, fixLayout(m_nKeyWords), wanted);
}

void CHshTblFix::initIteration()
{
    m_pzCursor = m_apHshTbl ? firstFrom(m_apHshTbl, m_nBuckets, 0) : nullptr;
}

// The cursor is already past the returned item, so unhooking that item does not disturb the walk.
// An insert may resize the table, which ends the walk early.
void* CHshTblFix::nextItem()
{
    if (!m_pzCursor)
        return nullptr;
    const Layout l = fixLayout(m_nKeyWords);
    void* e = m_pzCursor;
    m_pzCursor = advance(m_apHshTbl, m_nBuckets, m_nMask, l, e);
    return itemOf(e, l);
}

// ---------------------------------------------------------------- variable

CHshTblVar::CHshTblVar(uint64_t sizeHint, uint32_t keyWords) : m_nKeyWords(keyWords ? keyWords : 1)
{
    try {
        const uint64_t count = bucketCountFor(sizeHint);
        m_apHshTbl = newBuckets(count);
        if (!m_apHshTbl) {
            std::printf("HSHTBL::CHshTblConstr: Out of memory (m_apHshTbl)\n");
            return;
        }
        m_nBuckets = count;
        m_nMask = count - 1;
    } catch (const std::bad_alloc& e) {
        std::printf("Error... exception std::bad_alloc thrown\n %s\n", e.what());
    } catch (...) {
        std::printf("Error... unhandled exception of some sort\n");
    }
}

CHshTblVar::~CHshTblVar()
{
    clear();
    std::free(m_apHshTbl);
}

void* CHshTblVar::findItem(const uint64_t* key) const
{
    const Layout l = varLayout(m_nKeyWords);
    void* e = lookup(m_apHshTbl, m_nMask, l, key, hashKey(key, m_nKeyWords));
    return e ? itemOf(e, l) : nullptr;
}

// Returns 0 for a new item, 1 when an equal key was overwritten, 2 when the new item is larger
// than the stored one, which is then left untouched, and -1 when bytes cannot cover the key or
// memory is lacking.
int CHshTblVar::insertItem(const void* item, uint32_t bytes)
{
    if (!m_apHshTbl || bytes < 8 * m_nKeyWords)
        return -1;
    const Layout l = varLayout(m_nKeyWords);
    const uint64_t h = hashKey(item, m_nKeyWords);
    if (void* e = lookup(m_apHshTbl, m_nMask, l, item, h)) {
        if (bytes > loadWord(static_cast<char*>(e) + 8))
            return 2;
        // The recorded size is also the limit for later replacements: after 32 bytes replace 40,
        // another 40 answers 2.
        storeWord(static_cast<char*>(e) + 8, bytes);
        std::memcpy(itemOf(e, l), item, bytes);
        return 1;
    }
    void* e = std::malloc(24 + size_t(bytes) + bytes % 8);
    if (!e)
        return -1;
    const uint64_t b = bucketOf(h, m_nMask);
    storePtr(e, m_apHshTbl[b]);
    storeWord(static_cast<char*>(e) + 8, bytes);
    storeWord(static_cast<char*>(e) + l.hashAt, h);
    std::memcpy(itemOf(e, l), item, bytes);
    m_apHshTbl[b] = e;
    ++m_nItems;
    if (m_nItems > 2 * m_nBuckets)
        resize(m_nItems);
    return 0;
}

// The returned entry came from malloc and now belongs to the caller, who must free it from this
// address, not from the item 24 bytes in.
void* CHshTblVar::ItemUnHook(const uint64_t* key)
{
    return unhook(m_apHshTbl, m_nMask, varLayout(m_nKeyWords), key, hashKey(key, m_nKeyWords));
}

void CHshTblVar::clear()
{
    if (m_apHshTbl) {
        const Layout l = varLayout(m_nKeyWords);
        m_pzCursor = firstFrom(m_apHshTbl, m_nBuckets, 0);
        while (m_pzCursor) {
            void* e = m_pzCursor;
            // The successor must be read before e is freed below, since the link lies inside the
            // entry.
            m_pzCursor = advance(m_apHshTbl, m_nBuckets, m_nMask, l, e);
            if (void* out = ItemUnHook(reinterpret_cast<const uint64_t*>(itemOf(e, l))))
                std::free(out);
        }
        std::memset(m_apHshTbl, 0, m_nBuckets * sizeof(void*));
    }
    m_nItems = 0;
    m_pzCursor = nullptr;
}

int CHshTblVar::resize(uint64_t wanted)
{
    return rehash(m_apHshTbl, m_nBuckets, m_nMask, m_pzCursor, varLayout(m_nKeyWords), wanted);
}
