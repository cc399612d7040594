// Interval counts of the special block shapes: bead cross cuts, radial cuts
// of an annulus and the half blocks of a circular face; the block marks and
// hard-point answers of blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "DecompositionFixture.h"
#include "qorMultiblockShapes.h"
#include "qorRetiredVirtualEdges.h"

namespace {

class ShapeCounts : public DecompositionFixture {
protected:
    // The boundary node at (x, y), after meshBoundary.
    static INode* boundaryNodeAt(IMeshFace* face, double x, double y)
    {
        std::vector<INode*> nodes;
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop)) {
                edge->queryNodeChain(nodes);
                for (INode* node : nodes) {
                    const std::array<double, 3> p = node->queryCoordinates();
                    if (std::fabs(p[0] - x) < 1e-9 && std::fabs(p[1] - y) < 1e-9)
                        return node;
                }
            }
        return nullptr;
    }
    // A boundary node at height y strictly between x0 and x1.
    static INode* boundaryNodeBetween(IMeshFace* face, double y, double x0, double x1)
    {
        std::vector<INode*> nodes;
        for (IMeshLoop* loop : loopsOf(face))
            for (IMeshEdge* edge : edgesOf(loop)) {
                edge->queryNodeChain(nodes);
                for (INode* node : nodes) {
                    const std::array<double, 3> p = node->queryCoordinates();
                    if (std::fabs(p[1] - y) < 1e-9 && p[0] > x0 + 1e-9 && p[0] < x1 - 1e-9)
                        return node;
                }
            }
        return nullptr;
    }
    // A block [0, 30] x [0, h] of the 30 x 2h rectangle, over four
    // vertices; its top side is the rectangle's only split edge (length 30).
    IMeshFace* halfBlock(double h, double size, IMeshFace** baseOut)
    {
        IMeshFace* base = polygonFace({{0, 0}, {30, 0}, {30, 2 * h}, {0, 2 * h}}, 6);
        if (base == nullptr)
            return nullptr;
        base->setElementSize(size);
        *baseOut = base;
        const double corners[4][3] = {{0, 0, 0}, {30, 0, 0}, {30, h, 0}, {0, h, 0}};
        IMeshVertex* v[4];
        for (int k = 0; k < 4; ++k)
            if ((v[k] = createDecompositionVertex(base, 3, corners[k])) == nullptr)
                return nullptr;
        IMeshEdge* sides[4];
        for (int k = 0; k < 4; ++k)
            sides[k] = cut(base, v[k], v[(k + 1) % 4]);
        // Off the split-edge list; the base face keeps them for the block.
        for (int k : {0, 1, 3})
            qorRetireVirtualEdge(base, sides[k]);
        IMeshLoop* loop = createLoopFromEdges(base, 4, sides);
        if (loop == nullptr)
            return nullptr;
        return CMeshGeomFactory::getInstance()->createMeshVirtualFace(base, 1, &loop, 0);
    }
};

TEST_F(ShapeCounts, BeadCrossCutsGetEvenCounts)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    // Element size 1, no minimum element length from the host.
    EXPECT_EQ(computeBeadCrossIntervals(face, 10.4), 10);
    EXPECT_EQ(computeBeadCrossIntervals(face, 11.2), 12);
    EXPECT_EQ(computeBeadCrossIntervals(face, 10.6), 12) << "11 rounds up to an even count";
    EXPECT_EQ(computeBeadCrossIntervals(face, 0.3), 2);
    EXPECT_EQ(computeBeadCrossIntervals(nullptr, 10.4), 1);
}

TEST_F(ShapeCounts, TheMinimumElementLengthTurnsAnOddBeadCountDown)
{
    // 11.2 element sizes give 11 intervals: even rounding goes up to 12
    // unless the minimum element length L reaches 11.2 / 12, then down to
    // 10; a longer L caps the count at the length over 1.2 L.
    struct Case {
        double minLength;
        int expected;
    };
    const Case cases[] = {{0.0, 12}, {0.5, 12}, {0.7, 12}, {11.2 / 12.0, 10}, {1.0, 9}};
    for (const Case& c : cases) {
        restart();
        const double minLength = c.minLength;
        host.meshFace.on_queryMinElementSize = [minLength](int) { return minLength; };
        IMeshFace* face = square();
        ASSERT_NE(face, nullptr);
        ASSERT_DOUBLE_EQ(face->queryMinElementSize(), minLength);
        EXPECT_EQ(computeBeadCrossIntervals(face, 11.2), c.expected) << "L = " << minLength;
    }
}

TEST_F(ShapeCounts, BeadCrossCountsDoNotDependOnTheUnit)
{
    // The same lengths in element sizes give the same counts in any unit:
    // a cut 4 element sizes long gets 4 whether the model is in metres or
    // in micrometres.
    struct Case {
        double lengthInSizes;
        int expected;
    };
    const Case cases[] = {{10.4, 10}, {11.2, 12}, {10.6, 12}, {4.0, 4}, {2.9, 4}, {0.3, 2}};
    for (double scale : {1e-6, 1e-3, 1.0, 1e6}) {
        IMeshFace* face = square();
        ASSERT_NE(face, nullptr);
        face->setElementSize(0.5 * scale);
        for (const Case& c : cases)
            EXPECT_EQ(computeBeadCrossIntervals(face, c.lengthInSizes * 0.5 * scale), c.expected)
                << c.lengthInSizes << " sizes at scale " << scale;
    }
    // No length, or none that is a number, gives the smallest even count.
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(computeBeadCrossIntervals(face, 0.0), 2);
    EXPECT_EQ(computeBeadCrossIntervals(face, std::nan("")), 2);
    EXPECT_EQ(computeBeadCrossIntervals(face, -3.0), 2);
}

TEST_F(ShapeCounts, BeadSplitEdgesAreRaisedToTheCountOfTheLongerOne)
{
    IMeshFace* face = faceOf(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {30, 0}, {30, 12}, {0, 12}}, 6));
    ASSERT_NE(face, nullptr);
    face->setElementSize(1.0);
    face->setBead();
    IMeshEdge* shortCut = cut(face, boundaryVertex(face, 5, 0), boundaryVertex(face, 5, 12));
    IMeshEdge* longCut = cut(face, boundaryVertex(face, 25, 0), boundaryVertex(face, 20.0, 12));
    ASSERT_TRUE(shortCut && longCut);
    EXPECT_EQ(setBeadCrossIntervals(face), 0);
    const int expected = computeBeadCrossIntervals(face, longCut->queryLength());
    EXPECT_EQ(expected, 14);
    for (IMeshEdge* edge : {shortCut, longCut})
        EXPECT_GE(edge->queryIntervals(), expected);
}

TEST_F(ShapeCounts, RadialCutsFollowTheShorterLoop)
{
    // The plate 10 x 10 with the hole 4 x 4: loops of 40 and 16.
    struct Case {
        double scale, size;
        int expected;
    };
    const Case cases[] = {
        {1.0, 4.0, 4},    // 10 and 4
        {1.125, 4.0, 4},  // 11.25 and 4.5: 4.5 rounds down
        {1.0, 1.0, 8},    // 40 and 16, at most 8
        {1.0, 0.0, 8},    // no element size
        {1e-6, 4e-6, 4},  // any scale
        {1e6, 4e6, 4},
    };
    for (const Case& c : cases) {
        restart();
        IMeshFace* face = faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole().scaled(c.scale));
        ASSERT_NE(face, nullptr);
        face->setElementSize(c.size);
        EXPECT_EQ(computeAnnularPairCount(face, 8), c.expected) << c.scale << " " << c.size;
    }
    restart();
    IMeshFace* single = square();
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(computeAnnularPairCount(single, 8), 8) << "not two loops";
}

TEST_F(ShapeCounts, RadialCutPairsBecomeMutualSplitPartners)
{
    IMeshFace* face = plateWithHole();
    ASSERT_NE(face, nullptr);
    meshBoundary(face);
    // From the plate's corners to the hole's, and from the bottom edge's
    // inside to the hole's bottom edge.
    INode* ends[6] = {boundaryNodeAt(face, 0, 0),           boundaryNodeAt(face, 3, 3),
                      boundaryNodeAt(face, 10, 10),         boundaryNodeAt(face, 7, 7),
                      boundaryNodeBetween(face, 0.0, 3, 7), boundaryNodeBetween(face, 3.0, 3, 7)};
    for (INode* node : ends)
        ASSERT_NE(node, nullptr);
    std::vector<double> xyz(18, 0.0);
    void* nodes[6];
    void* geometries[6];
    for (int k = 0; k < 6; ++k) {
        nodes[k] = ends[k];
        geometries[k] = ends[k]->queryGeometry();
    }
    EXPECT_EQ(applyAnnularFaceSplitPairs(face), 1) << "not annular";
    face->setAnnular();
    ASSERT_TRUE(face->isAnnular());
    face->setAnnularRecord(5, xyz.data(), nodes, geometries);
    EXPECT_EQ(applyAnnularFaceSplitPairs(face), 1) << "an odd number of ends";
    face->setAnnularRecord(6, xyz.data(), nodes, geometries);
    ASSERT_EQ(applyAnnularFaceSplitPairs(face), 0);
    const std::vector<IMeshVertex*> listed = splitList(face);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_TRUE(isAt(listed[0], 0, 0));
    EXPECT_FALSE(listed[0]->isVirtual());
    EXPECT_TRUE(listed[2]->isVirtual()) << "a new soft-point vertex on the bottom edge";
    for (IMeshVertex* first : listed) {
        ASSERT_EQ(partnersOf(first).size(), 1u);
        EXPECT_EQ(partnersOf(partnersOf(first)[0]), std::vector<IMeshVertex*>{first});
    }
    EXPECT_EQ(applyAnnularFaceSplitPairs(face), 1) << "every pair is linked already";
}

TEST_F(ShapeCounts, AHalfDiscBlockSplitsItsBoundaryBetweenDiameterAndArcs)
{
    IMeshFace* base = nullptr;
    // D = 30, S = 3, P = 77.1 (the block's sides 8.55 each).
    IMeshFace* block = halfBlock(8.55, 3.0, &base);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->isCircularBlock());
    int f = -1, m = -1, v = -1;
    EXPECT_EQ(computeHalfDiscIntervals(block, &f, &m, &v), 1) << "not a circular block";
    EXPECT_EQ(f + m + v, 0);
    block->setElementSize(3.0);
    block->markCircularBlock();
    EXPECT_TRUE(block->isCircularBlock());
    EXPECT_FALSE(base->isCircularBlock());
    ASSERT_EQ(computeHalfDiscIntervals(block, &f, &m, &v), 0);
    EXPECT_EQ(f, 1);
    EXPECT_EQ(m, 8);
    EXPECT_EQ(v, 4);
    // The split edge takes at least m + 2f intervals; the loop m + 2f + 2v + m.
    EXPECT_EQ(m + 2 * f, 10);
    EXPECT_EQ(m + 2 * f + 2 * v + m, 26);

    // The blocks answer their hard points.
    EXPECT_FALSE(block->hasHardPoints(1));
    EXPECT_FALSE(block->hasHardPoints(-1));
    EXPECT_FALSE(block->hasHardPoints(5));

    // Below an element size of 3 nothing is counted.
    block->setElementSize(2.9);
    EXPECT_EQ(computeHalfDiscIntervals(block, &f, &m, &v), 0);
    EXPECT_EQ(f + m + v, 0);
}

TEST_F(ShapeCounts, TheDiameterOfACircularFaceBecomesMutualPartnersWithBlockCorners)
{
    IMeshFace* face = square();
    ASSERT_NE(face, nullptr);
    meshBoundary(face);
    // A corner of the square and a point inside its top edge.
    INode* ends[2] = {boundaryNodeAt(face, 0, 0), boundaryNodeBetween(face, 10.0, 3, 7)};
    ASSERT_TRUE(ends[0] && ends[1]);
    std::vector<double> xyz(6, 0.0);
    void* nodes[2] = {ends[0], ends[1]};
    void* geometries[2] = {ends[0]->queryGeometry(), ends[1]->queryGeometry()};
    EXPECT_EQ(applyCircularFaceSplitPairs(face), 1) << "not circular";
    face->setCircular();
    face->setCircularRecord(2, xyz.data(), nodes, geometries);
    ASSERT_EQ(applyCircularFaceSplitPairs(face), 0);
    const std::vector<IMeshVertex*> listed = splitList(face);
    ASSERT_EQ(listed.size(), 1u);
    ASSERT_EQ(partnersOf(listed[0]).size(), 1u);
    IMeshVertex* other = partnersOf(listed[0])[0];
    EXPECT_EQ(partnersOf(other), std::vector<IMeshVertex*>{listed[0]});
    EXPECT_FALSE(listed[0]->isVirtual());
    EXPECT_FALSE(isBlockCornerVertex(listed[0])) << "a face's own vertex carries no corner mark";
    ASSERT_TRUE(other->isVirtual());
    EXPECT_TRUE(isBlockCornerVertex(other));
    EXPECT_FALSE(isBlockCornerVertex(nullptr));
    EXPECT_EQ(applyCircularFaceSplitPairs(face), 1) << "linked already";
}

TEST_F(ShapeCounts, HalfBlocksOfACircularFaceGetTheirCornersAndCounts)
{
    IMeshFace* base = nullptr;
    // D = 30, S = 3, P = 77.1: the split edge at least 10, the loop 26.
    IMeshFace* block = halfBlock(8.55, 3.0, &base);
    ASSERT_NE(block, nullptr);
    block->setElementSize(3.0);
    block->markCircularBlock();
    IMeshFace* faces[1] = {base};
    std::vector<IMeshEdge*> cuts(static_cast<size_t>(base->queryNumVirtualEdges()), nullptr);
    cuts.resize(static_cast<size_t>(base->getVirtualEdges(cuts.data())));
    ASSERT_EQ(cuts.size(), 1u);
    IMeshEdge* diameter = cuts[0];
    const int before = diameter->queryIntervals();
    EXPECT_EQ(setCircularBlockIntervals(1, faces), 0) << "not circular: left alone";
    EXPECT_EQ(diameter->queryIntervals(), before);

    base->setCircular();
    base->setBlockDecomposed(1);
    ASSERT_EQ(base->queryNumVirtualFaces(), 1);
    EXPECT_EQ(setCircularBlockIntervals(1, faces), 0);
    EXPECT_GE(diameter->queryIntervals(), 10);
    IMeshLoop* loop = loopsOf(block).at(0);
    EXPECT_GE(loop->queryNumIntervals(), 26);

    // Corners: the loop of this block is four virtual edges, not a half
    // block with one split edge: no corners even with marked vertices.
    for (IMeshEdge* edge : edgesOf(loop))
        markBlockCornerVertex(edge->queryStartVertex());
    EXPECT_EQ(setCircularBlockCorners(block), 0);
    IMeshVertex* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(block->getCornersC(corners), 0);
    EXPECT_EQ(setCircularBlockCorners(nullptr), 0);
    EXPECT_EQ(setCircularBlockCorners(base), 0) << "not a block";
}

TEST_F(ShapeCounts, HalfBlocksWithoutCountsKeepTheirEdgesAsTheyAre)
{
    // S = 1 is below the rule's 3.0: no counts, so neither the split edge
    // nor the loop is given any (not one interval per edge).
    IMeshFace* base = nullptr;
    IMeshFace* block = halfBlock(8.55, 1.0, &base);
    ASSERT_NE(block, nullptr);
    block->setElementSize(1.0);
    block->markCircularBlock();
    base->setCircular();
    base->setBlockDecomposed(1);
    IMeshFace* faces[1] = {base};
    std::vector<IMeshEdge*> cuts(static_cast<size_t>(base->queryNumVirtualEdges()), nullptr);
    cuts.resize(static_cast<size_t>(base->getVirtualEdges(cuts.data())));
    ASSERT_EQ(cuts.size(), 1u);
    const int before = cuts[0]->queryIntervals();
    IMeshLoop* loop = loopsOf(block).at(0);
    const int loopBefore = loop->queryNumIntervals();
    EXPECT_EQ(setCircularBlockIntervals(1, faces), 0);
    EXPECT_EQ(cuts[0]->queryIntervals(), before);
    EXPECT_EQ(loop->queryNumIntervals(), loopBefore);
    for (IMeshEdge* edge : edgesOf(loop))
        EXPECT_LT(edge->queryIntervals(), 1) << "no edge is given a single interval";
}

TEST_F(ShapeCounts, TheCrossCutsOfABeadFaceBecomeMutualPartners)
{
    // The 30 x 4 strip, boundary nodes every unit: cuts at x = 1 (its ends
    // within the snap distance of the corners) and at x = 25.
    IMeshFace* face = polygonFace({{0, 0}, {30, 0}, {30, 4}, {0, 4}}, 30);
    ASSERT_NE(face, nullptr);
    face->setElementSize(1.0);
    meshBoundary(face);
    // The snap distance: 1.02 times the edges' element size (no run size).
    for (double y : {0.0, 4.0})
        edgeThrough(face, 15.0, y)->setElementSize(1.0);
    INode* ends[4] = {boundaryNodeAt(face, 1, 0), boundaryNodeAt(face, 1, 4), boundaryNodeAt(face, 25, 0),
                      boundaryNodeAt(face, 25, 4)};
    for (INode* node : ends)
        ASSERT_NE(node, nullptr);
    double points[12] = {0.0};
    double nodes[4], geometries[4];
    for (int k = 0; k < 4; ++k) {
        nodes[k] = beadRecordValueOf(ends[k]);
        geometries[k] = beadRecordValueOf(ends[k]->queryGeometry());
        const std::array<double, 3> p = ends[k]->queryCoordinates();
        std::copy(p.begin(), p.end(), points + 3 * k);
    }
    EXPECT_EQ(pointerOfBeadRecordValue(nodes[2]), static_cast<void*>(ends[2]));
    EXPECT_EQ(applyBeadFaceSplitPairs(face), 1) << "not a bead face";
    face->setBead();
    face->setBeadData(2, points, nodes, geometries);
    EXPECT_EQ(applyBeadFaceSplitPairs(face), 1) << "two ends are no bead record";
    face->setBeadData(4, points, nodes, geometries);
    ASSERT_EQ(applyBeadFaceSplitPairs(face), 0);
    const std::vector<IMeshVertex*> listed = splitList(face);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_TRUE(isAt(listed[0], 0, 0)) << "snapped to the corner";
    EXPECT_FALSE(listed[0]->isVirtual());
    EXPECT_TRUE(listed[1]->isVirtual()) << "a new soft-point vertex at x = 25";
    EXPECT_TRUE(isAt(listed[1], 25, 0));
    for (IMeshVertex* first : listed) {
        ASSERT_EQ(partnersOf(first).size(), 1u);
        EXPECT_EQ(partnersOf(partnersOf(first)[0]), std::vector<IMeshVertex*>{first});
    }
    EXPECT_TRUE(isAt(partnersOf(listed[0])[0], 0, 4));
    EXPECT_EQ(applyBeadFaceSplitPairs(face), 1) << "both pairs are partners already";
}

}  // namespace
