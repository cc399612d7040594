// The ring of triangles around a one-node loop (a hard point).
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "MeshRequest2D.h"
#include "TriangleRowFixtures.h"

namespace {

using trirow::Pt;

// A point record asking rows for the point of id, with the ring count in the
// word after the row count.
PointRecord ringRecord(int32_t id, int32_t rows, int32_t ring)
{
    // The map key and this index are both the id less one, so the record of point 9 goes under key
    // 8. The two counts are copied bytewise because the entity record is a plain byte array.
    PointRecord record;
    record.iIndex = id - 1;
    std::memcpy(record.abyEntityRecord + kEntityRecordRowCountOffset, &rows, sizeof rows);
    std::memcpy(record.abyEntityRecord + kEntityRecordFillSwitchOffset, &ring, sizeof ring);
    return record;
}

// The counts start at -1, a value no case expects, so a call that leaves them unwritten cannot
// pass for an empty ring.
struct RingRun {
    int answer = -1;
    int newNodes = -1;
    PaveNodeList nodes;
    PaveElementList elements;
    CPassContourloop next;
};

// The loop is registered first, which puts the centre at position 0 of the node list and ring node
// i at position i + 1. The paver stays with the caller, who can set its options beforehand and
// inspect it afterwards.
RingRun paveRing(CPassLoopPaverObj& paver)
{
    RingRun run;
    trirow::registerLoop(paver, run.nodes);
    run.answer = paveTriangleRow(&paver, &run.newNodes, &run.elements, &run.nodes, &run.next);
    return run;
}

// With no point records attached, the ring gets six nodes. The point's size serves as the ring's
// radius and is passed on to the new nodes, whose ids are taken from the paver's counter: 20 to
// 25, leaving it at 26.
TEST(PointRing, SixNodesSixtyDegreesApartSixTrianglesClockwiseNextLoop)
{
    auto paver = trirow::paverOver({{0.0, 0.0}}, {2.0}, {5});
    paver->m_iNextNodeId = 20;
    RingRun run = paveRing(*paver);
    ASSERT_EQ(0, run.answer);
    EXPECT_TRUE(paver->isDone());
    EXPECT_EQ(6, run.newNodes);
    EXPECT_EQ(26, paver->m_iNextNodeId);
    ASSERT_EQ(7u, run.nodes.size());
    for (int i = 0; i < 6; ++i) {
        const MeshNode2D& r = run.nodes[i + 1];
        SCOPED_TRACE(i);
        EXPECT_EQ(20 + i, r.id);
        EXPECT_EQ(0, r.tag);
        EXPECT_NEAR(2.0 * std::cos(i * trirow::kPi / 3.0), r.u, 1e-12);
        EXPECT_NEAR(2.0 * std::sin(i * trirow::kPi / 3.0), r.v, 1e-12);
        EXPECT_EQ(2.0, r.size);
    }
    // A literal value for 2 sin 60 degrees, which checks the second node independently of the
    // formula used in the loop above.
    EXPECT_NEAR(1.7320508075688772, run.nodes[2].v, 1e-12);
    ASSERT_EQ(6u, run.elements.size());
    for (size_t k = 0; k < 6; ++k) {
        const MeshElement2D& e = run.elements[k];
        EXPECT_EQ(static_cast<int32_t>(k) + 1, e.id);
        EXPECT_EQ(3, e.nodeCount);
        EXPECT_EQ(5, e.nodes[0]);
        EXPECT_EQ(0, e.nodes[3]);
        EXPECT_EQ(0, e.kind);
        // Two sides of length 2 at 60 degrees give twice the area 2 * 2 * sin 60 = 2 * sqrt(3);
        // the positive sign also shows that the triangle turns counter-clockwise.
        EXPECT_NEAR(2.0 * std::sqrt(3.0), trirow::doubleArea(run.nodes, e), 1e-9);
    }
    EXPECT_EQ(20, run.elements[5].nodes[2]);  // the ring closes on its first node
    EXPECT_EQ(6, run.next.m_nNodes);
    EXPECT_EQ(0, run.next.m_nTag);
    // A negative area means the next loop runs clockwise, opposite to the triangles. The region
    // still to be paved, outside the ring, then lies on the left of the direction of travel.
    EXPECT_LT(trirow::loopArea(run.next), 0.0);
    EXPECT_EQ(20, run.next.m_NodeIds[0]);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(2.0, run.next.m_W[i]);
}

// The step is a whole number of degrees, 360 divided by the count and rounded down. A count of
// 1000 gives a step of 0, which would put the nodes on top of each other, and a count of 2 gives
// 180, which leaves the triangles flat. Counts of zero or less are no error: they answer 0 with an
// empty ring.
TEST(PointRing, RingCountFromThePointRecord)
{
    struct RecordCase {
        const char* name;
        int32_t rows;
        int32_t ring;
        int answer;
        int nodes;
        std::vector<int> stepsDegrees;  // angle of ring node i from node 0
    };
    const std::vector<RecordCase> cases = {
        // 360 / 7 rounds down to 51 degrees: the last gap spans 54.
        {"seven", 2, 7, 0, 7, {0, 51, 102, 153, 204, 255, 306}},
        {"four", 1, 4, 0, 4, {0, 90, 180, 270}},
        {"three", 1, 3, 0, 3, {0, 120, 240}},
        // No explicit rows: the copy read is zero, so the ring is empty.
        {"no rows asked", 0, 7, 0, 0, {}},
        {"negative ring count", 2, -4, 0, 0, {}},
        // Rings that could only hold flat or overlapping triangles.
        {"two", 1, 2, 1, 0, {}},
        {"one", 1, 1, 1, 0, {}},
        {"thousand", 1, 1000, 1, 0, {}},
        {"huge", 1, std::numeric_limits<int32_t>::max(), 1, 0, {}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto paver = trirow::paverOver({{1.0, -2.0}}, {0.5}, {9});
        PointRecordMap points;
        points[8] = ringRecord(9, c.rows, c.ring);
        paver->m_pPointRecords = &points;
        RingRun run = paveRing(*paver);
        EXPECT_EQ(c.answer, run.answer);
        // After a refusal only the answer is specified here, so the lists and the next loop are
        // not examined.
        if (c.answer != 0)
            continue;
        EXPECT_EQ(c.nodes, run.newNodes);
        EXPECT_EQ(c.nodes, run.next.m_nNodes);
        ASSERT_EQ(static_cast<size_t>(c.nodes) + 1, run.nodes.size());
        EXPECT_EQ(static_cast<size_t>(c.nodes), run.elements.size());
        for (int i = 0; i < c.nodes; ++i) {
            const double a = c.stepsDegrees[i] * trirow::kPi / 180.0;
            EXPECT_NEAR(1.0 + 0.5 * std::cos(a), run.nodes[i + 1].u, 1e-12);
            EXPECT_NEAR(-2.0 + 0.5 * std::sin(a), run.nodes[i + 1].v, 1e-12);
        }
        // This includes the closing triangle, which takes up the rounding: for seven nodes it
        // spans 360 - 306 = 54 degrees and still turns counter-clockwise.
        for (const MeshElement2D& e : run.elements)
            EXPECT_GT(trirow::doubleArea(run.nodes, e), 0.0);
    }
}

// An attached map without an entry for the point differs from having no map: the ring is empty
// instead of getting the six default nodes, and the call still succeeds.
TEST(PointRing, PointWithoutRecordInTheMapGetsAnEmptyRing)
{
    auto paver = trirow::paverOver({{0.0, 0.0}}, {1.0}, {3});
    PointRecordMap points;
    points[0] = ringRecord(1, 2, 5);  // another point's record
    paver->m_pPointRecords = &points;
    RingRun run = paveRing(*paver);
    EXPECT_EQ(0, run.answer);
    EXPECT_EQ(0, run.next.m_nNodes);
    EXPECT_TRUE(run.elements.empty());
    EXPECT_EQ(1u, run.nodes.size());
}

TEST(PointRing, FixedRowMarksTheRingTriangles)
{
    auto paver = trirow::paverOver({{0.0, 0.0}}, {1.0});
    paver->m_iFixedRow = 1;
    RingRun run = paveRing(*paver);
    ASSERT_EQ(0, run.answer);
    ASSERT_EQ(6u, run.elements.size());
    // A fixed row is marked by kind 3 on its triangles, where an ordinary ring leaves kind 0.
    for (const MeshElement2D& e : run.elements)
        EXPECT_EQ(3, e.kind);
}

TEST(PointRing, UnusablePointsFail)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The size is the ring's radius, so it must be positive. Not-a-number needs care because a
    // plain test for size <= 0 is false for it and would let it through.
    const std::vector<std::pair<Pt, double>> cases = {
        {{0.0, 0.0}, 0.0}, {{0.0, 0.0}, -1.0}, {{0.0, 0.0}, nan}, {{nan, 0.0}, 1.0}};
    for (const auto& c : cases) {
        auto paver = trirow::paverOver({c.first}, {c.second});
        RingRun run = paveRing(*paver);
        EXPECT_EQ(1, run.answer);
        EXPECT_TRUE(run.elements.empty());
        EXPECT_EQ(0, run.next.m_nNodes);
    }
}

TEST(PointRing, RingStepsRefuseWrongCallers)
{
    auto two = trirow::paverOver({{0, 0}, {1, 0}});
    PaveNodeList nodes;
    PaveElementList elements;
    CPassContourloop next;
    // The ring is defined for a loop of exactly one node, so a loop of two is refused like a null
    // paver or a null node list.
    EXPECT_EQ(1, pavePointRing(two.get(), &nodes, &elements, &next));
    EXPECT_EQ(1, pavePointRing(nullptr, &nodes, &elements, &next));
    auto one = trirow::paverOver({{0, 0}});
    EXPECT_EQ(1, pavePointRing(one.get(), nullptr, &elements, &next));
    // Triangles over ring nodes that are not in the list.
    trirow::registerLoop(*one, nodes);
    // The list holds just the centre here, so six ring nodes would be read past its end; the count
    // has to be checked against the list first.
    EXPECT_EQ(1, createPointRingTriangles(6, one.get(), &nodes, &elements));
    // These three records make the list long enough for a ring of three, so it is now the id 0 of
    // the first one that causes the refusal.
    nodes.push_back(trirow::nodeRecord(0, 1, 0));
    nodes.push_back(trirow::nodeRecord(7, 0, 1));
    nodes.push_back(trirow::nodeRecord(8, -1, 0));
    EXPECT_EQ(1, createPointRingTriangles(3, one.get(), &nodes, &elements));
    nodes[1].id = 6;
    nodes[2].id = 6;  // two equal ids: that triangle is skipped
    EXPECT_EQ(0, createPointRingTriangles(3, one.get(), &nodes, &elements));
    // Of the pairs 6-6, 6-8 and 8-6 around the ring the first is dropped, leaving two triangles.
    // The total also shows that the refused calls before left no elements behind.
    EXPECT_EQ(2u, elements.size());
}

}  // namespace
