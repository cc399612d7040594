// Circle recognition on face loops (the quick vertex test and the thorough
// tessellation test of a one-loop face) and the mean boundary segment
// length of a face.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "CUtilMeshFace.h"
#include "FacadeFromFacets.h"
#include "MeshGeometryTestBase.h"
#include "TriMapFacade.h"
#include "qorFaceLoopPointClusters.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A disc of radius 5 about the origin whose one closed edge is tessellated
// with `segments` points.
ReferenceGeometry disc(int segments)
{
    ReferenceGeometry g;
    const int v = g.addVertex(5, 0, 0);
    const int circle = g.addArc(v, v, {0, 0, 0}, {0, 0, 1}, kTwoPi, segments);
    g.addPlanarFace({{{circle, 1}}});
    return g;
}

// A 10 x 10 plate with a hole through the given corners (clockwise, as
// holes run).
ReferenceGeometry plateWithPolygonHole(const std::vector<std::array<double, 2>>& hole, int segments)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(10, 0, 0), c = g.addVertex(10, 10, 0),
              d = g.addVertex(0, 10, 0);
    ReferenceGeometry::LoopSpec outer = {{g.addLine(a, b, 10), 1}, {g.addLine(b, c, 10), 1},
                                         {g.addLine(c, d, 10), 1}, {g.addLine(d, a, 10), 1}};
    std::vector<int> corners;
    for (const auto& p : hole)
        corners.push_back(g.addVertex(p[0], p[1], 0));
    ReferenceGeometry::LoopSpec inner;
    for (size_t i = 0; i < corners.size(); ++i)
        inner.push_back({g.addLine(corners[i], corners[(i + 1) % corners.size()], segments), 1});
    g.addPlanarFace({outer, inner});
    return g;
}

// The facet map of a face whose host reports one radius of curvature at
// every facet node (a disc's rim radius), as the size control of a loaded
// map answers it.
struct CurvatureFacade : TriMapFacade {
    using TriMapFacade::TriMapFacade;
    double radius = 1e30;
    double getMinRadiusOfCurvature(int, int) override { return radius; }
};

CurvatureFacade* curvatureFacade(const ReferenceGeometry::Face& face, double radius)
{
    const qorhost::FaceArrays a = qorhost::arraysOf(face);
    std::vector<int> labels(a.tris.size());
    for (size_t k = 0; k < labels.size(); ++k)
        labels[k] = static_cast<int>(std::find(a.ids.begin(), a.ids.end(), a.tris[k]) - a.ids.begin());
    std::vector<double> normals;
    for (const auto& n : face.normals)
        normals.insert(normals.end(), n.begin(), n.end());
    auto* map = new CurvatureFacade(face.id, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(),
                                    a.numTriangles(), a.tris.data(), labels.data(),
                                    static_cast<int>(face.normals.size()), normals.data());
    map->radius = radius;
    return map;
}

class FaceCirclesTest : public MeshGeometryTestBase {
protected:
    // The model's face as a quad face of element size `size` under the
    // planar mesher option given, with its facet map as loading leaves it
    // (loaded and working map).  With a radius the map reports that radius
    // of curvature at every node.
    IMeshFace* loadFace(ReferenceGeometry geometry, double size = 1.0, int mesherOption = 1, double radius = 0.0)
    {
        use(std::move(geometry));
        host.meshOptions.on_queryMesherOption = [mesherOption] { return mesherOption; };
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (face == nullptr)
            return nullptr;
        face->setElementSize(size);
        face->setElementType(4);
        ITriangleMap* map = radius > 0.0 ? curvatureFacade(model.faces()[0], radius)
                                         : qorhost::facadeFromFacets(model.faces()[0], model.faces()[0].id);
        face->setLoadedTriangleMap(map);
        face->setTriangleMap(map);
        return face;
    }
    IMeshFace* loadCurvedFace(ReferenceGeometry geometry, double radius, int mesherOption = 1)
    {
        return loadFace(std::move(geometry), 1.0, mesherOption, radius);
    }

    // The face's loop holding the model loop with this index.
    IMeshLoop* loopOf(IMeshFace* face, size_t index) const
    {
        const int first = model.faces()[0].loops[index].edges.front();
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                if (edge->queryAppId() == first)
                    return loop;
        return nullptr;
    }
};

}  // namespace

// The disc of radius 5 tessellated with 40 points: its curvature radii agree
// (h = 5), its images in the parameter plane are convex and keep one
// distance from their centre; the loop is marked.
TEST_F(FaceCirclesTest, ADiscIsACircleOfItsRadius)
{
    IMeshFace* face = loadCurvedFace(disc(40), 5.0);
    ASSERT_NE(face, nullptr);
    double centre[2] = {-1.0, -1.0};
    double radius = 0.0;
    ASSERT_TRUE(CUtilMeshFace::detectCircularLoop(face, centre, &radius));
    EXPECT_DOUBLE_EQ(radius, 5.0);
    IMeshLoop* loop = loopOf(face, 0);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->isCircular());
    // The centre is the disc's centre in the face's parameter plane: every
    // rim point of the facets lies 5 from it.
    const qorhost::FaceArrays a = qorhost::arraysOf(model.faces()[0]);
    int rim = 0;
    for (int i = 0; i < a.numNodes(); ++i) {
        const double* p = &a.xyz[3 * static_cast<size_t>(i)];
        if (std::fabs(std::hypot(p[0], p[1]) - 5.0) > 1e-9)
            continue;
        ++rim;
        const double* uv = &a.uv[2 * static_cast<size_t>(i)];
        EXPECT_NEAR(std::hypot(uv[0] - centre[0], uv[1] - centre[1]), 5.0, 1e-6);
    }
    EXPECT_EQ(rim, 40);
}

// A host that reports its disc's rim as straight (no curvature): the loop
// is a circle by its spread in the plane, and its radius is measured there,
// not taken from the straight value.
TEST_F(FaceCirclesTest, ARimWithoutCurvatureTakesItsRadiusFromThePlane)
{
    IMeshFace* face = loadCurvedFace(disc(40), 1e30);
    ASSERT_NE(face, nullptr);
    double centre[2] = {0.0, 0.0};
    double radius = 0.0;
    ASSERT_TRUE(CUtilMeshFace::detectCircularLoop(face, centre, &radius));
    EXPECT_NEAR(radius, 5.0, 1e-6);
    EXPECT_TRUE(loopOf(face, 0)->isCircular());
}

// Seven points are the fewest that make a circle; six pass every test but
// are not marked; a square never passes.
TEST_F(FaceCirclesTest, TooFewPointsOrCornersAreNoCircle)
{
    struct Case {
        const char* name;
        ReferenceGeometry geometry;
        double radius;
        bool circular;
    };
    const Case cases[] = {
        {"7 points", disc(7), 5.0, true},
        {"6 points", disc(6), 5.0, false},
        {"square", ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 4), 1e30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = loadCurvedFace(c.geometry, c.radius);
        ASSERT_NE(face, nullptr);
        double centre[2] = {0.0, 0.0};
        double radius = -1.0;
        EXPECT_EQ(CUtilMeshFace::detectCircularLoop(face, centre, &radius), c.circular);
        EXPECT_EQ(loopOf(face, 0)->isCircular(), c.circular);
        if (!c.circular) {
            EXPECT_EQ(radius, -1.0);
        }
    }
}

// The gate: a triangle face, another planar mesher, a frozen face, a face
// of two loops or one without its facet map is refused and nothing is
// marked.
TEST_F(FaceCirclesTest, OnlyOneLoopQuadFacesOfThePlanarMeshersAreTested)
{
    struct Case {
        const char* name;
        int elementType;
        int mesherOption;
        bool twoLoops;
        bool withoutMap;
        bool circular;
    };
    const Case cases[] = {
        {"quad face, option 0", 4, 0, false, false, true},
        {"triangle face", 3, 1, false, false, false},
        {"mesher option 2", 4, 2, false, false, false},
        {"two loops", 4, 1, true, false, false},
        {"no facet map", 4, 1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face =
            loadCurvedFace(c.twoLoops ? ReferenceGeometry::plateWithCircularHole() : disc(40), 5.0, c.mesherOption);
        ASSERT_NE(face, nullptr);
        face->setElementType(c.elementType);
        if (c.withoutMap)
            face->setLoadedTriangleMap(nullptr);
        double centre[2] = {0.0, 0.0};
        double radius = 0.0;
        EXPECT_EQ(CUtilMeshFace::detectCircularLoop(face, centre, &radius), c.circular);
        for (IMeshLoop* loop : loopsOf(face))
            EXPECT_EQ(loop->isCircular(), c.circular);
    }
}

// The quick test compares the distances of the loop's vertices from the
// centroid of its points: a circle of one vertex always passes, a square
// hole passes (its corners lie at one distance), an L-shaped hole does not.
TEST_F(FaceCirclesTest, TheQuickTestComparesVertexDistances)
{
    struct Case {
        const char* name;
        ReferenceGeometry geometry;
        double maxRatio;
        bool circular;
    };
    const Case cases[] = {
        {"circular hole", ReferenceGeometry::plateWithCircularHole(), 1.0, true},
        {"square hole", plateWithPolygonHole({{3, 3}, {3, 7}, {7, 7}, {7, 3}}, 4), 1.1, true},
        {"L-shaped hole", plateWithPolygonHole({{3, 3}, {3, 7}, {5, 7}, {5, 5}, {7, 5}, {7, 3}}, 2), 1.1, false},
        {"L-shaped hole, loose ratio", plateWithPolygonHole({{3, 3}, {3, 7}, {5, 7}, {5, 5}, {7, 5}, {7, 3}}, 2),
         10.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = loadFace(c.geometry, 0.5);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(CUtilMeshFace::isLoopCircular(face, loopOf(face, 1), c.maxRatio), c.circular);
        // The clusters built for the test are gone again.
        EXPECT_EQ(countFaceLoopPointClusterNodes(face), 0);
        EXPECT_FALSE(loopOf(face, 1)->isCircular());
    }
}

// Clusters that existed before the call are used and left in place; a null
// loop is no circle.
TEST_F(FaceCirclesTest, TheQuickTestKeepsExistingClusters)
{
    IMeshFace* face = loadFace(plateWithPolygonHole({{3, 3}, {3, 7}, {7, 7}, {7, 3}}, 4), 0.5);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(buildFaceLoopPointClusters(face, 0.05), 0);
    const int built = countFaceLoopPointClusterNodes(face);
    ASSERT_GT(built, 0);
    EXPECT_TRUE(CUtilMeshFace::isLoopCircular(face, loopOf(face, 1), 1.1));
    EXPECT_FALSE(CUtilMeshFace::isLoopCircular(face, nullptr, 1.1));
    EXPECT_EQ(countFaceLoopPointClusterNodes(face), built);
    clearFaceLoopPointClusters(face);
}

// The mean of the segments between 0.001 s and s: edges at 0.4 s spacing
// with one straight edge of a single 3 s segment give 0.4 s; when every
// segment is longer than s the answer is s; a size of 0 gives 0.
TEST_F(FaceCirclesTest, MeanBoundarySegmentLengthLeavesOutLongSegments)
{
    // A right triangle with legs of 6 at s = 1: two legs of 15 segments of
    // 0.4, and a hypotenuse of one segment of 6 sqrt(2).
    const auto triangle = [] {
        ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0), b = g.addVertex(6, 0, 0), c = g.addVertex(0, 6, 0);
        g.addPlanarFace({{{g.addLine(a, b, 15), 1}, {g.addLine(b, c, 1), 1}, {g.addLine(c, a, 15), 1}}});
        return g;
    };
    struct Case {
        const char* name;
        ReferenceGeometry geometry;
        double size;
        double expected;
    };
    const Case cases[] = {
        {"fine edges and one long segment", triangle(), 1.0, 0.4},
        {"every segment longer than s", triangle(), 0.3, 0.3},
        {"size 0", triangle(), 0.0, 0.0},
        {"mixed spacing", ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, 4), 1.5,
         // Sides of 4 in four segments of 1, sides of 2 in four of 0.5.
         0.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = loadFace(c.geometry, c.size);
        ASSERT_NE(face, nullptr);
        // A face size of 0 (through its scale: an unset size is asked of
        // the host).
        face->setElementSize(c.size > 0.0 ? c.size : 1.0);
        face->setSizeScale(c.size > 0.0 ? 1.0 : 0.0);
        EXPECT_NEAR(CUtilMeshFace::meanBoundarySegmentLength(face), c.expected, 1e-9);
    }
}
