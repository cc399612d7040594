// Boundary edges of a patch of host elements for an anchor-point remesh:
// edges of one element, in that element's direction, ordered by the node
// they are stored under; a closed patch or a bad element fails with 1 and
// leaves the record without pairs.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "SM_alloc.h"
#include "pass_patchedges.h"

namespace {

// Builds the flat arrays that collectPatchBoundaryFrozenEdges reads: one id and one count per
// element, four node slots per element, and three coordinates per node.
struct PatchInput {
    std::vector<int> elementIds, nodeCounts, elementNodes;
    std::vector<int> nodeIds;
    std::vector<double> xyz;

    void element(int id, std::vector<int> corners)
    {
        elementIds.push_back(id);
        nodeCounts.push_back(static_cast<int>(corners.size()));
        // The count is taken before this padding, otherwise a triangle would be stored as a
        // quadrilateral. {1, 2, 3} gives count 3 and the slots 1, 2, 3, 0.
        corners.resize(4, 0);
        elementNodes.insert(elementNodes.end(), corners.begin(), corners.end());
    }
    void node(int id, double x, double y, double z = 0.0)
    {
        nodeIds.push_back(id);
        xyz.insert(xyz.end(), {x, y, z});
    }
    // Hands out pointers into the vectors without changing them, so one input can be run
    // repeatedly. The answer is the function's own code, 0 for success and 1 for failure.
    int run(QOR_TzBoundaryFrozenElementEdgeData& record) const
    {
        return collectPatchBoundaryFrozenEdges(static_cast<int>(elementIds.size()), elementIds.data(),
                                               nodeCounts.data(), elementNodes.data(), static_cast<int>(nodeIds.size()),
                                               nodeIds.data(), xyz.data(), record);
    }
};

std::vector<std::pair<int, int>> pairsOf(const QOR_TzBoundaryFrozenElementEdgeData& record)
{
    std::vector<std::pair<int, int>> pairs;
    // Two entries per edge: edge i starts at node 2i of the array and ends at 2i + 1. Reading by
    // the count means a record without edges gives an empty list.
    for (int i = 0; i < record.iNumEdges; ++i)
        pairs.emplace_back(record.piNodePairs[2 * i], record.piNodePairs[2 * i + 1]);
    return pairs;
}

// Owns the pairs the collector allocates and releases them through SM_free. It has to start with a
// count of 0, because a record that already counts edges is left as it is.
struct PatchRecord {
    QOR_TzBoundaryFrozenElementEdgeData data{0, 0, nullptr};
    ~PatchRecord() { SM_free(data.piNodePairs); }
};

TEST(PatchBoundaryEdges, OneQuadrilateralGivesItsFourEdgesInItsDirection)
{
    PatchInput patch;
    // The ids 4, 7, 2, 9 are deliberately not ascending around the element, so the expected order
    // 2, 4, 7, 9 of the start nodes can only come from ordering by node and not from the corner
    // order.
    patch.node(4, 0, 0, 1);
    patch.node(7, 1, 0, 1);
    patch.node(2, 1, 1, 1);
    patch.node(9, 0, 1, 1);
    patch.element(10, {4, 7, 2, 9});
    PatchRecord record;
    ASSERT_EQ(patch.run(record.data), 0);
    // A successful collection sets iSecond to 1; a failure or an untouched record shows 0 in these
    // tests.
    EXPECT_EQ(record.data.iSecond, 1);
    EXPECT_EQ(pairsOf(record.data), (std::vector<std::pair<int, int>>{{2, 9}, {4, 7}, {7, 2}, {9, 4}}));
}

TEST(PatchBoundaryEdges, TwoTrianglesGiveTheFourOuterEdges)
{
    PatchInput patch;
    patch.node(1, 0, 0);
    patch.node(2, 1, 0);
    patch.node(3, 1, 1);
    patch.node(4, 0, 1);
    patch.element(100, {1, 2, 3});
    patch.element(200, {1, 3, 4});
    PatchRecord record;
    ASSERT_EQ(patch.run(record.data), 0);
    // The diagonal runs 3 to 1 in the first triangle and 1 to 3 in the second. It belongs to two
    // elements and drops out, leaving four of the six sides.
    EXPECT_EQ(pairsOf(record.data), (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {4, 1}}));
}

TEST(PatchBoundaryEdges, ARecordThatHoldsEdgesIsLeftAlone)
{
    int32_t held[2] = {5, 6};
    // A plain record and not a PatchRecord, whose destructor would hand this stack array to
    // SM_free.
    QOR_TzBoundaryFrozenElementEdgeData record{1, 0, held};
    PatchInput patch;
    patch.node(1, 0, 0);
    patch.node(2, 1, 0);
    patch.node(3, 0, 1);
    patch.element(1, {1, 2, 3});
    EXPECT_EQ(patch.run(record), 0);
    EXPECT_EQ(record.iNumEdges, 1);
    EXPECT_EQ(record.iSecond, 0);
    EXPECT_EQ(record.piNodePairs, held);
}

// A closed surface (the four faces of a tetrahedron) has no edge of one
// element; bad elements fail too.  Every failure releases pairs the record
// held (with a count of 0) and leaves it without any.
TEST(PatchBoundaryEdges, FailuresAnswerOneAndLeaveNoPairs)
{
    PatchInput closed;
    closed.node(1, 0, 0, 0);
    closed.node(2, 1, 0, 0);
    closed.node(3, 0, 1, 0);
    closed.node(4, 0, 0, 1);
    closed.element(1, {1, 3, 2});
    closed.element(2, {1, 2, 4});
    closed.element(3, {2, 3, 4});
    closed.element(4, {3, 1, 4});

    PatchInput zeroNode = closed;
    // The second slot of the first element, which was node 3.
    zeroNode.elementNodes[1] = 0;
    PatchInput fiveNodes = closed;
    fiveNodes.nodeCounts[0] = 5;
    PatchInput repeated;
    repeated.node(1, 0, 0);
    repeated.node(2, 1, 0);
    repeated.element(1, {1, 2, 1});
    PatchInput empty;

    const std::vector<std::pair<const char*, const PatchInput*>> cases = {
        {"closed surface", &closed}, {"node id 0", &zeroNode}, {"five nodes", &fiveNodes},
        {"corner named twice", &repeated}, {"no elements", &empty}};
    for (const auto& [name, input] : cases) {
        PatchRecord record;
        // The pairs must come from SM_alloc because the failing call releases them. The count
        // stays 0: with a count above 0 the record would be left alone and the failure paths never
        // reached.
        record.data.piNodePairs = static_cast<int32_t*>(SM_alloc(2 * sizeof(int32_t)));
        EXPECT_EQ(input->run(record.data), 1) << name;
        // The null pointer also matters to PatchRecord, whose destructor would otherwise release
        // the same memory a second time.
        EXPECT_EQ(record.data.piNodePairs, nullptr) << name;
        EXPECT_EQ(record.data.iNumEdges, 0) << name;
        EXPECT_EQ(record.data.iSecond, 0) << name;
    }
    PatchRecord record;
    // A negative element count, and on the next line a positive one without arrays, must be
    // refused before any array is read.
    EXPECT_EQ(collectPatchBoundaryFrozenEdges(-1, nullptr, nullptr, nullptr, 0, nullptr, nullptr, record.data), 1);
    EXPECT_EQ(collectPatchBoundaryFrozenEdges(2, nullptr, nullptr, nullptr, 0, nullptr, nullptr, record.data), 1);
}

// A grid patch of 200 x 200 quadrilaterals with a 100 x 100 hole at 1e4 and
// 1e-4: 800 + 400 boundary edges, every one an edge of one element in its
// direction, and every boundary node left once and entered once.
TEST(PatchBoundaryEdges, AGridPatchWithAHoleAtEveryScale)
{
    for (const double scale : {1e-4, 1e4}) {
        const int k = 200;
        PatchInput patch;
        // Node ids run row by row from 1: with k = 200, node (0, 0) is 1, (200, 0) is 201 and (0,
        // 1) is 202.
        auto id = [k](int i, int j) { return j * (k + 1) + i + 1; };
        for (int j = 0; j <= k; ++j)
            for (int i = 0; i <= k; ++i)
                patch.node(id(i, j), i * scale, j * scale);
        // Holds each element side in its own direction. Two neighbouring cells enter their common
        // side once each way, so a boundary side is one whose reverse is missing.
        std::map<std::pair<int, int>, int> sides;
        int element = 0;
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) {
                // Cells 50 to 149 in both directions are left out. The nodes strictly inside the
                // hole are still handed in, so the collector must accept nodes that no element
                // uses.
                if (i >= 50 && i < 150 && j >= 50 && j < 150)
                    continue;
                const std::vector<int> corners = {id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)};
                patch.element(++element, corners);
                for (int c = 0; c < 4; ++c)
                    sides[{corners[c], corners[(c + 1) % 4]}] = element;
            }
        PatchRecord record;
        ASSERT_EQ(patch.run(record.data), 0);
        ASSERT_EQ(record.data.iNumEdges, 4 * k + 4 * 100);
        std::map<int, int> out, in;
        int previous = 0;
        for (const auto& [p, q] : pairsOf(record.data)) {
            EXPECT_TRUE(sides.count({p, q}) == 1 && sides.count({q, p}) == 0) << p << "-" << q;
            // Equal start nodes would pass here; the count of 1 per node at the end rules them
            // out.
            EXPECT_LE(previous, p);
            previous = p;
            ++out[p];
            ++in[q];
        }
        // Each node that starts an edge must end one as often. With the counts of 1 below, this
        // means the edges form closed loops.
        EXPECT_EQ(out, in);
        for (const auto& [node, count] : out)
            EXPECT_EQ(count, 1) << node;
    }
}

}  // namespace

namespace {

// Memory running out at any allocation answers 1 and leaves no pairs.
TEST(PatchBoundaryEdges, MemoryRunningOutAnswersOneWithoutPairs)
{
    // Sixteen nodes and nine quadrilaterals, the first being 1, 2, 6, 5. The outline has 4 * 3 =
    // 12 edges.
    PatchInput patch;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            patch.node(j * 4 + i + 1, i, j);
    int element = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            patch.element(++element, {j * 4 + i + 1, j * 4 + i + 2, j * 4 + i + 6, j * 4 + i + 5});
    int failures = 0;
    // Moves the planned failure one allocation further each time until a run gets through without
    // meeting it. The large bound only stops the loop if that never happens.
    for (long failing = 1; failing < 100000; ++failing) {
        PatchRecord record;
        SM_test_fail_allocation_after(failing);
        const int result = patch.run(record.data);
        // Switched off before anything is checked, so the planned failure can't strike outside the
        // call under test.
        SM_test_fail_allocation_after(0);
        if (result == 0) {
            EXPECT_EQ(record.data.iNumEdges, 12);
            EXPECT_EQ(record.data.iSecond, 1);
            break;
        }
        ++failures;
        EXPECT_EQ(result, 1);
        EXPECT_EQ(record.data.piNodePairs, nullptr) << failing;
        EXPECT_EQ(record.data.iNumEdges, 0) << failing;
    }
    // Guards the test itself: if the planned failures had no effect, the first run would succeed
    // and nothing would have been tested.
    EXPECT_GT(failures, 10);
}

}  // namespace
