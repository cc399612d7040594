// The mesh-geometry factory over the reference host: one object per host
// id on the get and create paths, twins for a loop's second use of a host
// edge, vertex clones and virtual vertices, and its lifecycle.
#include <algorithm>
#include <cstdint>

#include "CMeshEdge.h"
#include "CMeshVertex.h"
#include "CFemFactory.h"
#include "CGeomFactory.h"
#include "IMeshLoopFamily.h"
#include "INode.h"
#include "IVertex.h"
#include "MeshGeometryFixture.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

class MeshGeomFactoryTest : public MeshGeometryTest {};

TEST_F(MeshGeomFactoryTest, GetGivesOneObjectPerHostIdFiledInBothWorkspaces)
{
    use(ReferenceGeometry::unitSquare());
    const auto& e = model.edges()[1];
    IMeshEdge* edge = factory().getMeshEdge(e.id);
    ASSERT_NE(edge, nullptr);
    IEdge* geom = edge->queryGeomEdge();
    ASSERT_NE(geom, nullptr);
    // The edge takes its geometry edge's workspace id and answers the host id.
    EXPECT_EQ(edge->queryId(), geom->queryId());
    EXPECT_EQ(edge->queryAppId(), e.id);
    EXPECT_EQ(edge->queryDisplayId(), e.id + ReferenceGeometry::kUserIdOffset);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshEdge(e.id), edge);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshEdge(edge->queryId()), edge);

    IMeshVertex* start = edge->queryStartVertex();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->queryAppId(), e.v[0]);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshVertex(e.v[0]), start);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVertex(start->queryId()), start);
    EXPECT_EQ(edge->queryEndVertex()->queryAppId(), e.v[1]);

    // A second get, a vertex get, and a create of the same geometry edge
    // answer the registered objects without asking the host.
    IEdge* sameGeom = geometry().createEdge(e.id);
    clearHostCalls();
    EXPECT_EQ(factory().getMeshEdge(e.id), edge);
    EXPECT_EQ(factory().createMeshEdge(sameGeom), edge);
    EXPECT_EQ(factory().getMeshVertex(e.v[0]), start);
    EXPECT_EQ(factory().createMeshVertex(sameGeom->queryStartVertex()), start);
    EXPECT_EQ(hostCalls(), 0);

    EXPECT_EQ(factory().getMeshEdge(-1), nullptr);
    EXPECT_EQ(factory().getMeshVertex(-1), nullptr);
    EXPECT_EQ(factory().createMeshEdge(nullptr), nullptr);
    EXPECT_EQ(factory().createMeshVertex(nullptr), nullptr);
}

// Host edges 1 and 2 whose geometry edges get the workspace ids 2 and 1:
// the edge made by host id and the edge made from a geometry edge must stay
// apart although a host id equals the other's workspace id.
TEST_F(MeshGeomFactoryTest, HostIdsAndWorkspaceIdsNeverMeetInOneMap)
{
    host.edge.on_queryEndVertices = [](int id, int* v) {
        v[0] = id == 1 ? 11 : 12;
        v[1] = id == 1 ? 12 : 11;
        return 0;
    };
    IEdge* second = geometry().createEdge(2);  // workspace id 1
    ASSERT_EQ(second->queryId(), 1);
    IMeshEdge* first = factory().getMeshEdge(1);  // its geometry edge gets workspace id 2
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->queryId(), 2);
    IMeshEdge* other = factory().createMeshEdge(second);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->queryAppId(), 2);
    EXPECT_EQ(first->queryAppId(), 1);
    EXPECT_EQ(factory().getMeshEdge(2), other);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshEdge(1), other);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshEdge(2), first);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshEdgeCount(), 2);
    // The two edges share their vertices.
    EXPECT_EQ(first->queryStartVertex(), other->queryEndVertex());
}

TEST_F(MeshGeomFactoryTest, CylinderSeamGetsATwinForItsSecondUse)
{
    use(ReferenceGeometry::cylinderSide());
    IFace* face = geometry().createSurface(model.faces()[0].id);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->queryNumLoops(), 1);
    ILoop* geomLoop = nullptr;
    face->queryLoops(&geomLoop);

    IMeshLoop* loop = factory().createMeshLoopFromGeometry(geomLoop);
    ASSERT_NE(loop, nullptr);
    const std::vector<IMeshEdge*> edges = edgesOf(loop);
    ASSERT_EQ(edges.size(), 4u);
    IMeshEdge* seam = nullptr;
    IMeshEdge* twin = nullptr;
    for (IMeshEdge* edge : edges)
        for (IMeshEdge* later : edges)
            if (edge != later && edge->queryAppId() == later->queryAppId() && !seam &&
                CAppWorkSpace::getInstance()->findMeshEdge(edge->queryAppId()) == edge) {
                seam = edge;
                twin = later;
            }
    ASSERT_NE(seam, nullptr);
    ASSERT_NE(twin, nullptr);
    // The seam is run once each way; the first use is the registered edge.
    EXPECT_EQ(loop->queryEdgeSense(seam), -loop->queryEdgeSense(twin));
    EXPECT_TRUE(std::find(edges.begin(), edges.end(), seam) < std::find(edges.begin(), edges.end(), twin));
    EXPECT_EQ(twin->queryMasterEdge(), seam);
    EXPECT_EQ(seam->querySlaveEdge(), twin);
    EXPECT_EQ(dynamic_cast<CMeshEdge*>(twin)->querySlaveKind(), 1);
    EXPECT_TRUE(twin->isNodeCopySlave());
    EXPECT_EQ(seam->queryShortEdgeStatus(), 2);
    EXPECT_EQ(twin->queryShortEdgeStatus(), 2);
    EXPECT_EQ(twin->queryStartVertex(), seam->queryStartVertex());
    EXPECT_TRUE(loop->isConnected());
    EXPECT_TRUE(loop->isClosed());
    // The twin stands on the seam copy, whose own workspace id is free: the
    // database files and deletes it.
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshEdge(twin->queryId()), twin);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshEdge(seam->queryAppId()), seam);
    delete loop;
}

// A loop over one geometry edge used twice: the twin's key is the edge's
// own, so the database cannot file it and the loop owns and deletes it.
TEST_F(MeshGeomFactoryTest, TwinWhoseKeyIsTakenBelongsToItsLoop)
{
    use(ReferenceGeometry::plateWithCircularHole());
    IEdge* line = geometry().createEdge(model.edges()[0].id);
    ASSERT_NE(line, nullptr);
    IEdge* edges[2] = {line, line};
    const int senses[2] = {1, -1};
    ILoop* geomLoop = CVolumeRepairFactory::getInstance()->createLoop(2, edges, senses);
    ASSERT_NE(geomLoop, nullptr);

    IMeshLoop* loop = factory().createMeshLoopFromGeometry(geomLoop);
    ASSERT_NE(loop, nullptr);
    const std::vector<IMeshEdge*> meshEdges = edgesOf(loop);
    ASSERT_EQ(meshEdges.size(), 2u);
    IMeshEdge* first = meshEdges[0];
    IMeshEdge* twin = meshEdges[1];
    EXPECT_NE(first, twin);
    EXPECT_EQ(twin->queryId(), first->queryId());
    EXPECT_EQ(twin->queryMasterEdge(), first);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshEdge(first->queryId()), first);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshEdgeCount(), 1);
    // A family takes the loop; deleting the family deletes loop and twin.
    IMeshLoop* loops[1] = {loop};
    IMeshLoopFamily* family = factory().createMeshLoopFamily(1, loops);
    ASSERT_NE(family, nullptr);
    delete family;
    delete geomLoop;
}

TEST_F(MeshGeomFactoryTest, VirtualVertexStandsOnItsNodeOnce)
{
    use(ReferenceGeometry::unitSquare());
    const double p[3] = {0.25, 0.5, 0.0};
    INode* node = CFemFactory::getInstance()->createNodeWithIdAtPoint(57, p);
    ASSERT_NE(node, nullptr);
    IMeshVertex* vertex = factory().createMeshVirtualVertex(node);
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->queryId(), -57);
    EXPECT_EQ(vertex->queryAppId(), -57);
    EXPECT_TRUE(vertex->isVirtual());
    EXPECT_EQ(vertex->queryNode(), node);
    EXPECT_EQ(factory().createMeshVirtualVertex(node), vertex);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVertex(-57), vertex);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshVertex(-57), nullptr);
    double xyz[3] = {0, 0, 0};
    vertex->queryCoordinates(xyz);
    EXPECT_DOUBLE_EQ(xyz[0], 0.25);

    // A node that lies on a mesh vertex answers that vertex.
    IMeshVertex* corner = factory().getMeshVertex(model.vertices()[0].id);
    INode* cornerNode = corner->createNode(nullptr);
    ASSERT_NE(cornerNode, nullptr);
    EXPECT_EQ(factory().createMeshVirtualVertex(cornerNode), corner);
    EXPECT_EQ(factory().createMeshVirtualVertex(nullptr), nullptr);
}

// A virtual vertex without a size of its own takes the mean of the sizes
// around it: the faces of its edges that are neither frozen nor meshed
// (the node has no element edges here).  The node gets the size too.
TEST_F(MeshGeomFactoryTest, VirtualVertexSizeComesFromTheFacesAroundIt)
{
    use(ReferenceGeometry::unitSquare());
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    face->setElementSize(0.4);
    IMeshEdge* edge = factory().getMeshEdge(model.edges()[0].id);
    ASSERT_EQ(edge->queryNumFaces(), 1);
    const double p[3] = {0.5, 0.0, 0.0};
    INode* node = CFemFactory::getInstance()->createNodeWithIdAtPoint(58, p);
    IMeshVertex* vertex = factory().createMeshVirtualVertex(node);
    ASSERT_NE(vertex, nullptr);
    vertex->addEdge(edge);
    double size = -1.0;
    EXPECT_EQ(vertex->querySize(&size), 0);
    EXPECT_DOUBLE_EQ(size, 0.4);
    EXPECT_DOUBLE_EQ(node->queryFirstSize(), 0.4);

    // Around a meshed face there is nothing to take: the size stays 0.
    const double q[3] = {0.0, 0.5, 0.0};
    INode* other = CFemFactory::getInstance()->createNodeWithIdAtPoint(59, q);
    IMeshVertex* second = factory().createMeshVirtualVertex(other);
    second->addEdge(factory().getMeshEdge(model.edges()[3].id));
    INode* corners[3] = {face->createNode(0, 0, 0), face->createNode(1, 0, 0), face->createNode(0, 1, 0)};
    ASSERT_NE(face->addTria(corners, false), nullptr);
    ASSERT_TRUE(face->isMeshed());
    EXPECT_EQ(second->querySize(&size), 0);
    EXPECT_DOUBLE_EQ(size, 0.0);
}

TEST_F(MeshGeomFactoryTest, CloneTakesTheNextVertexIdAndIsFoundByIdOnly)
{
    // Twelve vertices with workspace ids 1 to 12.
    IMeshVertex* last = nullptr;
    for (int h = 1; h <= 12; ++h)
        last = factory().getMeshVertex(1000 + h);
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->queryId(), 12);
    const double p[3] = {1.0, 2.0, 3.0};
    INode* node = last->createNode(p);
    ASSERT_NE(node, nullptr);

    IMeshVertex* clone = factory().createMeshVertexClone(last);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->queryId(), 13);
    EXPECT_EQ(clone->queryAppId(), 1012);
    EXPECT_TRUE(clone->isClone());
    EXPECT_TRUE(clone->isCloneOf(last));
    EXPECT_TRUE(last->hasClone());
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVertex(13), clone);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshVertex(1012), last);
    // The source had a node: its clone node exists and the clone hands it out.
    INode* cloneNode = last->queryCloneNode();
    ASSERT_NE(cloneNode, nullptr);
    EXPECT_NE(cloneNode, node);
    EXPECT_EQ(clone->queryNode(), cloneNode);
    EXPECT_EQ(factory().createMeshVertexClone(nullptr), nullptr);
}

TEST_F(MeshGeomFactoryTest, CountsBelowOneMakeNoLoopOrFamily)
{
    EXPECT_EQ(factory().createMeshLoop(0, nullptr, nullptr), nullptr);
    IMeshEdge* none[1] = {nullptr};
    const int sense[1] = {1};
    EXPECT_EQ(factory().createMeshLoop(0, none, sense), nullptr);
    EXPECT_EQ(factory().createMeshLoopFamily(0, nullptr), nullptr);
    EXPECT_EQ(factory().createMeshLoopFromGeometry(nullptr), nullptr);
}

TEST_F(MeshGeomFactoryTest, SuperEdgesAreBuilt)
{
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* edge = factory().getMeshEdge(model.edges()[0].id);
    IMeshEdge* edges[1] = {edge};
    ASSERT_NE(factory().createSuperMeshEdge(1, edges, nullptr), nullptr);
    EXPECT_EQ(edge->queryNumSuperEdges(), 1);
}

// Deleting the factory deletes the mesh database, the topology registry and
// every entity filed there (the sanitizer build checks that nothing leaks).
TEST_F(MeshGeomFactoryTest, DeletingTheFactoryFreesEveryEntity)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    for (const auto& e : model.edges())
        ASSERT_NE(factory().getMeshEdge(e.id), nullptr);
    IMeshVertex* vertex = factory().getMeshVertex(model.vertices()[0].id);
    vertex->createNode(nullptr);
    ASSERT_NE(factory().createMeshVertexClone(vertex), nullptr);
    const double p[3] = {3.0, 3.0, 0.0};
    ASSERT_NE(factory().createMeshVirtualVertex(CFemFactory::getInstance()->createNodeAtPoint(p)), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshEdgeCount(), static_cast<int>(model.edges().size()));

    CMeshGeomFactory::deleteInstance();
    EXPECT_EQ(CMeshGeomFactory::getInstance(), nullptr);
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    EXPECT_FALSE(CAppWorkSpace::hasInstance());

    // A new factory starts from empty registries.
    ASSERT_NE(CMeshGeomFactory::resetInstance(), nullptr);
    CGeomFactory::resetInstance();
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshEdge(model.edges()[0].id), nullptr);
    EXPECT_NE(CMeshGeomFactory::resetInstance(), nullptr);
}

}  // namespace
