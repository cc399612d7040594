// Planar element validity, the tangent-plane inversion test, and the
// polyline resampling and projection the edge relaxation uses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "qorGlobalSmoother.h"  // the smoothing kit's mesh utilities
#include "mutPolylineSampling.h"

namespace validity_test {

using CaeUtils::MeshElement;
using CaeUtils::MeshPoint;
using CaeUtils::MeshUV;

constexpr double kTolerance = 2.220446049250313e-16;

struct ElementCase {
    const char* name;
    std::vector<MeshUV> points;
    MeshElement element;
    bool invalid;
};

TEST(MeshValidity, ElementInvalidInPlane)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<ElementCase> cases = {
        {"counter-clockwise triangle", {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2, 2}, false},
        {"clockwise triangle", {{0, 0}, {0, 1}, {1, 0}}, {0, 1, 2, 2}, true},
        {"collinear triangle", {{0, 0}, {1, 0}, {2, 0}}, {0, 1, 2, 2}, true},
        {"counter-clockwise square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, 1, 2, 3}, false},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 2, 3}, true},
        // One reflex corner: the split through it is good, the other bad.
        {"quad with a reflex corner", {{0, 0}, {2, 0}, {0.5, 0.5}, {0, 2}}, {0, 1, 2, 3}, false},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, {0, 1, 2, 3}, true},
        {"quad with a NaN corner", {{0, 0}, {1, 0}, {nan, 1}, {0, 1}}, {0, 1, 2, 3}, true},
        {"index beyond the points", {{0, 0}, {1, 0}, {0, 1}}, {0, 1, 5, 5}, true},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CaeUtils::isElementInvalidInPlane(c.element, c.points, kTolerance), c.invalid);
    }
    // The tolerance is a threshold of twice the signed area.
    const std::vector<MeshUV> small = {{0, 0}, {1e-3, 0}, {0, 1e-3}};
    EXPECT_FALSE(CaeUtils::isElementInvalidInPlane({0, 1, 2, 2}, small, 0.9e-6));
    EXPECT_TRUE(CaeUtils::isElementInvalidInPlane({0, 1, 2, 2}, small, 1.1e-6));
}

TEST(MeshValidity, CountInvalidElementsOverSubsetOrAll)
{
    const std::vector<MeshUV> points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}};
    const std::vector<MeshElement> elements = {
        {0, 1, 2, 3},  // good
        {1, 5, 4, 4},  // clockwise triangle
        {1, 4, 5, 2},  // good
        {2, 5, 4, 1},  // reversed quad
    };
    EXPECT_EQ(CaeUtils::countInvalidElements(elements, {}, points, kTolerance), 2u);
    EXPECT_EQ(CaeUtils::countInvalidElements(elements, {0, 2}, points, kTolerance), 0u);
    EXPECT_EQ(CaeUtils::countInvalidElements(elements, {1, 2, 3}, points, kTolerance), 2u);
    EXPECT_EQ(CaeUtils::countInvalidElements({}, {}, points, kTolerance), 0u);
}

// A 4 x 4 grid of quads bent over a cylinder of radius 3 around the x axis.
struct BentGrid {
    std::vector<MeshPoint> points;
    std::vector<MeshElement> elements;
    static uint64_t at(int i, int j) { return static_cast<uint64_t>(j * 5 + i); }
    BentGrid()
    {
        for (int j = 0; j <= 4; ++j)
            for (int i = 0; i <= 4; ++i) {
                const double a = (j - 2) * 0.3;
                points.push_back({double(i), 3.0 * std::sin(a), 3.0 * std::cos(a)});
            }
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) elements.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    }
};

TEST(MeshValidity, TangentPlaneInversionFindsAFoldOnACurvedSurface)
{
    BentGrid grid;
    EXPECT_FALSE(CaeUtils::hasTangentPlaneInversion(grid.elements, grid.points));

    // The mesh reversed as a whole is consistent in itself.
    std::vector<MeshElement> reversed;
    for (const MeshElement& e : grid.elements) reversed.push_back({e[3], e[2], e[1], e[0]});
    EXPECT_FALSE(CaeUtils::hasTangentPlaneInversion(reversed, grid.points));

    // An interior node pulled across its neighbour folds the elements between.
    BentGrid folded;
    folded.points[BentGrid::at(2, 2)][0] = 3.6;
    EXPECT_TRUE(CaeUtils::hasTangentPlaneInversion(folded.elements, folded.points));

    EXPECT_FALSE(CaeUtils::hasTangentPlaneInversion({}, grid.points));
}

TEST(MeshValidity, TangentPlaneInversionSkipsNodesWithoutARing)
{
    // Two triangles sharing a side: every node has at most two elements on
    // an open ring, so nothing is measured, however thin they are.
    const std::vector<MeshPoint> points = {{0, 0, 0}, {1, 0, 0}, {1, 1e-9, 0}, {0, 1, 0}};
    const std::vector<MeshElement> elements = {{0, 1, 2, 2}, {0, 2, 3, 3}};
    EXPECT_FALSE(CaeUtils::hasTangentPlaneInversion(elements, points));
}

TEST(PolylineSampling, ResampleUniformByArcLength)
{
    // An L of lengths 3 and 1: four points at fractions 1/5 .. 4/5.
    const std::vector<double> line = {0, 0, 0, 3, 0, 0, 3, 1, 0};
    std::vector<double> out(12, -1.0), fractions(4, -1.0);
    ASSERT_TRUE(resamplePolylineUniform(3, line.data(), 4, out.data(), fractions.data()));
    const double expected[4][3] = {{0.8, 0, 0}, {1.6, 0, 0}, {2.4, 0, 0}, {3, 0.2, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(fractions[i], (i + 1) / 5.0);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(out[3 * i + c], expected[i][c], 1e-12) << i << " " << c;
    }
    // The fractions are optional.
    ASSERT_TRUE(resamplePolylineUniform(3, line.data(), 1, out.data()));
    EXPECT_NEAR(out[0], 2.0, 1e-12);

    EXPECT_FALSE(resamplePolylineUniform(1, line.data(), 2, out.data()));
    const std::vector<double> point = {1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(resamplePolylineUniform(2, point.data(), 2, out.data()));
    EXPECT_FALSE(resamplePolylineUniform(3, nullptr, 2, out.data()));
}

TEST(PolylineSampling, ProjectPointsToPolyline)
{
    const std::vector<double> line = {0, 0, 0, 2, 0, 0, 2, 2, 0};
    const std::vector<double> queries = {1, 1, 0, 3, 1, 0, -1, -1, 0, 2.5, 3, 0};
    std::vector<double> closest(12), squared(4), parameters(4);
    std::vector<int> segments(4);
    ASSERT_TRUE(projectPointsToPolyline(3, line.data(), 4, queries.data(), closest.data(), squared.data(),
                                        segments.data(), parameters.data()));
    // (1, 1) is as far from both segments: the first found stays.
    EXPECT_NEAR(closest[0], 1.0, 1e-12);
    EXPECT_NEAR(closest[1], 0.0, 1e-12);
    EXPECT_NEAR(squared[0], 1.0, 1e-12);
    EXPECT_EQ(segments[0], 0);
    EXPECT_NEAR(parameters[0], 0.5, 1e-12);
    // (3, 1) projects onto the second segment at its middle.
    EXPECT_NEAR(closest[3], 2.0, 1e-12);
    EXPECT_NEAR(closest[4], 1.0, 1e-12);
    EXPECT_EQ(segments[1], 1);
    EXPECT_NEAR(parameters[1], 0.5, 1e-12);
    // Beyond the ends: the end points.
    EXPECT_NEAR(squared[2], 2.0, 1e-12);
    EXPECT_NEAR(closest[9], 2.0, 1e-12);
    EXPECT_NEAR(closest[10], 2.0, 1e-12);
    EXPECT_NEAR(squared[3], 1.25, 1e-12);

    std::vector<double> one(3);
    EXPECT_FALSE(projectPointsToPolyline(1, line.data(), 1, queries.data(), one.data(), squared.data(),
                                         segments.data(), parameters.data()));
}

TEST(PolylineSampling, ShortSegmentCountsAsItsEnds)
{
    // A middle segment of 1e-7 is not projected onto: only its end points.
    const std::vector<double> line = {0, 0, 0, 1, 0, 0, 1, 1e-7, 0, 2, 1e-7, 0};
    const std::vector<double> query = {1, 5, 0};
    double closest[3], squared = 0.0, parameter = -1.0;
    int segment = -1;
    ASSERT_TRUE(projectPointsToPolyline(4, line.data(), 1, query.data(), closest, &squared, &segment, &parameter));
    EXPECT_NEAR(closest[0], 1.0, 1e-12);
    EXPECT_NEAR(closest[1], 1e-7, 1e-15);
    EXPECT_DOUBLE_EQ(parameter, 0.0);
}

}  // namespace validity_test
