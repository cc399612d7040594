// Linear quadrilateral element record, proximity queries and ray search.
#include <gtest/gtest.h>

#include <cmath>

#include "CaeUtils_SegmentPair.h"
#include "typeLinearQuadStrategy.h"

namespace {

// The tests exercise the linear quadrilateral strategy on small elements with known answers,
// together with the segment-pair distance helper. For the proximity queries, buildQuadRecord first
// fills a record from raw node coordinates, and the point and edge queries then read that record.
// The ray search works from the raw coordinates and needs no record. Return conventions differ:
// the point query gives 0 for a hit, the edge queries give true, and the ray search gives 0 for a
// miss, 1 for the front and 2 for the back.
const double kUnitSquare[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

// The cast gives null when the id belongs to another strategy class; the tests here use 44, 54 and
// 64.
typeLinearQuadStrategy* quad(int id = 44)
{
    auto* s = dynamic_cast<typeLinearQuadStrategy*>(typeElemStrategy::create(id));
    EXPECT_NE(s, nullptr);
    return s;
}

}  // namespace

TEST(LinearQuadRecord, BuildsFrameBoxesAndLengths)
{
    typeLinearQuadStrategy* s = quad(54);
    const double nodes[12] = {0, 0, 1, 2, 0, 1, 2, 1, 1, 0, 1, 1};
    quadElementRecord rec;
    ASSERT_EQ(s->buildQuadRecord(nodes, rec), 0);
    // The sides are 2, 1, 2 and 1, so the perimeter is 6. The value expected for meanSideLength is
    // 2, the length of the long sides, and not 6 / 4 = 1.5.
    EXPECT_DOUBLE_EQ(rec.meanSideLength, 2.0);
    EXPECT_DOUBLE_EQ(rec.perimeter, 6.0);
    // Local frame: centroid at the origin, the element in its z = 0 plane.
    double third[3] = {rec.elementFrame[8], rec.elementFrame[9], rec.elementFrame[10]};
    // Entries 8 to 10 of the frame hold its third axis, here the unit normal +z.
    EXPECT_NEAR(third[2], 1, 1e-15);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(rec.localNodes[k][2], 0, 1e-15);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rec.worldNodes[k][c], nodes[3 * k + c]);
    }
    // The local box is flat at z = 0, while the world box keeps the element's real height of 1.
    EXPECT_NEAR(rec.localBox.GetMin()[2], 0, 1e-15);
    EXPECT_EQ(rec.worldBox.GetMax()[0], 2);
    EXPECT_EQ(rec.worldBox.GetMin()[2], 1);
}

TEST(LinearQuadRecord, PointOnQuad)
{
    typeLinearQuadStrategy* s = quad();
    quadElementRecord rec;
    s->buildQuadRecord(kUnitSquare, rec);
    const double p[3] = {0.5, 0.5, 0.1};
    double pos[3], n[3], nat[3];
    // The point is 0.1 above the element: within a distance of 0.2, beyond 0.05.
    EXPECT_EQ(s->isPointOnQuad(rec, 0.2, p, pos, n, nat), 0);
    EXPECT_NEAR(pos[0], 0.5, 1e-15);
    EXPECT_NEAR(pos[2], 0, 1e-15);
    EXPECT_NEAR(n[2], 1, 1e-15);
    EXPECT_EQ(s->isPointOnQuad(rec, 0.05, p, pos, n, nat), 1);
    // Slightly below the element, so the side does not matter. On the unit square natural = 2 *
    // world - 1, which gives -0.6 and 0.4.
    const double q[3] = {0.2, 0.7, -0.01};
    EXPECT_EQ(s->isPointOnQuad(rec, 0.05, q, pos, n, nat), 0);
    EXPECT_NEAR(nat[0], -0.6, 1e-12);
    EXPECT_NEAR(nat[1], 0.4, 1e-12);
    // Outside the grown boxes.
    const double far[3] = {1.5, 0.5, 0};
    // The point lies in the plane but 0.5 past the side x = 1, more than the 0.2 by which the
    // boxes grow.
    EXPECT_EQ(s->isPointOnQuad(rec, 0.2, far, pos, n, nat), 1);
}

TEST(LinearQuadEdges, SegmentAndPointNearEdges)
{
    typeLinearQuadStrategy* s = quad();
    quadElementRecord rec;
    s->buildQuadRecord(kUnitSquare, rec);
    // The first entry receives the fraction along the edge, the second the fraction along the
    // segment.
    double params[2] = {-1, -1};
    const double a[3] = {0.3, -0.5, 0.05}, b[3] = {0.3, 0.5, 0.05};
    // The segment crosses above edge 0 (node1-node2) at fraction 0.3.
    EXPECT_TRUE(s->isSegmentNearQuadEdge(rec, 0, params, a, b, 0.06));
    EXPECT_NEAR(params[0], 0.3, 1e-15);
    EXPECT_NEAR(params[1], 0.5, 1e-15);
    // The segment passes 0.05 above the edge, between the two limits 0.04 and 0.06.
    EXPECT_FALSE(s->isSegmentNearQuadEdge(rec, 0, params, a, b, 0.04));
    EXPECT_FALSE(s->isSegmentNearQuadEdge(rec, 2, params, a, b, 0.06));
    // Edge 2 runs node4 -> node3 (growing xi): fraction measured from node4.
    const double c[3] = {0.25, 1.5, 0}, d[3] = {0.25, 0.5, 0};
    EXPECT_TRUE(s->isSegmentNearQuadEdge(rec, 2, params, c, d, 1e-9));
    EXPECT_NEAR(params[0], 0.25, 1e-15);
    // Edge 3 runs node1 -> node4.
    EXPECT_TRUE(s->isSegmentNearQuadEdge(rec, 3, params, a, b, 0.31));
    // Edge numbers outside 0 to 3 answer false, however large the distance allowed.
    EXPECT_FALSE(s->isSegmentNearQuadEdge(rec, 4, params, a, b, 100));
    EXPECT_FALSE(s->isSegmentNearQuadEdge(rec, -1, params, a, b, 100));

    // Point edges run around the element; edge 3 is node4 -> node1.
    const double p[3] = {-0.1, 0.25, 0};
    double t = -1;
    // The point is 0.1 from the side x = 0. Measured from node4 at y = 1 down to y = 0.25, the
    // fraction is 0.75; the segment query runs this edge the other way and would count 0.25.
    EXPECT_TRUE(s->isPointNearQuadEdge(rec, p, 3, 0.11, &t));
    EXPECT_NEAR(t, 0.75, 1e-15);
    // The fraction is optional, so a null pointer is accepted.
    EXPECT_FALSE(s->isPointNearQuadEdge(rec, p, 3, 0.09, nullptr));
    EXPECT_FALSE(s->isPointNearQuadEdge(rec, p, 1, 0.5, &t));
    const double onEdge2[3] = {0.25, 1, 0};
    EXPECT_TRUE(s->isPointNearQuadEdge(rec, onEdge2, 2, 1e-12, &t));
    EXPECT_NEAR(t, 0.75, 1e-15);  // node3 -> node4
    EXPECT_FALSE(s->isPointNearQuadEdge(rec, p, 4, 100, &t));
}

TEST(LinearQuadRay, FrontHitThroughCentreAndNoBackHit)
{
    typeLinearQuadStrategy* s = quad();
    const double origin[3] = {0.5, 0.5, 1}, dir[3] = {0, 0, -1};
    double front[3] = {9, 9, 9}, back[3] = {9, 9, 9}, fn[3] = {5, 5, 5}, bn[3] = {5, 5, 5};
    // The last argument limits the ray, and -1 leaves it unbounded. fn and bn receive natural
    // coordinates of the hits, not normals: the centre gives (0, 0).
    EXPECT_EQ(s->intersectRay(kUnitSquare, origin, dir, 1e-6, front, fn, back, bn, -1), 1);
    EXPECT_NEAR(fn[0], 0, 1e-12);
    EXPECT_NEAR(fn[1], 0, 1e-12);
    EXPECT_NEAR(front[0], 0.5, 1e-12);
    EXPECT_NEAR(front[1], 0.5, 1e-12);
    EXPECT_NEAR(front[2], 0, 1e-12);
    EXPECT_EQ(back[0], 9);
    // When only the front is hit, the back's natural point is set to 2, outside [-1, 1], while its
    // position stays untouched.
    EXPECT_EQ(bn[0], 2);
    EXPECT_EQ(bn[1], 2);

    // From below the element the same ray direction reversed meets its back.
    const double below[3] = {0.25, 0.75, -2}, up[3] = {0, 0, 1};
    // Natural coordinates are 2 * 0.25 - 1 = -0.5 and 2 * 0.75 - 1 = 0.5.
    EXPECT_EQ(s->intersectRay(kUnitSquare, below, up, 1e-6, front, fn, back, bn, -1), 2);
    EXPECT_NEAR(bn[0], -0.5, 1e-12);
    EXPECT_NEAR(bn[1], 0.5, 1e-12);
    EXPECT_NEAR(back[0], 0.25, 1e-12);
    EXPECT_NEAR(back[1], 0.75, 1e-12);
}

TEST(LinearQuadRay, MissAndBoundedRay)
{
    typeLinearQuadStrategy* s = quad();
    const double origin[3] = {3, 0.5, 1}, dir[3] = {0, 0, -1};
    double front[3] = {9, 9, 9}, fn[3] = {5, 6, 7}, bn[3] = {5, 6, 7}, back[3];
    // On a complete miss the outputs checked below keep their seeds, so bn is not set to 2 as it
    // is after a front hit.
    EXPECT_EQ(s->intersectRay(kUnitSquare, origin, dir, 1e-6, front, fn, back, bn, -1), 0);
    EXPECT_EQ(fn[0], 5);
    EXPECT_EQ(fn[1], 6);
    EXPECT_EQ(bn[0], 5);
    EXPECT_EQ(front[0], 9);

    // A ray stopping short of the element does not reach it.
    const double above[3] = {0.5, 0.5, 1};
    // The element is 1 away: a limit of 0.5 misses it and 1.5 reaches it. A null back position is
    // accepted.
    EXPECT_EQ(s->intersectRay(kUnitSquare, above, dir, 1e-6, front, fn, nullptr, bn, 0.5), 0);
    EXPECT_EQ(s->intersectRay(kUnitSquare, above, dir, 1e-6, front, fn, nullptr, bn, 1.5), 1);
}

TEST(LinearQuadRay, WarpedElementByOblique)
{
    // A saddle: the ray search has to subdivide.
    typeLinearQuadStrategy* s = quad(64);
    const double nodes[12] = {0, 0, 0, 1, 0, 0.4, 1, 1, 0, 0, 1, 0.4};
    struct Case {
        double x, y;
    };
    for (const Case& c : {Case{0.3, 0.7}, Case{0.8, 0.15}, Case{0.5, 0.5}}) {
        // After a drop of 2 the ray is at (x, y) in z = 0; it meets the raised surface a little
        // before that.
        const double origin[3] = {c.x + 0.2, c.y - 0.1, 2}, dir[3] = {-0.1, 0.05, -1};
        double front[3], fn[3], bn[3];
        ASSERT_EQ(s->intersectRay(nodes, origin, dir, 1e-7, front, fn, nullptr, bn, -1), 1) << c.x;
        // The hit lies on the ray and on the element at its natural point.
        double w[4], p[3];
        s->shapeFunctions(fn, w);
        s->weightedNodeSum(p, nodes, w);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(front[k], p[k], 1e-12);
        // The direction's z component is -1, so the height lost equals the ray parameter.
        const double t = (origin[2] - front[2]);
        EXPECT_NEAR(front[0], origin[0] + t * dir[0], 1e-6);
        EXPECT_NEAR(front[1], origin[1] + t * dir[1], 1e-6);
    }
}

TEST(CaeUtilsSegmentPair, MinDistSegmentsAndLines)
{
    using TYX::CaeUtils::typeSegment3;
    using TYX::CaeUtils::typeSegment3Pair;
    const double a0[3] = {0, 0, 0}, a1[3] = {1, 0, 0};
    const double b0[3] = {2, -1, 1}, b1[3] = {2, 1, 1};
    const typeSegment3Pair pair{typeSegment3(a0, a1), typeSegment3(b0, b1)};
    double t[2];
    // minDist returns the squared distance: 1 in x and 1 in z give 2.
    EXPECT_NEAR(pair.minDist(false, false, t, true), 2.0, 1e-15);  // end (1,0,0) to (2,0,1)
    EXPECT_NEAR(t[0], 1, 1e-15);
    EXPECT_NEAR(t[1], 0.5, 1e-15);
    // Treated as a line, the first segment may be left at parameter 2, leaving only the z gap of
    // 1.
    EXPECT_NEAR(pair.minDist(true, false, t, false), 1.0, 1e-15);  // first as a line
    EXPECT_NEAR(t[0], 2, 1e-15);
    // Parallel segments, a point-like segment.
    const double c0[3] = {0.5, 2, 0}, c1[3] = {3, 2, 0};
    EXPECT_NEAR(typeSegment3Pair(typeSegment3(a0, a1), typeSegment3(c0, c1)).minDist(false, false, t, true), 4.0,
                1e-15);
    EXPECT_NEAR(typeSegment3Pair(typeSegment3(b0, b0), typeSegment3(a0, a1)).minDist(false, false, nullptr, true),
                3.0, 1e-15);
    // b0 projects to x = 2, past the end, so the position is held at 1.
    EXPECT_NEAR(typeSegment3(a0, a1).Position(b0), 1.0, 1e-15);
}

TEST(LinearQuadRay, DegenerateElementAnswersNoHitPromptly)
{
    typeLinearQuadStrategy* s = quad();
    // All nodes on one line: the element has no area anywhere.
    const double line[12] = {0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0};
    const double origin[3] = {0.5, 0, 1}, dir[3] = {0, 0, -1};
    double front[3], back[3], fn[3], bn[3];
    // The ray does pass through the line y = 0 between the nodes, yet a zero-area element counts
    // as no hit.
    EXPECT_EQ(s->intersectRay(line, origin, dir, 1e-6, front, fn, back, bn, -1), 0);

    // A quadrilateral collapsed to a triangle (node3 = node4) is still hit.
    const double tri[12] = {0, 0, 0, 1, 0, 0, 0.5, 1, 0, 0.5, 1, 0};
    const double o2[3] = {0.5, 0.4, 1};
    // The map is singular only at the merged corner (0.5, 1), away from the hit at (0.5, 0.4).
    ASSERT_EQ(s->intersectRay(tri, o2, dir, 1e-6, front, fn, nullptr, bn, -1), 1);
    EXPECT_NEAR(front[0], 0.5, 1e-9);
    EXPECT_NEAR(front[1], 0.4, 1e-9);
}
