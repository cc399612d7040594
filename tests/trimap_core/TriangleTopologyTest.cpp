// Topology helpers of a background triangulation: edges with boundary edges
// first, boundary nodes, neighbours and node lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TriangleTopology.h"

namespace {

struct Topology {
    int status = 0;
    int nEdge = 0, nBdryEdge = 0, nBdryPts = 0;
    // bdryPos gives a node's place in bdryNodes, or -99 for a node off the boundary. The three
    // edge arrays hold two entries per edge, and edgeLocal names the corner opposite the edge in
    // the triangle of the same place in edgeTris. neighbours has three entries per triangle.
    std::vector<int> bdryPos, bdryNodes, edgeNodes, edgeTris, edgeLocal, neighbours;
};

// Runs the helpers in the order they depend on: node lists, then edges, then neighbours. The
// neighbours stay empty when the edge step fails, so callers must check status before they read
// them.
Topology extract(int nPoin, const std::vector<int>& tris)
{
    int nElem = static_cast<int>(tris.size() / 3);
    std::vector<std::vector<int>> lists(static_cast<size_t>(nPoin));
    EXPECT_EQ(buildNodeTriangleLists(nElem, nPoin, tris.data(), lists.data()), 0);
    Topology t;
    // The fill value 7 makes an entry that was never written visible, because a node off the
    // boundary has to read -99 afterwards.
    t.bdryPos.assign(static_cast<size_t>(nPoin), 7);
    t.bdryNodes.assign(static_cast<size_t>(nPoin), -1);
    // Three sides per triangle is the most edges there can be, with two entries for each, hence 6
    // * nElem.
    t.edgeNodes.assign(6 * static_cast<size_t>(nElem), -1);
    t.edgeTris = t.edgeNodes;
    t.edgeLocal = t.edgeNodes;
    t.status = extractTriangleEdges(nPoin, nElem, 3, t.nEdge, t.nBdryEdge, t.nBdryPts, tris.data(), lists.data(),
                                    nullptr, t.bdryPos.data(), t.bdryNodes.data(), t.edgeNodes.data(),
                                    t.edgeTris.data(), t.edgeLocal.data());
    if (t.status == 0) {
        t.neighbours.assign(3 * static_cast<size_t>(nElem), 5);
        EXPECT_EQ(buildTriangleNeighbours(nElem, t.nBdryEdge, t.nEdge, t.edgeTris.data(), t.edgeLocal.data(),
                                          t.neighbours.data()),
                  0);
    }
    int n = nPoin;
    clearAdjacencyLists(n, lists.data());
    for (const auto& l : lists)
        EXPECT_TRUE(l.empty());
    return t;
}

// Checks every invariant of an extraction against the triangles.
void checkInvariants(const Topology& t, int nPoin, const std::vector<int>& tris)
{
    const int nElem = static_cast<int>(tris.size() / 3);
    // Counts the sides straight from the triangles, independent of the code under test. The key is
    // sorted, so both running directions of a side meet in one entry.
    std::map<std::pair<int, int>, int> sideCount;
    for (int e = 0; e < nElem; ++e)
        for (int k = 0; k < 3; ++k) {
            const int a = tris[3 * e + (k + 1) % 3], b = tris[3 * e + (k + 2) % 3];
            ++sideCount[{std::min(a, b), std::max(a, b)}];
        }
    ASSERT_EQ(t.nEdge, static_cast<int>(sideCount.size()));
    std::set<int> boundary;
    for (int e = 0; e < t.nEdge; ++e) {
        const int lo = t.edgeNodes[2 * e], hi = t.edgeNodes[2 * e + 1];
        ASSERT_LT(lo, hi);
        // An edge that no triangle has makes at throw, so an invented edge cannot pass unnoticed.
        const int count = sideCount.at({lo, hi});
        EXPECT_EQ(e < t.nBdryEdge, count == 1) << "edge " << e;
        if (count == 1) {
            boundary.insert(lo);
            boundary.insert(hi);
        }
        for (int s = 0; s < 2; ++s) {
            const int tri = t.edgeTris[2 * e + s], k = t.edgeLocal[2 * e + s];
            // Either place can be empty, not just the second. In triangle {0, 1, 2} the side
            // opposite corner 1 runs from 2 to 0, against the direction from lo to hi, so the
            // triangle stands in the second place and -99 in the first.
            if (tri == -99) {
                EXPECT_EQ(k, -99);
                EXPECT_EQ(count, 1);
                continue;
            }
            // The corner k is opposite the edge; in the first place the
            // triangle runs from lo to hi along it.
            const int from = tris[3 * tri + (k + 1) % 3], to = tris[3 * tri + (k + 2) % 3];
            EXPECT_EQ(std::min(from, to), lo);
            EXPECT_EQ(std::max(from, to), hi);
            EXPECT_EQ(from == lo, s == 0) << "edge " << e << " side " << s;
            const int other = t.edgeTris[2 * e + 1 - s];
            // The neighbour across the side opposite corner k is the triangle in the other place
            // of the same edge.
            EXPECT_EQ(t.neighbours[3 * tri + k], other == -99 ? -99 : other);
        }
    }
    EXPECT_EQ(t.nBdryPts, static_cast<int>(boundary.size()));
    for (int p = 0; p < nPoin; ++p) {
        if (boundary.count(p)) {
            ASSERT_GE(t.bdryPos[p], 0);
            // bdryPos and bdryNodes must undo each other, which also rules out two boundary nodes
            // sharing one place.
            EXPECT_EQ(t.bdryNodes[t.bdryPos[p]], p);
        } else {
            EXPECT_EQ(t.bdryPos[p], -99);
        }
    }
}

TEST(TriangleTopology, EdgesOfSmallMeshesKeepBoundaryFirstAndConsistentNeighbours)
{
    struct Case {
        const char* name;
        int nPoin;
        std::vector<int> tris;
        int edges, boundaryEdges, boundaryNodes;
    };
    // Each mesh is a disc without holes, so nodes - edges + triangles is 1: the strip has 5 - 7 +
    // 3. The sides check the other counts, 3 * 3 = 2 * 7 - 5.
    const std::vector<Case> cases = {
        {"one triangle", 3, {0, 1, 2}, 3, 3, 3},
        {"square of two", 4, {0, 1, 2, 0, 2, 3}, 5, 4, 4},
        // The interior edge is met first: boundary edges must still move in front.
        {"fan of four with centre", 5, {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0}, 8, 4, 4},
        {"strip with reversed orientation", 5, {0, 2, 1, 1, 2, 3, 2, 4, 3}, 7, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Topology t = extract(c.nPoin, c.tris);
        // This has to stop the test on failure, because checkInvariants reads neighbours, which is
        // empty unless the status is 0.
        ASSERT_EQ(t.status, 0);
        EXPECT_EQ(t.nEdge, c.edges);
        EXPECT_EQ(t.nBdryEdge, c.boundaryEdges);
        EXPECT_EQ(t.nBdryPts, c.boundaryNodes);
        checkInvariants(t, c.nPoin, c.tris);
    }
}

TEST(TriangleTopology, EdgeOfThreeTrianglesAnswersTheCountAndPrints)
{
    // Three triangles on the edge 0-1.
    const std::vector<int> tris = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    testing::internal::CaptureStdout();
    const Topology t = extract(5, tris);
    const std::string out = testing::internal::GetCapturedStdout();
    // The status is the number of triangles on the offending edge, not a fixed error code. The
    // node lists are still built without complaint, since all node numbers are in range.
    EXPECT_EQ(t.status, 3);
    EXPECT_NE(out.find(" ie = 0, ip_start = 0, ip_end = 1 \n"), std::string::npos) << out;
    EXPECT_NE(out.find(" nFaceShareEdge = 3 \n"), std::string::npos);
    EXPECT_NE(out.find(" Sorry, Topological problems encountered \n"), std::string::npos);
}

TEST(TriangleTopology, NodeTriangleListsRejectNodesOutsideTheRange)
{
    int nElem = 2, nPoin = 4;
    std::vector<std::vector<int>> lists(4);
    const std::vector<int> good = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(buildNodeTriangleLists(nElem, nPoin, good.data(), lists.data()), 0);
    // Node 1 is a corner of both triangles and node 3 of the second only; the triangles are listed
    // in rising order.
    EXPECT_EQ(lists[1], (std::vector<int>{0, 1}));
    EXPECT_EQ(lists[3], (std::vector<int>{1}));
    for (const std::vector<int>& bad : {std::vector<int>{0, 1, 2, 2, 1, 4}, std::vector<int>{0, -1, 2, 2, 1, 3}}) {
        // Each bad input gets new lists, because the outer ones already hold the triangles of the
        // good call.
        std::vector<std::vector<int>> fresh(4);
        EXPECT_NE(buildNodeTriangleLists(nElem, nPoin, bad.data(), fresh.data()), 0);
    }
    EXPECT_NE(buildNodeTriangleLists(nElem, nPoin, nullptr, lists.data()), 0);
}

TEST(TriangleTopology, NodeNeighbourListsInBothForms)
{
    int nEdge = 3;
    const int edges[] = {0, 1, 1, 2, 0, 2};
    std::vector<std::vector<int>> lists(3);
    ASSERT_EQ(buildNodeNeighbourLists(nEdge, edges, lists.data()), 0);
    EXPECT_EQ(lists[0], (std::vector<int>{1, 2}));
    EXPECT_EQ(lists[1], (std::vector<int>{0, 2}));
    // Each edge adds either end to the other's list, in edge order and without sorting: node 2
    // gets 1 from the second edge and 0 from the third.
    EXPECT_EQ(lists[2], (std::vector<int>{1, 0}));
    EXPECT_EQ(buildNodeNeighbourLists(nEdge, nullptr, lists.data()), 1);

    std::vector<std::vector<int>> grown;
    // This form sizes the outer vector itself, from empty to one list for each node up to the
    // highest one named, here 3. The other form needs the caller to provide the lists.
    ASSERT_EQ(buildNodeNeighbourListsIndirect(nEdge, edges, grown), 0);
    ASSERT_EQ(grown.size(), 3u);
    EXPECT_EQ(grown[2], (std::vector<int>{1, 0}));
    EXPECT_EQ(buildNodeNeighbourListsIndirect(nEdge, nullptr, grown), 1);
}

// Random triangle soups over few nodes (shared edges, edges of three
// triangles, repeated corners, nodes no triangle names, nodes out of range):
// the one-array lists hold every node's triangles as the lists of vectors
// do, and the edges, boundary and answer made from them are the same to the
// last entry.
TEST(TriangleTopology, OneArrayListsAnswerAsListsOfVectors)
{
    // The standard fixes the output of mt19937 for a given seed, and taking remainders avoids the
    // library's distributions, which may differ. Each run therefore sees the same meshes.
    std::mt19937 random(135);
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        int nPoin = 3 + static_cast<int>(random() % 40);
        int nElem = static_cast<int>(random() % 60);
        std::vector<int> tris;
        if (round % 3 == 0) {
            // A strip of quads split in two: a proper mesh with a boundary.
            const int columns = 1 + static_cast<int>(random() % 12);
            nPoin = 2 * (columns + 1);
            nElem = 2 * columns;
            for (int c = 0; c < columns; ++c) {
                const int a = 2 * c, b = a + 1, d = a + 2, e = a + 3;
                // Both triangles of a quad share the side b-d and run along it in opposite
                // directions, as checkInvariants requires. The first quad gives {0, 2, 1} and {1,
                // 2, 3}.
                tris.insert(tris.end(), {a, d, b, b, d, e});
            }
        } else {
            for (int k = 0; k < 3 * nElem; ++k)
                tris.push_back(static_cast<int>(random() % static_cast<unsigned>(nPoin)));
            // Spoils a single corner, with the first index too large in even rounds and with -1 in
            // odd ones.
            if (round % 7 == 1 && nElem > 0)
                tris[random() % tris.size()] = round % 2 == 0 ? nPoin : -1;
        }
        std::vector<std::vector<int>> lists(static_cast<size_t>(nPoin));
        const int listStatus = buildNodeTriangleLists(nElem, nPoin, tris.data(), lists.data());
        std::vector<int> offsets, items;
        const int offsetStatus = buildNodeTriangleOffsets(nElem, nPoin, tris.data(), offsets, items);
        ASSERT_EQ(offsetStatus, listStatus);
        // After a refusal the contents of the lists are not compared, only the status.
        if (listStatus != 0)
            continue;
        // The triangles of node i stand in items from offsets[i] up to, not including, offsets[i +
        // 1], which takes one offset more than there are nodes. For {0, 1, 2, 2, 1, 3} the offsets
        // are 0, 1, 3, 5, 6 and the items 0, 0, 1, 0, 1, 1.
        ASSERT_EQ(offsets.size(), static_cast<size_t>(nPoin) + 1);
        for (int i = 0; i < nPoin; ++i)
            ASSERT_EQ(std::vector<int>(items.begin() + offsets[static_cast<size_t>(i)],
                                       items.begin() + offsets[static_cast<size_t>(i) + 1]),
                      lists[static_cast<size_t>(i)])
                << "node " << i;

        Topology a, b;
        // Both results start from the same fill values, so the arrays can be compared whole,
        // including entries that neither call wrote.
        for (Topology* t : {&a, &b}) {
            t->bdryPos.assign(static_cast<size_t>(nPoin), 7);
            t->bdryNodes.assign(static_cast<size_t>(nPoin), -1);
            t->edgeNodes.assign(6 * static_cast<size_t>(nElem), -1);
            t->edgeTris = t->edgeNodes;
            t->edgeLocal = t->edgeNodes;
        }
        // Random soups can contain edges of three triangles, which print a message; the two texts
        // are compared as part of the answer.
        testing::internal::CaptureStdout();
        a.status = extractTriangleEdges(nPoin, nElem, 3, a.nEdge, a.nBdryEdge, a.nBdryPts, tris.data(), lists.data(),
                                        nullptr, a.bdryPos.data(), a.bdryNodes.data(), a.edgeNodes.data(),
                                        a.edgeTris.data(), a.edgeLocal.data());
        const std::string printedA = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        b.status = extractTriangleEdges(nPoin, nElem, 3, b.nEdge, b.nBdryEdge, b.nBdryPts, tris.data(),
                                        offsets.data(), items.data(), nullptr, b.bdryPos.data(), b.bdryNodes.data(),
                                        b.edgeNodes.data(), b.edgeTris.data(), b.edgeLocal.data());
        const std::string printedB = testing::internal::GetCapturedStdout();
        EXPECT_EQ(b.status, a.status);
        EXPECT_EQ(printedB, printedA);
        EXPECT_EQ(b.nEdge, a.nEdge);
        EXPECT_EQ(b.nBdryEdge, a.nBdryEdge);
        EXPECT_EQ(b.nBdryPts, a.nBdryPts);
        EXPECT_EQ(b.bdryPos, a.bdryPos);
        EXPECT_EQ(b.bdryNodes, a.bdryNodes);
        EXPECT_EQ(b.edgeNodes, a.edgeNodes);
        EXPECT_EQ(b.edgeTris, a.edgeTris);
        EXPECT_EQ(b.edgeLocal, a.edgeLocal);
        if (round % 3 == 0) {
            // Only the strips are sure to be proper meshes with one running direction, so the
            // neighbours and the full invariants are checked for them alone.
            ASSERT_EQ(b.status, 0);
            b.neighbours.assign(3 * static_cast<size_t>(nElem), 5);
            buildTriangleNeighbours(nElem, b.nBdryEdge, b.nEdge, b.edgeTris.data(), b.edgeLocal.data(),
                                    b.neighbours.data());
            checkInvariants(b, nPoin, tris);
        }
    }
    // No triangles: empty lists; a missing array is refused.
    std::vector<int> offsets{9}, items{9};
    EXPECT_EQ(buildNodeTriangleOffsets(0, 4, nullptr, offsets, items), 0);
    // Four nodes need five offsets, all 0 when there are no triangles. The 9 put in beforehand
    // shows that old contents are replaced.
    EXPECT_EQ(offsets, std::vector<int>(5, 0));
    EXPECT_TRUE(items.empty());
    EXPECT_NE(buildNodeTriangleOffsets(1, 4, nullptr, offsets, items), 0);
}

}  // namespace
