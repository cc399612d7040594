// First feature edges of the partitioner: the host's fixed and beam edges,
// the unconditionally strong edges, the split-quad check (also through the
// run and its report-back queries) and the feature nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "PartitionFeaturesFixture.h"

namespace {

// Unit square in z = 0 split on 0-2: edges 0-1, 1-2, 0-2, 2-3, 0-3.
FeatureSurface featureSquare()
{
    FeatureSurface s;
    s.addNode(0, 0, 0);
    s.addNode(1, 0, 0);
    s.addNode(1, 1, 0);
    s.addNode(0, 1, 0);
    // Both triangles wind counterclockwise, so the first runs the diagonal from 2 to 0 and the
    // second from 0 to 2. The shared edge is consistent and flat, with cosine 1, and a threshold
    // below 1 does not make it strong by its angle.
    s.addTriangle(0, 1, 2);
    s.addTriangle(2, 3, 0);
    return s;
}

// Two triangles over the edge 0-1 at right angles (normals +z and -y).
FeatureSurface featureRightAngleHinge()
{
    FeatureSurface s;
    s.addNode(0, 0, 0);
    s.addNode(1, 0, 0);
    s.addNode(0.5, 1, 0);
    s.addNode(0.5, 0, -1);
    s.addTriangle(0, 1, 2);
    // Running the shared edge as 1, 0 against the first triangle's 0, 1 keeps the pair consistent.
    // The normals (0, 0, 1) and (0, -1, 0) have a dot product of exactly 0, which the threshold
    // cases rely on.
    s.addTriangle(1, 0, 3);
    return s;
}

// The two 4-node elements of the reference host sharing their diagonal,
// split on it: elements 1 and 2 give two triangles each on the edge 0-2.
FeatureSurface featureSplitQuads(bool withLabels)
{
    const qorhost::ReferencePartitionSurface host = qorhost::ReferencePartitionSurface::splitQuadsSharingDiagonal();
    FeatureSurface s;
    s.xyz = host.xyz;
    for (int e = 0; e < host.numElements(); ++e) {
        const int* q = &host.connectivity[4 * static_cast<size_t>(e)];
        // The host counts its nodes from 1, the surface from 0.
        const int a = q[0] - 1, b = q[1] - 1, c = q[2] - 1, d = q[3] - 1;
        s.addTriangle(a, b, c);
        s.addTriangle(c, d, a);
        // Each element is cut from its first to its third node and puts its two triangles next to
        // each other in the list. Its id therefore goes in twice: elements 1 and 2 give the labels
        // 1, 1, 2, 2.
        if (withLabels)
            s.triLabels.insert(s.triLabels.end(), {host.elementIds[e], host.elementIds[e]});
    }
    // Without labels both label lists stay empty, and prepare then passes null pointers to the
    // partitioner.
    if (withLabels)
        s.nodeLabels = host.nodeIds;
    return s;
}

using FeatureEdgesTest = PartitionFeaturesTest;

TEST_F(FeatureEdgesTest, FixedAndBeamEdgesOfTheHost)
{
    AMeshPartitioner& p = prepare(featureSquare());
    p.m_dCosFeatureDA = 0.5;
    // 1-3 names no edge; 0-1 is given as fixed and as beam.
    p.setFixedFeatureEdges({0, 1, 2, 0, 1, 3});
    // Two node indices belong to each value: 2-3 gets 7, 0-3 gets 0, 1-0 gets 5 and 3-2 gets 9.
    // The last pair names the first edge again in reverse, and 1-0 is already in the fixed list.
    p.setBeamFeatureEdges({2, 3, 0, 3, 1, 0, 3, 2}, {7, 0, 5, 9});
    p.classifyInputEdges();
    p.markInactiveEdges();
    p.markApplicationFeatureEdges();
    struct Expected {
        int a, b, flags, beam;
    };
    // The flags add up from 0x1 free, 0x2 strong, 0x200 fixed and 0x400 beam. Edge 2-3 has 0x400 +
    // 0x200 + 0x2 + 0x1 = 0x603, while the interior diagonal lacks the free bit and has 0x202.
    const Expected expected[] = {
        {0, 1, 0x203, 0},  // free; fixed first: keeps value 0
        {0, 2, 0x202, 0},  // the diagonal
        {2, 3, 0x603, 7},  // free; the first beam value wins over the repeat 3-2
        {0, 3, 0x203, 0},  // free; beam value 0: fixed, no beam bit
        {1, 2, 0x001, 0},  // free only
    };
    for (const Expected& x : expected) {
        const int e = p.findEdgeBetweenNodes(x.a, x.b);
        ASSERT_GE(e, 0);
        EXPECT_EQ(x.flags, p.m_aiEdgeFlags[static_cast<size_t>(e)]) << x.a << "-" << x.b;
        const auto found = p.m_mapBeamEdgeValue.find(e);
        // Only positive values get a map entry, so the lookup has to fail for edges that are
        // merely fixed or were given the value 0.
        if (x.beam > 0) {
            ASSERT_NE(found, p.m_mapBeamEdgeValue.end()) << x.a << "-" << x.b;
            EXPECT_EQ(x.beam, found->second);
        } else {
            EXPECT_EQ(found, p.m_mapBeamEdgeValue.end()) << x.a << "-" << x.b;
        }
    }
    EXPECT_EQ(1u, p.m_mapBeamEdgeValue.size());
    // The report counts the pairs as given, not the edges they mark: three fixed pairs including
    // 1-3, which names no edge, and four beam pairs including the repeat, together 7.
    const std::string log = channel1();
    EXPECT_NE(std::string::npos,
              log.find("\t total # (u-fixed only) fixed feature edges imposed by the application = 3 \n"));
    EXPECT_NE(std::string::npos, log.find("\t total #  Beam feature edges imposed by the application = 4 \n"));
    EXPECT_NE(std::string::npos, log.find("\t total # (u-fixed) fixed feature edges imposed by the application = 7 \n"));
}

TEST_F(FeatureEdgesTest, BeamValuesOnAClosedSurface)
{
    // Beams along two sides of the box's top face, values 3 and 4, and one
    // with a negative value.
    const FeatureSurface s = featureSurfaceFromHost(qorhost::ReferencePartitionSurface::box());
    AMeshPartitioner& p = prepare(s);
    p.m_dCosFeatureDA = 0.5;
    // Two mesh edges of the box's side x = 0, y = 0 along z (nodes at z 0, 2, 4).
    std::vector<int> line;
    for (int n = 0; n < s.nodes(); ++n)
        if (s.xyz[3 * n] == 0.0 && s.xyz[3 * n + 1] == 0.0)
            line.push_back(n);
    ASSERT_EQ(3u, line.size());
    // Once sorted by z, neighbours in the list are the two ends of one mesh edge: z 0 to 2 and z 2
    // to 4. The nodes at z 0 and 4 have no edge between them.
    std::sort(line.begin(), line.end(), [&s](int a, int b) { return s.xyz[3 * a + 2] < s.xyz[3 * b + 2]; });
    p.setBeamFeatureEdges({line[0], line[1], line[1], line[2]}, {3, -4});
    p.classifyInputEdges();
    p.markApplicationFeatureEdges();
    const int first = p.findEdgeBetweenNodes(line[0], line[1]);
    const int second = p.findEdgeBetweenNodes(line[1], line[2]);
    // The surface is closed, so there is no free bit: 0x400 + 0x200 + 0x2 = 0x602 for the value 3.
    // The value -4 is treated like 0: the edge becomes fixed and strong, 0x202, with neither beam
    // bit nor map entry.
    EXPECT_EQ(0x602, p.m_aiEdgeFlags[static_cast<size_t>(first)]);
    EXPECT_EQ(0x202, p.m_aiEdgeFlags[static_cast<size_t>(second)]);
    ASSERT_EQ(1u, p.m_mapBeamEdgeValue.size());
    EXPECT_EQ(3, p.m_mapBeamEdgeValue.at(first));
    // No fixed edges were given, so their line is left out of the report instead of being written
    // with a count of 0.
    EXPECT_EQ(std::string::npos, channel1().find("(u-fixed only)"));
}

TEST_F(FeatureEdgesTest, NoHostEdgesNoReport)
{
    AMeshPartitioner& p = classify(featureSquare(), 0.5);
    // The mask 0x600 tests the fixed bit 0x200 and the beam bit 0x400 together.
    for (const int f : p.m_aiEdgeFlags)
        EXPECT_EQ(0, f & 0x600);
    EXPECT_EQ(std::string::npos, channel1().find("imposed by the application"));
}

TEST_F(FeatureEdgesTest, UnconditionallyStrongByAngleAndKind)
{
    struct Case {
        const char* name;
        // An edge is strong by angle when its cosine is at or below this threshold: 0 passes at
        // 0.0 but not at -1e-9. The value -2 lies below any cosine, so only the free edges are
        // left.
        double cosFeature;
        // Being inactive outweighs both reasons for strength. At 0.5 the hinge would pass by its
        // angle and still drops out, leaving 4; at -2 one of the four free edges drops out,
        // leaving 3.
        bool inactiveHinge;
        bool inactiveFreeEdge;
        bool hingeStrong;
        int strongCount;
    };
    // The hinge edge 0-1 has cosine 0; the four other edges are free.
    const Case cases[] = {
        {"cosine equal to the threshold", 0.0, false, false, true, 5},
        {"flatter than the threshold", -1e-9, false, false, false, 4},
        {"threshold beyond any angle", -2.0, false, false, false, 4},
        {"inactive hinge", 0.5, true, false, false, 4},
        {"inactive free edge", -2.0, false, true, false, 3},
    };
    for (const Case& c : cases) {
        AMeshPartitioner& p = prepare(featureRightAngleHinge());
        p.m_dCosFeatureDA = c.cosFeature;
        std::vector<std::pair<int, int>> inactive;
        if (c.inactiveHinge)
            inactive.push_back({0, 1});
        if (c.inactiveFreeEdge)
            inactive.push_back({1, 2});
        // The first list takes inactive nodes, the second inactive edges as node pairs.
        p.setInactiveEntities({}, inactive);
        p.classifyInputEdges();
        p.markInactiveEdges();
        p.markApplicationFeatureEdges();
        // This pass decides by the cosines and by the free, fixed and inactive marks, so it has to
        // follow the passes that set them.
        p.findUnconditionallyStrongFeatureEdges();
        const int hinge = p.findEdgeBetweenNodes(0, 1);
        // The comparison is exact because the first two thresholds are only 1e-9 apart; a cosine
        // off by more than that could land on the wrong side of one of them.
        EXPECT_EQ(0.0, p.m_adEdgeCosDA[static_cast<size_t>(hinge)]) << c.name;
        EXPECT_EQ(c.strongCount, p.m_nFeatureEdges) << c.name;
        // A wrong size ends the test here, before the loop below indexes the list up to
        // m_nFeatureEdges.
        ASSERT_EQ(static_cast<size_t>(c.strongCount), p.m_aiFeatureEdges.size()) << c.name;
        ASSERT_EQ(static_cast<size_t>(c.strongCount), p.m_mapEdgeToFeatureEdge.size()) << c.name;
        // Positions follow the edge index; every strong edge carries 0x2.
        for (int a = 0; a < p.m_nFeatureEdges; ++a) {
            const int e = p.m_aiFeatureEdges[static_cast<size_t>(a)];
            if (a > 0) {
                EXPECT_LT(p.m_aiFeatureEdges[static_cast<size_t>(a - 1)], e) << c.name;
            }
            // The map is the inverse of the list: it takes a mesh edge index and gives the
            // position in the list.
            EXPECT_EQ(a, p.m_mapEdgeToFeatureEdge.at(e)) << c.name;
            EXPECT_TRUE(p.m_aiEdgeFlags[static_cast<size_t>(e)] & 0x2) << c.name;
            EXPECT_FALSE(p.m_aiEdgeFlags[static_cast<size_t>(e)] & 0x100) << c.name;
        }
        EXPECT_EQ(c.hingeStrong, p.m_mapEdgeToFeatureEdge.count(hinge) == 1) << c.name;
        EXPECT_NE(std::string::npos,
                  channel1().find("\t total # (u-strong only) feature edges found = " + std::to_string(c.strongCount) +
                                  " \n"))
            << c.name;
        EXPECT_TRUE(p.m_setSplitQuadParentElements.empty()) << c.name;
        // Cases two to four all expect a count of 4, so a line left over from one case would
        // satisfy the next. The report is therefore emptied in between.
        qorLogReset();
    }
}

TEST_F(FeatureEdgesTest, FixedEdgeOnAFlatSurfaceIsStrong)
{
    AMeshPartitioner& p = prepare(featureSquare());
    p.m_dCosFeatureDA = 0.5;
    // The pair is given in reverse and still names the diagonal. Its cosine is 1, well above 0.5,
    // so only the fixed mark can make it strong.
    p.setFixedFeatureEdges({2, 0});
    p.classifyInputEdges();
    p.markApplicationFeatureEdges();
    p.findUnconditionallyStrongFeatureEdges();
    EXPECT_EQ(5, p.m_nFeatureEdges);  // the diagonal and the four free edges
    EXPECT_EQ(1u, p.m_mapEdgeToFeatureEdge.count(p.findEdgeBetweenNodes(0, 2)));
}

TEST_F(FeatureEdgesTest, BoxSidesAndCornersAsFeatureEdgesAndNodes)
{
    const FeatureSurface s = featureSurfaceFromHost(qorhost::ReferencePartitionSurface::box());
    AMeshPartitioner& p = classify(s, 0.5);
    // The node pass works from the list of feature edges, so the edge pass comes first.
    p.findUnconditionallyStrongFeatureEdges();
    p.buildFeatureNodes();
    // Two mesh edges along each of the twelve sides give 24, and their nodes are 8 corners and 12
    // side middles. The incidences agree: 8 x 3 + 12 x 2 = 48, two for each edge.
    EXPECT_EQ(24, p.m_nFeatureEdges);
    EXPECT_EQ(20, p.m_nFeatureNodes);
    ASSERT_EQ(20u, p.m_aiFeatureNodes.size());
    ASSERT_EQ(20u, p.m_aaiFeatureNodeEdges.size());
    int corners = 0, sides = 0;
    for (int j = 0; j < p.m_nFeatureNodes; ++j) {
        const int n = p.m_aiFeatureNodes[static_cast<size_t>(j)];
        EXPECT_EQ(j, p.m_mapNodeToFeatureNode.at(n));
        const size_t incident = p.m_aaiFeatureNodeEdges[static_cast<size_t>(j)].size();
        const double* x = &s.xyz[3 * static_cast<size_t>(n)];
        // The box measures 2 x 3 x 4. The middle node of a side has one coordinate between the
        // extremes and fails this test; it joins two feature edges where a corner joins three.
        const bool corner = (x[0] == 0 || x[0] == 2) && (x[1] == 0 || x[1] == 3) && (x[2] == 0 || x[2] == 4);
        EXPECT_EQ(corner ? 3u : 2u, incident) << j;
        corners += corner;
        sides += !corner;
    }
    EXPECT_EQ(8, corners);
    EXPECT_EQ(12, sides);
    EXPECT_NE(std::string::npos, channel1().find("\t total # feature nodes found = 20 \n"));
}

TEST_F(FeatureEdgesTest, FeatureNodesInOrderOfFirstAppearance)
{
    // Feature edges 4-0 (stored as 0, 4), 3-4 and 0-1 of a fan.
    FeatureSurface s;
    s.addNode(0, 0, 0);
    for (int k = 0; k < 6; ++k)
        s.addNode(std::cos(k * 1.0471975511965976), std::sin(k * 1.0471975511965976), 0);
    // The modulo closes the fan: k = 5 gives the triangle (0, 6, 1).
    for (int k = 0; k < 6; ++k)
        s.addTriangle(0, 1 + k, 1 + (k + 1) % 6);
    AMeshPartitioner& p = prepare(s);
    const int e04 = p.findEdgeBetweenNodes(4, 0);
    const int e34 = p.findEdgeBetweenNodes(3, 4);
    const int e01 = p.findEdgeBetweenNodes(0, 1);
    // The list is filled by hand in place of the strong-edge pass, which would order the edges by
    // index. The count below has to agree with it.
    p.m_aiFeatureEdges = {e04, e34, e01};
    p.m_nFeatureEdges = 3;
    // The second round starts with the results of the first still in place. If buildFeatureNodes
    // appended to them, nodes and incidences would appear twice.
    for (int round = 0; round < 2; ++round) {
        p.buildFeatureNodes();
        // Edge 0-4 brings in nodes 0 and 4, edge 3-4 adds only 3, and edge 0-1 adds only 1.
        EXPECT_EQ((std::vector<int>{0, 4, 3, 1}), p.m_aiFeatureNodes) << round;
        // The entries are positions in m_aiFeatureEdges, not mesh edge indices. Node 0 ends the
        // first and the third edge, hence {0, 2}; node 3 ends only the second, hence {1}.
        EXPECT_EQ((std::vector<std::vector<int>>{{0, 2}, {0, 1}, {1}, {2}}), p.m_aaiFeatureNodeEdges) << round;
        EXPECT_EQ(4u, p.m_mapNodeToFeatureNode.size()) << round;
        EXPECT_EQ(1, p.m_mapNodeToFeatureNode.at(4)) << round;
    }
}

TEST_F(FeatureEdgesTest, SplitQuadDiagonalReportsItsParentElements)
{
    struct Case {
        const char* name;
        bool labels;
        // Each label is collected once: the four triangles on the diagonal carry 1, 1, 2, 2 and
        // give {1, 2}. Without labels their 0-based indices are reported instead.
        std::vector<int> parents;
    };
    const Case cases[] = {
        {"host labels", true, {1, 2}},
        {"no labels: the triangles", false, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        AMeshPartitioner& p = prepare(featureSplitQuads(c.labels));
        p.m_dCosFeatureDA = 0.5;
        // The four triangles already make the diagonal non-manifold; this pair adds the inactive
        // mark, and the two together are what is reported as a probable split quad.
        p.setInactiveEntities({}, {{0, 2}});
        p.classifyInputEdges();
        p.markInactiveEdges();
        p.markApplicationFeatureEdges();
        p.findUnconditionallyStrongFeatureEdges();
        const int diagonal = p.findEdgeBetweenNodes(0, 2);
        // 0x10 for non-manifold plus 0x100 for inactive. The strong bit 0x2 is missing, so the
        // diagonal is reported but does not become a feature edge.
        EXPECT_EQ(0x110, p.m_aiEdgeFlags[static_cast<size_t>(diagonal)]) << c.name;
        EXPECT_EQ(0u, p.m_mapEdgeToFeatureEdge.count(diagonal)) << c.name;
        EXPECT_EQ(c.parents, std::vector<int>(p.m_setSplitQuadParentElements.begin(),
                                              p.m_setSplitQuadParentElements.end()))
            << c.name;
        const std::string log = channel1();
        EXPECT_NE(std::string::npos, log.find("\t Edge index " + std::to_string(diagonal) +
                                              " has topological issues (non-manifold && inactive) probable split "
                                              "quad \n"))
            << c.name;
        for (const int parent : c.parents)
            EXPECT_NE(std::string::npos,
                      log.find("\t\t  Application parent element label " + std::to_string(parent) + " \n"))
                << c.name;
        qorLogReset();
    }
}

class FeatureEdgesRunTest : public PartitionFeaturesTest {
protected:
    void TearDown() override
    {
        // The run works on the shared instance behind getInstance, not on the partitioner the
        // fixture owns and resets. Without this call its state would carry over to the next user
        // of that instance.
        AMeshPartitioner::deleteInstance();
        PartitionFeaturesTest::TearDown();
    }
};

TEST_F(FeatureEdgesRunTest, SplitQuadDiagonalFailsTheRunWith265)
{
    const FeatureSurface s = featureSplitQuads(true);
    IqorMeshPartition* partition = AMeshPartitioner::getInstance();
    ASSERT_NE(nullptr, partition);
    partition->setInputMesh(s.nodes(), s.nodeLabels.data(), s.xyz.data(), s.triangles(), s.triLabels.data(),
                            s.tris.data());
    partition->setInactiveEntities({}, {{0, 2}});
    // Surface and inactive pair are those of the labelled case above, now taken through the public
    // interface: the result code tells of the split quad, and the two queries below fetch its
    // elements.
    EXPECT_EQ(265, partition->run(0.5, 0.94, 60.0, false, false));
    // The second query is given no array size, so the count has to be confirmed before it writes
    // into the array of two.
    ASSERT_EQ(2, partition->queryNumberOfBadElemToReportBack());
    int elements[2] = {0, 0};
    partition->queryBadElemToReportBack(elements);
    EXPECT_EQ(1, elements[0]);
    EXPECT_EQ(2, elements[1]);
}

}  // namespace
