// The repair volume's node upkeep after a sweep: the list of all its nodes,
// the release of face nodes no volume element uses, the orphan search, and
// the report of a volume whose frozen data failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RepairVolumeFixture.h"

using qorhost::ReferenceGeometry;

class RepairNodesTest : public RepairVolumeTest {
protected:
    void SetUp() override
    {
        RepairVolumeTest::SetUp();
        attributes.repairVolumes[kVolumeId] = {0, 0, 1, 1.0, 0};
        make(ReferenceGeometry::boxVolume());
        bottom = faceAt(0);
        // Three nodes of the bottom face and one inside make a tetrahedron;
        // a fourth bottom node is used by nothing.
        a = bottom->createNode(0.5, 0.5, 0);
        b = bottom->createNode(1.5, 0.5, 0);
        c = bottom->createNode(0.5, 1.5, 0);
        stray = bottom->createNode(1.5, 2.5, 0);
        inside = volume->createNode(0.5, 0.5, 1.0);
        INode* nodes[4] = {a, b, c, inside};
        tet = volume->createTetra(nodes);
        ASSERT_NE(tet, nullptr);
    }

    std::vector<INode*> allNodes()
    {
        std::vector<INode*> nodes(static_cast<size_t>(volume->queryNumMeshNodes()));
        nodes.resize(static_cast<size_t>(volume->getMeshNodes(nodes.data())));
        return nodes;
    }

    IMeshFace* bottom = nullptr;
    INode *a = nullptr, *b = nullptr, *c = nullptr, *stray = nullptr, *inside = nullptr;
    IElement* tet = nullptr;
};

// Own nodes first, then the face nodes by id.
TEST_F(RepairNodesTest, AllNodesAreOwnNodesThenFaceNodesById)
{
    EXPECT_EQ(allNodes(), (std::vector<INode*>{inside, a, b, c, stray}));
}

// A face node that no element of the volume uses leaves its face and is
// reported with its label and the face's host id; used nodes stay.
TEST_F(RepairNodesTest, StrayFaceNodeIsReleasedAndReported)
{
    volume->setOrphanCheck(1);
    volume->removeStrayNodes();
    EXPECT_EQ(stray->queryGeometry(), nullptr);
    for (INode* used : {a, b, c})
        EXPECT_EQ(used->queryGeometry(), dynamic_cast<IMeshGeometry*>(bottom));
    EXPECT_EQ(bottom->queryNumNodes(), 3);
    const std::string log = channel1();
    EXPECT_NE(log.find("Removed Orphan Node         = " + std::to_string(stray->queryLabel()) + "\n"),
              std::string::npos);
    EXPECT_NE(log.find("From Owning Face            = " + std::to_string(bottom->queryAppId()) + "\n"),
              std::string::npos);
    EXPECT_EQ(countOf(log, "Removed Orphan Node"), 1u);
}

// Nothing happens unless a volume mesh was generated (mesh state 1).
TEST_F(RepairNodesTest, MeshStateOtherThanOneDoesNothing)
{
    for (int state : {-1, 0, 2}) {
        volume->setOrphanCheck(state);
        volume->removeStrayNodes();
        volume->removeOrphanNodes();
        EXPECT_EQ(stray->queryGeometry(), dynamic_cast<IMeshGeometry*>(bottom));
        EXPECT_EQ(bottom->queryNumNodes(), 4);
    }
}

// A frozen triangle face whose frozen order is the volume's keeps all its
// nodes, those no element uses too.
TEST_F(RepairNodesTest, FrozenTriangleFaceKeepsItsNodes)
{
    bottom->treatAsFrozen();
    host.meshFace.on_queryNumFrozenElements = [](int) { return 1; };
    host.meshFace.on_getFrozenElements = [](int, int*, int*, int*, int* order) {
        if (order)
            *order = 1;
        return 1;
    };
    bottom->setFrozenElementType(3);
    ASSERT_TRUE(bottom->isFrozen());
    volume->setOrphanCheck(1);
    volume->removeStrayNodes();
    EXPECT_EQ(stray->queryGeometry(), dynamic_cast<IMeshGeometry*>(bottom));

    // Quadrilaterals frozen on the face do not protect it.
    bottom->setFrozenElementType(4);
    volume->removeStrayNodes();
    EXPECT_EQ(stray->queryGeometry(), nullptr);
}

// The orphan search releases every node of the volume that no element
// reaches, reporting the volume; after the mesh is deleted that is every
// face node and the own nodes made since.
TEST_F(RepairNodesTest, OrphanSearchReleasesUnusedNodes)
{
    ASSERT_EQ(volume->deleteMesh(), 0);
    INode* lonely = volume->createNode(1.0, 1.0, 2.0);
    volume->setOrphanCheck(1);
    volume->removeOrphanNodes();
    for (INode* node : {a, b, c, stray, lonely})
        EXPECT_EQ(node->queryGeometry(), nullptr);
    EXPECT_EQ(bottom->queryNumNodes(), 0);
    const std::string log = channel1();
    EXPECT_EQ(countOf(log, "Searching for orphan nodes ...\n"), 1u);
    EXPECT_EQ(countOf(log, "From Owning Volume          = " + std::to_string(kVolumeId) + "\n"), 5u);
    EXPECT_NE(log.find("Removed Orphan Node         = " + std::to_string(lonely->queryLabel()) + "\n"),
              std::string::npos);
}

// ---- frozen-data failure report

TEST_F(RepairNodesTest, FrozenFailureIsReportedOnlyAtStatus93)
{
    volume->setVolumeStatus(3);
    volume->reportFrozenStatus(0);
    EXPECT_EQ(channel1().find("failed to load frozen data"), std::string::npos);

    volume->setVolumeStatus(93);
    volume->reportFrozenStatus(0);
    const std::string log = channel1();
    EXPECT_NE(log.find("Volume Tag/Label = " + std::to_string(kVolumeId) + " failed to load frozen data \n"),
              std::string::npos);
}
