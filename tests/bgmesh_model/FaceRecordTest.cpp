// Face records of the background mesher: tessellations copied from the
// mesh database, seam pairing on cut and closed cylinder tessellations,
// boundary segments, point location and the keyed accessors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "BGModelFixture.h"
#include "IVertex.h"

namespace {

using qorhost::ReferenceGeometry;

TEST_F(BGModelTest, BoxFacesLoadWithOrdinaryEdgesAndTheirMeshVertices)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::boxVolume());
    OpenBackgroundMesher m;
    ASSERT_TRUE(m.loadFaces({ids.rbegin(), ids.rend()}));
    std::vector<int> sortedIds = ids;
    std::sort(sortedIds.begin(), sortedIds.end());
    EXPECT_EQ(m.getFaceIds(), sortedIds);
    // Twelve edges, eight vertices, each once and ascending.
    EXPECT_EQ(m.getEdgeIds().size(), 12u);
    EXPECT_EQ(m.getVertexIds().size(), 8u);
    EXPECT_TRUE(std::is_sorted(m.getEdgeIds().begin(), m.getEdgeIds().end()));
    EXPECT_EQ(std::adjacent_find(m.getVertexIds().begin(), m.getVertexIds().end()), m.getVertexIds().end());

    for (size_t f = 0; f < faces.size(); ++f) {
        const qorBGFaceMesh& r = m.record(ids[f]);
        EXPECT_EQ(r.m_faceId, ids[f]);
        ITriangleMap* map = faces[f]->getTriangleMap();
        EXPECT_EQ(r.m_tessNodeIds.size(), static_cast<size_t>(map->GetNumNodes()));
        EXPECT_EQ(r.m_tessPoints.size(), r.m_tessNodeIds.size());
        EXPECT_EQ(r.m_tessUVs.size(), r.m_tessNodeIds.size());
        EXPECT_EQ(r.m_tessTriangles.size(), static_cast<size_t>(map->GetNumTriangles()));
        EXPECT_TRUE(r.m_seamPartners.empty());
        EXPECT_TRUE(r.m_seamVertices.empty());
        const auto uses = usesOf(faces[f]);
        EXPECT_EQ(r.m_edges.size(), uses.size());
        for (const auto& use : uses) {
            const int e = use.first->queryId();
            bool held = false;
            EXPECT_EQ(r.getEdgeStatus(e, &held), 0);
            EXPECT_TRUE(held);
            EXPECT_EQ(r.getEdgeEndVertices(e), vertexIdsOf(use.first)) << "edge " << e;
            // The face edge's points are the tessellation nodes' points.
            const qorBGFaceEdge& fe = r.m_edges.at(e);
            ASSERT_EQ(fe.nodeIds.size(), fe.points.size());
            ASSERT_EQ(fe.nodeIds.size(), fe.uvs.size());
            for (size_t k = 0; k < fe.nodeIds.size(); ++k) {
                const auto at = std::find(r.m_tessNodeIds.begin(), r.m_tessNodeIds.end(), fe.nodeIds[k]);
                ASSERT_NE(at, r.m_tessNodeIds.end());
                const size_t i = static_cast<size_t>(at - r.m_tessNodeIds.begin());
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(fe.points[k][c], r.m_tessPoints[i][c], 1e-12);
                for (int c = 0; c < 2; ++c)
                    EXPECT_NEAR(fe.uvs[k][c], r.m_tessUVs[i][c], 1e-12);
            }
            // Every boundary segment lies on a triangle that has it as a side.
            for (size_t k = 0; k + 1 < fe.nodeIds.size(); ++k) {
                const int a = std::min(fe.nodeIds[k], fe.nodeIds[k + 1]);
                const int b = std::max(fe.nodeIds[k], fe.nodeIds[k + 1]);
                int t = -2;
                ASSERT_TRUE(r.findSegmentTriangle({a, b}, t));
                ASSERT_GE(t, 0);
                std::set<int> corners;
                for (int c : r.m_tessTriangles[static_cast<size_t>(t)])
                    corners.insert(r.m_tessNodeIds[static_cast<size_t>(c)]);
                EXPECT_TRUE(corners.count(a) && corners.count(b));
            }
        }
        std::vector<int> ends, edges;
        r.getEdgesAndEndVertices(ends, edges, false);
        EXPECT_EQ(edges.size(), 4u);
        EXPECT_EQ(ends.size(), 4u);
        EXPECT_TRUE(std::is_sorted(edges.begin(), edges.end()));
        EXPECT_TRUE(std::is_sorted(ends.begin(), ends.end()));
    }
    int t = 0;
    EXPECT_FALSE(m.record(ids[0]).findSegmentTriangle({-5, -4}, t));
}

TEST_F(BGModelTest, ACutSeamGivesStatusesOneAndThreeWithSeamVerticesAtBothEnds)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::cylinderSide());
    OpenBackgroundMesher m;
    ASSERT_TRUE(m.loadFaces(ids));
    const auto [first, second] = seamSidesOf(faces[0]);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const int u = first->queryId(), v = second->queryId();
    ASSERT_NE(u, v);
    const qorBGFaceMesh& r = m.record(ids[0]);
    EXPECT_EQ(r.getEdgeStatus(u), 1);
    EXPECT_EQ(r.getEdgeStatus(v), 3);
    EXPECT_FALSE(r.isSharedSeamEdge(u));
    EXPECT_FALSE(r.isSharedSeamEdge(v));
    int partner = 0, orientation = 0;
    ASSERT_TRUE(r.getSeamPartner(v, partner, orientation));
    EXPECT_EQ(partner, u);
    EXPECT_EQ(orientation, 1);
    EXPECT_FALSE(r.getSeamPartner(u, partner, orientation));
    EXPECT_EQ(r.getSeamSecondSides(false), std::vector<int>{v});
    EXPECT_TRUE(r.getSharedSeamEdges().empty());

    // One seam vertex at each end of the second side, ids from the shared
    // counter, standing for the first side's end vertices.
    EXPECT_EQ(r.getSeamVertexIds(), (std::vector<int>{-2, -1}));
    EXPECT_EQ(m.m_nextBreakVertexId, -3);
    const std::pair<int, int> firstEnds = vertexIdsOf(first);
    const qorBGSeamVertex& s1 = r.getSeamVertex(-1);
    const qorBGSeamVertex& s2 = r.getSeamVertex(-2);
    EXPECT_EQ(s1.partnerVertexId, firstEnds.first);
    EXPECT_EQ(s2.partnerVertexId, firstEnds.second);
    EXPECT_EQ(s1.faceId, ids[0]);
    const std::vector<int>& firstNodes = r.getEdgeNodeIds(u);
    const std::vector<int>& secondNodes = r.getEdgeNodeIds(v);
    EXPECT_EQ(s1.tessNodeId, secondNodes.front());
    EXPECT_EQ(s2.tessNodeId, secondNodes.back());
    EXPECT_NE(s1.tessNodeId, firstNodes.front());
    EXPECT_NEAR(s1.uv[0], r.getEdgeUVs(v).front()[0], 1e-12);
    EXPECT_NEAR(s1.uv[1], r.getEdgeUVs(v).front()[1], 1e-12);
    // The second side's parameter line lies one unrolled circumference (16
    // chords) from the first side's.
    EXPECT_NEAR(std::fabs(r.getEdgeUVs(v).front()[0] - r.getEdgeUVs(u).front()[0]), 32.0 * std::sin(M_PI / 16.0),
                1e-6);
    int p = 0;
    ASSERT_TRUE(r.getSeamVertexPartner(-2, p));
    EXPECT_EQ(p, firstEnds.second);
    EXPECT_FALSE(r.getSeamVertexPartner(-3, p));
    // The partner's position: the face is not meshed, so its vertex has no
    // node and no location yet; the geometry vertex gives it.
    IMeshVertex* ends[2] = {nullptr, nullptr};
    first->queryVertices(ends);
    ASSERT_NE(ends[0]->queryGeomVertex(), nullptr);
    double at[3] = {0.0, 0.0, 0.0};
    ends[0]->queryGeomVertex()->queryCoordinates(at);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(s1.point[c], at[c], 1e-12);
    EXPECT_GT(std::fabs(at[0]) + std::fabs(at[1]) + std::fabs(at[2]), 0.5);  // not the origin

    // The second side ends at the seam vertices, the first at its own.
    EXPECT_EQ(r.getEdgeEndVertices(v), std::make_pair(-1, -2));
    EXPECT_EQ(r.getEdgeEndVertices(u), firstEnds);
    // Both sides are boundary edges of the face.
    std::vector<int> endIds, edgeIds;
    r.getEdgesAndEndVertices(endIds, edgeIds, false);
    EXPECT_EQ(edgeIds.size(), 4u);
    EXPECT_EQ(endIds.front(), -2);
    EXPECT_EQ(endIds[1], -1);
}

TEST_F(BGModelTest, SharedSeamNodesGiveStatusesTwoAndFourAndNoSeamVertex)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::cylinderSide());
    shareSeamNodes(faces[0]);
    OpenBackgroundMesher m;
    ASSERT_TRUE(m.loadFaces(ids));
    const auto [first, second] = seamSidesOf(faces[0]);
    const int u = first->queryId(), v = second->queryId();
    const qorBGFaceMesh& r = m.record(ids[0]);
    EXPECT_EQ(r.getEdgeNodeIds(u), r.getEdgeNodeIds(v));
    EXPECT_EQ(r.getEdgeStatus(u), 2);
    EXPECT_EQ(r.getEdgeStatus(v), 4);
    EXPECT_TRUE(r.isSharedSeamEdge(u));
    EXPECT_TRUE(r.isSharedSeamEdge(v));
    EXPECT_TRUE(r.m_seamVertices.empty());
    EXPECT_EQ(m.m_nextBreakVertexId, -1);
    EXPECT_EQ(r.getSharedSeamEdges(), std::vector<int>{u});
    EXPECT_TRUE(r.getSeamSecondSides(false).empty());
    EXPECT_EQ(r.getSeamSecondSides(true), std::vector<int>{v});
    EXPECT_EQ(r.getEdgeEndVertices(v), vertexIdsOf(second));
    EXPECT_TRUE(m.isSharedSeamSecondSide(v, ids[0]));
    EXPECT_FALSE(m.isSharedSeamSecondSide(u, ids[0]));

    // The second side is no boundary edge of the face without includeShared.
    std::vector<int> ends, edges, endsAll, edgesAll;
    r.getEdgesAndEndVertices(ends, edges, false);
    r.getEdgesAndEndVertices(endsAll, edgesAll, true);
    EXPECT_EQ(edges.size(), 3u);
    EXPECT_EQ(std::count(edges.begin(), edges.end(), v), 0);
    EXPECT_EQ(edgesAll.size(), 4u);
    EXPECT_EQ(ends, endsAll);
    std::vector<int> vertexIds, boundaryEdges;
    ASSERT_TRUE(m.getFaceBoundaryIds(ids[0], vertexIds, boundaryEdges));
    EXPECT_EQ(boundaryEdges, edges);
}

// The closed tessellation laid on an annulus: the seam is a radial line
// shared by both sides, the parameter plane counter-clockwise.
TEST_F(BGModelTest, ASharedSeamOnAnAnnulusPairsTheSameWay)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::cylinderSide());
    shareSeamNodes(faces[0], true);
    double area = 0.0;
    faces[0]->getTriangleMap()->Compute2DArea(&area);
    EXPECT_GT(area, 0.9 * M_PI * 8.0);
    EXPECT_LT(area, M_PI * 8.0);
    OpenBackgroundMesher m;
    ASSERT_TRUE(m.loadFaces(ids));
    const auto [first, second] = seamSidesOf(faces[0]);
    const qorBGFaceMesh& r = m.record(ids[0]);
    EXPECT_EQ(r.getEdgeStatus(first->queryId()), 2);
    EXPECT_EQ(r.getEdgeStatus(second->queryId()), 4);
    EXPECT_TRUE(r.m_seamVertices.empty());
    // The seam runs radially from the inner to the outer circle.
    const std::vector<qorBGUV>& uvs = r.getEdgeUVs(first->queryId());
    EXPECT_NEAR(std::hypot(uvs.front()[0], uvs.front()[1]), 1.0, 1e-9);
    EXPECT_NEAR(std::hypot(uvs.back()[0], uvs.back()[1]), 3.0, 1e-9);
}

// The keyed accessors raise the map's out-of-range error for a key the
// record does not hold; the status queries answer 0.
TEST_F(BGModelTest, AccessorsOfAnEdgeTheRecordDoesNotHoldRaiseOutOfRange)
{
    const std::vector<int> ids = loadModel(ReferenceGeometry::unitSquare());
    OpenBackgroundMesher m;
    ASSERT_TRUE(m.loadFaces(ids));
    const qorBGFaceMesh& r = m.record(ids[0]);
    const std::string text = "invalid unordered_map<K, T> key";
    EXPECT_EQ(outOfRangeText([&] { r.getEdgeNodeIds(9999); }), text);
    EXPECT_EQ(outOfRangeText([&] { r.getEdgeUVs(9999); }), text);
    EXPECT_EQ(outOfRangeText([&] { r.getEdgeEndVertices(9999); }), text);
    EXPECT_EQ(outOfRangeText([&] { r.getSeamVertex(-1); }), text);
    EXPECT_EQ(outOfRangeText([&] { m.isSharedSeamSecondSide(1, 9999); }), text);
    bool held = true;
    EXPECT_EQ(r.getEdgeStatus(9999, &held), 0);
    EXPECT_FALSE(held);
    EXPECT_FALSE(r.isSharedSeamEdge(9999));
    qorBGFaceMesh copy = r;
    copy.setEdgeStatus(9999, 2);
    EXPECT_EQ(copy.m_edges.count(9999), 0u);
}

TEST(BGFaceRecord, SetNodeUVKeepsTheFirstValueAndGetNodeUVLeavesAMissingOneUntouched)
{
    qorBGFaceMesh r;
    r.setNodeUV(7, {1.0, 2.0});
    r.setNodeUV(7, {5.0, 6.0});
    qorBGUV uv{-1.0, -1.0};
    ASSERT_TRUE(r.getNodeUV(7, uv));
    EXPECT_EQ(uv, (qorBGUV{1.0, 2.0}));
    qorBGUV untouched{3.0, 4.0};
    EXPECT_FALSE(r.getNodeUV(8, untouched));
    EXPECT_EQ(untouched, (qorBGUV{3.0, 4.0}));
}

// A record of four tessellation nodes: triangle 0 (0, 1, 2) in z = 0 with
// (u, v) = 2 (x, y) + (10, 0); triangle 1 degenerate (1, 3, 2) with node 3
// on the line from 1 to 2; triangle 2 degenerate (3, 1, 4) sharing no side
// with a sound triangle except through the degenerate one.
qorBGFaceMesh locateRecord()
{
    qorBGFaceMesh r;
    r.m_tessNodeIds = {10, 11, 12, 13, 14};
    r.m_tessPoints = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0.5, 0}, {1.5, -0.5, 0}};
    for (const auto& p : r.m_tessPoints)
        r.m_tessUVs.push_back({2.0 * p[0] + 10.0, 2.0 * p[1]});
    r.m_tessTriangles = {{0, 1, 2}, {1, 3, 2}, {3, 1, 4}};
    return r;
}

struct LocateCase {
    const char* name;
    qorBGPoint q;
    int triangle;
    bool ok;
    qorBGUV uv;
};

TEST(BGFaceRecord, LocatePointInterpolatesExtrapolatesAndFallsBackToASoundNeighbour)
{
    const qorBGFaceMesh r = locateRecord();
    const LocateCase cases[] = {
        {"corner", {1, 0, 0}, 0, true, {12.0, 0.0}},
        {"inside", {0.25, 0.25, 0}, 0, true, {10.5, 0.5}},
        {"outside extrapolates", {2, 2, 0}, 0, true, {14.0, 4.0}},
        {"above the plane projects", {0.25, 0.25, 3}, 0, true, {10.5, 0.5}},
        {"degenerate uses its sound neighbour", {0.5, 0.5, 0}, 1, true, {11.0, 1.0}},
        {"degenerate without sound neighbour", {1, 0, 0}, 2, false, {0.0, 0.0}},
        {"no such triangle", {0, 0, 0}, 3, false, {0.0, 0.0}},
        {"negative index", {0, 0, 0}, -1, false, {0.0, 0.0}},
        {"not a number", {std::nan(""), 0, 0}, 0, false, {0.0, 0.0}},
        {"infinite", {0, HUGE_VAL, 0}, 0, false, {0.0, 0.0}},
    };
    for (const LocateCase& c : cases) {
        qorBGUV uv{0.0, 0.0};
        EXPECT_EQ(r.locatePoint(c.q, c.triangle, uv), c.ok) << c.name;
        EXPECT_NEAR(uv[0], c.uv[0], 1e-12) << c.name;
        EXPECT_NEAR(uv[1], c.uv[1], 1e-12) << c.name;
    }
    // The result adds to the caller's value.
    qorBGUV uv{1.0, 1.0};
    ASSERT_TRUE(r.locatePoint({0, 0, 0}, 0, uv));
    EXPECT_NEAR(uv[0], 11.0, 1e-12);
    EXPECT_NEAR(uv[1], 1.0, 1e-12);
}

TEST(BGFaceRecord, IdsHashByFnv1aOverTheirFourBytes)
{
    const qorBGIdHash h;
    // FNV-1a 64 of the bytes 00 00 00 00, and of 01 00 00 00.
    EXPECT_EQ(h(0), static_cast<size_t>(0x4d25767f9dce13f5ULL));
    EXPECT_EQ(h(1), static_cast<size_t>(0xad2aca7747985764ULL));
    EXPECT_NE(h(1), h(256));
    EXPECT_NE(h(-1), h(1));
    const qorBGIdPairHash ph;
    EXPECT_NE(ph({1, 2}), ph({2, 1}));
    EXPECT_EQ(ph({3, 4}), ph({3, 4}));
}

}  // namespace
