// Loop points in the parameter plane: tessellation points on the face's
// facet nodes, the raw tessellation, the box, the degeneracy test and the
// edges near a point.
#include <cmath>
#include <map>
#include <vector>

#include "CaeUtils_BoundingBox.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "IVertex.h"
#include "LoopPointsFixture.h"
#include "qorLoopTraversal.h"

using qorhost::ReferenceGeometry;

namespace {

// The model face's facet nodes, each listed twice: the first copy at the
// node's (u, v), the second shifted by (100, 0), as a map that keeps two
// nodes per point (a seam) would answer.
struct DoubledNodeMap : ListTriangleMap {
    explicit DoubledNodeMap(const ReferenceGeometry::Face& face)
    {
        for (size_t i = 0; i < face.nodes.size(); ++i) {
            nodes.push_back({face.nodes[i], face.xyz[i], face.uv[i]});
            nodes.push_back({face.nodes[i], face.xyz[i], {face.uv[i][0] + 100.0, face.uv[i][1]}});
        }
    }
};

// The loop points a test double hands out; everything else is the loop's.
class ListedPointsLoop : public CMeshLoop {
public:
    explicit ListedPointsLoop(std::vector<double> uv) : CMeshLoop(0, nullptr, nullptr), m_uv(std::move(uv)) {}
    int getLoopPoints(int, std::vector<int>* ids, std::vector<double>* uv, std::vector<double>*) override
    {
        const int n = static_cast<int>(m_uv.size() / 2);
        if (ids)
            ids->assign(static_cast<size_t>(n), 0);
        if (uv)
            *uv = m_uv;
        return n;
    }

private:
    std::vector<double> m_uv;
};

struct FacetPoints {
    int count = -1;
    int edgeCount = -1;
    std::vector<int> ids, edgeStart;
    std::vector<double> u, v, x, y, z, startU, startV;
    std::vector<IMeshVertex*> vertices;
};

FacetPoints facetPointsOf(IMeshLoop* loop, int* status)
{
    FacetPoints p;
    const size_t n = static_cast<size_t>(countLoopTessellationPoints(loop));
    const size_t e = static_cast<size_t>(loop->queryNumEdges());
    p.ids.assign(n, 0);
    p.u.assign(n, 0.0);
    p.v.assign(n, 0.0);
    p.x.assign(n, 0.0);
    p.y.assign(n, 0.0);
    p.z.assign(n, 0.0);
    p.edgeStart.assign(e, -1);
    p.startU.assign(e, 0.0);
    p.startV.assign(e, 0.0);
    p.vertices.assign(e, nullptr);
    *status = loop->getFacetNodes(&p.count, p.ids.data(), p.u.data(), p.v.data(), p.x.data(), p.y.data(),
                                  p.z.data(), &p.edgeCount, p.edgeStart.data(), p.vertices.data(), p.startU.data(),
                                  p.startV.data());
    return p;
}

}  // namespace

// Every tessellation point of both loops of the holed plate takes the (u,v)
// the map gives its facet node; the per-edge records point at the last
// point of the edge before.
TEST_F(LoopPointsTest, FacetNodesTakeTheMapsParameters)
{
    IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    loadFacadeMap(face);
    const auto& modelFace = model.faces()[0];
    std::map<int, std::array<double, 2>> uvOfNode;
    for (size_t i = 0; i < modelFace.nodes.size(); ++i)
        uvOfNode[modelFace.nodes[i]] = modelFace.uv[i];
    for (size_t index = 0; index < modelFace.loops.size(); ++index) {
        SCOPED_TRACE(index);
        IMeshLoop* loop = loopOf(face, index);
        ASSERT_NE(loop, nullptr);
        int status = -2;
        const FacetPoints p = facetPointsOf(loop, &status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(p.count, countLoopTessellationPoints(loop));
        ASSERT_EQ(p.edgeCount, loop->queryNumEdges());
        for (int k = 0; k < p.count; ++k) {
            const size_t i = static_cast<size_t>(k);
            ASSERT_EQ(uvOfNode.count(p.ids[i]), 1u) << k;
            EXPECT_NEAR(p.u[i], uvOfNode[p.ids[i]][0], 1e-9) << k;
            EXPECT_NEAR(p.v[i], uvOfNode[p.ids[i]][1], 1e-9) << k;
            const qorhost::Point3* xyz = model.node(p.ids[i]);
            EXPECT_EQ(p.x[i], (*xyz)[0]);
            EXPECT_EQ(p.y[i], (*xyz)[1]);
        }
        const std::vector<IMeshEdge*> edges = edgesOf(loop);
        for (size_t e = 0; e < edges.size(); ++e) {
            const size_t before = (e + edges.size() - 1) % edges.size();
            // The start of edge e is the last point of the edge before, which
            // is the start vertex of e.
            EXPECT_EQ(p.vertices[e], edges[e]->queryFirstVertex(loop->queryEdgeSense(edges[e])));
            const size_t k = static_cast<size_t>(p.edgeStart[e]);
            ASSERT_LT(k, p.ids.size());
            EXPECT_EQ(p.startU[e], p.u[k]);
            EXPECT_EQ(p.startV[e], p.v[k]);
            double at[3] = {0, 0, 0};
            p.vertices[e]->queryGeomVertex()->queryCoordinates(at);
            EXPECT_EQ(p.x[k], at[0]) << before;
            EXPECT_EQ(p.y[k], at[1]) << before;
        }
        std::vector<double> uv;
        EXPECT_EQ(loop->getLoopPoints(0, nullptr, &uv, nullptr), p.count);
        ASSERT_EQ(uv.size(), 2 * static_cast<size_t>(p.count));
        EXPECT_EQ(uv[0], p.u[0]);
        EXPECT_EQ(uv[1], p.v[0]);
    }
    EXPECT_TRUE(host.errorHandler.warnings.empty());
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

// Two facet nodes at a point: an edge with a slave takes the first without
// warning; an edge without match role (nor a neighbour with one) warns with
// 130 and takes the first as well.
TEST_F(LoopPointsTest, CoincidentFacetNodesFollowTheEdgesMatchRole)
{
    struct Case {
        bool slaveOnFirstEdge;
        size_t expectedWarnings;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.slaveOnFirstEdge);
        restart();
        IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
        ASSERT_NE(face, nullptr);
        face->setLoadedTriangleMap(new DoubledNodeMap(model.faces()[0]));
        IMeshLoop* outer = loopOf(face, 0);
        IMeshLoop* hole = loopOf(face, 1);
        ASSERT_NE(outer, nullptr);
        ASSERT_NE(hole, nullptr);
        const std::vector<IMeshEdge*> edges = edgesOf(outer);
        if (c.slaveOnFirstEdge) {
            ASSERT_EQ(edges[0]->setSlaveEdge(edgesOf(hole)[0]), 0);
        }
        // A one-edge loop over the first edge: its next edge is itself.
        const int sense = outer->queryEdgeSense(edges[0]);
        CMeshLoop single(1, &edges[0], &sense);
        auto* family = outer->queryLoopFamily();
        single.setLoopFamily(family);
        int status = -2;
        const FacetPoints p = facetPointsOf(&single, &status);
        ASSERT_EQ(status, 0);
        ASSERT_GT(p.count, 0);
        const auto& modelFace = model.faces()[0];
        for (int k = 0; k < p.count; ++k) {
            const size_t node = static_cast<size_t>(
                std::find(modelFace.nodes.begin(), modelFace.nodes.end(), p.ids[static_cast<size_t>(k)]) -
                modelFace.nodes.begin());
            EXPECT_NEAR(p.u[static_cast<size_t>(k)], modelFace.uv[node][0], 1e-9) << k;
        }
        EXPECT_EQ(host.errorHandler.warnings.size(), c.expectedWarnings * static_cast<size_t>(p.count));
        for (const auto& w : host.errorHandler.warnings)
            EXPECT_EQ(w.code, 130);
        EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
    }
}

// A point that the map cannot place fails with a fatal 130 on the face.
TEST_F(LoopPointsTest, APointWithoutFacetNodeFailsTheLoop)
{
    IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    IMeshLoop* outer = loopOf(face, 0);
    int status = -2;
    facetPointsOf(outer, &status);
    EXPECT_EQ(status, 1);  // no loaded map
    face->setLoadedTriangleMap(new ListTriangleMap);
    facetPointsOf(outer, &status);
    EXPECT_EQ(status, -1);
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 130);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, face->queryAppId());
}

// The raw tessellation walks each edge in loop direction, leaving out its
// first point; the hole's edges run against the loop.
TEST_F(LoopPointsTest, TessellationPointsFollowTheLoopDirection)
{
    IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    for (size_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        IMeshLoop* loop = loopOf(face, index);
        const int n = countLoopTessellationPoints(loop);
        std::vector<int> ids(static_cast<size_t>(n));
        std::vector<double> x(ids.size()), y(ids.size()), z(ids.size()), expected(3 * ids.size());
        std::vector<int> expectedIds(ids.size());
        int count = -1;
        ASSERT_EQ(loop->getTessellationPoints(&count, ids.data(), x.data(), y.data(), z.data()), 0);
        ASSERT_EQ(count, n);
        // The traversal writes each edge's points but its last: the same
        // cycle, one point earlier.
        getLoopTessellationPointsWithIds(loop, expectedIds.data(), expected.data());
        for (int k = 0; k < n; ++k) {
            const size_t i = static_cast<size_t>(k);
            const size_t j = static_cast<size_t>((k + 1) % n);
            EXPECT_EQ(ids[i], expectedIds[j]) << k;
            EXPECT_EQ(x[i], expected[3 * j]) << k;
            EXPECT_EQ(y[i], expected[3 * j + 1]) << k;
        }
    }
    CMeshLoop empty(0, nullptr, nullptr);
    int count = -1;
    EXPECT_EQ(empty.getTessellationPoints(&count, nullptr, nullptr, nullptr, nullptr), 1);
}

// The tessellation box of the hole spans the hole; it is made once.
TEST_F(LoopPointsTest, TheTessellationBoxSpansTheLoopInTheParameterPlane)
{
    IMeshFace* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    loadFacadeMap(face);
    IMeshLoop* hole = loopOf(face, 1);
    TYX::CaeUtils::BoundingBox* box = hole->queryParameterBox(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(hole->queryParameterBox(0), box);
    EXPECT_NEAR(box->GetMin()[0], 3.0, 1e-9);
    EXPECT_NEAR(box->GetMin()[1], 3.0, 1e-9);
    EXPECT_NEAR(box->GetMax()[0], 7.0, 1e-9);
    EXPECT_NEAR(box->GetMax()[1], 7.0, 1e-9);
    EXPECT_EQ(box->GetMax()[2], 0.0);
}

TEST(LoopDegeneracy, PointsOnOneLineInTheParameterPlaneAreDegenerate)
{
    struct Case {
        const char* name;
        std::vector<double> uv;
        bool degenerate;
    };
    const Case cases[] = {
        {"two points", {0, 0, 1, 0}, true},
        {"second within 1e-8 of the first", {0, 0, 0.5e-8, 0, 1, 1}, true},
        {"all on the first point", {1, 1, 1, 1, 1, 1}, true},
        {"on one line", {0, 0, 1, 1, 3, 3, -2, -2}, true},
        {"a triangle", {0, 0, 1, 0, 0, 1}, false},
        {"last point off the line", {0, 0, 1, 0, 2, 0, 3, 1e-3}, false},
    };
    for (const Case& c : cases) {
        ListedPointsLoop loop(c.uv);
        EXPECT_EQ(loop.isDegenerate(2), c.degenerate) << c.name;
    }
}

// The square 10 x 10 and a point 1 above its bottom side.
TEST_F(LoopPointsTest, EdgesNearAPointCountOnlyTheirInteriors)
{
    IMeshFace* face = faceOf(ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4));
    ASSERT_NE(face, nullptr);
    IMeshLoop* loop = loopOf(face, 0);
    const std::vector<IMeshEdge*> edges = edgesOf(loop);
    double points[12], params[4], distances[4];
    IMeshEdge* found[4];

    const double p[3] = {4.0, 1.0, 0.0};
    ASSERT_EQ(loop->findEdgesNearPoint(0, p, 20.0, points, params, distances, found), 1);
    EXPECT_EQ(found[0], edges[0]);
    EXPECT_NEAR(distances[0], 1.0, 1e-9);
    EXPECT_NEAR(params[0], 0.4, 1e-9);
    EXPECT_NEAR(points[0], 4.0, 1e-9);
    EXPECT_NEAR(points[1], 0.0, 1e-9);

    // All four within 10; three within 6.5.
    EXPECT_EQ(loop->findEdgesNearPoint(1, p, 10.0, points, params, distances, found), 4);
    EXPECT_EQ(loop->findEdgesNearPoint(1, p, 6.5, points, params, distances, found), 3);
    EXPECT_EQ(loop->findEdgesNearPoint(0, p, 0.5, points, params, distances, found), 0);
    EXPECT_EQ(found[0], nullptr);

    // Past the corner only the ends of the edges are near: nothing counts.
    const double corner[3] = {-1.0, -1.0, 0.0};
    EXPECT_EQ(loop->findEdgesNearPoint(1, corner, 5.0, points, params, distances, found), 0);
}

// Mode 1 hands out the nodes on the loop: a corner node on every vertex of
// the square, with its (u,v) on the face.
TEST_F(LoopPointsTest, MeshNodePointsCarryTheirFaceParameters)
{
    IMeshFace* face = faceOf(ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4));
    ASSERT_NE(face, nullptr);
    IMeshLoop* loop = loopOf(face, 0);
    auto* geometry = dynamic_cast<IMeshGeometry*>(face);
    ASSERT_NE(geometry, nullptr);
    std::vector<INode*> corners;
    for (IMeshEdge* edge : edgesOf(loop)) {
        IMeshVertex* vertex = edge->queryFirstVertex(loop->queryEdgeSense(edge));
        double at[3] = {0, 0, 0};
        vertex->queryGeomVertex()->queryCoordinates(at);
        corners.push_back(vertex->createNode(at));
    }
    for (size_t i = 0; i < corners.size(); ++i) {
        double at[3];
        corners[i]->queryCoordinates(at);
        corners[i]->setParametricLocation(geometry, at[0] + 0.5, at[1]);
    }
    std::vector<int> ids;
    std::vector<double> uv, xyz;
    ASSERT_EQ(loop->getLoopPoints(1, &ids, &uv, &xyz), 4);
    ASSERT_EQ(uv.size(), 8u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ids[i], corners[i]->queryId());
        double at[3];
        corners[i]->queryCoordinates(at);
        EXPECT_EQ(xyz[3 * i], at[0]);
        EXPECT_EQ(xyz[3 * i + 1], at[1]);
        EXPECT_EQ(uv[2 * i], at[0] + 0.5);
        EXPECT_EQ(uv[2 * i + 1], at[1]);
    }
    TYX::CaeUtils::BoundingBox* box = loop->queryParameterBox(1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMin()[0], 0.5);
    EXPECT_EQ(box->GetMax()[0], 10.5);
}
