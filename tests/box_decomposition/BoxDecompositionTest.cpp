// The box shaper's cut of a plate with a mapped hole into a ring face and a
// remainder, the ring's template values, anchored boxes and the boundary
// seeding of the ring's box sides.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "../box_shaper_holes/BoxHoleFixture.h"
#include "CBoxCorner.h"
#include "CMeshVirtualEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "MeshFaceRecords.h"
#include "qorBoxShaperDecomposition.h"
#include "qorMultiblockDecomposition.h"
#include "qorRunState.h"
#include "qorSmartBoundarySeeder.h"

namespace {

std::vector<IMeshFace*> blocksOf(IMeshFace* face)
{
    const int n = face->queryNumVirtualFaces();
    std::vector<IMeshFace*> out(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        face->getVirtualFaces(out.data());
    return out;
}

std::vector<IMeshLoop*> blockLoops(IMeshFace* face)
{
    const int n = face->queryNumLoops();
    std::vector<IMeshLoop*> out(static_cast<size_t>(n > 0 ? n : 0), nullptr);
    if (n > 0)
        out.resize(static_cast<size_t>(face->getLoops(out.data())));
    return out;
}

bool allVirtual(IMeshLoop* loop)
{
    const int n = loop->queryNumEdges();
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    loop->getEdges(edges.data());
    for (IMeshEdge* e : edges)
        if (e == nullptr || !e->isVirtual())
            return false;
    return n > 0;
}

class BoxDecomposition : public BoxHoleTest {
protected:
    void TearDown() override { qorRunState::setBoxImprintingActive(0); }

    // A touch point of the face without a box.
    void addBareTouchPoint(IMeshFace* face, int id, double u, double v)
    {
        const MeshFacePair centre{u, v};
        const double point[3] = {u, v, 0.0};
        MeshFacePair frame[4] = {{u - 1, v - 1}, {u + 1, v - 1}, {u + 1, v + 1}, {u - 1, v + 1}};
        ASSERT_EQ(face->addShaperEntry(id, centre, point, frame), 0);
    }

    // Gives the hole the box of half-width w about the hole's centre.
    void giveHoleBox(IMeshFace* face, double cx, double cy, double w)
    {
        const double corners[8] = {cx - w, cy - w, cx + w, cy - w, cx + w, cy + w, cx - w, cy + w};
        holeOf(face)->setHoleBox(corners, 2, 1);
    }

    // Ring and remainder of a decomposed plate: the ring over the box loop
    // (four virtual edges) and the hole copy, the remainder over the box
    // copy and the outer copy.
    void expectRingAndRemainder(IMeshFace* face, const char* what)
    {
        EXPECT_TRUE(face->isBlockDecomposed()) << what;
        EXPECT_TRUE(face->isBoxWithHole()) << what;
        const std::vector<IMeshFace*> blocks = blocksOf(face);
        ASSERT_EQ(blocks.size(), 2u) << what;
        IMeshFace* ring = blocks[0];
        IMeshFace* rest = blocks[1];
        EXPECT_TRUE(ring->isBoxWithHole()) << what;
        EXPECT_TRUE(rest->isBoxWithHoleBoolean()) << what;
        const std::vector<IMeshLoop*> ringLoops = blockLoops(ring);
        ASSERT_EQ(ringLoops.size(), 2u) << what;
        int boxLoops = 0;
        for (IMeshLoop* loop : ringLoops)
            boxLoops += allVirtual(loop) && loop->queryNumEdges() == 4 ? 1 : 0;
        EXPECT_EQ(boxLoops, 1) << what;
        const std::vector<IMeshLoop*> restLoops = blockLoops(rest);
        ASSERT_EQ(restLoops.size(), 2u) << what;
        int outer = 0;
        for (IMeshLoop* loop : restLoops)
            outer += loop->isOuterLoop() ? 1 : 0;
        EXPECT_EQ(outer, 1) << what;
        // The ring's template values: the hole's element count first.
        int values[6] = {0, 0, 0, 0, 0, 0};
        ring->getShaperValues(values);
        EXPECT_EQ(values[0], 24) << what;
        EXPECT_EQ(values[3], 1) << what;
    }
};

TEST(BoxRingValues, SideModesByTemplateAndControlKind)
{
    struct Case {
        int count, type, kind, controlCount;
        int a, b, stored;
    } cases[] = {
        {24, 10, 0, 0, 1, 1, 0}, {24, 19, 0, 0, 2, 2, 0}, {24, 7, 0, 0, 2, 1, 0},  {24, 20, 0, 0, 1, 1, 0},
        {24, 21, 0, 0, 2, 2, 0}, {6, 0, 4, 3, 3, 2, 3},   {7, 0, 4, 0, 3, 3, 0},   {8, 0, 4, -2, 3, 1, 0},
    };
    for (const Case& c : cases) {
        int v[6] = {-1, -1, -1, -1, -1, -1};
        boxRingParameters(c.count, c.type, c.kind, c.controlCount, v);
        EXPECT_EQ(v[0], c.count);
        EXPECT_EQ(v[1], c.a) << "type " << c.type << " kind " << c.kind << " count " << c.count;
        EXPECT_EQ(v[2], c.b) << "type " << c.type << " kind " << c.kind << " count " << c.count;
        EXPECT_EQ(v[3], 1);
        EXPECT_EQ(v[4], c.type);
        EXPECT_EQ(v[5], c.stored);
    }
}

// A hole with counts and a touch point without a box: one ring and the
// remainder, at every scale.
TEST_F(BoxDecomposition, FlaggedFaceRingsTheHoleAtEveryScale)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        restart();
        BoxHoleSpec spec;
        spec.scale = scale;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        addBareTouchPoint(face, 1, 8.5 * scale, 8.5 * scale);
        qorRunState::setBoxImprintingActive(1);
        EXPECT_FALSE(touchPointHasBox(face, 1));
        EXPECT_EQ(boxShaperShapeFlaggedFace(&shaper, face), 0) << scale;
        expectRingAndRemainder(face, "flagged");
        // The hole keeps the box fitted for it.
        double corners[8];
        EXPECT_EQ(holeOf(face)->getHoleBoxCorners(corners), 0);
    }
}

TEST_F(BoxDecomposition, NothingToCutChangesNothing)
{
    BoxHoleSpec spec;
    IMeshFace* face = holeFace(spec);
    ASSERT_NE(face, nullptr);
    // No touch point: the flagged entry has nothing to do; no box: neither
    // has the plain one.
    EXPECT_EQ(boxShaperShapeFlaggedFace(&shaper, face), 0);
    EXPECT_EQ(boxShaperShapeFace(&shaper, face), 0);
    EXPECT_EQ(face->queryNumVirtualFaces(), 0);
    EXPECT_FALSE(face->isBlockDecomposed());
    EXPECT_FALSE(face->isBoxWithHole());
    EXPECT_EQ(boxShaperShapeFace(nullptr, face), 1);
}

// A hole that already has a box is ringed by the plain entry; its box
// reaching past the outer loop fails the face, which is left as it was.
TEST_F(BoxDecomposition, PlainEntryRingsABoxedHole)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        restart();
        BoxHoleSpec spec;
        spec.scale = scale;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        giveHoleBox(face, 5 * scale, 5 * scale, 3 * scale);
        EXPECT_EQ(boxShaperShapeFace(&shaper, face), 0) << scale;
        expectRingAndRemainder(face, "plain");
    }
    restart();
    BoxHoleSpec spec;
    IMeshFace* face = holeFace(spec);
    ASSERT_NE(face, nullptr);
    giveHoleBox(face, 5, 5, 5.5);
    EXPECT_EQ(boxShaperShapeFace(&shaper, face), 1);
    EXPECT_EQ(face->queryNumVirtualFaces(), 0);
    EXPECT_FALSE(face->isBlockDecomposed());
    EXPECT_EQ(face->queryNumVirtualEdges(), 0);
}

// A box anchored on an outer edge at its very end gets no anchor vertex:
// no box-side block, the hole stays a plain (boxed) hole of the remainder.
TEST_F(BoxDecomposition, AnchorAtAnEdgeEndLeavesAPlainHole)
{
    BoxHoleSpec spec;
    IMeshFace* face = holeFace(spec);
    ASSERT_NE(face, nullptr);
    giveHoleBox(face, 5, 5, 3);
    IMeshLoop* outer = outerOf(face);
    ASSERT_NE(outer, nullptr);
    IMeshEdge* first = outer->queryFirstEdge();
    ASSERT_NE(first, nullptr);
    double start[3] = {0.0, 0.0, 0.0};
    first->queryPointAtParameter(0.0, start);
    auto* anchor = new CBoxCorner();
    anchor->m_nEdgeId = first->queryAppId();
    anchor->m_dX = start[0];
    anchor->m_dY = start[1];
    anchor->m_dZ = start[2];
    CBoxCorner* links[4] = {anchor, nullptr, nullptr, nullptr};
    holeOf(face)->setHoleBoxLinks(links);
    ASSERT_TRUE(loopHasAnchoredBoxCorners(holeOf(face)));
    EXPECT_EQ(boxShaperShapeFace(&shaper, face), 0);
    EXPECT_TRUE(face->isBlockDecomposed());
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(blocks[0]->isBoxWithHoleBoolean());
    const std::vector<IMeshLoop*> loops = blockLoops(blocks[0]);
    ASSERT_EQ(loops.size(), 2u);
    int boxed = 0;
    for (IMeshLoop* loop : loops) {
        double corners[8];
        boxed += !loop->isOuterLoop() && loop->getHoleBoxCorners(corners) == 0 ? 1 : 0;
    }
    EXPECT_EQ(boxed, 1);
}

// The seeding of the ring's box sides from the last paved ring: each side
// gets its element count minus one parameters, ascending; a ring of 18
// nodes allows a spacing ratio of 1.9 only, which the round ring's
// projection passes: every side is then left free.
TEST_F(BoxDecomposition, RingBoxSidesAreSeededOrLeftFree)
{
    struct Case {
        int elements, sideA, sideB;
        int seeded;
    } cases[] = {{24, 6, 6, 4}, {18, 5, 4, 0}};
    for (const Case& c : cases) {
        restart();
        BoxHoleSpec spec;
        spec.faceSize = 2.0 * kPi * 2.0 / c.elements;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        giveHoleBox(face, 5, 5, 3);
        holeOf(face)->setHoleBoxPair(c.sideA, c.sideB);
        ASSERT_EQ(boxShaperShapeFace(&shaper, face), 0);
        const std::vector<IMeshFace*> blocks = blocksOf(face);
        ASSERT_EQ(blocks.size(), 2u);
        EXPECT_TRUE(qorSmartBoundarySeeder::isBoxWithHoleCandidate(blocks[0]));
        IMeshLoop* box = nullptr;
        for (IMeshLoop* loop : blockLoops(blocks[0]))
            if (allVirtual(loop))
                box = loop;
        ASSERT_NE(box, nullptr);
        std::vector<IMeshEdge*> sides(4, nullptr);
        box->getEdges(sides.data());
        int seeded = 0;
        for (IMeshEdge* side : sides) {
            auto* edge = dynamic_cast<CMeshVirtualEdge*>(side);
            ASSERT_NE(edge, nullptr);
            std::vector<double> t;
            edge->getStoredParameters(t);
            if (t.empty())
                continue;
            ++seeded;
            EXPECT_EQ(static_cast<int>(t.size()), edge->queryIntervals() - 1) << c.elements;
            for (size_t k = 1; k < t.size(); ++k)
                EXPECT_GT(t[k], t[k - 1]) << c.elements;
        }
        EXPECT_EQ(seeded, c.seeded) << c.elements;
    }
    // A parent face without sub-faces, and a plain face: nothing to seed.
    restart();
    BoxHoleSpec spec;
    IMeshFace* plain = holeFace(spec);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(qorSmartBoundarySeeder::buildBoundaryContourLoops(plain), 0);
    EXPECT_FALSE(qorSmartBoundarySeeder::isBoxWithHoleCandidate(plain));
    plain->setBoxWithHole();
    EXPECT_EQ(qorSmartBoundarySeeder::buildBoundaryContourLoops(plain), 1);
    qorRunState::setBoundarySeedingState(0);
}

}  // namespace
