// Chained hash tables keyed by the first n 64-bit words of an item.
// CHshTblFix stores items of one fixed length, carved from large blocks of
// its own item pool; CHshTblVar stores items of per-insertion length, each
// on the heap.  Keys compare as raw words (labels, pointers, bit patterns).
// Pointers handed out stay valid until the table is cleared or destroyed: a
// growth relinks entries without moving them.  Not thread-safe; even an
// iteration writes the table (its cursor).
#ifndef CHSHTBL_H
#define CHSHTBL_H

#include <cstdint>

// The block pool of one CHshTblFix.
class CHshTblItemPool {
public:
    CHshTblItemPool(uint64_t entrySize, uint64_t slotsPerBlock);
    ~CHshTblItemPool();
    CHshTblItemPool(const CHshTblItemPool&) = delete;
    CHshTblItemPool& operator=(const CHshTblItemPool&) = delete;

    // One entry of the pool's entry size, or null when none can be had.
    void* allocItem();
    // Allocates block i and queues its slots: 0, -1 beyond the block array,
    // -2 no memory for the block, -3 no memory for its run record.
    int addBlock(uint64_t i);
    // Makes every slot of every block free again; no block is freed.
    void reset();
    // Frees every block, the block array and every run record.
    void release();
    uint64_t queryNumBlocks() const { return m_nBlocks; }

private:
    struct FreeRun {
        uint64_t block;
        uint64_t next;
        uint64_t left;
        FreeRun* prev;
        FreeRun* after;
    };
    bool growBlockArray();
    void queueRun(FreeRun* run);
    void discardRuns();

    char** m_ppBlocks = nullptr;
    uint64_t m_nBlockEntries = 0;
    uint64_t m_nBlocks = 0;
    uint64_t m_nEntrySize;
    uint64_t m_nSlotsPerBlock;
    FreeRun* m_pzCurrent = nullptr;
    FreeRun* m_pzHead = nullptr;
    FreeRun* m_pzTail = nullptr;
};

class CHshTblFix {
public:
    // sizeHint: expected number of items (also the slots per pool block);
    // keyWords: n >= 1; itemBytes: length of an item, key first.
    CHshTblFix(uint64_t sizeHint, uint32_t keyWords, uint32_t itemBytes);
    virtual ~CHshTblFix();
    CHshTblFix(const CHshTblFix&) = delete;
    CHshTblFix& operator=(const CHshTblFix&) = delete;

    uint64_t QryTotal() const { return m_nItems; }
    // The stored item with these n key words, or null.
    void* findItem(const uint64_t* key) const;
    // 0 inserted, 1 an item with that key was overwritten, -1 no entry.
    int insertItem(const void* item);
    // 1 the key exists (*found receives the stored item); 0 a copy was
    // inserted (*found null); -1 no entry (*found null).
    int findOrInsertItem(const void* item, void** found);
    // Unlinks the entry with this key from its chain and answers it (its
    // storage stays with the pool), null when the key is absent.  The item
    // count is not changed.
    void* ItemUnHook(const uint64_t* key);
    // Removes every item; the pool keeps its blocks for refilling.
    void clear();
    // Grows the bucket array for `wanted` items: 0 done or nothing to do,
    // -1 no new bucket array.
    int resize(uint64_t wanted);
    void initIteration();
    // The item under the cursor, or null at the end; advances the cursor.
    void* nextItem();

    uint64_t queryBucketCount() const { return m_nBuckets; }
    uint64_t queryPoolBlockCount() const { return m_pzPool ? m_pzPool->queryNumBlocks() : 0; }

private:
    void** m_apHshTbl = nullptr;
    uint64_t m_nMask = 0;
    uint64_t m_nBuckets = 0;
    uint64_t m_nItems = 0;
    CHshTblItemPool* m_pzPool = nullptr;
    void* m_pzCursor = nullptr;
    uint32_t m_nKeyWords;
    uint32_t m_nItemBytes;
    uint32_t m_nEntrySize = 0;
};

class CHshTblVar {
public:
    CHshTblVar(uint64_t sizeHint, uint32_t keyWords);
    virtual ~CHshTblVar();
    CHshTblVar(const CHshTblVar&) = delete;
    CHshTblVar& operator=(const CHshTblVar&) = delete;

    uint64_t QryTotal() const { return m_nItems; }
    void* findItem(const uint64_t* key) const;
    // 0 inserted; 1 overwritten (the stored length becomes `bytes`); 2 the
    // stored item is shorter than `bytes` (nothing changed); -1 no memory.
    int insertItem(const void* item, uint32_t bytes);
    // Unlinks the entry with this key and answers it, null when absent.  The
    // entry then belongs to the caller, who releases it with std::free.  The
    // item count is not changed.
    void* ItemUnHook(const uint64_t* key);
    void clear();
    int resize(uint64_t wanted);

    uint64_t queryBucketCount() const { return m_nBuckets; }

private:
    void** m_apHshTbl = nullptr;
    uint64_t m_nMask = 0;
    uint64_t m_nBuckets = 0;
    uint64_t m_nItems = 0;
    void* m_pzCursor = nullptr;
    uint32_t m_nKeyWords;
};

#endif
