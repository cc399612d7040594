// Inside and distance tests, box subsets, normals and centroids of a
// tessellation, and points in the spatial hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "CaeUtils_SpatialHash.h"
#include "CaeUtils_Tesselation.h"

using TYX::CaeUtils::FemutSpatialHashTable;
using TYX::CaeUtils::Tesselation;

namespace {

// The skin of the box [0, 2] x [0, 3] x [0, 4] times scale, twelve
// triangles facing outwards (inwards when reversed).
Tesselation searchBoxSkin(double scale = 1.0, bool reversed = false)
{
    std::vector<double> xyz;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                xyz.insert(xyz.end(), {2.0 * i * scale, 3.0 * j * scale, 4.0 * k * scale});
    // Node index i + 2 j + 4 k; each quad counter-clockwise from outside.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<int> triangles;
    for (const auto& q : quads) {
        triangles.insert(triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    if (reversed)
        for (size_t t = 0; t < triangles.size(); t += 3)
            std::swap(triangles[t + 1], triangles[t + 2]);
    return Tesselation(xyz, triangles);
}

}  // namespace

TEST(TesselationSearch, InsideTestAtEveryScaleAndOrientation)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct Case {
        const char* name;
        double p[3];
        double tolerance;
        bool inside;
    } cases[] = {
        {"centre", {1.0, 1.5, 2.0}, 0.0, true},
        {"near a corner", {1e-9, 1e-9, 1e-9}, 0.0, true},
        {"level with a vertex and an edge", {1.0, 3.0 - 1e-12, 2.0}, 0.0, true},
        {"on a face", {2.0, 1.5, 2.0}, 0.0, true},
        {"on an edge", {2.0, 3.0, 1.0}, 0.0, true},
        {"on a corner", {0.0, 0.0, 0.0}, 0.0, true},
        {"beside a face", {2.1, 1.5, 2.0}, 0.0, false},
        {"beside a face within the tolerance", {2.1, 1.5, 2.0}, 0.2, true},
        {"beside a face beyond the tolerance", {2.3, 1.5, 2.0}, 0.2, false},
        {"level with the box's top edges", {1.0, 3.0, 5.0}, 0.0, false},
        {"far away", {-10.0, 20.0, 30.0}, 0.0, false},
        {"not a number", {nan, 1.0, 1.0}, 0.0, false},
    };
    for (double scale : {1.0, 1e-4, 1e4}) {
        for (bool reversed : {false, true}) {
            const Tesselation skin = searchBoxSkin(scale, reversed);
            for (const Case& c : cases) {
                const double p[3] = {c.p[0] * scale, c.p[1] * scale, c.p[2] * scale};
                EXPECT_EQ(skin.IsInside(p, c.tolerance * scale), c.inside)
                    << c.name << " scale " << scale << (reversed ? " reversed" : "");
            }
        }
    }
    const double centre[3] = {1.0, 1.5, 2.0};
    EXPECT_FALSE(Tesselation().IsInside(centre, 1.0));
}

TEST(TesselationSearch, DistanceTestIsClosedAndRejectsBadInput)
{
    const Tesselation skin = searchBoxSkin();
    const double centre[3] = {1.0, 1.5, 2.0};  // 1 from the faces x = 0 and x = 2
    EXPECT_TRUE(skin.IsWithinDistance(centre, 1.0));
    EXPECT_FALSE(skin.IsWithinDistance(centre, 0.999));
    const double outside[3] = {5.0, 1.5, 2.0};
    EXPECT_TRUE(skin.IsWithinDistance(outside, 3.0));
    EXPECT_FALSE(skin.IsWithinDistance(outside, 2.9));
    const double corner[3] = {3.0, 4.0, 4.0};  // sqrt(2) from the edge x = 2, y = 3
    EXPECT_TRUE(skin.IsWithinDistance(corner, std::sqrt(2.0) + 1e-12));
    EXPECT_FALSE(skin.IsWithinDistance(corner, 1.4));
    EXPECT_FALSE(skin.IsWithinDistance(centre, -1.0));
    EXPECT_FALSE(skin.IsWithinDistance(centre, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(Tesselation().IsWithinDistance(centre, 100.0));
}

TEST(TesselationSearch, TrianglesOutOfRangeOrWithoutAreaAreLeftOutOfTheSearches)
{
    // The box skin plus a triangle naming a node it lacks and one without
    // area far away: neither takes part.
    Tesselation box = searchBoxSkin();
    std::vector<double> xyz = box.GetCoordinates();
    std::vector<int> triangles = box.GetTriangles();
    xyz.insert(xyz.end(), {10, 10, 10, 11, 11, 11, 12, 12, 12});
    triangles.insert(triangles.end(), {8, 9, 10, 0, 1, 99});
    const Tesselation skin(xyz, triangles);
    const double farPoint[3] = {11.0, 11.0, 11.0};
    EXPECT_FALSE(skin.IsWithinDistance(farPoint, 1.0));
    const double centre[3] = {1.0, 1.5, 2.0};
    EXPECT_TRUE(skin.IsInside(centre, 0.0));
    std::vector<double> normals;
    skin.ComputeFacetNormals(normals);
    ASSERT_EQ(normals.size(), 3u * 14u);
    for (size_t t = 12; t < 14; ++t)
        EXPECT_EQ(normals[3 * t] * normals[3 * t] + normals[3 * t + 1] * normals[3 * t + 1] +
                      normals[3 * t + 2] * normals[3 * t + 2],
                  0.0);
}

TEST(TesselationSearch, SubsetKeepsTheTrianglesMeetingTheBoxWithTheirNodesInOrder)
{
    const Tesselation skin = searchBoxSkin();
    // A slab just around the face x = 0 meets its two triangles and the
    // eight triangles of the four faces next to it.
    const double lo[3] = {-0.5, -1.0, -1.0}, hi[3] = {0.5, 4.0, 5.0};
    const Tesselation slab = skin.CreateSubset(lo, hi);
    EXPECT_EQ(slab.GetNumTriangles(), 10);
    EXPECT_EQ(slab.GetNumNodes(), 8);
    // A box that only touches the face x = 2 (faces count): that face's two
    // triangles and the ones of the four faces that reach x = 2.
    const double touchLo[3] = {2.0, 1.0, 1.0}, touchHi[3] = {3.0, 2.0, 2.0};
    const Tesselation touching = skin.CreateSubset(touchLo, touchHi);
    ASSERT_EQ(touching.GetNumTriangles(), 2);
    EXPECT_EQ(touching.GetNumNodes(), 4);
    // The nodes are the corners x = 2, in their original order.
    const std::vector<double>& xyz = touching.GetCoordinates();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(xyz[3 * static_cast<size_t>(i)], 2.0) << i;
    for (int index : touching.GetTriangles())
        EXPECT_TRUE(index >= 0 && index < 4);
    const double farLo[3] = {10, 10, 10}, farHi[3] = {11, 11, 11};
    EXPECT_EQ(skin.CreateSubset(farLo, farHi).GetNumTriangles(), 0);
    // Corners given the wrong way round make the same box.
    EXPECT_EQ(skin.CreateSubset(hi, lo).GetNumTriangles(), 10);
}

TEST(TesselationSearch, NormalsAndCentroids)
{
    const Tesselation skin = searchBoxSkin();
    std::vector<double> facetNormals, centroids, nodeNormals;
    skin.ComputeFacetNormals(facetNormals);
    skin.ComputeFacetCentroids(centroids);
    skin.ComputeNodeNormals(nodeNormals);
    ASSERT_EQ(facetNormals.size(), 36u);
    ASSERT_EQ(centroids.size(), 36u);
    ASSERT_EQ(nodeNormals.size(), 24u);
    const double centre[3] = {1.0, 1.5, 2.0};
    for (size_t t = 0; t < 12; ++t) {
        const double* n = &facetNormals[3 * t];
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-12) << t;
        // Outwards: from the box centre towards the centroid.
        const double* c = &centroids[3 * t];
        EXPECT_GT((c[0] - centre[0]) * n[0] + (c[1] - centre[1]) * n[1] + (c[2] - centre[2]) * n[2], 0.0) << t;
    }
    // The first triangle (0, 2, 3) of the face z = 0.
    EXPECT_NEAR(centroids[0], 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(centroids[1], 2.0, 1e-12);
    EXPECT_NEAR(centroids[2], 0.0, 1e-12);
    EXPECT_NEAR(facetNormals[2], -1.0, 1e-12);
    // Each corner's normal points out of the box and is of unit length.
    for (size_t i = 0; i < 8; ++i) {
        const double* n = &nodeNormals[3 * i];
        const double* p = &skin.GetCoordinates()[3 * i];
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0, 1e-12) << i;
        for (int a = 0; a < 3; ++a)
            EXPECT_GT((p[a] - centre[a]) * n[a], 0.0) << i << " axis " << a;
    }
}

TEST(TesselationSearch, NodeIdsAreMappedAndUnknownIdsLeaveTheirTriangleOut)
{
    const std::vector<double> xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const std::vector<int> ids = {40, 10, 30, 20};
    const Tesselation t = Tesselation::FromNodeIds(xyz, {40, 10, 30, 10, 20, 30, 10, 20, 77}, ids);
    EXPECT_EQ(t.GetNumNodes(), 4);
    EXPECT_EQ(t.GetTriangles(), (std::vector<int>{0, 1, 2, 1, 3, 2}));
}

TEST(SpatialHashPoints, PointsAreFoundByTheCellsOfABox)
{
    const double lo[3] = {0, 0, 0}, hi[3] = {10, 10, 10};
    FemutSpatialHashTable hash(lo, hi, 10, 10, 10);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double p[3];
        int index;
        int answer;
    } adds[] = {
        {{0.5, 0.5, 0.5}, 0, 0},  {{9.5, 9.5, 9.5}, 1, 0},   {{10.0, 10.0, 10.0}, 2, 0},
        {{5.2, 5.2, 5.2}, 3, 0},  {{11.0, 5.0, 5.0}, 4, 1},  {{nan, 5.0, 5.0}, 5, 1},
        {{5.0, 5.0, 5.0}, -1, 1},
    };
    for (const auto& a : adds)
        EXPECT_EQ(hash.HashAndAddPoint(a.p, a.index), a.answer) << a.index;
    EXPECT_EQ(hash.GetNumPoints(), 4);
    EXPECT_EQ(hash.GetNumTriangles(), 0);

    std::vector<int> found;
    const double nearLo[3] = {4.5, 4.5, 4.5}, nearHi[3] = {5.5, 5.5, 5.5};
    hash.FindPoints(nearLo, nearHi, found);
    EXPECT_EQ(found, std::vector<int>{3});
    found.clear();
    const double topLo[3] = {9.0, 9.0, 9.0}, topHi[3] = {20.0, 20.0, 20.0};
    hash.FindPoints(topLo, topHi, found);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int>{1, 2}));
    found.clear();
    const double outLo[3] = {20, 20, 20}, outHi[3] = {30, 30, 30};
    hash.FindPoints(outLo, outHi, found);
    EXPECT_TRUE(found.empty());
    const double nanBox[3] = {nan, nan, nan};
    hash.FindPoints(nanBox, nanBox, found);
    EXPECT_TRUE(found.empty());

    // Points and triangles are kept apart.
    const double a[3] = {5, 5, 5}, b[3] = {6, 5, 5}, c[3] = {5, 6, 5};
    ASSERT_EQ(hash.HashAndAddTriangle(a, b, c, 7, 1), 0);
    found.clear();
    hash.FindTriangles(nearLo, nearHi, found);
    EXPECT_EQ(found, std::vector<int>{7});
    found.clear();
    hash.FindPoints(nearLo, nearHi, found);
    EXPECT_EQ(found, std::vector<int>{3});
}
