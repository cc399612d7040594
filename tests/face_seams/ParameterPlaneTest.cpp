// Questions a loaded face answers in its parameter plane (inside, convex,
// where 3-D points land), the seam copies of vertex and edge nodes, the copy
// an edge end takes, the seam mid-points of element edges, nodes remapped
// from the map, the vertex-to-edge table, the mean mesh direction and the
// periodic-edge check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CMeshEdge.h"
#include "CMeshSurface.h"
#include "CUtilMeshFace.h"
#include "FacadeFromFacets.h"
#include "IFace.h"
#include "LoadedFaceTestBase.h"
#include "SM_alloc.h"
#include "qorOptionCache.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kPi = 3.14159265358979323846;

using ParameterPlane = LoadedFaceTestBase;

template <class F>
bool notBuilt(F&& call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode() == 3;
    }
    return false;
}

// (u,v) of a 3-D point of the face through its loaded map.
std::array<double, 2> uvAt(IMeshFace* face, double x, double y, double z)
{
    std::array<double, 2> uv{0.0, 0.0};
    face->getLoadedTriangleMap()->Interpolate3d(x, y, z, 0, uv.data());
    return uv;
}

TEST_F(ParameterPlane, APointOnTheHoleBoundaryIsNotInside)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    // The question needs the outer loop flagged, as meshers have it.
    ASSERT_EQ(face->ensureOuterLoops(), 0);
    const struct Case {
        const char* name;
        double x, y;
        bool inside;
    } cases[] = {
        {"in the plate", 1.0, 1.0, true},
        {"in the hole", 5.0, 5.0, false},
        {"on the hole boundary", 3.0, 5.0, false},
        {"on the outer boundary", 0.0, 5.0, false},
    };
    // The flattened plate is a rigid image of the plate: (u,v) of any point of
    // its plane, the hole included, follows from three points on the map.
    const std::array<double, 2> o = uvAt(face, 1.0, 1.0, 0.0);
    const std::array<double, 2> ex = uvAt(face, 9.0, 1.0, 0.0);
    const std::array<double, 2> ey = uvAt(face, 1.0, 9.0, 0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double a = (c.x - 1.0) / 8.0;
        const double b = (c.y - 1.0) / 8.0;
        const double u = o[0] + a * (ex[0] - o[0]) + b * (ey[0] - o[0]);
        const double v = o[1] + a * (ex[1] - o[1]) + b * (ey[1] - o[1]);
        EXPECT_EQ(face->isPointInside2D(u, v, 1e-6), c.inside);
    }
}

TEST_F(ParameterPlane, OnlyASingleConvexLoopIsAConvexBoundary)
{
    const struct Case {
        const char* name;
        ReferenceGeometry model;
        bool load;
        bool nonConvex;
    } cases[] = {
        {"unit square", ReferenceGeometry::unitSquare(), true, false},
        {"L-shaped plate", ReferenceGeometry::lShapedPlate(), true, true},
        {"plate with a hole", ReferenceGeometry::squarePlateWithSquareHole(), true, true},
        {"unit square not loaded", ReferenceGeometry::unitSquare(), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
        AMeshSurface* face = c.load ? loadedFace(c.model) : faceOf(c.model);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->hasNonConvexBoundary(), c.nonConvex);
    }
}

// Nothing is done (1, the caller's pointer untouched) for a face of one
// loop, a face whose tessellation got seam copies, or a caller pointer that
// already holds an array.
TEST_F(ParameterPlane, PointsAreNotMappedWhereNothingIsToBeDone)
{
    const double xyz[6] = {1, 1, 0, 2, 2, 0};
    {
        AMeshSurface* face = loadedFace(ReferenceGeometry::unitSquare());
        ASSERT_NE(face, nullptr);
        double* uv = nullptr;
        EXPECT_EQ(face->mapPointsToParameters(2, xyz, &uv), 1);
        EXPECT_EQ(uv, nullptr);
    }
    restart();
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    double held[4] = {-1, -1, -1, -1};
    double* uv = held;
    EXPECT_EQ(face->mapPointsToParameters(2, xyz, &uv), 1);
    EXPECT_EQ(uv, held);
    EXPECT_EQ(held[0], -1.0);
    face->setStateBits(0x200);
    uv = nullptr;
    EXPECT_EQ(face->mapPointsToParameters(2, xyz, &uv), 1);
    EXPECT_EQ(uv, nullptr);
}

// A face with holes maps the points through a temporary face with its holes
// closed, which the node-loop mesher triangulates: no code 3, and the
// caller gets finite (u,v) for the points.
TEST_F(ParameterPlane, PointsOfAFaceWithAHoleAreMappedThroughTheClosedFace)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    const double xyz[6] = {0, 0, 0, 10, 0, 0};
    double* uv = nullptr;
    EXPECT_FALSE(notBuilt([&] { face->mapPointsToParameters(2, xyz, &uv); }));
    if (uv != nullptr) {
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(std::isfinite(uv[k]));
        SM_free(uv);
    }
}

// Each seam vertex of the unrolled cylinder has two copies the unrolled
// circumference (16 chords) apart; the plate has no seam.
TEST_F(ParameterPlane, SeamVerticesOfTheCylinderHaveTwoCopies)
{
    const struct Case {
        const char* name;
        ReferenceGeometry model;
        int seamVertices;
    } cases[] = {
        {"cylinder side", ReferenceGeometry::cylinderSide(), 2},
        {"plate with a hole", ReferenceGeometry::squarePlateWithSquareHole(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
        AMeshSurface* face = loadedFace(c.model);
        ASSERT_NE(face, nullptr);
        const std::vector<INode*> nodes = vertexNodes(face);
        std::vector<INode*> seam;
        std::vector<double> uv;
        std::map<INode*, int> index;
        EXPECT_EQ(face->collectSeamVertices(seam, uv, index), c.seamVertices);
        ASSERT_EQ(seam.size(), static_cast<size_t>(c.seamVertices));
        ASSERT_EQ(uv.size(), 4 * seam.size());
        for (size_t i = 0; i < seam.size(); ++i) {
            EXPECT_EQ(index.at(seam[i]), static_cast<int>(i));
            EXPECT_NEAR(std::fabs(uv[4 * i] - uv[4 * i + 2]), 32.0 * std::sin(kPi / 16.0), 1e-9);
            EXPECT_NEAR(uv[4 * i + 1], uv[4 * i + 3], 1e-9);
        }
    }
}

// The seam master takes the first copy, its slave the second, one copy is
// taken as it is.
TEST_F(ParameterPlane, TheSeamSideOfAnEdgeEndFollowsItsRole)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::cylinderSide());
    ASSERT_NE(face, nullptr);
    std::vector<IMeshEdge*> masters(static_cast<size_t>(face->queryNumEdges()), nullptr);
    masters.resize(static_cast<size_t>(CUtilMeshFace::getMasterEdges(face, masters.data())));
    ASSERT_EQ(masters.size(), 1u);
    IMeshEdge* slave = masters[0]->querySlaveEdge();
    ASSERT_NE(slave, nullptr);
    const int candidates[3] = {7, 9, -1};
    EXPECT_EQ(face->selectSeamSide(0, masters[0], 2, candidates), 7);
    EXPECT_EQ(face->selectSeamSide(1, slave, 2, candidates), 9);
    EXPECT_EQ(face->selectSeamSide(-1, slave, 1, candidates + 1), 9);
    EXPECT_EQ(face->selectBoundaryCopy(-1, masters[0], candidates), -1);
}

// At either end of every edge, the edge's own end point is the copy that
// forms a boundary segment with its next point; map point 0 is a point like
// any other (candidate lists end at a negative entry).
TEST_F(ParameterPlane, AnEdgeEndChoosesItsOwnBoundaryPointMapPointZeroIncluded)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    ITriangleMap* map = face->getTriangleMap();
    ASSERT_NE(map, nullptr);
    std::vector<IMeshEdge*> edges(static_cast<size_t>(face->queryNumEdges()), nullptr);
    edges.resize(static_cast<size_t>(face->getEdges(edges.data())));
    ASSERT_FALSE(edges.empty());
    bool sawPointZero = false;
    for (IMeshEdge* edge : edges) {
        const int T = edge->queryNumTessPoints();
        ASSERT_GE(T, 2);
        std::vector<int> ids(static_cast<size_t>(T));
        std::vector<double> xyz(3 * static_cast<size_t>(T));
        edge->getTessPoints(ids.data(), xyz.data());
        for (int end = 0; end < 2; ++end) {
            const int k = end == 0 ? 0 : T - 1;
            int found[21];
            std::fill(std::begin(found), std::end(found), -1);
            ASSERT_EQ(map->FindNodes3d(ids[static_cast<size_t>(k)], &xyz[3 * static_cast<size_t>(k)], found), 1);
            sawPointZero = sawPointZero || found[0] == 0;
            const int candidates[2] = {found[0], -1};
            EXPECT_EQ(face->selectBoundaryCopy(end, edge, candidates), found[0]) << "edge " << edge->queryAppId();
        }
    }
    EXPECT_TRUE(sawPointZero);
}

// The mid-point of an element edge from a seam node is taken with the seam
// node's copy nearer to the other end node; at equal distances the second.
TEST_F(ParameterPlane, SeamMidPointsTakeTheCopyNearTheOtherEnd)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::cylinderSide());
    ASSERT_NE(face, nullptr);
    INode* seamNode = verticesOf(face).at(0)->createNode(nullptr);
    INode* other = face->createNode(0.0, 1.0, 1.0);
    INode* third = face->createNode(-1.0, 0.0, 1.0);
    INode* tria[3] = {seamNode, other, third};
    ASSERT_NE(face->addTria(tria, true), nullptr);
    IElementEdge* edge = getElementEdgeBetweenNodes(seamNode, other);
    ASSERT_NE(edge, nullptr);
    const struct Case {
        const char* name;
        double u;
        double mid;
    } cases[] = {{"near the first copy", 1.0, 0.5}, {"near the second copy", 5.0, 5.5}, {"half way", 3.0, 4.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        other->setParametricLocation(geometryOf(face), c.u, 0.0);
        third->setParametricLocation(geometryOf(face), c.u, 2.0);
        std::vector<double> uv{0.0, 0.0, 6.0, 0.0};
        std::map<INode*, int> index{{seamNode, 0}};
        EXPECT_EQ(face->setSeamEdgeMidPoints(uv, index), 0);
        const double* mid = dynamic_cast<CElementEdge*>(edge)->queryMidNodeUV();
        ASSERT_NE(mid, nullptr);
        EXPECT_DOUBLE_EQ(mid[0], c.mid);
        EXPECT_DOUBLE_EQ(mid[1], 0.0);
    }
}

// Nodes of the face's own take their (u,v) anew from the map: the plate's
// nodes keep their planar distances.
TEST_F(ParameterPlane, RemappedFaceNodesKeepTheirPlanarDistances)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    const std::vector<INode*> nodes = {face->createNode(1, 1, 0), face->createNode(8.5, 2, 0),
                                       face->createNode(5, 9, 0), face->createNode(2, 6, 0)};
    EXPECT_EQ(face->remapNodesToParameterPlane(), 0);
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = i + 1; j < nodes.size(); ++j) {
            double a[2] = {0, 0}, b[2] = {0, 0};
            ASSERT_TRUE(uvOf(nodes[i], face, a));
            ASSERT_TRUE(uvOf(nodes[j], face, b));
            const std::array<double, 3> p = nodes[i]->queryCoordinates(), q = nodes[j]->queryCoordinates();
            const double d3 = std::hypot(p[0] - q[0], p[1] - q[1]);
            EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1]), d3, 1e-6 * d3);
        }
}

// On a cylindrical face a node-copy slave (the cut seam) sets the second
// flag and answers 0; a scar (node-sharing slave) sets the first and
// answers 1.  A plane is not periodic and its flags stay as they were.
TEST_F(ParameterPlane, PeriodicEdgesOfCylinderAndPlate)
{
    const struct Case {
        const char* name;
        ReferenceGeometry model;
        int slaveKind;  // -1: no seam
        int result;
        unsigned char first, second;
    } cases[] = {
        {"cut seam", ReferenceGeometry::cylinderSide(), 1, 0, 0, 1},
        {"scar", ReferenceGeometry::cylinderSide(), 0, 1, 1, 0},
        {"plate", ReferenceGeometry::squarePlateWithSquareHole(), -1, 0, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
        AMeshSurface* face = faceOf(c.model);
        ASSERT_NE(face, nullptr);
        if (c.slaveKind >= 0) {
            std::vector<IMeshEdge*> masters(static_cast<size_t>(face->queryNumEdges()), nullptr);
            masters.resize(static_cast<size_t>(CUtilMeshFace::getMasterEdges(face, masters.data())));
            ASSERT_EQ(masters.size(), 1u);
            masters[0]->querySlaveEdge()->setSlaveKind(c.slaveKind);
        }
        unsigned char first = 7, second = 7;
        EXPECT_EQ(face->checkPeriodicEdges(&first, &second), c.result);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

// The vertex-to-edge table gives each vertex of the plate an edge that ends
// at it; an edge's end points on the map are the points at its vertices.
TEST_F(ParameterPlane, VerticesFindTheirEdgesAndEdgeEndsTheirMapPoints)
{
    AMeshSurface* face = loadedFace(ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    std::vector<IMeshVertex*> vertices = verticesOf(face);
    vertices.push_back(nullptr);
    const std::vector<IMeshEdge*> edges = edgesOfFace(face);
    std::vector<int> table(vertices.size(), 99);
    face->matchVerticesToEdges(static_cast<int>(vertices.size()), static_cast<int>(edges.size()), vertices.data(),
                               edges.data(), table.data());
    for (size_t i = 0; i + 1 < vertices.size(); ++i) {
        ASSERT_GE(table[i], 0);
        EXPECT_TRUE(edges[static_cast<size_t>(table[i])]->isEndVertex(vertices[i]));
    }
    EXPECT_EQ(table.back(), -1);

    ITriangleMap* map = face->getLoadedTriangleMap();
    for (IMeshEdge* edge : edges) {
        for (int end : {0, 1}) {
            int out = -7;
            const int point = face->queryEdgeEndIndex(end, edge, &out);
            ASSERT_GE(point, 0);
            EXPECT_EQ(out, point);
            double at[3] = {0, 0, 0}, expected[3] = {0, 0, 0};
            map->GetNodeCoords(point, at);
            (end == 0 ? edge->queryStartVertex() : edge->queryEndVertex())->queryCoordinates(expected);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(at[k], expected[k], 1e-12);
        }
        EXPECT_EQ(face->queryEdgeEndIndex(-1, edge, nullptr), -1);
    }
}

// Nodes of a seam master whose slave copies its nodes get both copies: the
// same height, the circumference apart (the map of the host's (u,v)).
TEST_F(ParameterPlane, NodesOfACopiedSeamHaveTwoCopies)
{
    AMeshSurface* face = faceOf(ReferenceGeometry::cylinderSide());
    ASSERT_NE(face, nullptr);
    ITriangleMap* map = qorhost::facadeFromFacets(model.faces()[0], model.faces()[0].id);
    map->AllowMultipleMatches(true);
    face->setTriangleMap(map);
    face->setLoadedTriangleMap(map);
    std::vector<IMeshEdge*> masters(static_cast<size_t>(face->queryNumEdges()), nullptr);
    masters.resize(static_cast<size_t>(CUtilMeshFace::getMasterEdges(face, masters.data())));
    ASSERT_EQ(masters.size(), 1u);
    masters[0]->querySlaveEdge()->setSlaveKind(1);
    ASSERT_TRUE(masters[0]->querySlaveEdge()->isNodeCopySlave());
    INode* a = edgeNode(masters[0], 0.3);
    INode* b = edgeNode(masters[0], 0.5);

    std::vector<INode*> seam;
    std::vector<double> uv;
    std::map<INode*, int> index;
    int start = 4;
    EXPECT_EQ(face->collectSeamEdgeNodes(&start, seam, uv, index), 6);
    EXPECT_EQ(start, 6);
    ASSERT_EQ(seam.size(), 2u);
    ASSERT_EQ(uv.size(), 8u);
    EXPECT_EQ(index.at(a), 0);
    EXPECT_EQ(index.at(b), 1);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(std::fabs(uv[4 * i] - uv[4 * i + 2]), 2.0 * kPi, 1e-9);
        EXPECT_NEAR(uv[4 * i + 1], uv[4 * i + 3], 1e-12);
    }
    EXPECT_NEAR(std::fabs(uv[1] - uv[5]), 0.2 * 2.0, 1e-9);
}

// A face that has its own mesh direction takes the mean image of that
// direction in its map as its 2-D direction.
class DirectedFace : public CMeshSurface {
public:
    using CMeshSurface::CMeshSurface;
    using AMeshSurface::m_adMeshDirection;
    using AMeshSurface::m_dDirectionSpread;
};

TEST_F(ParameterPlane, TheMeshDirectionInTheParameterPlaneIsTheMapImageOfTheFaceDirection)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    IFace* geom = geometry().createSurface(model.faces()[0].id);
    ASSERT_NE(geom, nullptr);
    auto face = std::make_unique<DirectedFace>(1, &host.meshFace, &host.patch, geom);
    ITriangleMap* map = qorhost::facadeFromFacets(model.faces()[0], model.faces()[0].id);
    face->setElementSize(1.0);
    face->setLoadedTriangleMap(map);
    face->setTriangleMap(map);
    const double d[3] = {0.6, 0.8, 0.0};
    std::copy(d, d + 3, face->m_adMeshDirection);

    face->computeMeshDirection();
    double uv0[2] = {0, 0}, uv1[2] = {0, 0};
    map->Interpolate3d(5, 1, 0, 0, uv0);
    map->Interpolate3d(5 + d[0], 1 + d[1], 0, 0, uv1);
    const double e[2] = {uv1[0] - uv0[0], uv1[1] - uv0[1]};
    const double le = std::hypot(e[0], e[1]);
    double direction2D[2] = {0, 0}, direction[3] = {0, 0, 0};
    ASSERT_TRUE(face->queryMeshDirection(direction2D, direction));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(direction[k], d[k], 1e-9);
    EXPECT_NEAR(direction2D[0], e[0] / le, 1e-9);
    EXPECT_NEAR(direction2D[1], e[1] / le, 1e-9);
    EXPECT_EQ(face->m_dDirectionSpread, 0.0);
    face.reset();
}

// Without a direction of its own the face takes the options' global one: a
// direction that moves along the face becomes the face's; one that mostly
// leaves the face (short steps in the map) is turned a quarter about the
// third axis first and the face is evaluated again with it.
TEST_F(ParameterPlane, AGlobalDirectionAcrossTheFaceIsTurnedAQuarterFirst)
{
    const struct Case {
        const char* name;
        double global[3];
        double expected[3];
    } cases[] = {
        {"along the face", {0.6, 0.8, 0.0}, {0.6, 0.8, 0.0}},
        {"mostly across the face", {0.05, 0.0, std::sqrt(1.0 - 0.0025)}, {0.0, 0.05, std::sqrt(1.0 - 0.0025)}},
    };
    use(ReferenceGeometry::squarePlateWithSquareHole());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qorOptionCache::setGlobalMeshDirection(c.global);
        IFace* geom = geometry().createSurface(model.faces()[0].id);
        ASSERT_NE(geom, nullptr);
        auto face = std::make_unique<DirectedFace>(1, &host.meshFace, &host.patch, geom);
        ITriangleMap* map = qorhost::facadeFromFacets(model.faces()[0], model.faces()[0].id);
        face->setElementSize(1.0);
        face->setLoadedTriangleMap(map);
        face->setTriangleMap(map);
        face->computeMeshDirection();
        double direction2D[2] = {0, 0}, direction[3] = {0, 0, 0};
        ASSERT_TRUE(face->queryMeshDirection(direction2D, direction));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(direction[k], c.expected[k], 1e-9);
        // The 2-D direction is the unit image of the in-plane part.
        const double inPlane = std::hypot(c.expected[0], c.expected[1]);
        double uv0[2] = {0, 0}, uv1[2] = {0, 0};
        map->Interpolate3d(5, 1, 0, 0, uv0);
        map->Interpolate3d(5 + c.expected[0] / inPlane, 1 + c.expected[1] / inPlane, 0, 0, uv1);
        const double e[2] = {uv1[0] - uv0[0], uv1[1] - uv0[1]};
        EXPECT_NEAR(direction2D[0], e[0] / std::hypot(e[0], e[1]), 1e-9);
        EXPECT_NEAR(direction2D[1], e[1] / std::hypot(e[0], e[1]), 1e-9);
        face.reset();
    }
}

}  // namespace
