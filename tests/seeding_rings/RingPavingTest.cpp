// Rings paved around a circular mapped hole, the ring depth refit against a
// close neighbour, the ring imprint on the neighbour, and the clocking of the
// hole's start vertex.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "CPassContourloop.h"
#include "IMeshVertex.h"
#include "ReportCaptureTestBase.h"
#include "RingFaceFixture.h"
#include "qorSeederRingTools.h"

namespace {

constexpr double kPavingPi = 3.14159265358979323846;

// Contour loops of every loop of the face with their ring heights.
void fillContours(qorSeederRings::ContourLoopSet& set, IMeshFace* face, const std::vector<IMeshLoop*>& loops)
{
    for (size_t l = 0; l < loops.size(); ++l)
        set.fill(l, face, loops[l], qorSeederRings::ringHeight(loops[l]));
}

double pavingSignedArea(const CPassContourloop& loop)
{
    double area = 0.0;
    for (int i = 0; i < loop.m_nNodes; ++i) {
        const int j = (i + 1) % loop.m_nNodes;
        area += loop.m_U[static_cast<size_t>(i)] * loop.m_V[static_cast<size_t>(j)] -
                loop.m_U[static_cast<size_t>(j)] * loop.m_V[static_cast<size_t>(i)];
    }
    return area / 2.0;
}

}  // namespace

// The 24-node contour loop of a count-matched hole of 3 rings of depth 3
// becomes its first ring: 24 nodes one ring height out, around the hole the
// same way, numbered from 50000 above the loop's largest id.  A bad index
// or an empty loop fails with 1 and leaves the loops alone.
TEST_F(RingFaceTest, PavesTheNextRingIntoTheHolesContourLoop)
{
    IMeshFace* face = ringFace(20, 20, 10, 10, 3, 24, 1.0);
    ASSERT_NE(face, nullptr);
    controlHole(face, 3, 3.0);
    const std::vector<IMeshLoop*> loops = loopsOf(face);
    const int h = faceLoopIndex(face, holeLoop(face));
    ASSERT_GE(h, 0);
    qorSeederRings::ContourLoopSet contours(loops.size());
    fillContours(contours, face, loops);
    const CPassContourloop& hole = *contours.at(static_cast<size_t>(h));
    ASSERT_EQ(hole.m_nNodes, 24);
    EXPECT_DOUBLE_EQ(hole.m_W[0], 1.0);
    const double holeArea = pavingSignedArea(hole);
    int largest = 0;
    for (int i = 0; i < hole.m_nNodes; ++i)
        largest = std::max(largest, hole.m_NodeIds[static_cast<size_t>(i)]);

    EXPECT_EQ(qorSmartBoundarySeeder::paveNextRing(face, 7, contours.count(), contours.list()), 1);
    EXPECT_EQ(hole.m_nNodes, 24);

    ASSERT_EQ(qorSmartBoundarySeeder::paveNextRing(face, h, contours.count(), contours.list()), 0);
    ASSERT_EQ(hole.m_nNodes, 24);
    for (int i = 0; i < hole.m_nNodes; ++i) {
        const auto k = static_cast<size_t>(i);
        EXPECT_NEAR(std::hypot(hole.m_U[k] - 10.0, hole.m_V[k] - 10.0), 4.0, 1e-6) << i;
        EXPECT_GE(hole.m_NodeIds[k], largest + 50000) << i;
    }
    EXPECT_GT(pavingSignedArea(hole) * holeArea, 0.0) << "the ring runs around the hole the same way";
    EXPECT_LT(holeArea, 0.0) << "holes run clockwise on the face";

    // The second ring from the first.
    ASSERT_EQ(qorSmartBoundarySeeder::paveNextRing(face, h, contours.count(), contours.list()), 0);
    EXPECT_EQ(hole.m_nNodes, 24);
    EXPECT_NEAR(std::hypot(hole.m_U[0] - 10.0, hole.m_V[0] - 10.0), 5.0, 1e-6);

    qorSeederRings::ContourLoopSet empty(loops.size());
    EXPECT_EQ(qorSmartBoundarySeeder::paveNextRing(face, h, empty.count(), empty.list()), 1);
    EXPECT_EQ(empty.at(static_cast<size_t>(h))->m_nNodes, 0);
}

// Gap sizing: a hole of radius 3 whose first ring passes 1.0 from the
// plate's right side.  3 rings of depth 3 at face size 1 get depth
// 1.01 x 3 = 3.03; 2 rings of depth 6 (the side 1.0 beyond the first ring
// of height 3) get (3 + 1 - 1.01) x 2 = 2.99; with the side far away, or a
// hole that is not count-matched, the depth stays.
TEST_F(RingFaceTest, RefitsTheRingDepthAgainstACloseNeighbour)
{
    struct Case {
        const char* name;
        int rings;
        double depth;
        double width;  // the right side's x; the hole is about (10, 10)
        bool countMatched;
        double expected;
    };
    const Case cases[] = {
        {"3 rings of depth 3", 3, 3.0, 15.0, true, 3.03},
        {"2 rings of depth 6", 2, 6.0, 17.0, true, 2.99},
        {"neighbour far away", 3, 3.0, 30.0, true, 3.0},
        {"not count-matched", 3, 3.0, 15.0, false, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = ringFace(c.width, 20, 10, 10, 3, 24, 1.0);
        ASSERT_NE(face, nullptr);
        controlHole(face, c.rings, c.depth, c.countMatched);
        EXPECT_EQ(qorSmartBoundarySeeder::sizeMappedHoleGaps(face), 0);
        EXPECT_NEAR(qorSeederRings::ringDepth(holeLoop(face)), c.expected, 1e-9);
    }
}

// Gap sizing without a triangle map answers 1, without an outer loop 0;
// neither changes the depth.
TEST_F(RingFaceTest, GapSizingGuards)
{
    IMeshFace* face = ringFace(15, 20, 10, 10, 3, 24, 1.0);
    ASSERT_NE(face, nullptr);
    controlHole(face, 3, 3.0);
    IMeshLoop* hole = holeLoop(face);
    outerLoop(face)->setOuterLoop(0);
    EXPECT_EQ(qorSmartBoundarySeeder::sizeMappedHoleGaps(face), 0);
    EXPECT_EQ(qorSmartBoundarySeeder::imprintMappedHoleRings(face), 1);
    face->setTriangleMap(nullptr);
    EXPECT_EQ(qorSmartBoundarySeeder::sizeMappedHoleGaps(face), 1);
    EXPECT_DOUBLE_EQ(qorSeederRings::ringDepth(hole), 3.0);
}

// Ring imprint: the second ring of a hole (radius 3, rings of height 1)
// passes 0.5 from the right side, which gets soft points; the other sides
// are too far and get none.  A third ring would leave the face: it cannot
// be placed on the surface, which ends the hole with the map's code, after
// the soft points of the rings before.
TEST_F(RingFaceTest, ImprintsRingsAsSoftPointsOnTheNeighbour)
{
    for (int rings : {2, 3}) {
        SCOPED_TRACE(rings);
        restart();
        IMeshFace* face = ringFace(15.5, 20, 10, 10, 3, 24, 1.0);
        ASSERT_NE(face, nullptr);
        controlHole(face, rings, rings * 1.0);
        const int result = qorSmartBoundarySeeder::imprintMappedHoleRings(face);
        if (rings == 2)
            EXPECT_EQ(result, 0);
        else
            EXPECT_NE(result, 0);
        EXPECT_GT(outerSide(face, 1)->queryNumSoftPoints(), 0);
        for (int side : {0, 2, 3})
            EXPECT_EQ(outerSide(face, side)->queryNumSoftPoints(), 0) << side;
    }
}

// Clocking: a hole of 16 segments (radius 3, ring height 1) whose ring
// segment at the node nearest to the right side meets that side at 9
// degrees turns by 9 / 360 = 0.025, here 0.975 as the hole's edge runs
// against its loop; the turn is logged and the loop marked clocked.
class RingClockingTest : public ReportCaptureTest<RingFaceTest> {
protected:
    // A plate whose right side passes `gap` to the right of the ring node
    // at angle 0 (radius 4 about (10, 10)), turned so that it meets the ring
    // segment from the node before it (clockwise ring order) at `degrees`.
    IMeshFace* clockingFace(double degrees, double gap)
    {
        const double p0[2] = {14.0, 10.0};
        const double a = 22.5 * kPavingPi / 180.0;
        const double before[2] = {10.0 + 4.0 * std::cos(a), 10.0 + 4.0 * std::sin(a)};
        const double segment = std::atan2(p0[1] - before[1], p0[0] - before[0]);
        const double side = segment - degrees * kPavingPi / 180.0;
        const double d[2] = {std::cos(side), std::sin(side)};
        double n[2] = {d[1], -d[0]};
        if (n[0] < 0.0)
            n[0] = -n[0], n[1] = -n[1];
        const double q[2] = {p0[0] + gap * n[0], p0[1] + gap * n[1]};
        const double bottom = q[0] + (0.0 - q[1]) * d[0] / d[1];
        const double top = q[0] + (20.0 - q[1]) * d[0] / d[1];
        host.meshFace.on_queryMinElementSize = [](int) { return 1.0; };
        IMeshFace* face = faceOf(
            qorhost::plateWithCircularHole({{0, 0}, {bottom, 0}, {top, 20}, {0, 20}}, 8, 10, 10, 3, 16));
        if (face != nullptr)
            qorhost::placeBoundaryNodes(face, model);
        return face;
    }
};

TEST_F(RingClockingTest, TurnsTheHoleToTheNearestNeighbour)
{
    IMeshFace* face = clockingFace(9.0, 0.5);
    ASSERT_NE(face, nullptr);
    controlHole(face, 3, 3.0);
    IMeshLoop* hole = holeLoop(face);
    IMeshVertex* vertex = hole->queryFirstEdge()->queryStartVertex();
    EXPECT_EQ(qorSmartBoundarySeeder::clockMappedHoles(face), 0);
    EXPECT_NEAR(vertex->queryValue(), 0.975, 1e-6);
    EXPECT_EQ(hole->queryClockedState(), 1);
    const std::string log = channel1();
    EXPECT_NE(log.find("Vertex was rotated for Loop Index = 1 for MeshFace =" + std::to_string(face->queryAppId()) +
                       " by dFinalVertexOffset = 0.975"),
              std::string::npos)
        << log;
}

// The nearest neighbour is the tip of a notch in the right side, 0.5 from
// the ring node at angle 0; both notch edges meet the ring segment there at
// 30 degrees: 30 / 360 is more than one ring spacing (1/16), nothing turns.
TEST_F(RingClockingTest, LeavesATurnOfMoreThanOneRingSpacing)
{
    const double tip[2] = {14.5, 10.0};
    const double up = 71.25 * kPavingPi / 180.0, down = -48.75 * kPavingPi / 180.0;
    const std::array<double, 2> upper = {tip[0] + 5.0 * std::cos(up), tip[1] + 5.0 * std::sin(up)};
    const std::array<double, 2> lower = {tip[0] + 5.0 * std::cos(down), tip[1] + 5.0 * std::sin(down)};
    host.meshFace.on_queryMinElementSize = [](int) { return 1.0; };
    IMeshFace* face = faceOf(qorhost::plateWithCircularHole(
        {{0, 0}, {20, 0}, lower, {tip[0], tip[1]}, upper, {20, 20}, {0, 20}}, 8, 10, 10, 3, 16));
    ASSERT_NE(face, nullptr);
    qorhost::placeBoundaryNodes(face, model);
    controlHole(face, 3, 3.0);
    IMeshLoop* hole = holeLoop(face);
    EXPECT_EQ(qorSmartBoundarySeeder::clockMappedHoles(face), 0);
    EXPECT_EQ(hole->queryFirstEdge()->queryStartVertex()->queryValue(), 0.0);
    EXPECT_EQ(hole->queryClockedState(), 0);
}

// Holes that are not count-matched, faces without a triangle map or of the
// multiblock decomposition are not clocked.
TEST_F(RingClockingTest, ClocksOnlyCountMatchedHolesOfPlainFaces)
{
    IMeshFace* face = clockingFace(9.0, 0.5);
    ASSERT_NE(face, nullptr);
    controlHole(face, 3, 3.0, false);
    IMeshLoop* hole = holeLoop(face);
    EXPECT_EQ(qorSmartBoundarySeeder::clockMappedHoles(face), 0);
    EXPECT_EQ(hole->queryClockedState(), 0);

    hole->setCountMatched();
    face->setMultiblockState(1, 0);
    EXPECT_EQ(qorSmartBoundarySeeder::clockMappedHoles(face), 0);
    EXPECT_EQ(hole->queryClockedState(), 0);
    face->setMultiblockState(0, 0);
    face->setTriangleMap(nullptr);
    EXPECT_EQ(qorSmartBoundarySeeder::clockMappedHoles(face), 1);
    EXPECT_EQ(hole->queryClockedState(), 0);
}
