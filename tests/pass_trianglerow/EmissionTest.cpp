// Emission of a corner's planned triangles and the flatness test.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "TriangleRowFixtures.h"

namespace {

using trirow::planned;

// Nodes 1..6: a unit right triangle 1-2-3, node 4 nearly on the line 1-2,
// node 5 far away, node 6 at node 1's place.
PaveNodeList emissionNodes()
{
    return {trirow::nodeRecord(1, 0, 0), trirow::nodeRecord(2, 1, 0), trirow::nodeRecord(3, 0, 1),
            trirow::nodeRecord(4, 0.5, 0.004), trirow::nodeRecord(5, 3, 3), trirow::nodeRecord(6, 0, 0)};
}

// A tolerance of 0 selects the relative limit, 1% of the squared first edge, while a positive one
// is compared directly with twice the signed area. Triangle 1-2-3 has twice the area 1, so a
// tolerance of 1.5 calls it flat; the sliver's 0.004 still passes a tolerance of 0.001. Corners
// 1-6-3 give area 0 against a limit of 0 and count as flat, so equality falls on the flat side.
TEST(IsTriangleFlat, InvertedOrFlatterThanTheTolerance)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct FlatCase {
        const char* name;
        double tolerance;
        std::vector<int32_t> ids;
        // Records added to the node list for one case. A comparison with not-a-number is false, so
        // that corner is reported flat only if the test asks for an area above the limit rather
        // than for one below it.
        PaveNodeList extra;
        bool flat;
    };
    const std::vector<FlatCase> cases = {
        {"counter-clockwise", 0.0, {1, 2, 3}, {}, false},
        {"clockwise", 0.0, {1, 3, 2}, {}, true},
        // Twice the area 0.004 is below 1% of |P0 P1|^2 = 0.01.
        {"sliver", 0.0, {1, 2, 4}, {}, true},
        {"sliver under a smaller explicit tolerance", 0.001, {1, 2, 4}, {}, false},
        {"explicit tolerance above twice the area", 1.5, {1, 2, 3}, {}, true},
        {"coincident corners", 0.0, {1, 6, 3}, {}, true},
        {"unknown node", 0.0, {1, 2, 99}, {}, false},
        {"not-a-number corner", 0.0, {1, 2, 7}, {trirow::nodeRecord(7, nan, 1.0)}, true},
    };
    for (const FlatCase& c : cases) {
        SCOPED_TRACE(c.name);
        PaveNodeList nodes = emissionNodes();
        nodes.insert(nodes.end(), c.extra.begin(), c.extra.end());
        const MeshElement2D e = trirow::triangle(1, c.ids[0], c.ids[1], c.ids[2]);
        EXPECT_EQ(c.flat, isTriangleFlat(c.tolerance, &nodes, e));
    }
    // Scale does not change the answer.
    for (double scale : {1e-4, 1e4}) {
        // Twice the area and the squared edge both grow with the square of the scale. At 1e4 the
        // sliver has 4e5 against a limit of 1e6, and at 1e-4 triangle 1-2-3 has 1e-8 against
        // 1e-10; a fixed limit could not give the same answers at both scales.
        PaveNodeList nodes = emissionNodes();
        for (MeshNode2D& r : nodes) {
            r.u *= scale;
            r.v *= scale;
        }
        EXPECT_FALSE(isTriangleFlat(0.0, &nodes, trirow::triangle(1, 1, 2, 3)));
        EXPECT_TRUE(isTriangleFlat(0.0, &nodes, trirow::triangle(1, 1, 2, 4)));
    }
}

// The fan count is held apart from the fans, so that a case can fill a fan slot that the count
// does not cover.
struct EmitCase {
    const char* name;
    int triangleState;
    PaveTriangleItem triangle;
    int fanCount;
    std::vector<PaveTriangleItem> fans;
    int duplicateCheck;
    int answer;
    std::vector<std::vector<int32_t>> appended;  // after the two elements already there
};

// Repeated ids and flat triangles are treated differently: 1-2-2 is passed over with answer 0,
// although its area is zero, whereas 1-2-4 fails the corner. The skip therefore has to come before
// the flatness test. Id 0 needs a check of its own, since a triangle over an unknown node is not
// judged flat.
TEST(EmitCornerTriangles, AppendsThePlanOrEmptiesTheListOnFailure)
{
    // Stands for a fan slot that was never filled; it is an error only when the fan count covers
    // it.
    const PaveTriangleItem none{};
    const std::vector<EmitCase> cases = {
        {"triangle only", 1, planned(1, 2, 3), 0, {}, 0, 0, {{1, 2, 3}}},
        {"triangle not planned", 0, planned(1, 2, 3), 0, {}, 0, 0, {}},
        {"no triangle marked", -1, planned(1, 2, 3), 0, {}, 0, 0, {}},
        {"repeated ids are skipped", 1, planned(1, 2, 2), 0, {}, 0, 0, {}},
        {"triangle and three fans", 1, planned(1, 2, 3), 3,
         {planned(2, 5, 3), planned(1, 2, 5), planned(3, 1, 5)}, 0, 0,
         {{1, 2, 3}, {2, 5, 3}, {1, 2, 5}, {3, 1, 5}}},
        {"fans only", 0, none, 2, {planned(2, 5, 3), planned(1, 2, 5)}, 0, 0, {{2, 5, 3}, {1, 2, 5}}},
        {"a negative fan count makes no fan", 0, none, -1, {planned(2, 5, 3)}, 0, 0, {}},
        {"inverted triangle", 1, planned(1, 3, 2), 0, {}, 0, 1, {}},
        {"flat triangle", 1, planned(1, 2, 4), 0, {}, 0, 1, {}},
        {"absent id", 1, planned(1, 0, 3), 0, {}, 0, 1, {}},
        {"counted fan left empty", 1, planned(1, 2, 3), 2, {planned(2, 5, 3), none}, 0, 1, {}},
        {"inverted second fan", 0, none, 2, {planned(2, 5, 3), planned(2, 1, 5)}, 0, 1, {}},
        // The last two of the four elements already there are 1-2-5 and 2-5-3.
        {"repeated first fan is left out with the check", 0, none, 2, {planned(3, 2, 5), planned(1, 2, 5)}, 1, 0,
         {{1, 2, 5}}},
        {"repeated first fan is kept without the check", 0, none, 1, {planned(3, 2, 5)}, 0, 0, {{3, 2, 5}}},
    };
    for (const EmitCase& c : cases) {
        SCOPED_TRACE(c.name);
        PaveNodeList nodes = emissionNodes();
        // Both lists are built anew for each case because a failure empties the element list,
        // including these four earlier elements. The duplicate check finds 3-2-5 in element 4,
        // which is 2-5-3 from another starting node. The second fan 1-2-5 repeats element 3 and is
        // still appended, so that check does not extend to it.
        PaveElementList elements = {trirow::triangle(1, 1, 2, 3), trirow::triangle(2, 1, 2, 3),
                                    trirow::triangle(3, 1, 2, 5), trirow::triangle(4, 2, 5, 3)};
        PaveCornerRecord record;
        initPaveCorner(&record);
        record.triangleState = c.triangleState;
        record.triangle = c.triangle;
        record.fanCount = c.fanCount;
        for (size_t k = 0; k < c.fans.size(); ++k)
            record.fan[k] = c.fans[k];
        const int answer = emitCornerTriangles(&record, &nodes, &elements, c.duplicateCheck);
        EXPECT_EQ(c.answer, answer);
        // One bad triangle discards the whole list: in the inverted second fan case the good first
        // fan goes too. Nothing is left to index, so the checks below are passed over.
        if (c.answer != 0) {
            EXPECT_TRUE(elements.empty());
            continue;
        }
        ASSERT_EQ(4 + c.appended.size(), elements.size());
        for (size_t k = 0; k < c.appended.size(); ++k) {
            const MeshElement2D& e = elements[4 + k];
            // Ids continue from the list's size, so the first triangle after four elements gets id
            // 5.
            EXPECT_EQ(static_cast<int32_t>(5 + k), e.id);
            EXPECT_EQ(3, e.nodeCount);
            EXPECT_EQ(c.appended[k][0], e.nodes[0]);
            EXPECT_EQ(c.appended[k][1], e.nodes[1]);
            EXPECT_EQ(c.appended[k][2], e.nodes[2]);
            EXPECT_EQ(0, e.nodes[3]);
            EXPECT_EQ(0, e.kind);
        }
    }
}

TEST(EmitCornerTriangles, FindsNodesThroughThePaverIndexEvenAfterTheListLostRecords)
{
    auto paver = trirow::paverOver({{0, 0}, {1, 0}, {0, 1}});
    PaveNodeList nodes;
    trirow::registerLoop(*paver, nodes);
    paver->addNodeRecord(trirow::nodeRecord(9, 5, 5), 0, nodes);
    nodes.pop_back();  // the index still names position 3
    // Node 10 enters the list without being registered, so the paver's index has no entry for it
    // and the lookup must fall back on searching the list. It also takes position 3, where the
    // index still expects node 9.
    nodes.push_back(trirow::nodeRecord(10, 1, 1));
    PaveElementList elements;
    PaveCornerRecord record;
    initPaveCorner(&record);
    record.triangleState = 1;
    record.triangle = planned(2, 10, 3);
    // The corners (1, 0), (1, 1), (0, 1) turn counter-clockwise with twice the area 1, so the
    // triangle is accepted once node 10 is found.
    EXPECT_EQ(0, emitCornerTriangles(&record, &nodes, &elements, 0, paver.get()));
    ASSERT_EQ(1u, elements.size());
    // Node 9 is gone: a triangle over it is not judged flat, but the old
    // index entry must not lend it node 10's place.
    EXPECT_FALSE(isTriangleFlat(0.0, &nodes, trirow::triangle(1, 1, 3, 9), paver.get()));
    EXPECT_EQ(1, emitCornerTriangles(nullptr, &nodes, &elements, 0));
}

}  // namespace
