// One row at a time around a band loop: the row step of the band link
// modes, the checks before a row is stored, and the band bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PavedFaceLoops.h"
#include "mutPolygonOrientation.h"
#include "mutSegmentCrossings.h"
#include "pass_loopobj.h"
#include "pass_paverows.h"
#include "pass_rowbandfront.h"

namespace {

using qorhost::PavedFaceLoops;
using qorhost::PlaneLoop;
using qorhost::squareLoop;

class RowBandFrontTest : public ReferenceHostTestBase {};

struct FrontPaverDeleter {
    void operator()(CPassLoopPaverObj* paver) const { deleteLoopPaver(paver); }
};
using FrontPaver = std::unique_ptr<CPassLoopPaverObj, FrontPaverDeleter>;

// A paver over loop 0 of the face, set up as the band paving sets it up.
FrontPaver bandPaver(PavedFaceLoops& face, int linkMode, int marking, int bandCount = 0,
                     const int32_t* positions = nullptr)
{
    const int n = face.ends[0];
    FrontPaver paver(createLoopPaver(n, face.ids.data(), face.u.data(), face.v.data(), face.sizes.data()));
    paver->setFaceId(1);
    CPassContourloop own(n, 1, face.ids.data(), face.u.data(), face.v.data(), face.sizes.data());
    std::vector<CPassContourloop*> loops = {&own};
    paver->setFaceLoops(1, 0, 0, loops);
    paver->setRowState(0, 1, 0);
    paver->setPaveMode(4);
    paver->setSmoothRow(0);
    paver->setSeamLoop(0);
    paver->setRowBand(linkMode, 0, marking, 0, 0, bandCount, positions, 0);
    return paver;
}

struct FrontOut {
    int count = -1;
    std::vector<int32_t> ids;
    std::vector<double> u, v, sizes;
    explicit FrontOut(int room) : ids(static_cast<size_t>(room), 0), u(ids.size()), v(ids.size()), sizes(ids.size()) {}
    int room() const { return static_cast<int>(ids.size()); }
};

int advance(PavedFaceLoops& face, CPassLoopPaverObj* paver, PaveRowBand* bands, FrontOut& out, int* rows)
{
    return advanceRowBandFront(&face.context, bands, paver, &out.count, out.ids.data(), out.u.data(), out.v.data(),
                               out.sizes.data(), rows, out.room());
}

std::vector<int32_t> paverIds(const CPassLoopPaverObj* paver)
{
    return std::vector<int32_t>(paver->m_NodeIds.begin(), paver->m_NodeIds.begin() + paver->m_nNodes);
}

TEST_F(RowBandFrontTest, OneNodeLoopFailsAtOnce)
{
    PavedFaceLoops face({{{5.0, 5.0}}}, 4.0, 4);
    FrontPaver paver = bandPaver(face, 2, 0);
    std::vector<MeshElement2D> elements;
    std::vector<MeshNode2D> nodes;
    CPassContourloop next;
    EXPECT_EQ(runAlgorithmRowStep(paver.get(), nullptr, elements, nodes, &next), 1);
    EXPECT_TRUE(elements.empty());

    FrontOut out(16);
    int rows = 1;
    EXPECT_EQ(advance(face, paver.get(), nullptr, out, &rows), 1);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(face.context.elements.empty());
    EXPECT_EQ(out.count, 1);
    EXPECT_EQ(out.ids[0], 1);
}

// A failed row of a marked band loop shrinks the loop's sizes to the first
// band's row height when the context's element size is larger.
TEST_F(RowBandFrontTest, FailedMarkedRowShrinksSizesToTheRowHeight)
{
    struct Case {
        int marking;
        double elementSize;
        double size;
    };
    for (const Case& c : std::vector<Case>{{1, 2.0, 1.0}, {1, 0.5, 4.0}, {1, 0.0, 4.0}, {0, 2.0, 4.0}}) {
        PavedFaceLoops face({{{5.0, 5.0}}}, 4.0, 4);
        face.context.elementSize = c.elementSize;
        const int32_t position = 0;
        FrontPaver paver = bandPaver(face, 2, c.marking, 1, &position);
        PaveRowBand band;
        band.iRowsWanted = 3;
        band.dBandWidth = 3.0;
        FrontOut out(16);
        int rows = 1;
        EXPECT_EQ(advance(face, paver.get(), &band, out, &rows), 1);
        EXPECT_EQ(out.count, 1);
        EXPECT_DOUBLE_EQ(out.sizes[0], c.size) << c.marking << " " << c.elementSize;
        EXPECT_DOUBLE_EQ(paver->m_W[0], 4.0);  // the paver keeps its own loop
    }
}

// Link mode 0 makes no row: nothing stored and 0.
TEST_F(RowBandFrontTest, LinkModeZeroPavesNothing)
{
    PavedFaceLoops face({squareLoop(0, 0, 10, 10)}, 1.0, 4);
    FrontPaver paver = bandPaver(face, 0, 0);
    FrontOut out(400);
    int rows = 1;
    EXPECT_EQ(advance(face, paver.get(), nullptr, out, &rows), 0);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(face.context.elements.empty());
    EXPECT_EQ(out.count, 40);
}

// A thin rectangle whose row passes its far side: the new front runs
// clockwise, so the row is made but not stored.
TEST_F(RowBandFrontTest, RowTurningAnOuterLoopClockwiseIsNotStored)
{
    PlaneLoop thin;
    for (int i = 0; i < 20; ++i)
        thin.push_back({0.5 * i, 0.0});
    for (int i = 20; i > 0; --i)
        thin.push_back({0.5 * i, 0.4});
    PavedFaceLoops face({thin}, 0.3, 4);
    FrontPaver paver = bandPaver(face, 2, 0);
    {
        // The step itself makes the row: a clockwise front that does not
        // cross itself.
        FrontPaver probe = bandPaver(face, 2, 0);
        probe->setNextNodeId(41);
        std::vector<MeshElement2D> elements;
        std::vector<MeshNode2D> nodes;
        registerFrontNodes(probe.get(), 0, nullptr, nodes);
        CPassContourloop next;
        ASSERT_EQ(runAlgorithmRowStep(probe.get(), nullptr, elements, nodes, &next), 0);
        EXPECT_FALSE(elements.empty());
        EXPECT_TRUE(probe->isDone());
        EXPECT_FALSE(mutIsPolygonCCW(next.m_nNodes, next.m_U.data(), next.m_V.data()));
        EXPECT_EQ(mutLoopSelfCrosses2D(next.m_nNodes, next.m_U.data(), next.m_V.data(), 1.0 / 8388608.0, 4.0), 0);
    }
    const size_t nodesBefore = face.context.nodes.size();
    FrontOut out(400);
    int rows = 1;
    EXPECT_EQ(advance(face, paver.get(), nullptr, out, &rows), 1);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(face.context.elements.empty());
    EXPECT_EQ(face.context.nodes.size(), nodesBefore);
    EXPECT_EQ(out.count, 40);
    EXPECT_EQ(paverIds(paver.get()), std::vector<int32_t>(face.ids.begin(), face.ids.begin() + 40));
}

// Rows wanted are stored one by one; the new nodes of a band loop are
// stored as fixed nodes (kind 7), in pave mode 4 with the marking switch as
// free nodes (kind 0).  The paver gets its loop back; the outputs hold the
// loop left by the last row.
TEST_F(RowBandFrontTest, StoredRowsAndTheKindOfTheirNewNodes)
{
    struct Case {
        int wanted, marking;
        size_t elements;
        int kind;
        double area;
    };
    const std::vector<Case> cases = {
        {1, 0, 36, 7, 64.0},
        {2, 0, 64, 7, 36.0},
        {1, 1, 36, 0, 64.0},
    };
    for (const Case& c : cases) {
        PavedFaceLoops face({squareLoop(0, 0, 10, 10)}, 1.0, 4);
        FrontPaver paver = bandPaver(face, 2, c.marking);
        FrontOut out(400);
        int rows = c.wanted;
        EXPECT_EQ(advance(face, paver.get(), nullptr, out, &rows), 0);
        EXPECT_EQ(rows, c.wanted);
        EXPECT_EQ(face.context.elements.size(), c.elements);
        int turned = -1;
        EXPECT_NEAR(face.elementArea(&turned), 100.0 - c.area, 1e-9);
        EXPECT_EQ(turned, 0);
        for (const Mesh2DNode& node : face.context.nodes) {
            if (node.id > 40) {
                EXPECT_EQ(node.tag, c.kind) << node.id;
            }
        }
        PlaneLoop front;
        for (int i = 0; i < out.count; ++i)
            front.push_back({out.u[static_cast<size_t>(i)], out.v[static_cast<size_t>(i)]});
        EXPECT_NEAR(qorhost::signedArea(front), c.area, 1e-9);
        EXPECT_EQ(paverIds(paver.get()), std::vector<int32_t>(face.ids.begin(), face.ids.begin() + 40));
    }
}

// A front that does not fit the caller's arrays is refused, not written past.
TEST_F(RowBandFrontTest, LoopThatDoesNotFitTheOutputsFails)
{
    PavedFaceLoops face({squareLoop(0, 0, 10, 10)}, 1.0, 4);
    FrontPaver paver = bandPaver(face, 2, 0);
    FrontOut out(20);
    int rows = 1;
    EXPECT_EQ(advance(face, paver.get(), nullptr, out, &rows), 1);
    EXPECT_EQ(out.count, -1);
}

MeshNode2D bandNode(int id, int band)
{
    MeshNode2D node;
    node.id = id;
    node.aux1 = band;
    return node;
}

// The row counts for every unfinished band of the loop; a band whose front
// the untangling touched is finished at once; new nodes become the fronts,
// a node without band number taking the last band matched before it.
TEST_F(RowBandFrontTest, BandFrontsFollowTheRow)
{
    struct Case {
        const char* what;
        int loopStatus;
        std::vector<int32_t> touched;
        int doneA, doneB;
    };
    const std::vector<Case> cases = {
        {"plain row", 0, {}, 1, 3},
        {"untangled elsewhere", 2, {99}, 1, 3},
        {"untangled at band 1", 2, {11}, 4, 3},
        {"touched but not untangled", 0, {11}, 1, 3},
    };
    for (const Case& c : cases) {
        PavedFaceLoops face({squareLoop(0, 0, 10, 10)}, 1.0, 4);
        const int32_t positions[2] = {0, 1};
        FrontPaver paver = bandPaver(face, 1, 0, 2, positions);
        paver->setLoopStatus(c.loopStatus);
        std::vector<MeshNode2D> frontA = {bandNode(10, 1), bandNode(11, -1)};
        std::vector<MeshNode2D> frontB = {bandNode(20, 2)};
        PaveRowBand bands[2];
        bands[0].iRowsWanted = 4;
        bands[0].pzFrontNodes = &frontA;
        bands[1].iRowsWanted = 3;
        bands[1].iRowsDone = 3;  // finished: left alone
        bands[1].pzFrontNodes = &frontB;
        const std::vector<MeshNode2D> row = {bandNode(10, 1), bandNode(50, -1), bandNode(51, -1),
                                             bandNode(11, 1), bandNode(52, 5)};
        NodeMap2D touched;
        for (int32_t id : c.touched) {
            Node2DRecord record;
            record.id = id;
            nodeMapInsert(&touched, record);
        }
        updateRowBandFronts(paver.get(), bands, row, touched);
        EXPECT_EQ(bands[0].iRowsDone, c.doneA) << c.what;
        EXPECT_EQ(bands[1].iRowsDone, c.doneB) << c.what;
        ASSERT_EQ(frontA.size(), 3u) << c.what;
        EXPECT_EQ(frontA[0].id, 50);
        EXPECT_EQ(frontA[0].aux1, 1);
        EXPECT_EQ(frontA[1].id, 51);
        EXPECT_EQ(frontA[1].aux1, 1);
        EXPECT_EQ(frontA[2].id, 52);
        EXPECT_EQ(frontA[2].aux1, 5);
        EXPECT_EQ(frontB.size(), 1u);
    }
    // Without bands nothing happens.
    PavedFaceLoops face({squareLoop(0, 0, 10, 10)}, 1.0, 4);
    FrontPaver paver = bandPaver(face, 1, 0);
    updateRowBandFronts(paver.get(), nullptr, {bandNode(1, 1)}, NodeMap2D());

    std::vector<MeshNode2D> destination = {bandNode(1, 1)};
    appendNodeRecords({bandNode(2, 2), bandNode(3, 3)}, destination);
    ASSERT_EQ(destination.size(), 3u);
    EXPECT_EQ(destination[2].id, 3);
}

}  // namespace
