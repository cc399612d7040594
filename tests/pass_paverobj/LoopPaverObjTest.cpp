// The loop paver object: creation, setters, slit and pinch tests on loops
// with repeated ids, loop measures, and that nothing writes past an array.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DContext.h"
#include "pass_loopobj.h"

namespace {

// Input for one loop as four parallel arrays: entry i of each belongs to the same visit of a node.
// An id may come more than once, and each visit then has its own entry.
struct PaverLoop {
    std::vector<int32_t> ids;
    std::vector<double> u, v, w;
};

// Ids with points on a circle (distinct ids) or along a line (for slits).
PaverLoop ringLoop(const std::vector<int32_t>& ids, double radius = 1.0)
{
    PaverLoop loop{ids, {}, {}, {}};
    const double n = static_cast<double>(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The angle follows the position in the loop, not the id, so two visits of one id get
        // different points. Slit and pinch tests built on this helper therefore depend on the ids
        // and not on coinciding coordinates.
        const double a = 2.0 * M_PI * static_cast<double>(i) / n;
        loop.u.push_back(radius * std::cos(a));
        loop.v.push_back(radius * std::sin(a));
        loop.w.push_back(0.5);
    }
    return loop;
}

// Points placed by id on the u axis: a loop that runs out and back over the
// same ids encloses no area.
PaverLoop lineLoop(const std::vector<int32_t>& ids)
{
    PaverLoop loop{ids, {}, {}, {}};
    for (int32_t id : ids) {
        loop.u.push_back(static_cast<double>(id));
        loop.v.push_back(0.0);
        loop.w.push_back(1.0);
    }
    return loop;
}

// Returns a raw pointer that the caller has to hand to deleteLoopPaver, which PaverPtr does. The
// paver keeps its own arrays, so a temporary such as unitSquare() may be passed and be gone by the
// next statement.
CPassLoopPaverObj* makePaver(const PaverLoop& loop)
{
    return createLoopPaver(static_cast<int>(loop.ids.size()), loop.ids.data(), loop.u.data(), loop.v.data(),
                           loop.w.data());
}

struct PaverDeleter {
    void operator()(CPassLoopPaverObj* paver) const { deleteLoopPaver(paver); }
};
using PaverPtr = std::unique_ptr<CPassLoopPaverObj, PaverDeleter>;

// Counter-clockwise from the origin, with each node size equal to the side, so sizes and edge
// lengths agree unless a test changes one of them.
PaverLoop unitSquare(double side = 1.0)
{
    return PaverLoop{{1, 2, 3, 4}, {0, side, side, 0}, {0, 0, side, side}, {side, side, side, side}};
}

}  // namespace

TEST(LoopPaverCreation, CountsAtOrBelowZeroGiveNullAndFiveHoldsFifty)
{
    // The count alone decides: 0 is refused with null arrays and -3 is refused although the arrays
    // are real.
    EXPECT_EQ(createLoopPaver(0, nullptr, nullptr, nullptr, nullptr), nullptr);
    const int32_t ids[1] = {1};
    const double zero[1] = {0.0};
    EXPECT_EQ(createLoopPaver(-3, ids, zero, zero, zero), nullptr);

    const PaverLoop loop = ringLoop({1, 2, 3, 4, 5});
    PaverPtr paver(makePaver(loop));
    ASSERT_NE(paver, nullptr);
    EXPECT_EQ(paver->m_nNodes, 5);
    // Ten entries are reserved per node, 5 * 10 = 50, and the entries behind the loop start at
    // zero. m_nNodes, not the array size, tells how long the loop is.
    EXPECT_EQ(paver->m_NodeIds.size(), 50u);
    EXPECT_EQ(paver->m_U.size(), 50u);
    EXPECT_EQ(paver->m_V.size(), 50u);
    EXPECT_EQ(paver->m_W.size(), 50u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(paver->m_NodeIds[i], loop.ids[i]);
        EXPECT_EQ(paver->m_U[i], loop.u[i]);
        EXPECT_EQ(paver->m_W[i], loop.w[i]);
    }
    EXPECT_EQ(paver->m_NodeIds[5], 0);
    EXPECT_EQ(deleteLoopPaver(nullptr), 0);
}

TEST(LoopPaverCreation, DefaultsOfTheMembers)
{
    PaverPtr paver(makePaver(unitSquare()));
    EXPECT_TRUE(paver->m_bPaveSwitchA);
    EXPECT_TRUE(paver->m_bPaveSwitchB);
    EXPECT_FALSE(paver->m_bPaveSwitchC);
    EXPECT_FALSE(paver->m_bPaveSwitchD);
    EXPECT_EQ(paver->m_iSlit, 0);
    EXPECT_EQ(paver->m_iClassOverride, 0);
    EXPECT_EQ(paver->m_pfnSizeFunction, nullptr);
    EXPECT_TRUE(paver->m_ContourLoops.empty());
    EXPECT_FALSE(paver->isDone());
}

TEST(LoopPaverSetters, RowStateStoresOnlyPositiveArguments)
{
    PaverPtr paver(makePaver(unitSquare()));
    // A positive argument is stored; 0 and negative ones leave the member as it was. After these
    // two calls the pass index is still 2, since -1 was ignored, while the rows asked went from 4
    // to 3.
    paver->setRowState(2, 4, 0);
    paver->setRowState(-1, 3, 0);
    EXPECT_EQ(paver->m_iPassIndex, 2);
    EXPECT_EQ(paver->m_iRowsAsked, 3);
    EXPECT_EQ(paver->m_iDone, 0);
    paver->setRowState(0, 0, 1);
    EXPECT_TRUE(paver->isDone());
    EXPECT_EQ(paver->m_iPassIndex, 2);
    EXPECT_EQ(paver->m_iRowsAsked, 3);
    // Neither 0 nor a negative value takes the done mark back, so a paver once done stays done
    // through this setter.
    paver->setRowState(0, 0, -5);
    EXPECT_TRUE(paver->isDone());
}

TEST(LoopPaverSetters, PaveSwitchesPositiveSetsZeroClearsNegativeKeeps)
{
    PaverPtr paver(makePaver(unitSquare()));
    // The two -1 arguments keep A and B at their initial true, so after this call all four
    // switches are set and the answer is 1.
    EXPECT_EQ(paver->setPaveSwitches(-1, -1, 1, 1), 1);
    EXPECT_TRUE(paver->m_bPaveSwitchA);
    EXPECT_TRUE(paver->m_bPaveSwitchB);
    EXPECT_TRUE(paver->m_bPaveSwitchC);
    EXPECT_TRUE(paver->m_bPaveSwitchD);
    // Any positive number sets a switch, here 7 for B. C keeps the true from the call before
    // because of the -2, while A and D are cleared by 0.
    EXPECT_EQ(paver->setPaveSwitches(0, 7, -2, 0), 0);
    EXPECT_FALSE(paver->m_bPaveSwitchA);
    EXPECT_TRUE(paver->m_bPaveSwitchB);
    EXPECT_TRUE(paver->m_bPaveSwitchC);
    EXPECT_FALSE(paver->m_bPaveSwitchD);
}

TEST(LoopPaverSetters, NodeRecordIndexFollowsTheList)
{
    PaverPtr paver(makePaver(unitSquare()));
    std::vector<MeshNode2D> list;
    MeshNode2D a;
    a.id = 11;
    a.u = 1.0;
    MeshNode2D b;
    b.id = 12;
    // The list belongs to the caller, but the id-to-index lookup is kept in the paver. Both have
    // to change together, which is why records are added and cleared through the paver and not on
    // the list itself.
    paver->addNodeRecord(a, 1, list);
    paver->addNodeRecord(b, 1, list);
    EXPECT_EQ(paver->findNodeIndex(11), 0);
    EXPECT_EQ(paver->findNodeIndex(12), 1);
    EXPECT_EQ(paver->findNodeIndex(13), -1);

    MeshNode2D again = a;
    again.u = 5.0;
    paver->addNodeRecord(again, 1, list);  // known id, skipped
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(paver->findNodeIndex(11), 0);
    // With 0 as second argument a known id is appended once more and the lookup moves to the new
    // entry. Id 11 goes from index 0 to 2 and the list grows to 3, so no index handed out earlier
    // shifts.
    paver->addNodeRecord(again, 0, list);  // overwritten
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(paver->findNodeIndex(11), 2);
    EXPECT_EQ(list[2].u, 5.0);

    paver->clearNodeRecords(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(paver->findNodeIndex(12), -1);
}

TEST(LoopPaverLoopArrays, SetLoopNodesGrowsArraysForLongerLoops)
{
    PaverPtr paver(makePaver(unitSquare()));  // arrays of 40
    const PaverLoop longer = ringLoop([] {
        std::vector<int32_t> ids;
        for (int i = 1; i <= 97; ++i)
            ids.push_back(i);
        return ids;
    }());
    EXPECT_EQ(paver->setLoopNodes(97, longer.ids.data(), longer.u.data(), longer.v.data(), longer.w.data()), 0);
    EXPECT_EQ(paver->m_nNodes, 97);
    // These size checks are ASSERTs because the reads of index 96 below would run past the arrays
    // if they had not grown from 40.
    ASSERT_GE(paver->m_NodeIds.size(), 97u);
    ASSERT_GE(paver->m_U.size(), 97u);
    ASSERT_GE(paver->m_V.size(), 97u);
    ASSERT_GE(paver->m_W.size(), 97u);
    EXPECT_EQ(paver->m_NodeIds[96], 97);
    EXPECT_EQ(paver->m_V[96], longer.v[96]);
    EXPECT_EQ(paver->m_W[96], longer.w[96]);

    // A shorter loop reuses the arrays.
    const PaverLoop square = unitSquare(2.0);
    paver->setLoopNodes(4, square.ids.data(), square.u.data(), square.v.data(), square.w.data());
    EXPECT_EQ(paver->m_nNodes, 4);
    EXPECT_EQ(paver->m_U[2], 2.0);
}

TEST(LoopPaverLoopArrays, FaceLoopsAreCopiedOnceAndAtMostTheLoopCount)
{
    PaverPtr paver(makePaver(unitSquare()));
    const PaverLoop a = unitSquare(3.0), b = ringLoop({5, 6, 7}), c = ringLoop({8, 9, 10});
    CPassContourloop la(4, 1, a.ids.data(), a.u.data(), a.v.data(), a.w.data());
    CPassContourloop lb(3, 2, b.ids.data(), b.u.data(), b.v.data(), b.w.data());
    CPassContourloop lc(3, 3, c.ids.data(), c.u.data(), c.v.data(), c.w.data());
    std::vector<CPassContourloop*> list{&la, &lb, &lc};

    // Three loops handed for a face of two: only two are copied.
    EXPECT_EQ(paver->setFaceLoops(2, 1, 1, list), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(paver->m_nFaceLoops, 2);
    EXPECT_EQ(paver->m_iLoopIndex, 1);
    EXPECT_EQ(paver->m_iInnerLoop, 1);
    ASSERT_EQ(paver->m_ContourLoops.size(), 2u);
    ASSERT_NE(paver->m_ContourLoops[0], &la);
    EXPECT_EQ(paver->m_ContourLoops[0]->m_nNodes, 4);
    EXPECT_EQ(paver->m_ContourLoops[0]->m_U[1], 3.0);
    EXPECT_EQ(paver->m_ContourLoops[1]->m_nTag, 2);
    EXPECT_EQ(paver->m_ContourLoops[1]->m_NodeIds[2], 7);

    // A second call records the numbers but copies nothing.
    std::vector<CPassContourloop*> again{&lc};
    // The loop count is recorded again even though nothing is copied, so m_nFaceLoops can be
    // larger than m_ContourLoops: here 3 against 2. Walk the stored loops by the size of the
    // vector.
    paver->setFaceLoops(3, 0, 0, again);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(paver->m_nFaceLoops, 3);
    EXPECT_EQ(paver->m_iInnerLoop, 0);
    ASSERT_EQ(paver->m_ContourLoops.size(), 2u);
    EXPECT_EQ(paver->m_ContourLoops[1]->m_NodeIds[0], 5);
    // The caller's loops are untouched.
    EXPECT_EQ(la.m_nNodes, 4);
}

TEST(LoopPaverSlits, SlitStateOfOutAndBackLoopsAndOfASquare)
{
    PaverPtr slit(makePaver(lineLoop({1, 2, 3, 2})));
    // isSlit hands back the stored state, which starts at 0 even for a real slit. The state
    // becomes right after updateSlitState.
    EXPECT_EQ(slit->isSlit(), 0);  // not computed after construction
    EXPECT_EQ(slit->updateSlitState(), 1);
    EXPECT_EQ(slit->isSlit(), 1);

    PaverPtr square(makePaver(unitSquare()));
    EXPECT_EQ(square->updateSlitState(), 0);
    // A stored -1 means not known: the next isSlit works the state out and stores it, so the
    // member reads 0 afterwards.
    square->m_iSlit = -1;
    EXPECT_EQ(square->isSlit(), 0);
    EXPECT_EQ(square->m_iSlit, 0);

    // Collinear points without ids: a slit by area alone.
    const PaverLoop flat = lineLoop({1, 2, 3, 4});
    EXPECT_EQ(isSlitLoop(4, nullptr, flat.u.data(), flat.v.data()), 1);
    EXPECT_EQ(isSlitLoop(4, flat.ids.data(), flat.u.data(), flat.v.data()), 0);  // four unpaired ids
    EXPECT_EQ(isSlitLoop(4, flat.ids.data(), nullptr, nullptr), 0);
    const int32_t outAndBack[6] = {1, 2, 3, 4, 3, 2};
    // Without coordinates the ids decide. Here 2 and 3 are each passed twice and 1 and 4 are the
    // turning points, so the loop runs out and back over the same nodes.
    EXPECT_EQ(isSlitLoop(6, outAndBack, nullptr, nullptr), 1);
}

TEST(LoopPaverSlits, TipsAndRunsFromANode)
{
    PaverPtr paver(makePaver(lineLoop({1, 2, 3, 2})));
    // A tip is a node whose two neighbours in the loop are the same id. Node 3 lies between 2 and
    // 2; node 1 does as well, because the loop closes from its last entry to its first. Node 2
    // lies between 1 and 3.
    EXPECT_TRUE(paver->isSlitTip(3));
    EXPECT_FALSE(paver->isSlitTip(2));
    EXPECT_TRUE(paver->isSlitTip(1));

    PaverPtr from(makePaver(ringLoop({1, 5, 1, 2, 3})));
    // Takes an index and the id expected there, then looks at the run up to the next visit of that
    // id. Here 1 -> 5 -> 1 goes out and straight back. The search does not wrap past the end of
    // the loop, so the visit at index 2 finds no partner.
    EXPECT_TRUE(from->isSlitFrom(0, 1));
    EXPECT_FALSE(from->isSlitFrom(1, 1));  // index 1 does not hold 1
    EXPECT_FALSE(from->isSlitFrom(2, 1));  // no later visit
    EXPECT_FALSE(from->isSlitFrom(4, 3));  // last index

    // 7, 1, 2, 1, 7 ... : an out-and-back run 7 -> 1 -> 2 -> 1 -> 7 has one tip.
    PaverPtr run(makePaver(ringLoop({7, 1, 2, 1, 7, 8, 9})));
    EXPECT_TRUE(run->isSlitFrom(0, 7));
    PaverPtr noRun(makePaver(ringLoop({7, 1, 2, 3, 7, 8, 9})));
    // The run 7 -> 1 -> 2 -> 3 -> 7 returns to its start but encloses 1, 2 and 3 without turning
    // back at a tip, so it is a ring and not a slit.
    EXPECT_FALSE(noRun->isSlitFrom(0, 7));
}

TEST(LoopPaverSlits, SectionsAndPaths)
{
    // 1 -> 2 -> 3 -> 4 -> 3 -> 2 and on around 5, 6.
    PaverPtr paver(makePaver(ringLoop({1, 2, 3, 4, 3, 2, 5, 6})));
    // Both arguments are node ids, not indices, and their order does not matter. An id that is not
    // in the loop gives 0 instead of an error.
    EXPECT_EQ(paver->isSlitSection(2, 4), 1);
    EXPECT_EQ(paver->isSlitSection(4, 2), 1);
    EXPECT_EQ(paver->isSlitSection(2, 99), 0);
    EXPECT_TRUE(paver->isSlitPath(2, 4));   // 3 repeats, 4 is a tip
    EXPECT_FALSE(paver->isSlitPath(5, 6));  // 6 occurs once and is no tip
    EXPECT_FALSE(paver->isSlitPath(5, 42));
}

TEST(LoopPaverSlits, CountSlitsAtAFigureEightNode)
{
    PaverPtr paver(makePaver(ringLoop({1, 2, 3, 1, 4, 5})));
    // A value the function does not produce here, so the checks show that the count is written in
    // both outcomes: 4 with true, and 0 with false for the node that lies along a slit.
    int count = -7;
    EXPECT_TRUE(paver->countSlitsAtNode(1, &count));
    // Node 1 is passed as 5 -> 1 -> 2 and as 3 -> 1 -> 4, which gives it four distinct neighbours.
    EXPECT_EQ(count, 4);

    // A node that lies only along a slit: two visits, two distinct neighbours.
    PaverPtr along(makePaver(lineLoop({1, 2, 3, 2})));
    count = -7;
    EXPECT_FALSE(along->countSlitsAtNode(2, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(along->countSlitsAtNode(3, &count));  // one visit

    // A slit of one node (3) hanging off node 2 between 1 and 4: the run
    // between the visits counts as a slit.
    PaverPtr branch(makePaver(ringLoop({1, 2, 3, 2, 4, 5})));
    EXPECT_TRUE(branch->countSlitsAtNode(2, &count));
    // Node 2 is passed as 1 -> 2 -> 3 and as 3 -> 2 -> 4. Neighbour 3 comes up twice and counts
    // once, which leaves 1, 3 and 4.
    EXPECT_EQ(count, 3);
}

TEST(LoopPaverSlits, RotateToTheSecondSlitTip)
{
    // Tips (equal neighbours) at indices 2 and 6.
    PaverPtr paver(makePaver(ringLoop({1, 2, 3, 2, 5, 6, 7, 6})));
    paver->rotateToSlitTip();
    // The loop now starts at old index 6, so new index i holds old index (i + 6) mod 8. New index
    // 2 holds old index 0, which the check of m_V[2] below relies on.
    const std::vector<int32_t> expected{7, 6, 1, 2, 3, 2, 5, 6};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(paver->m_NodeIds[i], expected[i]) << i;
    // The coordinates moved with their ids.
    const PaverLoop ring = ringLoop({1, 2, 3, 2, 5, 6, 7, 6});
    EXPECT_EQ(paver->m_U[0], ring.u[6]);
    EXPECT_EQ(paver->m_V[2], ring.v[0]);

    // Index 0 already a tip: unchanged.
    PaverPtr tip(makePaver(ringLoop({3, 2, 1, 2})));
    tip->rotateToSlitTip();
    EXPECT_EQ(tip->m_NodeIds[0], 3);
}

TEST(LoopPaverSlits, RepeatedNodes)
{
    const int32_t one[1] = {4};
    const int32_t distinct[3] = {4, 5, 6};
    const int32_t repeated[4] = {4, 5, 6, 5};
    EXPECT_FALSE(hasRepeatedNode(0, one));
    // A loop of a single node counts as repeated by rule, although its id occurs once; an empty
    // loop does not.
    EXPECT_TRUE(hasRepeatedNode(1, one));
    EXPECT_FALSE(hasRepeatedNode(3, distinct));
    EXPECT_TRUE(hasRepeatedNode(4, repeated));
    PaverPtr paver(makePaver(unitSquare()));
    EXPECT_TRUE(paver->hasRepeatedNode(4, repeated));
}

TEST(LoopPaverPinches, PinchNodesAreFoundAndNeverWrittenPastTheCallersList)
{
    // Two pinches: 1 (between 2/3 and 4/5) and 6 (between 7/8 and 9/10).
    const std::vector<int32_t> ids{1, 2, 3, 1, 4, 6, 7, 8, 6, 9, 10, 5};
    const PaverLoop loop = ringLoop(ids);
    std::vector<int32_t> out(4, -1);
    int count = 0;
    // Node 1 touches 5, 2, 3 and 4 over its two visits, and node 6 touches 4, 7, 8 and 9. The last
    // argument is the room in the caller's list, one less than the vector holds, so out[2] shows
    // that nothing extra was written.
    EXPECT_TRUE(findPinchNodes(12, ids.data(), loop.u.data(), loop.v.data(), &count, out.data(), 3));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[2], -1);

    // Room for one: one written, the next entry untouched.
    std::fill(out.begin(), out.end(), -1);
    EXPECT_TRUE(findPinchNodes(12, ids.data(), loop.u.data(), loop.v.data(), &count, out.data(), 1));
    // The count is the number of entries written, not of pinches in the loop. A count equal to the
    // room given may therefore mean that there are more.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], -1);

    // A slit repeats ids but touches with only two neighbours: no pinch.
    const std::vector<int32_t> slit{1, 2, 3, 4, 3, 2};
    std::fill(out.begin(), out.end(), -1);
    // The count is set back to 0 from the 1 of the call before, and null coordinates are accepted
    // because the ids settle the question.
    EXPECT_FALSE(findPinchNodes(6, slit.data(), nullptr, nullptr, &count, out.data(), 2));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(out[0], -1);
}

TEST(LoopPaverPinches, TripleNodeAndFallBackToPinches)
{
    // Three slits leave node 9 (tips 2, 4, 6): 9 is passed three times.
    const std::vector<int32_t> triple{9, 1, 2, 1, 9, 3, 4, 3, 9, 5, 6, 5};
    std::vector<int32_t> out(3, -1);
    int count = 0;
    EXPECT_TRUE(findTripleNode(12, triple.data(), nullptr, nullptr, &count, out.data(), 3));
    // Nodes 1, 3 and 5 are passed twice each and are not reported; the three visits of 9 are what
    // makes the answer true.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], 9);

    const std::vector<int32_t> figureEight{1, 2, 3, 1, 4, 5};
    std::fill(out.begin(), out.end(), -1);
    // False here means that no node is passed three times, not that the list is empty: the pinch
    // node 1 is still written with count 1. A caller has to look at the count as well as the
    // answer.
    EXPECT_FALSE(findTripleNode(6, figureEight.data(), nullptr, nullptr, &count, out.data(), 2));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], 1);
}

TEST(LoopPaverMeasures, MildCornersAndSizeScaling)
{
    PaverPtr hexagon(makePaver(ringLoop({1, 2, 3, 4, 5, 6})));  // corners of 120 degrees
    hexagon->setLoopKind(10);
    EXPECT_EQ(hexagon->m_iLoopKind, 10);
    // The hexagon has six equal mild corners but the member is 1, so it works as a mark and not as
    // a count. Setting the loop kind is what brings it up to date.
    EXPECT_EQ(hexagon->m_iMildCorners, 1);

    PaverPtr square(makePaver(unitSquare()));  // 90 degrees is not mild
    square->setLoopKind(3);
    EXPECT_EQ(square->m_iMildCorners, 0);

    PaverLoop sized = unitSquare();
    sized.w = {9.0, 8.5, 1e-9, 10.0};
    PaverPtr paver(makePaver(sized));
    // The two sizes near the maximum m = 10 become 2 s * s / (3 m): 9 gives 162 / 30 = 5.4 and 10
    // gives 200 / 30. The 8.5 and the almost zero size are left alone.
    paver->scaleSizes(10.0);
    EXPECT_NEAR(paver->m_W[0], 5.4, 1e-12);
    EXPECT_EQ(paver->m_W[1], 8.5);
    EXPECT_EQ(paver->m_W[2], 1e-9);
    EXPECT_NEAR(paver->m_W[3], 2.0 * 100.0 / 30.0, 1e-12);
    paver->scaleSizes(0.0);  // no maximum: unchanged
    EXPECT_NEAR(paver->m_W[0], 5.4, 1e-12);
}

TEST(LoopPaverMeasures, SizeSpreadOfRegularAndDegenerateLoops)
{
    const PaverLoop regular = ringLoop({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_NEAR(loopSizeSpread(8, regular.u.data(), regular.v.data()), 1.0, 1e-12);
    EXPECT_EQ(loopSizeSpread(0, nullptr, nullptr), 1.0);
    // Node 2 has zero-length edges on both sides.
    const double u[5] = {0, 1, 1, 1, 0}, v[5] = {0, 0, 0, 0, 1};
    // A node span is the sum of the two edges meeting at the node. It is 0 at node 2, and the
    // answer is then 0.0 and not a division by zero.
    EXPECT_EQ(loopSizeSpread(5, u, v), 0.0);
    // One long edge: largest span over smallest.
    const double lu[4] = {0, 10, 10, 0}, lv[4] = {0, 0, 1, 1};
    EXPECT_NEAR(loopSizeSpread(4, lu, lv), 1.0, 1e-12);  // every span is 11
    // The edges are 1, 1, 10, 2 and 10 long, so the node spans are 11, 2, 11, 12 and 12.
    const double su[5] = {0, 1, 2, 2, 0}, sv[5] = {0, 0, 0, 10, 10};
    const double spread = loopSizeSpread(5, su, sv);
    EXPECT_GT(spread, 1.0);
}

TEST(LoopPaverMeasures, AreaRatioOfOldAndNewLoops)
{
    const PaverLoop outer = unitSquare(4.0);
    const double nu[4] = {1, 3, 3, 1}, nv[4] = {1, 1, 3, 3};
    // The same inner square as nu and nv, but run clockwise. A new loop that has turned over
    // answers -1 and sets the ratio to 1.0, whatever its area.
    const double ru[4] = {1, 1, 3, 3}, rv[4] = {1, 3, 3, 1};
    double ratio = 0.0;
    EXPECT_EQ(loopAreaRatio(4, outer.u.data(), outer.v.data(), 4, nu, nv, 0.5, &ratio), 1);
    // The new area 4 over the old area 16. The call answers 1 when this lies below the limit, as
    // with 0.5, and 0 when it does not, as with 0.2. An old loop without area answers 0.
    EXPECT_DOUBLE_EQ(ratio, 0.25);
    EXPECT_EQ(loopAreaRatio(4, outer.u.data(), outer.v.data(), 4, nu, nv, 0.2, &ratio), 0);
    EXPECT_EQ(loopAreaRatio(4, outer.u.data(), outer.v.data(), 4, ru, rv, 0.5, &ratio), -1);
    EXPECT_EQ(ratio, 1.0);
    const double flat[4] = {0, 0, 0, 0};
    EXPECT_EQ(loopAreaRatio(4, flat, flat, 4, nu, nv, 0.5, &ratio), 0);
}

TEST(LoopPaverMeasures, LongEdgesSpansSizesAndCornerCosines)
{
    const PaverLoop square = unitSquare(3.0);
    EXPECT_FALSE(hasLongEdges(4, square.u.data(), square.v.data(), 1.1));
    // Without options every edge counts as long: a long rectangle and an L answer true.
    const double ru[4] = {0, 10, 10, 0}, rv[4] = {0, 0, 1, 1};
    EXPECT_TRUE(hasLongEdges(4, ru, rv, 1.1));
    const double lu[6] = {0, 2, 2, 1, 1, 0}, lv[6] = {0, 0, 1, 1, 2, 2};
    EXPECT_TRUE(hasLongEdges(6, lu, lv, 100.0));

    double spans[3] = {0, 0, 0};
    const double p[2] = {0, 0}, q[2] = {3, 0}, n[2] = {3, 4};
    nodeSpan(spans, 1, p, q, n);
    // 3 from p to q plus 4 from q to n, written at the index given as second argument.
    EXPECT_DOUBLE_EQ(spans[1], 7.0);

    CPassContourloop loop(4, 1, square.ids.data(), square.u.data(), square.v.data(), square.w.data());
    EXPECT_DOUBLE_EQ(meanLoopSize(&loop), 3.0);
    CPassContourloop empty;
    EXPECT_EQ(meanLoopSize(&empty), 0.0);

    int count = 4, flag = 9;
    double lengths[4], cosines[4], sines[4];
    // Entry i describes the corner at node i, and lengths[i] is the edge that arrives there, so
    // lengths[0] belongs to the edge from the last node to the first. The flag starts at 9 to show
    // that the call writes it.
    EXPECT_EQ(loopCornerCosines(nullptr, count, square.u.data(), square.v.data(), lengths, cosines, sines, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_DOUBLE_EQ(lengths[0], 3.0);  // the closing edge
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cosines[i], 0.0) << i;
        // The absolute value leaves the sign of the sine open; the test fixes its size alone.
        EXPECT_EQ(std::fabs(sines[i]), 1.0) << i;
    }
    // The middle point is 1e-9 off the straight line. The exact comparisons below hold because
    // values this close to -1 and 0 are snapped to them.
    const double tu[3] = {0, 1, 2}, tv[3] = {0, 1e-9, 0};
    count = 3;
    loopCornerCosines(nullptr, count, tu, tv, lengths, cosines, sines, &flag);
    EXPECT_EQ(cosines[1], -1.0);  // straight through, snapped
    EXPECT_EQ(sines[1], 0.0);
}

TEST(LoopPaverMeasures, ResetAndClearContourLoops)
{
    const PaverLoop square = unitSquare();
    CPassContourloop loop(4, 5, square.ids.data(), square.u.data(), square.v.data(), square.w.data());
    // Resetting leaves an empty loop with zeroed room for the given number of nodes and puts the
    // tag back from 5 to 1. A negative number is taken as no room at all.
    EXPECT_EQ(resetContourLoop(7, &loop), 0);
    EXPECT_EQ(loop.m_nNodes, 0);
    EXPECT_EQ(loop.m_nTag, 1);
    ASSERT_EQ(loop.m_NodeIds.size(), 7u);
    EXPECT_EQ(loop.m_U[0], 0.0);
    EXPECT_EQ(loop.m_W.size(), 7u);
    EXPECT_EQ(resetContourLoop(-2, &loop), 0);
    EXPECT_TRUE(loop.m_V.empty());

    CPassContourloop other(4, 5, square.ids.data(), square.u.data(), square.v.data(), square.w.data());
    EXPECT_EQ(other.clear(), nullptr);
    EXPECT_EQ(other.m_nNodes, 0);
    EXPECT_EQ(other.m_nTag, 1);
    EXPECT_TRUE(other.m_NodeIds.empty());
}

namespace {

// Stretches u by ten into space.
class StretchEvaluator : public IMesh2DSurfaceEvaluator {
public:
    // Makes lengths in space differ from those in the parameter plane, so a test can tell which of
    // the two was measured. It also keeps the last flag and counts the calls.
    int evaluatePoint(double u, double v, int flag, double* point, int /*interpolation*/) override
    {
        lastFlag = flag;
        point[0] = 10.0 * u;
        point[1] = v;
        point[2] = 0.0;
        ++calls;
        return 0;
    }
    int calls = 0;
    int lastFlag = 0;
};

}  // namespace

TEST(LoopPaverSpacing, EvenLoopPassesUnevenFailsAndSpatialLimitsClearKeep)
{
    PaverPtr paver(makePaver(unitSquare()));
    PaverLoop square = unitSquare();
    CPassContourloop loop(4, 1, square.ids.data(), square.u.data(), square.v.data(), square.w.data());
    int keep = 0;
    EXPECT_EQ(checkNewLoopSpacing(nullptr, paver.get(), 0.5, &loop, &keep), 0);
    EXPECT_EQ(keep, 1);
    // A ratio has to lie above the limit, so even a perfectly even loop fails at 1.0. The answer 1
    // means failed, yet keep stays 1, because keep is cleared by the limit in space and not by the
    // tests in the plane.
    EXPECT_EQ(checkNewLoopSpacing(nullptr, paver.get(), 1.0, &loop, &keep), 1);  // every ratio is 1
    EXPECT_EQ(keep, 1);

    // Node sizes above the mean span fail the loop.
    CPassContourloop bigSizes(4, 1, square.ids.data(), square.u.data(), square.v.data(), nullptr);
    // Each node span of the unit square is 1 + 1 = 2, so a size of 2.5 lies above the mean.
    bigSizes.m_W.assign(4, 2.5);
    EXPECT_EQ(checkNewLoopSpacing(nullptr, paver.get(), 0.5, &bigSizes, &keep), 1);

    // Uneven spacing: one edge of 0.1 beside edges of 1.
    const double uu[5] = {0, 0.1, 1, 1, 0}, uv[5] = {0, 0, 0, 1, 1};
    const int32_t ids[5] = {1, 2, 3, 4, 5};
    CPassContourloop uneven(5, 1, ids, uu, uv, nullptr);
    // The spans at the second and third node are 0.1 + 0.9 = 1.0 and 0.9 + 1 = 1.9, a ratio of
    // about 0.53, which lies between the two limits tried here.
    EXPECT_EQ(checkNewLoopSpacing(nullptr, paver.get(), 0.6, &uneven, &keep), 1);
    EXPECT_EQ(checkNewLoopSpacing(nullptr, paver.get(), 0.5, &uneven, &keep), 0);
    EXPECT_EQ(keep, 1);

    // In space the square's edges are 10, 1, 10, 1 long (mean 5.5).
    Mesh2DContext context;
    StretchEvaluator evaluator;
    context.surfaceEvaluator = &evaluator;
    // For a loop that is not an inner one the mean edge length is compared: 5.5 passes a limit of
    // 5 and fails 6, although two of the edges are 1 long.
    paver->setSpacingLimit(5.0);
    EXPECT_EQ(checkNewLoopSpacing(&context, paver.get(), 0.5, &loop, &keep), 0);
    EXPECT_EQ(evaluator.lastFlag, 1);
    EXPECT_LE(evaluator.calls, 4);  // each node mapped once
    paver->setSpacingLimit(6.0);
    EXPECT_EQ(checkNewLoopSpacing(&context, paver.get(), 0.5, &loop, &keep), 1);
    EXPECT_EQ(keep, 0);

    // An inner loop tests every edge: the edge of length 1 is below 2.
    paver->m_iInnerLoop = 1;
    paver->setSpacingLimit(2.0);
    EXPECT_EQ(checkNewLoopSpacing(&context, paver.get(), 0.5, &loop, &keep), 1);
    EXPECT_EQ(keep, 0);
    paver->setSpacingLimit(0.5);
    EXPECT_EQ(checkNewLoopSpacing(&context, paver.get(), 0.5, &loop, &keep), 0);
    // A passing call sets keep back to 1 after the failure before it had cleared it.
    EXPECT_EQ(keep, 1);
}

TEST(LoopPaverRowBand, EndModeFollowsSlitsAndPaths)
{
    // A slit loop takes the end mode as given.
    PaverPtr slit(makePaver(lineLoop({1, 2, 3, 2})));
    const int32_t positions[2] = {4, 7};
    // updateSlitState is not called first and a new paver's stored state is 0, so setRowBand finds
    // out about the slit itself. The second argument is the end mode, the fourth and fifth are the
    // ids of the band's end nodes.
    EXPECT_EQ(slit->setRowBand(1, 3, 1, 1, 3, 2, positions, 0), 0);
    EXPECT_EQ(slit->m_iBandEndMode, 3);
    EXPECT_EQ(slit->m_iBandLinkMode, 1);
    EXPECT_EQ(slit->m_nBands, 2);
    ASSERT_EQ(slit->m_BandPositions.size(), 2u);
    EXPECT_EQ(slit->m_BandPositions[1], 7);
    EXPECT_EQ(slit->m_iJoinerMode, 1);
    EXPECT_EQ(slit->m_iNoWeldMark, 0);

    // A loop with a slit path between the band ends: end mode plus 2.
    PaverPtr path(makePaver(ringLoop({1, 2, 3, 4, 3, 2, 5, 6})));
    // Nodes 2 and 4 are joined by the slit path over 3, so the end mode 1 becomes 1 + 2 = 3. The
    // loop as a whole is no slit because it goes on around 5 and 6. The last argument is stored as
    // the mark and handed back.
    EXPECT_EQ(path->setRowBand(2, 1, 0, 2, 4, 1, positions, 5), 5);
    EXPECT_EQ(path->m_iSlit, 0);
    EXPECT_EQ(path->m_iBandEndMode, 3);
    EXPECT_EQ(path->m_iNoWeldMark, 5);

    // No slit path: the end mode stays.
    PaverPtr plain(makePaver(unitSquare()));
    plain->setRowBand(1, 2, 0, 1, 3, 1, positions, 0);
    // The 2 passed as end mode is not stored for a loop without slit or slit path; the member
    // keeps its initial 0.
    EXPECT_EQ(plain->m_iBandEndMode, 0);
}
