// The repair volume prepared for a sweep: its source side, the edges it
// shares with the target, the side edges, the layer count (from frozen
// walls, side edges, hard points and the run's override), the free edges
// and the wall-face mapping.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "CMeshEdge.h"
#include "CNode.h"
#include "ILoop.h"
#include "ILoopFamily.h"
#include "RepairVolumeFixture.h"

using qorhost::HostRepairVolume;
using qorhost::Point3;
using qorhost::ReferenceGeometry;

namespace {

// Corners of the 2 x 3 x 4 box.
Point3 corner(int i, int j, int k) { return {2.0 * i, 3.0 * j, 4.0 * k}; }

// A prism over the triangle (0,0), (4,0), (0,4) in z = 0 whose top is cut
// slanted: its three upright edges are 10, 12 and 14 long.  Faces: bottom
// (source), top (target), then the walls.
ReferenceGeometry slantedPrism()
{
    ReferenceGeometry g;
    const int b0 = g.addVertex(0, 0, 0), b1 = g.addVertex(4, 0, 0), b2 = g.addVertex(0, 4, 0);
    const int t0 = g.addVertex(0, 0, 10), t1 = g.addVertex(4, 0, 12), t2 = g.addVertex(0, 4, 14);
    const int e01 = g.addLine(b0, b1, 2), e12 = g.addLine(b1, b2, 2), e20 = g.addLine(b2, b0, 2);
    const int f01 = g.addLine(t0, t1, 2), f12 = g.addLine(t1, t2, 2), f20 = g.addLine(t2, t0, 2);
    const int u0 = g.addLine(b0, t0, 5), u1 = g.addLine(b1, t1, 6), u2 = g.addLine(b2, t2, 7);
    std::vector<int> faces;
    faces.push_back(g.addPlanarFace({{{e20, -1}, {e12, -1}, {e01, -1}}}));  // seen from below
    faces.push_back(g.addPlanarFace({{{f01, 1}, {f12, 1}, {f20, 1}}}));
    faces.push_back(g.addPlanarFace({{{e01, 1}, {u1, 1}, {f01, -1}, {u0, -1}}}));
    faces.push_back(g.addPlanarFace({{{e12, 1}, {u2, 1}, {f12, -1}, {u1, -1}}}));
    faces.push_back(g.addPlanarFace({{{e20, 1}, {u0, 1}, {f20, -1}, {u2, -1}}}));
    g.addVolume(faces);
    return g;
}

// Two disks over the same circle of two half arcs: the faces share both
// edges.
ReferenceGeometry twoDisksOnOneCircle()
{
    ReferenceGeometry g;
    const int v0 = g.addVertex(1, 0, 0), v1 = g.addVertex(-1, 0, 0);
    const int upper = g.addArc(v0, v1, {0, 0, 0}, {0, 0, 1}, 3.14159265358979323846, 6);
    const int lower = g.addArc(v1, v0, {0, 0, 0}, {0, 0, 1}, 3.14159265358979323846, 6);
    std::vector<int> faces;
    faces.push_back(g.addPlanarFace({{{upper, 1}, {lower, 1}}}));
    faces.push_back(g.addPlanarFace({{{lower, -1}, {upper, -1}}}));
    g.addVolume(faces);
    return g;
}

// Host id of the box's upright edge at corner (i, j): the uprights follow
// the four edges along x and the four along y.
int uprightId(int i, int j) { return 201 + 8 + 2 * i + j; }

}  // namespace

class RepairSweepTest : public RepairVolumeTest {
protected:
    // The whole box with its bottom as source and its top as target.
    void box()
    {
        make(ReferenceGeometry::boxVolume());
        volume->addSourceFace(faceAt(0));
        volume->addTargetFace(faceAt(1));
    }
};

// ---- the source side

TEST_F(RepairSweepTest, SourceSideIsTheSourceFacesEdgesVerticesAndLoop)
{
    make(ReferenceGeometry::boxVolume());
    EXPECT_EQ(volume->queryNumSourceEdges(), 0);
    EXPECT_EQ(volume->queryNumSourceVertices(), 0);
    int chains = -1;
    EXPECT_EQ(volume->getSourceBoundaryLoops(&chains, nullptr, nullptr), 0);
    EXPECT_EQ(chains, 0);

    volume->addSourceFace(faceAt(0));
    ASSERT_EQ(volume->queryNumSourceEdges(), 4);
    std::vector<IMeshEdge*> edges(4), boundary(4), loopEdges(4);
    volume->getSourceEdges(edges.data());
    EXPECT_EQ(volume->queryNumSourceBoundaryEdges(), 4);
    volume->getSourceBoundaryEdges(boundary.data());
    EXPECT_EQ(boundary, edges);
    EXPECT_EQ(volume->queryNumSourceInteriorEdges(), 0);
    EXPECT_EQ(volume->queryNumSourceVertices(), 4);
    int ends[4] = {0, 0, 0, 0};
    EXPECT_EQ(volume->getSourceBoundaryLoops(&chains, ends, loopEdges.data()), 0);
    EXPECT_EQ(chains, 1);
    EXPECT_EQ(ends[0], 4);
    EXPECT_EQ(std::set<IMeshEdge*>(loopEdges.begin(), loopEdges.end()),
              std::set<IMeshEdge*>(edges.begin(), edges.end()));
}

// Every edge the source and target share is reported with 191.
TEST_F(RepairSweepTest, SharedSourceAndTargetEdgesAreEachReported)
{
    make(ReferenceGeometry::boxVolume());
    volume->addSourceFace(faceAt(0));
    EXPECT_FALSE(volume->doSourceAndTargetShareAnEdge());  // no target
    volume->addTargetFace(faceAt(1));
    EXPECT_FALSE(volume->doSourceAndTargetShareAnEdge());
    EXPECT_EQ(reports(191), 0);

    volume->addTargetFace(faceAt(2));  // the wall y = 0 shares one edge
    EXPECT_TRUE(volume->doSourceAndTargetShareAnEdge());
    EXPECT_EQ(reports(191), 1);
}

TEST_F(RepairSweepTest, TwoSharedEdgesGiveTwoReports)
{
    make(twoDisksOnOneCircle());
    ASSERT_EQ(volume->queryNumFaces(), 2);
    volume->addSourceFace(faceAt(0));
    volume->addTargetFace(faceAt(1));
    EXPECT_TRUE(volume->doSourceAndTargetShareAnEdge());
    EXPECT_EQ(reports(191), 2);
}

// ---- side edges

TEST_F(RepairSweepTest, SideEdgesAreTheUprightEdges)
{
    make(ReferenceGeometry::boxVolume());
    EXPECT_EQ(volume->computeLinkingEdges(), 1);  // no source
    EXPECT_EQ(volume->queryNumLinkingEdges(), 0);
    volume->addSourceFace(faceAt(0));
    volume->addTargetFace(faceAt(1));
    const std::vector<IMeshEdge*> sides = sideEdges();
    const std::set<IMeshEdge*> expected = {edgeBetween(corner(0, 0, 0), corner(0, 0, 1)),
                                           edgeBetween(corner(1, 0, 0), corner(1, 0, 1)),
                                           edgeBetween(corner(0, 1, 0), corner(0, 1, 1)),
                                           edgeBetween(corner(1, 1, 0), corner(1, 1, 1))};
    EXPECT_EQ(sides.size(), 4u);
    EXPECT_EQ(std::set<IMeshEdge*>(sides.begin(), sides.end()), expected);
    // Asked again, the list is rebuilt, not appended to.
    EXPECT_EQ(volume->computeLinkingEdges(), 0);
    EXPECT_EQ(volume->queryNumLinkingEdges(), 4);
}

// ---- layers from frozen walls

// Four frozen walls of 200 elements each, 10 intervals on every cap edge
// and 20 on every upright edge: 800 elements over 40 source intervals.
TEST_F(RepairSweepTest, FrozenWallsGiveElementsPerSourceInterval)
{
    std::set<int> wallIds;
    const ReferenceGeometry boxModel = ReferenceGeometry::boxVolume();
    for (size_t i = 2; i < 6; ++i)
        wallIds.insert(boxModel.faces()[i].id);
    host.meshFace.on_isFaceFrozen = [wallIds](int id) { return wallIds.count(id) != 0; };
    host.meshFace.on_queryNumFrozenElements = [](int) { return 200; };
    box();
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) {
            divide(edgeBetween(corner(0, j, k), corner(1, j, k)), 10);
            divide(edgeBetween(corner(j, 0, k), corner(j, 1, k)), 10);
            divide(edgeBetween(corner(j, k, 0), corner(j, k, 1)), 20);
        }
    ASSERT_EQ(edgeBetween(corner(0, 0, 0), corner(1, 0, 0))->queryNumNodes(), 11);
    ASSERT_EQ(edgeBetween(corner(0, 0, 0), corner(0, 0, 1))->queryNumNodes(), 21);
    ASSERT_EQ(edgeBetween(corner(1, 1, 0), corner(1, 1, 1))->queryNumNodes(), 21);
    EXPECT_EQ(volume->computeNumLayersFromFrozenWalls(), 20);
    EXPECT_EQ(volume->computeNumLayers(), 20);

    // 4 x 195 elements do not divide by 40: the walls' common upright count
    // stands.
    host.meshFace.on_queryNumFrozenElements = [](int) { return 195; };
    EXPECT_EQ(volume->computeNumLayersFromFrozenWalls(), 20);
}

TEST_F(RepairSweepTest, FrozenWallsWithDifferentUprightCountsGiveNone)
{
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    host.meshFace.on_queryNumFrozenElements = [](int) { return 7; };
    box();
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k) {
            divide(edgeBetween(corner(0, j, k), corner(1, j, k)), 4);
            divide(edgeBetween(corner(j, 0, k), corner(j, 1, k)), 4);
            divide(edgeBetween(corner(j, k, 0), corner(j, k, 1)), j == 0 && k == 0 ? 5 : 6);
        }
    EXPECT_EQ(volume->computeNumLayersFromFrozenWalls(), 0);
}

// No walls frozen, no target edges, no source: no count.
TEST_F(RepairSweepTest, FrozenWallCountNeedsSourceTargetAndFrozenWalls)
{
    make(ReferenceGeometry::boxVolume());
    EXPECT_EQ(volume->computeNumLayersFromFrozenWalls(), 0);
    volume->addSourceFace(faceAt(0));
    EXPECT_EQ(volume->computeNumLayersFromFrozenWalls(), 0);
}

// ---- layers from side edges

// Upright edges of 10, 12 and 14 at element size 2: the longest edge gives
// 3 x 14 / 6 = 7 layers, the mean 36 / 6 = 6; the count is 7.
TEST_F(RepairSweepTest, SideEdgeLengthsAndSizesGiveTheLayerCount)
{
    make(slantedPrism());
    volume->addSourceFace(faceAt(0));
    volume->addTargetFace(faceAt(1));
    const std::vector<IMeshEdge*> sides = sideEdges();
    ASSERT_EQ(sides.size(), 3u);
    for (IMeshEdge* edge : sides)
        edge->setElementSize(2.0);
    EXPECT_EQ(volume->computeNumLayers(), 7);
}

// A side edge meshed with 5 intervals and another with 6 disagree: 0.
TEST_F(RepairSweepTest, FixedSideEdgesThatDisagreeGiveNoCount)
{
    box();
    IMeshEdge* a = edgeBetween(corner(0, 0, 0), corner(0, 0, 1));
    IMeshEdge* b = edgeBetween(corner(1, 0, 0), corner(1, 0, 1));
    divide(a, 5);
    divide(b, 6);
    a->setFrozenDataLoaded(true);
    b->setFrozenDataLoaded(true);
    EXPECT_EQ(volume->computeNumLayers(), 0);
    EXPECT_EQ(volume->queryNumLayers(), 0);

    b->setFrozenDataLoaded(false);
    EXPECT_EQ(volume->computeNumLayers(), 5);
}

// A host-frozen side edge of 5 intervals and a meshed one of 6 disagree;
// the frozen edge keeps its 5 intervals as its fixed count.
TEST_F(RepairSweepTest, FrozenAgainstMeshedSideEdgeGivesNoCount)
{
    attributes.frozenEdges.insert(uprightId(0, 0));
    box();
    IMeshEdge* frozen = edgeBetween(corner(0, 0, 0), corner(0, 0, 1));
    IMeshEdge* meshed = edgeBetween(corner(1, 0, 0), corner(1, 0, 1));
    ASSERT_EQ(frozen->queryAppId(), uprightId(0, 0));
    ASSERT_TRUE(frozen->isFrozen());
    divide(frozen, 5);
    divide(meshed, 6);
    meshed->setFrozenDataLoaded(true);
    EXPECT_EQ(volume->computeNumLayers(), 0);
    EXPECT_EQ(frozen->queryIntervals(), 5);
}

// A side edge with 3 hard points needs 4 layers where the sizes ask for 2.
TEST_F(RepairSweepTest, SideEdgeHardPointsRaiseTheCount)
{
    const int hard = uprightId(1, 1);
    host.meshEdge.on_queryNumHardPoints = [hard](int id) { return id == hard ? 3 : 0; };
    box();
    for (IMeshEdge* edge : sideEdges())
        edge->setElementSize(2.0);
    EXPECT_EQ(volume->computeNumLayers(), 4);
}

// Wall faces with more than 1000 hard points in all are over-constrained:
// each is reported with 213 and the volume's status becomes 213; the count
// stands.
TEST_F(RepairSweepTest, OverconstrainedWallsAreReported)
{
    // The walls y = 0 and y = 3 of the box hold 1000 and 1 distinct hard
    // points.
    const ReferenceGeometry boxModel = ReferenceGeometry::boxVolume();
    const int front = boxModel.faces()[2].id, back = boxModel.faces()[3].id;
    host.meshFace.on_queryNumInteriorHardPoints = [front, back](int id) {
        return id == front ? 1000 : (id == back ? 1 : 0);
    };
    host.meshFace.on_getInteriorHardPoints = [front, back](int id, int* ids, double* xyz) {
        const int n = id == front ? 1000 : (id == back ? 1 : 0);
        for (int i = 0; i < n; ++i) {
            if (ids)
                ids[i] = 9000 + i;
            if (xyz) {
                xyz[3 * i] = 0.5 + 0.001 * i;
                xyz[3 * i + 1] = id == front ? 0.0 : 3.0;
                xyz[3 * i + 2] = 1.5;
            }
        }
        return n;
    };
    box();
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            divide(edgeBetween(corner(j, k, 0), corner(j, k, 1)), 4);
    edgeBetween(corner(0, 0, 0), corner(0, 0, 1))->setFrozenDataLoaded(true);
    ASSERT_EQ(faceAt(2)->queryNumInteriorHardPoints(), 1000);
    const int layers = volume->computeNumLayers();
    EXPECT_EQ(layers, 1001);
    EXPECT_EQ(reports(213), 2);
    EXPECT_EQ(volume->queryVolumeStatus(), 213);
}

// ---- the layer count with its overrides

TEST_F(RepairSweepTest, RunLayersOverrideHostAndKeptCounts)
{
    attributes.repairVolumes[kVolumeId] = {0, 0, 0, 1.0, 8};
    box();
    EXPECT_EQ(volume->queryNumLayers(), 8);  // the host's count, kept

    restart();
    attributes.repairVolumes[kVolumeId] = {0, 0, 0, 1.0, 10};
    box();
    EXPECT_EQ(volume->queryNumLayers(), 10);
    attributes.repairVolumes[kVolumeId].layers = 8;
    EXPECT_EQ(volume->queryNumLayers(), 10);  // kept, the host is not asked
    qorRunState::setSweepSourceFaceId(12);
    EXPECT_EQ(volume->queryNumLayers(), 12);
    qorRunState::setSweepSourceFaceId(0);
    EXPECT_EQ(volume->queryNumLayers(), 12);
}

// ---- free edges

TEST_F(RepairSweepTest, FreeEdgesAreTheEdgesOnOneFace)
{
    struct Case {
        ReferenceGeometry model;
        size_t free;
    };
    const Case cases[] = {{ReferenceGeometry::boxVolume(), 0},
                          {ReferenceGeometry::boxSourceAndWalls(), 4},
                          {ReferenceGeometry::boxWallsOnly(), 8},
                          {ReferenceGeometry::boxSourceAndTargetOnly(), 8}};
    for (const Case& c : cases) {
        restart();
        make(c.model);
        EXPECT_EQ(volume->collectRepairFaces(), 0);
        EXPECT_EQ(freeEdges().size(), c.free);
        EXPECT_EQ(volume->checkRepairEdges(), c.free == 0);
        for (IMeshEdge* edge : freeEdges())
            EXPECT_EQ(edge->queryNumFaces(), 1);
    }

    // The list can be replaced; a volume without faces has no edges.
    IMeshEdge* one = freeEdges().front();
    volume->setRepairFaces(1, &one);
    EXPECT_EQ(freeEdges(), std::vector<IMeshEdge*>{one});
    volume->setRepairFaces(0, nullptr);
    EXPECT_EQ(volume->queryNumRepairFaces(), 0);
}

TEST_F(RepairSweepTest, NoRepairEdgesWithoutMeshedSourceAndTarget)
{
    box();
    EXPECT_EQ(volume->buildRepairTopology(), 0);
    EXPECT_EQ(volume->queryNumRepairItems(), 0);

    // Meshed on both sides, but no target node was mapped from a source node.
    for (IMeshFace* face : {faceAt(0), faceAt(1)}) {
        INode* nodes[3] = {face->createNode(0, 0, 0), face->createNode(1, 0, 0), face->createNode(0, 1, 0)};
        ASSERT_NE(face->addTria(nodes, false), nullptr);
        ASSERT_TRUE(face->isMeshed());
        for (INode* node : nodes)
            EXPECT_EQ(node->queryMappedNode(), nullptr);
    }
    EXPECT_EQ(volume->buildRepairTopology(), 0);
    EXPECT_EQ(volume->queryNumRepairItems(), 0);
}

// A node whose sweep counterpart is set by the test, as a source-to-target
// mapper would give it.
class MappedNode : public CNode {
public:
    MappedNode(int id, const double* xyz) : CNode(id, xyz) {}
    INode* queryMappedNode() const override { return mapped; }
    INode* mapped = nullptr;
};

// Two disks bounded by one full circle each, at z = 0 (the source) and
// z = 1 (the target), with nothing between them.
ReferenceGeometry twoParallelDisks()
{
    ReferenceGeometry g;
    std::vector<int> faces;
    for (double z : {0.0, 1.0}) {
        const int v = g.addVertex(1, 0, z);
        const int circle = g.addArc(v, v, {0, 0, z}, {0, 0, 1}, 2 * 3.14159265358979323846, 8);
        faces.push_back(g.addPlanarFace({{{circle, z == 0.0 ? -1 : 1}}}));
    }
    g.addVolume(faces);
    return g;
}

class RepairEdgesTest : public RepairSweepTest {
protected:
    // The source and target faces meshed (one triangle each) and marked as
    // the sweep marks them.
    void meshSourceAndTarget()
    {
        for (IMeshFace* face : {faceAt(0), faceAt(1)}) {
            INode* nodes[3] = {face->createNode(0, 0, 0), face->createNode(1, 0, 0), face->createNode(0, 1, 0)};
            ASSERT_NE(face->addTria(nodes, false), nullptr);
        }
        faceAt(0)->setSweepSource();
        faceAt(1)->setSweepTarget();
    }
    // Gives the target vertex a node mapped to a node of the source vertex.
    void mapVertex(IMeshVertex* target, IMeshVertex* source)
    {
        ASSERT_NE(target, nullptr);
        ASSERT_NE(source, nullptr);
        double xyz[3];
        source->queryCoordinates(xyz);
        nodes.push_back(std::make_unique<MappedNode>(90000 + static_cast<int>(nodes.size()), xyz));
        MappedNode* from = nodes.back().get();
        source->setNode(from);
        target->queryCoordinates(xyz);
        nodes.push_back(std::make_unique<MappedNode>(90000 + static_cast<int>(nodes.size()), xyz));
        MappedNode* to = nodes.back().get();
        to->mapped = from;
        target->setNode(to);
        ASSERT_EQ(target->queryNode(), to);
    }
    void TearDown() override
    {
        RepairSweepTest::TearDown();
        nodes.clear();
    }
    std::vector<std::unique_ptr<MappedNode>> nodes;
};

// A box with one wall: the two target corners away from the wall lie on the
// target face alone, and each gets a repair edge from the source corner its
// node was mapped from.  Corners on the wall get none.
TEST_F(RepairEdgesTest, FreeCornersOfABoxWithOneWallGetRepairEdges)
{
    make(ReferenceGeometry::boxVolumeWithFaces({true, true, true, false, false, false}));
    volume->addSourceFace(faceAt(0));
    volume->addTargetFace(faceAt(1));
    meshSourceAndTarget();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            mapVertex(vertexAt(2.0 * i, 3.0 * j, 4.0), vertexAt(2.0 * i, 3.0 * j, 0.0));
    EXPECT_FALSE(vertexAt(0, 0, 4)->isOnSingleSweepTargetFace());
    EXPECT_TRUE(vertexAt(0, 3, 4)->isOnSingleSweepTargetFace());
    EXPECT_TRUE(vertexAt(0, 3, 0)->isOnSingleSweepSourceFace());

    const int firstId = CAppWorkSpace::getInstance()->queryNextEdgeId() + 10000;
    EXPECT_EQ(volume->buildRepairTopology(), 0);
    ASSERT_EQ(volume->queryNumRepairItems(), 2);
    std::vector<IMeshEdge*> made(2, nullptr);
    ASSERT_EQ(volume->getRepairItems(made.data()), 2);
    EXPECT_EQ(made[0]->queryId(), firstId);
    std::set<std::pair<IMeshVertex*, IMeshVertex*>> ends;
    for (IMeshEdge* edge : made) {
        EXPECT_TRUE(edge->isRepairEdge());
        ends.insert({edge->queryStartVertex(), edge->queryEndVertex()});
    }
    const std::set<std::pair<IMeshVertex*, IMeshVertex*>> expected = {
        {vertexAt(0, 3, 0), vertexAt(0, 3, 4)}, {vertexAt(2, 3, 0), vertexAt(2, 3, 4)}};
    EXPECT_EQ(ends, expected);
    EXPECT_TRUE(vertexAt(0, 3, 0)->isAttachedTo(vertexAt(0, 3, 4)));
    EXPECT_TRUE(vertexAt(0, 3, 4)->isAttachedTo(vertexAt(0, 3, 0)));
    EXPECT_FALSE(vertexAt(0, 0, 0)->isAttachedTo(vertexAt(0, 0, 4)));
}

// A free target corner whose node maps to a source corner that is not free
// (it lies on the wall) stops the preparation: no repair edge at all.
TEST_F(RepairEdgesTest, AMappedCornerOnAWallStopsThePreparation)
{
    make(ReferenceGeometry::boxVolumeWithFaces({true, true, true, false, false, false}));
    volume->addSourceFace(faceAt(0));
    volume->addTargetFace(faceAt(1));
    meshSourceAndTarget();
    mapVertex(vertexAt(0, 3, 4), vertexAt(0, 0, 0));
    EXPECT_EQ(volume->buildRepairTopology(), 0);
    EXPECT_EQ(volume->queryNumRepairItems(), 0);
    EXPECT_FALSE(vertexAt(0, 0, 0)->isAttachedTo(vertexAt(0, 3, 4)));
}

// Faces not marked as sweep source and target have no free corners.
TEST_F(RepairEdgesTest, UnmarkedFacesHaveNoFreeCorners)
{
    make(ReferenceGeometry::boxVolumeWithFaces({true, true, true, false, false, false}));
    volume->addSourceFace(faceAt(0));
    volume->addTargetFace(faceAt(1));
    EXPECT_FALSE(vertexAt(0, 3, 4)->isOnSingleSweepTargetFace());
    EXPECT_FALSE(vertexAt(0, 3, 0)->isOnSingleSweepSourceFace());
    faceAt(0)->setSweepTarget();
    EXPECT_FALSE(vertexAt(0, 3, 0)->isOnSingleSweepSourceFace());
    EXPECT_TRUE(vertexAt(0, 3, 0)->isOnSingleSweepTargetFace());
}

// Two disks, each bounded by one closed edge at its only vertex: the closed
// edges are paired with each other and no repair edge is made.
TEST_F(RepairEdgesTest, ClosedEdgesAcrossTheSweepArePaired)
{
    make(twoParallelDisks());
    volume->addSourceFace(faceAt(0));
    volume->addTargetFace(faceAt(1));
    meshSourceAndTarget();
    IMeshVertex* source = vertexAt(1, 0, 0);
    IMeshVertex* target = vertexAt(1, 0, 1);
    ASSERT_EQ(source->queryNumEdges(), 1);
    mapVertex(target, source);
    EXPECT_EQ(volume->buildRepairTopology(), 0);
    EXPECT_EQ(volume->queryNumRepairItems(), 0);
    IMeshEdge* sourceCircle = nullptr;
    IMeshEdge* targetCircle = nullptr;
    source->getEdges(&sourceCircle);
    target->getEdges(&targetCircle);
    ASSERT_TRUE(sourceCircle && targetCircle);
    ASSERT_TRUE(sourceCircle->isClosed());
    auto* sourceEdge = dynamic_cast<CMeshEdge*>(sourceCircle);
    auto* targetEdge = dynamic_cast<CMeshEdge*>(targetCircle);
    ASSERT_TRUE(sourceEdge && targetEdge);
    EXPECT_EQ(sourceEdge->querySweepPairedEdge(), targetCircle);
    EXPECT_EQ(targetEdge->querySweepPairedEdge(), sourceCircle);
    EXPECT_FALSE(source->isAttachedTo(target));
}

// ---- wall-face mapping

TEST_F(RepairSweepTest, WallMappingNeedsLayersAndRepairWalls)
{
    box();
    EXPECT_EQ(volume->checkRepairWalls(), 0);  // host walls are no repair faces
    qorRunState::setSweepSourceFaceId(3);
    EXPECT_EQ(volume->checkRepairWalls(), 0);
}

// A repair wall over the ring of the box's wall at y = 0, filed as the
// repair algorithms file their faces: its geometry face carries no mark
// that asks for wall mapping, so the wall is left unmeshed and the check
// answers 0.
TEST_F(RepairSweepTest, UnmarkedRepairWallIsNotMapped)
{
    box();
    // The repair geometry factory owns the loop; it goes when the test ends.
    struct RepairGeometry {
        ~RepairGeometry() { CVolumeRepairFactory::deleteInstance(); }
    } repairGeometry;
    const Point3 ring[5] = {corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1), corner(0, 0, 1), corner(0, 0, 0)};
    std::vector<IEdge*> geomEdges;
    int senses[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        IMeshEdge* edge = edgeBetween(ring[i], ring[i + 1]);
        ASSERT_NE(edge, nullptr) << i;
        geomEdges.push_back(edge->queryGeomEdge());
        senses[i] = edge->queryStartVertex() == vertexAt(ring[i][0], ring[i][1], ring[i][2]) ? 1 : -1;
    }
    ILoop* loop = CVolumeRepairFactory::getInstance()->createLoop(4, geomEdges.data(), senses);
    ASSERT_NE(loop, nullptr);
    ILoopFamily* family = CGeomFactory::getInstance()->createLoopFamily(1, &loop);
    IFace* geom = CVolumeRepairFactory::getInstance()->createRepairFace(990, family);
    ASSERT_NE(geom, nullptr);
    IMeshFace* wall = factory().createMeshRepairFace(geom);
    ASSERT_NE(wall, nullptr);
    CFeWorkSpace::getInstance()->addMeshFace(wall);
    CAppWorkSpace::getInstance()->addMeshFace(wall);
    volume->addFace(wall);
    ASSERT_TRUE(wall->isRepairFace());
    ASSERT_FALSE(wall->isMeshed());

    qorRunState::setSweepSourceFaceId(3);
    EXPECT_EQ(codeOf([&] { EXPECT_EQ(volume->checkRepairWalls(), 0); }), 0);
    EXPECT_FALSE(wall->isMeshed());
    EXPECT_EQ(wall->queryNumElements(), 0);
}
