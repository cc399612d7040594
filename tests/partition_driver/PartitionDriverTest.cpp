// The driver's partition run: elements of 3, 4, 6 and 8 nodes turned into
// linear triangles (with the repair of reversed quadratic triangles), node
// ids turned into node indices, the refusals of bad input, and a fresh
// partitioner for every request.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PartitionDriverFixture.h"

namespace {

using qorhost::ReferencePartitionSurface;
using Mids = std::array<std::array<double, 3>, 3>;

const char* const kFixingLine = "runMeshPartitioning : Fixing Parabolic Element label 7 split in 4 tri3 general template";
const char* const kFailedLine =
    "runMeshPartitioning : Failed fixing Parabolic Element label 7 split in 4 tri3 - overlapped tri3 remaining";

TEST_F(PartitionDriverTest, TrianglesAreHandedOverAsNodeIndices)
{
    ReferencePartitionSurface s = ReferencePartitionSurface::box();
    s.shiftIds(100, 1000);
    partition(s);
    AMeshPartitioner* p = given();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_nNodes, s.numNodes());
    EXPECT_EQ(givenTriangles(), s.triangleIndices());
    EXPECT_EQ(p->m_aiTriLabels, s.elementIds);
    EXPECT_EQ(p->m_aiNodeLabels, s.nodeIds);
    EXPECT_TRUE(p->m_setInactiveNodes.empty());
    EXPECT_TRUE(p->m_aiInactiveEdgePairs.empty());
    EXPECT_EQ(std::vector<double>(p->m_adNodeCoords, p->m_adNodeCoords + 3 * p->m_nNodes), s.xyz);

    // Without element ids the triangles carry no labels.
    partition(s, true, {}, false);
    ASSERT_NE(given(), nullptr);
    EXPECT_TRUE(given()->m_aiTriLabels.empty());
    EXPECT_EQ(givenTriangles(), s.triangleIndices());
}

// Each element template: the triangles (node indices), the mid-side nodes,
// the diagonals and the lines the repair of a reversed 6-node triangle
// writes.
TEST_F(PartitionDriverTest, ElementTemplates)
{
    struct Case {
        const char* name;
        ReferencePartitionSurface s;
        bool withIds;
        std::vector<int> triangles;
        std::set<int> midNodes;
        std::vector<std::pair<int, int>> diagonals;
        bool fixing, failed;
    } cases[] = {
        {"quad without ids splits on 0-2", ReferencePartitionSurface::fourNodeQuad(), false,
         {0, 1, 2, 2, 3, 0}, {}, {{0, 2}}, false, false},
        {"straight 6-node", ReferencePartitionSurface::straightSixNodeTriangle(), true,
         {5, 0, 3, 3, 1, 4, 4, 2, 5, 5, 3, 4}, {3, 4, 5}, {}, false, false},
        {"reversed centre, edge 2-0 most outside",
         ReferencePartitionSurface::sixNodeTriangle(Mids{{{0.5, 0.8, 0}, {0.5, 0.5, 0}, {-0.2, 0.5, 0}}}), true,
         {5, 0, 3, 3, 1, 5, 4, 2, 5, 5, 1, 4}, {3, 4, 5}, {}, true, false},
        {"reversed centre, edge 0-1 most outside, overlap stays",
         ReferencePartitionSurface::sixNodeTriangle(Mids{{{0.5, -0.2, 0}, {0.1, 0.1, 0}, {0, 0.5, 0}}}), true,
         {5, 0, 3, 3, 1, 4, 3, 2, 5, 4, 2, 3}, {3, 4, 5}, {}, true, true},
        {"reversed centre, edge 1-2 most outside",
         ReferencePartitionSurface::sixNodeTriangle(Mids{{{0.2, 0.9, 0}, {0.6, 0.6, 0}, {0.9, 0.2, 0}}}), true,
         {5, 0, 4, 3, 1, 4, 4, 2, 5, 4, 0, 3}, {3, 4, 5}, {}, true, true},
        {"8-node quad", ReferencePartitionSurface::eightNodeQuad(), true,
         {0, 4, 7, 1, 5, 4, 4, 5, 7, 5, 2, 6, 6, 3, 7, 5, 6, 7}, {4, 5, 6, 7}, {}, false, false},
        {"8-node quad without ids", ReferencePartitionSurface::eightNodeQuad(), false,
         {0, 4, 7, 1, 5, 4, 4, 5, 7, 5, 2, 6, 6, 3, 7, 5, 6, 7}, {4, 5, 6, 7}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        partition(c.s, c.withIds);
        AMeshPartitioner* p = given();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(givenTriangles(), c.triangles);
        EXPECT_EQ(p->m_setInactiveNodes, c.midNodes);
        EXPECT_EQ(p->m_aiInactiveEdgePairs, c.diagonals);
        EXPECT_EQ(p->m_aiTriLabels, std::vector<int>(c.triangles.size() / 3, c.s.elementIds.front()));
        const std::string log = channel1();
        EXPECT_EQ(log.find(kFixingLine) != std::string::npos, c.fixing) << log;
        EXPECT_EQ(log.find(kFailedLine) != std::string::npos, c.failed);
    }
}

// A long rhombus is split on its short diagonal 1-3 when node ids are
// given; the diagonal is recorded with the smaller id first, whatever the
// node order.
TEST_F(PartitionDriverTest, QuadSplitsOnTheBetterDiagonalWithIds)
{
    ReferencePartitionSurface s;
    s.addNode(2.0, 0.0, 0.0);   // id 1
    s.addNode(1.0, 0.3, 0.0);   // id 2
    s.addNode(0.0, 0.0, 0.0);   // id 3
    s.addNode(1.0, -0.3, 0.0);  // id 4
    // Corners ids 3, 4, 1, 2: (0, 0), (1, -0.3), (2, 0), (1, 0.3); the short
    // diagonal runs from corner 1 (id 4) to corner 3 (id 2).
    s.addElement({2, 3, 0, 1});
    partition(s);
    ASSERT_NE(given(), nullptr);
    EXPECT_EQ(givenTriangles(), (std::vector<int>{3, 0, 1, 1, 2, 3}));
    EXPECT_EQ(given()->m_aiInactiveEdgePairs, (std::vector<std::pair<int, int>>{{1, 3}}));

    // Without ids the quad splits on 0-2 whatever its shape.
    partition(s, false);
    ASSERT_NE(given(), nullptr);
    EXPECT_EQ(givenTriangles(), (std::vector<int>{2, 3, 0, 0, 1, 2}));
    EXPECT_EQ(given()->m_aiInactiveEdgePairs, (std::vector<std::pair<int, int>>{{0, 2}}));
}

// Elements of another node count give no triangles, but the node ids after
// them are read at the right place.
TEST_F(PartitionDriverTest, OtherNodeCountsAddNoTriangles)
{
    ReferencePartitionSurface s;
    for (int i = 0; i < 6; ++i)
        s.addNode(i % 3, i / 3, 0.0);
    s.addElement({0, 1, 4});
    s.addElement({0, 1, 2, 5, 4});
    s.addElement({1, 2, 5});
    s.addElement({3, 4});
    partition(s);
    ASSERT_NE(given(), nullptr);
    EXPECT_EQ(givenTriangles(), (std::vector<int>{0, 1, 4, 1, 2, 5}));
    EXPECT_EQ(given()->m_aiTriLabels, (std::vector<int>{1, 3}));
}

// Feature and frozen edges become node-index pairs (with and without node
// ids); the frozen ids travel unchanged as the beam values.
TEST_F(PartitionDriverTest, FeatureAndFrozenPairsAsNodeIndices)
{
    // A degenerate triangle stops the run at its first step (262), before
    // any pass works on the input: it stays as it was handed over.
    ReferencePartitionSurface s = ReferencePartitionSurface::box(2.0, 3.0, 4.0, 1);
    s.addElement({0, 1, 0});
    s.shiftIds(40, 0);
    Pairs pairs{{41, 42, 43, 41}, {44, 45}, {7}};
    EXPECT_EQ(partition(s, true, pairs), 262);
    ASSERT_NE(given(), nullptr);
    EXPECT_EQ(given()->m_aiFixedFeatureEdgePairs, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(given()->m_aiBeamEdgePairs, (std::vector<int>{3, 4}));
    EXPECT_EQ(given()->m_aiBeamEdgeValues, (std::vector<int>{7}));

    Pairs indices{{0, 1, 2, 0}, {3, 4}, {9}};
    EXPECT_EQ(partition(s, false, indices), 262);
    ASSERT_NE(given(), nullptr);
    EXPECT_EQ(given()->m_aiFixedFeatureEdgePairs, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(given()->m_aiBeamEdgePairs, (std::vector<int>{3, 4}));
    EXPECT_EQ(given()->m_aiBeamEdgeValues, (std::vector<int>{9}));
    EXPECT_TRUE(given()->m_aiNodeLabels.empty());
}

// Input the run refuses answers 1 and hands the partitioner nothing.
TEST_F(PartitionDriverTest, RefusedInputAnswersOneBeforeThePartitioner)
{
    const ReferencePartitionSurface box = ReferencePartitionSurface::box(2.0, 3.0, 4.0, 1);
    const int n = box.numNodes();
    struct Case {
        const char* name;
        bool withIds;
        int replaceAt;  // connectivity entry replaced (-1: none)
        int by;
        Pairs pairs;
    } cases[] = {
        {"element node id not in the node list", true, 5, 999, {}},
        {"feature edge id not in the node list", true, -1, 0, {{1, 999}, {}, {}}},
        {"frozen edge id not in the node list", true, -1, 0, {{}, {999, 1}, {3}}},
        {"node id 0 is not a node", true, 0, 0, {}},
        {"element index beyond the nodes", false, 2, n, {}},
        {"negative element index", false, 2, -1, {}},
        {"feature index beyond the nodes", false, -1, 0, {{0, n}, {}, {}}},
        {"frozen index beyond the nodes", false, -1, 0, {{}, {n + 5, 0}, {1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AMeshPartitioner::deleteInstance();
        ReferencePartitionSurface s = box;
        if (c.replaceAt >= 0)
            s.connectivity[c.replaceAt] = c.withIds ? c.by : c.by + s.nodeIds.front();
        EXPECT_EQ(partition(s, c.withIds, c.pairs), 1);
        EXPECT_EQ(given(), nullptr);
    }

    // Counts and arrays that do not fit.
    AMeshPartitioner::deleteInstance();
    const int minusOne = -1, three = 3, zero = 0, one = 1;
    const double cosine = 0.5, turning = 60.0;
    const bool off = false;
    const std::vector<int> duplicateIds = {1, 2, 3, 1};
    const std::vector<double> xyz(12, 0.0);
    const std::vector<int> tri = {1, 2, 3};
    const std::vector<int> negativeCount = {-3};
    EXPECT_EQ(m_pzDriver->runMeshPartitioning(minusOne, one, nullptr, xyz.data(), nullptr, nullptr, tri.data(), zero,
                                              nullptr, zero, nullptr, nullptr, cosine, turning, off, off),
              1);
    EXPECT_EQ(m_pzDriver->runMeshPartitioning(three, one, nullptr, nullptr, nullptr, nullptr, tri.data(), zero,
                                              nullptr, zero, nullptr, nullptr, cosine, turning, off, off),
              1);
    EXPECT_EQ(m_pzDriver->runMeshPartitioning(three, one, nullptr, xyz.data(), nullptr, nullptr, nullptr, zero,
                                              nullptr, zero, nullptr, nullptr, cosine, turning, off, off),
              1);
    EXPECT_EQ(m_pzDriver->runMeshPartitioning(three, one, nullptr, xyz.data(), nullptr, nullptr, tri.data(), one,
                                              nullptr, zero, nullptr, nullptr, cosine, turning, off, off),
              1);
    EXPECT_EQ(m_pzDriver->runMeshPartitioning(three, one, nullptr, xyz.data(), nullptr, negativeCount.data(),
                                              tri.data(), zero, nullptr, zero, nullptr, nullptr, cosine, turning, off,
                                              off),
              1);
    const int four = 4;
    EXPECT_EQ(m_pzDriver->runMeshPartitioning(four, one, duplicateIds.data(), xyz.data(), nullptr, nullptr,
                                              tri.data(), zero, nullptr, zero, nullptr, nullptr, cosine, turning, off,
                                              off),
              1);
    EXPECT_EQ(given(), nullptr);
}

// A second request partitions its own surface on a fresh partitioner.
TEST_F(PartitionDriverTest, EveryRequestStartsAFreshPartitioner)
{
    const ReferencePartitionSurface first = ReferencePartitionSurface::box();
    const ReferencePartitionSurface second = ReferencePartitionSurface::closedCylinder(12);
    EXPECT_EQ(partition(first), 0);
    ASSERT_NE(given(), nullptr);
    EXPECT_EQ(m_pzDriver->QueryNumberOfVirtualFaces(0), 6);
    given()->setEntityId(5);
    EXPECT_EQ(partition(second), 0);
    ASSERT_NE(given(), nullptr);
    EXPECT_EQ(given()->queryEntityId(), -1);
    EXPECT_EQ(given()->m_nNodes, second.numNodes());
    EXPECT_EQ(givenTriangles(), second.triangleIndices());
    EXPECT_EQ(m_pzDriver->QueryNumberOfVirtualFaces(0), 3);
}

// The reference surfaces through the driver: their virtual faces, virtual
// edges and manifold groups.
TEST_F(PartitionDriverTest, ReferenceSurfacesPartition)
{
    struct Case {
        const char* name;
        ReferencePartitionSurface s;
        int faces, edges, groups;
    } cases[] = {
        {"box", ReferencePartitionSurface::box(), 6, 12, 1},
        {"two boxes", ReferencePartitionSurface::twoDisjointBoxes(), 12, 24, 2},
        {"closed cylinder", ReferencePartitionSurface::closedCylinder(16), 3, 2, 1},
        {"sphere", ReferencePartitionSurface::icosphere(2), 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(partition(c.s), 0);
        EXPECT_EQ(m_pzDriver->QueryNumberOfVirtualFaces(0), c.faces);
        EXPECT_EQ(m_pzDriver->QueryNumberVirtualEdges(0), c.edges);
        EXPECT_EQ(m_pzDriver->QueryNumberOfManifoldGroups(), c.groups);
        int faceTriangles = 0;
        for (int f = 0; f < m_pzDriver->QueryNumberOfVirtualFaces(0); ++f) {
            int id = 0, triangles = 0, normals = 0, elements = 0, interior = 0;
            m_pzDriver->QueryVirtualFace(0, f, id, triangles, normals, elements, interior);
            faceTriangles += triangles;
        }
        EXPECT_EQ(faceTriangles, c.s.numElements());
    }
}

}  // namespace

namespace {

// Two quadrilaterals split on the same short diagonal give four triangles
// on one inactive edge: the run fails with 265 and the host reads the two
// parent elements back.
TEST_F(PartitionDriverTest, QuadsSplitOntoOneDiagonalAreReportedBack)
{
    ReferencePartitionSurface s = ReferencePartitionSurface::splitQuadsSharingDiagonal();
    s.elementIds = {31, 17};
    EXPECT_EQ(partition(s), 265);
    ASSERT_NE(given(), nullptr);
    EXPECT_EQ(given()->m_aiInactiveEdgePairs, (std::vector<std::pair<int, int>>{{0, 2}, {0, 2}}));
    ASSERT_EQ(m_pzDriver->QueryNumberOfBadElemToReportBack(), 2);
    std::vector<int> bad(2);
    m_pzDriver->QueryBadElemToReportBack(bad.data());
    EXPECT_EQ(bad, (std::vector<int>{17, 31}));
}

}  // namespace
