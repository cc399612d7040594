// Recovering the bridge chains of a joined loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "NodeMap2D.h"
#include "PlanarLoopHelpers.h"
#include "SM_alloc.h"
#include "qorJoinFaceLoops.h"

namespace {

// A loop point: its id and its position in the parameter plane. Ids must be distinct across the
// loops of one case, because joined loops are given by id alone.
struct Node {
    int id;
    double u, v;
};

// The source loops one after the other, and a joined loop given by ids;
// points of the joined loop that are in no source loop are bridge points at
// made-up positions.
struct Chains {
    // `ends` holds, for each loop, the index one past its last point in the flat arrays: `kOuter`
    // with `kHoleA` gives {4, 8}.
    std::vector<int> ends, ids;
    std::vector<double> u, v;
    std::vector<int> joinedIds;
    std::vector<double> joinedU, joinedV;
    // Starts at -1, so a test that sees 0 knows the call wrote it.
    int count = -1;
    std::vector<int> lengths, chainIds;
    NodeMap2D map;

    explicit Chains(const std::vector<std::vector<Node>>& loops)
    {
        for (const auto& loop : loops) {
            for (const Node& n : loop) {
                ids.push_back(n.id);
                u.push_back(n.u);
                v.push_back(n.v);
            }
            ends.push_back(static_cast<int>(ids.size()));
        }
    }
    // Sets up the joined loop for `run()`, so it goes first unless the joined arrays are filled
    // directly. Source points keep their own positions; a bridge point gets one outside the source
    // squares, such as (200, -200) for id 100.
    void join(const std::vector<int>& joined)
    {
        joinedIds = joined;
        joinedU.clear();
        joinedV.clear();
        for (int id : joined) {
            const auto it = std::find(ids.begin(), ids.end(), id);
            // For an id in no source loop, k equals `ids.size()`, so `u[k]` and `v[k]` may be read
            // only after the test against `end()`.
            const size_t k = static_cast<size_t>(it - ids.begin());
            joinedU.push_back(it != ids.end() ? u[k] : 100.0 + id);
            joinedV.push_back(it != ids.end() ? v[k] : -100.0 - id);
        }
    }
    int run()
    {
        return collectBridgeChains2D(static_cast<int>(ends.size()), ends.data(), ids.data(), u.data(), v.data(),
                                     static_cast<int>(joinedIds.size()), joinedIds.data(), joinedU.data(),
                                     joinedV.data(), &count, &lengths, &chainIds, &map);
    }
    // The chains as lists of ids.
    std::vector<std::vector<int>> chains() const
    {
        // Cuts the flat `chainIds` into pieces by the running offset `at`: lengths 3, 2 over 1,
        // 100, 5, 2, 9 give {1, 100, 5} and {2, 9}. The loop is bounded by `count`, since
        // `lengths` may hold more entries than there are chains.
        std::vector<std::vector<int>> out;
        size_t at = 0;
        for (int c = 0; c < count; ++c) {
            const size_t n = static_cast<size_t>(lengths[static_cast<size_t>(c)]);
            out.emplace_back(chainIds.begin() + static_cast<long>(at), chainIds.begin() + static_cast<long>(at + n));
            at += n;
        }
        return out;
    }
};

// The outer loop runs counterclockwise and both holes clockwise.
const std::vector<Node> kOuter = {{1, 0, 0}, {2, 10, 0}, {3, 10, 10}, {4, 0, 10}};
const std::vector<Node> kHoleA = {{5, 4, 4}, {6, 4, 6}, {7, 6, 6}, {8, 6, 4}};
const std::vector<Node> kHoleB = {{9, 7, 7}, {10, 7, 8}, {11, 8, 8}, {12, 8, 7}};

}  // namespace

TEST(CollectBridgeChains2D, EachBridgeOnceFromSourcePointToSourcePoint)
{
    struct Case {
        const char* name;
        std::vector<std::vector<Node>> loops;
        std::vector<int> joined;
        std::vector<std::vector<int>> chains;
    };
    // A joined loop walks each bridge twice, out and back: 1, 100, 101, 5 on the way to the hole
    // and 5, 101, 100, 1 on the return. The expected chain is listed once, in the direction first
    // walked.
    const Case cases[] = {
        {"one bridge of two points",
         {kOuter, kHoleA},
         {1, 100, 101, 5, 6, 7, 8, 5, 101, 100, 1, 2, 3, 4},
         {{1, 100, 101, 5}}},
        {"a bridge without bridge points",
         {kOuter, kHoleA},
         {1, 5, 6, 7, 8, 5, 1, 2, 3, 4},
         {{1, 5}}},
        {"two holes, one of each kind",
         {kOuter, kHoleA, kHoleB},
         {1, 100, 5, 6, 7, 8, 5, 100, 1, 2, 9, 10, 11, 12, 9, 2, 3, 4},
         {{1, 100, 5}, {2, 9}}},
        {"a hole bridged to a hole",
         {kOuter, kHoleA, kHoleB},
         {1, 100, 5, 6, 200, 9, 10, 11, 12, 9, 200, 6, 7, 8, 5, 100, 1, 2, 3, 4},
         {{1, 100, 5}, {6, 200, 9}}},
        {"one loop", {kOuter}, {1, 2, 3, 4}, {}},
    };
    for (const Case& c : cases) {
        Chains t(c.loops);
        t.join(c.joined);
        EXPECT_EQ(t.run(), 0) << c.name;
        EXPECT_EQ(t.count, static_cast<int>(c.chains.size())) << c.name;
        EXPECT_EQ(t.chains(), c.chains) << c.name;
        // The result vectors are sized by the input, at least five entries per loop and per joined
        // point, so their sizes don't tell how much is filled.
        EXPECT_GE(t.lengths.size(), 5 * c.loops.size()) << c.name;
        EXPECT_GE(t.chainIds.size(), 5 * c.joined.size()) << c.name;
        // The map holds exactly the chain points, at their joined positions.
        std::set<int> members;
        for (const auto& chain : c.chains)
            members.insert(chain.begin(), chain.end());
        EXPECT_EQ(t.map.size(), members.size()) << c.name;
        // Ids met twice in the joined loop are looked up both times; points on no chain are
        // skipped.
        for (size_t i = 0; i < t.joinedIds.size(); ++i) {
            Node2DRecord record;
            if (nodeMapFind(&t.map, t.joinedIds[i], &record) != 0)
                continue;
            EXPECT_EQ(record.u, t.joinedU[i]) << c.name << " " << record.id;
            EXPECT_EQ(record.v, t.joinedV[i]) << c.name << " " << record.id;
        }
    }
}

TEST(CollectBridgeChains2D, AnErrorInsideAnswersOne)
{
    Chains t({kOuter, kHoleA});
    t.join({1, 100, 5, 6, 7, 8, 5, 100, 1, 2, 3, 4});
    SM_test_fail_allocation_after(1);
    EXPECT_EQ(t.run(), 1);
    SM_test_fail_allocation_after(0);
    // A failed run must reset the count, which began at -1.
    EXPECT_EQ(t.count, 0);
    // The same object is run again, so the failed call must leave the vectors and the map fit for
    // reuse.
    EXPECT_EQ(t.run(), 0);
    EXPECT_EQ(t.chains(), (std::vector<std::vector<int>>{{1, 100, 5}}));
}

// The chains of what the loop joiner makes: each bridge once, its new nodes
// between a hole node and a node of the loop it was joined to.
TEST(CollectBridgeChains2D, RecoversTheJoinersBridges)
{
    // Each side contributes `per` points from its starting corner and leaves the end corner to the
    // next side, so no corner is doubled and the loop has 4 * `per` points.
    auto square = [](double u0, double v0, double side, int per, int firstId) {
        std::vector<Node> nodes;
        const double step = side / per;
        const double corners[4][2] = {{u0, v0}, {u0 + side, v0}, {u0 + side, v0 + side}, {u0, v0 + side}};
        const double dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < per; ++i)
                nodes.push_back({firstId++, corners[s][0] + dirs[s][0] * step * i,
                                 corners[s][1] + dirs[s][1] * step * i});
        return nodes;
    };
    // The ids become 1 to 40, 101 to 108 and 201 to 208, the ranges `loopOf` relies on below.
    Chains t({square(0, 0, 20, 10, 1), square(12, 1, 2, 2, 101), square(4, 15, 2, 2, 201)});
    const std::vector<double> sizes(t.ids.size(), 1.0);
    JoinRequest request;
    request.elementSize = 1.0;
    request.elementKind = 4;
    request.lineLoopStart = 3;
    const int room = 1000;
    int maxNodeId = 0, status = -1, outCount = 0, newCount = 0, positionCount = 0;
    std::vector<int> outIds(room), newIds(room), positions(room);
    std::vector<double> outU(room), outV(room), outSizes(room), newU(room), newV(room), newSizes(room);
    ASSERT_EQ(joinFaceLoops(&request, 3, t.ends.data(), t.ids.data(), t.u.data(), t.v.data(), nullptr, sizes.data(),
                            &maxNodeId, room, &outCount, outIds.data(), outU.data(), outV.data(), outSizes.data(),
                            room, &newCount, newIds.data(), room, &positionCount, positions.data(), newU.data(),
                            newV.data(), newSizes.data(), nullptr, &status),
              0);
    ASSERT_EQ(status, 0);
    // Only the first `outCount` entries are filled, and `run()` takes the point count from the
    // vector's size, so the tail is cut off. Copying directly instead of calling `join()` keeps
    // the joiner's real positions for new nodes.
    t.joinedIds.assign(outIds.begin(), outIds.begin() + outCount);
    t.joinedU.assign(outU.begin(), outU.begin() + outCount);
    t.joinedV.assign(outV.begin(), outV.begin() + outCount);
    ASSERT_EQ(t.run(), 0);

    // Joining three loops into one takes two bridges.
    ASSERT_EQ(t.count, 2);
    const std::set<int> created(newIds.begin(), newIds.begin() + newCount);
    std::set<int> inChains;
    // Valid for source ids only, which is why both chain ends are first checked not to be created
    // nodes.
    auto loopOf = [](int id) { return id > 200 ? 2 : id > 100 ? 1 : 0; };
    for (const auto& chain : t.chains()) {
        ASSERT_GE(chain.size(), 2u);
        EXPECT_EQ(created.count(chain.front()), 0u);
        EXPECT_EQ(created.count(chain.back()), 0u);
        EXPECT_NE(loopOf(chain.front()), loopOf(chain.back()));
        // Visits interior points only; a chain of two points has none.
        for (size_t i = 1; i + 1 < chain.size(); ++i) {
            EXPECT_EQ(created.count(chain[i]), 1u) << chain[i];
            inChains.insert(chain[i]);
        }
    }
    // Equality also catches a created node that ended up in no chain.
    EXPECT_EQ(inChains, created);
}
