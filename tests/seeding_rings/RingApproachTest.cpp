// Stretches of a ring near another loop of the face, the nearest approach of
// such stretches, the turn a ring segment needs to run along an edge, and
// the move of a hole's start vertex.
#include <array>
#include <cmath>
#include <vector>

#include "IMeshVertex.h"
#include "INode.h"
#include "RingFaceFixture.h"
#include "qorNodeLocation.h"

namespace {

constexpr double kApproachPi = 3.14159265358979323846;

struct ApproachRun {
    int collected = 0;
    int overlap = -1;
    int count = 0;
    std::vector<int> pairs;
    std::vector<double> records;
    int result = -7;
    int index = -7;
    double point[3] = {0.0, 0.0, 0.0};
    IMeshEdge* edge = nullptr;
};

ApproachRun approach(IMeshFace* face, const RingPolyline& p, IMeshLoop* other, double collect, double reach,
                     int side = 0)
{
    ApproachRun run;
    run.collected = qorSmartBoundarySeeder::collectSegmentsNearLoop(face, p.size(), p.x.data(), p.y.data(),
                                                                    p.z.data(), p.x.data(), p.y.data(), collect,
                                                                    other, side, &run.overlap, &run.count,
                                                                    &run.pairs, run.records);
    if (run.collected == 1)
        run.result = qorSmartBoundarySeeder::findNearestApproach(face, 0, run.count, run.pairs.data(),
                                                                 run.records.data(), reach, &run.index, run.point,
                                                                 &run.edge, other);
    return run;
}

}  // namespace

// The face's parameter plane is its own (x, y): the polylines below are
// given in both at once.
TEST_F(RingFaceTest, PlateParametersAreItsCoordinates)
{
    IMeshFace* face = ringFace(10, 10, 5, 5, 1, 16, 1.0);
    ASSERT_NE(face, nullptr);
    for (INode* node : qorhost::loopNodes(outerLoop(face))) {
        double uv[2] = {0.0, 0.0};
        ASSERT_TRUE(get2dLocation(node, face, uv));
        const std::array<double, 3> xyz = node->queryCoordinates();
        EXPECT_NEAR(uv[0], xyz[0], 1e-9);
        EXPECT_NEAR(uv[1], xyz[1], 1e-9);
    }
}

// A 12-node polyline whose node 4 comes near the top side: the segments
// 3-4 and 4-5 are recorded with their 3-D end points, and node 4 is
// projected once, so its hit is the nearest without a twin beside it.
TEST_F(RingFaceTest, SharedNodeOfTwoNearSegmentsIsProjectedOnce)
{
    IMeshFace* face = ringFace(10, 10, 5, 5, 1, 16, 1.0);
    ASSERT_NE(face, nullptr);
    std::vector<std::array<double, 2>> points;
    for (int k = 0; k < 12; ++k)
        points.push_back({5.0 + 3.0 * std::cos(2.0 * kApproachPi * k / 12), 5.0 + 3.0 * std::sin(2.0 * kApproachPi * k / 12)});
    points[4] = {5.0, 9.8};
    const RingPolyline p(points);

    const ApproachRun run = approach(face, p, outerLoop(face), 0.5, 5.0);
    ASSERT_EQ(run.collected, 1);
    EXPECT_EQ(run.count, 2);
    EXPECT_EQ(run.overlap, 0);
    EXPECT_EQ(run.pairs, (std::vector<int>{3, 4, 4, 5}));
    ASSERT_EQ(run.records.size(), 12u);
    EXPECT_NEAR(run.records[0], p.x[3], 1e-12);
    EXPECT_NEAR(run.records[1], p.y[3], 1e-12);
    EXPECT_NEAR(run.records[3], 5.0, 1e-12);
    EXPECT_NEAR(run.records[4], 9.8, 1e-12);
    EXPECT_NEAR(run.records[9], p.x[5], 1e-12);

    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.index, 4);
    EXPECT_NEAR(run.point[0], 5.0, 1e-6);
    EXPECT_NEAR(run.point[1], 10.0, 1e-6);
    EXPECT_EQ(run.edge, outerSide(face, 2));
}

// Hits at 1.0 and 1.05 made one right after the other leave no single place
// of nearest approach; the same distances with a farther hit made between
// them give the hit at 1.0.
TEST_F(RingFaceTest, NearlyEqualNeighbouringHitsAreAmbiguous)
{
    IMeshFace* face = ringFace(10, 10, 5, 5, 1, 16, 1.0);
    ASSERT_NE(face, nullptr);
    {
        SCOPED_TRACE("one after the other");
        const RingPolyline p({{2, 4}, {4, 1.0}, {6, 1.05}, {8, 4}});
        const ApproachRun run = approach(face, p, outerLoop(face), 1.5, 1.5);
        ASSERT_EQ(run.collected, 1);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.index, -1);
        EXPECT_EQ(run.point[0], 999.0);
        EXPECT_EQ(run.point[1], 999.0);
        EXPECT_EQ(run.point[2], 999.0);
        EXPECT_EQ(run.edge, nullptr);
    }
    {
        SCOPED_TRACE("a farther hit between them");
        const RingPolyline p({{2, 4}, {3, 1.0}, {5, 1.4}, {7, 1.05}, {8, 4}});
        const ApproachRun run = approach(face, p, outerLoop(face), 1.5, 1.5);
        ASSERT_EQ(run.collected, 1);
        EXPECT_EQ(run.index, 1);
        EXPECT_NEAR(run.point[0], 3.0, 1e-6);
        EXPECT_NEAR(run.point[1], 0.0, 1e-6);
        EXPECT_EQ(run.edge, outerSide(face, 0));
    }
}

// The collection's guards: records not empty on entry (-2, kept), no
// neighbour or too few points (0), nothing near (0 and no records); the
// approach without hits or without segments reports none.
TEST_F(RingFaceTest, CollectionAndApproachGuards)
{
    IMeshFace* face = ringFace(10, 10, 5, 5, 1, 16, 1.0);
    ASSERT_NE(face, nullptr);
    const RingPolyline p({{2, 4}, {4, 1.0}, {6, 1.05}, {8, 4}});
    int overlap = 0, count = 0;
    std::vector<double> records = {1.0};
    EXPECT_EQ(qorSmartBoundarySeeder::collectSegmentsNearLoop(face, p.size(), p.x.data(), p.y.data(), p.z.data(),
                                                              p.x.data(), p.y.data(), 1.5, outerLoop(face), 0,
                                                              &overlap, &count, nullptr, records),
              -2);
    EXPECT_EQ(records, std::vector<double>{1.0});

    records.clear();
    EXPECT_EQ(qorSmartBoundarySeeder::collectSegmentsNearLoop(face, p.size(), p.x.data(), p.y.data(), p.z.data(),
                                                              p.x.data(), p.y.data(), 1.5, nullptr, 0, &overlap,
                                                              &count, nullptr, records),
              0);
    EXPECT_EQ(qorSmartBoundarySeeder::collectSegmentsNearLoop(face, 1, p.x.data(), p.y.data(), p.z.data(),
                                                              p.x.data(), p.y.data(), 1.5, outerLoop(face), 0,
                                                              &overlap, &count, nullptr, records),
              0);
    // Without pairs the records still come.
    EXPECT_EQ(qorSmartBoundarySeeder::collectSegmentsNearLoop(face, p.size(), p.x.data(), p.y.data(), p.z.data(),
                                                              p.x.data(), p.y.data(), 1.5, outerLoop(face), 0,
                                                              &overlap, &count, nullptr, records),
              1);
    EXPECT_EQ(records.size(), static_cast<size_t>(6 * count));

    const ApproachRun far = approach(face, p, outerLoop(face), 0.5, 0.5);
    EXPECT_EQ(far.collected, 0);
    EXPECT_EQ(far.count, 0);
    EXPECT_TRUE(far.records.empty());

    // Segments near but every end beyond the approach distance: no hit.
    const ApproachRun unreachable = approach(face, p, outerLoop(face), 1.5, 0.2);
    EXPECT_EQ(unreachable.collected, 1);
    EXPECT_EQ(unreachable.result, 0);
    EXPECT_EQ(unreachable.index, -1);

    int index = 5;
    double point[3] = {0.0, 0.0, 0.0};
    EXPECT_EQ(qorSmartBoundarySeeder::findNearestApproach(face, 0, 0, nullptr, nullptr, 1.0, &index, point, nullptr,
                                                          outerLoop(face)),
              0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(point[0], 999.0);
}

// A ring segment against a straight edge: the turn is the folded angle over
// 360 (9 degrees: 0.025, 30: 1/12, a reversed segment as its forward one,
// 100 degrees as 80), nothing without an edge, for a point-like segment or a
// loop of no length.
TEST_F(RingFaceTest, SegmentAngleOffsetAgainstAStraightEdge)
{
    IMeshFace* face = ringFace(10, 10, 5, 5, 1, 16, 1.0);
    ASSERT_NE(face, nullptr);
    IMeshEdge* bottom = outerSide(face, 0);
    ASSERT_NE(bottom, nullptr);
    const double at[3] = {5.0, 0.0, 0.0};
    struct Case {
        double degrees;
        double offset;
        double angle;
    };
    const Case cases[] = {{9.0, 0.025, 9.0}, {30.0, 30.0 / 360.0, 30.0}, {189.0, 0.025, 9.0},
                          {100.0, 80.0 / 360.0, 80.0}, {-45.0, 0.125, 45.0}, {0.0, 0.0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const double a = c.degrees * kApproachPi / 180.0;
        const double start[3] = {5.0, 1.0, 0.0};
        const double end[3] = {5.0 + 2.0 * std::cos(a), 1.0 + 2.0 * std::sin(a), 0.0};
        double offset = -1.0, angle = -1.0;
        qorSmartBoundarySeeder::segmentAngleOffset(start, end, at, bottom, 40.0, &offset, &angle);
        EXPECT_NEAR(offset, c.offset, 1e-9);
        EXPECT_NEAR(angle, c.angle, 1e-7);
    }
    const double start[3] = {5.0, 1.0, 0.0};
    const double end[3] = {6.0, 1.2, 0.0};
    double offset = -1.0;
    qorSmartBoundarySeeder::segmentAngleOffset(start, end, at, nullptr, 40.0, &offset, nullptr);
    EXPECT_EQ(offset, 0.0);
    offset = -1.0;
    qorSmartBoundarySeeder::segmentAngleOffset(start, start, at, bottom, 40.0, &offset, nullptr);
    EXPECT_EQ(offset, 0.0);
    offset = -1.0;
    qorSmartBoundarySeeder::segmentAngleOffset(start, end, at, bottom, 0.0, &offset, nullptr);
    EXPECT_EQ(offset, 0.0);
    qorSmartBoundarySeeder::segmentAngleOffset(start, end, at, bottom, 40.0, nullptr, nullptr);
}

// The start vertex of the hole's closed edge moves only for a count-matched
// closed loop of one edge whose vertex is free and touches no matched edge;
// then the loop is marked clocked.
TEST_F(RingFaceTest, StartVertexMovesOnlyWhenFree)
{
    IMeshFace* face = ringFace(10, 10, 5, 5, 1, 16, 1.0);
    ASSERT_NE(face, nullptr);
    IMeshLoop* hole = holeLoop(face);
    ASSERT_NE(hole, nullptr);
    IMeshVertex* vertex = hole->queryFirstEdge()->queryStartVertex();
    ASSERT_NE(vertex, nullptr);

    qorSmartBoundarySeeder::rotateLoopStartVertex(hole, 0.025);
    EXPECT_EQ(vertex->queryValue(), 0.0) << "not count-matched";
    EXPECT_EQ(hole->queryClockedState(), 0);

    hole->setCountMatched();
    vertex->setMarked(true);
    qorSmartBoundarySeeder::rotateLoopStartVertex(hole, 0.025);
    EXPECT_EQ(vertex->queryValue(), 0.0) << "fixed vertex";
    vertex->setMarked(false);

    qorSmartBoundarySeeder::rotateLoopStartVertex(hole, 0.025);
    EXPECT_DOUBLE_EQ(vertex->queryValue(), 0.025);
    EXPECT_EQ(hole->queryClockedState(), 1);

    // Once an edge at the vertex is matched, the vertex stays where it is.
    IMeshEdge* circle = hole->queryFirstEdge();
    circle->setMasterEdge(outerSide(face, 0));
    ASSERT_TRUE(circle->hasMasterEdge());
    qorSmartBoundarySeeder::rotateLoopStartVertex(hole, 0.05);
    EXPECT_DOUBLE_EQ(vertex->queryValue(), 0.025) << "matched edge at the vertex";

    // The outer loop has four edges: never turned.
    IMeshLoop* outer = outerLoop(face);
    outer->setCountMatched();
    qorSmartBoundarySeeder::rotateLoopStartVertex(outer, 0.1);
    EXPECT_EQ(outer->queryClockedState(), 0);
    qorSmartBoundarySeeder::rotateLoopStartVertex(nullptr, 0.1);
}

// Turning towards the face's stored direction: a 16-node ring whose nearest
// segment direction is 9 degrees off the stored x axis turns the hole by
// 0.025 (0.975: the hole's edge runs against its loop); the stored direction
// is cleared afterwards.  Without a stored direction nothing turns.
TEST_F(RingFaceTest, ClocksTheHoleToTheStoredFaceDirection)
{
    IMeshFace* face = ringFace(20, 20, 10, 10, 3, 16, 1.0);
    ASSERT_NE(face, nullptr);
    IMeshLoop* hole = holeLoop(face);
    hole->setCountMatched();
    const int h = faceLoopIndex(face, hole);
    std::vector<double> u, v;
    for (int k = 0; k < 16; ++k) {
        const double a = (22.5 * k - 2.25) * kApproachPi / 180.0;
        u.push_back(10.0 + 4.0 * std::cos(a));
        v.push_back(10.0 + 4.0 * std::sin(a));
    }
    IMeshVertex* vertex = hole->queryFirstEdge()->queryStartVertex();

    qorSmartBoundarySeeder::clockHoleToFaceDirection(face, h, 16, u, v, 1.0 / 16.0);
    EXPECT_EQ(vertex->queryValue(), 0.0) << "no stored direction";

    const double x[3] = {1.0, 0.0, 0.0};
    face->setFaceAxis(0.0, x, 1, false);
    qorSmartBoundarySeeder::clockHoleToFaceDirection(face, h, 16, u, v, 1.0 / 16.0);
    EXPECT_NEAR(vertex->queryValue(), 0.975, 1e-9);
    EXPECT_EQ(hole->queryClockedState(), 1);
    int code = 0;
    EXPECT_EQ(face->queryFaceAxis(nullptr, nullptr, &code, false), 1);
    EXPECT_EQ(code, -1);

    // A bad hole index or too short a ring turns nothing but still clears.
    face->setFaceAxis(0.0, x, 1, false);
    qorSmartBoundarySeeder::clockHoleToFaceDirection(face, 9, 16, u, v, 1.0 / 16.0);
    qorSmartBoundarySeeder::clockHoleToFaceDirection(face, h, 16, {}, {}, 1.0 / 16.0);
    EXPECT_EQ(face->queryFaceAxis(nullptr, nullptr, &code, false), 1);
}

// The face direction: computed from the corners of the face when none is
// stored (a square plate has one), left as it is when one is stored.
TEST_F(RingFaceTest, ComputesTheFaceDirectionOnlyWhenNoneIsStored)
{
    IMeshFace* face = ringFace(20, 10, 10, 5, 2, 16, 1.0);
    ASSERT_NE(face, nullptr);
    int code = -1;
    ASSERT_EQ(face->queryFaceAxis(nullptr, nullptr, &code, false), 1);
    qorSmartBoundarySeeder::computeLoopStartVertexOffset(face);
    double angle = -1.0;
    double direction[3] = {0.0, 0.0, 0.0};
    EXPECT_EQ(face->queryFaceAxis(&angle, direction, &code, false), 0);
    EXPECT_NE(code, -1);
    EXPECT_NEAR(std::hypot(direction[0], direction[1]), 1.0, 1e-6);

    const double y[3] = {0.0, 1.0, 0.0};
    face->setFaceAxis(90.0, y, 7, false);
    qorSmartBoundarySeeder::computeLoopStartVertexOffset(face);
    EXPECT_EQ(face->queryFaceAxis(&angle, direction, &code, false), 0);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(angle, 90.0);
    qorSmartBoundarySeeder::computeLoopStartVertexOffset(nullptr);
}
