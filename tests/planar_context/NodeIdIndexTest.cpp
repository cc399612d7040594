// The planar context's node index against an ordered map on random
// sequences of insertions, lookups, erasures, clears, copies and swaps:
// every answer and the set of entries must be the map's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "NodeIdIndex.h"

namespace {

using IndexEntries = std::vector<std::pair<int32_t, int32_t>>;

IndexEntries sortedEntriesOf(const NodeIdIndex& index)
{
    IndexEntries entries(index.begin(), index.end());
    std::sort(entries.begin(), entries.end());
    return entries;
}

IndexEntries entriesOfMap(const std::map<int32_t, int32_t>& map) { return IndexEntries(map.begin(), map.end()); }

// Ids drawn by the id kind of a case: dense small, dense around a large
// base (sequential appends), or anywhere in int32 with the extremes.
struct IdDraw {
    int kind;
    int32_t span;
    int32_t base;
    int32_t operator()(std::mt19937_64& rng) const
    {
        if (kind == 2) {
            const int pick = static_cast<int>(rng() % 16);
            if (pick == 0)
                return std::numeric_limits<int32_t>::min();
            if (pick == 1)
                return std::numeric_limits<int32_t>::max();
            if (pick == 2)
                return static_cast<int32_t>(rng() % 5) - 2;
            return static_cast<int32_t>(static_cast<uint32_t>(rng()));
        }
        return base + static_cast<int32_t>(rng() % static_cast<uint64_t>(span));
    }
};

void expectSameAnswers(const NodeIdIndex& index, const std::map<int32_t, int32_t>& map, int32_t id)
{
    const auto it = index.find(id);
    const auto mt = map.find(id);
    ASSERT_EQ(it == index.end(), mt == map.end()) << id;
    EXPECT_EQ(index.count(id), map.count(id)) << id;
    if (mt != map.end()) {
        EXPECT_EQ(it->first, id);
        EXPECT_EQ(it->second, mt->second) << id;
        EXPECT_EQ(index.at(id), mt->second);
    } else {
        EXPECT_THROW(index.at(id), std::out_of_range);
    }
}

}  // namespace

TEST(NodeIdIndex, RandomSequencesAnswerAsAnOrderedMap)
{
    const IdDraw draws[] = {
        {0, 40, 1},                // a few ids, many repeats and erasures
        {0, 16, 1},                // a small table: probe runs wrap past its end
        {0, 15, -7},
        {0, 3000, 1},              // dense, grows through several rehashes
        {1, 200000, 1 << 30},      // large ids in a band
        {1, 5000, -2500},          // negative and positive ids
        {2, 0, 0},                 // anywhere, with INT32_MIN and INT32_MAX
    };
    for (int c = 0; c < 7; ++c) {
        const IdDraw& draw = draws[c];
        std::mt19937_64 rng(0x51ED0000u + static_cast<unsigned>(c));
        NodeIdIndex index;
        std::map<int32_t, int32_t> map;
        for (int step = 0; step < 60000; ++step) {
            const int op = static_cast<int>(rng() % 100);
            const int32_t id = draw(rng);
            if (op < 50) {
                const int32_t position = static_cast<int32_t>(rng() % 1000000) - 10;
                const auto added = index.emplace(id, position);
                const auto mapped = map.emplace(id, position);
                ASSERT_EQ(added.second, mapped.second) << c << " step " << step;
                EXPECT_EQ(added.first->first, id);
                EXPECT_EQ(added.first->second, mapped.first->second);
            } else if (op < 72) {
                expectSameAnswers(index, map, id);
            } else if (op < 84) {
                const auto it = index.find(id);
                if (it != index.end())
                    index.erase(it);
                map.erase(id);
            } else if (op < 94) {
                ASSERT_EQ(index.erase(id), map.erase(id)) << c << " step " << step;
            } else if (op < 95 && rng() % 8 == 0) {
                index.clear();
                map.clear();
                EXPECT_TRUE(index.empty());
            } else if (op < 97) {
                index.reserve(static_cast<std::size_t>(rng() % 5000));
            } else if (op < 98) {
                NodeIdIndex copy = index;
                EXPECT_TRUE(copy == index);
                NodeIdIndex other;
                other.swap(copy);
                EXPECT_TRUE(other == index);
                EXPECT_TRUE(copy.empty());
                index = other;
            }
            ASSERT_EQ(index.size(), map.size()) << c << " step " << step;
            if (step % 997 == 0) {
                ASSERT_EQ(sortedEntriesOf(index), entriesOfMap(map)) << c << " step " << step;
                for (const auto& entry : map)
                    expectSameAnswers(index, map, entry.first);
            }
        }
        EXPECT_EQ(sortedEntriesOf(index), entriesOfMap(map)) << c;
        EXPECT_EQ(static_cast<std::size_t>(std::distance(index.begin(), index.end())), map.size());
    }
}

TEST(NodeIdIndex, EqualityAndEraseAroundCollidingRuns)
{
    // Ids that share home slots: multiples of the table size collide under
    // a multiplicative hash only by chance, so force long runs by filling
    // the table to its limit and erasing from the middle of the runs.
    for (int32_t base : {1, -1000000, std::numeric_limits<int32_t>::max() - 5000}) {
        NodeIdIndex index;
        std::map<int32_t, int32_t> map;
        for (int32_t k = 0; k < 4096; ++k) {
            index.emplace(base + k, k);
            map.emplace(base + k, k);
        }
        for (int32_t k = 0; k < 4096; k += 3) {
            ASSERT_EQ(index.erase(base + k), 1u);
            map.erase(base + k);
        }
        for (int32_t k = 0; k < 4096; ++k)
            expectSameAnswers(index, map, base + k);
        NodeIdIndex rebuilt;
        for (const auto& entry : map)
            rebuilt.emplace(entry.first, entry.second);
        EXPECT_TRUE(rebuilt == index);
        rebuilt.erase(rebuilt.find(base + 1));
        rebuilt.emplace(base + 1, -7);
        EXPECT_FALSE(rebuilt == index);
    }
    // A probe run that wraps past the table's end: in a table of 16 slots,
    // ids whose home is the last slot and the first; erasing the one at the
    // end must leave those at the start findable.
    std::vector<int32_t> lastHome, firstHome;
    for (int32_t id = 1; id < 100000 && (lastHome.size() < 3 || firstHome.size() < 3); ++id) {
        const uint32_t home = (static_cast<uint32_t>(id) * 0x9E3779B9u) >> 28;
        if (home == 15 && lastHome.size() < 3)
            lastHome.push_back(id);
        if (home == 0 && firstHome.size() < 3)
            firstHome.push_back(id);
    }
    ASSERT_EQ(lastHome.size(), 3u);
    ASSERT_EQ(firstHome.size(), 3u);
    for (int drop = 0; drop < 6; ++drop) {
        NodeIdIndex wrapped;
        std::map<int32_t, int32_t> map;
        for (int k = 0; k < 3; ++k) {
            wrapped.emplace(lastHome[k], k);
            map.emplace(lastHome[k], k);
            wrapped.emplace(firstHome[k], 10 + k);
            map.emplace(firstHome[k], 10 + k);
        }
        const int32_t gone = drop < 3 ? lastHome[drop] : firstHome[drop - 3];
        wrapped.erase(wrapped.find(gone));
        map.erase(gone);
        for (int k = 0; k < 3; ++k) {
            expectSameAnswers(wrapped, map, lastHome[k]);
            expectSameAnswers(wrapped, map, firstHome[k]);
        }
    }
    NodeIdIndex none;
    EXPECT_TRUE(none.begin() == none.end());
    EXPECT_TRUE(none.find(0) == none.end());
    EXPECT_EQ(none.erase(std::numeric_limits<int32_t>::min()), 0u);
    none.emplace(std::numeric_limits<int32_t>::min(), 3);
    EXPECT_EQ(none.size(), 1u);
    EXPECT_EQ(none.begin()->first, std::numeric_limits<int32_t>::min());
    EXPECT_FALSE(none.emplace(std::numeric_limits<int32_t>::min(), 4).second);
    EXPECT_EQ(none.at(std::numeric_limits<int32_t>::min()), 3);
}
