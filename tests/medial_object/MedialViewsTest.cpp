// Built medial objects read through their views: the full and the pruned
// view, segments, cut lines and the dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "AMedialObject.h"
#include "MedialObjectFaces.h"
#include "ReportCaptureTestBase.h"

namespace {

using Points = std::vector<std::array<double, 2>>;

// The 1 x 4 strip with nodes at unit spacing on its long sides.
TriMapFacade* unitStrip() { return medialtest::stripFacade(4, false); }

// Two concentric regular 16-gons (radii 1 and 2, nodes at the same angles).
TriMapFacade* ring16()
{
    // The outer loop goes in first because facadeOfLoops takes the first loop as the region's
    // border. Nodes 0 to 15 are therefore outer and 16 to 31 inner.
    Points outer;
    Points inner;
    for (int i = 0; i < 16; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 16.0;
        outer.push_back({2.0 * std::cos(a), 2.0 * std::sin(a)});
        inner.push_back({std::cos(a), std::sin(a)});
    }
    return medialtest::facadeOfLoops({outer, inner}, {{0.0, 0.0}});
}

// Two 1-wide bars 5 long joined by a 1-wide crossbar: two junctions.
TriMapFacade* hShape()
{
    // The twelve corners trace the outline once: bars at x 0 to 1 and 4 to 5, crossbar at y 2 to
    // 3. At spacing 0.25 a side of length 1 is cut into 4 pieces, one of length 3 into 12.
    return medialtest::facadeOfLoops({medialtest::loopThrough(
        {{0, 0}, {1, 0}, {1, 2}, {4, 2}, {4, 0}, {5, 0}, {5, 5}, {4, 5}, {4, 3}, {1, 3}, {1, 5}, {0, 5}}, 0.25)});
}

// The medial object reads the map without owning it. Members are destroyed in reverse order, so
// map must stay declared before medial. The answer stays -1 until a computation has run, so a
// missing map fails the usual check for 0.
struct Built {
    std::unique_ptr<TriMapFacade> map;
    std::unique_ptr<AMedialObject> medial;
    int answer = -1;
};

// Takes ownership of the map. With a null map the object is still made but never computed.
Built build(TriMapFacade* map, double tolerance = 1e-5)
{
    Built b;
    b.map.reset(map);
    b.medial = std::make_unique<AMedialObject>(map, tolerance);
    if (map != nullptr)
        b.answer = b.medial->compute2DMedialObject();
    return b;
}

// Returns copies of the current view's records. They stay as they are when setPruned switches the
// view, so a test can hold the full list and compare it with the pruned one.
MedialEdgeList edgesOf(AMedialObject& medial)
{
    MedialEdgeList edges;
    medial.getMedialEdges(edges);
    return edges;
}

MedialVertexList verticesOf(AMedialObject& medial)
{
    MedialVertexList vertices;
    medial.getMedialVertices(vertices);
    return vertices;
}

// Edge types met in these tests: 0 joins two junctions, 1 a junction and a corner, 2 two corners,
// 3 is a closed loop, and 4 marks a segment copy.
int countType(const MedialEdgeList& edges, int type)
{
    return static_cast<int>(
        std::count_if(edges.begin(), edges.end(), [type](const MedialEdgeRecord& e) { return e.m_nType == type; }));
}

// Every cut line is a pair of distinct nodes of the map.
void expectNodePairs(const std::map<int, std::vector<int>>& cuts, int nodeCount)
{
    for (const auto& [key, nodes] : cuts) {
        SCOPED_TRACE(key);
        EXPECT_EQ(nodes.size() % 2, 0u);
        for (size_t i = 0; i + 1 < nodes.size(); i += 2) {
            EXPECT_NE(nodes[i], nodes[i + 1]);
            EXPECT_GE(std::min(nodes[i], nodes[i + 1]), 0);
            EXPECT_LT(std::max(nodes[i], nodes[i + 1]), nodeCount);
        }
    }
}

class MedialViewReports : public ReportCaptureTestBase {};

}  // namespace

TEST(MedialViews, AStripHasOneCornerToCornerEdgeInBothViews)
{
    Built b = build(unitStrip());
    ASSERT_EQ(b.answer, 0);
    AMedialObject& medial = *b.medial;
    // The strip has no junction-to-junction edge to reduce it to, so the pruned view has to show
    // the same edge and corners as the full one.
    for (bool pruned : {false, true}) {
        SCOPED_TRACE(pruned ? "pruned" : "full");
        medial.setPruned(pruned);
        ASSERT_EQ(medial.queryNumMedialEdges(), 1);
        ASSERT_EQ(medial.queryNumMedialVertices(), 2);
        const MedialEdgeList edges = edgesOf(medial);
        ASSERT_EQ(edges.size(), 1u);
        const MedialEdgeRecord& edge = edges[0];
        EXPECT_EQ(edge.m_nType, 2);
        // The two right triangles of a unit square share one circumcentre, the middle of the
        // square. Eight triangles so give four points 1 apart, and the edge is 3 long although the
        // strip is 4.
        EXPECT_NEAR(edge.m_dLength, 3.0, 1e-12);
        ASSERT_EQ(edge.queryNumPoints(), 4);
        ASSERT_NE(edge.m_pdUV, nullptr);
        ASSERT_NE(edge.m_pdXYZ, nullptr);
        for (int i = 0; i < 4; ++i) {
            // The value is the circumcircle's diameter, which for a unit square is its diagonal.
            EXPECT_NEAR(edge.m_zPointValues[static_cast<size_t>(i)], std::sqrt(2.0), 1e-12);
            EXPECT_NEAR(edge.m_pdUV[2 * i + 1], 0.5, 1e-12);
            // All three coordinates are zero, x and y included, although the uv array holds the
            // real points. The xyz array is allocated, but building from a bare map leaves it at
            // zero.
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(edge.m_pdXYZ[3 * i + k], 0.0);
        }
        const MedialVertexList vertices = verticesOf(medial);
        ASSERT_EQ(vertices.size(), 2u);
        // One vertex must hold the edge's start (0) and the other its end (1). Two equal marks
        // would add up to 0 or 2.
        int ends = 0;
        for (const MedialVertexRecord& v : vertices) {
            EXPECT_EQ(v.m_nType, 1);
            EXPECT_EQ(v.m_zEdgeIds, std::vector<int32_t>{edge.m_nId});
            ASSERT_EQ(v.m_zEdgeEndsHere.size(), 1u);
            ends += v.m_zEdgeEndsHere[0];
            EXPECT_TRUE(v.m_zJJEdgeIds.empty());
        }
        EXPECT_EQ(ends, 1);
    }

    // Not a loop, no junction edge, square corners: no cuts of any kind.
    std::map<int, std::vector<int>> cuts;
    const std::map<int, std::vector<double>> none;
    // The answer counts the edges that qualify, not the lines cut, so 0 means that the view has no
    // loop.
    EXPECT_EQ(medial.computeLoopCuts(cuts, none, 0.1, 3), 0);
    EXPECT_EQ(medial.computeJunctionCuts(cuts, std::set<int>{}), 0);
    EXPECT_EQ(medial.computeStripCuts(cuts, none, 0.1), 0);
    EXPECT_TRUE(cuts.empty());
}

TEST(MedialViews, SegmentCopiesCarryIdsPointsAndRadiiOnly)
{
    Built b = build(unitStrip());
    ASSERT_EQ(b.answer, 0);
    AMedialObject& medial = *b.medial;
    // Four points in a row make three segments, each with two points.
    ASSERT_EQ(medial.queryNumMedialSegments(), 3);
    MedialEdgeList segments(5);  // refilled: the old records go
    // Storage in an old record would make a copy into it fail, as the end of this test shows;
    // getMedialSegments has to clear the list first.
    segments[0].allocateUV(3);
    ASSERT_EQ(medial.getMedialSegments(segments), 3);
    ASSERT_EQ(segments.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const MedialEdgeRecord& s = segments[static_cast<size_t>(k)];
        // Segment ids count from 1 in order, independent of the medial edge ids.
        EXPECT_EQ(s.m_nId, k + 1);
        EXPECT_EQ(s.m_nType, 4);
        // The length is not filled in for a segment, although its two points lie 1 apart.
        EXPECT_EQ(s.m_dLength, 0.0);
        EXPECT_EQ(s.m_pdXYZ, nullptr);
        ASSERT_EQ(s.queryNumPoints(), 2);
        ASSERT_NE(s.m_pdUV, nullptr);
        EXPECT_NEAR(std::hypot(s.m_pdUV[2] - s.m_pdUV[0], s.m_pdUV[3] - s.m_pdUV[1]), 1.0, 1e-12);
    }

    // A record that already holds points cannot take a copy.
    MedialEdgeRecord owned[3];
    owned[0].allocateUV(2);
    // The error is thrown as a bare int, so it is caught by that type to compare the code.
    try {
        medial.copyMedialSegments(owned);
        ADD_FAILURE() << "no exception";
    } catch (int code) {
        EXPECT_EQ(code, -2);
    }
}

TEST(MedialViews, RingCutsStartAtTheLowestBoundaryNodeHoweverTheTrianglesAreNumbered)
{
    // The same ring triangulation with its triangles listed in other
    // orders: the loop's first cut stays next to boundary node 0 (the
    // triangulator's numbering would put it anywhere) and as many cuts are
    // found.
    Points outer;
    Points inner;
    for (int i = 0; i < 24; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 24.0;
        outer.push_back({2.0 * std::cos(a), 2.0 * std::sin(a)});
        inner.push_back({std::cos(a), std::sin(a)});
    }
    std::unique_ptr<TriMapFacade> made(medialtest::facadeOfLoops({outer, inner}, {{0.0, 0.0}}));
    ASSERT_NE(made, nullptr);
    // The points must be listed exactly as facadeOfLoops collected them, outer 0 to 23 and then
    // inner 24 to 47, because the triangles read back below refer to these indices.
    Points points = outer;
    points.insert(points.end(), inner.begin(), inner.end());
    std::vector<std::array<int, 3>> triangles(static_cast<size_t>(made->GetNumTriangles()));
    for (size_t t = 0; t < triangles.size(); ++t) {
        int corners[3] = {0, 0, 0};
        made->GetTriangle(static_cast<int>(t), corners);
        triangles[t] = {corners[0], corners[1], corners[2]};
    }
    ASSERT_GT(triangles.size(), 10u);
    const std::map<int, std::vector<double>> none;
    // Builds the ring from one triangle order and returns the node list of its loop cuts. ASSERT
    // macros cannot be used in a function that returns a value, so a failure gives an empty list,
    // which the size checks outside then catch.
    auto cutNodes = [&](const std::vector<std::array<int, 3>>& list) {
        Built b = build(medialtest::facadeOf(points, list));
        std::vector<int> nodes;
        if (b.answer != 0)
            return nodes;
        std::map<int, std::vector<int>> cuts;
        if (b.medial->computeLoopCuts(cuts, none, 0.01, 4) != 1 || cuts.size() != 1)
            return nodes;
        nodes = cuts.begin()->second;
        return nodes;
    };
    const size_t expected = cutNodes(triangles).size();
    // Eight nodes are four cut lines, one for each of the four pieces asked for.
    ASSERT_GE(expected, 8u);
    for (int shift : {0, 1, 5, 7, 13, 19}) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "shift " << shift << (reversed ? ", reversed" : ""));
            std::vector<std::array<int, 3>> other = triangles;
            // A ring with 48 boundary nodes and no inner ones has 48 triangles, so the largest
            // shift, 19, stays inside the list.
            std::rotate(other.begin(), other.begin() + shift, other.end());
            if (reversed)
                std::reverse(other.begin(), other.end());
            const std::vector<int> nodes = cutNodes(other);
            ASSERT_EQ(nodes.size(), expected);
            // The first two entries are the first cut. Outer nodes have the lower numbers, so the
            // smaller one is the outer end. Up to 3 means at most 45 degrees on from node 0; node
            // 23, just before it, would not pass.
            const int outerNode = std::min(nodes[0], nodes[1]);
            EXPECT_LE(outerNode, 3);
        }
    }
}

TEST(MedialViews, ARingHasOneLoopAndEvenlySpacedCuts)
{
    Built b = build(ring16());
    ASSERT_EQ(b.answer, 0);
    AMedialObject& medial = *b.medial;
    for (bool pruned : {false, true}) {
        medial.setPruned(pruned);
        const MedialEdgeList edges = edgesOf(medial);
        const MedialVertexList vertices = verticesOf(medial);
        ASSERT_EQ(edges.size(), 1u);
        ASSERT_EQ(vertices.size(), 1u);
        EXPECT_EQ(edges[0].m_nType, 3);
        // A loop has neither junction nor corner, so its single vertex is of type 2, the point
        // where the loop starts and ends.
        EXPECT_EQ(vertices[0].m_nType, 2);
        EXPECT_EQ(vertices[0].m_zEdgeIds, std::vector<int32_t>{edges[0].m_nId});
    }
    const int loop = edgesOf(medial)[0].m_nId;
    const std::map<int, std::vector<double>> none;

    for (int pieces : {1, 4}) {
        SCOPED_TRACE(pieces);
        std::map<int, std::vector<int>> cuts;
        // The answer is the number of loops, so it is 1 for any number of pieces.
        EXPECT_EQ(medial.computeLoopCuts(cuts, none, 0.01, pieces), 1);
        ASSERT_EQ(cuts.size(), 1u);
        ASSERT_EQ(cuts.begin()->first, loop);
        const size_t lines = cuts[loop].size() / 2;
        EXPECT_GE(lines, 1u);                              // the start cut
        EXPECT_LE(lines, static_cast<size_t>(pieces) + 1);  // and at most k further
        expectNodePairs(cuts, 32);
    }

    // A protected point near every foot point: no cut at all, still 1.
    std::map<int, std::vector<int>> cuts;
    // The key is an id and the value a uv pair. No ring point is more than 2 from the centre, so a
    // distance of 10 covers the whole face.
    const std::map<int, std::vector<double>> centre{{1, {0.0, 0.0}}};
    EXPECT_EQ(medial.computeLoopCuts(cuts, centre, 10.0, 4), 1);
    // Both outcomes are accepted: no entry for the loop, or an entry without nodes.
    EXPECT_TRUE(cuts.empty() || cuts.begin()->second.empty());

    std::map<int, std::vector<int>> strip;
    EXPECT_EQ(medial.computeStripCuts(strip, none, 0.01), 0);
    EXPECT_TRUE(strip.empty());
}

TEST(MedialViews, PruningKeepsTheJunctionToJunctionEdgesAndTheirJunctions)
{
    Built b = build(hShape());
    ASSERT_NE(b.map, nullptr);
    ASSERT_EQ(b.answer, 0);
    AMedialObject& medial = *b.medial;
    const MedialEdgeList full = edgesOf(medial);
    const MedialVertexList fullVertices = verticesOf(medial);
    ASSERT_GT(countType(full, 0), 0);

    medial.setPruned(true);
    const MedialEdgeList pruned = edgesOf(medial);
    const MedialVertexList prunedVertices = verticesOf(medial);
    EXPECT_EQ(medial.queryNumMedialEdges(), countType(full, 0));
    ASSERT_EQ(pruned.size(), static_cast<size_t>(countType(full, 0)));
    // Walks the pruned list while the loop goes through the full one, so the kept edges must also
    // keep their order. The size check above keeps this index in range.
    size_t next = 0;
    for (const MedialEdgeRecord& e : full) {
        if (e.m_nType != 0)
            continue;
        EXPECT_EQ(pruned[next].m_nId, e.m_nId);
        EXPECT_EQ(pruned[next].queryNumPoints(), e.queryNumPoints());
        ++next;
    }
    size_t junctions = 0;
    for (const MedialVertexRecord& v : fullVertices) {
        if (v.m_nType != 0)
            continue;
        ASSERT_LT(junctions, prunedVertices.size());
        const MedialVertexRecord& p = prunedVertices[junctions++];
        EXPECT_EQ(p.m_nId, v.m_nId);
        EXPECT_EQ(p.m_nType, 0);
        // A pruned junction loses its general edge list and keeps only the junction-to-junction
        // one, so code reading m_zEdgeIds sees no edges in this view.
        EXPECT_TRUE(p.m_zEdgeIds.empty());
        EXPECT_EQ(p.m_zJJEdgeIds, v.m_zJJEdgeIds);
        EXPECT_EQ(p.m_zJJEdgeEndsHere.size(), p.m_zJJEdgeIds.size());
    }
    EXPECT_EQ(junctions, prunedVertices.size());

    // Junction cuts: pairs of boundary nodes; none across edges whose
    // triangles touch two protected nodes.
    std::map<int, std::vector<int>> cuts;
    const int keys = medial.computeJunctionCuts(cuts, std::set<int>{});
    // Here the answer equals the number of keys in the map, unlike the loop and strip cuts, which
    // count an edge even when it gets no cut.
    EXPECT_EQ(keys, static_cast<int>(cuts.size()));
    expectNodePairs(cuts, b.map->GetNumNodes());
    // With every node protected, each triangle along a junction edge touches at least two
    // protected nodes, so no edge qualifies.
    std::set<int> everyNode;
    for (int n = 0; n < b.map->GetNumNodes(); ++n)
        everyNode.insert(n);
    std::map<int, std::vector<int>> guarded;
    EXPECT_EQ(medial.computeJunctionCuts(guarded, everyNode), 0);
}

TEST(MedialViews, PruningAJunctionWithCornerBranchesOnlyKeepsEverything)
{
    Built b = build(medialtest::spikedTriangle());
    ASSERT_NE(b.map, nullptr);
    ASSERT_EQ(b.answer, 0);
    AMedialObject& medial = *b.medial;
    const MedialEdgeList full = edgesOf(medial);
    // The middle triangle has neighbours on all three sides and becomes the junction, and each
    // spike ends in a corner. With no junction-to-junction edge, pruning would leave nothing, so
    // the view has to stay complete.
    ASSERT_EQ(countType(full, 0), 0);
    ASSERT_GT(countType(full, 1), 0);
    const MedialVertexList fullVertices = verticesOf(medial);
    medial.setPruned(true);
    const MedialEdgeList pruned = edgesOf(medial);
    const MedialVertexList prunedVertices = verticesOf(medial);
    ASSERT_EQ(pruned.size(), full.size());
    ASSERT_EQ(prunedVertices.size(), fullVertices.size());
    for (size_t i = 0; i < full.size(); ++i)
        EXPECT_EQ(pruned[i].m_nId, full[i].m_nId);
    // The edge lists stay filled here, whereas a view that really was pruned empties them.
    for (size_t i = 0; i < fullVertices.size(); ++i)
        EXPECT_EQ(prunedVertices[i].m_zEdgeIds, fullVertices[i].m_zEdgeIds);
}

TEST(MedialViews, ABluntStripGetsOneCutNearEachEnd)
{
    Built b = build(medialtest::stripFacade(8, true));
    ASSERT_NE(b.map, nullptr);
    ASSERT_EQ(b.answer, 0);
    AMedialObject& medial = *b.medial;
    const MedialEdgeList edges = edgesOf(medial);
    const MedialVertexList vertices = verticesOf(medial);
    ASSERT_EQ(edges.size(), 1u);
    ASSERT_EQ(edges[0].m_nType, 2);
    ASSERT_EQ(vertices.size(), 2u);
    // The obtuse mark is what makes a strip qualify for end cuts; the square-ended strip above got
    // none.
    for (const MedialVertexRecord& v : vertices)
        EXPECT_EQ(v.m_bIsObtuseCorner, 1);

    std::map<int, std::vector<int>> cuts;
    const std::map<int, std::vector<double>> none;
    ASSERT_EQ(medial.computeStripCuts(cuts, none, 0.5), 1);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts.begin()->first, edges[0].m_nId);
    // One cut near each end, two nodes for each, all stored under the strip's single edge id.
    EXPECT_EQ(cuts.begin()->second.size(), 4u);
    expectNodePairs(cuts, b.map->GetNumNodes());

    // Protected points at both ends keep the cuts away from them.
    std::map<int, std::vector<int>> guarded;
    // These are the positions of the two added ear nodes, and a distance of 100 reaches far beyond
    // the 8 long strip.
    const std::map<int, std::vector<double>> ends{{1, {-0.2, 0.5}}, {2, {8.2, 0.5}}};
    EXPECT_EQ(medial.computeStripCuts(guarded, ends, 100.0), 1);
    // The strip is still counted in the answer, but no entry is made for it.
    EXPECT_TRUE(guarded.empty());
}

TEST_F(MedialViewReports, TheDumpSummarisesTheCurrentView)
{
    Built b = build(hShape());
    ASSERT_EQ(b.answer, 0);
    b.medial->setPruned(true);
    b.medial->dumpMedialObject();
    const std::string text = channel1();
    EXPECT_NE(text.find("MEDIAL OBJECT ORPHAN MESH\n-----------------------------------------------\n"
                        "MEDIAL EDGE DATA\n"),
              std::string::npos);
    // Pruning removes the junction-to-corner edges before the dump, so neither their heading nor a
    // count above 0 may appear.
    EXPECT_EQ(text.find("J-C Medial Edge Type"), std::string::npos);
    EXPECT_NE(text.find("J-J Medial Edge Type\n"), std::string::npos);
    EXPECT_NE(text.find("Number of JC Medial Edges = 0\nNumber of CC Medial Edges = 0\n"
                        "Number of NN Medial Edges = 0\n"),
              std::string::npos);
    // The dump counts m_zEdgeIds, which pruning empties, so a junction shows 0 connected edges
    // although its junction-to-junction edges were listed above.
    EXPECT_NE(text.find("J (Junction) Medial Vertex Type\nNumber of connected Medial Edges = 0\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("Number of C Medial Vertices = 0\nNumber of N Medial Vertices = 0\n"), std::string::npos);
}

TEST_F(MedialViewReports, TheDumpOfAStrip)
{
    Built b = build(unitStrip());
    ASSERT_EQ(b.answer, 0);
    b.medial->dumpMedialObject();
    const std::string text = channel1();
    // The same strip as in the first view test: four points, length 3, type 2 written as C-C. The
    // dump numbers edges and vertices from 1.
    const std::string expected =
        "Number of Medial Edges = 1\n\nMedial Edge No. 1\nC-C Medial Edge Type\n"
        "Number of points along Medial Edge = 4\nLength of Medial Edge = 3\n\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_NE(text.find("Number of CC Medial Edges = 1\n"), std::string::npos);
    EXPECT_NE(text.find("Number of Medial Vertices = 2\n\nMedial Vertex No. 1\nC (Corner) Medial Vertex Type\n"
                        "Number of connected Medial Edges = 1\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("Number of J Medial Vertices = 0\nNumber of C Medial Vertices = 2\n"), std::string::npos);
}
