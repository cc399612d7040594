// The box record of a hole loop owns the corner records handed to it, and
// the host's edge-control record reaches the loop in its one layout.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "../face_mappedholes/MappedHoleFixture.h"
#include "CBoxCorner.h"
#include "CMeshLoop.h"
#include "qorLoopTests.h"

namespace {

// A corner record that counts its destructions.
struct CountedCorner : CBoxCorner {
    explicit CountedCorner(int* deletions) : m_piDeletions(deletions) {}
    ~CountedCorner() override { ++*m_piDeletions; }
    int* m_piDeletions;
};

const double kBoxCorners[8] = {0, 0, 4, 0, 4, 4, 0, 4};

}  // namespace

TEST(BoxCornerRecord, StartsUnsetAndClearsItsLink)
{
    CBoxCorner corner;
    EXPECT_EQ(corner.m_nEdgeId, 0);
    EXPECT_EQ(corner.m_nVertexId, 0);
    EXPECT_EQ(corner.m_nReserved, 0);
    for (double value : {corner.m_dU, corner.m_dV, corner.m_dX, corner.m_dY, corner.m_dZ})
        EXPECT_EQ(value, 1e11);
    EXPECT_EQ(corner.m_pzLink, nullptr);
}

// Replacing, clearing and destroying the box record delete the records it
// holds, each once; a slot given null keeps its record.
TEST(BoxCornerRecord, BoxRecordDeletesTheRecordsItDrops)
{
    int deletions = 0;
    {
        CMeshLoop loop(0, nullptr, nullptr);
        loop.setHoleBox(kBoxCorners, 2, 1);
        CBoxCorner* first[4] = {new CountedCorner(&deletions), nullptr, new CountedCorner(&deletions), nullptr};
        loop.setHoleBoxLinks(first);
        CBoxCorner* held[4] = {};
        ASSERT_EQ(loop.getHoleBoxLinks(held), 0);
        EXPECT_EQ(held[0], first[0]);
        EXPECT_EQ(held[2], first[2]);

        // Slot 0 replaced, slot 2 given null keeps its record, the same record
        // given again for slot 0 is no replacement.
        CBoxCorner* second[4] = {new CountedCorner(&deletions), nullptr, nullptr, nullptr};
        loop.setHoleBoxLinks(second);
        EXPECT_EQ(deletions, 1);
        loop.setHoleBoxLinks(second);
        EXPECT_EQ(deletions, 1);
        ASSERT_EQ(loop.getHoleBoxLinks(held), 0);
        EXPECT_EQ(held[0], second[0]);
        EXPECT_EQ(held[2], first[2]);

        // A new box over the old one keeps the records (shrinking moves a box).
        loop.setHoleBox(kBoxCorners, 2, 1);
        EXPECT_EQ(deletions, 1);

        EXPECT_NE(loop.clearHoleBoxLinks(), nullptr);
        EXPECT_EQ(deletions, 3);
        ASSERT_EQ(loop.getHoleBoxLinks(held), 0);
        for (CBoxCorner* link : held)
            EXPECT_EQ(link, nullptr);

        CBoxCorner* last[4] = {nullptr, nullptr, nullptr, new CountedCorner(&deletions)};
        loop.setHoleBoxLinks(last);
    }
    EXPECT_EQ(deletions, 4) << "the loop's end takes the record it still holds";
}

// One record standing in two slots is deleted once; without a box record
// the loop takes nothing over and answers 1.
TEST(BoxCornerRecord, SharedRecordAndMissingBoxRecord)
{
    int deletions = 0;
    CountedCorner* shared = new CountedCorner(&deletions);
    {
        CMeshLoop loop(0, nullptr, nullptr);
        CBoxCorner* links[4] = {shared, shared, nullptr, nullptr};
        CBoxCorner* held[4] = {};
        loop.setHoleBoxLinks(links);
        EXPECT_EQ(loop.getHoleBoxLinks(held), 1);
        EXPECT_EQ(loop.clearHoleBoxLinks(), nullptr);
        EXPECT_EQ(deletions, 0);

        loop.setHoleBox(kBoxCorners, 2, 1);
        loop.setHoleBoxLinks(links);
        CBoxCorner* replacement[4] = {new CountedCorner(&deletions), nullptr, nullptr, nullptr};
        loop.setHoleBoxLinks(replacement);
        EXPECT_EQ(deletions, 0) << "slot 1 still holds the shared record";
    }
    EXPECT_EQ(deletions, 2);
}

// The readers of the corner records: a record names a boundary edge or
// vertex when either id is positive.
TEST(BoxCornerRecord, LoopNamesClippedCornersByEdgeOrVertex)
{
    struct Case {
        int edgeId, vertexId;
        bool named;
    };
    const Case cases[] = {{0, 0, false}, {-3, 0, false}, {7, 0, true}, {0, 5, true}, {0, -2, false}};
    for (const Case& c : cases) {
        CMeshLoop loop(0, nullptr, nullptr);
        loop.setHoleBox(kBoxCorners, 2, 1);
        CBoxCorner* corner = new CBoxCorner();
        corner->m_nEdgeId = c.edgeId;
        corner->m_nVertexId = c.vertexId;
        CBoxCorner* links[4] = {nullptr, corner, nullptr, nullptr};
        loop.setHoleBoxLinks(links);
        EXPECT_EQ(loopHasBoxSideCounts(&loop), c.named) << c.edgeId << " " << c.vertexId;
    }
}

using MappedHoleControlTest = MappedHoleTest;

// The host's mapped-hole definition reaches the loop field by field; the
// edge-control record and the flag question read the same layout.
TEST_F(MappedHoleControlTest, HostRecordReachesTheLoopInOneLayout)
{
    qorhost::MappedHoleControl control;
    control.kind = 4;
    control.countValue = 1;
    control.boxOffset = 0.25;
    control.secondDistance = 0.5;
    control.firstFlag = 1;
    control.secondFlag = 1;
    control.width = 0.3;
    control.size = 0.2;
    IMeshFace* face = controlledFace(
        qorhost::plateWithPolygonHoles({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {qorhost::regularPolygonCorners(2, 2, 0.5, 8)},
                                       2),
        control);
    ASSERT_NE(face, nullptr);
    IMeshLoop* hole = holeLoop(face);
    IMeshLoop* outer = outerLoop(face);
    ASSERT_NE(hole, nullptr);
    ASSERT_NE(outer, nullptr);

    MappedHoleControl record{};
    ASSERT_TRUE(hole->getMappedHoleControl(&record));
    EXPECT_EQ(record.controlKind, 4);
    EXPECT_EQ(record.useWidth, 1);
    EXPECT_DOUBLE_EQ(record.boxOffset, 0.25);
    EXPECT_DOUBLE_EQ(record.secondDistance, 0.5);
    EXPECT_EQ(record.transfiniteOption, 1);
    EXPECT_EQ(record.secondFlag, 1);

    QOR_TzEdgeControlRecord edgeRecord{};
    ASSERT_TRUE(hole->queryEdgeControlRecord(&edgeRecord));
    EXPECT_EQ(edgeRecord.iKind, 4);
    EXPECT_EQ(edgeRecord.byFirstFlag, 1);
    EXPECT_EQ(edgeRecord.bySecondFlag, 1);

    // The flag question hands back only the kind, whatever the host writes.
    int kind[2] = {0, -9};
    EXPECT_TRUE(hole->hasHostFlaggedEdgeB(kind));
    EXPECT_EQ(kind[0], 4);
    EXPECT_EQ(kind[1], -9);

    // The outer loop's edges carry no control: the host is not asked.
    MappedHoleControl none{};
    EXPECT_FALSE(outer->getMappedHoleControl(&none));
    EXPECT_EQ(none.controlKind, 0);
    EXPECT_FALSE(hole->getMappedHoleControl(nullptr));
}
