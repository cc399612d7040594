// Interior hard points of four-sided planar faces of the reference host
// carried to the face's sides: the point's place in the face's unit square
// by inverse transfinite mapping, and one soft point on each side at the
// matching fraction.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ISuperMeshEdge.h"
#include "MapCornerFaceTestBase.h"
#include "qorBoundaryNodeAdjustments.h"

namespace {

using Corners = std::vector<std::array<double, 2>>;
using HostPoints = std::vector<std::array<double, 3>>;

class HardPointsOnSidesTest : public MapCornerFaceTestBase {
protected:
    // The polygon face with its facet map, the host's hard points and its
    // four sides: one super edge per polygon edge, in loop order.
    IMeshFace* sidedFace(const Corners& corners, const HostPoints& points)
    {
        hardPoints = points;
        host.meshFace.on_queryNumInteriorHardPoints = [this](int) { return static_cast<int>(hardPoints.size()); };
        host.meshFace.on_getInteriorHardPoints = [this](int, int* ids, double* xyz) {
            for (size_t i = 0; i < hardPoints.size(); ++i) {
                if (ids != nullptr)
                    ids[i] = static_cast<int>(i) + 1;
                if (xyz != nullptr)
                    std::copy(hardPoints[i].begin(), hardPoints[i].end(), xyz + 3 * i);
            }
            return static_cast<int>(hardPoints.size());
        };
        IMeshFace* face = polygonFace(corners);
        if (face == nullptr)
            return nullptr;
        // An element size to the face's scale (hard points near the boundary
        // against it are dropped).
        double extent = 0.0;
        for (const auto& c : corners)
            extent = std::max({extent, std::fabs(c[0]), std::fabs(c[1])});
        face->setElementSize(extent / 8.0);
        const std::vector<IMeshLoop*> loops = loopsOf(face);
        if (loops.size() != 1)
            return nullptr;
        loops[0]->setOuterLoop(1);
        const std::vector<IMeshEdge*> edges = edgesOf(loops[0]);
        if (edges.size() != 4)
            return nullptr;
        sides.clear();
        for (IMeshEdge* edge : edges) {
            IMeshEdge* member[1] = {edge};
            sides.push_back(factory().createSuperMeshEdge(1, member, face));
        }
        loops[0]->setSides(sides.data());
        return face;
    }

    // Fractions of the soft points on each side, ascending.
    std::vector<std::vector<double>> sideFractions()
    {
        std::vector<std::vector<double>> out;
        for (ISuperMeshEdge* side : sides) {
            std::vector<int> ids(static_cast<size_t>(side->getSoftPointIds(nullptr)));
            side->getSoftPointIds(ids.data());
            std::vector<double> fractions;
            for (int id : ids)
                fractions.push_back(side->querySoftPointFraction(id));
            std::sort(fractions.begin(), fractions.end());
            out.push_back(fractions);
        }
        return out;
    }

    static Corners scaled(const Corners& corners, double factor)
    {
        Corners out = corners;
        for (auto& c : out)
            c = {c[0] * factor, c[1] * factor};
        return out;
    }

    HostPoints hardPoints;
    std::vector<ISuperMeshEdge*> sides;
};

const Corners kRectangle = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};

TEST_F(HardPointsOnSidesTest, CentreOfARectangleIsFoundAtOnceAndMarksTheMiddleOfEverySide)
{
    IMeshFace* face = sidedFace(kRectangle, {{2.0, 1.0, 0.0}});
    ASSERT_NE(face, nullptr);
    const double centre[3] = {2.0, 1.0, 0.0};
    double u = -7.0, v = -7.0;
    ASSERT_EQ(mapPointToFourSidedFace(face, sides.data(), centre, &u, &v), 0);
    EXPECT_NEAR(u, 0.5, 1e-12);
    EXPECT_NEAR(v, 0.5, 1e-12);

    EXPECT_EQ(placeHardPointsOnFaceSides(face), 0);
    const auto fractions = sideFractions();
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(fractions[i].size(), 1u) << "side " << i;
        EXPECT_NEAR(fractions[i][0], 0.5, 1e-9) << "side " << i;
    }
}

// Off the centre, on faces of several sizes and shapes: the fractions put
// the point on the grid lines, side 2 and side 3 counted from their own
// start (1 - u, 1 - v).
struct PlaceCase {
    const char* name;
    Corners corners;
    std::array<double, 3> point;
    double u, v;
};

class HardPointPlaces : public HardPointsOnSidesTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(HardPointPlaces, PointLiesWhereItsSideFractionsMeet)
{
    const PlaceCase& c = GetParam();
    IMeshFace* face = sidedFace(c.corners, {c.point});
    ASSERT_NE(face, nullptr);
    double u = -7.0, v = -7.0;
    ASSERT_EQ(mapPointToFourSidedFace(face, sides.data(), c.point.data(), &u, &v), 0);
    EXPECT_NEAR(u, c.u, 0.02);
    EXPECT_NEAR(v, c.v, 0.02);

    EXPECT_EQ(placeHardPointsOnFaceSides(face), 0);
    const auto fractions = sideFractions();
    const double expected[4] = {u, v, 1.0 - u, 1.0 - v};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(fractions[i].size(), 1u) << "side " << i;
        EXPECT_NEAR(fractions[i][0], expected[i], 1e-9) << "side " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, HardPointPlaces,
    ::testing::Values(PlaceCase{"Rectangle", kRectangle, {1.0, 1.5, 0.0}, 0.25, 0.75},
                      // Small enough that its side vectors span less than
                      // the step's fixed determinant in plane units.
                      PlaceCase{"SmallRectangle", {{0, 0}, {4e-3, 0}, {4e-3, 2e-3}, {0, 2e-3}}, {1e-3, 1.5e-3, 0.0},
                                0.25, 0.75},
                      PlaceCase{"HugeRectangle", {{0, 0}, {4e4, 0}, {4e4, 2e4}, {0, 2e4}}, {1e4, 1.5e4, 0.0}, 0.25,
                                0.75},
                      // A trapezoid, found over several updates: its
                      // bilinear patch holds (2, 0.5) at v = 1/4 and
                      // u = 1.75 / 5.5.
                      PlaceCase{"Trapezoid", {{0, 0}, {6, 0}, {5, 2}, {1, 2}}, {2.0, 0.5, 0.0}, 1.75 / 5.5, 0.25},
                      // Corners running clockwise in the plane: side 0 goes
                      // up the left, side 1 along the top.
                      PlaceCase{"ClockwiseRectangle", {{0, 0}, {0, 2}, {4, 2}, {4, 0}}, {1.0, 1.5, 0.0}, 0.75,
                                0.25}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST_F(HardPointsOnSidesTest, TwoPointsGiveTwoNodesOnEverySideInPointOrder)
{
    IMeshFace* face = sidedFace(kRectangle, {{1.0, 0.5, 0.0}, {3.0, 1.5, 0.0}});
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(placeHardPointsOnFaceSides(face), 0);
    const auto fractions = sideFractions();
    const std::vector<double> expected[4] = {{0.25, 0.75}, {0.25, 0.75}, {0.25, 0.75}, {0.25, 0.75}};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(fractions[i].size(), 2u) << "side " << i;
        for (size_t k = 0; k < 2; ++k)
            EXPECT_NEAR(fractions[i][k], expected[i][k], 1e-9) << "side " << i;
    }
}

// Two points on one grid line: the side across it takes the first node and
// refuses the second at the same place.
TEST_F(HardPointsOnSidesTest, PointsOnOneGridLineShareTheirSideNode)
{
    IMeshFace* face = sidedFace(kRectangle, {{1.0, 0.5, 0.0}, {1.0, 1.5, 0.0}});
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(placeHardPointsOnFaceSides(face), 0);
    const auto fractions = sideFractions();
    ASSERT_EQ(fractions[0].size(), 1u);
    ASSERT_EQ(fractions[2].size(), 1u);
    EXPECT_NEAR(fractions[0][0], 0.25, 1e-9);
    EXPECT_NEAR(fractions[2][0], 0.75, 1e-9);
    ASSERT_EQ(fractions[1].size(), 2u);
    ASSERT_EQ(fractions[3].size(), 2u);
    EXPECT_NEAR(fractions[1][0], 0.25, 1e-9);
    EXPECT_NEAR(fractions[1][1], 0.75, 1e-9);
}

// A point that cannot be located (not a number) is passed over; the others
// are still placed.
TEST_F(HardPointsOnSidesTest, PointThatCannotBeLocatedIsPassedOver)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    IMeshFace* face = sidedFace(kRectangle, {{nan, 1.0, 0.0}, {1.0, 1.5, 0.0}});
    ASSERT_NE(face, nullptr);
    double u = -7.0, v = -7.0;
    const double notANumber[3] = {nan, 1.0, 0.0};
    EXPECT_EQ(mapPointToFourSidedFace(face, sides.data(), notANumber, &u, &v), 1);
    EXPECT_EQ(u, -7.0);
    EXPECT_EQ(v, -7.0);

    EXPECT_EQ(placeHardPointsOnFaceSides(face), 0);
    const auto fractions = sideFractions();
    const double expected[4] = {0.25, 0.75, 0.75, 0.25};
    for (size_t i = 0; i < 4; ++i) {
        ASSERT_EQ(fractions[i].size(), 1u) << "side " << i;
        EXPECT_NEAR(fractions[i][0], expected[i], 1e-9) << "side " << i;
    }
}

TEST_F(HardPointsOnSidesTest, FaceWithoutTriangleMapPlacesNothing)
{
    IMeshFace* face = sidedFace(kRectangle, {{1.0, 1.5, 0.0}});
    ASSERT_NE(face, nullptr);
    face->setTriangleMap(nullptr);
    double u = -7.0, v = -7.0;
    const double point[3] = {1.0, 1.5, 0.0};
    EXPECT_EQ(mapPointToFourSidedFace(face, sides.data(), point, &u, &v), 1);
    EXPECT_EQ(placeHardPointsOnFaceSides(face), 0);
    for (const auto& fractions : sideFractions())
        EXPECT_TRUE(fractions.empty());
}

TEST_F(HardPointsOnSidesTest, FaceWithoutHardPointsGetsNoNodes)
{
    IMeshFace* face = sidedFace(kRectangle, {});
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(placeHardPointsOnFaceSides(face), 0);
    for (const auto& fractions : sideFractions())
        EXPECT_TRUE(fractions.empty());
}

// Sides that do not meet at the corners they should share: the point
// cannot be placed in a square.
TEST_F(HardPointsOnSidesTest, SidesThatDoNotChainLocateNothing)
{
    IMeshFace* face = sidedFace(kRectangle, {{1.0, 1.5, 0.0}});
    ASSERT_NE(face, nullptr);
    ISuperMeshEdge* shuffled[4] = {sides[0], sides[2], sides[1], sides[3]};
    double u = -7.0, v = -7.0;
    const double point[3] = {1.0, 1.5, 0.0};
    EXPECT_EQ(mapPointToFourSidedFace(face, shuffled, point, &u, &v), 1);
    EXPECT_EQ(u, -7.0);
}

}  // namespace
