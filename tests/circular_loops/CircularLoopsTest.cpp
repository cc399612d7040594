// Circular holes of quad-meshed faces: which loops are circles, and the ring
// count of intervals a circle gets.
#include <cmath>
#include <utility>
#include <vector>

#include "CMeshLoopFamily.h"
#include "FacadeFromFacets.h"
#include "MeshGeometryTestBase.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A 20 x 10 plate with a circular hole of radius 2 about (5, 5), cut into
// `segments` facet segments, and a 2 x 2 square hole at (13..15, 4..6).
ReferenceGeometry plateWithCircleAndSquare(int segments)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(20, 0, 0), c = g.addVertex(20, 10, 0),
              d = g.addVertex(0, 10, 0);
    const int ab = g.addLine(a, b, 8), bc = g.addLine(b, c, 4), cd = g.addLine(c, d, 8), da = g.addLine(d, a, 4);
    const int v = g.addVertex(7, 5, 0);
    const int circle = g.addArc(v, v, {5, 5, 0}, {0, 0, 1}, kTwoPi, segments);
    const int p = g.addVertex(13, 4, 0), q = g.addVertex(15, 4, 0), r = g.addVertex(15, 6, 0),
              s = g.addVertex(13, 6, 0);
    const int pq = g.addLine(p, q, 2), qr = g.addLine(q, r, 2), rs = g.addLine(r, s, 2), sp = g.addLine(s, p, 2);
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {da, 1}},
                     {{circle, -1}},
                     {{sp, -1}, {rs, -1}, {qr, -1}, {pq, -1}}});
    return g;
}

class CircularLoopsTest : public MeshGeometryTestBase {
protected:
    // The plate's mesh face as a quad face of element size 1, meshed with
    // the planar mesher option given, with its loaded map.
    IMeshFace* quadFace(ReferenceGeometry geometry, int mesherOption = 1)
    {
        use(std::move(geometry));
        host.meshOptions.on_queryMesherOption = [mesherOption] { return mesherOption; };
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (face == nullptr)
            return nullptr;
        face->setElementSize(1.0);
        face->setElementType(4);
        face->setLoadedTriangleMap(qorhost::facadeFromFacets(model.faces()[0], model.faces()[0].id));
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
};

}  // namespace

// Radius 2 at size 1: 2 pi (2 + 1) = 18.85 rounds to 19 intervals.  A
// circle of six tessellation points or fewer is never taken for one; the
// square hole and the outer loop never are.
TEST_F(CircularLoopsTest, ACircularHoleGetsItsRingCount)
{
    struct Case {
        int segments;
        bool circular;
    };
    for (const Case c : {Case{24, true}, Case{7, true}, Case{6, false}, Case{4, false}}) {
        SCOPED_TRACE(c.segments);
        restart();
        IMeshFace* face = quadFace(plateWithCircleAndSquare(c.segments));
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->processCircularLoops(), 0);
        IMeshLoop* circle = loopOf(face, 1);
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->isCircular(), c.circular);
        if (c.circular) {
            EXPECT_EQ(edgesOf(circle)[0]->queryIntervals(), 19);
        }
        EXPECT_FALSE(loopOf(face, 0)->isCircular());
        EXPECT_FALSE(loopOf(face, 2)->isCircular());
        EXPECT_TRUE(loopOf(face, 0)->isOuterLoop());
    }
}

// The ring count follows 2 pi (r + s) / s: at size 0.5 the hole of radius 2
// gets floor(2 pi x 2.5 / 0.5 + 0.5) = 31 intervals.
TEST_F(CircularLoopsTest, TheRingCountFollowsTheElementSize)
{
    IMeshFace* face = quadFace(plateWithCircleAndSquare(24));
    ASSERT_NE(face, nullptr);
    face->setElementSize(0.5);
    ASSERT_EQ(face->processCircularLoops(), 0);
    IMeshLoop* circle = loopOf(face, 1);
    ASSERT_TRUE(circle->isCircular());
    EXPECT_EQ(edgesOf(circle)[0]->queryIntervals(), 31);
}

// Faces outside the quad path mark nothing without mapped holes; a face with
// a second loop family answers -1.
TEST_F(CircularLoopsTest, FacesOutsideTheQuadPathAreLeftAlone)
{
    struct Case {
        const char* name;
        int elementType;
        int mesherOption;
        bool secondFamily;
        int expected;
    };
    const Case cases[] = {
        {"triangle face", 3, 1, false, 0},
        {"other mesher", 4, 2, false, 0},
        {"two loop families", 4, 1, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = quadFace(plateWithCircleAndSquare(24), c.mesherOption);
        ASSERT_NE(face, nullptr);
        face->setElementType(c.elementType);
        if (c.secondFamily)
            face->addLoopFamily(new CMeshLoopFamily(0, nullptr));
        EXPECT_EQ(face->processCircularLoops(), c.expected);
        for (IMeshLoop* loop : loopsOf(face))
            EXPECT_FALSE(loop->isCircular());
    }
}

// A hole whose edge carries the host's interval count is a mapped hole: off
// the quad path it is still marked when it is a circle, and keeps the
// host's count; the square hole with a host count is no circle.
TEST_F(CircularLoopsTest, MappedHolesOffTheQuadPathAreMarkedOnly)
{
    IMeshFace* face = quadFace(plateWithCircleAndSquare(24));
    ASSERT_NE(face, nullptr);
    const int circleEdge = model.faces()[0].loops[1].edges[0];
    const int squareEdge = model.faces()[0].loops[2].edges[0];
    host.meshEdge.on_queryIntervals = [=](int id) { return id == circleEdge || id == squareEdge ? 16 : 0; };
    face->setElementType(3);
    ASSERT_EQ(face->processCircularLoops(), 0);
    EXPECT_TRUE(loopOf(face, 1)->isCircular());
    EXPECT_FALSE(loopOf(face, 2)->isCircular());
    EXPECT_FALSE(loopOf(face, 0)->isCircular());
}
