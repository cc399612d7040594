// The box shaper's cut of a plate with a mapped hole into a ring face and a
// remainder, the ring's template values, anchored boxes and the boundary
// seeding of the ring's box sides.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "../box_shaper_holes/BoxHoleFixture.h"
#include "CBoxCorner.h"
#include "CMeshVirtualEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "IVertex.h"
#include "MeshFaceRecords.h"
#include "qorBoxShaperDecomposition.h"
#include "qorBoxShaperFace.h"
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
        // The ring and the remainder cover the plate.
        EXPECT_EQ(CUtilMeshFace::checkVirtualFaces(face), 0) << scale;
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

// The plate of twenty holes with mapped-hole controls on two of them
// (holes 0 and 1, centres (2.5, 2.5) and (7.5, 2.5), radius 1, 12
// elements); both get boxes of half-width w.
class TwoHoleDecomposition : public BoxHoleTest {
protected:
    IMeshFace* twoHolePlate(double w)
    {
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::plateWithTwentyHoles());
        if (face == nullptr)
            return nullptr;
        const int firstOuterEdge = model.faces()[0].loops[0].edges.front();
        holeEdges = {model.faces()[0].loops[1].edges.front(), model.faces()[0].loops[2].edges.front()};
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop))
                if (edge->queryAppId() == firstOuterEdge)
                    loop->setOuterLoop(1);
        qorhost::MappedHoleControl control;
        control.count = 2;
        control.width = 0.3;
        control.size = 2.0 * kPi / 12.2;
        control.kind = 0;
        qorhost::installMappedHoleControl(host, {holeEdges[0], holeEdges[1]}, control);
        face->setElementSize(0.5);
        for (IMeshLoop* loop : loopsOf(face)) {
            const int id = edgesOf(loop).front()->queryAppId();
            const double cx = id == holeEdges[0] ? 2.5 : 7.5;
            if (id != holeEdges[0] && id != holeEdges[1])
                continue;
            const double corners[8] = {cx - w, 2.5 - w, cx + w, 2.5 - w, cx + w, 2.5 + w, cx - w, 2.5 + w};
            loop->setHoleBox(corners, 21, 0);
            holes.push_back(loop);
        }
        return face;
    }
    std::vector<int> holeEdges;
    std::vector<IMeshLoop*> holes;
};

TEST_F(TwoHoleDecomposition, EachBoxedHoleGetsARing)
{
    IMeshFace* face = twoHolePlate(1.6);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(holes.size(), 2u);
    EXPECT_EQ(boxShaperShapeFace(&shaper, face), 0);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_TRUE(blocks[0]->isBoxWithHole());
    EXPECT_TRUE(blocks[1]->isBoxWithHole());
    EXPECT_TRUE(blocks[2]->isBoxWithHoleBoolean());
    for (IMeshFace* block : blocks)
        EXPECT_TRUE(block->isShapedBlock());
    // The remainder keeps every loop: two box copies, the other eighteen
    // holes and the outer loop, last.
    const std::vector<IMeshLoop*> rest = blockLoops(blocks[2]);
    ASSERT_EQ(rest.size(), 21u);
    int outer = 0, boxes = 0;
    for (IMeshLoop* loop : rest) {
        outer += loop->isOuterLoop() ? 1 : 0;
        boxes += allVirtual(loop) ? 1 : 0;
    }
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(boxes, 2);
}

// A hole whose box is listed in conflict with the other hole's gets no
// ring: its copy in the remainder keeps its box, the other hole is ringed.
TEST_F(TwoHoleDecomposition, AHoleInConflictStaysABoxedHole)
{
    IMeshFace* face = twoHolePlate(1.6);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(holes.size(), 2u);
    // One entry per loop; the first hole's entry for the second is set.
    for (int k = 0; k < 21; ++k)
        holes[0]->appendHoleBoxId(k == 2 ? 1 : 0);
    EXPECT_EQ(boxShaperShapeFace(&shaper, face), 0);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_TRUE(blocks[0]->isBoxWithHole());
    const std::vector<IMeshLoop*> rest = blockLoops(blocks[1]);
    ASSERT_EQ(rest.size(), 21u);
    int boxedCopies = 0, boxLoops = 0;
    for (IMeshLoop* loop : rest) {
        double corners[8];
        if (allVirtual(loop))
            ++boxLoops;
        else if (!loop->isOuterLoop() && loop->getHoleBoxCorners(corners) == 0)
            ++boxedCopies;
    }
    EXPECT_EQ(boxLoops, 1);
    EXPECT_EQ(boxedCopies, 1);
}

// A touch point with a box gets a block of its own beside the ring; the
// remainder has both boxes as holes.
TEST_F(BoxDecomposition, TouchPointBoxGetsABlock)
{
    BoxHoleSpec spec;
    spec.cx = 3.0;
    spec.cy = 3.0;
    spec.radius = 1.0;
    spec.elements = 12;
    IMeshFace* face = holeFace(spec);
    ASSERT_NE(face, nullptr);
    addBareTouchPoint(face, 7, 7.0, 7.0);
    const double box[8] = {6.5, 6.5, 7.5, 6.5, 7.5, 7.5, 6.5, 7.5};
    ASSERT_EQ(qorBoxShaperFace::setTouchPointBox(face, 7, box), 0);
    qorRunState::setBoxImprintingActive(1);
    EXPECT_TRUE(touchPointHasBox(face, 7));
    EXPECT_FALSE(touchPointHasBox(face, 8)) << "no such touch point";
    EXPECT_EQ(boxShaperShapeFlaggedFace(&shaper, face), 0);
    EXPECT_TRUE(face->isBoxAroundTouchPoint());
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_TRUE(blocks[0]->isBoxWithHole());
    EXPECT_TRUE(blocks[1]->isBoxAroundTouchPoint());
    EXPECT_TRUE(blocks[1]->isImprintKind2());
    EXPECT_FALSE(blocks[0]->isImprintKind2());
    EXPECT_EQ(blockLoops(blocks[1]).size(), 1u);
    EXPECT_TRUE(blocks[2]->isBoxWithHoleBoolean());
    EXPECT_EQ(blockLoops(blocks[2]).size(), 3u);
    // With imprinting off no touch point counts as boxed.
    qorRunState::setBoxImprintingActive(0);
    EXPECT_FALSE(touchPointHasBox(face, 7));
}

// The shaper-side split refuses a face that is not virtual, and sets the
// status to 0 whatever it answers.
TEST_F(BoxDecomposition, ShaperSplitNeedsAVirtualFace)
{
    BoxHoleSpec spec;
    IMeshFace* face = holeFace(spec);
    ASSERT_NE(face, nullptr);
    int status = 7;
    EXPECT_EQ(shaperSplitVirtualFace(face, &status), 1);
    EXPECT_EQ(status, 0);
    status = 7;
    EXPECT_EQ(decomposeVirtualFace(nullptr, &status), 1);
    EXPECT_EQ(status, 0);
}

// A box anchored on the plate corner and on the two plate sides at it (at
// a distance d from the corner): the box's two inner sides become virtual
// edges, its two sides along the boundary follow the split boundary edges,
// and the remainder's outer loop runs around the box-side block.  With d =
// 0.8 the inner sides are more than five times the boundary sides: no
// block, the hole stays a hole of the remainder and the inner sides leave
// the face's split edges; so it does when the box-side block's template
// values fail.
TEST_F(BoxDecomposition, AnchoredBoxClosesAgainstTheBoundary)
{
    // A shaper whose box-side template values fail: the box-side block is
    // rolled back and the remainder remade over the loops it had.
    struct RefusingShaper : CBoxShaper {
        int setBoxTemplateParameters(IMeshFace*, IMeshLoop*, IMeshFace*) override { return 1; }
    };
    struct Case {
        double d;
        bool refuse;
        bool block;
    } cases[] = {{5.0, false, true}, {0.8, false, false}, {5.0, true, false}};
    for (const Case& c : cases) {
        RefusingShaper refusing;
        CBoxShaper& chosen = c.refuse ? refusing : shaper;
        restart();
        BoxHoleSpec spec;
        spec.cx = 2.5;
        spec.cy = 2.5;
        spec.radius = 1.0;
        spec.elements = 12;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        const double corners[8] = {0.0, 0.0, c.d, 0.0, 5.0, 5.0, 0.0, c.d};
        holeOf(face)->setHoleBox(corners, 2, 1);
        IMeshLoop* outer = outerOf(face);
        ASSERT_NE(outer, nullptr);
        // The bottom side (0,0)-(10,0) and the left side (0,10)-(0,0).
        IMeshEdge* bottom = nullptr;
        IMeshEdge* left = nullptr;
        for (IMeshEdge* edge : edgesOf(outer)) {
            double a[3], b[3];
            edge->queryPointAtParameter(0.0, a);
            edge->queryPointAtParameter(1.0, b);
            if (std::fabs(a[1]) < 1e-9 && std::fabs(b[1]) < 1e-9)
                bottom = edge;
            if (std::fabs(a[0]) < 1e-9 && std::fabs(b[0]) < 1e-9)
                left = edge;
        }
        ASSERT_NE(bottom, nullptr);
        ASSERT_NE(left, nullptr);
        IMeshVertex* corner = nullptr;
        IMeshVertex* ends[2] = {nullptr, nullptr};
        bottom->queryVertices(ends);
        for (IMeshVertex* v : ends) {
            double p[3] = {1, 1, 1};
            if (v == nullptr)
                continue;
            if (v->queryLocation(p) == nullptr) {
                if (IVertex* geometry = v->queryGeomVertex())
                    geometry->queryCoordinates(p);
                else if (INode* node = v->queryNode())
                    node->queryCoordinates(p);
            }
            if (std::fabs(p[0]) + std::fabs(p[1]) < 1e-9)
                corner = v;
        }
        ASSERT_NE(corner, nullptr);
        auto* a0 = new CBoxCorner();
        a0->m_nVertexId = corner->queryAppId();
        auto* a1 = new CBoxCorner();
        a1->m_nEdgeId = bottom->queryAppId();
        a1->m_dX = c.d, a1->m_dY = 0.0, a1->m_dZ = 0.0;
        auto* a3 = new CBoxCorner();
        a3->m_nEdgeId = left->queryAppId();
        a3->m_dX = 0.0, a3->m_dY = c.d, a3->m_dZ = 0.0;
        CBoxCorner* links[4] = {a0, a1, nullptr, a3};
        holeOf(face)->setHoleBoxLinks(links);
        EXPECT_EQ(boxShaperShapeFace(&chosen, face), 0);
        EXPECT_TRUE(face->isBlockDecomposed());
        const std::vector<IMeshFace*> blocks = blocksOf(face);
        ASSERT_EQ(blocks.size(), c.block ? 2u : 1u) << c.d;
        IMeshFace* rest = blocks.back();
        EXPECT_TRUE(rest->isBoxWithHoleBoolean());
        const std::vector<IMeshLoop*> restLoops = blockLoops(rest);
        if (!c.block) {
            ASSERT_EQ(restLoops.size(), 2u);
            if (!c.refuse)
                EXPECT_EQ(face->queryNumVirtualEdges(), 0) << "inner sides left on the face";
            continue;
        }
        IMeshFace* side = blocks[0];
        EXPECT_TRUE(side->isBoxWithHole());
        const std::vector<IMeshLoop*> sideLoops = blockLoops(side);
        ASSERT_EQ(sideLoops.size(), 2u);
        IMeshLoop* boxSides = sideLoops[0]->queryNumEdges() == 4 ? sideLoops[0] : sideLoops[1];
        int virtualSides = 0;
        for (IMeshEdge* e : edgesOf(boxSides))
            virtualSides += e->isVirtual() ? 1 : 0;
        EXPECT_EQ(boxSides->queryNumEdges(), 4);
        EXPECT_EQ(virtualSides, 2);
        // The remainder: one loop around the plate less the box, with the
        // two inner box sides.
        ASSERT_EQ(restLoops.size(), 1u);
        EXPECT_TRUE(restLoops[0]->isOuterLoop());
        int restVirtual = 0;
        for (IMeshEdge* e : edgesOf(restLoops[0]))
            restVirtual += e->isVirtual() ? 1 : 0;
        EXPECT_EQ(restVirtual, 2);
        EXPECT_EQ(restLoops[0]->queryNumEdges(), 6);
    }
}

// The shaper-side split of the remainder: its outline gives split vertices
// on the remainder, and the stages after it answer 0.
TEST_F(BoxDecomposition, ShaperSplitOfTheRemainderReachesThePlanarSplit)
{
    BoxHoleSpec spec;
    IMeshFace* face = holeFace(spec);
    ASSERT_NE(face, nullptr);
    giveHoleBox(face, 5, 5, 3);
    ASSERT_EQ(boxShaperShapeFace(&shaper, face), 0);
    const std::vector<IMeshFace*> blocks = blocksOf(face);
    ASSERT_EQ(blocks.size(), 2u);
    IMeshFace* rest = blocks[1];
    IMeshFace* one[1] = {rest};
    EXPECT_EQ(findShaperSplitVertices(1, one), 0);
    EXPECT_GT(rest->queryNumSplitEdges(), 0) << "split vertices of the remainder";
    int status = 7;
    int code = -1;
    try {
        code = shaperSplitVirtualFace(rest, &status);
    } catch (const TYX::CaeQor::Error& error) {
        code = 100 + error.queryCode();
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(status, 0);
}

}  // namespace

// The imprinter's second mode on a plate whose hole has a box and the
// template's side counts: the ring block hands its six ring values to the
// planar generator (the remainder none), and the four box sides are meshed
// at once with the template's counts, so that the ring and the remainder
// take the same side nodes.
TEST_F(BoxDecomposition, SecondModeGivesTheRingItsValuesAndMeshedBoxSides)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        restart();
        BoxHoleSpec spec;
        spec.scale = scale;
        spec.elements = 12;
        IMeshFace* face = holeFace(spec);
        ASSERT_NE(face, nullptr);
        giveHoleBox(face, 5 * scale, 5 * scale, 3 * scale);
        holeOf(face)->setHoleBoxPair(5, 5);
        EXPECT_EQ(shaper.decomposeFace(face), 0) << scale;
        const std::vector<IMeshFace*> blocks = blocksOf(face);
        ASSERT_EQ(blocks.size(), 2u) << scale;
        int ringValues[6] = {0, 0, 0, 0, 0, 0};
        int handed[6] = {0, 0, 0, 0, 0, 0};
        blocks[0]->getShaperValues(ringValues);
        EXPECT_EQ(blocks[0]->queryImprintValues(handed), 6) << scale;
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(handed[k], ringValues[k]) << scale << " value " << k;
        EXPECT_EQ(handed[0], 12) << scale;
        EXPECT_EQ(handed[4], 10) << scale;
        int none[6] = {0, 0, 0, 0, 0, 0};
        EXPECT_EQ(blocks[1]->queryImprintValues(none), 0) << scale;
        EXPECT_EQ(blocks[1]->queryImprintValues(nullptr), 0) << scale;
        // Each box side carries the template's five intervals: four interior
        // nodes each, twenty nodes around the box.
        for (IMeshLoop* loop : blockLoops(blocks[0])) {
            if (!allVirtual(loop))
                continue;
            for (IMeshEdge* side : edgesOf(loop)) {
                EXPECT_EQ(side->queryIntervals(), 5) << scale;
                EXPECT_EQ(side->queryNumOwnNodes(), 4) << scale;
            }
        }
    }
}
