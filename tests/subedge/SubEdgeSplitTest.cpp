// Splitting mesh edges at their soft points into sub-edges, the sub-edge's
// view on its parent, and meshing a split edge, over the reference host's
// plate with a circular hole (bottom edge 201 from (0,0,0) to (10,0,0);
// hole: a full circle of radius 2 about (5,5,0), edge 205, seam at (7,5,0)).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CMeshEdgeProjectPoint.h"
#include "CMeshSubEdge.h"
#include "CUtilMeshEdge.h"
#include "IHardPoint.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "IVertex.h"
#include "ISoftPoint.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceHardPoints.h"
#include "SM_alloc.h"
#include "qorCurveFreeMesher.h"

namespace {

constexpr int kBottom = 201;
constexpr int kCircle = 205;
constexpr double kPi = 3.14159265358979323846;

class SubEdgeSplitTest : public MeshGeometryTestBase {
protected:
    void usePlate() { use(qorhost::ReferenceGeometry::plateWithCircularHole()); }

    CMeshEdge* edgeOf(int id) { return dynamic_cast<CMeshEdge*>(factory().getMeshEdge(id)); }

    // A soft point of the kind at parameter t of the edge (placed on its
    // geometry), with the local size on its node and virtual vertex.
    ISoftPoint* softPoint(IMeshEdge* edge, double t, int kind = 6, double size = 0.0, bool withVertex = true)
    {
        double xyz[3] = {0.0, 0.0, 0.0};
        edge->queryPointAtParameter(t, xyz);
        ISoftPoint* point = edge->createSoftPointOnEdge(0, kind, t, xyz, nullptr, 0.0);
        if (point == nullptr)
            return nullptr;
        INode* node = dynamic_cast<INode*>(point);
        if (size > 0.0) {
            node->setFirstSize(size);
            point->setSize(size);
        }
        if (withVertex) {
            IMeshVertex* vertex = factory().createMeshVirtualVertex(node);
            if (size > 0.0)
                vertex->setSize(&size);
        }
        return point;
    }

    static std::vector<IMeshEdge*> pieces(IMeshEdge* edge)
    {
        std::vector<IMeshEdge*> out(static_cast<size_t>(edge->queryNumSubEdges()), nullptr);
        out.resize(static_cast<size_t>(edge->getSubEdges(out.data())));
        return out;
    }

    static std::vector<INode*> chain(IMeshEdge* edge)
    {
        std::vector<INode*> nodes;
        edge->queryNodeChain(nodes);
        return nodes;
    }

    static double xOf(const INode* node)
    {
        double p[3];
        node->queryCoordinates(p);
        return p[0];
    }

    static std::vector<double> range(IMeshEdge* edge)
    {
        double r[2] = {-2.0, -2.0};
        edge->queryParameterRange(r);
        return {r[0], r[1]};
    }

    qorCurveFreeMesher& mesher() { return *qorMeshToolFactory::getInstance()->get1DMesher(0); }

    qorhost::ReferenceHardPoints hardPoints;
};

// ---- the split

TEST_F(SubEdgeSplitTest, TwoSoftPointsSplitAnOpenEdgeIntoThreePiecesAlongIt)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    ISoftPoint* a = softPoint(edge, 0.3);
    ISoftPoint* b = softPoint(edge, 0.7);
    ASSERT_TRUE(a && b);
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);

    const std::vector<IMeshEdge*> p = pieces(edge);
    ASSERT_EQ(p.size(), 3u);
    ASSERT_EQ(edge->queryNumSubEdges(), 3);
    const std::vector<std::vector<double>> ranges = {{0.0, 0.3}, {0.3, 0.7}, {0.7, 1.0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(p[i]->isSubEdge());
        EXPECT_EQ(p[i]->queryParentEdge(), edge);
        EXPECT_EQ(p[i]->queryId(), i + 1);
        EXPECT_EQ(p[i]->queryDisplayId(), -(i + 1));
        EXPECT_EQ(p[i]->queryAppId(), kBottom);
        EXPECT_EQ(p[i]->queryGeomEdge(), edge->queryGeomEdge());
        EXPECT_EQ(p[i]->queryNumSubEdges(), 1);
        EXPECT_FALSE(p[i]->isClosed());
        const std::vector<double> r = range(p[i]);
        EXPECT_NEAR(r[0], ranges[i][0], 1e-9);
        EXPECT_NEAR(r[1], ranges[i][1], 1e-9);
        EXPECT_NEAR(p[i]->queryLength(), 10.0 * (ranges[i][1] - ranges[i][0]), 1e-9);
        EXPECT_EQ(p[i]->querySplitParameter(), -1.0);  // open parent
    }
    // The pieces chain the edge's vertices through virtual vertices at the
    // soft points.
    EXPECT_EQ(p[0]->queryStartVertex(), edge->queryStartVertex());
    EXPECT_EQ(p[2]->queryEndVertex(), edge->queryEndVertex());
    EXPECT_EQ(p[0]->queryEndVertex(), p[1]->queryStartVertex());
    EXPECT_EQ(p[1]->queryEndVertex(), p[2]->queryStartVertex());
    EXPECT_TRUE(p[1]->queryStartVertex()->isVirtual());
    EXPECT_EQ(p[1]->queryStartVertex()->queryNode(), dynamic_cast<INode*>(a));
    EXPECT_EQ(p[1]->queryEndVertex()->queryNode(), dynamic_cast<INode*>(b));
    // The first soft point knows its vertex.
    EXPECT_EQ(a->queryVertexId(), p[0]->queryEndVertex()->queryId());

    // A second split changes nothing.
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    EXPECT_EQ(pieces(edge), p);
}

TEST_F(SubEdgeSplitTest, EdgesThatMustNotBeSplitAreLeftWhole)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    // No soft points.
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    EXPECT_EQ(edge->queryNumSubEdges(), 1);
    ASSERT_TRUE(softPoint(edge, 0.5));
    // Meshed, then short: left alone.
    edge->setFrozenDataLoaded(true);
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    EXPECT_EQ(edge->queryNumSubEdges(), 1);
    edge->setFrozenDataLoaded(false);
    edge->setShortEdgeStatus(1);
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    EXPECT_EQ(edge->queryNumSubEdges(), 1);
    edge->setShortEdgeStatus(0);
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    EXPECT_EQ(edge->queryNumSubEdges(), 2);
}

TEST_F(SubEdgeSplitTest, ASoftPointOnTopOfTheLastKeptOneIsDroppedAndDeleted)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    ISoftPoint* first = softPoint(edge, 0.3, 6, 0.0, false);
    ISoftPoint* second = softPoint(edge, 0.5, 6, 0.0, false);
    ASSERT_TRUE(first && second);
    // The second is moved onto the first (the edge would have merged them).
    INode* moved = dynamic_cast<INode*>(second);
    const double at[3] = {3.0, 0.0, 0.0};
    moved->setCoordinates(at);
    moved->setThirdSize(0.3);
    const int ids[2] = {first->queryId(), second->queryId()};
    ASSERT_EQ(edge->queryNumSoftPoints(), 2);

    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    const std::vector<IMeshEdge*> p = pieces(edge);
    ASSERT_EQ(p.size(), 2u);
    // One of the two survives as the split point; the other, used by
    // nothing, is gone from the edge and the database.
    EXPECT_EQ(edge->queryNumSoftPoints(), 1);
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    const int survivors = (database->findSoftPoint(ids[0]) ? 1 : 0) + (database->findSoftPoint(ids[1]) ? 1 : 0);
    EXPECT_EQ(survivors, 1);
    INode* split = p[0]->queryEndVertex()->queryNode();
    ASSERT_NE(split, nullptr);
    EXPECT_NEAR(xOf(split), 3.0, 1e-9);
    EXPECT_NEAR(range(p[0])[1], 0.3, 1e-9);
    EXPECT_EQ(p[1]->queryEndVertex(), edge->queryEndVertex());
}

TEST_F(SubEdgeSplitTest, AClosedEdgeSplitOnceGivesTwoPiecesOfAtLeastTwoElements)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kCircle);
    ASSERT_TRUE(edge->isClosed());
    ASSERT_TRUE(softPoint(edge, 0.4));
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    const std::vector<IMeshEdge*> p = pieces(edge);
    ASSERT_EQ(p.size(), 2u);
    // The split parameters come from the soft point's projection onto the
    // 24-segment facets of the circle: within 1e-3 of the arc parameter.
    EXPECT_NEAR(p[0]->querySplitParameter(), 0.2, 1e-3);
    EXPECT_NEAR(p[1]->querySplitParameter(), 0.7, 1e-3);
    for (IMeshEdge* piece : p) {
        EXPECT_EQ(piece->queryRequestedNodeCount(), 2);
        EXPECT_NE(piece->queryEdgeFlags() & CUtilMeshEdge::ET_MIN_TWO_ELEMENTS, 0);
        EXPECT_FALSE(piece->isClosed());
    }
    EXPECT_EQ(range(p[0]), (std::vector<double>{0.0, 0.4}));
    EXPECT_NEAR(range(p[1])[0], 0.4, 1e-9);
    EXPECT_EQ(range(p[1])[1], 1.0);
    EXPECT_NEAR(p[0]->queryLength(), 0.4 * 4.0 * kPi, 1e-6);
}

// Resetting the split state forgets a piece's split parameter; the whole
// edge keeps none.
TEST_F(SubEdgeSplitTest, ResettingTheSplitStateForgetsTheSplitParameter)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kCircle);
    ASSERT_TRUE(softPoint(edge, 0.4));
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    const std::vector<IMeshEdge*> p = pieces(edge);
    ASSERT_EQ(p.size(), 2u);
    ASSERT_GT(p[0]->querySplitParameter(), 0.0);
    p[0]->resetSplitState();
    EXPECT_EQ(p[0]->querySplitParameter(), -1.0);
    EXPECT_GT(p[1]->querySplitParameter(), 0.0);
    edge->resetSplitState();
    EXPECT_EQ(edge->querySplitParameter(), -1.0);
}

TEST_F(SubEdgeSplitTest, DeletingSubEdgesRestoresTheWholeEdgeAndMayTakeTheirVertices)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    ASSERT_TRUE(softPoint(edge, 0.3) && softPoint(edge, 0.7));
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    std::vector<IMeshEdge*> p = pieces(edge);
    ASSERT_EQ(p.size(), 3u);
    const int inner[2] = {p[1]->queryStartVertex()->queryId(), p[1]->queryEndVertex()->queryId()};
    CFeWorkSpace* database = CFeWorkSpace::getInstance();

    // Without the vertices: they stay in the database.
    CUtilMeshEdge::deleteSubEdges(edge, false);
    EXPECT_EQ(edge->queryNumSubEdges(), 1);
    EXPECT_EQ(pieces(edge), std::vector<IMeshEdge*>{edge});
    EXPECT_NE(database->findMeshVertex(inner[0]), nullptr);
    EXPECT_NE(database->findMeshVertex(inner[1]), nullptr);

    // Split again (the same vertices) and delete with the vertices: the two
    // interior ones go, the edge's own ends stay.
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    ASSERT_EQ(edge->queryNumSubEdges(), 3);
    IMeshVertex* ends[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
    CUtilMeshEdge::deleteSubEdges(edge, true);
    EXPECT_EQ(edge->queryNumSubEdges(), 1);
    EXPECT_EQ(database->findMeshVertex(inner[0]), nullptr);
    EXPECT_EQ(database->findMeshVertex(inner[1]), nullptr);
    EXPECT_EQ(database->findMeshVertex(ends[0]->queryId()), ends[0]);
    EXPECT_EQ(database->findMeshVertex(ends[1]->queryId()), ends[1]);
}

TEST_F(SubEdgeSplitTest, PiecesAreAppendedAndDetachedInOrderOnMeshEdgesOnly)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    IMeshVertex* s = edge->queryStartVertex();
    IMeshVertex* e = edge->queryEndVertex();
    auto* a = new CMeshSubEdge(1, s, e);
    auto* b = new CMeshSubEdge(2, s, e);
    auto* c = new CMeshSubEdge(3, s, e);
    for (CMeshSubEdge* piece : {a, b, c}) {
        piece->setParentEdge(edge);
        CUtilMeshEdge::appendSubEdge(edge, piece);
    }
    CUtilMeshEdge::appendSubEdge(edge, b);  // listed twice
    // A sub-edge takes no pieces of its own.
    CUtilMeshEdge::appendSubEdge(a, c);
    EXPECT_EQ(a->queryNumSubEdges(), 1);
    EXPECT_EQ(edge->queryNumSubEdges(), 4);

    CUtilMeshEdge::detachSubEdge(b);
    EXPECT_EQ(pieces(edge), (std::vector<IMeshEdge*>{a, c}));
    // The edge's deletion of its pieces deletes a and c; b is ours.
    CUtilMeshEdge::deleteSubEdges(edge, false);
    EXPECT_EQ(edge->queryNumSubEdges(), 1);
    delete b;
}

// ---- the sub-edge's answers

TEST_F(SubEdgeSplitTest, HostHardPointsCountOnlyStrictlyInsideThePiece)
{
    usePlate();
    hardPoints.edgeHardPoints[kBottom] = {{71, {3.0, 0.0, 0.0}}, {72, {5.0, 0.0, 0.0}}, {73, {6.0, 0.0, 0.0}}};
    hardPoints.install(host);
    CMeshEdge* edge = edgeOf(kBottom);
    CMeshSubEdge piece(2, edge->queryStartVertex(), edge->queryEndVertex());
    piece.setParentEdge(edge);
    const double r[2] = {0.3, 0.6};
    piece.setParameterRange(r);

    EXPECT_EQ(piece.queryNumHostHardPoints(), 1);
    int n = 0;
    double* xyz = nullptr;
    double* t = nullptr;
    int* ids = nullptr;
    EXPECT_EQ(piece.getHardPointsOnEdge(&n, &xyz, &t, &ids), 1);
    ASSERT_EQ(n, 1);
    EXPECT_NEAR(xyz[0], 5.0, 1e-9);
    EXPECT_NEAR(t[0], 0.5, 1e-9);
    EXPECT_EQ(ids[0], 72);
    SM_free(xyz);
    SM_free(t);
    SM_free(ids);

    // A piece between two of them has none: the arrays come back null.
    const double between[2] = {0.5, 0.6};
    piece.setParameterRange(between);
    xyz = t = nullptr;
    ids = nullptr;
    EXPECT_EQ(piece.getHardPointsOnEdge(&n, &xyz, &t, &ids), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(xyz, nullptr);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(ids, nullptr);
}

TEST_F(SubEdgeSplitTest, PointsAtParametersAndProjectionsStayOnThePiece)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    ASSERT_TRUE(softPoint(edge, 0.3) && softPoint(edge, 0.7));
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    const std::vector<IMeshEdge*> p = pieces(edge);
    ASSERT_EQ(p.size(), 3u);
    const double expected[3][3] = {{0.0, 1.5, 3.0}, {3.0, 5.0, 7.0}, {7.0, 8.5, 10.0}};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            double xyz[3] = {-1.0, -1.0, -1.0};
            EXPECT_EQ(p[i]->queryPointAtParameter(0.5 * k, xyz), 0);
            EXPECT_NEAR(xyz[0], expected[i][k], 1e-9) << i << " " << k;
            EXPECT_NEAR(xyz[1], 0.0, 1e-9);
        }

    // A point above the middle piece projects onto it; one above the first
    // piece goes to the middle piece's nearer end.
    double closest[3], t = -1.0, d = -1.0;
    const double above[3] = {4.0, 1.0, 0.0};
    p[1]->projectPointOnEdge(above, closest, &t, &d, false);
    EXPECT_NEAR(closest[0], 4.0, 1e-9);
    EXPECT_NEAR(t, 0.4, 1e-9);
    EXPECT_NEAR(d, 1.0, 1e-9);
    const double outside[3] = {1.0, 1.0, 0.0};
    p[1]->projectPointOnEdge(outside, closest, &t, &d, false);
    EXPECT_NEAR(closest[0], 3.0, 1e-9);
    EXPECT_NEAR(t, 0.3, 1e-9);
    EXPECT_NEAR(d, std::hypot(2.0, 1.0), 1e-9);
}

TEST_F(SubEdgeSplitTest, PiecesWithoutNodesAndTheirCountsSizesAndLinks)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    ASSERT_TRUE(softPoint(edge, 0.5));
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    const std::vector<IMeshEdge*> p = pieces(edge);
    ASSERT_EQ(p.size(), 2u);
    IMeshEdge* first = p[0];
    // The start vertex has no node yet: no chain, no own nodes, not frozen.
    ASSERT_EQ(edge->queryStartVertex()->queryNode(), nullptr);
    EXPECT_TRUE(chain(first).empty());
    EXPECT_EQ(first->queryNumOwnNodes(), 0);
    EXPECT_EQ(first->queryNumNodes(), 0);
    EXPECT_FALSE(first->isFrozen());

    // Counts: an offer is taken while the piece has none; a reset clears it.
    int three = 3, five = 5;
    first->raiseIntervals(&three);
    first->raiseIntervals(&five);
    EXPECT_EQ(first->queryIntervals(), 3);
    first->resetIntervals(true);
    EXPECT_EQ(first->queryIntervals(), 0);

    // Node-count requests: negative ones are stored, others only above the
    // hard points + 1 and the stored value.
    int one = 1, two = 2, minus = -1;
    first->requestNodeCount(&one);
    EXPECT_EQ(first->queryRequestedNodeCount(), -1);
    first->requestNodeCount(&two);
    EXPECT_EQ(first->queryRequestedNodeCount(), 2);
    first->requestNodeCount(&one);
    EXPECT_EQ(first->queryRequestedNodeCount(), 2);
    first->requestNodeCount(&minus);
    EXPECT_EQ(first->queryRequestedNodeCount(), -1);

    // Sizes: without its own the piece answers the parent's; a first offer
    // is kept and passed on to the parent.
    edge->setElementSize(2.0);
    EXPECT_EQ(first->queryElementSize(), 2.0);
    first->offerElementSize(0.5);
    EXPECT_EQ(first->queryElementSize(), 0.5);
    EXPECT_EQ(first->queryHostElementSize(), 0.5);
    EXPECT_EQ(edge->queryElementSize(), 0.5);
    first->offerElementSize(0.25);
    EXPECT_EQ(first->queryElementSize(), 0.5);

    // Master and slave pieces link both ways.
    first->setMasterEdge(p[1]);
    EXPECT_EQ(first->queryMasterEdge(), p[1]);
    EXPECT_EQ(p[1]->querySlaveEdge(), first);
}

TEST_F(SubEdgeSplitTest, AMissingSoftPointUndoesTheSplit)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    ISoftPoint* a = softPoint(edge, 0.3);
    ISoftPoint* b = softPoint(edge, 0.7);
    ASSERT_TRUE(a && b);
    // The second is still on the edge but no longer in the registry.
    CFeWorkSpace::getInstance()->removeSoftPoint(b->queryId());
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    EXPECT_EQ(edge->queryNumSubEdges(), 1);
    EXPECT_EQ(pieces(edge), std::vector<IMeshEdge*>{edge});
}

// Two straight edges over the same two vertices, the second a copying
// slave of the first, each with a soft point at its middle.
TEST_F(SubEdgeSplitTest, SlavePiecesFollowTheMastersPiecesWhenTheirEndsMeet)
{
    qorhost::ReferenceGeometry g;
    const int va = g.addVertex(0, 0, 0);
    const int vb = g.addVertex(10, 0, 0);
    const int masterId = g.addLine(va, vb, 5);
    const int slaveId = g.addLine(va, vb, 5);
    use(std::move(g));
    CMeshEdge* master = edgeOf(masterId);
    CMeshEdge* slave = edgeOf(slaveId);
    slave->setMasterEdge(master);
    slave->setSlaveKind(1);
    master->queryStartVertex()->createNode(nullptr);
    master->queryEndVertex()->createNode(nullptr);
    ISoftPoint* m = softPoint(master, 0.5);
    ISoftPoint* s = softPoint(slave, 0.5);
    ASSERT_TRUE(m && s);
    dynamic_cast<INode*>(s)->setMasterScarNode(dynamic_cast<INode*>(m));

    // The master is not split yet: the piece counts differ, the split is undone.
    CUtilMeshEdge::splitEdgeAtSoftPoints(slave);
    EXPECT_EQ(slave->queryNumSubEdges(), 1);

    CUtilMeshEdge::splitEdgeAtSoftPoints(master);
    CUtilMeshEdge::splitEdgeAtSoftPoints(slave);
    const std::vector<IMeshEdge*> own = pieces(slave);
    const std::vector<IMeshEdge*> theirs = pieces(master);
    ASSERT_EQ(own.size(), 2u);
    ASSERT_EQ(theirs.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(own[i]->queryMasterEdge(), theirs[i]) << i;
        EXPECT_EQ(theirs[i]->querySlaveEdge(), own[i]) << i;
    }
}

TEST_F(SubEdgeSplitTest, EndsStandingForTheSameHostVertexCoincide)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    IMeshVertex* start = edge->queryStartVertex();
    const int hostVertex = start->queryGeomVertex()->queryAppId();
    ISoftPoint* point = softPoint(edge, 0.5, 2);
    ASSERT_TRUE(point);
    IMeshVertex* at = factory().createMeshVirtualVertex(dynamic_cast<INode*>(point));
    CMeshSubEdge piece(1, start, at);
    piece.setParentEdge(edge);
    point->setVertexId(hostVertex + 1000);
    EXPECT_FALSE(piece.hasCoincidentEnds());
    point->setVertexId(hostVertex);
    EXPECT_TRUE(piece.hasCoincidentEnds());
    // Only a type-2 soft point stands for a host vertex.
    point->setKind(6);
    EXPECT_FALSE(piece.hasCoincidentEnds());
}

TEST_F(SubEdgeSplitTest, ProjectingSeveralPointsChecksItsArguments)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    ASSERT_TRUE(softPoint(edge, 0.3) && softPoint(edge, 0.7));
    CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    CMeshSubEdge* middle = dynamic_cast<CMeshSubEdge*>(pieces(edge)[1]);
    ASSERT_NE(middle, nullptr);
    const double in[2][3] = {{4.0, 1.0, 0.0}, {6.0, -1.0, 0.0}};
    double closest[2][3], t[2], d[2];
    auto warning = [&](int count, double(*out)[3]) {
        try {
            middle->projectPoint(count, in, out, t, d);
        } catch (CMeshEdge_ProjectPoint_Warnings w) {
            return static_cast<int>(w);
        }
        return 0;
    };
    EXPECT_EQ(warning(0, closest), 1);
    EXPECT_EQ(warning(2, nullptr), 2);
    EXPECT_EQ(warning(2, closest), 0);
    EXPECT_NEAR(t[0], 0.4, 1e-9);
    EXPECT_NEAR(t[1], 0.6, 1e-9);
    EXPECT_NEAR(closest[1][0], 6.0, 1e-9);
    EXPECT_NEAR(d[0], 1.0, 1e-9);
}

TEST_F(SubEdgeSplitTest, HostValuesComeFromThePatchMapBeforeTheParent)
{
    usePlate();
    host.meshEdge.on_queryIntervals = [](int) { return 7; };
    host.meshEdge.on_queryEdgeValue = [](int) { return 0.5; };
    host.meshEdge.on_querySize = [](int) { return 0.25; };
    CMeshEdge* edge = edgeOf(kBottom);
    CMeshSubEdge piece(1, edge->queryStartVertex(), edge->queryEndVertex());
    piece.setParentEdge(edge);
    struct Case {
        bool inMap;
        double value;
        int intervals;
        double edgeValue;
        double size;
    };
    const Case cases[] = {
        {false, 0.0, 7, 0.5, 0.25},  // the parent's (host) answers
        {true, 3.0, 3, 3.0, 3.0},    // the patch value for all three
        {true, 0.0, 7, 0.5, 0.0},    // a zero entry: count and value fall back, the size is stored
    };
    for (const Case& c : cases) {
        auto& map = qorRunState::getPatchEdgeValueMap();
        map.clear();
        if (c.inMap)
            map[kBottom] = c.value;
        EXPECT_EQ(piece.queryHostIntervals(), c.intervals) << c.value;
        EXPECT_EQ(piece.queryHostEdgeValue(), c.edgeValue) << c.value;
        EXPECT_EQ(piece.queryHostSize(), c.size) << c.value;
    }
}

// ---- meshing a split edge

TEST_F(SubEdgeSplitTest, TheMesherMeshesEachPieceAndTheParentGathersTheNodes)
{
    attributes.edgeMeshControls[kBottom] = {5, 1.0};
    usePlate();
    CMeshEdge* edge = edgeOf(kBottom);
    ISoftPoint* a = softPoint(edge, 0.3, 6, 1.0);
    ISoftPoint* b = softPoint(edge, 0.7, 6, 1.0);
    ASSERT_TRUE(a && b);

    mesher().meshEdge(edge);
    const std::vector<IMeshEdge*> p = pieces(edge);
    ASSERT_EQ(p.size(), 3u);
    for (IMeshEdge* piece : p)
        EXPECT_TRUE(piece->isFrozenDataLoaded());
    EXPECT_TRUE(edge->isFrozenDataLoaded());

    // The parent's chain runs at unit spacing through the split points.
    const std::vector<INode*> nodes = chain(edge);
    ASSERT_EQ(nodes.size(), 11u);
    for (int i = 0; i <= 10; ++i)
        EXPECT_NEAR(xOf(nodes[i]), i, 1e-9) << i;
    EXPECT_EQ(nodes[3], dynamic_cast<INode*>(a));
    EXPECT_EQ(nodes[7], dynamic_cast<INode*>(b));

    // Each piece's chain is its stretch of the parent's.
    const std::vector<std::vector<double>> stretches = {{0, 1, 2, 3}, {3, 4, 5, 6, 7}, {7, 8, 9, 10}};
    for (int i = 0; i < 3; ++i) {
        std::vector<double> x;
        for (INode* node : chain(p[i]))
            x.push_back(xOf(node));
        ASSERT_EQ(x.size(), stretches[i].size()) << i;
        for (size_t k = 0; k < x.size(); ++k)
            EXPECT_NEAR(x[k], stretches[i][k], 1e-9) << i << " " << k;
        EXPECT_EQ(p[i]->queryNumOwnNodes(), static_cast<int>(x.size()) - 2);
    }
}

TEST_F(SubEdgeSplitTest, ASplitClosedEdgeMeshesBothPiecesAroundTheSeam)
{
    usePlate();
    CMeshEdge* edge = edgeOf(kCircle);
    edge->setElementSize(1.0);
    ISoftPoint* point = softPoint(edge, 0.5, 6, 1.0);
    ASSERT_TRUE(point);
    mesher().meshEdge(edge);
    const std::vector<IMeshEdge*> p = pieces(edge);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_TRUE(edge->isFrozenDataLoaded());
    INode* seam = edge->queryStartVertex()->queryNode();
    ASSERT_NE(seam, nullptr);
    const std::vector<INode*> first = chain(p[0]);
    const std::vector<INode*> second = chain(p[1]);
    ASSERT_GE(first.size(), 3u);
    ASSERT_GE(second.size(), 3u);
    // The seam node opens the first piece and closes the second.
    EXPECT_EQ(first.front(), seam);
    EXPECT_EQ(first.back(), dynamic_cast<INode*>(point));
    EXPECT_EQ(second.front(), dynamic_cast<INode*>(point));
    EXPECT_EQ(second.back(), seam);
    // Every node lies on the circle.
    for (INode* node : chain(edge)) {
        double xyz[3];
        node->queryCoordinates(xyz);
        EXPECT_NEAR(std::hypot(xyz[0] - 5.0, xyz[1] - 5.0), 2.0, 1e-6);
    }
}

}  // namespace
