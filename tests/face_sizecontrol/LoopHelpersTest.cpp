// Helpers over the loops of a face: loop centres, one node count for both
// loops of an annular face, soft points where one loop's facet points meet
// another loop's edges, and corners of a single loop.
#include <cmath>
#include <utility>
#include <vector>

#include "CUtilMeshFace.h"
#include "FacadeFromFacets.h"
#include "ISoftPoint.h"
#include "LoadedFaceTestBase.h"
#include "MeshGeometryTestBase.h"
#include "qorLoopTraversal.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kTwoPiLoopHelpers = 6.283185307179586;

// A ring between an outer circle of radius 4 about (5, 5) and a hole of
// radius 2 about (cx, 5).  The two circles start on opposite sides, so that
// a closing sample counted twice would pull the centres apart.  Sampled at
// 0.2 the circles give as many samples as they have facet points, so the
// samples fall on facet points (a sample between them would be mapped from
// the chord, a sagitta off the circle).
ReferenceGeometry ring(double cx)
{
    ReferenceGeometry g;
    const int outerStart = g.addVertex(9, 5, 0);
    const int outer = g.addArc(outerStart, outerStart, {5, 5, 0}, {0, 0, 1}, kTwoPiLoopHelpers, 127);
    const int innerStart = g.addVertex(cx - 2, 5, 0);
    const int inner = g.addArc(innerStart, innerStart, {cx, 5, 0}, {0, 0, 1}, kTwoPiLoopHelpers, 64);
    g.addPlanarFace({{{outer, 1}}, {{inner, -1}}});
    return g;
}

// A 10 x 10 square with a square hole from (1, 1) to (9, 1), four facet
// segments on every edge.
ReferenceGeometry squareFrame()
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(10, 0, 0), c = g.addVertex(10, 10, 0),
              d = g.addVertex(0, 10, 0);
    const int p = g.addVertex(1, 1, 0), q = g.addVertex(9, 1, 0), r = g.addVertex(9, 9, 0), s = g.addVertex(1, 9, 0);
    const int ab = g.addLine(a, b, 4), bc = g.addLine(b, c, 4), cd = g.addLine(c, d, 4), da = g.addLine(d, a, 4);
    const int pq = g.addLine(p, q, 4), qr = g.addLine(q, r, 4), rs = g.addLine(r, s, 4), sp = g.addLine(s, p, 4);
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {da, 1}}, {{sp, -1}, {rs, -1}, {qr, -1}, {pq, -1}}});
    return g;
}

class LoopHelpersTest : public MeshGeometryTestBase {
protected:
    // The model's face with the facet map of the model and the element size.
    IMeshFace* faceWithMap(ReferenceGeometry geometry, double size, bool withMap = true)
    {
        use(std::move(geometry));
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (face == nullptr)
            return nullptr;
        face->setElementSize(size);
        if (withMap) {
            // After a load the working map is the facet map.
            ITriangleMap* map = qorhost::facadeFromFacets(model.faces()[0], model.faces()[0].id);
            face->setLoadedTriangleMap(map);
            face->setTriangleMap(map);
        }
        return face;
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

    // Soft points of the loop's edges, and how many of them have kind 4.
    static std::pair<int, int> softPointsOf(IMeshLoop* loop)
    {
        int all = 0;
        int kind4 = 0;
        for (IMeshEdge* edge : edgesOf(loop)) {
            const int n = edge->queryNumSoftPoints();
            std::vector<ISoftPoint*> points(static_cast<size_t>(std::max(n, 0)), nullptr);
            if (n > 0)
                edge->getSoftPoints(points.data());
            for (ISoftPoint* point : points) {
                ++all;
                kind4 += point != nullptr && point->queryKind() == 4;
            }
        }
        return {all, kind4};
    }
};

}  // namespace

// Concentric circles share their centre for every non-negative distance,
// whether the loops are sampled (size 1) or their tessellation points are
// used (a size too small to sample at); a hole 1 off the centre is 1 away.
TEST_F(LoopHelpersTest, LoopCentresOfRings)
{
    struct Case {
        const char* name;
        double holeCentre;
        double size;
        double distance;
        bool close;
    };
    const Case cases[] = {
        {"concentric, sampled, 0", 5.0, 1.0, 0.0, true},
        {"concentric, sampled, 1e-9", 5.0, 1.0, 1e-9, true},
        {"concentric, sampled, 3", 5.0, 1.0, 3.0, true},
        {"concentric, sampled, negative", 5.0, 1.0, -1.0, false},
        {"concentric, tessellation, 0", 5.0, 1e-7, 0.0, true},
        {"concentric, tessellation, 0.5", 5.0, 1e-7, 0.5, true},
        {"off centre, sampled, 0.9", 6.0, 1.0, 0.9, false},
        {"off centre, sampled, 1.1", 6.0, 1.0, 1.1, true},
        {"off centre, tessellation, 0.9", 6.0, 1e-7, 0.9, false},
        {"off centre, tessellation, 1.1", 6.0, 1e-7, 1.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = faceWithMap(ring(c.holeCentre), c.size);
        ASSERT_NE(face, nullptr);
        IMeshLoop* outer = loopOf(face, 0);
        IMeshLoop* hole = loopOf(face, 1);
        ASSERT_NE(outer, nullptr);
        ASSERT_NE(hole, nullptr);
        std::vector<double> points, uv;
        int n = 0;
        EXPECT_EQ(discretizeLoopWithCurveMesher(face, outer, 0, c.size / 5.0, &n, points, uv) == 0, c.size > 1e-3);
        EXPECT_EQ(CUtilMeshFace::areLoopCentroidsClose(face, outer, hole, c.distance), c.close);
        EXPECT_EQ(CUtilMeshFace::areLoopCentroidsClose(face, hole, outer, c.distance), c.close);
    }
}

TEST_F(LoopHelpersTest, NoMapNoCentres)
{
    IMeshFace* face = faceWithMap(ring(5.0), 1.0, false);
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(CUtilMeshFace::areLoopCentroidsClose(face, loopOf(face, 0), loopOf(face, 1), 10.0));
    EXPECT_FALSE(CUtilMeshFace::areLoopCentroidsClose(face, loopOf(face, 0), nullptr, 10.0));
}

// An annular face gets one count on both loops, unless the loops already
// carry different counts; the outer loop loses its outer mark; a loop is
// never handed a count of 0.
TEST_F(LoopHelpersTest, BothLoopsOfAnAnnularFaceGetOneCount)
{
    struct Case {
        const char* name;
        bool annular;
        int outerCount;  // counts placed on the loops first (0: none)
        int holeCount;
        int start;
        int outerAfter;
        int holeAfter;
        bool circular;
        bool outerMarkKept;
    };
    const Case cases[] = {
        {"no counts yet", true, 0, 0, 16, 16, 16, true, false},
        {"one loop counted", true, 12, 0, 16, 12, 12, true, false},
        {"different counts", true, 10, 8, 16, 10, 8, false, true},
        {"equal counts", true, 10, 10, 16, 10, 10, true, false},
        {"nothing to give", true, 0, 0, 0, 0, 0, false, false},
        {"not annular", false, 0, 0, 16, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = faceWithMap(ring(5.0), 1.0);
        ASSERT_NE(face, nullptr);
        IMeshLoop* outer = loopOf(face, 0);
        IMeshLoop* hole = loopOf(face, 1);
        ASSERT_NE(outer, nullptr);
        ASSERT_NE(hole, nullptr);
        outer->setOuterLoop(1);
        hole->setOuterLoop(0);
        if (c.annular)
            face->setAnnular();
        int count = c.outerCount;
        if (count > 0)
            outer->distributeIntervals(0, 0, &count);
        count = c.holeCount;
        if (count > 0)
            hole->distributeIntervals(0, 0, &count);

        CUtilMeshFace::balanceTwoLoopCounts(c.start, face);

        EXPECT_EQ(outer->queryNumIntervals(), c.outerAfter);
        EXPECT_EQ(hole->queryNumIntervals(), c.holeAfter);
        EXPECT_EQ(outer->isCircular(), c.circular);
        EXPECT_EQ(hole->isCircular(), c.circular);
        EXPECT_EQ(outer->isOuterLoop(), c.outerMarkKept);
    }
}

// The facet points of the hole project 1 away onto the outer edges: the
// nearest edge of each gets a soft point, or every edge within reach.
TEST_F(LoopHelpersTest, FacetPointsOfOneLoopBecomeSoftPointsOnAnother)
{
    struct Case {
        const char* name;
        int pointSource;
        double tolerance;
        int status;
        int onOuter;
    };
    const Case cases[] = {
        {"nearest edge", 0, 1.1, 0, 16},
        {"every edge within reach", 1, 1.1, 0, 20},
        {"out of reach", 0, 0.9, 0, 0},
        {"no tolerance", 0, 0.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = faceWithMap(squareFrame(), 1.0);
        ASSERT_NE(face, nullptr);
        IMeshLoop* outer = loopOf(face, 0);
        IMeshLoop* hole = loopOf(face, 1);
        ASSERT_NE(outer, nullptr);
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(CUtilMeshFace::createFacetNodesOnLoops(face, c.pointSource, c.tolerance, hole, outer), c.status);
        const auto [all, kind4] = softPointsOf(outer);
        EXPECT_EQ(all, c.onOuter);
        EXPECT_EQ(kind4, c.onOuter);
        EXPECT_EQ(softPointsOf(hole).first, 0);
        // A second pass finds the points made and makes no more.
        EXPECT_EQ(CUtilMeshFace::createFacetNodesOnLoops(face, c.pointSource, c.tolerance, hole, outer), c.status);
        EXPECT_EQ(softPointsOf(outer).first, c.onOuter);
    }
}

TEST_F(LoopHelpersTest, AGeometryWithoutFacetPointsGivesNoSoftPoints)
{
    ReferenceGeometry g = squareFrame();
    g.lies.numFacetNodes = 0;
    IMeshFace* face = faceWithMap(std::move(g), 1.0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(CUtilMeshFace::createFacetNodesOnLoops(face, 0, 1.1, loopOf(face, 1), loopOf(face, 0)), 1);
    EXPECT_EQ(softPointsOf(loopOf(face, 0)).first, 0);
}
