// The sharp-corner test of an edge's faces: the face angle at each end of
// the edge, in the face's parameter plane, measured a distance away from the
// corner.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AMeshSurface.h"
#include "IMeshEdge.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceGeometry.h"
#include "qorSurfaceMesherAdaptor.h"

using qorhost::ReferenceGeometry;
using qorSurfaceMesherAdaptor::isEdgeAtSharpFaceCorner;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The angle the discontinuity step asks with (just under 10 degrees).
constexpr double kStepAngle = 0.1745;

double degrees(double value) { return value * kPi / 180.0; }

class SharpFaceCorner : public LoadedFaceTestBase {
protected:
    IMeshEdge* edge(int id) { return factory().getMeshEdge(id); }

    // Whether each of the face's first n edges (ids from 201) answers true.
    std::vector<bool> verdicts(int n, double angle, double distance)
    {
        std::vector<bool> out;
        for (int id = 201; id < 201 + n; ++id) {
            IMeshEdge* e = edge(id);
            EXPECT_NE(e, nullptr) << id;
            out.push_back(e != nullptr && isEdgeAtSharpFaceCorner(e, angle, distance));
        }
        return out;
    }
};

// A triangle with an angle a at the origin: edge 201 runs along the x axis,
// 202 across to the apex, 203 back to the origin; the other two corners
// span (180 - a) / 2 degrees each.
ReferenceGeometry spike(double angleDegrees, double length)
{
    const double a = degrees(angleDegrees);
    return ReferenceGeometry::planarPolygon({{0.0, 0.0}, {length, 0.0}, {length * std::cos(a), length * std::sin(a)}},
                                            4);
}

struct SpikeCase {
    double spikeDegrees;
    double angle;     // asked with
    double distance;  // asked with
    std::vector<bool> expected;  // edges 201, 202, 203
};

class SpikeCorners : public SharpFaceCorner, public ::testing::WithParamInterface<SpikeCase> {};

TEST_P(SpikeCorners, EdgesAtTheSpikeAnswerTrue)
{
    const SpikeCase c = GetParam();
    ASSERT_NE(loadedFace(spike(c.spikeDegrees, 10.0)), nullptr);
    EXPECT_EQ(verdicts(3, c.angle, c.distance), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, SpikeCorners,
    ::testing::Values(
        // 5 degrees at the origin: both edges meeting there; the far corners
        // (87.5 degrees) are not sharp.
        SpikeCase{5.0, kStepAngle, 0.5, {true, false, true}},
        // The same spike asked with an angle below its own.
        SpikeCase{5.0, degrees(4.0), 0.5, {false, false, false}},
        // A distance beyond the whole edge measures at the far ends.
        SpikeCase{5.0, kStepAngle, 50.0, {true, false, true}},
        // 20 degrees is no spike for the step's angle, but is for a wider one.
        SpikeCase{20.0, kStepAngle, 0.5, {false, false, false}},
        SpikeCase{20.0, degrees(25.0), 0.5, {true, false, true}}));

// Right angles (the unit square) and a re-entrant corner (the L-shaped
// plate, 270 degrees) are no spikes.
TEST_F(SharpFaceCorner, RightAndReentrantCornersAreNotSharp)
{
    ASSERT_NE(loadedFace(ReferenceGeometry::unitSquare()), nullptr);
    EXPECT_EQ(verdicts(4, kStepAngle, 0.1), std::vector<bool>(4, false));
    // Just above a right angle every side is at a sharp corner.
    EXPECT_EQ(verdicts(4, kPi / 2.0 + 0.01, 0.1), std::vector<bool>(4, true));

    restart();
    ASSERT_NE(loadedFace(ReferenceGeometry::lShapedPlate()), nullptr);
    EXPECT_EQ(verdicts(6, kStepAngle, 0.1), std::vector<bool>(6, false));
    // Asked with 180 degrees the five convex corners are sharp and the
    // re-entrant one is not; every side touches a convex corner.
    EXPECT_EQ(verdicts(6, kPi, 0.1), std::vector<bool>(6, true));
}

// A circle alone in its loop: the face angle at its first point, between
// the points a quarter of the way from either end, is a right angle.
TEST_F(SharpFaceCorner, CircleAloneInItsLoopIsNotSharp)
{
    ASSERT_NE(loadedFace(ReferenceGeometry::plateWithCircularHole()), nullptr);
    IMeshEdge* circle = edge(205);
    ASSERT_NE(circle, nullptr);
    ASSERT_EQ(circle->queryStartVertex(), circle->queryEndVertex());
    EXPECT_FALSE(isEdgeAtSharpFaceCorner(circle, kStepAngle, 0.5));
    // Any angle measured is below a full turn.
    EXPECT_TRUE(isEdgeAtSharpFaceCorner(circle, 2.0 * kPi, 0.5));
    // More than half the circle's length away: nothing is measured.
    EXPECT_FALSE(isEdgeAtSharpFaceCorner(circle, 2.0 * kPi, 4.0 * kPi));
}

// A teardrop bounded by one closed edge from its tip at the origin: out
// along the direction -a/2, round a half circle and back along +a/2; the
// face spans the angle a at the tip.
ReferenceGeometry teardrop(double tipDegrees)
{
    ReferenceGeometry g;
    const double half = degrees(tipDegrees) / 2.0;
    const double reach = 8.0;
    const double cx = reach * std::cos(half);
    const double r = reach * std::sin(half);
    const int tip = g.addVertex(0.0, 0.0, 0.0);
    std::vector<qorhost::Point3> points;
    for (int i = 1; i <= 4; ++i)
        points.push_back({cx * i / 4.0, -r * i / 4.0, 0.0});
    for (int i = 1; i < 8; ++i) {
        const double a = -kPi / 2.0 + kPi * i / 8.0;
        points.push_back({cx + r * std::cos(a), r * std::sin(a), 0.0});
    }
    for (int i = 4; i >= 1; --i)
        points.push_back({cx * i / 4.0, r * i / 4.0, 0.0});
    const int edge = g.addPolyline(tip, tip, points);
    g.addPlanarFace({{{edge, 1}}});
    return g;
}

struct TeardropCase {
    double tipDegrees;
    double distance;
    bool expected;
};

class TeardropTip : public SharpFaceCorner, public ::testing::WithParamInterface<TeardropCase> {};

TEST_P(TeardropTip, ClosedEdgeAloneIsSharpAtATipSharperThanTheAngle)
{
    const TeardropCase c = GetParam();
    ASSERT_NE(loadedFace(teardrop(c.tipDegrees)), nullptr);
    IMeshEdge* closed = edge(201);
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(closed->queryStartVertex(), closed->queryEndVertex());
    EXPECT_EQ(isEdgeAtSharpFaceCorner(closed, kStepAngle, c.distance), c.expected);
}

// The edge is about 17 long: up to half of it the tip is measured (at most
// a quarter of the way along), beyond that nothing is.
INSTANTIATE_TEST_SUITE_P(Tips, TeardropTip,
                         ::testing::Values(TeardropCase{4.0, 1.0, true}, TeardropCase{4.0, 8.0, true},
                                           TeardropCase{4.0, 9.0, false}, TeardropCase{30.0, 1.0, false}));

// Through the discontinuity step: the bottom edge's tessellation is bent
// at its middle point, a kink that gets a soft point unless the edge meets
// a spike of its face.
struct KinkCase {
    double spikeDegrees;
    bool seeded;
};

class KinkNextToSpike : public SharpFaceCorner, public ::testing::WithParamInterface<KinkCase> {};

TEST_P(KinkNextToSpike, DiscontinuityStepSkipsEdgesAtASpike)
{
    const KinkCase c = GetParam();
    AMeshSurface* face = loadedFace(spike(c.spikeDegrees, 10.0));
    ASSERT_NE(face, nullptr);
    auto original = host.edge.on_queryFacetPoints;
    host.edge.on_queryFacetPoints = [original](int id, int* ids, double* xyz) {
        const int n = original(id, ids, xyz);
        if (id == 201 && n >= 3 && xyz != nullptr)
            xyz[3 * (n / 2) + 1] = 3.0;
        return n;
    };
    setMeshingMode(0);
    IMeshFace* faces[] = {face};
    EXPECT_NO_THROW(qorSurfaceMesherAdaptor::seedEdgeDiscontinuities(1, faces));
    EXPECT_EQ(edge(201)->queryNumSoftPoints() > 0, c.seeded);
}

INSTANTIATE_TEST_SUITE_P(Spikes, KinkNextToSpike, ::testing::Values(KinkCase{5.0, false}, KinkCase{60.0, true}));

}  // namespace
