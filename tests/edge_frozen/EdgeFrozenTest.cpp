// Frozen edge meshes over the reference host: when the host is asked,
// parameters and orientation of the frozen node list, tiny edges, boundary
// layer ends, quadratic mid nodes, match edges from shared frozen nodes,
// locked element edges and the failure codes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CMeshEdge.h"
#include "CMeshVertex.h"
#include "CUtilMeshEdge.h"
#include "IElementEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceFrozenEdges.h"
#include "ReferenceHardPoints.h"

using qorhost::HostFrozenEdge;
using qorhost::ReferenceFrozenEdges;
using qorhost::ReferenceGeometry;

namespace {

class EdgeFrozenTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        createLockedElementEdgeSet();
    }

    void TearDown() override
    {
        MeshGeometryTestBase::TearDown();
        deleteLockedElementEdgeSet();
    }

    // Vertices at x = 0 and x = length (ids 101, 102), a straight edge 201
    // between them; with a second edge (202) over the same vertices, run
    // forwards or backwards.
    void useLine(double length, int secondEdge = 0)
    {
        ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0);
        const int b = g.addVertex(length, 0, 0);
        g.addLine(a, b, 4);
        if (secondEdge > 0)
            g.addLine(a, b, 2);
        else if (secondEdge < 0)
            g.addLine(b, a, 2);
        use(std::move(g));
        frozen.install(host);
    }

    CMeshEdge* edge(int id) { return dynamic_cast<CMeshEdge*>(factory().getMeshEdge(id)); }
    static INode* node(int id) { return CFeWorkSpace::getInstance()->findNode(id); }
    static int nodeId(IMeshVertex* vertex)
    {
        INode* n = vertex->queryNode();
        return n ? n->queryId() : 0;
    }
    static std::vector<int> chainIds(IMeshEdge* e)
    {
        std::vector<INode*> chain;
        e->queryNodeChain(chain);
        std::vector<int> ids;
        for (INode* n : chain)
            ids.push_back(n ? n->queryId() : 0);
        return ids;
    }
    static IElementEdge* between(int a, int b) { return getElementEdgeBetweenNodes(node(a), node(b)); }

    // Frozen lists for edge 201 (nodes 1001..1003 at x = 0, 0.5, 1) and for
    // edge 202 (the same list with these node ids and positions), both edges
    // flagged frozen.
    void freezeTwoEdges(std::vector<int> otherIds, std::vector<std::array<double, 3>> otherXyz)
    {
        frozen.edges[201] = ReferenceFrozenEdges::alongX({0, 0.5, 1.0}, 1001, 1.0, 1);
        HostFrozenEdge other = frozen.edges[201];
        other.nodeIds = std::move(otherIds);
        other.xyz = std::move(otherXyz);
        frozen.edges[202] = other;
        attributes.frozenEdges.insert(201);
        attributes.frozenEdges.insert(202);
    }

    ReferenceFrozenEdges frozen;
};

TEST_F(EdgeFrozenTest, NothingIsAskedWithoutTheFrozenFlagOrWhenLoaded)
{
    frozen.edges[201] = ReferenceFrozenEdges::alongX({0, 0.5, 1}, 1001, 1.0, 1);
    frozen.edges[202] = frozen.edges[201];
    useLine(1.0, 1);
    attributes.frozenEdges.insert(202);

    CMeshEdge* plain = edge(201);
    EXPECT_FALSE(plain->isFrozen());
    EXPECT_EQ(plain->loadFrozenData(), 0);

    CMeshEdge* loaded = edge(202);
    ASSERT_TRUE(loaded->isFrozen());
    loaded->setFrozenDataLoaded(true);
    EXPECT_EQ(loaded->loadFrozenData(), 0);

    EXPECT_EQ(host.meshEdge.calls("queryNumFrozenNodes"), 0);
    EXPECT_EQ(host.meshEdge.calls("getFrozenNodes"), 0);
    EXPECT_EQ(node(1002), nullptr);
}

TEST_F(EdgeFrozenTest, AnEmptyFrozenListLeavesTheEdgeUnloaded)
{
    attributes.frozenEdges.insert(201);
    useLine(1.0);
    CMeshEdge* e = edge(201);
    EXPECT_EQ(e->loadFrozenData(), 0);
    EXPECT_EQ(host.meshEdge.calls("queryNumFrozenNodes"), 1);
    EXPECT_EQ(host.meshEdge.calls("getFrozenNodes"), 0);
    EXPECT_FALSE(e->isFrozenDataLoaded());
}

// Parameters the host leaves out, or that run back and forth inside the
// list, are recomputed from the node positions.
TEST_F(EdgeFrozenTest, MissingOrNonMonotonicParametersAreRecomputed)
{
    struct Case {
        std::vector<double> parameters;
    };
    const Case cases[] = {{{}}, {{0.0, 0.2, 0.7, 0.6, 1.0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.size());
        TearDown();
        SetUp();
        HostFrozenEdge list = ReferenceFrozenEdges::alongX({0, 0.2, 0.4, 0.6, 1.0}, 1001, 1.0, 1, false);
        list.parameters = c.parameters;
        frozen.edges[201] = list;
        attributes.frozenEdges.insert(201);
        useLine(1.0);
        CMeshEdge* e = edge(201);
        ASSERT_EQ(e->loadFrozenData(), 0);
        EXPECT_TRUE(e->isFrozenDataLoaded());
        ASSERT_NE(node(1003), nullptr);
        EXPECT_NEAR(node(1002)->queryThirdSize(), 0.2, 1e-12);
        EXPECT_NEAR(node(1003)->queryThirdSize(), 0.4, 1e-12);
        EXPECT_NEAR(node(1004)->queryThirdSize(), 0.6, 1e-12);
        EXPECT_EQ(chainIds(e), (std::vector<int>{1001, 1002, 1003, 1004, 1005}));
    }
}

TEST_F(EdgeFrozenTest, ADecreasingListIsReversedSoItsFirstNodeSitsAtTheStart)
{
    // The host lists the nodes from the end vertex; the parameters fall.
    frozen.edges[201] = ReferenceFrozenEdges::alongX({2.0, 1.2, 0.4, 0.0}, 1001, 2.0, 1);
    attributes.frozenEdges.insert(201);
    useLine(2.0);
    CMeshEdge* e = edge(201);
    ASSERT_EQ(e->loadFrozenData(), 0);
    EXPECT_EQ(nodeId(e->queryStartVertex()), 1004);
    EXPECT_EQ(nodeId(e->queryEndVertex()), 1001);
    EXPECT_EQ(chainIds(e), (std::vector<int>{1004, 1003, 1002, 1001}));
    EXPECT_DOUBLE_EQ(node(1003)->queryThirdSize(), 0.2);
    EXPECT_DOUBLE_EQ(node(1002)->queryThirdSize(), 0.6);
    // Interior sizes: half the two neighbouring segments.
    EXPECT_DOUBLE_EQ(node(1003)->queryFirstSize(), 0.5 * (0.4 + 0.8));
    // Size option below 3: the mean segment is offered as element size.
    EXPECT_DOUBLE_EQ(e->queryElementSize(), 2.0 / 3.0);
    EXPECT_EQ(e->queryShortEdgeStatus(), 2);
    EXPECT_EQ(e->queryFrozenElementOrder(), 1);
}

TEST_F(EdgeFrozenTest, OneFrozenNodeMakesTheEdgeTinyAndLoadedAtTheNearerVertex)
{
    struct Case {
        double x;
        bool atStart;
    };
    for (const Case& c : {Case{0.1, true}, Case{0.9, false}, Case{0.5, false}}) {
        SCOPED_TRACE(c.x);
        TearDown();
        SetUp();
        frozen.edges[201] = ReferenceFrozenEdges::alongX({c.x}, 1001, 1.0, 1);
        attributes.frozenEdges.insert(201);
        useLine(1.0);
        CMeshEdge* e = edge(201);
        ASSERT_EQ(e->loadFrozenData(), 0);
        EXPECT_EQ(e->queryShortEdgeStatus(), 1);
        EXPECT_TRUE(e->isFrozenDataLoaded());
        auto* chosen = dynamic_cast<CMeshVertex*>(c.atStart ? e->queryStartVertex() : e->queryEndVertex());
        auto* other = dynamic_cast<CMeshVertex*>(c.atStart ? e->queryEndVertex() : e->queryStartVertex());
        ASSERT_NE(chosen->queryOwnNode(), nullptr);
        EXPECT_EQ(chosen->queryOwnNode()->queryId(), 1001);
        EXPECT_DOUBLE_EQ(chosen->queryOwnNode()->queryCoordinates()[0], c.x);
        EXPECT_EQ(other->queryOwnNode(), nullptr);
    }
}

// End segments 1 and 20 (ratio 20): a boundary-layer distribution, no
// vertex sizes; 1 and 19.9: the vertices are offered both lengths.
TEST_F(EdgeFrozenTest, SteepEndSegmentsMarkABoundaryLayerAndGiveNoVertexSize)
{
    struct Case {
        double last;
        bool boundaryLayer;
    };
    for (const Case& c : {Case{21.0, true}, Case{20.9, false}}) {
        SCOPED_TRACE(c.last);
        TearDown();
        SetUp();
        host.meshOptions.on_querySizeControlOption = [] { return 3; };
        frozen.edges[201] = ReferenceFrozenEdges::alongX({0, 1, c.last}, 1001, c.last, 1);
        attributes.frozenEdges.insert(201);
        useLine(c.last);
        CMeshEdge* e = edge(201);
        ASSERT_EQ(e->loadFrozenData(), 0);
        EXPECT_EQ(CUtilMeshEdge::hasBoundaryLayerDistribution(e), c.boundaryLayer);
        double start = 0.0;
        double end = 0.0;
        e->queryStartVertex()->querySize(&start);
        e->queryEndVertex()->querySize(&end);
        if (c.boundaryLayer) {
            EXPECT_LE(start, 0.0);
            EXPECT_LE(end, 0.0);
        } else {
            EXPECT_DOUBLE_EQ(start, 1.0);
            EXPECT_NEAR(end, 19.9, 1e-12);
            EXPECT_DOUBLE_EQ(node(1001)->queryFirstSize(), 1.0);
            EXPECT_NEAR(node(1003)->queryFirstSize(), 19.9, 1e-12);
        }
        // Size option 3: no element size offered.
        EXPECT_EQ(e->queryElementSize(), 0.0);
    }
}

TEST_F(EdgeFrozenTest, FiveQuadraticNodesGiveTwoLockedElementEdgesWithTheirMidNodes)
{
    frozen.edges[201] = ReferenceFrozenEdges::alongX({0, 0.25, 0.5, 0.75, 1.0}, 1001, 1.0, 2);
    attributes.frozenEdges.insert(201);
    useLine(1.0);
    CMeshEdge* e = edge(201);
    ASSERT_EQ(e->loadFrozenData(), 0);
    EXPECT_EQ(e->queryElementOrder(), 2);
    EXPECT_EQ(e->queryFrozenElementOrder(), 2);
    IElementEdge* first = between(1001, 1003);
    IElementEdge* second = between(1003, 1005);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->queryMidNode(), node(1002));
    EXPECT_EQ(second->queryMidNode(), node(1004));
    EXPECT_TRUE(isLockedElementEdge(first));
    EXPECT_TRUE(isLockedElementEdge(second));
    EXPECT_EQ(queryNumLockedElementEdges(), 2);
    // Mid nodes carry no size; corners do.
    EXPECT_EQ(node(1002)->queryFirstSize(), 0.0);
    EXPECT_DOUBLE_EQ(node(1003)->queryFirstSize(), 0.5);
    // Two quadratic elements over length 1.
    EXPECT_DOUBLE_EQ(e->queryElementSize(), 0.5);
    INode* corners[3] = {node(1001), node(1003), node(1005)};
    EXPECT_TRUE(e->hasLockedSegment(3, corners));
    EXPECT_FALSE(e->hasLockedSegment(1, corners));
}

TEST_F(EdgeFrozenTest, AHostHardPointTakesTheInteriorFrozenNodeNearIt)
{
    frozen.edges[201] = ReferenceFrozenEdges::alongX({0, 0.25, 0.5, 0.75, 1.0}, 1001, 1.0, 1);
    attributes.frozenEdges.insert(201);
    useLine(1.0);
    // Within 0.001 of node 1003; 0.002 away from node 1004.
    qorhost::ReferenceHardPoints hardPoints;
    hardPoints.edgeHardPoints[201] = {{77, {0.5004, 0, 0}}, {78, {0.752, 0, 0}}};
    hardPoints.install(host);
    CMeshEdge* e = edge(201);
    ASSERT_EQ(e->loadFrozenData(), 0);
    ASSERT_NE(node(1003), nullptr);
    EXPECT_TRUE(node(1003)->isHardPoint());
    EXPECT_DOUBLE_EQ(node(1003)->queryCoordinates()[0], 0.5);
    EXPECT_DOUBLE_EQ(node(1003)->queryThirdSize(), 0.5);
    EXPECT_FALSE(node(1004)->isHardPoint());
    EXPECT_EQ(chainIds(e), (std::vector<int>{1001, 1002, 1003, 1004, 1005}));
}

// Two edges over the same vertices whose frozen lists share an interior
// node: the one loaded second becomes the slave of the first.
TEST_F(EdgeFrozenTest, ASharedInteriorFrozenNodeMakesTheSecondEdgeASlave)
{
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        TearDown();
        SetUp();
        if (reversed)  // edge 202 runs from x = 1 to x = 0: its list starts there
            freezeTwoEdges({1003, 1002, 1001}, {{1, 0, 0}, {0.5, 0, 0}, {0, 0, 0}});
        else
            freezeTwoEdges({1001, 1002, 1003}, {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}});
        useLine(1.0, reversed ? -1 : 1);
        CMeshEdge* master = edge(201);
        CMeshEdge* slave = edge(202);
        ASSERT_EQ(master->loadFrozenData(), 0);
        ASSERT_EQ(slave->loadFrozenData(), 0);
        EXPECT_EQ(slave->queryMasterEdge(), master);
        EXPECT_EQ(master->querySlaveEdge(), slave);
        EXPECT_EQ(master->queryShortEdgeStatus(), 2);
        const int flags = slave->queryEdgeFlags();
        EXPECT_NE(flags & 2, 0);
        EXPECT_NE(flags & 4, 0);
        EXPECT_EQ((flags & 2048) != 0, reversed);
        EXPECT_EQ(master->queryEdgeFlags() & (2 | 4 | 2048), 0);
        EXPECT_TRUE(slave->isFrozenDataLoaded());
        EXPECT_EQ(node(1002)->queryGeometry(), static_cast<IMeshGeometry*>(master));
    }
}

TEST_F(EdgeFrozenTest, ASharedFrozenNodeBetweenOtherEndsMakesNoMatch)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(1, 0, 0);
    const int c = g.addVertex(1, 1, 0);
    g.addLine(a, b, 2);
    g.addLine(a, c, 2);
    freezeTwoEdges({1001, 1002, 1004}, {{0, 0, 0}, {0.5, 0, 0}, {1, 1, 0}});
    use(std::move(g));
    frozen.install(host);
    ASSERT_EQ(edge(201)->loadFrozenData(), 0);
    ASSERT_EQ(edge(202)->loadFrozenData(), 0);
    EXPECT_FALSE(edge(202)->hasMasterEdge());
    EXPECT_EQ(edge(202)->queryEdgeFlags() & (2 | 4 | 2048), 0);
}

// The shared node's other edge is judged by the end nodes; an edge whose
// own vertices have no nodes (the host gave no end ids) cannot be: code
// 105, reported, with the loaded flag clear.
TEST_F(EdgeFrozenTest, ASharedFrozenNodeWithoutEndNodesFailsWith105)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(1, 0, 0);
    const int c = g.addVertex(0, 1, 0);
    const int d = g.addVertex(1, 1, 0);
    g.addLine(a, b, 2);
    g.addLine(c, d, 2);
    freezeTwoEdges({0, 1002, 0}, {{0, 1, 0}, {0.5, 1, 0}, {1, 1, 0}});
    use(std::move(g));
    frozen.install(host);
    ASSERT_EQ(edge(201)->loadFrozenData(), 0);
    CMeshEdge* e = edge(202);
    EXPECT_EQ(e->loadFrozenData(), 105);
    EXPECT_FALSE(e->isFrozenDataLoaded());
    EXPECT_FALSE(e->hasMasterEdge());
    EXPECT_EQ(host.meshEdge.calls("queryMatchEdge"), 1);
}

TEST_F(EdgeFrozenTest, WithoutGeometryEdgeTheLoadFailsWith18)
{
    attributes.frozenEdges.insert(201);
    useLine(1.0);
    CMeshEdge bare(999, qorServices::getMeshEdgeSupport(), nullptr, nullptr, nullptr, nullptr);
    bare.setFrozen();
    EXPECT_EQ(bare.loadFrozenData(), 18);
    EXPECT_FALSE(bare.isFrozenDataLoaded());
    EXPECT_EQ(bare.loadFrozenDataSection(1, nullptr, nullptr), 18);
}

// A negative count reads no list and so no element order: the edge keeps
// the order it has.
TEST_F(EdgeFrozenTest, ANegativeFrozenCountKeepsTheEdgesElementOrder)
{
    HostFrozenEdge list;
    list.count = -1;
    list.order = 1;
    frozen.edges[201] = list;
    attributes.frozenEdges.insert(201);
    attributes.edgeElementOrders[201] = 2;
    useLine(1.0);
    CMeshEdge* e = edge(201);
    EXPECT_EQ(e->loadFrozenData(), 0);
    EXPECT_EQ(host.meshEdge.calls("getFrozenNodes"), 0);
    // The host's order was kept: it is not asked again.
    const int asked = host.meshEdge.calls("queryElementOrder");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(e->queryElementOrder(), 2);
    EXPECT_EQ(host.meshEdge.calls("queryElementOrder"), asked);
    EXPECT_TRUE(e->isFrozenDataLoaded());
}

// A quadratic list whose second node cannot be made on the edge and is not
// in the database: the chain is shorter than the list, the nodes are looked
// up by id and the triple with the missing one is passed over.
TEST_F(EdgeFrozenTest, AMissingFrozenIdInTheShorterChainSkipsItsTriple)
{
    HostFrozenEdge list = ReferenceFrozenEdges::alongX({0, 0.25, 0.5, 0.75, 1.0}, 1001, 1.0, 2);
    list.nodeIds[1] = -7;
    frozen.edges[201] = list;
    attributes.frozenEdges.insert(201);
    useLine(1.0);
    CMeshEdge* e = edge(201);
    ASSERT_EQ(e->loadFrozenData(), 0);
    ASSERT_EQ(node(-7), nullptr);
    EXPECT_EQ(between(1001, 1003), nullptr);
    IElementEdge* second = between(1003, 1005);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->queryMidNode(), node(1004));
    // Element edges of a borrowed chain are not locked.
    EXPECT_FALSE(isLockedElementEdge(second));
    EXPECT_TRUE(e->isFrozenDataLoaded());
}

TEST_F(EdgeFrozenTest, LockedNodePairsLockTheirElementEdges)
{
    frozen.edges[201] = ReferenceFrozenEdges::alongX({0, 0.25, 0.5, 0.75, 1.0}, 1001, 1.0, 1);
    frozen.lockedNodePairs[201] = {{1002, 1003}, {1003, 1004}};
    attributes.frozenEdges.insert(201);
    useLine(1.0);
    CMeshEdge* e = edge(201);
    ASSERT_EQ(e->loadFrozenData(), 0);
    EXPECT_EQ(queryNumLockedElementEdges(), 2);
    EXPECT_TRUE(e->isLockedSegment(node(1002), node(1003)));
    EXPECT_TRUE(e->isLockedSegment(node(1003), node(1004)));
    EXPECT_FALSE(e->isLockedSegment(node(1001), node(1002)));
    // Loaded: a second load locks nothing more without a local remesh.
    EXPECT_EQ(e->loadFrozenData(), 0);
    EXPECT_EQ(host.patch.calls("queryNumLockedNodePairs"), 1);
}

TEST_F(EdgeFrozenTest, FrozenOrderComesFromTheListWhenNoFaceGivesOne)
{
    frozen.edges[201] = ReferenceFrozenEdges::alongX({0, 0.5, 1.0}, 1001, 1.0, 2);
    frozen.frozenThroughMating.insert(201);
    attributes.frozenEdges.insert(201);
    useLine(1.0, 1);
    CMeshEdge* e = edge(201);
    EXPECT_EQ(e->queryFrozenElementOrder(), 2);
    EXPECT_EQ(e->queryFrozenElementOrder(), 2);
    EXPECT_EQ(host.meshEdge.calls("getFrozenNodes"), 1);
    EXPECT_TRUE(e->isFrozenThroughMating());
    EXPECT_EQ(edge(202)->queryFrozenElementOrder(), 0);
    EXPECT_FALSE(edge(202)->isFrozenThroughMating());
}

TEST_F(EdgeFrozenTest, ASectionMakesItsInteriorNodesAndGivesTheVerticesTheirNodes)
{
    attributes.frozenEdges.insert(201);
    useLine(1.0);
    CMeshEdge* e = edge(201);
    // Given from the end vertex backwards; the last node is off the vertex.
    const int ids[4] = {2001, 2002, 2003, 2004};
    const double xyz[12] = {1, 0, 0, 0.7, 0, 0, 0.3, 0, 0, 0.0001, 0, 0};
    ASSERT_EQ(e->loadFrozenDataSection(4, ids, xyz), 0);
    EXPECT_NEAR(node(2002)->queryThirdSize(), 0.7, 1e-12);
    EXPECT_NEAR(node(2003)->queryThirdSize(), 0.3, 1e-12);
    // The start end is 1e-4 off its vertex: made on the edge.
    ASSERT_NE(node(2004), nullptr);
    EXPECT_EQ(node(2004)->queryGeometry(), static_cast<IMeshGeometry*>(e));
    EXPECT_EQ(dynamic_cast<CMeshVertex*>(e->queryStartVertex())->queryOwnNode(), nullptr);
    // The end end sits on its vertex: the vertex gets a node of its own.
    EXPECT_EQ(node(2001), nullptr);
    EXPECT_NE(dynamic_cast<CMeshVertex*>(e->queryEndVertex())->queryOwnNode(), nullptr);
}

}  // namespace
