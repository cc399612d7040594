// Grouping of row bands by shared chain nodes and their links to the loops
// of a face.
#include <gtest/gtest.h>

#include <vector>

#include "MeshRequest2D.h"
#include "PaveRowBand.h"
#include "pass_rowbands.h"

namespace {

// A band over the given chain (the vector must outlive the band).
PaveRowBand chainBand(std::vector<int32_t>& chain, int endMode = 0, int marking = 0)
{
    PaveRowBand band;
    band.iEndMode = endMode;
    band.iMarkingSwitch = marking;
    band.iChainLength = static_cast<int32_t>(chain.size());
    band.piChain = chain.data();
    return band;
}

// A loop record over ids only (no coordinates are read by the links).
LoopRecord2D idLoop(std::vector<int32_t>& ids)
{
    LoopRecord2D loop;
    loop.iNodeCount = static_cast<int32_t>(ids.size());
    loop.piIds = ids.data();
    return loop;
}

TEST(RowBandGrouping, SharedNodesCountTheFirstIdsFoundAmongTheSecond)
{
    struct Case {
        std::vector<int32_t> first, second;
        int shared;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, {3, 4, 5}, 1},
        {{1, 2, 3}, {4, 5, 6}, 0},
        {{1, 1, 2}, {1, 9}, 2},      // repeats of the first list count each time
        {{0, 5}, {0, 5}, 1},         // id 0 never matches
        {{}, {1, 2}, 0},
        {{7, 8, 9}, {9, 8, 7}, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(countSharedNodes(static_cast<int>(c.first.size()), c.first.data(),
                                   static_cast<int>(c.second.size()), c.second.data()),
                  c.shared);
    }
    EXPECT_EQ(countSharedNodes(2, nullptr, 2, cases[0].second.data()), 0);
}

TEST(RowBandGrouping, BandsSharingANodeFormOneGroupDisjointBandsTheirOwn)
{
    struct Case {
        const char* what;
        std::vector<std::vector<int32_t>> chains;
        std::vector<int> sizes;
        std::vector<int> members;
    };
    const std::vector<Case> cases = {
        {"one band", {{1, 2, 3}}, {1}, {0}},
        {"two sharing one node", {{1, 2, 3}, {3, 4}}, {2}, {0, 1}},
        {"two disjoint", {{1, 2, 3}, {4, 5}}, {1, 1}, {0, 1}},
        {"pair and a loner", {{1, 2}, {5, 6}, {2, 3}}, {2, 1}, {0, 2, 1}},
        // A chain through three bands does not add up pairwise: all in one.
        {"chain of three", {{1, 2}, {2, 3}, {3, 4}}, {3}, {0, 1, 2}},
        {"two meeting a third", {{1, 2}, {5, 6}, {2, 5}}, {3}, {0, 1, 2}},
        {"three disjoint", {{1}, {2}, {3}}, {1, 1, 1}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<int32_t>> chains = c.chains;
        std::vector<PaveRowBand> bands;
        for (auto& chain : chains)
            bands.push_back(chainBand(chain));
        int groups = -1;
        std::vector<int> sizes, members;
        groupRowBands(static_cast<int>(bands.size()), bands.data(), &groups, sizes, members);
        EXPECT_EQ(groups, static_cast<int>(c.sizes.size())) << c.what;
        EXPECT_EQ(sizes, c.sizes) << c.what;
        EXPECT_EQ(members, c.members) << c.what;
    }
    int groups = -1;
    std::vector<int> sizes{9}, members{9};
    groupRowBands(0, nullptr, &groups, sizes, members);
    EXPECT_EQ(groups, 0);
    EXPECT_TRUE(sizes.empty());
    EXPECT_TRUE(members.empty());
}

TEST(RowBandGrouping, CoverageAsksEveryLoopNodeOnSomeChain)
{
    std::vector<int32_t> ring = {1, 2, 3, 4};
    std::vector<int32_t> half = {1, 2, 3};
    std::vector<int32_t> rest = {3, 4};
    std::vector<int32_t> none;
    const LoopRecord2D loop = idLoop(ring);
    std::vector<PaveRowBand> bands = {chainBand(half), chainBand(rest)};
    EXPECT_FALSE(rowBandsCoverLoop(loop, 1, bands.data()));
    EXPECT_TRUE(rowBandsCoverLoop(loop, 2, bands.data()));
    std::vector<PaveRowBand> empty = {chainBand(none)};
    EXPECT_FALSE(rowBandsCoverLoop(loop, 1, empty.data()));
}

TEST(RowBandGrouping, LinksFollowTheBandsThatShareTwoNodesWithALoop)
{
    std::vector<int32_t> outer = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<int32_t> hole = {11, 12, 13, 14};
    std::vector<LoopRecord2D> loops = {idLoop(outer), idLoop(hole)};

    std::vector<int32_t> bottom = {1, 2, 3};
    std::vector<int32_t> top = {5, 6, 7};
    std::vector<int32_t> touch = {4, 20};          // one node only: no link
    std::vector<int32_t> around = {11, 12, 13, 14};  // the whole hole
    std::vector<PaveRowBand> group = {chainBand(bottom, 2, 0), chainBand(touch), chainBand(top, 0, 1),
                                      chainBand(around, 0, 1)};
    std::vector<RowBandLoopLink> links(2);
    links[1].iLinkMode = 7;  // stale values are cleared
    linkRowBandsToLoops(2, loops.data(), 4, group.data(), links.data());

    EXPECT_EQ(links[0].iLoopIndex, 0);
    EXPECT_EQ(links[0].iLinkMode, 1);
    EXPECT_EQ(links[0].iBandCount, 2);
    EXPECT_EQ(links[0].bandPositions, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(links[0].chainEnds, (std::vector<int32_t>{1, 3, 5, 7}));
    EXPECT_EQ(links[0].iEndMode, 2);         // the first positive end mode
    EXPECT_EQ(links[0].iMarkingSwitch, 1);   // of the last linked band

    EXPECT_EQ(links[1].iLoopIndex, 1);
    EXPECT_EQ(links[1].iLinkMode, 2);
    EXPECT_EQ(links[1].bandPositions, (std::vector<int32_t>{3}));
    EXPECT_EQ(links[1].chainEnds, (std::vector<int32_t>{11, 14}));

    // A band already linked to an earlier loop is not linked again.
    std::vector<int32_t> twice = {1, 2, 11, 12};
    std::vector<PaveRowBand> shared = {chainBand(twice)};
    linkRowBandsToLoops(2, loops.data(), 1, shared.data(), links.data());
    EXPECT_EQ(links[0].iLinkMode, 1);
    EXPECT_EQ(links[1].iLinkMode, 0);
    EXPECT_EQ(links[1].iBandCount, 0);
    EXPECT_TRUE(links[1].bandPositions.empty());
}

// The link mode follows the last linked band: a covering band with end mode
// 0 makes it 2, a later band with a positive end mode takes it back to 1.
TEST(RowBandGrouping, LinkModeFollowsTheLastLinkedBand)
{
    std::vector<int32_t> ring = {1, 2, 3, 4, 5, 6};
    std::vector<LoopRecord2D> loops = {idLoop(ring)};
    std::vector<int32_t> a = {1, 2, 3, 4};
    std::vector<int32_t> b = {4, 5, 6, 1};
    struct Case {
        int endA, endB, mode, endMode;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 2, 0}, {0, 3, 1, 3}, {3, 0, 2, 3}, {1, 1, 1, 1}}) {
        std::vector<PaveRowBand> group = {chainBand(a, c.endA), chainBand(b, c.endB)};
        std::vector<RowBandLoopLink> links(1);
        linkRowBandsToLoops(1, loops.data(), 2, group.data(), links.data());
        EXPECT_EQ(links[0].iLinkMode, c.mode) << c.endA << " " << c.endB;
        EXPECT_EQ(links[0].iEndMode, c.endMode) << c.endA << " " << c.endB;
        EXPECT_EQ(links[0].iBandCount, 2);
    }
}

}  // namespace
