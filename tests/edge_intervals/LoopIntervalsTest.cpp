// Interval assignment over mesh loops: totals, spreading a total by length,
// the host-prescribed counts of holes, minimum counts of loops of few edges,
// matched seam sides of a cylindrical face and the driving mapped sides.
#include <numbers>
#include <vector>

#include "EdgeIntervalsFixture.h"

namespace edge_intervals_test {

// A hole whose edge has a host interval count gets round(length / host size)
// intervals (rest above one half rounds up) when the face is made.
TEST_F(EdgeIntervalsTest, HoleWithHostCountGetsLengthOverSizeWhenTheFaceIsMade)
{
    // The ratio of the circle's length to the host size, which line by line becomes the size
    // length / sizes in the hook below; intervals is the count that ratio must round to.
    struct Case {
        double sizes;
        int intervals;
    };
    for (const Case c : {Case{2.5, 2}, Case{2.51, 3}, Case{3.2, 3}}) {
        SCOPED_TRACE(c.sizes);
        restart();
        qorhost::ReferenceGeometry g = qorhost::ReferenceGeometry::plateWithCircularHole();
        // The id is read here because g is moved into faceOf() further down and can't be relied on
        // after that.
        const int circle = g.faces()[0].loops[1].edges[0];
        const double length = 4.0 * std::numbers::pi;
        // The host names 4 intervals for the circle, yet the expected counts are 2 and 3. The host
        // count only marks the edge as one to be given a count; the number itself comes from
        // length over size. The hooks must be in place before faceOf(), since the count is set
        // while the face is made.
        host.meshEdge.on_queryIntervals = [circle](int id) { return id == circle ? 4 : 0; };
        host.meshEdge.on_queryEdgeValue = [circle](int id) { return id == circle ? 1.0 : 0.0; };
        // Dividing the length by the wanted ratio makes the quotient come back as that ratio: for
        // 3.2 the size is 4π / 3.2, about 3.93, and 4π / 3.93 is 3.2, which rounds to 3.
        host.meshEdge.on_querySize = [circle, length, c](int id) { return id == circle ? length / c.sizes : 0.0; };
        IMeshFace* face = faceOf(std::move(g));
        ASSERT_NE(face, nullptr);
        const std::vector<IMeshLoop*> loops = loopsOf(face);
        ASSERT_EQ(loops.size(), 2u);
        EXPECT_EQ(loops[1]->queryNumIntervals(), c.intervals);
        EXPECT_EQ(meshEdge(circle)->queryIntervals(), c.intervals);
        // The outer loop is not given a count.
        EXPECT_EQ(loops[0]->queryNumIntervals(), 0);
    }
}

// The square hole (four edges of length 4) and the outer square (four of
// length 10) of the plate.
TEST_F(EdgeIntervalsTest, TotalIsSpreadByLengthKeepingPositiveCounts)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_NE(face, nullptr);
    const std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_EQ(loops.size(), 2u);
    IMeshLoop* outer = loops[0];
    IMeshLoop* hole = loops[1];
    EXPECT_EQ(hole->queryNumIntervals(), 0);

    // Each hole edge has 4 of the 16 units of length, so its share of 8 is 8 * 4 / 16 = 2. The
    // total is passed by pointer and must come back unchanged, which also lets it be reused below.
    int eight = 8;
    hole->distributeIntervals(0, 0, &eight);
    EXPECT_EQ(eight, 8);
    for (IMeshEdge* edge : edgesOf(hole))
        EXPECT_EQ(edge->queryIntervals(), 2);
    EXPECT_EQ(hole->queryNumIntervals(), 8);

    // A positive count stays; the others share the rest.
    std::vector<IMeshEdge*> sides = edgesOf(outer);
    int four = 4;
    // Fixing 4 of the 10 intervals on one side leaves 6 for three sides of equal length, so each
    // of them gets 2.
    sides[0]->setFixedIntervals(&four);
    int ten = 10;
    outer->distributeIntervals(0, 0, &ten);
    EXPECT_EQ(sides[0]->queryIntervals(), 4);
    for (size_t i = 1; i < sides.size(); ++i)
        EXPECT_EQ(sides[i]->queryIntervals(), 2);
    EXPECT_EQ(outer->queryNumIntervals(), 10);

    // Resetting first releases the working counts, which a raise alone
    // would keep.
    for (IMeshEdge* edge : edgesOf(hole)) {
        // The hole's edges hold 2 each from the first spread; raising them to 5 gives 4 * 5 = 20,
        // well above the 8 spread next.
        int five = 5;
        edge->raiseIntervals(&five);
    }
    EXPECT_EQ(hole->queryNumIntervals(), 20);
    // The first argument asks for the reset. With the counts released, 8 is spread afresh as 2 per
    // edge instead of staying at 20.
    hole->distributeIntervals(1, 0, &eight);
    EXPECT_EQ(hole->queryNumIntervals(), 8);

    // Apply mode 1 hands the counts out as requested node counts.
    int twelve = 12;
    // Twelve over four equal edges is 3 each, read back through the requested node count because
    // the second argument selects where the result is stored.
    hole->distributeIntervals(1, 1, &twelve);
    for (IMeshEdge* edge : edgesOf(hole))
        EXPECT_EQ(edge->queryRequestedNodeCount(), 3);
}

// One loop of one circular edge of length 10 with element size 5 (h is the
// length over the minimum count).
TEST_F(EdgeIntervalsTest, LoopOfOneEdgeIsOfferedLengthOverMinimum)
{
    struct Case {
        const char* name;
        int elementType;
        int quadOnly;
        double edgeSize;
        bool requested;
        double expected;
    };
    // With length 10, h is 10 / 4 = 2.5 for quads under quad-only and 10 / 3 = 3.33 otherwise.
    // Sizes 3.0 and 3.4 lie on either side of 3.33, so the first stays and the second drops to
    // 3.33.
    const Case cases[] = {
        {"quads, quad-only: minimum 4", 4, 1, 5.0, false, 2.5},
        {"quads without quad-only: minimum 3", 4, 0, 5.0, false, 10.0 / 3.0},
        {"triangles under quad-only: minimum 3", 3, 1, 5.0, false, 10.0 / 3.0},
        {"mean size not above h: nothing", 4, 0, 3.0, false, 3.0},
        {"size just above h is lowered to h", 4, 0, 3.4, false, 10.0 / 3.0},
        {"every edge has a requested count: nothing", 4, 1, 5.0, true, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        host.meshFace.on_queryElementType = [&c](int) { return c.elementType; };
        host.meshOptions.on_queryQuadOnlyOption = [&c]() { return c.quadOnly; };
        IMeshFace* face = faceOf(disk(10.0));
        ASSERT_NE(face, nullptr);
        const std::vector<IMeshLoop*> loops = loopsOf(face);
        ASSERT_EQ(loops.size(), 1u);
        IMeshEdge* edge = edgesOf(loops[0]).at(0);
        // The expected sizes are worked out from a length of 10, so a disk of another
        // circumference has to stop the test here.
        ASSERT_NEAR(edge->queryLength(), 10.0, 1e-12);
        edge->setElementSize(c.edgeSize);
        if (c.requested)
            edge->setRequestedNodeCount(6);
        // The return value is 0 whether or not a size was lowered, so the effect can only be read
        // from the element size.
        EXPECT_EQ(loops[0]->enforceMinimumIntervals(), 0);
        EXPECT_NEAR(edge->queryElementSize(), c.expected, 1e-12);
    }
}

TEST_F(EdgeIntervalsTest, LoopWithEnoughEdgesIsLeftAlone)
{
    // Quads under quad-only give the highest minimum used in these tests, 4, and the square's four
    // edges just meet it.
    host.meshFace.on_queryElementType = [](int) { return 4; };
    host.meshOptions.on_queryQuadOnlyOption = []() { return 1; };
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::unitSquare());
    ASSERT_NE(face, nullptr);
    IMeshLoop* loop = loopsOf(face).at(0);
    for (IMeshEdge* edge : edgesOf(loop))
        edge->setElementSize(5.0);
    loop->enforceMinimumIntervals();
    for (IMeshEdge* edge : edgesOf(loop)) {
        EXPECT_EQ(edge->queryElementSize(), 5.0);
        EXPECT_EQ(edge->queryIntervals(), 0);
    }
}

// A trapezoid marked cylindrical: its right edge is the master of its left
// edge, so the top (side A) and the bottom (side B) lie between them.  Edge
// and face sizes are 1.
TEST_F(EdgeIntervalsTest, MatchedSidesOfACylindricalFaceGetOneCount)
{
    struct Case {
        const char* name;
        double bottom;
        double top;
        double topSize;
        double bottomSize;
        bool throughMinimum;
    };
    // Sides of 3 and 4 brought to 6 intervals get sizes 3 / 6 = 0.5 and 4 / 6. Lengths 10 and 12
    // at size 1 already have 6 or more, and 4 / 1 exceeds the ratio limit of 3, so those two cases
    // keep size 1.
    const Case cases[] = {
        {"3 and 4: both to 6", 4.0, 3.0, 0.5, 4.0 / 6.0, false},
        {"the same through the loop minimum", 4.0, 3.0, 0.5, 4.0 / 6.0, true},
        {"10 and 12: both counts at least 6", 12.0, 10.0, 1.0, 1.0, false},
        {"1 and 4: ratio above 3", 4.0, 1.0, 1.0, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        qorhost::ReferenceGeometry g = trapezoid(c.bottom, c.top);
        // The edge order is bottom, right, top, left. It is copied before g is moved away.
        const std::vector<int> ids = g.faces()[0].loops[0].edges;
        IMeshFace* face = faceOf(std::move(g));
        ASSERT_NE(face, nullptr);
        face->queryGeomFace()->setCylindrical(1);
        IMeshEdge* bottom = meshEdge(ids[0]);
        IMeshEdge* right = meshEdge(ids[1]);
        IMeshEdge* top = meshEdge(ids[2]);
        IMeshEdge* left = meshEdge(ids[3]);
        left->setMasterEdge(right);
        for (IMeshEdge* edge : {bottom, right, top, left})
            edge->setElementSize(1.0);
        IMeshLoop* loop = loopsOf(face).at(0);
        // The loop minimum must lead to the same matching, even though this loop has four edges;
        // the direct call goes through CMeshLoop.
        if (c.throughMinimum)
            loop->enforceMinimumIntervals();
        else
            dynamic_cast<CMeshLoop*>(loop)->equaliseMatchedSides(face);
        EXPECT_NEAR(top->queryElementSize(), c.topSize, 1e-12);
        EXPECT_NEAR(bottom->queryElementSize(), c.bottomSize, 1e-12);
        // The seam sides take part only as master and slave; their own sizes must stay as set.
        EXPECT_EQ(right->queryElementSize(), 1.0);
        EXPECT_EQ(left->queryElementSize(), 1.0);
    }
}

TEST_F(EdgeIntervalsTest, MatchedSidesNeedACylindricalFaceWithOneMaster)
{
    // These are the lengths of the case above that does get matched, so a size still at 1 shows
    // that the face was turned away and not that there was nothing to change.
    qorhost::ReferenceGeometry g = trapezoid(4.0, 3.0);
    const std::vector<int> ids = g.faces()[0].loops[0].edges;
    IMeshFace* face = faceOf(std::move(g));
    ASSERT_NE(face, nullptr);
    meshEdge(ids[3])->setMasterEdge(meshEdge(ids[1]));
    for (int id : ids)
        meshEdge(id)->setElementSize(1.0);
    CMeshLoop* loop = dynamic_cast<CMeshLoop*>(loopsOf(face).at(0));
    // Planar: nothing.
    loop->equaliseMatchedSides(face);
    EXPECT_EQ(meshEdge(ids[2])->queryElementSize(), 1.0);
    // Cylindrical with two masters: nothing.
    face->queryGeomFace()->setCylindrical(1);
    // The second master must be set before the next call: marked cylindrical with only one master,
    // this face would be matched and the top would drop to 0.5.
    meshEdge(ids[2])->setMasterEdge(meshEdge(ids[0]));
    loop->equaliseMatchedSides(face);
    EXPECT_EQ(meshEdge(ids[2])->queryElementSize(), 1.0);
    EXPECT_EQ(meshEdge(ids[0])->queryElementSize(), 1.0);
}

class DrivingSidesTest : public EdgeIntervalsTest {
protected:
    // Gives null when no face could be made, so callers check the result before using it.
    IMeshLoop* squareLoop()
    {
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::unitSquare());
        return face ? loopsOf(face).at(0) : nullptr;
    }
};

TEST_F(DrivingSidesTest, SidesNeverSetGiveNone)
{
    IMeshLoop* loop = squareLoop();
    ASSERT_NE(loop, nullptr);
    ScriptedSide dummy(99);
    // Both slots start out non-null, so the null checks prove that the call itself clears them.
    ISuperMeshEdge* pair[2] = {&dummy, &dummy};
    EXPECT_EQ(loop->chooseDrivingSides(pair), 0);
    EXPECT_EQ(pair[0], nullptr);
    EXPECT_EQ(pair[1], nullptr);
}

// Pair 0/2 varies; pair 1/3 has kinds (6, 6) and always picks side 1.
TEST_F(DrivingSidesTest, KindsThenHardPointsThenSizesChoose)
{
    // A size of 0 stands for no size. The two counts, computed and required, can outweigh the
    // count that follows from length over size.
    struct Side {
        int kind;
        double length;
        int hardPoints;
        double size;
        int computed;
        int required;
    };
    struct Case {
        const char* name;
        Side first;
        Side second;
        int expected;  // 0 or 2
    };
    // Later rules are reached only on a tie in the earlier ones. By size, 10 / 1 beats 8 / 1; a
    // computed or required count of 12 on the second side beats that 10, and a computed 20 on the
    // first beats the 12. A full tie goes to the first side.
    const Case cases[] = {
        {"kinds 4, 5", {4, 1, 0, 0, 0, 0}, {5, 1, 0, 0, 0, 0}, 0},
        {"kinds 2, 4", {2, 1, 0, 0, 0, 0}, {4, 1, 0, 0, 0, 0}, 2},
        {"kinds 5, 3", {5, 1, 0, 0, 0, 0}, {3, 1, 0, 0, 0, 0}, 2},
        {"kinds 6, 5", {6, 1, 0, 0, 0, 0}, {5, 1, 0, 0, 0, 0}, 2},
        {"kinds 6, 6", {6, 1, 0, 0, 0, 0}, {6, 1, 0, 0, 0, 0}, 0},
        {"more hard points", {2, 1, 1, 0, 0, 0}, {2, 1, 3, 0, 0, 0}, 2},
        {"no size: the longer", {2, 1, 0, 0, 0, 0}, {2, 2, 0, 1, 0, 0}, 2},
        {"no size, equal lengths: the first", {2, 2, 0, 1, 0, 0}, {2, 2, 0, 0, 0, 0}, 0},
        {"more intervals by size", {2, 10, 0, 1, 0, 0}, {2, 8, 0, 1, 0, 0}, 0},
        {"fewer by size than the second's computed", {2, 10, 0, 1, 0, 0}, {2, 8, 0, 1, 12, 0}, 2},
        {"fewer than the second's required", {2, 10, 0, 1, 0, 0}, {2, 8, 0, 1, 0, 12}, 2},
        {"first's computed wins", {2, 10, 0, 1, 20, 0}, {2, 8, 0, 1, 0, 12}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshLoop* loop = squareLoop();
        ASSERT_NE(loop, nullptr);
        ScriptedSide s0(1, c.first.kind, c.first.length);
        ScriptedSide s1(2, 6);
        ScriptedSide s2(3, c.second.kind, c.second.length);
        ScriptedSide s3(4, 6);
        // The pair is a copy, but side is a pointer, so the writes reach s0 and s2 themselves.
        for (auto [side, spec] : {std::pair{&s0, c.first}, std::pair{&s2, c.second}}) {
            side->hardPoints = spec.hardPoints;
            side->elementSize = spec.size;
            side->computed = spec.computed;
            side->required = spec.required;
        }
        ISuperMeshEdge* sides[4] = {&s0, &s1, &s2, &s3};
        loop->setSides(sides);
        ISuperMeshEdge* pair[2] = {nullptr, nullptr};
        EXPECT_EQ(loop->chooseDrivingSides(pair), 2);
        EXPECT_EQ(pair[0], c.expected == 0 ? &s0 : &s2);
        EXPECT_EQ(pair[1], &s1);
        // The sides are locals of this iteration, so the loop has to let go of them before they
        // are destroyed.
        loop->setSides(nullptr);
    }
}

TEST_F(DrivingSidesTest, SettingSidesPairsOpposites)
{
    IMeshLoop* loop = squareLoop();
    ASSERT_NE(loop, nullptr);
    ScriptedSide s0(1), s1(2), s2(3), s3(4);
    ISuperMeshEdge* sides[4] = {&s0, &s1, &s2, &s3};
    // Setting the sides is enough to link index i with i + 2 in both directions; no choice has to
    // be made first.
    loop->setSides(sides);
    EXPECT_EQ(s0.opposite, &s2);
    EXPECT_EQ(s2.opposite, &s0);
    EXPECT_EQ(s1.opposite, &s3);
    EXPECT_EQ(s3.opposite, &s1);
    ISuperMeshEdge* out[4] = {};
    EXPECT_EQ(loop->getSides(out), 4);
    loop->setSides(nullptr);
    EXPECT_FALSE(loop->hasSides());
}

// Two fixed kinds with different node counts need node-copy slaves on the
// side without the nodes; otherwise the choice ends with the sides so far.
TEST_F(DrivingSidesTest, NodeCountConflictEndsTheChoice)
{
    struct Case {
        const char* name;
        bool conflictInFirstPair;
        bool copySlaves;
        int expected;
    };
    const Case cases[] = {
        {"copy slaves settle pair 0/2", true, true, 2},
        {"conflict in pair 0/2", true, false, 0},
        {"conflict in pair 1/3", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshLoop* loop = squareLoop();
        ASSERT_NE(loop, nullptr);
        ScriptedSide s0(1, 4), s1(2, 4), s2(3, 4), s3(4, 4);
        // Only the pair under test gets the conflicting kinds 1 and 3 and the node counts 5 and 0.
        // The other pair keeps kinds 4 and 4, a tie that its first side wins.
        ScriptedSide& a = c.conflictInFirstPair ? s0 : s1;
        ScriptedSide& b = c.conflictInFirstPair ? s2 : s3;
        a.kind = 1;
        b.kind = 3;
        a.nodes = 5;
        b.nodes = 0;
        // The slaves go on b because it is the side without nodes.
        b.copySlaves = c.copySlaves;
        ISuperMeshEdge* sides[4] = {&s0, &s1, &s2, &s3};
        loop->setSides(sides);
        ISuperMeshEdge* pair[2] = {nullptr, nullptr};
        EXPECT_EQ(loop->chooseDrivingSides(pair), c.expected);
        // A conflict in pair 1/3 comes after pair 0/2 is settled, so s0 stays in the result and
        // the count is 1.
        EXPECT_EQ(pair[0], c.expected >= 1 ? &s0 : nullptr);
        EXPECT_EQ(pair[1], c.expected == 2 ? &s1 : nullptr);
        loop->setSides(nullptr);
    }

    // A null side gives none.
    restart();
    IMeshLoop* loop = squareLoop();
    ScriptedSide s0(1, 4), s1(2, 4), s2(3, 4);
    // The gap is in pair 1/3, but unlike a conflict there it also discards pair 0/2: the count is
    // 0 and the first slot stays null.
    ISuperMeshEdge* sides[4] = {&s0, &s1, &s2, nullptr};
    loop->setSides(sides);
    ISuperMeshEdge* pair[2] = {nullptr, nullptr};
    EXPECT_EQ(loop->chooseDrivingSides(pair), 0);
    EXPECT_EQ(pair[0], nullptr);
    loop->setSides(nullptr);
}

}  // namespace edge_intervals_test
