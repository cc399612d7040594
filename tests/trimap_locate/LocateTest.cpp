// Point location, interpolation and node look-up on the triangle map.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "CaeUtils_FacetRayCast.h"
#include "QorTriangleMap.h"
#include "ReferenceGeometry.h"
#include "ReportCaptureTestBase.h"
#include "qorOptionCache.h"
#include "typeMembraneElementStrategy.h"
#include "waltonMeekControlNet.h"

using qorhost::arraysOf;
using qorhost::FaceArrays;
using qorhost::ReferenceGeometry;

namespace {

// Unit square (u, v) = (x, y) at z = 0 cut along its diagonal 0-2:
// triangle 0 = (0, 1, 2) below it, triangle 1 = (0, 2, 3) above it.
struct Square {
    std::vector<int> tris{0, 1, 2, 0, 2, 3};
    std::vector<double> uv{0, 0, 1, 0, 1, 1, 0, 1};
    std::vector<double> xyz{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    QorTriangleMap map{7, true, 2, 4, tris.data(), uv.data(), xyz.data(), nullptr};
};

// A map that lets a test set the facet tolerance it would otherwise derive.
struct OpenMap : QorTriangleMap {
    using QorTriangleMap::QorTriangleMap;
    void setFacetTolerance(double value) { facetTolerance = value; }
};

// One facet on the unit sphere with radial normals; (u, v) a flat triangle.
struct SphereFacet {
    std::vector<int> ids{11, 12, 13};
    std::vector<double> xyz, uv{0, 0, 1, 0, 0, 1};
    std::vector<int> tris{11, 12, 13};
    std::vector<int> labels{0, 1, 2};
    std::vector<double> normals;
    explicit SphereFacet(bool collapseSide = false, bool zeroNormal = false)
    {
        const double corners[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                xyz.push_back(corners[collapseSide && k == 1 ? 0 : k][c]);
        normals = xyz;
        if (zeroNormal)
            normals[3] = normals[4] = normals[5] = 0.0;
    }
    OpenMap make() const
    {
        return OpenMap(5, true, 3, ids.data(), xyz.data(), uv.data(), 1, tris.data(), labels.data(), 3,
                       normals.data());
    }
    // The patch point at the weights, computed directly.
    void patch(const double w[3], double out[3]) const
    {
        double net[45] = {}, coef[45], n[3];
        fillWaltonMeekControlPoints(xyz.data(), normals.data(), net);
        getMembraneCoefficients(net, coef);
        typeElemStrategy::create(241)->positionAndNormal(w, coef, out, n);
    }
};

double dist(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

TEST(TriangleMapLocate, WalkAnswersInsideNearAndFarPoints)
{
    Square s;
    // On the shared diagonal: inside both, the walk answers where it starts.
    EXPECT_EQ(s.map.FindTriangle(0.5, 0.5, 0, true), 0);
    EXPECT_EQ(s.map.FindTriangle(0.5, 0.5, 1, true), 1);
    // A start beyond the triangles is clamped.
    EXPECT_EQ(s.map.FindTriangle(0.2, 0.8, 99, true), 1);
    EXPECT_EQ(s.map.FindTriangle(0.8, 0.2, -5, true), 0);
    EXPECT_EQ(s.map.LocateTriangle(0.2, 0.7, true), 1);
    // Slightly outside, beside triangle 0 only: the best candidate answers
    // unless strict.
    EXPECT_EQ(s.map.FindTriangle(1.05, 0.5, 1, false), 0);
    EXPECT_EQ(s.map.FindTriangle(1.05, 0.5, 1, true), -1);
    // Far outside: the negated index of the triangle with the best weights.
    EXPECT_EQ(s.map.FindTriangle(-5.0, 0.8, 0, false), -1);  // triangle 1
    EXPECT_EQ(s.map.FindTriangle(5.0, 0.2, 1, false), 0);    // triangle 0
    EXPECT_EQ(s.map.FindTriangle(5.0, 0.2, 1, true), -1);
    // The scratch marks are clean after every call: the same query again.
    EXPECT_EQ(s.map.FindTriangle(0.2, 0.8, 0, true), 1);
}

// A grid of n x n unit squares, each cut into two triangles, with the
// squares of [h0, h1) x [h0, h1) left out (a hole); (u, v) = (x, y), z = 0.
struct HoledGrid {
    int n, h0, h1;
    std::vector<int> tris;
    std::vector<double> uv, xyz;
    HoledGrid(int n, int h0, int h1) : n(n), h0(h0), h1(h1)
    {
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                uv.insert(uv.end(), {double(i), double(j)});
                xyz.insert(xyz.end(), {double(i), double(j), 0.0});
            }
        auto node = [n](int i, int j) { return j * (n + 1) + i; };
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                if (i >= h0 && i < h1 && j >= h0 && j < h1)
                    continue;
                tris.insert(tris.end(), {node(i, j), node(i + 1, j), node(i + 1, j + 1)});
                tris.insert(tris.end(), {node(i, j), node(i + 1, j + 1), node(i, j + 1)});
            }
    }
    int triangles() const { return static_cast<int>(tris.size() / 3); }
    int nodes() const { return static_cast<int>(uv.size() / 2); }
    // Centre of triangle t in (u, v).
    std::array<double, 2> centre(int t) const
    {
        std::array<double, 2> c{0, 0};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 2; ++a)
                c[a] += uv[2 * static_cast<size_t>(tris[3 * static_cast<size_t>(t) + k]) + a] / 3.0;
        return c;
    }
};

// Location stays a walk near the point: outside the map and in a hole it
// looks at the triangles around the point, not at every triangle, and
// still answers the triangle nearest to the point.
TEST(TriangleMapLocate, OutsideAndHolePointsAreAnsweredFromTheirNeighbourhood)
{
    const HoledGrid g(120, 40, 80);
    QorTriangleMap map(7, true, g.triangles(), g.nodes(), g.tris.data(), g.uv.data(), g.xyz.data(), nullptr);
    ASSERT_EQ(map.GetNumTriangles(), 2 * (120 * 120 - 40 * 40));
    ASSERT_FALSE(map.IsTopologyMissing());
    const int total = map.GetNumTriangles();

    // Inside, walked to from the far corner.
    int t = map.FindTriangle(110.7, 110.2, 0, true);
    ASSERT_GE(t, 0);
    EXPECT_NEAR(g.centre(t)[0], 110.5, 0.5);
    EXPECT_NEAR(g.centre(t)[1], 110.5, 0.5);
    EXPECT_LT(map.queryLastWalkVisits(), 1000);

    // Inside, beyond the hole from the start: the walk meets the hole and
    // starts again near the point.
    const int start = map.FindTriangle(60.5, 20.5, 0, true);
    ASSERT_GE(start, 0);
    t = map.FindTriangle(60.3, 99.6, start, true);
    ASSERT_GE(t, 0);
    EXPECT_NEAR(g.centre(t)[0], 60.5, 0.5);
    EXPECT_NEAR(g.centre(t)[1], 99.5, 0.5);
    EXPECT_LT(map.queryLastWalkVisits(), total / 10);

    // Points in no triangle: strict gives -1; otherwise a triangle on the
    // boundary that faces the point (the hole's or the map's) answers.
    struct Case {
        double u, v;
        bool (*faces)(double cu, double cv);
    };
    auto holeSide = [](double cu, double cv) {
        return cu > 39 && cu < 81 && cv > 39 && cv < 81 && (cu < 40 || cu > 80 || cv < 40 || cv > 80);
    };
    const Case outside[] = {
        {60.3, 60.7, holeSide},  // the middle of the hole
        {45.2, 70.1, holeSide},  // in the hole near its left side
        {500.0, 37.2, [](double cu, double) { return cu > 119; }},
        {-3.0, -4.0, [](double cu, double cv) { return cu < 1 || cv < 1; }},
        {77.0, 1e6, [](double, double cv) { return cv > 119; }},
    };
    for (const Case& c : outside) {
        SCOPED_TRACE(std::to_string(c.u) + " " + std::to_string(c.v));
        EXPECT_EQ(map.FindTriangle(c.u, c.v, 0, true), -1);
        EXPECT_LT(map.queryLastWalkVisits(), total / 10);
        const int found = map.FindTriangle(c.u, c.v, 0, false);
        EXPECT_LT(map.queryLastWalkVisits(), total / 10);
        ASSERT_LT(std::abs(found), total);
        const auto centre = g.centre(std::abs(found));
        EXPECT_TRUE(c.faces(centre[0], centre[1])) << centre[0] << " " << centre[1];
    }

    // Slightly outside the right side: the triangle beside it answers.
    t = map.FindTriangle(120.05, 37.2, 0, false);
    ASSERT_GE(t, 0);
    EXPECT_NEAR(g.centre(t)[0], 119.5, 0.5);
    EXPECT_NEAR(g.centre(t)[1], 37.5, 0.5);

    // Interpolation along a path that crosses the hole and leaves the map:
    // inside points are found and follow the plane.
    unsigned seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xffff) / 65535.0;
    };
    int inside = 0;
    for (int k = 0; k < 2000; ++k) {
        const double u = -5.0 + 130.0 * next(), v = -5.0 + 130.0 * next();
        const bool in = u > 0 && u < 120 && v > 0 && v < 120 && !(u > 40 && u < 80 && v > 40 && v < 80);
        const bool clear = std::abs(u - std::round(u)) > 1e-3 && std::abs(v - std::round(v)) > 1e-3;
        double xyz[3] = {};
        const int result = map.Interpolate2d(u, v, 1, xyz, 0);
        if (in && clear) {
            ++inside;
            ASSERT_EQ(result, 0) << u << " " << v;
            ASSERT_NEAR(xyz[0], u, 1e-9);
            ASSERT_NEAR(xyz[1], v, 1e-9);
        }
        ASSERT_LT(map.queryLastWalkVisits(), total / 10) << u << " " << v;
    }
    EXPECT_GT(inside, 1000);
}

// Moving the (u, v) of the nodes moves the search with them.
TEST(TriangleMapLocate, MovedParametersAreSearchedWhereTheyAre)
{
    const HoledGrid g(10, 4, 6);
    QorTriangleMap map(7, true, g.triangles(), g.nodes(), g.tris.data(), g.uv.data(), g.xyz.data(), nullptr);
    ASSERT_GE(map.FindTriangle(8.5, 2.5, 0, true), 0);
    // Shift every node by 100 in u.
    for (int i = 0; i < map.GetNumNodes(); ++i) {
        double uv[2];
        map.GetNodeParam(i, uv);
        uv[0] += 100.0;
        map.SetNodeValues(i, 0, uv);
    }
    EXPECT_EQ(map.FindTriangle(8.5, 2.5, 0, true), -1);
    const int t = map.FindTriangle(108.5, 2.5, 0, true);
    ASSERT_GE(t, 0);
    double uv[2];
    map.GetNodeParam(g.tris[3 * static_cast<size_t>(t)], uv);
    EXPECT_NEAR(uv[0], 108.0, 1.0);
}

TEST(TriangleMapLocate, PointsOutsideFillCoordinatesFromTheNearestTriangleOnly)
{
    Square s;
    struct Case {
        double u, v;
        int nearest;
    };
    // Triangle 0 is the nearest for the first point (the case whose negated
    // index cannot be told from an inside answer), triangle 1 for the second.
    for (const Case c : {Case{5.0, 0.2, 0}, Case{-5.0, 0.8, 1}}) {
        SCOPED_TRACE(c.u);
        double xyz[3] = {-7, -7, -7};
        EXPECT_EQ(s.map.Interpolate2d(c.u, c.v, 1, xyz, 0), -1);
        // The square's plane extends linearly from either triangle.
        EXPECT_NEAR(xyz[0], c.u, 1e-12);
        EXPECT_NEAR(xyz[1], c.v, 1e-12);
        EXPECT_NEAR(xyz[2], 0.0, 1e-12);
        double uv[2] = {-7, -7};
        EXPECT_EQ(s.map.Interpolate2d(c.u, c.v, 0, uv, 0), -1);
        EXPECT_EQ(uv[0], -7);
        EXPECT_EQ(uv[1], -7);
    }
    // Slightly outside counts as inside the best candidate.
    double xyz[3];
    EXPECT_EQ(s.map.Interpolate2d(1.05, 0.5, 1, xyz, 0), 0);
    EXPECT_NEAR(xyz[0], 1.05, 1e-12);
}

TEST(TriangleMapLocate, DegenerateTriangleWeighsTheCornerThePointSitsOn)
{
    // Collinear (u, v), distinct positions: the rows tell the weights.
    const std::vector<int> tris{0, 1, 2};
    const std::vector<double> uv{0, 0, 1, 0, 2, 0};
    const std::vector<double> xyz{1, 0, 0, 0, 1, 0, 0, 0, 1};
    QorTriangleMap map(3, true, 1, 3, tris.data(), uv.data(), xyz.data(), nullptr);
    struct Case {
        double u, v, x, y, z;
    };
    const Case cases[] = {{0, 0, 1, 0, 0}, {1, 0, 0, 1, 0}, {2, 0, 0, 0, 1}, {0.5, 0.3, -10, -10, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u + 10 * c.v);
        double out[3] = {};
        EXPECT_EQ(map.InterpolateInTriangle2d(0, c.u, c.v, 1, out, 0), 0);
        EXPECT_DOUBLE_EQ(out[0], c.x);
        EXPECT_DOUBLE_EQ(out[1], c.y);
        EXPECT_DOUBLE_EQ(out[2], c.z);
    }
    // The only triangle is passed by the walk: nothing is inside.
    EXPECT_EQ(map.FindTriangle(0.5, 0.3, 0, true), -1);
}

TEST(TriangleMapLocate, ReferencePlateInterpolatesThePlaneEverywhereInside)
{
    const ReferenceGeometry g = ReferenceGeometry::plateWithCircularHole();
    const ReferenceGeometry::Face& f = g.faces()[0];
    const FaceArrays a = arraysOf(f);
    QorTriangleMap map(f.id, true, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(),
                       a.tris.data());
    int points = 0;
    for (int i = 0; i <= 80; ++i)
        for (int j = 0; j <= 80; ++j) {
            const double u = 0.01 + 9.98 * i / 80.0, v = 0.01 + 9.98 * j / 80.0;
            if (std::hypot(u - 5.0, v - 5.0) < 2.01)
                continue;  // in the hole
            ++points;
            const double expect[3] = {f.origin[0] + u * f.axis1[0] + v * f.axis2[0],
                                      f.origin[1] + u * f.axis1[1] + v * f.axis2[1],
                                      f.origin[2] + u * f.axis1[2] + v * f.axis2[2]};
            double xyz[3] = {};
            ASSERT_EQ(map.Interpolate2d(u, v, 1, xyz, 1), 0) << u << " " << v;
            ASSERT_LT(dist(xyz, expect), 1e-9) << u << " " << v;
            // The strict walk from anywhere finds a triangle holding it.
            const int t = map.FindTriangle(u, v, (i * 7 + j) % map.GetNumTriangles(), true);
            ASSERT_GE(t, 0);
            // Back from space: the triangle and the parameters.
            double uv[2] = {};
            ASSERT_EQ(map.Interpolate3d(expect[0], expect[1], expect[2], 0, uv), 0);
            ASSERT_NEAR(uv[0], u, 1e-6);
            ASSERT_NEAR(uv[1], v, 1e-6);
        }
    EXPECT_GT(points, 5000);
    // A point in the hole is outside: coordinates still come from the plane.
    double xyz[3] = {};
    EXPECT_EQ(map.Interpolate2d(5.0, 5.0, 1, xyz, 0), -1);
    EXPECT_NEAR(xyz[2], f.origin[2], 1e-9);
}

TEST(TriangleMapLocate, SpaceLocationAndInterpolationErrors)
{
    Square s;
    const double inside[3] = {0.8, 0.2, 0.0};
    EXPECT_EQ(s.map.FindTriangle3d(inside), 0);
    // A little above: the nearest triangle all the same (with a warning);
    // far above no triangle comes near, and Interpolate3d uses triangle 0.
    const double above[3] = {0.2, 0.8, 0.3}, far[3] = {0.2, 0.8, 50.0};
    EXPECT_EQ(s.map.FindTriangle3d(above), 1);
    EXPECT_EQ(s.map.FindTriangle3d(far), -1);
    double uvFar[2] = {};
    EXPECT_EQ(s.map.Interpolate3d(far[0], far[1], far[2], 0, uvFar), 0);
    // The (u, v) image of a point on the face is the same interpolation.
    const double onFace[3] = {0.2, 0.8, 0.0};
    double uvImage[2] = {};
    EXPECT_EQ(s.map.ProjectPointTo2D(onFace, uvImage, 0), 0);
    EXPECT_NEAR(uvImage[0], 0.2, 1e-12);
    EXPECT_NEAR(uvImage[1], 0.8, 1e-12);
    double out[3] = {-7, -7, -7};
    EXPECT_EQ(s.map.InterpolateInTriangle3d(0, inside, 3, out), -1);  // derived type: no array
    EXPECT_EQ(s.map.InterpolateInTriangle3d(0, inside, 4, out), -1);  // per-corner vectors
    EXPECT_EQ(s.map.InterpolateInTriangle3d(2, inside, 0, out), 111);
    EXPECT_EQ(s.map.InterpolateInTriangle2d(-1, 0.5, 0.5, 0, out, 0), 111);
    EXPECT_EQ(out[0], -7);
    // Derived types leave the values alone but succeed in the plane.
    EXPECT_EQ(s.map.InterpolateInTriangle2d(0, 0.5, 0.2, 3, out, 0), 0);
    EXPECT_EQ(out[0], -7);

    // Without (u, v) or (x, y, z).
    const std::vector<int> tris{0, 1, 2};
    const std::vector<double> uv{0, 0, 1, 0, 0, 1};
    QorTriangleMap flat(4, true, 1, 3, tris.data(), uv.data(), nullptr, nullptr);
    EXPECT_EQ(flat.InterpolateInTriangle3d(0, inside, 0, out), 96);
    EXPECT_EQ(flat.Interpolate3d(0.1, 0.1, 0.0, 0, out), 96);
    EXPECT_EQ(flat.FindTriangle3d(inside), -1);
    EXPECT_EQ(flat.FindNode3d(inside), -1);
    const std::vector<double> xyz{0, 0, 0, 1, 0, 0, 0, 1, 0};
    QorTriangleMap spatial(4, true, 1, 3, tris.data(), nullptr, xyz.data(), nullptr);
    EXPECT_EQ(spatial.FindTriangle(0.1, 0.1, 0, false), -1);
    EXPECT_EQ(spatial.InterpolateInTriangle2d(0, 0.1, 0.1, 1, out, 0), 1);
    EXPECT_EQ(spatial.Interpolate2d(0.1, 0.1, 1, out, 0), 96);
    EXPECT_EQ(spatial.FindNode2d(0.0, 0.0), -1);
    EXPECT_FALSE(spatial.IsBoundaryPoint2d(0.0, 0.0));
}

TEST(TriangleMapLocate, PerCornerVectorsAreWeighedCornerByCorner)
{
    // Corner vectors of the square's triangle 0: corner k holds (k, 10k, 0).
    const std::vector<int> ids{1, 2, 3, 4};
    const std::vector<int> tris{1, 2, 3, 1, 3, 4};
    const std::vector<double> uv{0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<double> xyz{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    std::vector<double> corners(18, 0.0);
    for (int k = 0; k < 3; ++k) {
        corners[3 * k] = k;
        corners[3 * k + 1] = 10 * k;
    }
    QorTriangleMap map(9, true, 4, ids.data(), xyz.data(), uv.data(), 2, tris.data(), corners.data());
    // (u, v) = (0.75, 0.25): weights (0.25, 0.5, 0.25).
    double out[3] = {};
    ASSERT_EQ(map.Interpolate2d(0.75, 0.25, 4, out, 0), 0);
    EXPECT_DOUBLE_EQ(out[0], 0.5 + 0.5);
    EXPECT_DOUBLE_EQ(out[1], 5.0 + 5.0);
}

TEST(TriangleMapLocate, NodesByCoordinates)
{
    const ReferenceGeometry g = ReferenceGeometry::plateWithCircularHole();
    const ReferenceGeometry::Face& f = g.faces()[0];
    const FaceArrays a = arraysOf(f);
    QorTriangleMap map(f.id, true, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(),
                       a.tris.data());
    std::vector<char> boundary(static_cast<size_t>(map.GetNumNodes()), 0);
    // Boundary nodes are those on a boundary edge.
    for (int t = 0; t < map.GetNumTriangles(); ++t) {
        int tri[3];
        map.GetTriangle(t, tri);
        for (int k = 0; k < 3; ++k)
            if (map.IsBoundaryEdge(tri[k], tri[(k + 1) % 3]))
                boundary[static_cast<size_t>(tri[k])] = boundary[static_cast<size_t>(tri[(k + 1) % 3])] = 1;
    }
    for (int n = 0; n < map.GetNumNodes(); ++n) {
        double uv[2], p[3];
        map.GetNodeParam(n, uv);
        map.GetNodeCoords(n, p);
        ASSERT_EQ(map.FindNode2d(uv[0], uv[1]), n);
        ASSERT_EQ(map.FindNode2d(uv[0] + 5e-8, uv[1] - 5e-8), n);
        ASSERT_EQ(map.IsBoundaryPoint2d(uv[0], uv[1]), boundary[static_cast<size_t>(n)] != 0);
        ASSERT_EQ(map.FindNode3d(p), n);
        ASSERT_EQ(map.LookupNode3d(p), n > 0 ? n : -1);  // node 0 reads as not found
        int matches[20];
        ASSERT_EQ(map.FindNodes3d(-1, p, matches), 1);
        int interior[20];
        ASSERT_EQ(map.FindInteriorNodes3d(p, interior), boundary[static_cast<size_t>(n)] ? 0 : 1);
    }
    const double nowhere[3] = {5.0, 5.0, 0.0};
    EXPECT_EQ(map.FindNode3d(nowhere), -1);
    EXPECT_EQ(map.FindNode2d(5.0, 5.0), -1);
    EXPECT_EQ(map.FindNode2d(a.uv[0] + 2e-7, a.uv[1]), -1);
    // A boundary node found by its host id, wherever the point is.
    int boundaryNode = 0;
    while (!boundary[static_cast<size_t>(boundaryNode)])
        ++boundaryNode;
    int matches[20];
    ASSERT_EQ(map.FindNodes3d(a.ids[static_cast<size_t>(boundaryNode)], nowhere, matches), 1);
    EXPECT_EQ(matches[0], boundaryNode);
}

TEST(TriangleMapLocate, SeamPointsMatchTwoNodesInAscendingOrder)
{
    const ReferenceGeometry g = ReferenceGeometry::cylinderSide();
    const ReferenceGeometry::Face& f = g.faces()[0];
    const FaceArrays a = arraysOf(f);
    QorTriangleMap map(f.id, true, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(),
                       a.tris.data());
    int seamPoints = 0;
    for (int n = 0; n < map.GetNumNodes(); ++n) {
        double uv[2], p[3];
        map.GetNodeParam(n, uv);
        if (std::fabs(uv[0]) > 1e-9)
            continue;
        map.GetNodeCoords(n, p);
        ++seamPoints;
        int matches[20] = {};
        map.AllowMultipleMatches(false);
        ASSERT_EQ(map.FindNodes3d(-1, p, matches), 1);
        map.AllowMultipleMatches(true);
        ASSERT_EQ(map.FindNodes3d(-1, p, matches), 2);
        EXPECT_LT(matches[0], matches[1]);
        EXPECT_TRUE(matches[0] == n || matches[1] == n);
        // The other node is the same point at the far end of the seam.
        double otherUv[2];
        map.GetNodeParam(matches[0] == n ? matches[1] : matches[0], otherUv);
        EXPECT_NEAR(otherUv[0], 2.0 * std::acos(-1.0) * f.radius, 1e-9);
        EXPECT_NEAR(otherUv[1], uv[1], 1e-9);
    }
    EXPECT_GT(seamPoints, 2);
}

TEST(TriangleMapLocate, ManyNodesAtOnePointAreSortedAndReportedOnce)
{
    // A fan of three triangles around node 0 whose outer ring collapses to
    // one point in space (nodes 1, 2, 3 at the same position).
    const std::vector<int> tris{0, 1, 2, 0, 2, 3, 0, 3, 4};
    const std::vector<double> uv{0, 0, 1, 0, 1, 1, 0, 1, -1, 1};
    const std::vector<double> xyz{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, 1, 0};
    QorTriangleMap map(4, true, 3, 5, tris.data(), uv.data(), xyz.data(), nullptr);
    map.AllowMultipleMatches(true);
    const double p[3] = {1, 1, 1};
    int matches[20];
    ASSERT_EQ(map.FindNodes3d(-1, p, matches), 3);
    EXPECT_EQ(matches[0], 1);
    EXPECT_EQ(matches[1], 2);
    EXPECT_EQ(matches[2], 3);
    EXPECT_EQ(map.FindNode3d(p), 1);
}

using TriangleMapLog = ReportCaptureTestBase;

TEST_F(TriangleMapLog, ManyMatchesWarningIsWrittenOnceWithTheMatches)
{
    const std::vector<int> ids{10, 11, 12, 13, 14};
    const std::vector<int> tris{10, 11, 12, 10, 12, 13, 10, 13, 14};
    const std::vector<double> uv{0, 0, 1, 0, 1, 1, 0, 1, -1, 1};
    const std::vector<double> xyz{0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, 1, 0};
    QorTriangleMap map(4, true, 5, ids.data(), xyz.data(), uv.data(), 3, tris.data());
    map.AllowMultipleMatches(true);
    const double p[3] = {1, 1, 1};
    int matches[20];
    ASSERT_EQ(map.FindNodes3d(-1, p, matches), 3);
    ASSERT_EQ(map.FindNodes3d(-1, p, matches), 3);
    const std::string log = channel1();
    const std::string first =
        " Warning : App. Face ID 4  - point coord. :1 1 1 has 3 local Triangle Map index matches :  1  2  3 \n";
    const std::string second = " Warning : App. Face ID 4  - point coord. :1 1 1 has App. Facet vertex label : 11 \n";
    EXPECT_NE(log.find(first + second), std::string::npos) << log;
    EXPECT_EQ(log.find(first), log.rfind(first));
}

TEST_F(TriangleMapLog, ReductionToLinearIsDecidedOnceAndLogged)
{
    qorOptionCache::overrideBodyAbstractionTolerance(0.0);
    Square s;  // no facet normals
    EXPECT_TRUE(s.map.ShouldReduceToLinear());
    EXPECT_TRUE(s.map.IsReducedToLinear());
    EXPECT_TRUE(s.map.IsReducedToLinear());
    const std::string log = channel1();
    const std::string line = " => Face ID 7 : Reducing to linear interpolation\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line));

    // With normals and a usable tolerance the map stays curved.
    qorOptionCache::overrideBodyAbstractionTolerance(0.5);
    SphereFacet sphere;
    OpenMap curved = sphere.make();
    EXPECT_DOUBLE_EQ(curved.GetBodyTolerance(), 1.0);
    EXPECT_DOUBLE_EQ(curved.GetFacetTolerance(), 1.0);  // no face: the body tolerance, doubled
    EXPECT_FALSE(curved.ShouldReduceToLinear());
    EXPECT_FALSE(curved.IsReducedToLinear());
}

TEST_F(TriangleMapLog, DeviationFromTheFacetsIsFoundAndLogged)
{
    qorOptionCache::overrideBodyAbstractionTolerance(0.5);
    SphereFacet sphere;
    OpenMap map = sphere.make();
    const double third[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    double q[3];
    sphere.patch(third, q);
    const double b[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3};
    const double d = dist(q, b);
    ASSERT_GT(d, 0.05);
    map.setFacetTolerance(1.01 * d);
    EXPECT_FALSE(map.DeviatesFromFacets());
    map.setFacetTolerance(0.99 * d);
    EXPECT_TRUE(map.DeviatesFromFacets());
    EXPECT_NE(channel1().find(" \t => Reduced to Linear Face ID 5 : Tri index 0 barycenter dDistSq = "),
              std::string::npos);
    // A facet whose net cannot be built is passed over.
    SphereFacet collapsed(true);
    OpenMap flat = collapsed.make();
    flat.setFacetTolerance(1e-9);
    EXPECT_FALSE(flat.DeviatesFromFacets());
}

TEST(TriangleMapCurved, CoordinatesFollowThePatchWithinTheTolerance)
{
    SphereFacet sphere;
    // (u, v) = (0.2, 0.3): weights (0.5, 0.2, 0.3).
    const double w[3] = {0.5, 0.2, 0.3};
    double q[3];
    sphere.patch(w, q);
    const double linear[3] = {0.5, 0.2, 0.3};
    const double gap = dist(q, linear);
    ASSERT_GT(gap, 0.05);
    // The patch bulges towards the unit sphere (the flat point is at 0.62).
    EXPECT_NEAR(std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]), 1.0, 0.1);
    struct Case {
        double facetTolerance;
        int curvedType;
        bool curved;
    };
    const Case cases[] = {
        {2 * gap, 1, true},     // within the tolerance
        {0.5 * gap, 1, false},  // too far from the flat value
        {2 * gap, 0, false},    // curved interpolation not asked for
        {1e-9, 1, false},       // below 2^-23: reduced to linear
    };
    qorOptionCache::overrideBodyAbstractionTolerance(0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facetTolerance);
        OpenMap map = sphere.make();
        map.setFacetTolerance(c.facetTolerance);
        double out[3];
        ASSERT_EQ(map.Interpolate2d(0.2, 0.3, 1, out, c.curvedType), 0);
        EXPECT_LT(dist(out, c.curved ? q : linear), 1e-12);
        // The same through the triangle directly.
        ASSERT_EQ(map.InterpolateInTriangle2d(0, 0.2, 0.3, 1, out, c.curvedType), 0);
        EXPECT_LT(dist(out, c.curved ? q : linear), 1e-12);
    }
}

TEST(TriangleMapCurved, LinearValueStaysWithoutAPatch)
{
    qorOptionCache::overrideBodyAbstractionTolerance(0.0);
    // A side collapsed in space: the net cannot be built.  A vanishing
    // corner normal: no patch either.
    for (const bool collapse : {true, false}) {
        SCOPED_TRACE(collapse);
        SphereFacet facet(collapse, !collapse);
        OpenMap map = facet.make();
        map.setFacetTolerance(1e6);
        double out[3];
        ASSERT_EQ(map.Interpolate2d(0.2, 0.3, 1, out, 1), 0);
        double linear[3];
        for (int c = 0; c < 3; ++c)
            linear[c] = 0.5 * facet.xyz[c] + 0.2 * facet.xyz[3 + c] + 0.3 * facet.xyz[6 + c];
        EXPECT_LT(dist(out, linear), 1e-12);
    }
}

TEST(TriangleMapCurved, EnvironmentSwitchTakesThePatchWhateverTheDistance)
{
    setenv("QOR_PREVENT_INFER_DISTANCE_CHECK", "1", 1);
    qorOptionCache::overrideBodyAbstractionTolerance(0.0);
    SphereFacet sphere;
    const double w[3] = {0.5, 0.2, 0.3};
    double q[3];
    sphere.patch(w, q);
    OpenMap map = sphere.make();
    map.setFacetTolerance(1e-4);
    double out[3];
    ASSERT_EQ(map.Interpolate2d(0.2, 0.3, 1, out, 1), 0);
    EXPECT_LT(dist(out, q), 1e-12);
    unsetenv("QOR_PREVENT_INFER_DISTANCE_CHECK");
}

using TriangleMapFace = MeshGeometryTestBase;

TEST_F(TriangleMapFace, FacetToleranceComesFromTheFaceEdges)
{
    use(ReferenceGeometry::plateWithCircularHole());
    const ReferenceGeometry::Face& f = model.faces()[0];
    ASSERT_NE(geometry().createSurface(f.id), nullptr);
    qorOptionCache::overrideBodyAbstractionTolerance(0.25);
    const FaceArrays a = arraysOf(f);
    QorTriangleMap map(f.id, true, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(),
                       a.tris.data());
    // The hole's arc: radius 2 in 24 segments.
    const double sag = 2.0 * (1.0 - std::cos(std::acos(-1.0) / 24.0));
    EXPECT_NEAR(map.GetFacetTolerance(), 2.0 * sag, 1e-12);
    EXPECT_DOUBLE_EQ(map.GetBodyTolerance(), 0.5);
    // Another face id: no face, the body tolerance.
    QorTriangleMap other(f.id + 1000, true, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(),
                         a.tris.data());
    EXPECT_DOUBLE_EQ(other.GetFacetTolerance(), 0.5);
}

TEST(TriangleMapRayCaster, CasterHoldsTheMapAndIsRebuiltAfterTheCachesAreCleared)
{
    const ReferenceGeometry g = ReferenceGeometry::plateWithCircularHole();
    const ReferenceGeometry::Face& f = g.faces()[0];
    const FaceArrays a = arraysOf(f);
    QorTriangleMap map(f.id, true, a.numNodes(), a.ids.data(), a.xyz.data(), a.uv.data(), a.numTriangles(),
                       a.tris.data());
    TYX::CaeUtils::FacetRayCast* caster = map.GetRayCaster();
    ASSERT_NE(caster, nullptr);
    EXPECT_EQ(map.GetRayCaster(), caster);
    EXPECT_EQ(caster->GetNumPoints(), map.GetNumNodes());
    EXPECT_EQ(caster->GetNumTriangles(), map.GetNumTriangles());
    EXPECT_EQ(caster->GetSpatialHashTable(), map.ConstructSpatialHashTable());
    const double n[3] = {f.axis1[1] * f.axis2[2] - f.axis1[2] * f.axis2[1],
                         f.axis1[2] * f.axis2[0] - f.axis1[0] * f.axis2[2],
                         f.axis1[0] * f.axis2[1] - f.axis1[1] * f.axis2[0]};
    const double origin[3] = {f.origin[0] + 3 * f.axis1[0] + 3 * f.axis2[0] + n[0],
                              f.origin[1] + 3 * f.axis1[1] + 3 * f.axis2[1] + n[1],
                              f.origin[2] + 3 * f.axis1[2] + 3 * f.axis2[2] + n[2]};
    const double down[3] = {-n[0], -n[1], -n[2]}, range[2] = {0.0, 10.0};
    double distance = 0.0;
    int triangle = -1;
    ASSERT_TRUE(caster->FirstIntx(origin, down, range, 0.0, 0, false, distance, triangle));
    EXPECT_NEAR(distance, 1.0, 1e-12);
    EXPECT_EQ(triangle, map.FindTriangle(3.0, 3.0, 0, true));
    map.clearCaches();
    TYX::CaeUtils::FacetRayCast* again = map.GetRayCaster();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetNumTriangles(), map.GetNumTriangles());

    const std::vector<int> tris{0, 1, 2};
    const std::vector<double> uv{0, 0, 1, 0, 0, 1};
    QorTriangleMap flat(4, true, 1, 3, tris.data(), uv.data(), nullptr, nullptr);
    int code = 0;
    try {
        flat.GetRayCaster();
    } catch (int c) {
        code = c;
    }
    EXPECT_EQ(code, 96);
}

// Nodes are matched within 1e-7 on a map about 1 across; a smaller map
// scales that down, so a square 1e-6 across keeps its four corners apart.
TEST(TriangleMapLocate, NodeMatchingFollowsASmallMapsSize)
{
    for (const double s : {1e-6, 1e-3, 1.0}) {
        SCOPED_TRACE(s);
        const std::vector<int> tris{0, 1, 2, 0, 2, 3};
        const std::vector<double> uv{0, 0, s, 0, s, s, 0, s};
        const std::vector<double> xyz{0, 0, 0, s, 0, 0, s, s, 0, 0, s, 0};
        QorTriangleMap map(5, true, 2, 4, tris.data(), uv.data(), xyz.data(), nullptr);
        for (int n = 0; n < 4; ++n) {
            const double* p = &xyz[3 * static_cast<size_t>(n)];
            EXPECT_EQ(map.FindNode2d(uv[2 * n] + 1e-8 * s, uv[2 * n + 1] - 1e-8 * s), n);
            const double near[3] = {p[0] + 1e-8 * s, p[1], p[2]};
            int matches[20];
            EXPECT_EQ(map.FindNodes3d(-1, near, matches), 1);
            EXPECT_EQ(matches[0], n);
        }
        // A tenth of the side away is no node.
        EXPECT_EQ(map.FindNode2d(0.1 * s, 0.0), -1);
        const double off[3] = {0.1 * s, 0.0, 0.0};
        int matches[20];
        EXPECT_EQ(map.FindNodes3d(-1, off, matches), 0);
    }
}

// A point is placed in the triangle that holds it at any size of the map:
// below 1 across the area test no longer takes the first triangle near it.
TEST(TriangleMapLocate, PointsAreProjectedInTheirOwnTriangleAtEverySize)
{
    for (const double s : {1e-6, 1e-3, 1.0, 1e6}) {
        SCOPED_TRACE(s);
        // Two triangles of the square, the (u, v) turned against (x, y) so
        // that a point interpolated in the wrong triangle lands elsewhere.
        const std::vector<int> tris{0, 1, 2, 0, 2, 3};
        const std::vector<double> uv{0, 0, 0, s, -s, s, -s, 0};
        const std::vector<double> xyz{0, 0, 0, s, 0, 0, s, s, 0, 0, s, 0};
        QorTriangleMap map(5, true, 2, 4, tris.data(), uv.data(), xyz.data(), nullptr);
        for (const auto& q : std::vector<std::array<double, 2>>{{0.8, 0.1}, {0.1, 0.8}, {0.5, 0.25}, {0.25, 0.6}}) {
            const double point[3] = {q[0] * s, q[1] * s, 0.0};
            double at[2] = {0.0, 0.0};
            ASSERT_EQ(map.ProjectPointTo2D(point, at, 0), 0);
            EXPECT_NEAR(at[0], -q[1] * s, 1e-9 * s) << q[0] << " " << q[1];
            EXPECT_NEAR(at[1], q[0] * s, 1e-9 * s) << q[0] << " " << q[1];
        }
    }
}

namespace {

// A map whose walk start (the last triangle found) a test can read.
struct StartMap : QorTriangleMap {
    using QorTriangleMap::QorTriangleMap;
    int start() const { return lastTriangle; }
};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// A point the walk finds is weighed at the walk's own weights: the
// interpolated values are the same bits as the found triangle's weighed
// afresh.  Jittered and exact grids with a hole and slivers, at three
// scales; queries inside, on sides and corners (where the start decides
// between two triangles), in the hole, beyond the map, not finite, from the
// last triangle found and from far away.
TEST(TriangleMapLocate, WalkedValuesAreTheFoundTrianglesOwn)
{
    unsigned seed = 2024;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xffff) / 65535.0;
    };
    int quickOnes = 0, longOnes = 0, total = 0;
    for (const double scale : {1e-6, 1.0, 1e6})
        for (const bool jitter : {false, true}) {
            HoledGrid g(30, 10, 18);
            if (jitter)
                for (size_t i = 0; i < g.uv.size(); ++i)
                    g.uv[i] += 0.3 * (next() - 0.5);
            // Slivers: a few nodes moved onto the line of two neighbours.
            for (int j = 3; j < 30; j += 7) {
                const size_t node = static_cast<size_t>(j * 31 + 5);
                g.uv[2 * node] = 0.5 * (g.uv[2 * (node - 1)] + g.uv[2 * (node + 1)]);
                g.uv[2 * node + 1] = 0.5 * (g.uv[2 * (node - 1) + 1] + g.uv[2 * (node + 1) + 1]);
            }
            for (double& x : g.uv)
                x *= scale;
            StartMap map(7, true, g.triangles(), g.nodes(), g.tris.data(), g.uv.data(), g.xyz.data(), nullptr);
            ASSERT_FALSE(map.IsTopologyMissing());
            const int n = map.GetNumTriangles();
            auto corner = [&](int t, int k) {
                const size_t node = static_cast<size_t>(g.tris[3 * static_cast<size_t>(t) + static_cast<size_t>(k)]);
                return std::array<double, 2>{g.uv[2 * node], g.uv[2 * node + 1]};
            };
            for (int q = 0; q < 6000; ++q) {
                double u = 0.0, v = 0.0;
                const int kind = q % 6;
                // Mostly near the last triangle found (the grid's triangles
                // are numbered row by row).
                const int t0 = std::clamp(q % 13 == 0 ? static_cast<int>(next() * n)
                                                      : map.start() + static_cast<int>(8.0 * (next() - 0.5)),
                                          0, n - 1);
                if (kind == 0) {  // anywhere, also in the hole and beyond
                    u = (-2.0 + 34.0 * next()) * scale;
                    v = (-2.0 + 34.0 * next()) * scale;
                } else if (kind == 1) {  // a corner
                    const auto c = corner(t0, q % 3);
                    u = c[0];
                    v = c[1];
                } else if (kind == 2 || kind == 3) {  // on a side, as a line's samples fall
                    const auto a = corner(t0, q % 3), b = corner(t0, (q + 1) % 3);
                    const double f = kind == 2 ? 0.5 : next();
                    u = a[0] + f * (b[0] - a[0]);
                    v = a[1] + f * (b[1] - a[1]);
                } else if (kind == 4) {  // just beside a corner
                    const auto c = corner(t0, q % 3);
                    u = c[0] + (next() - 0.5) * 1e-6 * scale;
                    v = c[1] + (next() - 0.5) * 1e-6 * scale;
                } else {  // inside, near the last one
                    const auto a = corner(t0, 0), b = corner(t0, 1), c = corner(t0, 2);
                    const double f = next(), e = (1.0 - f) * next();
                    u = a[0] + f * (b[0] - a[0]) + e * (c[0] - a[0]);
                    v = a[1] + f * (b[1] - a[1]) + e * (c[1] - a[1]);
                }
                if (q % 997 == 0)
                    u = std::numeric_limits<double>::quiet_NaN();
                if (q % 1499 == 0)
                    v = std::numeric_limits<double>::infinity();
                // Mostly from the last triangle found, as the size map asks;
                // now and then from anywhere (long walks).
                const int start = q % 11 == 0 ? static_cast<int>(next() * n) : map.start();
                SCOPED_TRACE(std::to_string(q) + ": " + std::to_string(u) + " " + std::to_string(v) + " from " +
                             std::to_string(start));
                {
                    const int full = map.FindTriangle(u, v, start, false);
                    const int fullVisits = map.queryLastWalkVisits();
                    if (full >= 0) {
                        ++total;
                        quickOnes += fullVisits <= 2;
                        longOnes += fullVisits > 32;
                    }
                }
                // The size map's road: the value at the walk's weights is
                // the value in the triangle the full walk finds, bit for bit.
                if (map.start() != start)
                    continue;  // the interpolation below walks from the map's own start
                const int found = map.FindTriangle(u, v, start, false);
                double walked[2] = {-7.0, -7.0}, direct[2] = {-7.0, -7.0};
                const int code = map.Interpolate2d(u, v, 0, walked, 0);
                // (A point outside beside triangle 0 comes back as -0.)
                if (found > 0 || (found == 0 && code == 0)) {
                    ASSERT_EQ(code, 0);
                    ASSERT_EQ(map.start(), found);
                    ASSERT_EQ(map.InterpolateInTriangle2d(found, u, v, 0, direct, 0), 0);
                    ASSERT_TRUE(sameBits(walked[0], direct[0]) && sameBits(walked[1], direct[1]))
                        << walked[0] << " " << direct[0] << " " << walked[1] << " " << direct[1];
                } else {
                    ASSERT_NE(code, 0);
                }
            }
        }
    // Most walks end at once, some go far.
    EXPECT_GT(quickOnes, total / 3) << longOnes;
    EXPECT_GT(longOnes, 100);
}
