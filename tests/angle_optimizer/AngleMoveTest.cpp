// One move of the angle optimiser: the gradient of a corner angle, the
// acceptance test of a trial position, and one attempt on a plate node.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AngleOptimizerFixture.h"
#include "mutAngles.h"
#include "qorShellMetrics.h"

namespace {

// An independent measure of the angle at p, in radians, from the normalised dot product. Both
// sides must have a length above zero, or the division gives no number.
double angleAt(const double* a, const double* p, const double* b)
{
    double u[3], v[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = a[i] - p[i];
        v[i] = b[i] - p[i];
    }
    const double c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) /
                     std::sqrt((u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    return std::acos(c);
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

// With sides of length 1 along x and y the corner opens fastest towards the middle of the opposite
// side. The result is a unit vector, hence sqrt(0.5) in x and y.
TEST(AngleGradient, PointsWhereTheCornerOpensFastest)
{
    double g[3] = {0.0, 0.0, 0.0};
    const double a[3] = {1, 0, 0}, p[3] = {0, 0, 0}, b[3] = {0, 1, 0};
    ASSERT_EQ(mutAngleGradient(g, a, p, b), 0);
    EXPECT_NEAR(g[0], std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(g[1], std::sqrt(0.5), 1e-15);
    EXPECT_EQ(g[2], 0.0);

    // A corner in space against central differences of the angle.
    const double a3[3] = {2.0, 0.3, -0.5}, p3[3] = {0.1, 0.2, 0.3}, b3[3] = {-0.4, 1.7, 0.9};
    ASSERT_EQ(mutAngleGradient(g, a3, p3, b3), 0);
    double d[3], length = 0.0;
    for (int i = 0; i < 3; ++i) {
        // Only coordinate i of the corner is shifted, by 1e-6 each way, and the difference is
        // divided by the full 2e-6.
        double lo[3] = {p3[0], p3[1], p3[2]}, hi[3] = {p3[0], p3[1], p3[2]};
        lo[i] -= 1e-6;
        hi[i] += 1e-6;
        d[i] = (angleAt(a3, hi, b3) - angleAt(a3, lo, b3)) / 2e-6;
        length += d[i] * d[i];
    }
    // The differences are scaled to unit length because the function returns only a direction. The
    // tolerance is wider than above since rounding of about 1e-16 in the angles grows to about
    // 5e-11 when divided by 2e-6.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(g[i], d[i] / std::sqrt(length), 1e-7) << i;
}

TEST(AngleGradient, DegenerateCornersGiveNoGradient)
{
    struct Case {
        const char* name;
        double a[3], b[3];
    };
    // Straight and closed corners span no plane, and a coincident one has a side without length.
    // The short one is an ordinary right angle refused only for its sides of 0.01, so that check
    // depends on absolute size.
    const Case cases[] = {
        {"straight", {1, 0, 0}, {-2, 0, 0}},
        {"closed", {1, 0, 0}, {2, 0, 0}},
        {"short sides", {0.01, 0, 0}, {0, 0.01, 0}},
        {"coincident", {0, 0, 0}, {0, 1, 0}},
    };
    const double p[3] = {0, 0, 0};
    for (const Case& c : cases) {
        // Marker values: on failure the output must be left as it was, not zeroed.
        double g[3] = {7, 8, 9};
        EXPECT_EQ(mutAngleGradient(g, c.a, p, c.b), 1) << c.name;
        EXPECT_EQ(g[0], 7.0) << c.name;
        EXPECT_EQ(g[2], 9.0) << c.name;
    }
}

// The acceptance test over hand-made tables: node 1 moves; a triangle
// (element 10: 1, 2, 3, equilateral of side 1 with node 1 at the origin) or
// a unit square (element 20: 1, 2, 4, 5).  Reference normals are those of
// the elements before the move, (0, 0, -1) for both.
class AngleMoveAcceptance : public AngleOptimizerTest {
protected:
    void SetUp() override
    {
        AngleOptimizerTest::SetUp();
        // Nodes 1, 2, 3 and 1, 2, 4, 5 run counter-clockwise seen from +z, while the reference
        // normals point to -z. The library's normal is thus opposite to the right-hand rule, and a
        // reference of (0, 0, 1) would make every unmoved element look turned over.
        working = {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0.5, std::sqrt(3.0) / 2, 0}}, {4, {1, 1, 0}},
                   {5, {0, 1, 0}}};
        // Element 30 has two nodes and no reference normal; it serves only the case of an element
        // that cannot be judged.
        elementNodes = {{10, {1, 2, 3}}, {20, {1, 2, 4, 5}}, {30, {1, 2}}};
        normals = {{10, {0, 0, -1}}, {20, {0, 0, -1}}};
    }

    // Rejected flag and status of node 1 at `trial`.
    std::pair<bool, int> judge(const std::array<double, 3>& trial, int element, const AngleQualityLimits& l,
                               double minLength = 0.0)
    {
        // Works on a copy, so each case starts from the same untouched coordinates.
        qorCoordinateTable w = working;
        w[1] = trial;
        // Only nodes joined to node 1 by an edge: in the square that is 2 and 5, not the diagonal
        // node 4.
        const qorIdSet neighbours = element == 10 ? qorIdSet{2, 3} : qorIdSet{2, 5};
        bool rejected = false;
        const int status = isAngleMoveAcceptable(1, minLength, {element}, neighbours, elementNodes, w, normals, l,
                                                 &rejected);
        return {rejected, status};
    }

    // Smallest and largest corner angle of element 10 with node 1 at the
    // origin, as the library measures them.
    std::pair<double, double> triangleAngles()
    {
        double xyz[9];
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                xyz[3 * k + i] = working[k + 1][static_cast<size_t>(i)];
        // Uses the library's own function because the limit cases move a bound by a single
        // floating-point step. Nominal 60 degrees could differ from the measured value in the last
        // digit. The array has room for four corners, of which a triangle fills three.
        int count = 0;
        double angles[4];
        shellCornerAngles(3, xyz, &count, angles);
        return {*std::min_element(angles, angles + 3), *std::max_element(angles, angles + 3)};
    }

    qorCoordinateTable working;
    qorElementNodeTable elementNodes;
    qorNormalTable normals;
};

TEST_F(AngleMoveAcceptance, EachLimitRejectsOnlyBeyondItsValue)
{
    const auto [smallest, largest] = triangleAngles();
    const std::array<double, 3> origin{0, 0, 0};
    // Both sides are nominally 1, but the one to node 3 comes from a square root, so the smaller
    // computed value is taken.
    const double nearest = std::min(distance(origin, working[2]), distance(origin, working[3]));
    const double up = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::array<double, 3> trial;
        AngleQualityLimits l;
        double minLength;
        bool rejected;
    };
    // The limits are given as largest and smallest quadrilateral angle, then largest and smallest
    // triangle angle. With 180 and 0 for the triangle no angle can reject, which leaves only the
    // check named in the case. At (-8, 0, 0) the longest edge is 9 and the shortest 1, a ratio of
    // 9. The point (1.5, 0.5) lies beyond the side from 2 to 3 and reverses the triangle, while
    // (0.5, -0.5) stays on the original side.
    const Case cases[] = {
        {"within all limits", origin, limits(180, 0, 120, 30), 0.0, false},
        {"minimum angle equal to its limit", origin, limits(180, 0, 120, smallest), 0.0, false},
        {"minimum angle below", origin, limits(180, 0, 120, std::nextafter(smallest, up)), 0.0, true},
        {"maximum angle equal to its limit", origin, limits(180, 0, largest, 30), 0.0, false},
        {"maximum angle above", origin, limits(180, 0, std::nextafter(largest, 0.0), 30), 0.0, true},
        {"neighbour at the minimum length", origin, limits(180, 0, 120, 30), nearest, false},
        {"neighbour closer than it", origin, limits(180, 0, 120, 30), std::nextafter(nearest, up), true},
        {"edge-length ratio above 8", {-8, 0, 0}, limits(180, 0, 180, 0), 0.0, true},
        {"turned over", {1.5, 0.5, 0}, limits(180, 0, 180, 0), 0.0, true},
        {"not turned", {0.5, -0.5, 0}, limits(180, 0, 180, 0), 0.0, false},
    };
    for (const Case& c : cases) {
        const auto [rejected, status] = judge(c.trial, 10, c.l, c.minLength);
        EXPECT_EQ(rejected, c.rejected) << c.name;
        // Breaking a limit is a normal verdict, not an error, so the status stays 0 in every case.
        EXPECT_EQ(status, 0) << c.name;
    }
}

TEST_F(AngleMoveAcceptance, QuadrilateralsAlsoMeetTheWarpAndJacobianLimits)
{
    // The host reports a warp of 0.3, which lies between the two warp limits used below, 0.5 and
    // 0.2.
    host.element.on_queryElementQuality = [](const double*, double* warp, double*, double*, double*, bool) {
        *warp = 0.3;
        return true;
    };
    struct Case {
        const char* name;
        AngleQualityLimits l;
        bool rejected;
    };
    // Each case differs from the first in one limit. The square's corners are 90 degrees, so a
    // minimum of 91 or a maximum of 89 rejects it. The triangle limits of 0 would refuse any
    // triangle; the first case passes, so they are not applied to quadrilaterals.
    const Case cases[] = {
        {"within all limits", limits(150, 60, 0, 0, 0.5, 1.5), false},
        {"host warp above its limit", limits(150, 60, 0, 0, 0.2, 1.5), true},
        {"Jacobian ratio above its limit", limits(150, 60, 0, 0, 0.5, 0.9), true},
        {"corner below the quad minimum", limits(150, 91, 0, 0, 0.5, 1.5), true},
        {"corner above the quad maximum", limits(89, 60, 0, 0, 0.5, 1.5), true},
    };
    for (const Case& c : cases) {
        const auto [rejected, status] = judge({0, 0, 0}, 20, c.l);
        EXPECT_EQ(rejected, c.rejected) << c.name;
        EXPECT_EQ(status, 0) << c.name;
    }
}

TEST_F(AngleMoveAcceptance, AnotherSizeMeasureReplacesTheNeighbourDistanceByTheElementLength)
{
    // The triangle's height over its longest edge is sqrt(3) / 2, below 0.9;
    // its neighbours lie at 1.
    EXPECT_FALSE(judge({0, 0, 0}, 10, limits(180, 0, 120, 30), 0.9).first);
    // Only the host's option changes between this call and the one before, so the same position
    // and the same 0.9 now fail.
    host.meshOptions.on_queryElementSizeMeasure = [] { return 1; };
    EXPECT_TRUE(judge({0, 0, 0}, 10, limits(180, 0, 120, 30), 0.9).first);
    EXPECT_FALSE(judge({0, 0, 0}, 10, limits(180, 0, 120, 30), 0.8).first);
}

TEST_F(AngleMoveAcceptance, WhatCannotBeJudgedEndsTheAttempt)
{
    bool rejected = false;
    // A node of the element missing from the working coordinates.
    qorCoordinateTable w = working;
    // Node 3 is also left out of the neighbours passed below, so the gap is met while reading the
    // element's corners and not in the distance check.
    w.erase(3);
    EXPECT_EQ(isAngleMoveAcceptable(1, 0.0, {10}, {2}, elementNodes, w, normals, limits(180, 0, 120, 30), &rejected),
              1);
    // Both results matter: the status ends the attempt, and the flag keeps the position from being
    // taken as accepted. The flag is reset before each call below so that an earlier true cannot
    // pass for a new one.
    EXPECT_TRUE(rejected);
    // A two-node element around the node.
    rejected = false;
    EXPECT_EQ(isAngleMoveAcceptable(1, 0.0, {30}, {2}, elementNodes, working, normals, limits(180, 0, 120, 30),
                                    &rejected),
              1);
    EXPECT_TRUE(rejected);
    // Two nodes at one point: the corner angles cannot be measured.
    rejected = false;
    w = working;
    // No neighbours are passed and the angle limits are wide open, so neither distance nor angle
    // bounds can reject first.
    w[1] = w[2];
    EXPECT_EQ(isAngleMoveAcceptable(1, 0.0, {10}, {}, elementNodes, w, normals, limits(180, 0, 180, 0), &rejected),
              1);
    EXPECT_TRUE(rejected);
}

// One attempt on the plate with node (2, 2) moved by (0.3, -0.3): the
// triangle (1, 1) (2, 1) (2, 2) fails at (1, 1) only (28.3 degrees).
class AngleMoveAttempt : public AngleOptimizerTest {
protected:
    void SetUp() override
    {
        AngleOptimizerTest::SetUp();
        buildPlate(false);
        // Done before fillTables, so that model and tables both hold the moved node. Seen from (1,
        // 1) it then lies at (1.3, 0.7), and atan(0.7 / 1.3) gives the 28.3 degrees.
        moveNode(at(2, 2), 0.3, -0.3);
        for (IElement* e : elements)
            if (e->queryNodeVector()[0] == node(at(1, 1)) && e->queryNodeVector()[1] == node(at(2, 1)))
                element = e;
        // Without this check a changed node order in the plate would leave the pointer null and
        // crash the tests.
        ASSERT_NE(element, nullptr);
        fillTables(coordinates, nodeElements, neighbours, elementNodes);
        corner = node(at(1, 1));
        start = corner->queryCoordinates();
    }

    bool attempt(double step)
    {
        // The node to move is the corner (1, 1); (2, 2) and (2, 1) are the ends of its two sides.
        // The triangle minimum of 30 is the limit that fails, and step is the length of one trial
        // move.
        return optimizeNodeByAngleGradient(element, 1, node(at(2, 2))->queryId(), corner->queryId(),
                                           node(at(2, 1))->queryId(), true, limits(150, 45, 120, 30), 0.0, step,
                                           coordinates, nodeElements, neighbours, elementNodes);
    }

    void expectUnchanged()
    {
        // A failed attempt must leave no trace in the model, in the working table or in the
        // report. A trial position left in the table would mislead the attempts that follow.
        EXPECT_EQ(corner->queryCoordinates(), start);
        EXPECT_EQ(coordinates.at(corner->queryId()), start);
        EXPECT_EQ(report(), "");
    }

    IElement* element = nullptr;
    INode* corner = nullptr;
    std::array<double, 3> start{};
    // Passed to every attempt and filled once in SetUp. Editing them in a test changes what the
    // optimiser sees but not the model.
    qorCoordinateTable coordinates;
    qorIdSetTable nodeElements, neighbours;
    qorElementNodeTable elementNodes;
};

TEST_F(AngleMoveAttempt, AnAcceptedTrialMovesTheNodeAndTheTableAndIsReported)
{
    ASSERT_LT(smallestAngle(element), 30.0);
    ASSERT_TRUE(attempt(0.1));
    const auto moved = corner->queryCoordinates();
    EXPECT_EQ(coordinates.at(corner->queryId()), moved);
    EXPECT_GT(distance(moved, start), 0.0);
    // At most five trials of 0.1 each; the small addition allows for rounding.
    EXPECT_LE(distance(moved, start), 0.5 + 1e-12);
    // The plate is flat, so the gradient has no part out of its plane.
    EXPECT_EQ(moved[2], 0.0);
    EXPECT_GE(smallestAngle(element), 30.0);
    EXPECT_EQ(report(), " Number of Minimum Angle Failures Resolved by Angle Gradient Optimization on Tri Element " +
                              std::to_string(element->queryId()) + " = 1 \n");
}

TEST_F(AngleMoveAttempt, EachTrialStartsFromTheLastAndFiveRejectedTrialsChangeNothing)
{
    // Short steps: several trials are needed, and the accepted one lies more
    // than one step from the start.
    // (28.3 degrees opens by about 0.6 degrees per step of 0.02.)
    ASSERT_TRUE(attempt(0.02));
    const double moved = distance(corner->queryCoordinates(), start);
    // Being further away than one step proves that trials add up. Three steps of 0.6 degrees take
    // 28.3 to about 30.1, just past the limit.
    EXPECT_GT(moved, 0.02 + 1e-9);
    EXPECT_LE(moved, 0.1 + 1e-12);
    EXPECT_GE(smallestAngle(element), 30.0);

    // The corner now stands above 30 degrees, so the second half needs the failing plate again.
    restart();
    // Steps too short for five trials to reach the limit.
    EXPECT_FALSE(attempt(0.01));
    // Steps of 0.01 open the corner by about 0.3 degrees each, so five reach only about 29.8.
    expectUnchanged();
}

TEST_F(AngleMoveAttempt, ANodeWithTwoNeighboursMoreThanElementsNeverMoves)
{
    // Taken by reference, so the erasures change the table passed to the attempt. Inside the plate
    // the node has as many elements as neighbours; four elements against six neighbours no longer
    // form a ring, even an open one, which would have just one neighbour more.
    qorIdSet& around = nodeElements.at(corner->queryId());
    ASSERT_EQ(around.size(), 6u);
    around.erase(around.begin());
    around.erase(around.begin());
    EXPECT_FALSE(attempt(0.1));
    expectUnchanged();
}

TEST_F(AngleMoveAttempt, AnElementTurnedAwayFromTheRingNormalPreventsAnyMove)
{
    // In the tables only: (0, 0) moved across (1, 0)-(1, 1) turns the
    // triangle (0, 0) (1, 0) (1, 1) over.
    coordinates[node(at(0, 0))->queryId()] = {1.5, 0.5, 0.0};
    // The reversed triangle has the corner (1, 1) as a node, so its normal opposes the rest of the
    // ring. The step is the one that succeeds on the untouched tables, so only that triangle can
    // be the cause.
    EXPECT_FALSE(attempt(0.1));
    expectUnchanged();
}
