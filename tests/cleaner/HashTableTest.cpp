/*
 * Exercises two hash tables keyed by leading 64-bit words: one takes its item size at
 * construction, the other a byte length with each insert. Return codes tell a fresh insert from
 * one that met its key, so the tests follow those codes together with the item and bucket counts.
 * Iteration is a cursor inside the table, started by initIteration and moved by nextItem, and
 * growth of the table ends it. Small tests pin sizing, overwriting, clearing and iteration
 * separately, and the last runs both tables beside a std::unordered_map.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <unordered_map>

#include "CHshTbl.h"

namespace {

// The key words come first because the tables read the key from the start of an item; lookups pass
// only k, inserts the whole struct.
struct Item2 {
    uint64_t k[2];
    uint64_t payload;
};

struct PairHash {
    size_t operator()(const std::pair<uint64_t, uint64_t>& p) const { return std::hash<uint64_t>()(p.first * 31 + p.second); }
};

}  // namespace

TEST(HashTable, BucketCountsFromSizeHints)
{
    struct Row {
        uint64_t hint, buckets;
    };
    // The count is the hint rounded up to a power of two, with a floor of 256: 257 gives 512 and
    // 1000 gives 1024.
    for (Row r : {Row{0, 256}, Row{1, 256}, Row{256, 256}, Row{257, 512}, Row{1000, 1024}}) {
        CHshTblFix fix(r.hint, 1, 8);
        CHshTblVar var(r.hint, 1);
        EXPECT_EQ(fix.queryBucketCount(), r.buckets) << r.hint;
        EXPECT_EQ(var.queryBucketCount(), r.buckets) << r.hint;
    }
}

TEST(HashTable, GrowsWhenItemsExceedTwiceTheBuckets)
{
    // The insert that takes the total past twice the buckets multiplies the buckets by four: 513 >
    // 512 gives 1024, then 2049 > 2048 gives 4096.
    CHshTblFix t(256, 1, 8);
    for (uint64_t i = 1; i <= 512; ++i)
        ASSERT_EQ(t.insertItem(&i), 0);
    EXPECT_EQ(t.queryBucketCount(), 256u);
    uint64_t k = 513;
    t.insertItem(&k);
    EXPECT_EQ(t.queryBucketCount(), 1024u);
    for (k = 514; k <= 2048; ++k)
        t.insertItem(&k);
    EXPECT_EQ(t.queryBucketCount(), 1024u);
    t.insertItem(&k);  // 2049th
    EXPECT_EQ(t.queryBucketCount(), 4096u);
    EXPECT_EQ(t.QryTotal(), 2049u);
    for (uint64_t i = 1; i <= 2049; ++i)
        ASSERT_NE(t.findItem(&i), nullptr) << i;
}

TEST(HashTable, OverwriteAndFindOrInsert)
{
    CHshTblFix t(10, 2, sizeof(Item2));
    Item2 a{{1, 2}, 10}, b{{1, 2}, 20}, swapped{{2, 1}, 30}, last{{1, 3}, 40};
    EXPECT_EQ(t.insertItem(&a), 0);
    EXPECT_EQ(t.insertItem(&b), 1);
    EXPECT_EQ(t.QryTotal(), 1u);
    EXPECT_EQ(static_cast<Item2*>(t.findItem(a.k))->payload, 20u);
    // Word order and the last word both matter.
    EXPECT_EQ(t.findItem(swapped.k), nullptr);
    EXPECT_EQ(t.findItem(last.k), nullptr);

    // A non-null start value, so that the null seen afterwards must have been written by the call
    // for a newly inserted key.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(t.findOrInsertItem(&swapped, &out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(static_cast<Item2*>(t.findItem(swapped.k))->payload, 30u);
    Item2 again{{2, 1}, 99};
    // The key is present, so the call answers 1 and hands back the stored item; the 99 is dropped
    // and 30 stays.
    EXPECT_EQ(t.findOrInsertItem(&again, &out), 1);
    EXPECT_EQ(out, t.findItem(swapped.k));
    EXPECT_EQ(static_cast<Item2*>(out)->payload, 30u);
}

TEST(HashTable, VariableLengthItems)
{
    CHshTblVar t(10, 1);
    uint64_t longItem[3] = {7, 1, 2};
    uint64_t shortItem[2] = {7, 5};
    EXPECT_EQ(t.insertItem(longItem, 24), 0);
    // The shorter item replaces the 24 bytes held, and later inserts are measured against its 16
    // bytes. Code 2 below therefore means the key was found but the item did not fit, and the 5
    // stays.
    EXPECT_EQ(t.insertItem(shortItem, 16), 1);
    EXPECT_EQ(static_cast<uint64_t*>(t.findItem(longItem))[1], 5u);
    EXPECT_EQ(t.insertItem(longItem, 24), 2);  // longer than what is stored now
    EXPECT_EQ(static_cast<uint64_t*>(t.findItem(longItem))[1], 5u);
    EXPECT_EQ(t.QryTotal(), 1u);
}

TEST(HashTable, SizeHintZeroGivesNoEntries)
{
    // A hint of 0 still gets the minimum of 256 buckets, but these inserts answer -1 and store
    // nothing.
    CHshTblFix t(0, 1, 8);
    for (uint64_t k = 1; k <= 3; ++k)
        EXPECT_EQ(t.insertItem(&k), -1);
    EXPECT_EQ(t.QryTotal(), 0u);
}

TEST(HashTable, ClearKeepsPoolBlocksForRefilling)
{
    CHshTblFix t(100, 1, 16);
    for (uint64_t i = 0; i < 250; ++i) {
        uint64_t item[2] = {i, i * i};
        ASSERT_EQ(t.insertItem(item), 0);
    }
    const uint64_t blocks = t.queryPoolBlockCount();
    // 250 items with a hint of 100 take three blocks, which fits 100 items to a block. Refilling
    // with as many items after clear must not add a fourth.
    EXPECT_EQ(blocks, 3u);
    t.clear();
    EXPECT_EQ(t.QryTotal(), 0u);
    t.initIteration();
    EXPECT_EQ(t.nextItem(), nullptr);
    uint64_t k = 5;
    EXPECT_EQ(t.findItem(&k), nullptr);
    for (uint64_t i = 0; i < 250; ++i) {
        uint64_t item[2] = {i + 1000, i};
        ASSERT_EQ(t.insertItem(item), 0);
    }
    EXPECT_EQ(t.queryPoolBlockCount(), blocks);
}

TEST(HashTable, IterationVisitsEveryItemOnceAndStopsAfterGrowth)
{
    CHshTblFix t(256, 1, 8);
    std::set<uint64_t> inserted;
    for (uint64_t i = 0; i < 500; ++i) {
        uint64_t k = i * 7919;
        t.insertItem(&k);
        inserted.insert(k);
    }
    std::set<uint64_t> seen;
    t.initIteration();
    while (void* item = t.nextItem())
        EXPECT_TRUE(seen.insert(*static_cast<uint64_t*>(item)).second);
    EXPECT_EQ(seen, inserted);

    t.initIteration();
    ASSERT_NE(t.nextItem(), nullptr);
    // The 500 items are within the limit of 512, so the 13th new key, 100012, triggers growth. The
    // iteration begun before it then ends instead of walking the rebuilt buckets.
    for (uint64_t k = 100000; t.queryBucketCount() == 256; ++k)
        t.insertItem(&k);
    EXPECT_EQ(t.nextItem(), nullptr);
}

// Both tables against std::unordered_map over a random sequence of
// inserts, finds and removals (unhooks), through several growths.
TEST(HashTable, AgreesWithUnorderedMapOnRandomOperations)
{
    std::mt19937_64 rng(12345);
    CHshTblFix fix(64, 2, sizeof(Item2));
    CHshTblVar var(64, 2);
    std::unordered_map<std::pair<uint64_t, uint64_t>, uint64_t, PairHash> ref;
    for (int step = 0; step < 20000; ++step) {
        // The narrow key range, 3000 x 4 pairs, makes repeated keys common, so overwrites, hits
        // and successful removals all occur. Braced initializers run left to right, which keeps
        // the sequence fixed for the seed.
        Item2 it{{rng() % 3000, rng() % 4}, rng()};
        const auto key = std::make_pair(it.k[0], it.k[1]);
        const int op = static_cast<int>(rng() % 10);
        if (op < 5) {
            const bool present = ref.count(key) > 0;
            ASSERT_EQ(fix.insertItem(&it), present ? 1 : 0);
            ASSERT_EQ(var.insertItem(&it, sizeof it), present ? 1 : 0);
            ref[key] = it.payload;
        } else if (op < 8) {
            auto r = ref.find(key);
            auto* f = static_cast<Item2*>(fix.findItem(it.k));
            auto* v = static_cast<Item2*>(var.findItem(it.k));
            if (r == ref.end()) {
                ASSERT_EQ(f, nullptr);
                ASSERT_EQ(v, nullptr);
            } else {
                ASSERT_NE(f, nullptr);
                ASSERT_NE(v, nullptr);
                ASSERT_EQ(f->payload, r->second);
                ASSERT_EQ(v->payload, r->second);
            }
        } else {
            const bool present = ref.erase(key) > 0;
            void* f = fix.ItemUnHook(it.k);
            void* v = var.ItemUnHook(it.k);
            ASSERT_EQ(f != nullptr, present);
            ASSERT_EQ(v != nullptr, present);
            // An item unhooked from the variable-length table belongs to the caller and is
            // released with free, which accepts the null of a missing key. The fixed-size table's
            // item is not freed here.
            std::free(v);
        }
    }
    EXPECT_GT(fix.queryBucketCount(), 256u);
    EXPECT_GT(var.queryBucketCount(), 256u);
    for (const auto& [key, payload] : ref) {
        const uint64_t k[2] = {key.first, key.second};
        auto* f = static_cast<Item2*>(fix.findItem(k));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->payload, payload);
        EXPECT_EQ(static_cast<Item2*>(var.findItem(k))->payload, payload);
    }
}
