// Rows paved around holes whose row records ask for them and around inner
// loops with row counts: one row per loop and pass, the passes ending when
// the first paves nothing, the fronts replacing the working records.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PaverWorkingLoops.h"
#include "pass_holerows.h"
#include "pass_innerrows.h"
#include "pass_pointrows.h"
#include "qor_error.h"

namespace {

using qorhost::PaverWorkingLoops;
using qorhost::PlaneLoop;
using qorhost::squareLoop;

class HoleAndInnerRowsTest : public ReferenceHostTestBase {};

// A 40 x 40 plate (spacing 1) with an 8 x 8 hole in the middle (32 nodes).
std::vector<PlaneLoop> plateWithSquareHole()
{
    return {squareLoop(0, 0, 40, 40), squareLoop(16, 16, 8, 8)};
}

int holeRows(PaverWorkingLoops& face, std::vector<HoleRowRecord>& holes)
{
    return holeRowStep(&face.context, holes.data(), face.done.data(), face.loopCount(), face.loops.data());
}

TEST_F(HoleAndInnerRowsTest, AHoleGetsTheRowsItsRecordAsksOnePerPass)
{
    const struct {
        int asked;
        int nodes;  // the hole's front after the rows
    } cases[] = {{1, 40}, {2, 48}, {3, 56}};
    for (const auto& c : cases) {
        PaverWorkingLoops face(plateWithSquareHole(), 1.0, 4);
        const double before = face.meanDistance(1, 20.0, 20.0);
        std::vector<HoleRowRecord> holes(2);
        holes[1].iFlag = 1;
        holes[1].iRowsAsked = c.asked;
        ASSERT_EQ(holeRows(face, holes), 0) << c.asked;
        EXPECT_EQ(holes[1].iRowsDone, c.asked);
        EXPECT_EQ(face.done[1], 0);
        EXPECT_EQ(face.loops[1].iNodeCount, c.nodes);
        // Each row lies about one size further out.
        const double grown = face.meanDistance(1, 20.0, 20.0) - before;
        EXPECT_GT(grown, 0.8 * c.asked);
        EXPECT_LT(grown, 1.5 * c.asked);
        EXPECT_EQ(face.turnedElements(), 0);
        // The outer loop is never paved here.
        EXPECT_EQ(face.loop(0), plateWithSquareHole()[0]);
        for (int i = 0; i < face.loops[1].iNodeCount; ++i)
            ASSERT_GT(face.loops[1].pdSizes[i], 0.0);
    }
}

TEST_F(HoleAndInnerRowsTest, HolesThatAskNothingAreLeftAlone)
{
    const struct {
        const char* name;
        int flag, asked, done;
        int doneFlag;
        int loopCount;
    } cases[] = {
        {"flag 0", 0, 2, 0, 0, 2},  {"flag 2", 2, 2, 0, 0, 2},       {"no rows asked", 1, 0, 0, 0, 2},
        {"all rows done", 1, 2, 2, 0, 2}, {"loop done", 1, 2, 0, 1, 2}, {"outer loop only", 1, 2, 0, 0, 1},
    };
    for (const auto& c : cases) {
        PaverWorkingLoops face(plateWithSquareHole(), 1.0, 4);
        std::vector<HoleRowRecord> holes(2);
        holes[1].iFlag = c.flag;
        holes[1].iRowsAsked = c.asked;
        holes[1].iRowsDone = c.done;
        face.done[1] = c.doneFlag;
        const PlaneLoop before = face.loop(1);
        EXPECT_EQ(holeRowStep(&face.context, holes.data(), face.done.data(), c.loopCount, face.loops.data()), 0)
            << c.name;
        EXPECT_TRUE(face.context.elements.empty()) << c.name;
        EXPECT_EQ(face.loop(1), before) << c.name;
        EXPECT_EQ(holes[1].iRowsDone, c.done) << c.name;
    }
    PaverWorkingLoops face(plateWithSquareHole(), 1.0, 4);
    EXPECT_EQ(holeRowStep(&face.context, nullptr, face.done.data(), 2, face.loops.data()), 0);
    EXPECT_TRUE(face.context.elements.empty());
}

// A hole half a row from the plate's edge cannot get its first row: it is
// done, no further pass runs, and the other hole asking rows keeps none
// from the later passes either.
TEST_F(HoleAndInnerRowsTest, NoRowInTheFirstPassEndsThePasses)
{
    PaverWorkingLoops face({squareLoop(0, 0, 40, 40), squareLoop(0.5, 16, 8, 8)}, 1.0, 4);
    std::vector<HoleRowRecord> holes(2);
    holes[1].iFlag = 1;
    holes[1].iRowsAsked = 3;
    const PlaneLoop before = face.loop(1);
    ASSERT_EQ(holeRows(face, holes), 0);
    EXPECT_EQ(face.done[1], 1);
    EXPECT_EQ(holes[1].iRowsDone, 0);
    EXPECT_EQ(face.loop(1), before);
    EXPECT_TRUE(face.context.elements.empty());
}

int innerRows(PaverWorkingLoops& face, int passes)
{
    return paveInnerLoopRows(&face.context, passes, face.flags.data(), face.done.data(), face.rowCounts.data(),
                             face.loopCount(), face.loops.data());
}

// A point and a small hole asking three rows each get one row per pass,
// as many as the pass count allows; the fronts' nodes end free (kind 0),
// also where the rows stored them as boundary nodes (mesher code 10).
TEST_F(HoleAndInnerRowsTest, InnerLoopsGetOneRowPerPassUpToTheirCount)
{
    const struct {
        int passes;
        int regionResult;
        int pointNodes, holeNodes;
    } cases[] = {{1, 0, 8, 24}, {2, 0, 16, 32}, {3, 0, 24, 40}, {5, 0, 24, 40}, {2, 10, 16, 32}};
    for (const auto& c : cases) {
        PaverWorkingLoops face({squareLoop(0, 0, 40, 40), {{20.0, 20.0}}, squareLoop(5, 5, 4, 4)}, 1.0, 4);
        face.context.regionResult = c.regionResult;
        face.flags = {0, 1, 1};
        face.rowCounts = {0, 3, 3};
        ASSERT_EQ(innerRows(face, c.passes), 0) << c.passes;
        EXPECT_EQ(face.loops[1].iNodeCount, c.pointNodes) << c.passes;
        EXPECT_EQ(face.loops[2].iNodeCount, c.holeNodes) << c.passes;
        EXPECT_EQ(face.done, (std::vector<int>{0, 0, 0})) << c.passes;
        EXPECT_EQ(face.turnedElements(), 0) << c.passes;
        for (int k = 1; k <= 2; ++k)
            for (int i = 0; i < face.loops[static_cast<size_t>(k)].iNodeCount; ++i)
                ASSERT_EQ(face.kindOf(face.loops[static_cast<size_t>(k)].piIds[i]), 0)
                    << c.passes << " loop " << k << " node " << i;
    }
}

TEST_F(HoleAndInnerRowsTest, InnerLoopsThatCannotBePavedStopThePasses)
{
    // Only the outer loop: nothing.
    {
        PaverWorkingLoops face({squareLoop(0, 0, 40, 40)}, 1.0, 4);
        face.flags = {1};
        face.rowCounts = {3};
        EXPECT_EQ(innerRows(face, 3), 0);
        EXPECT_TRUE(face.context.elements.empty());
    }
    // A point half a size from the edge: its ring would cross the edge.
    // It is done at once, its node free, the loop as it was.
    PaverWorkingLoops face({squareLoop(0, 0, 40, 40), {{20.0, 0.5}}, squareLoop(5, 5, 4, 4)}, 1.0, 4);
    face.flags = {0, 1, 0};
    face.rowCounts = {0, 3, 3};
    EXPECT_EQ(innerRows(face, 3), 0);
    EXPECT_EQ(face.done, (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(face.context.elements.empty());
    EXPECT_EQ(face.loops[1].iNodeCount, 1);
    EXPECT_EQ(face.kindOf(face.loops[1].piIds[0]), 0);
    // The hole that asks nothing keeps its loop and boundary kind.
    EXPECT_EQ(face.loops[2].iNodeCount, 16);
    EXPECT_EQ(face.kindOf(face.loops[2].piIds[0]), 7);
}

}  // namespace

namespace {

// Any allocation failing on the way: each step ends with 0 or 28 (thrown
// or answered) and every working record still holds a whole loop.
TEST_F(HoleAndInnerRowsTest, AllocationFailuresLeaveWholeLoops)
{
    enum Step { Holes, Inner, Points };
    for (const Step step : {Holes, Inner, Points}) {
        for (long k = 1; k <= 150; ++k) {
            PaverWorkingLoops face({squareLoop(0, 0, 40, 40), squareLoop(16, 16, 8, 8), {{6.0, 6.0}}}, 1.0, 4);
            std::vector<HoleRowRecord> holes(3);
            holes[1].iFlag = 1;
            holes[1].iRowsAsked = 2;
            face.addPointRequest(2, 2, 6, {1.0, 1.0}, 0.0);
            face.flags = {0, 0, 1};
            face.rowCounts = {0, 0, 2};
            int code = 0;
            SM_test_fail_allocation_after(k);
            try {
                if (step == Holes)
                    code = holeRows(face, holes);
                else if (step == Inner)
                    code = innerRows(face, 2);
                else
                    code = pavePointLoopRows(&face.context, &face.points, face.flags.data(), face.done.data(),
                                             face.rowCounts.data(), face.loopCount(), face.loops.data());
            } catch (...) {
                code = qorCodeOfCurrentException();
            }
            SM_test_fail_allocation_after(0);
            EXPECT_TRUE(code == 0 || code == 28) << step << " " << k << ": " << code;
            for (const LoopRecord2D& r : face.loops) {
                ASSERT_GE(r.iNodeCount, 1) << step << " " << k;
                ASSERT_TRUE(r.piIds != nullptr && r.pdU != nullptr && r.pdV != nullptr && r.pdSizes != nullptr);
                for (int i = 0; i < r.iNodeCount; ++i)
                    ASSERT_TRUE(std::isfinite(r.pdU[i]) && std::isfinite(r.pdV[i])) << step << " " << k;
            }
        }
    }
}

}  // namespace
