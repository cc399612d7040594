// The fallback split of a face whose embedding refuses: holes spliced into
// the outer loop along their shortest chord, then cuts along the chords.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CPassContourloop.h"
#include "qorHoleMergingSplit.h"

namespace {

// Builds small contour loops from node ids and uv points, joins holes to the outer loop over
// chords, cuts the result along the other chords and compares the node ids that come out. The
// merging and cutting steps are tested alone and together through splitByHoleMergingAndChords.
// MergeLoops owns the input loops, while the regions belong to the test and go through release. A
// hole that is handed back is still one of the input loops, so it must not be released.
struct MergeLoops {
    std::vector<std::unique_ptr<CPassContourloop>> owned;
    std::vector<CPassContourloop*> loops;

    void add(int firstId, const std::vector<std::array<double, 2>>& uv)
    {
        std::vector<int> ids;
        std::vector<double> u, v;
        for (const auto& p : uv) {
            ids.push_back(firstId++);
            u.push_back(p[0]);
            v.push_back(p[1]);
        }
        owned.push_back(std::make_unique<CPassContourloop>(static_cast<int>(ids.size()), 1, ids.data(), u.data(),
                                                           v.data(), nullptr));
        // The raw pointers stay good when owned grows or the struct is returned by value, since
        // the loops themselves sit on the heap.
        loops.push_back(owned.back().get());
    }
};

// Outer loop 1..8 around the 4 x 4 square, hole 9..12 inside it, and a
// second hole 13..16 when asked.
MergeLoops plateLoops(bool secondHole = false)
{
    MergeLoops l;
    // The outer loop runs counter-clockwise and the holes clockwise, so these holes can be spliced
    // in without being turned.
    l.add(1, {{{0, 0}}, {{2, 0}}, {{4, 0}}, {{4, 2}}, {{4, 4}}, {{2, 4}}, {{0, 4}}, {{0, 2}}});
    l.add(9, {{{1, 1}}, {{1, 1.5}}, {{1.5, 1.5}}, {{1.5, 1}}});
    if (secondHole)
        l.add(13, {{{2.5, 2.5}}, {{2.5, 3}}, {{3, 3}}, {{3, 2.5}}});
    return l;
}

std::vector<int> idsOf(const CPassContourloop* loop)
{
    // Only the first m_nNodes entries count as the loop's nodes, so the comparison stops there
    // whatever the length of the array.
    return std::vector<int>(loop->m_NodeIds.begin(), loop->m_NodeIds.begin() + loop->m_nNodes);
}

void release(std::vector<CPassContourloop*>& loops)
{
    for (CPassContourloop* loop : loops)
        delete loop;
    loops.clear();
}

TEST(HoleMerging, OneChordToTheHoleGivesOneRegionOfFourteenNodes)
{
    MergeLoops l = plateLoops();
    std::vector<CPassContourloop*> holes, regions;
    ASSERT_EQ(splitByHoleMergingAndChords(nullptr, l.loops, l.loops[0], 1, {2, 9}, holes, regions), 0);
    EXPECT_TRUE(holes.empty());
    ASSERT_EQ(regions.size(), 1u);
    // The walk goes over the bridge to 9, around the hole back to 9, and returns to 2. Both bridge
    // ends appear twice: 8 + 4 + 2 = 14.
    EXPECT_EQ(idsOf(regions[0]), (std::vector<int>{1, 2, 9, 10, 11, 12, 9, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(regions[0]->m_nTag, 1);
    // The outer loop passed in is itself changed to the merged one, so a caller cannot count on
    // its old 8 nodes.
    EXPECT_EQ(l.loops[0]->m_nNodes, 14);
    release(regions);
}

TEST(HoleMerging, TheShorterChordBridgesAndTheLongerOneSplits)
{
    MergeLoops l = plateLoops();
    std::vector<CPassContourloop*> holes, regions;
    // 5-11 is longer than 2-9 whichever comes first.
    ASSERT_EQ(splitByHoleMergingAndChords(nullptr, l.loops, l.loops[0], 2, {5, 11, 2, 9}, holes, regions), 0);
    // 2-9 is about 1.41 long and 5-11 about 3.54, so 2-9 becomes the bridge. 5-11 then cuts the 14
    // merged nodes into 9 and 7, its two ends being in both regions.
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(idsOf(regions[0]), (std::vector<int>{1, 2, 9, 10, 11, 5, 6, 7, 8}));
    EXPECT_EQ(idsOf(regions[1]), (std::vector<int>{5, 11, 12, 9, 2, 3, 4}));
    release(regions);
}

TEST(HoleMerging, ACounterClockwiseHoleIsTurnedFirst)
{
    MergeLoops l;
    l.add(1, {{{0, 0}}, {{2, 0}}, {{4, 0}}, {{4, 2}}, {{4, 4}}, {{2, 4}}, {{0, 4}}, {{0, 2}}});
    l.add(9, {{{1, 1}}, {{1.5, 1}}, {{1.5, 1.5}}, {{1, 1.5}}});
    std::vector<int> flags;
    const std::vector<int> chords{2, 9};
    CPassContourloop merged;
    ASSERT_EQ(mergeHolesIntoOuterLoop(nullptr, l.loops, 1, chords.data(), &merged, flags), 0);
    // The input hole is turned in place and keeps its first node, so the bridge still arrives at
    // 9.
    EXPECT_EQ(idsOf(l.loops[1]), (std::vector<int>{9, 12, 11, 10}));
    // One flag per loop: -1 for the outer loop and 1 for a hole that was merged.
    EXPECT_EQ(flags, (std::vector<int>{-1, 1}));
    EXPECT_EQ(idsOf(&merged), (std::vector<int>{1, 2, 9, 12, 11, 10, 9, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(HoleMerging, AHoleReachedFromAnotherHoleIsMergedInTheNextSweep)
{
    MergeLoops l = plateLoops(true);
    std::vector<int> flags;
    // Node 11 is not on the outer loop until 2-9 has brought in hole 9..12, so 11-13 can serve as
    // a bridge only after that.
    const std::vector<int> chords{2, 9, 11, 13};
    CPassContourloop merged;
    ASSERT_EQ(mergeHolesIntoOuterLoop(nullptr, l.loops, 2, chords.data(), &merged, flags), 0);
    EXPECT_EQ(flags, (std::vector<int>{-1, 1, 1}));
    // Each bridge adds the 4 nodes of its hole and a second copy of its two ends.
    EXPECT_EQ(merged.m_nNodes, 8 + 4 + 2 + 4 + 2);
}

TEST(HoleMerging, AnUnreachedHoleStaysAHoleAndItsChordsGo)
{
    MergeLoops l = plateLoops(true);
    std::vector<CPassContourloop*> holes, regions;
    // Hole 13..16 has only a chord between two of its own nodes: no bridge
    // reaches it, and that chord is dropped with it.
    ASSERT_EQ(splitByHoleMergingAndChords(nullptr, l.loops, l.loops[0], 2, {2, 9, 13, 15}, holes, regions), 0);
    ASSERT_EQ(holes.size(), 1u);
    // The very pointer that was passed in comes back, still owned by l; releasing it here would
    // delete it twice.
    EXPECT_EQ(holes[0], l.loops[2]);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0]->m_nNodes, 14);
    release(regions);
}

TEST(HoleMerging, ChordBetweenFirstAndLastNodeGivesTheLoopAndATwoNodeLoop)
{
    MergeLoops l;
    l.add(1, {{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}});
    std::vector<CPassContourloop*> regions;
    const std::vector<int> chords{1, 4};
    // A heap copy is handed over and not deleted here. Passing l's own loop would leave it with
    // two owners.
    ASSERT_EQ(splitLoopsAlongChords(new CPassContourloop(*l.loops[0]), 1, chords.data(), regions), 0);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(idsOf(regions[0]), (std::vector<int>{1, 2, 3, 4}));
    // Nodes 1 and 4 are joined by the closing side, but they are the first and last in the list,
    // so the chord is not skipped as 2-3 is in the next test.
    EXPECT_EQ(idsOf(regions[1]), (std::vector<int>{4, 1}));
    release(regions);
}

TEST(HoleMerging, ChordsAlongASideOrOffTheLoopsChangeNothing)
{
    MergeLoops l;
    l.add(1, {{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}});
    std::vector<CPassContourloop*> regions;
    // 2-3 is already a side and 7-8 is not on the loop. Both are passed over without an error, and
    // 1-3 after them still cuts.
    const std::vector<int> chords{2, 3, 7, 8, 1, 3};
    ASSERT_EQ(splitLoopsAlongChords(new CPassContourloop(*l.loops[0]), 3, chords.data(), regions), 0);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(idsOf(regions[0]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(idsOf(regions[1]), (std::vector<int>{3, 4, 1}));
    release(regions);
}

TEST(HoleMerging, SplitAtNodesRefusesMissingEnds)
{
    MergeLoops l;
    l.add(1, {{{0, 0}}, {{1, 0}}, {{1, 1}}});
    CPassContourloop* first = nullptr;
    CPassContourloop* second = nullptr;
    // Node 1 is on the loop and 9 is not: one missing end is enough to refuse, and both outputs
    // stay null.
    const int chord[2] = {1, 9};
    EXPECT_EQ(splitContourLoopAtNodes(*l.loops[0], chord, first, second), 1);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    CPassContourloop empty;
    const int real[2] = {1, 2};
    EXPECT_EQ(splitContourLoopAtNodes(empty, real, first, second), 1);
}

TEST(HoleMerging, RefusesAChordCountBeyondTheList)
{
    MergeLoops l = plateLoops();
    std::vector<CPassContourloop*> holes, regions;
    // Three chords need six entries and the list has two, so the count is checked against the list
    // before any loop is cut.
    EXPECT_EQ(splitByHoleMergingAndChords(nullptr, l.loops, l.loops[0], 3, {2, 9}, holes, regions), 1);
    EXPECT_EQ(splitByHoleMergingAndChords(nullptr, l.loops, l.loops[0], -1, {2, 9}, holes, regions), 1);
    EXPECT_TRUE(regions.empty());
}

}  // namespace
