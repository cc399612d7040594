// Input checks of the partitioner: edge classes and their flags, dihedral
// cosines, folded and inconsistently oriented edges, inactive edges.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PartitionFeaturesFixture.h"

namespace {

// Triangle (0, 1, 2) in z = 0 (normal +z) and a second triangle over the
// edge 0-1 to node 3, given as (1, 0, 3) or, inconsistent, as (0, 1, 3).
FeatureSurface topologyHinge(const double apex[3], bool consistent)
{
    FeatureSurface s;
    s.addNode(0, 0, 0);
    s.addNode(1, 0, 0);
    s.addNode(0.5, 1, 0);
    s.addNode(apex[0], apex[1], apex[2]);
    s.addTriangle(0, 1, 2);
    // The first triangle runs the shared edge from 0 to 1, so a consistent neighbour has to run it
    // from 1 to 0. The other order turns the neighbour's normal round and makes the edge
    // inconsistent at whatever angle.
    if (consistent)
        s.addTriangle(1, 0, 3);
    else
        s.addTriangle(0, 1, 3);
    return s;
}

using TopologyChecksTest = PartitionFeaturesTest;

TEST_F(TopologyChecksTest, ClosedBoxIsManifoldAndConsistent)
{
    AMeshPartitioner& p = classify(featureSurfaceFromHost(qorhost::ReferencePartitionSurface::box()), 0.5);
    const std::string log = channel1();
    EXPECT_NE(std::string::npos, log.find("\t\ttotal # free edges found = 0\n"));
    EXPECT_NE(std::string::npos, log.find("\t\ttotal # manifold edges found = " + std::to_string(p.m_nEdges) + "\n"));
    EXPECT_NE(std::string::npos, log.find("\t\ttotal # non-manifold edges found = 0\n \n"));
    EXPECT_EQ(std::string::npos, log.find("wrong normal orientation"));
    EXPECT_EQ(std::string::npos, log.find("inconsistency"));
    // Both arrays hold one entry for each edge. A wrong size ends the test before the loop below
    // indexes them.
    ASSERT_EQ(static_cast<size_t>(p.m_nEdges), p.m_adEdgeCosDA.size());
    ASSERT_EQ(static_cast<size_t>(p.m_nEdges), p.m_aiEdgeFlags.size());
    int sharp = 0;
    for (int e = 0; e < p.m_nEdges; ++e) {
        const double c = p.m_adEdgeCosDA[static_cast<size_t>(e)];
        // An edge of the box lies either inside a flat face, with cosine 1, or on one of its
        // sides, with cosine 0. Anything in between would be a wrong normal.
        EXPECT_TRUE(std::fabs(c) < 1e-12 || std::fabs(c - 1.0) < 1e-12) << e;
        sharp += std::fabs(c) < 1e-12;
        // No edge is free, non-manifold, inactive or given by the host. Even the 24 sharp ones
        // show 0, because classify stops before the pass that marks edges strong by their angle.
        EXPECT_EQ(0, p.m_aiEdgeFlags[static_cast<size_t>(e)]) << e;
    }
    EXPECT_EQ(24, sharp);  // two mesh edges along each of the twelve sides
}

TEST_F(TopologyChecksTest, FlippedTriangleLogsItsThreeEdges)
{
    const FeatureSurface s = featureSurfaceFromHost(qorhost::ReferencePartitionSurface::flatPatchWithFlippedTriangle());
    AMeshPartitioner& p = classify(s, 0.5);
    const std::string log = channel1();
    int folded = 0;
    for (int e = 0; e < p.m_nEdges; ++e) {
        // The limit for a fold is the negative of the 0.94 that classify sets as lower bound. The
        // free edges of the patch hold cosine 0 and are skipped here as well.
        if (p.m_adEdgeCosDA[static_cast<size_t>(e)] > -0.94)
            continue;
        ++folded;
        EXPECT_NEAR(-1.0, p.m_adEdgeCosDA[static_cast<size_t>(e)], 1e-12);
        // The flipped triangle runs its three edges in the same direction as its neighbours do,
        // and its normal points the other way. Each of the three is therefore both folded and
        // inconsistent.
        EXPECT_FALSE(p.isEdgeOrientationConsistent(e));
        const std::vector<int>& ends = p.m_aaiEdgeNodes[static_cast<size_t>(e)];
        // The report names nodes by label, not by index. Both lines are searched for as one text,
        // so the inconsistency line has to follow directly on the orientation line of the same
        // edge.
        const std::string line = "\t check for wrong normal orientation edge index " + std::to_string(e) +
                                 " with node labels : " + std::to_string(s.nodeLabels[ends[0]]) + " " +
                                 std::to_string(s.nodeLabels[ends[1]]) + " cos(DA) = -1 \n" +
                                 "\t A topological inconsistency was found - Normals need to be fixed  \n";
        EXPECT_NE(std::string::npos, log.find(line)) << line;
    }
    EXPECT_EQ(3, folded);
    // Counting over the whole report makes sure that no edge besides these three is reported.
    EXPECT_EQ(3, featureCountOf(log, "check for wrong normal orientation"));
    EXPECT_EQ(3, featureCountOf(log, "A topological inconsistency was found"));
}

TEST_F(TopologyChecksTest, OrientationReportsByFoldAndThreshold)
{
    struct Case {
        const char* name;
        double apex[3];
        bool consistent;
        // An inconsistent edge that is not folded is reported only when its cosine is at or above
        // this threshold. The right angle with cosine 0 stays silent at 0.5 and is reported at 0.0
        // and at -0.5.
        double cosFeature;
        int wrongOrientationLines;
        // This line belongs to edges that are folded and inconsistent at once. It is expected
        // nowhere here, since the folded cases are consistent and the inconsistent ones stand at
        // right angles.
        int foldedInconsistencyLines;
        int plainInconsistencyLines;
    };
    // The apex (0.5, 1, 0.1) gives the second triangle a normal along (0, 0.1, -1). The cosine is
    // -1 / sqrt(1.01), about -0.995 and beyond -0.94, so the fold is reported at either feature
    // threshold.
    const Case cases[] = {
        // Folded back almost onto the first triangle, consistently.
        {"sharp consistent fold", {0.5, 1.0, 0.1}, true, 0.5, 1, 0, 0},
        {"sharp consistent fold, wide threshold", {0.5, 1.0, 0.1}, true, -0.5, 1, 0, 0},
        // At right angles, both triangles running 0 -> 1.
        {"inconsistent right angle, threshold 60", {0.5, 0.0, 1.0}, false, 0.5, 0, 0, 0},
        {"inconsistent right angle, threshold 90", {0.5, 0.0, 1.0}, false, 0.0, 0, 0, 1},
        {"inconsistent right angle, threshold 120", {0.5, 0.0, 1.0}, false, -0.5, 0, 0, 1},
        {"consistent right angle, threshold 90", {0.5, 0.0, -1.0}, true, 0.0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        AMeshPartitioner& p = classify(topologyHinge(c.apex, c.consistent), c.cosFeature);
        EXPECT_EQ(c.consistent, p.isEdgeOrientationConsistent(p.findEdgeBetweenNodes(0, 1))) << c.name;
        const std::string log = channel1();
        EXPECT_EQ(c.wrongOrientationLines, featureCountOf(log, "\t check for wrong normal orientation edge index "))
            << c.name;
        // This text and the next one differ right after the word "found", so a report line is not
        // counted by both.
        EXPECT_EQ(c.foldedInconsistencyLines,
                  featureCountOf(log, "\t A topological inconsistency was found - Normals need to be fixed  \n"))
            << c.name;
        // The hinge carries no labels, and its nodes 0 and 1 appear as 1 and 2: the report falls
        // back to the index plus one.
        EXPECT_EQ(c.plainInconsistencyLines,
                  featureCountOf(log, "\t A topological inconsistency was found edge with node labels : 1 2 cos(DA) = 0 "
                                      "- Normals need to be fixed \n"))
            << c.name;
        // The counts are per case. Without emptying the report, the fold lines of the first two
        // cases would still be there when the later cases expect none.
        qorLogReset();
    }
}

TEST_F(TopologyChecksTest, FreeManifoldAndNonManifoldEdgesAndTheirNodes)
{
    FeatureSurface s;
    s.addNode(0, 0, 0);
    s.addNode(1, 0, 0);
    s.addNode(0.5, 1, 0);
    s.addNode(0.5, -1, 0);
    s.addNode(0.5, 0, 1);
    s.addNode(2, 1, 0);
    s.addTriangle(0, 1, 2);
    s.addTriangle(1, 0, 3);
    s.addTriangle(0, 1, 4);  // third triangle on 0-1
    s.addTriangle(1, 5, 2);  // 1-2 is manifold
    AMeshPartitioner& p = classify(s, 0.5);
    const int fold = p.findEdgeBetweenNodes(0, 1);
    const int shared = p.findEdgeBetweenNodes(1, 2);
    EXPECT_EQ(0x10, p.m_aiEdgeFlags[static_cast<size_t>(fold)]);
    // An edge with one triangle or with three has no single dihedral angle and holds cosine 0
    // instead. Taken alone, this value looks like a right angle, so the flags have to be read
    // along with it.
    EXPECT_EQ(0.0, p.m_adEdgeCosDA[static_cast<size_t>(fold)]);
    EXPECT_EQ(0, p.m_aiEdgeFlags[static_cast<size_t>(shared)]);
    EXPECT_NEAR(1.0, p.m_adEdgeCosDA[static_cast<size_t>(shared)], 1e-12);
    for (int e = 0; e < p.m_nEdges; ++e)
        if (e != fold && e != shared) {
            EXPECT_EQ(0x1, p.m_aiEdgeFlags[static_cast<size_t>(e)]) << e;
            EXPECT_EQ(0.0, p.m_adEdgeCosDA[static_cast<size_t>(e)]) << e;
        }
    // Every node lies on a free edge; 0 and 1 also on the non-manifold one.
    const int expected[6] = {0x6, 0x6, 0x2, 0x2, 0x2, 0x2};
    // Node flags have their own meaning: 0x2 stands for a free edge at the node and 0x4 for a
    // non-manifold one, so nodes 0 and 1 have 0x6. On an edge, 0x2 means strong.
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(expected[n], p.queryNodeFlags(n)) << n;
    const std::string log = channel1();
    // The nine edges split into 7 free ones (0-2, 0-3, 1-3, 0-4, 1-4, 1-5, 2-5), the manifold 1-2
    // and the non-manifold 0-1.
    EXPECT_NE(std::string::npos, log.find("\t\ttotal # free edges found = 7\n"));
    EXPECT_NE(std::string::npos, log.find("\t\ttotal # manifold edges found = 1\n"));
    EXPECT_NE(std::string::npos, log.find("\t\ttotal # non-manifold edges found = 1\n \n"));
}

TEST_F(TopologyChecksTest, InactiveDiagonalPairs)
{
    struct Case {
        const char* name;
        // The order within a pair does not matter and a repeat changes nothing. Pairs that match
        // no edge have no effect, whether the two nodes are simply not joined or an index such as
        // -1 or 99 is out of range.
        std::vector<std::pair<int, int>> pairs;
        bool diagonalInactive;
    };
    const Case cases[] = {
        {"diagonal", {{0, 2}}, true},
        {"diagonal reversed", {{2, 0}}, true},
        {"no edge between the nodes", {{1, 3}}, false},
        {"nodes outside the surface", {{-1, 2}, {0, 99}}, false},
        {"twice", {{0, 2}, {2, 0}}, true},
    };
    for (const Case& c : cases) {
        FeatureSurface s;
        s.addNode(0, 0, 0);
        s.addNode(1, 0, 0);
        s.addNode(1, 1, 0);
        s.addNode(0, 1, 0);
        s.addTriangle(0, 1, 2);
        s.addTriangle(2, 3, 0);
        AMeshPartitioner& p = prepare(s);
        p.m_dCosFeatureDA = 0.5;
        p.setInactiveEntities({}, c.pairs);
        p.classifyInputEdges();
        p.markInactiveEdges();
        const int diagonal = p.findEdgeBetweenNodes(0, 2);
        for (int e = 0; e < p.m_nEdges; ++e) {
            const bool inactive = (p.m_aiEdgeFlags[static_cast<size_t>(e)] & 0x100) != 0;
            // The check covers the other edges too, so a pair that marked the wrong edge would
            // show.
            EXPECT_EQ(e == diagonal && c.diagonalInactive, inactive) << c.name << " edge " << e;
        }
        // On a node, 0x400 means inactive. Naming an edge by its two ends must not mark the ends
        // themselves.
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(0, p.queryNodeFlags(n) & 0x400) << c.name;
    }
}

TEST_F(TopologyChecksTest, EdgesBetweenMidSideNodesAreInactive)
{
    // A 6-node triangle split into four: corners 0, 1, 2, mid-side nodes 3
    // (0-1), 4 (1-2), 5 (2-0).
    FeatureSurface s;
    s.addNode(0, 0, 0);
    s.addNode(2, 0, 0);
    s.addNode(0, 2, 0);
    s.addNode(1, 0, 0);
    s.addNode(1, 1, 0);
    s.addNode(0, 1, 0);
    s.addTriangle(0, 3, 5);
    s.addTriangle(3, 1, 4);
    s.addTriangle(5, 4, 2);
    s.addTriangle(3, 4, 5);
    AMeshPartitioner& p = prepare(s);
    p.m_dCosFeatureDA = 0.5;
    // An edge becomes inactive when both of its ends are in this list: 3-4 is marked, 0-3 is not,
    // as its corner 0 is active. The indices 77 and -3 lie outside the six nodes and are ignored.
    p.setInactiveEntities({3, 4, 5, 77, -3}, {});
    p.classifyInputEdges();
    p.markInactiveEdges();
    const std::set<int> inner = {p.findEdgeBetweenNodes(3, 4), p.findEdgeBetweenNodes(4, 5),
                                 p.findEdgeBetweenNodes(3, 5)};
    // Fewer than three entries would mean that lookups gave the same index, and the loop below
    // would compare against too small a set.
    ASSERT_EQ(3u, inner.size());
    for (int e = 0; e < p.m_nEdges; ++e)
        EXPECT_EQ(inner.count(e) == 1, (p.m_aiEdgeFlags[static_cast<size_t>(e)] & 0x100) != 0) << e;
    // The listed nodes carry the inactive bit themselves; the corners do not.
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(n >= 3, (p.queryNodeFlags(n) & 0x400) != 0) << n;
}

TEST_F(TopologyChecksTest, NonManifoldVerticesAreNodesOfSeveralFans)
{
    // Regular tetrahedron (nodes 0 to 3, faces outwards) and its mirror
    // image through node 0 (nodes 0, 4, 5, 6).
    FeatureSurface twoTetrahedra;
    twoTetrahedra.addNode(1, 1, 1);
    twoTetrahedra.addNode(1, -1, -1);
    twoTetrahedra.addNode(-1, 1, -1);
    twoTetrahedra.addNode(-1, -1, 1);
    // Mirroring through (1, 1, 1) takes a coordinate x to 2 - x, so (1, -1, -1) becomes (1, 3, 3).
    // The image of node n is stored at n + 3, while node 0 is its own image and is not added
    // again.
    for (int n = 1; n < 4; ++n)
        twoTetrahedra.addNode(2 - twoTetrahedra.xyz[3 * n], 2 - twoTetrahedra.xyz[3 * n + 1],
                              2 - twoTetrahedra.xyz[3 * n + 2]);
    const int faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    // Around node 0 the three faces of each tetrahedron form a closed ring, and no edge links the
    // two rings. That makes two fans and one non-manifold vertex.
    for (const auto& f : faces) {
        twoTetrahedra.addTriangle(f[0], f[1], f[2]);
        // The point mirror keeps the faces outwards when their order is reversed.
        auto image = [](int n) { return n == 0 ? 0 : n + 3; };
        twoTetrahedra.addTriangle(image(f[0]), image(f[2]), image(f[1]));
    }
    // Two triangles touching at node 0 only.
    FeatureSurface bowTie;
    bowTie.addNode(0, 0, 0);
    bowTie.addNode(1, 1, 0);
    bowTie.addNode(1, -1, 0);
    bowTie.addNode(-1, -1, 0);
    bowTie.addNode(-1, 1, 0);
    // The triangles share no edge, so going from triangle to triangle across edges at node 0 does
    // not lead from one to the other. Such open fans count just like the closed rings above.
    bowTie.addTriangle(0, 2, 1);
    bowTie.addTriangle(0, 4, 3);
    // Three triangles on one edge: the edge is non-manifold, its nodes are
    // one fan each.
    FeatureSurface book;
    book.addNode(0, 0, 0);
    book.addNode(1, 0, 0);
    book.addNode(0.5, 1, 0);
    book.addNode(0.5, -1, 0);
    book.addNode(0.5, 0, 1);
    // The three triangles at nodes 0 and 1 hang together through the edge 0-1. A non-manifold edge
    // does not split a fan, so the vertex count stays 0 although the edge itself is flagged.
    book.addTriangle(0, 1, 2);
    book.addTriangle(1, 0, 3);
    book.addTriangle(0, 1, 4);
    struct Case {
        const char* name;
        FeatureSurface surface;
        int nonManifoldVertices;
    };
    const Case cases[] = {
        {"two tetrahedra touching at a node", twoTetrahedra, 1},
        {"bow tie", bowTie, 1},
        {"three triangles on an edge", book, 0},
        {"closed box", featureSurfaceFromHost(qorhost::ReferencePartitionSurface::box()), 0},
        {"flat patch with a flipped triangle",
         featureSurfaceFromHost(qorhost::ReferencePartitionSurface::flatPatchWithFlippedTriangle()), 0},
    };
    for (const Case& c : cases) {
        AMeshPartitioner& p = classify(c.surface, 0.5);
        // The flipped triangle gives 0 as well: what matters is which triangles share an edge at
        // the node, not the direction in which they run it.
        EXPECT_EQ(c.nonManifoldVertices, p.m_nNonManifoldVertices) << c.name;
    }
}

}  // namespace
