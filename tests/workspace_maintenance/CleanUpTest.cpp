// The clean-up passes of the mesh database: unused slave nodes, orphan
// nodes, and the meshes of faces recorded as crushed cylinders.
#include <algorithm>
#include <string>
#include <vector>

#include "CElementEdge.h"
#include "CErrorContainer.h"
#include "CFemFactory.h"
#include "CUtilMeshEdge.h"
#include "IElementEdge.h"
#include "IHardPoint.h"
#include "MaintenanceFixture.h"

namespace {

using CleanUpTest = BoxVolumeTest<ReportCaptureTestBase>;

std::string nodeLine(const char* text, int id) { return text + std::to_string(id) + "\n"; }

// ---- unused slave nodes

// A slave that nothing uses goes at once; one on a vertex (whose release
// keeps vertex nodes) goes once detached from the vertex, and says so; one
// on an element edge stays.  None is listed as a slave afterwards.
TEST_F(CleanUpTest, UnusedSlaveNodesGoAndTheSlaveMapEmpties)
{
    INode* master = faceNode(kBottom, 1.0, 1.0, 0.0);
    INode* unused = faceNode(kBottom, 0.5, 0.5, 0.0);
    INode* onVertex = vertexAt(0, 0, 0)->createNode(nullptr);
    INode* onEdge = faceNode(kBottom, 1.5, 0.5, 0.0);
    INode* other = faceNode(kBottom, 1.5, 1.5, 0.0);
    ASSERT_NE(onVertex, nullptr);
    ASSERT_NE(CFemFactory::getInstance()->createElementEdge(onEdge, other, nullptr), nullptr);
    for (INode* slave : {unused, onVertex, onEdge})
        master->addSlaveNode(slave);
    const int unusedId = unused->queryId();
    const int onVertexId = onVertex->queryId();
    const int onEdgeId = onEdge->queryId();
    ASSERT_EQ(db()->findSlaveNode(onEdgeId), onEdge);

    db()->removeUnusedSlaveNodes();

    EXPECT_EQ(db()->findNode(unusedId), nullptr);
    EXPECT_EQ(db()->findNode(onVertexId), nullptr);
    EXPECT_EQ(db()->findNode(onEdgeId), onEdge);
    for (int id : {unusedId, onVertexId, onEdgeId})
        EXPECT_EQ(db()->findSlaveNode(id), nullptr) << id;
    EXPECT_EQ(master->queryNumSlaveNodes(), 1);
    const std::string log = channel1();
    EXPECT_EQ(countOf(log, "Deleted Slave Node Id"), 1u) << log;
    EXPECT_NE(log.find(nodeLine("Deleted Slave Node Id             = ", onVertexId)), std::string::npos) << log;
}

// ---- orphan nodes

// Nodes used by an element, at the end of a locked element edge or without
// an owner stay; the others go, each with its line naming the owner.
TEST_F(CleanUpTest, OrphanNodesGoWhatElementsOrLockedEdgesUseStays)
{
    INode* a = faceNode(kBottom, 0.5, 0.5, 0.0);
    INode* b = faceNode(kBottom, 1.5, 0.5, 0.0);
    INode* c = faceNode(kBottom, 1.5, 1.5, 0.0);
    triangle(kBottom, a, b, c);
    INode* lockedA = faceNode(kBottom, 0.2, 2.0, 0.0);
    INode* lockedB = faceNode(kBottom, 0.4, 2.0, 0.0);
    IElementEdge* locked = CFemFactory::getInstance()->createElementEdge(lockedA, lockedB, nullptr);
    ASSERT_NE(locked, nullptr);
    addLockedElementEdge(locked);
    const double free[3] = {9.0, 9.0, 9.0};
    INode* ownerless = CFemFactory::getInstance()->createNodeAtPoint(free);
    ASSERT_NE(ownerless, nullptr);
    INode* strayOnFace = faceNode(kBottom, 1.0, 2.5, 0.0);
    INode* strayInVolume = volumeNode(1.0, 1.0, 1.0);
    INode* slave = faceNode(kBottom, 1.2, 2.5, 0.0);
    a->addSlaveNode(slave);
    const int faceId = faces[kBottom]->queryAppId();
    const int strayOnFaceId = strayOnFace->queryId();
    const int strayInVolumeId = strayInVolume->queryId();
    const int slaveId = slave->queryId();

    db()->removeOrphanNodes();

    for (INode* kept : {a, b, c, lockedA, lockedB, ownerless})
        EXPECT_EQ(db()->findNode(kept->queryId()), kept) << kept->queryId();
    for (int gone : {strayOnFaceId, strayInVolumeId, slaveId})
        EXPECT_EQ(db()->findNode(gone), nullptr) << gone;
    EXPECT_EQ(db()->findSlaveNode(slaveId), nullptr);
    EXPECT_EQ(a->queryNumSlaveNodes(), 0);

    const std::string log = channel1();
    EXPECT_NE(log.find("Searching for orphan nodes ...\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Removed Orphan Node  = " + std::to_string(strayOnFaceId) +
                       " -  Face  entity ID = " + std::to_string(faceId) + " \n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Removed Orphan Node  = " + std::to_string(strayInVolumeId) + " -  Volume  entity ID = 0 \n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Removed Orphan Slave Node  = " + std::to_string(slaveId) + " -  Face  entity ID = " +
                       std::to_string(faceId) + " Master node Id = " + std::to_string(a->queryId()) + " \n"),
              std::string::npos)
        << log;
    EXPECT_EQ(countOf(log, "Removed Orphan"), 3u) << log;
    EXPECT_NE(std::find(host.debug.progressTexts.begin(), host.debug.progressTexts.end(),
                        "Deleting Node " + std::to_string(strayOnFaceId) + " ...\n"),
              host.debug.progressTexts.end());
}

// An unused hard point survives orphan-patch remeshing (mode 9) and goes in
// other modes, out of the hard-point registry as well.
class HardPointCleanUpTest : public CleanUpTest, public ::testing::WithParamInterface<int> {};

TEST_P(HardPointCleanUpTest, UnusedHardPointSurvivesOnlyOrphanPatchRemeshing)
{
    const int mode = GetParam();
    setMeshingMode(mode);
    const double point[3] = {1.0, 1.0, 0.0};
    IHardPoint* hard = faces[kBottom]->createHardPoint(7, point);
    ASSERT_NE(hard, nullptr);
    INode* node = dynamic_cast<INode*>(hard);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->queryGeometry(), nullptr);
    const int nodeId = node->queryId();
    const int hardId = hard->queryId();
    ASSERT_EQ(db()->findHardPoint(0, hardId), hard);

    db()->removeOrphanNodes();

    const bool kept = mode == 9;
    EXPECT_EQ(db()->findNode(nodeId), kept ? node : nullptr);
    EXPECT_EQ(db()->findHardPoint(0, hardId), kept ? hard : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, HardPointCleanUpTest, ::testing::Values(9, 3, 4));

// A stray node at the end of a short edge: once it is gone the edge is no
// longer short and is meshed again.
TEST_F(CleanUpTest, StrayVertexNodeAtAShortEdgeResetsTheEdge)
{
    IMeshVertex* corner = vertexAt(0, 0, 0);
    IMeshEdge* edge = findEdgeBetweenVertices(corner, vertexAt(2, 0, 0));
    ASSERT_NE(edge, nullptr);
    edge->setShortEdgeStatus(1);
    edge->setFrozenDataLoaded(true);
    ASSERT_TRUE(CUtilMeshEdge::isShort(edge));
    INode* node = corner->createNode(nullptr);
    ASSERT_NE(node, nullptr);
    const int nodeId = node->queryId();

    db()->removeOrphanNodes();

    EXPECT_EQ(db()->findNode(nodeId), nullptr);
    EXPECT_FALSE(CUtilMeshEdge::isShort(edge));
    EXPECT_FALSE(edge->isFrozenDataLoaded());
    const std::string log = channel1();
    EXPECT_NE(log.find(" \t .... Encroaching Tiny edge ID: " + std::to_string(edge->queryDisplayId()) +
                       " - all stray nodes have been removed \n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Removed Orphan Node  = " + std::to_string(nodeId) + " -  Vertex  entity ID = " +
                       std::to_string(corner->queryAppId()) + " \n"),
              std::string::npos)
        << log;
}

// ---- crushed cylinders

// Only the faces recorded with error 179 lose their mesh; a recorded id
// without a mesh face is passed over.
TEST_F(CleanUpTest, CrushedCylinderFacesLoseTheirMesh)
{
    for (BoxSide side : {kBottom, kTop}) {
        const double z = side == kBottom ? 0.0 : 4.0;
        triangle(side, faceNode(side, 0.5, 0.5, z), faceNode(side, 1.5, 0.5, z), faceNode(side, 1.5, 1.5, z));
    }
    CErrorContainer::getInstance()->addFaceError(179, 9999, nullptr);
    CErrorContainer::getInstance()->addFaceError(179, faces[kBottom]->queryAppId(), nullptr);
    CErrorContainer::getInstance()->addFaceError(69, faces[kTop]->queryAppId(), nullptr);

    db()->deleteCrushedCylinderFaceMeshes();

    EXPECT_EQ(faces[kBottom]->queryNumElements(), 0);
    EXPECT_EQ(faces[kTop]->queryNumElements(), 1);
}

}  // namespace
