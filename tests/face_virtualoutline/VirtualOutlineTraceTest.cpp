// Tracing a virtual face's boundary into its base face's plane and its area
// there: edge interiors before the vertex that ends each edge, open edges
// walked from their start to their end whatever their sense, pieces of a
// split edge limited to their own points, two-edge loops, and the cases
// that answer no trace or no area.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CUtilMeshEdge.h"
#include "FaceBoundaryNodes.h"
#include "ISoftPoint.h"
#include "TriangleMapDoubles.h"
#include "VirtualOutlineFixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A list map that answers every node at a point (both sides of a seam).
struct SeamListMap : ListTriangleMap {
    int FindNodes3d(int, const double* point, int* matches) override
    {
        int n = 0;
        for (size_t i = 0; i < nodes.size() && n < 20; ++i)
            if (std::fabs(nodes[i].xyz[0] - point[0]) <= 1e-7 && std::fabs(nodes[i].xyz[1] - point[1]) <= 1e-7 &&
                std::fabs(nodes[i].xyz[2] - point[2]) <= 1e-7)
                matches[n++] = static_cast<int>(i);
        return n;
    }
};

struct Traced {
    int result = -1;
    int count = -7;
    std::vector<double> u, v;
};

Traced trace(IMeshFace* face)
{
    Traced t;
    t.result = CUtilMeshFace::traceVirtualFaceBoundary2D(face, &t.count, t.u, t.v);
    return t;
}

class VirtualOutlineTraceTest : public SquareOutlineTest {
protected:
    // The plane position of a point of the base face (z = 0).
    std::array<double, 2> plane(double x, double y)
    {
        const double p[3] = {x, y, 0.0};
        std::array<double, 2> uv = {0.0, 0.0};
        base->getLoadedTriangleMap()->ProjectPointTo2D(p, uv.data(), 0);
        return uv;
    }

    void expectPoints(const Traced& t, const std::vector<std::array<double, 2>>& xy)
    {
        ASSERT_EQ(t.result, 0);
        ASSERT_EQ(t.count, static_cast<int>(xy.size()));
        ASSERT_EQ(t.u.size(), xy.size());
        for (size_t i = 0; i < xy.size(); ++i) {
            SCOPED_TRACE(i);
            const std::array<double, 2> uv = plane(xy[i][0], xy[i][1]);
            EXPECT_NEAR(t.u[i], uv[0], 1e-9);
            EXPECT_NEAR(t.v[i], uv[1], 1e-9);
        }
    }
};

// Each vertex follows the interior points of the edge it ends; a virtual
// edge brings only its end vertex.  The area is the triangle's, and the two
// halves of the square make up its whole area.
TEST_F(VirtualOutlineTraceTest, TriangleBlockPlacesEdgeInteriorsBeforeTheirEndVertex)
{
    loadSquare(2);
    IMeshEdge* diagonal = virtualEdge(c[2], c[0]);
    IMeshFace* lower = blockOver({{side[0], side[1], diagonal}});
    IMeshFace* upper = blockOver({{side[2], side[3], diagonal}});
    ASSERT_TRUE(lower && upper);

    expectPoints(trace(lower), {{5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 0}});
    expectPoints(trace(upper), {{5, 10}, {0, 10}, {0, 5}, {0, 0}, {10, 10}});

    qorhost::placeBoundaryNodes(base, model);
    double centre[2] = {-1.0, -1.0};
    const double a = CUtilMeshFace::computeVirtualFaceArea2D(lower, centre);
    const double b = CUtilMeshFace::computeVirtualFaceArea2D(upper, nullptr);
    EXPECT_NEAR(a, 50.0, 1e-6);
    EXPECT_NEAR(a + b, 100.0, 1e-6);
    const std::array<double, 2> lo = plane(0, 0), hi = plane(10, 10);
    EXPECT_NEAR(centre[0], 0.5 * (std::min(lo[0], hi[0]) + std::max(lo[0], hi[0])), 1e-6);
    EXPECT_NEAR(centre[1], 0.5 * (std::min(lo[1], hi[1]) + std::max(lo[1], hi[1])), 1e-6);
}

// The same triangle walked the other way round: each open edge still runs
// from the point nearest the vertex that begins it, the polygon turns
// clockwise and its area is the same.
TEST_F(VirtualOutlineTraceTest, ReversedLoopTracesClockwiseWithTheSameArea)
{
    loadSquare(2);
    IMeshEdge* diagonal = virtualEdge(c[2], c[0]);
    IMeshFace* forward = blockOver({{side[0], side[1], diagonal}});
    IMeshFace* backward = blockOver({{diagonal, side[1], side[0]}});
    const Traced t = trace(backward);
    expectPoints(t, {{10, 10}, {10, 5}, {10, 0}, {5, 0}, {0, 0}});
    const Traced f = trace(forward);
    EXPECT_NEAR(polygonArea(t.u, t.v), -polygonArea(f.u, f.v), 1e-9);

    qorhost::placeBoundaryNodes(base, model);
    EXPECT_NEAR(CUtilMeshFace::computeVirtualFaceArea2D(backward, nullptr),
                CUtilMeshFace::computeVirtualFaceArea2D(forward, nullptr), 1e-9);
    EXPECT_NEAR(CUtilMeshFace::computeVirtualFaceArea2D(backward, nullptr), 50.0, 1e-6);
}

// The trace with vertices on a four-edge loop: the closing point leads the
// ids, and the vertex indices are N-1 and the other three loop vertices,
// with the plane positions of those three.
TEST_F(VirtualOutlineTraceTest, TraceWithVerticesListsTheClosingVertexFirst)
{
    loadSquare(2);
    IMeshFace* block = blockOver({{side[0], side[1], side[2], side[3]}});
    int count = -1, vertexCount = -1;
    std::vector<int> ids, vertexIndices;
    std::vector<double> u, v, positions;
    ASSERT_EQ(CUtilMeshFace::traceVirtualFaceBoundaryWithVertices2D(block, &count, ids, u, v, &vertexCount,
                                                                     vertexIndices, positions),
              0);
    ASSERT_EQ(count, 8);
    EXPECT_EQ(vertexCount, 4);
    EXPECT_EQ(vertexIndices, (std::vector<int>{7, 1, 3, 5}));

    // Ids: c0 (the last point) first, then the midpoint of side 0, c1, ...
    int sideIds[3] = {0, 0, 0};
    double sideXYZ[9];
    ASSERT_EQ(side[0]->getTessPoints(sideIds, sideXYZ), 3);
    ASSERT_EQ(ids.size(), 8u);
    EXPECT_EQ(ids[0], c[0]->queryAppId());
    EXPECT_EQ(ids[1], sideIds[1]);
    EXPECT_EQ(ids[2], c[1]->queryAppId());
    EXPECT_EQ(ids[4], c[2]->queryAppId());
    EXPECT_EQ(ids[6], c[3]->queryAppId());

    ASSERT_EQ(positions.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const size_t k = static_cast<size_t>(vertexIndices[static_cast<size_t>(i) + 1]);
        EXPECT_NEAR(positions[2 * static_cast<size_t>(i)], u[k], 1e-9);
        EXPECT_NEAR(positions[2 * static_cast<size_t>(i) + 1], v[k], 1e-9);
    }
    EXPECT_NEAR(std::fabs(polygonArea(u, v)), 100.0, 1e-6);
}

// A piece of a split side brings only the side's points between its own
// end vertices (the virtual vertex at the split and the corner).
TEST_F(VirtualOutlineTraceTest, SubEdgeBringsOnlyThePointsBetweenItsEnds)
{
    loadSquare(4);
    double mid[3] = {0.0, 0.0, 0.0};
    side[0]->queryPointAtParameter(0.5, mid);
    ISoftPoint* point = side[0]->createSoftPointOnEdge(0, 6, 0.5, mid, nullptr, 0.0);
    ASSERT_NE(point, nullptr);
    ASSERT_NE(factory().createMeshVirtualVertex(dynamic_cast<INode*>(point)), nullptr);
    CUtilMeshEdge::splitEdgeAtSoftPoints(side[0]);
    std::vector<IMeshEdge*> pieces(2, nullptr);
    ASSERT_EQ(side[0]->getSubEdges(pieces.data()), 2);
    IMeshVertex* split = pieces[1]->queryStartVertex();
    ASSERT_TRUE(split->isVirtual());

    IMeshFace* block = blockOver({{pieces[1], side[1], virtualEdge(c[2], split)}});
    expectPoints(trace(block), {{7.5, 0}, {10, 0}, {10, 2.5}, {10, 5}, {10, 7.5}, {10, 10}, {5, 0}});
}

// A loop of two edges (a straight edge and a half circle): each edge's
// interior, then the vertex it ends; the area is that of the region between
// the two edges.
TEST_F(VirtualOutlineTraceTest, TwoEdgeLoopEnclosesTheRegionBetweenItsEdges)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(10, 0, 0);
    const int line = g.addLine(a, b, 2);
    const int arc = g.addArc(b, a, {5, 0, 0}, {0, 0, 1}, kPi, 8);
    g.addPlanarFace({{{line, 1}, {arc, 1}}});
    base = loadedFace(std::move(g));
    ASSERT_NE(base, nullptr);
    std::vector<IMeshEdge*> edges = edgesOfFace(base);
    ASSERT_EQ(edges.size(), 2u);
    IMeshFace* region = blockOver({edges});

    const Traced t = trace(region);
    ASSERT_EQ(t.result, 0);
    // 1 line interior point, its end vertex, 7 arc interior points and the
    // arc's end vertex.
    EXPECT_EQ(t.count, 10);
    qorhost::placeBoundaryNodes(base, model);
    const double expected = 0.5 * 25.0 * 8.0 * std::sin(kPi / 8.0);
    EXPECT_NEAR(CUtilMeshFace::computeVirtualFaceArea2D(region, nullptr), expected, 1e-6);
}

// A disc bounded by one closed edge (24 segments, counter-clockwise from
// its seam vertex at angle 0), split at 120 and 240 degrees and cut by a
// chord between the two split vertices.  Each piece of the closed edge brings
// only its own arc, also where the edge's point list closes at the seam,
// and the two halves make up the whole disc.
TEST_F(VirtualOutlineTraceTest, PiecesOfAClosedEdgeBringOnlyTheirOwnArc)
{
    qorhost::ReferenceGeometry g;
    const int seam = g.addVertex(7, 5, 0);
    const int circle = g.addArc(seam, seam, {5, 5, 0}, {0, 0, 1}, 2.0 * kPi, 24);
    g.addPlanarFace({{{circle, 1}}});
    base = loadedFace(std::move(g));
    ASSERT_NE(base, nullptr);
    const std::vector<IMeshEdge*> edges = edgesOfFace(base);
    ASSERT_EQ(edges.size(), 1u);
    IMeshEdge* edge = edges[0];
    for (double t : {1.0 / 3.0, 2.0 / 3.0}) {
        double p[3] = {0.0, 0.0, 0.0};
        edge->queryPointAtParameter(t, p);
        ISoftPoint* point = edge->createSoftPointOnEdge(0, 6, t, p, nullptr, 0.0);
        ASSERT_NE(point, nullptr);
        ASSERT_NE(factory().createMeshVirtualVertex(dynamic_cast<INode*>(point)), nullptr);
    }
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    std::vector<IMeshEdge*> pieces(3, nullptr);
    ASSERT_EQ(edge->getSubEdges(pieces.data()), 3);
    IMeshVertex* s1 = pieces[0]->queryEndVertex();
    IMeshVertex* s2 = pieces[1]->queryEndVertex();
    ASSERT_EQ(pieces[1]->queryStartVertex(), s1);
    ASSERT_EQ(pieces[2]->queryStartVertex(), s2);

    // The disc's polygon points, counter-clockwise from the seam.
    auto at = [](int i) {
        const double a = 2.0 * kPi * i / 24.0;
        return std::array<double, 2>{5.0 + 2.0 * std::cos(a), 5.0 + 2.0 * std::sin(a)};
    };
    std::vector<std::array<double, 2>> seamSide, farSide;
    for (int i = 17; i <= 31; ++i)
        seamSide.push_back(at(i % 24));
    seamSide.push_back(at(8));
    seamSide.push_back(at(16));
    for (int i = 15; i >= 8; --i)
        farSide.push_back(at(i));
    farSide.push_back(at(16));

    IMeshFace* withSeam = blockOver({{pieces[2], pieces[0], virtualEdge(s1, s2)}});
    IMeshFace* beyond = blockOver({{pieces[1], virtualEdge(s2, s1)}});
    expectPoints(trace(withSeam), seamSide);
    expectPoints(trace(beyond), farSide);

    double disc = 0.0;
    for (int i = 0; i < 24; ++i)
        disc += 0.5 * ((at(i)[0] - 5.0) * (at(i + 1)[1] - 5.0) - (at(i + 1)[0] - 5.0) * (at(i)[1] - 5.0));
    qorhost::placeBoundaryNodes(base, model);
    EXPECT_NEAR(CUtilMeshFace::computeVirtualFaceArea2D(withSeam, nullptr) +
                    CUtilMeshFace::computeVirtualFaceArea2D(beyond, nullptr),
                disc, 1e-6);
}

// A vertex on a seam meets two map vertices (here the corner (10,0), at
// u = 10 and u = 110): a master edge beside it takes the first, a slave edge
// the second; with neither the first.
TEST_F(VirtualOutlineTraceTest, SeamVertexTakesTheMapVertexOfItsMasterOrSlaveSide)
{
    struct Case {
        const char* name;
        int role;  // 0 none, 1 side 0 a master, 2 side 1 a slave
        double u;
    };
    for (const Case& c : {Case{"neither", 0, 10.0}, Case{"master", 1, 10.0}, Case{"slave", 2, 110.0}}) {
        SCOPED_TRACE(c.name);
        restart();
        base = faceOf(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1));
        ASSERT_NE(base, nullptr);
        auto* map = new SeamListMap;
        map->nodes = {{1, {0, 0, 0}, {0, 0}},
                      {2, {10, 0, 0}, {10, 0}},
                      {3, {10, 0, 0}, {110, 0}},
                      {4, {10, 10, 0}, {10, 10}},
                      {5, {0, 10, 0}, {0, 10}}};
        base->setLoadedTriangleMap(map);
        IMeshVertex* corner[4] = {vertexAt(0, 0), vertexAt(10, 0), vertexAt(10, 10), vertexAt(0, 10)};
        IMeshEdge* sides[4];
        for (int i = 0; i < 4; ++i) {
            sides[i] = edgeBetween(corner[i], corner[(i + 1) % 4]);
            ASSERT_NE(sides[i], nullptr);
        }
        if (c.role == 1)
            sides[0]->setSlaveEdge(sides[2]);
        if (c.role == 2)
            sides[1]->setMasterEdge(sides[3]);
        const Traced t = trace(blockOver({{sides[0], sides[1], sides[2], sides[3]}}));
        ASSERT_EQ(t.result, 0);
        ASSERT_EQ(t.count, 4);
        EXPECT_EQ(t.u[0], c.u);
        EXPECT_EQ(t.v[0], 0.0);
        EXPECT_EQ(t.u[1], 10.0);
        EXPECT_EQ(t.v[1], 10.0);
    }
}

// No trace: a face that is not virtual (1, nothing written), a base face
// without a facet triangle map (0, nothing written), a loop of one closed
// edge (1).  No area for any of them, nor for a block of two loops.
TEST_F(VirtualOutlineTraceTest, FailuresWriteNothingAndGiveNoArea)
{
    {
        SCOPED_TRACE("not virtual");
        loadSquare(2);
        const Traced t = trace(base);
        EXPECT_EQ(t.result, 1);
        EXPECT_EQ(t.count, -7);
        EXPECT_TRUE(t.u.empty() && t.v.empty());
        double centre[2] = {-1.0, -1.0};
        EXPECT_EQ(CUtilMeshFace::computeVirtualFaceArea2D(base, centre), 0.0);
        EXPECT_EQ(centre[0], -1.0);
    }
    {
        SCOPED_TRACE("no facet map");
        restart();
        base = faceOf(qorhost::ReferenceGeometry::unitSquare());
        ASSERT_NE(base, nullptr);
        ASSERT_EQ(base->getLoadedTriangleMap(), nullptr);
        const std::vector<IMeshEdge*> edges = edgesOfFace(base);
        IMeshFace* block = blockOver({edges});
        const Traced t = trace(block);
        EXPECT_EQ(t.result, 0);
        EXPECT_EQ(t.count, -7);
        EXPECT_TRUE(t.u.empty());
        qorhost::placeBoundaryNodes(base, model);
        EXPECT_EQ(CUtilMeshFace::computeVirtualFaceArea2D(block, nullptr), 0.0);
    }
    {
        SCOPED_TRACE("one closed edge");
        restart();
        base = loadedFace(qorhost::ReferenceGeometry::plateWithCircularHole());
        ASSERT_NE(base, nullptr);
        const std::vector<IMeshLoop*> loops = loopsOf(base);
        ASSERT_EQ(loops.size(), 2u);
        IMeshFace* hole = blockOver({edgesOf(loops[1])});
        ASSERT_EQ(edgesOf(loops[1]).size(), 1u);
        const Traced t = trace(hole);
        EXPECT_EQ(t.result, 1);
        EXPECT_EQ(t.count, -7);
        qorhost::placeBoundaryNodes(base, model);
        EXPECT_EQ(CUtilMeshFace::computeVirtualFaceArea2D(hole, nullptr), 0.0);
    }
    {
        SCOPED_TRACE("two loops");
        restart();
        base = loadedFace(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
        ASSERT_NE(base, nullptr);
        const std::vector<IMeshLoop*> loops = loopsOf(base);
        ASSERT_EQ(loops.size(), 2u);
        IMeshFace* plate = blockOver({edgesOf(loops[0]), edgesOf(loops[1])});
        const Traced t = trace(plate);
        EXPECT_EQ(t.result, 0);
        EXPECT_GE(t.count, 8);
        qorhost::placeBoundaryNodes(base, model);
        EXPECT_EQ(CUtilMeshFace::computeVirtualFaceArea2D(plate, nullptr), 0.0);
    }
}

}  // namespace
