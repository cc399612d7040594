// Repair edges: library-made mesh edges between two mesh vertices of the
// reference host's box (2 x 3 x 4; vertex 0 at the origin, vertex 1 at
// (2,0,0), vertex 3 at (2,3,0)), their node chains, points, grading sizes,
// vertex links and the factory's ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshRepairEdge.h"
#include "IEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"

namespace {

// Loads the box for each test and offers short ways to make a repair edge and to read back its
// node chain and the edges linked to a vertex. Vertices and edges come from the factory, so they
// are registered as in a real run.
class MeshRepairEdgeTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(qorhost::ReferenceGeometry::boxVolume());
    }

    // The index is the position in the model's vertex list, not a host id. Repeated calls for one
    // index give the same object, and the tests rely on this when they compare pointers.
    IMeshVertex* vertex(size_t index) { return factory().getMeshVertex(model.vertices()[index].id); }

    // The factory picks the id itself here. Passing the same index twice makes a closed edge.
    IMeshEdge* repair(size_t from, size_t to) { return factory().createMeshRepairEdge(vertex(from), vertex(to)); }

    // The chain is read anew on each call, so a test can compare it before and after nodes are
    // made or deleted.
    static std::vector<INode*> chain(IMeshEdge* edge)
    {
        std::vector<INode*> nodes;
        edge->queryNodeChain(nodes);
        return nodes;
    }

    static std::vector<IMeshEdge*> edgesOf(IMeshVertex* v)
    {
        // One slot more than the count keeps the buffer non-empty even for a vertex without edges.
        // The vector is then cut to the number getEdges reports: with 2 edges, 3 slots are made
        // and 2 remain.
        std::vector<IMeshEdge*> out(static_cast<size_t>(v->queryNumEdges()) + 1, nullptr);
        out.resize(static_cast<size_t>(v->getEdges(out.data())));
        return out;
    }

    // Compares pointers, so another edge between the same vertices does not count as a match.
    static bool has(const std::vector<IMeshEdge*>& edges, const IMeshEdge* edge)
    {
        return std::find(edges.begin(), edges.end(), edge) != edges.end();
    }
};

// The vertex nodes are looked up when asked for and not fixed at creation: the same edge goes from
// an empty chain to two nodes once its vertices have theirs.
TEST_F(MeshRepairEdgeTest, ChainIsEmptyBetweenNodelessVerticesAndHoldsBothVertexNodesOtherwise)
{
    IMeshEdge* edge = repair(0, 1);
    ASSERT_NE(edge, nullptr);
    EXPECT_TRUE(chain(edge).empty());
    EXPECT_EQ(edge->queryNumChainNodes(), 0);
    // A null buffer asks for the count alone. The calls with a null buffer further down return 2
    // in the same way, before the array is filled.
    EXPECT_EQ(edge->getNodes(nullptr), 0);
    EXPECT_EQ(edge->getNodeChain(nullptr), 0);

    INode* start = vertex(0)->createNode(nullptr);
    INode* end = vertex(1)->createNode(nullptr);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    INode* nodes[4] = {};
    EXPECT_EQ(edge->getNodes(nullptr), 2);
    EXPECT_EQ(edge->getNodes(nodes), 2);
    EXPECT_EQ(nodes[0], start);
    EXPECT_EQ(nodes[1], end);
    EXPECT_EQ(edge->queryNumNodes(), 2);
    EXPECT_EQ(edge->queryNumChainNodes(), 2);
    // The vertex nodes count among the nodes of the edge but not among its own, since they belong
    // to the vertices.
    EXPECT_EQ(edge->queryNumOwnNodes(), 0);
    // Key nodes are all nodes.
    EXPECT_EQ(edge->queryNumFrozenKeyNodes(), 2);
    EXPECT_EQ(chain(edge), (std::vector<INode*>{start, end}));
}

TEST_F(MeshRepairEdgeTest, PointAtParameterRunsStraightBetweenTheVertexNodes)
{
    IMeshEdge* edge = repair(0, 3);
    ASSERT_NE(edge, nullptr);
    // Recognisable start values show whether a failed query, which answers 1, has written to the
    // point.
    double p[3] = {7.0, 8.0, 9.0};
    // Without vertex nodes the point stays as it was.
    EXPECT_EQ(edge->queryPointAtParameter(0.5, p), 1);
    EXPECT_EQ(p[0], 7.0);
    EXPECT_EQ(p[1], 8.0);
    EXPECT_EQ(p[2], 9.0);

    INode* start = vertex(0)->createNode(nullptr);
    // One vertex node is not enough: the line needs both ends, so the query still fails.
    EXPECT_EQ(edge->queryPointAtParameter(0.5, p), 1);
    INode* end = vertex(3)->createNode(nullptr);
    double s[3];
    double e[3];
    start->queryCoordinates(s);
    end->queryCoordinates(e);
    // At parameters 0 and 1 the point must equal the vertex node exactly, so these checks allow no
    // tolerance.
    ASSERT_EQ(edge->queryPointAtParameter(0.0, p), 0);
    EXPECT_EQ(p[0], s[0]);
    EXPECT_EQ(p[1], s[1]);
    EXPECT_EQ(p[2], s[2]);
    ASSERT_EQ(edge->queryPointAtParameter(1.0, p), 0);
    EXPECT_EQ(p[0], e[0]);
    EXPECT_EQ(p[1], e[1]);
    EXPECT_EQ(p[2], e[2]);
    // Halfway between (0,0,0) and (2,3,0) lies (1, 1.5, 0).
    ASSERT_EQ(edge->queryPointAtParameter(0.5, p), 0);
    EXPECT_DOUBLE_EQ(p[0], 1.0);
    EXPECT_DOUBLE_EQ(p[1], 1.5);
    EXPECT_DOUBLE_EQ(p[2], 0.0);
}

TEST_F(MeshRepairEdgeTest, ClosedOnlyWithOneVertexAtBothEnds)
{
    IMeshEdge* open = repair(0, 1);
    // The same vertex is given for both ends, which the factory accepts.
    IMeshEdge* closed = repair(2, 2);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(closed, nullptr);
    EXPECT_FALSE(open->isClosed());
    EXPECT_TRUE(closed->isClosed());
    EXPECT_EQ(closed->queryStartVertex(), closed->queryEndVertex());
}

TEST_F(MeshRepairEdgeTest, VerticesAndSensesAnswerTheTwoEnds)
{
    IMeshEdge* edge = repair(0, 1);
    ASSERT_NE(edge, nullptr);
    IMeshVertex* pair[2] = {};
    edge->queryVertices(pair);
    EXPECT_EQ(pair[0], vertex(0));
    EXPECT_EQ(pair[1], vertex(1));
    // The argument is the sense in which the edge is run through. With 1 the first vertex is the
    // start, with -1 the two ends change places.
    EXPECT_EQ(edge->queryFirstVertex(1), vertex(0));
    EXPECT_EQ(edge->queryFirstVertex(-1), vertex(1));
    EXPECT_EQ(edge->queryLastVertex(1), vertex(1));
    EXPECT_EQ(edge->queryLastVertex(-1), vertex(0));
    EXPECT_TRUE(edge->isEndVertex(vertex(1)));
    EXPECT_FALSE(edge->isEndVertex(vertex(3)));
    // The link goes both ways: making the edge has already entered it at both vertices, with no
    // further call by the test.
    EXPECT_TRUE(has(edgesOf(vertex(0)), edge));
    EXPECT_TRUE(has(edgesOf(vertex(1)), edge));

    // A new end vertex is linked and the old one let go.
    edge->setEndVertex(vertex(3));
    EXPECT_EQ(edge->queryEndVertex(), vertex(3));
    EXPECT_FALSE(has(edgesOf(vertex(1)), edge));
    EXPECT_TRUE(has(edgesOf(vertex(3)), edge));

    // Detaching drops the edge from both vertices.
    dynamic_cast<ITopology*>(edge)->detachFromBounds();
    // Vertex 1 needs no check here, as it lost the edge when the end vertex was replaced. The
    // remaining links are those to vertices 0 and 3.
    EXPECT_FALSE(has(edgesOf(vertex(0)), edge));
    EXPECT_FALSE(has(edgesOf(vertex(3)), edge));
}

TEST_F(MeshRepairEdgeTest, FactoryTakesTheNextHostIdsAndRegistersInBothWorkspaces)
{
    int largest = 0;
    // Every host edge is registered first, so the largest host id is in use before the factory
    // looks for a free one. The repair edge must then get largest + 1.
    for (const auto& e : model.edges()) {
        ASSERT_NE(factory().getMeshEdge(e.id), nullptr);
        largest = std::max(largest, e.id);
    }
    IMeshEdge* edge = repair(0, 3);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->queryId(), largest + 1);
    EXPECT_EQ(edge->queryAppId(), largest + 1);
    EXPECT_TRUE(edge->isRepairEdge());
    EXPECT_NE(dynamic_cast<CMeshRepairEdge*>(edge), nullptr);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshEdge(largest + 1), edge);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshEdge(largest + 1), edge);
    // The mesh edge comes with a geometry edge of its own, which is marked as a repair edge too.
    ASSERT_NE(edge->queryGeomEdge(), nullptr);
    EXPECT_TRUE(edge->queryGeomEdge()->isRepairEdge());
    // The length is the straight distance from (0,0,0) to (2,3,0): sqrt(4 + 9) = sqrt(13), about
    // 3.6056.
    EXPECT_DOUBLE_EQ(edge->queryLength(), 3.6055512754639891);

    IMeshEdge* next = repair(1, 2);
    ASSERT_NE(next, nullptr);
    // The first repair edge now holds largest + 1, so the next one moves up by one.
    EXPECT_EQ(next->queryId(), largest + 2);
}

TEST_F(MeshRepairEdgeTest, FactoryWithIdUsesTheIdAndAnswersARegisteredEdge)
{
    // The caller chooses the id here, and both the mesh edge and its geometry edge take it.
    IMeshEdge* edge = factory().createMeshRepairEdgeWithId(500, vertex(0), vertex(1));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->queryId(), 500);
    ASSERT_NE(edge->queryGeomEdge(), nullptr);
    EXPECT_EQ(edge->queryGeomEdge()->queryId(), 500);
    // Any lookup of a registered id answers the registered edge, whatever
    // the vertices.
    EXPECT_EQ(factory().createMeshRepairEdgeWithId(500, vertex(2), vertex(3)), edge);
    const int hostEdge = model.edges().front().id;
    IMeshEdge* registered = factory().getMeshEdge(hostEdge);
    ASSERT_NE(registered, nullptr);
    // The id of a host edge gives back that host edge, not a new repair edge, so a caller cannot
    // assume that the result is a repair edge between the vertices it passed.
    EXPECT_EQ(factory().createMeshRepairEdgeWithId(hostEdge, vertex(0), vertex(3)), registered);
}

TEST_F(MeshRepairEdgeTest, FactoryAnswersNullWithoutGeometryVertices)
{
    // A virtual vertex at a node of another repair edge has no geometry vertex.
    IMeshEdge* carrier = repair(0, 1);
    ASSERT_NE(carrier, nullptr);
    const double mid[3] = {1.0, 0.0, 0.0};
    INode* node = carrier->createNodeOnEdge(mid);
    ASSERT_NE(node, nullptr);
    IMeshVertex* virtualVertex = factory().createMeshVirtualVertex(node);
    ASSERT_NE(virtualVertex, nullptr);
    ASSERT_EQ(virtualVertex->queryGeomVertex(), nullptr);
    // The next free id is noted before the refused calls. It must be the same afterwards, so a
    // refusal uses up no id.
    const int next = CAppWorkSpace::getInstance()->queryNextMeshEdgeId();
    EXPECT_EQ(factory().createMeshRepairEdge(virtualVertex, vertex(1)), nullptr);
    EXPECT_EQ(factory().createMeshRepairEdge(vertex(1), virtualVertex), nullptr);
    EXPECT_EQ(CAppWorkSpace::getInstance()->queryNextMeshEdgeId(), next);
    // A null vertex at either end is refused in the same way as a vertex without geometry.
    EXPECT_EQ(factory().createMeshRepairEdge(nullptr, vertex(1)), nullptr);
    EXPECT_EQ(factory().createMeshRepairEdge(vertex(1), nullptr), nullptr);
    EXPECT_EQ(factory().createMeshRepairEdgeWithId(600, vertex(1), nullptr), nullptr);
    // The refused call must not leave anything filed under the id it was given.
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshEdge(600), nullptr);
}

TEST_F(MeshRepairEdgeTest, OwnNodesJoinTheChainBetweenTheVertexNodesAndGoWithDeleteNodes)
{
    IMeshEdge* edge = repair(0, 1);
    ASSERT_NE(edge, nullptr);
    INode* start = vertex(0)->createNode(nullptr);
    INode* end = vertex(1)->createNode(nullptr);
    const double mid[3] = {1.0, 0.0, 0.0};
    // The node lies at x = 1, halfway along the edge. It is owned by the edge and takes its place
    // between the two vertex nodes in the chain.
    INode* own = edge->createNodeOnEdge(mid);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->queryGeometry(), dynamic_cast<IMeshGeometry*>(edge));
    EXPECT_EQ(chain(edge), (std::vector<INode*>{start, own, end}));
    EXPECT_EQ(edge->queryNumOwnNodes(), 1);
    EXPECT_EQ(edge->queryNumChainNodes(), 3);

    // A vertex node is not the edge's to delete.
    EXPECT_EQ(dynamic_cast<IMeshGeometry*>(edge)->deleteNode(start), 1);

    // An existing node joins by id; an unknown id makes nothing.
    const int ownId = own->queryId();
    EXPECT_EQ(edge->createNodeOnEdgeWithId(987654, mid), nullptr);
    EXPECT_EQ(edge->queryNumOwnNodes(), 1);

    // The loaded flag and four intervals are set only so that the delete below has something to
    // reset.
    edge->setFrozenDataLoaded(true);
    int four = 4;
    edge->raiseIntervals(&four);
    // Deletes the edge's own nodes and resets what depended on them: the intervals go back to 0
    // and the loaded flag is cleared. The vertex nodes stay, so the chain falls back to two nodes.
    EXPECT_EQ(edge->deleteNodes(true), 0);
    EXPECT_EQ(edge->queryNumOwnNodes(), 0);
    // The search uses the id saved earlier, because the node pointer must not be read once its
    // node has been deleted.
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(ownId), nullptr);
    EXPECT_EQ(edge->queryIntervals(), 0);
    // The vertex nodes carry no elements: the loaded flag goes.
    EXPECT_FALSE(edge->isFrozenDataLoaded());
    EXPECT_EQ(chain(edge), (std::vector<INode*>{start, end}));

    // Lookup by id appends the existing node without making one.
    EXPECT_EQ(edge->createNodeOnEdgeWithId(start->queryId(), mid), start);
    // The start node still belongs to its vertex but is now in the edge's own list too. The count
    // of own nodes is thus the length of that list, not the number of nodes the edge has made.
    EXPECT_EQ(edge->queryNumOwnNodes(), 1);
}

TEST_F(MeshRepairEdgeTest, EndSizesFollowTheSpacingOfTheEdgesNodes)
{
    // Nodes at x = 0, 0.5 and 2 along the box edge from vertex 0 to 1.
    host.meshOptions.on_querySmallFeatureFactor = [] { return 0.5; };
    IMeshEdge* edge = repair(0, 1);
    ASSERT_NE(edge, nullptr);
    vertex(0)->createNode(nullptr);
    vertex(1)->createNode(nullptr);
    // This node splits the edge unevenly, so the sizes at the two ends differ and a mix-up of the
    // ends would show.
    const double at[3] = {0.5, 0.0, 0.0};
    ASSERT_NE(edge->createNodeOnEdge(at), nullptr);
    edge->setFrozenDataLoaded(true);
    double sizes[2] = {0.0, 0.0};
    EXPECT_EQ(edge->computeEndSizes(sizes), 0);
    // Each end takes the distance to its neighbour in the chain: 0.5 - 0 = 0.5 at the start and 2
    // - 0.5 = 1.5 at the end.
    EXPECT_DOUBLE_EQ(sizes[0], 0.5);
    EXPECT_DOUBLE_EQ(sizes[1], 1.5);
}

TEST_F(MeshRepairEdgeTest, GradingSizesKeepTheSmallerValueAndIntervalsRiseOnly)
{
    IMeshEdge* edge = repair(0, 1);
    ASSERT_NE(edge, nullptr);
    int three = 3;
    // The number of points is set first, since sizes are stored only when they come with this same
    // count.
    EXPECT_EQ(edge->setNumGradingPoints(&three), 3);
    const double positions[3] = {0.0, 0.5, 1.0};
    const double first[3] = {1.0, 2.0, 3.0};
    const double second[3] = {2.0, 1.0, 0.5};
    edge->setGradingPositions(&three, positions);
    // The values start at -1 so that the first read, made before any sizes are set, can be seen to
    // copy nothing.
    double out[3] = {-1.0, -1.0, -1.0};
    edge->getGradingSizes(out);
    EXPECT_EQ(out[0], -1.0);  // not set yet: nothing copied
    edge->setGradingSizes(&three, first);
    // The second set is merged point by point and does not replace the first: min(1, 2) = 1,
    // min(2, 1) = 1 and min(3, 0.5) = 0.5.
    edge->setGradingSizes(&three, second);
    edge->getGradingSizes(out);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 1.0);
    EXPECT_EQ(out[2], 0.5);
    edge->getGradingPositions(out);
    EXPECT_EQ(out[1], 0.5);
    // A count other than the stored one stores nothing.
    int two = 2;
    // These sizes are smaller than all the stored ones and would win the comparison if they were
    // taken. The first size staying at 1.0 shows that the call was ignored.
    const double tiny[2] = {0.01, 0.01};
    edge->setGradingSizes(&two, tiny);
    edge->getGradingSizes(out);
    EXPECT_EQ(out[0], 1.0);

    int five = 5;
    int two2 = 2;
    edge->raiseIntervals(&five);
    // Asking for 2 after 5 changes nothing, as raiseIntervals keeps the larger count.
    edge->raiseIntervals(&two2);
    EXPECT_EQ(edge->queryIntervals(), 5);
    int count = -1;
    EXPECT_EQ(edge->computeIntervals(&count), 0);
    EXPECT_EQ(count, 5);
    // A new element size drops the interval count to 0, so an earlier raise does not outlive it.
    // To keep a minimum count, set the size first and raise afterwards.
    edge->setElementSize(0.25);
    EXPECT_EQ(edge->queryIntervals(), 0);
    EXPECT_EQ(edge->queryElementSize(), 0.25);
    EXPECT_EQ(edge->queryHostElementSize(), 0.25);
}

// A repair edge has no host edge to ask, so these queries answer with constants or from the two
// vertices. The vertices carry no nodes in this test.
TEST_F(MeshRepairEdgeTest, FixedAnswersOfAnEdgeWithoutHost)
{
    IMeshEdge* edge = repair(0, 1);
    ASSERT_NE(edge, nullptr);
    EXPECT_FALSE(edge->isFrozen());
    EXPECT_FALSE(edge->hasMasterEdge());
    EXPECT_FALSE(edge->isVirtual());
    EXPECT_FALSE(edge->isSubEdge());
    EXPECT_TRUE(edge->isSweepDirectionEdge());
    EXPECT_EQ(edge->queryElementOrder(), -1);
    // An edge that is not split counts as its own single piece and its own parent, so code that
    // walks sub-edges or parents gets this edge and not null.
    EXPECT_EQ(edge->queryNumSubEdges(), 1);
    IMeshEdge* pieces[1] = {};
    EXPECT_EQ(edge->getSubEdges(pieces), 1);
    EXPECT_EQ(pieces[0], edge);
    EXPECT_EQ(edge->queryParentEdge(), edge);
    EXPECT_EQ(edge->queryDisplayId(), 0);
    EXPECT_EQ(edge->querySplitParameter(), -1.0);
    EXPECT_EQ(edge->queryNumTessPoints(), 2);
    EXPECT_EQ(edge->loadFrozenData(), 0);
    EXPECT_NE(edge->querySizeControl(), nullptr);

    int ids[2] = {-5, -5};
    // Room for two points of three coordinates each. Entry 3 is the x of the second point, which
    // is 2 at vertex 1. Unlike queryPointAtParameter, this works without vertex nodes.
    double xyz[6] = {};
    EXPECT_EQ(edge->getTessPoints(ids, xyz), 2);
    EXPECT_EQ(xyz[3], 2.0);
    double t[2] = {};
    EXPECT_EQ(edge->getTessParameters(t), 2);
    EXPECT_EQ(t[1], 1.0);

    edge->addEdgeFlags(0x10);
    // Flags are added to those already set: 0x10 and 0x1 together give 0x11.
    edge->addEdgeFlags(0x1);
    EXPECT_EQ(edge->queryEdgeFlags(), 0x11);
    IMeshEdge* partner = repair(1, 3);
    edge->setRepairPartner(partner);
    EXPECT_EQ(edge->queryRepairPartner(), partner);
    // Without faces the fallback size is left alone.
    double size = 7.0;
    // The result is 0 even though no size was written, so a caller has to give the variable a
    // sensible value beforehand.
    EXPECT_EQ(edge->queryFallbackSize(&size), 0);
    EXPECT_EQ(size, 7.0);
}

}  // namespace
