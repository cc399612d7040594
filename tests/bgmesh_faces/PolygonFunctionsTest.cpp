// The planar pieces of face background meshing: the segment crossing test
// (touching and collinear overlap count as crossing), the polygon and seam
// chain crossing tests, the outer polygon and the hole point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "qorBGFacePolygons.h"

namespace {

using Poly = std::vector<qorBGUV>;

Poly bgRect(double u0, double v0, double u1, double v1) { return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}; }

// Even-odd point-in-polygon test.
bool bgInside(const Poly& poly, const qorBGUV& p)
{
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const qorBGUV& a = poly[i];
        const qorBGUV& b = poly[j];
        if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0])
            in = !in;
    }
    return in;
}

}  // namespace

TEST(BGSegmentCrossing, CrossingTouchingOverlapAndApart)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        qorBGUV p0, p1, q0, q1;
        bool crosses;
    } cases[] = {
        {"proper crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"end on the other's interior", {0, 0}, {2, 0}, {1, 0}, {1, 3}, true},
        {"shared end point", {0, 0}, {1, 0}, {1, 0}, {1, 1}, true},
        {"lines cross beyond the segments", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
        {"parallel apart", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false},
        {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true},
        {"collinear, one inside the other", {0, 0}, {4, 0}, {3, 0}, {1, 0}, true},
        {"collinear touching at an end", {0, 0}, {1, 0}, {1, 0}, {2, 0}, true},
        {"collinear touching, reversed", {0, 0}, {1, 0}, {3, 0}, {1, 0}, true},
        {"collinear with a gap", {0, 0}, {1, 0}, {1.5, 0}, {2, 0}, false},
        {"collinear gap behind the start", {1, 1}, {2, 2}, {-1, -1}, {0.5, 0.5}, false},
        {"zero-length segment on the other", {0, 0}, {2, 0}, {1, 0}, {1, 0}, false},
        {"both of zero length at one point", {1, 1}, {1, 1}, {1, 1}, {1, 1}, false},
        {"not a number", {0, 0}, {nan, 1}, {0, 1}, {1, 0}, false},
        {"tiny scale crossing", {0, 0}, {2e-4, 2e-4}, {0, 2e-4}, {2e-4, 0}, true},
        {"large scale apart", {0, 0}, {1e4, 0}, {0, 1e-3}, {1e4, 1e-3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentsIntersect(c.p0, c.p1, c.q0, c.q1), c.crosses);
        EXPECT_EQ(segmentsIntersect(c.q0, c.q1, c.p0, c.p1), c.crosses);
    }
}

TEST(BGPolygonCrossing, SelfCrossingIgnoresNeighboursButNotTouches)
{
    struct Case {
        const char* name;
        Poly poly;
        bool crosses;
    } cases[] = {
        {"square", bgRect(0, 0, 1, 1), false},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, false},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, true},
        // Neighbouring segments share a node and are never compared: a
        // straight run of collinear segments is no crossing, a fold back
        // onto the segment before the neighbour is.
        {"collinear neighbours", {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, false},
        {"fold back onto an earlier segment", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}, true},
        // The boundary passes the point (1, 1) twice.
        {"figure eight through one point", {{0, 0}, {1, 1}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, true},
        {"comb with many teeth", {{0, 0}, {4, 0}, {4, 1}, {3, 1}, {3, 0.5}, {2, 0.5}, {2, 1}, {1, 1}, {1, 0.5},
                                  {0.5, 0.5}, {0.5, 1}, {0, 1}},
         false},
        {"comb with a tooth through the back", {{0, 0}, {4, 0}, {4, 1}, {3, 1}, {3, -0.5}, {2, -0.5}, {2, 1}, {0, 1}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loopSelfIntersects(c.poly), c.crosses);
        EXPECT_EQ(loopsIntersect({c.poly}), c.crosses);
    }
}

TEST(BGPolygonCrossing, PairsOfPolygons)
{
    struct Case {
        const char* name;
        Poly a, b;
        bool crosses;
    } cases[] = {
        {"apart", bgRect(0, 0, 1, 1), bgRect(2, 0, 3, 1), false},
        {"nested", bgRect(0, 0, 10, 10), bgRect(3, 3, 7, 7), false},
        {"overlapping", bgRect(0, 0, 2, 2), bgRect(1, 1, 3, 3), true},
        {"touching at a corner", bgRect(0, 0, 1, 1), bgRect(1, 1, 2, 2), true},
        {"sharing part of a side", bgRect(0, 0, 1, 1), bgRect(1, 0.5, 2, 2), true},
        {"hole touching the outer side", bgRect(0, 0, 10, 10), {{0, 5}, {3, 3}, {3, 7}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(twoLoopsIntersect(c.a, c.b), c.crosses);
        EXPECT_EQ(loopPairsIntersect({c.a, c.b}), c.crosses);
        EXPECT_EQ(loopsIntersect({c.a, c.b}), c.crosses);
    }
    // Three polygons: only the last pair overlaps.
    EXPECT_TRUE(loopPairsIntersect({bgRect(0, 0, 1, 1), bgRect(5, 5, 6, 6), bgRect(5.5, 5.5, 7, 7)}));
    EXPECT_FALSE(loopPairsIntersect({bgRect(0, 0, 1, 1), bgRect(5, 5, 6, 6), bgRect(8, 8, 9, 9)}));
    EXPECT_FALSE(loopsIntersect({}));
}

// A seam chain from the outer circle to the inner one of an annulus, as a
// cylinder whose seam sides share nodes has it: it shares its end nodes
// with the two polygons and crosses neither.
TEST(BGSeamChains, ChainsMayShareEndNodesButNotCross)
{
    const std::vector<std::vector<int>> polyIds = {{1, 2, 3, 4}, {11, 12, 13, 14}};
    const std::vector<Poly> polys = {bgRect(0, 0, 10, 10), bgRect(4, 4, 6, 6)};
    struct Case {
        const char* name;
        std::vector<std::vector<int>> ids;
        std::vector<Poly> uvs;
        bool crossesLoops;
        bool chainsCross;
    } cases[] = {
        {"one chain corner to corner", {{1, 21, 11}}, {{{0, 0}, {2, 2}, {4, 4}}}, false, false},
        {"chain through the hole", {{1, 21, 13}}, {{{0, 0}, {2, 2}, {6, 6}}}, true, false},
        {"chain touching a side on the way", {{1, 21, 11}}, {{{0, 0}, {5, 0}, {4, 4}}}, true, false},
        {"two chains meeting only at a shared node", {{1, 21, 11}, {2, 21, 12}},
         {{{0, 0}, {2, 2}, {4, 4}}, {{10, 0}, {2, 2}, {6, 4}}}, false, false},
        {"two chains crossing", {{1, 21, 11}, {4, 22, 12}}, {{{0, 0}, {2, 2}, {4, 4}}, {{0, 10}, {2, 1}, {6, 4}}},
         false, true},
        {"node ids not matching the points", {{1, 21}}, {{{0, 0}, {2, 2}, {4, 4}}}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seamChainsCrossLoops(polyIds, polys, c.ids, c.uvs), c.crossesLoops);
        EXPECT_EQ(seamChainsIntersect(c.ids, c.uvs), c.chainsCross);
    }
}

TEST(BGOuterLoop, LargestAbsoluteAreaFirstOnTies)
{
    int index = -1;
    double area = -1.0;
    // The hole comes first and runs clockwise: the larger polygon is outer.
    Poly hole = bgRect(3, 3, 7, 7);
    std::reverse(hole.begin(), hole.end());
    ASSERT_TRUE(findOuterLoop({hole, bgRect(0, 0, 10, 10)}, index, area));
    EXPECT_EQ(index, 1);
    EXPECT_DOUBLE_EQ(area, 100.0);
    // A clockwise outer polygon counts by its absolute area.
    Poly outer = bgRect(0, 0, 10, 10);
    std::reverse(outer.begin(), outer.end());
    ASSERT_TRUE(findOuterLoop({bgRect(3, 3, 7, 7), outer}, index, area));
    EXPECT_EQ(index, 1);
    EXPECT_DOUBLE_EQ(area, 100.0);
    // Equal areas: the first wins.
    ASSERT_TRUE(findOuterLoop({bgRect(5, 5, 7, 7), bgRect(0, 0, 2, 2)}, index, area));
    EXPECT_EQ(index, 0);
    EXPECT_DOUBLE_EQ(area, 4.0);
    EXPECT_FALSE(findOuterLoop({}, index, area));
}

TEST(BGHolePoint, CentroidOfTheLargestTriangleInsideTheHole)
{
    qorBGUV p{0, 0};
    // A triangle: its own centroid.
    ASSERT_TRUE(findHolePoint({{0, 0}, {3, 0}, {0, 3}}, p));
    EXPECT_DOUBLE_EQ(p[0], 1.0);
    EXPECT_DOUBLE_EQ(p[1], 1.0);
    // A convex quadrilateral: whichever diagonal the triangulation takes,
    // the point is the centroid of the larger of its two triangles.
    const Poly quad = {{0, 0}, {4, 0}, {4, 4}, {1, 1.2}};
    ASSERT_TRUE(findHolePoint(quad, p));
    bool matched = false;
    for (int d = 0; d < 2; ++d) {
        // Diagonal from corner d to corner d + 2: triangles (d, d+1, d+2)
        // and (d+2, d+3, d).
        const qorBGUV* t[2][3] = {{&quad[d], &quad[d + 1], &quad[d + 2]}, {&quad[d + 2], &quad[(d + 3) % 4], &quad[d]}};
        int larger = 0;
        double best = -1.0;
        for (int k = 0; k < 2; ++k) {
            const qorBGUV &a = *t[k][0], &b = *t[k][1], &c = *t[k][2];
            const double area = std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
            if (area > best) {
                best = area;
                larger = k;
            }
        }
        const qorBGUV centroid{((*t[larger][0])[0] + (*t[larger][1])[0] + (*t[larger][2])[0]) / 3.0,
                               ((*t[larger][0])[1] + (*t[larger][1])[1] + (*t[larger][2])[1]) / 3.0};
        matched = matched || (std::fabs(p[0] - centroid[0]) < 1e-12 && std::fabs(p[1] - centroid[1]) < 1e-12);
    }
    EXPECT_TRUE(matched) << p[0] << " " << p[1];
    // A thin L: the point lies inside the polygon, also at small and large
    // scales and for a clockwise polygon.
    for (double scale : {1.0, 1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        Poly ell = {{0, 0}, {3, 0}, {3, 0.2}, {0.2, 0.2}, {0.2, 3}, {0, 3}};
        for (qorBGUV& q : ell)
            q = {q[0] * scale, q[1] * scale};
        ASSERT_TRUE(findHolePoint(ell, p));
        EXPECT_TRUE(bgInside(ell, p));
        std::reverse(ell.begin(), ell.end());
        ASSERT_TRUE(findHolePoint(ell, p));
        EXPECT_TRUE(bgInside(ell, p));
    }
    // Nothing to triangulate.
    EXPECT_FALSE(findHolePoint({{0, 0}, {1, 0}}, p));
    EXPECT_FALSE(findHolePoint({}, p));
    EXPECT_FALSE(findHolePoint({{0, 0}, {1, 0}, {2, 0}}, p));
}
