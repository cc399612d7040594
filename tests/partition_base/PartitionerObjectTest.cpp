// The partitioner object: singleton, input slots and the host queries over
// a partition filled in by hand.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "AMeshPartitioner.h"
#include "ReferenceHost.h"
#include "qor/qor.h"

namespace {

// Two unit squares side by side (nodes 0..5), four triangles, given as
// two virtual faces over one virtual edge, by hand.
class PartitionerQueries : public ::testing::Test {
protected:
    // The input mesh and its edges go through the object's own methods. The partition itself is
    // then written straight into the fields, so the queries can be checked without running a
    // partitioning. The lists refer to each other by index and must be changed together.
    void SetUp() override
    {
        // An instance left over from another test would already hold a surface, and setInputMesh
        // refuses a second one.
        AMeshPartitioner::deleteInstance();
        m_pzPartition = AMeshPartitioner::getInstance();
        ASSERT_NE(m_pzPartition, nullptr);
        m_pzObject = AMeshPartitioner::queryExistingInstance();
        ASSERT_NE(m_pzObject, nullptr);
        // Nodes 0 to 2 form the bottom row at y = 0 and nodes 3 to 5 the top row at y = 1, with x
        // running from 0 to 2 in both.
        const double adCoords[] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0, 2, 1, 0};
        const int aiTris[] = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
        m_pzPartition->setInputMesh(6, m_bLabels ? kNodeLabels : nullptr, adCoords, 4,
                                    m_bLabels ? kTriLabels : nullptr, aiTris);
        AMeshPartitioner& z = *m_pzObject;
        // The edges must be built first: both the counting and the lookup of edge 1-4 below work
        // on them.
        z.buildEdges();
        z.countFreeAndNonManifoldEdges();
        // Feature edge: the middle line 1-4; feature nodes 1 and 4.
        const int iMiddle = z.findEdgeBetweenNodes(1, 4);
        z.m_aiFeatureEdges = {iMiddle};
        z.m_nFeatureEdges = 1;
        // Node 4 is put before node 1 on purpose of order: a position in this list differs from
        // the node index, so a query that mixes them up gives other numbers.
        z.m_aiFeatureNodes = {4, 1};
        z.m_nFeatureNodes = 2;
        // These are positions in the feature node list, not node indices: 0 and 1 stand for nodes
        // 4 and 1.
        z.m_aaiVirtualEdgeNodes = {{0, 1}};
        z.m_nVirtualEdges = 1;
        z.m_nVirtualFaces = 2;
        z.m_aaiVirtualFaceTris = {{0, 1}, {2, 3}};
        // The inverse of the list above: triangles 0 and 1 belong to face 0, triangles 2 and 3 to
        // face 1.
        z.m_aiTriVirtualFace = {0, 0, 1, 1};
        z.m_aaiVirtualFaceNodes = {{0, 1, 3, 4}, {1, 2, 4, 5}};
        z.m_aaiVirtualFaceInteriorNodes = {{0, 3}, {2, 5}};
        // Face 0 has a zero between its labels, which one query keeps and another drops. Face 1
        // has no elements, which makes its triangles stand in.
        z.m_aaiVirtualFaceElements = {{70, 0, 71}, {}};
        // Triangle corners as positions in the face's own node list. Triangle 3 has nodes 1, 5, 4,
        // which in face 1's list {1, 2, 4, 5} are positions 0, 3, 2.
        z.m_aaiVirtualFaceLocalTris = {{0, 1, 3, 0, 3, 2}, {0, 1, 3, 0, 3, 2}};
        // Three components for each of a face's four nodes, hence 12 values. Entry 5 set below is
        // the z component of the node at position 1, as 1 * 3 + 2 = 5.
        z.m_aadVirtualFaceNodeNormals = {std::vector<double>(12, 0.0), std::vector<double>(12, 0.0)};
        z.m_aadVirtualFaceNodeNormals[1][5] = 1.0;
        z.m_aaiVirtualFaceLoops = {{0}, {1}};
        // A loop is a list of pairs of edge index and sense. Both loops use edge 0, face 0
        // forwards and face 1 backwards.
        z.m_aaVirtualLoops = {{{0, 1}}, {{0, -1}}};
        z.m_aiNonZeroGenusFaces = {1};
        // A set, so the labels come back in ascending order: 3, 5, 9.
        z.m_setSplitQuadParentElements = {9, 3, 5};
        z.m_nManifoldGroups = 1;
    }
    void TearDown() override { AMeshPartitioner::deleteInstance(); }

    // A label is the node index plus 101, so an index returned in place of a label is noticed.
    static constexpr int kNodeLabels[6] = {101, 102, 103, 104, 105, 106};
    // Two triangles carry the same label, as when a quad element is split in two.
    static constexpr int kTriLabels[4] = {70, 70, 71, 71};
    // Read by SetUp, so a derived fixture has to change it before calling the base version.
    bool m_bLabels = true;
    // This pointer and the next refer to the same singleton, once as the interface the host uses
    // and once as the class with its fields. The fixture releases it through deleteInstance, not
    // through either pointer.
    IqorMeshPartition* m_pzPartition = nullptr;
    AMeshPartitioner* m_pzObject = nullptr;
};

class PartitionerQueriesWithoutLabels : public PartitionerQueries {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which hands the label arrays to setInputMesh. Setting it
        // afterwards would have no effect.
        m_bLabels = false;
        PartitionerQueries::SetUp();
    }
};

TEST(PartitionerObject, SingletonConstructionAndDeletion)
{
    // Starts from no instance, whatever ran before. queryExistingInstance answers null then and,
    // unlike getInstance, does not create one.
    AMeshPartitioner::deleteInstance();
    EXPECT_EQ(AMeshPartitioner::queryExistingInstance(), nullptr);
    IqorMeshPartition* pzFirst = AMeshPartitioner::getInstance();
    ASSERT_NE(pzFirst, nullptr);
    EXPECT_EQ(AMeshPartitioner::getInstance(), pzFirst);
    AMeshPartitioner* pzObject = AMeshPartitioner::queryExistingInstance();
    ASSERT_NE(pzObject, nullptr);
    // The values of a new object: no entity id yet (-1), one volume, no manifold groups.
    EXPECT_EQ(pzObject->m_nEntityId, -1);
    EXPECT_EQ(pzObject->queryEntityId(), -1);
    EXPECT_EQ(pzObject->m_nVirtualVolumes, 1);
    EXPECT_EQ(pzObject->m_nManifoldGroups, 0);
    EXPECT_EQ(pzObject->m_nHoles, -1);
    EXPECT_FALSE(pzObject->m_bPrintVirtualFaces);
    EXPECT_TRUE(pzObject->m_bPruneNonPhysicalScarFeatureEdges);
    EXPECT_TRUE(pzObject->m_bSnapToClosestExistingFeatureNode);
    EXPECT_FALSE(pzObject->m_bPruneDanglingChains);
    EXPECT_EQ(pzObject->m_pProgressMonitor, nullptr);
    pzFirst->setEntityId(17);
    EXPECT_EQ(pzFirst->queryEntityId(), 17);
    // Marks the old object, so that the 0 faces expected further down prove that a new one was
    // made.
    pzObject->m_nVirtualFaces = 4;

    AMeshPartitioner::deleteInstance();
    EXPECT_EQ(AMeshPartitioner::queryExistingInstance(), nullptr);
    // Deleting when there is no instance must do no harm.
    AMeshPartitioner::deleteInstance();
    IqorMeshPartition* pzFresh = AMeshPartitioner::getInstance();
    ASSERT_NE(pzFresh, nullptr);
    EXPECT_EQ(pzFresh->queryNumberOfVirtualFaces(0), 0);
    EXPECT_EQ(pzFresh->queryNumberOfVirtualVolumes(), 1);
    EXPECT_EQ(pzFresh->queryEntityId(), -1);
    // Deleting through the interface destroys the whole object.
    AMeshPartitioner::deleteInstance();
    // The object can also be created outside the singleton. Deleting it through the interface
    // pointer needs a virtual destructor there.
    IqorMeshPartition* pzOwned = new AMeshPartitioner();
    delete pzOwned;
}

TEST(PartitionerObject, SecondSurfaceIsRefusedAndTheFirstKept)
{
    AMeshPartitioner zPartitioner;
    const double adFirst[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // The second surface is valid in itself: it has four nodes, so index 3 is in range. It is
    // refused just because a surface is already held.
    const double adSecond[] = {5, 5, 5, 6, 5, 5, 5, 6, 5, 9, 9, 9};
    const int aiFirst[] = {0, 1, 2};
    const int aiSecond[] = {0, 1, 3};
    const int aiLabels[] = {7, 8, 9};
    zPartitioner.setInputMesh(3, aiLabels, adFirst, 1, nullptr, aiFirst);
    EXPECT_EQ(zPartitioner.m_aiNodeLabels, (std::vector<int>{7, 8, 9}));
    EXPECT_TRUE(zPartitioner.m_aiTriLabels.empty());
    try {
        zPartitioner.setInputMesh(4, nullptr, adSecond, 1, nullptr, aiSecond);
        ADD_FAILURE() << "a second surface was accepted";
    } catch (int code) {
        // A plain int is thrown. The code -2 differs from the 1 used for unusable surfaces.
        EXPECT_EQ(code, -2);
    }
    // The count, the coordinates and the labels are those of the first surface, even though the
    // second call passed no labels.
    EXPECT_EQ(zPartitioner.m_nNodes, 3);
    EXPECT_EQ(zPartitioner.m_adNodeCoords[0], 0.0);
    EXPECT_EQ(zPartitioner.m_aiNodeLabels.size(), 3u);
}

TEST(PartitionerObject, UnusableSurfacesAreRefused)
{
    const double adCoords[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // Each row breaks one rule for the input. With three nodes the valid indices are 0 to 2, so 3
    // is the first one past the end.
    const struct {
        const char* psName;
        int nNodes;
        const double* pdCoords;
        int nTris;
        std::vector<int> aiTris;
    } kCases[] = {
        {"node index past the nodes", 3, adCoords, 1, {0, 1, 3}},
        {"negative node index", 3, adCoords, 1, {0, -1, 2}},
        {"negative node count", -3, adCoords, 0, {}},
        {"negative triangle count", 3, adCoords, -1, {}},
        {"no coordinates", 3, nullptr, 1, {0, 1, 2}},
        {"no triangles array", 3, adCoords, 1, {}},
    };
    for (const auto& zCase : kCases) {
        SCOPED_TRACE(zCase.psName);
        AMeshPartitioner zPartitioner;
        // Stays 0 if nothing is thrown, which then fails the check for 1.
        int iCode = 0;
        try {
            // An empty list is passed as null explicitly, since data() of an empty vector need not
            // be null.
            zPartitioner.setInputMesh(zCase.nNodes, nullptr, zCase.pdCoords, zCase.nTris, nullptr,
                                      zCase.aiTris.empty() ? nullptr : zCase.aiTris.data());
        } catch (int code) {
            iCode = code;
        }
        EXPECT_EQ(iCode, 1);
        // A refused surface leaves no trace: the coordinates are still null and the triangle count
        // is still 0.
        EXPECT_EQ(zPartitioner.m_adNodeCoords, nullptr);
        EXPECT_EQ(zPartitioner.m_nTris, 0);
    }
}

TEST(PartitionerObject, InputSlotsCopyTheirArguments)
{
    AMeshPartitioner zPartitioner;
    IqorMeshPartition& zSlots = zPartitioner;
    std::set<int> setNodes = {4, 2};
    std::vector<std::pair<int, int>> aiEdges = {{1, 3}};
    zSlots.setInactiveEntities(setNodes, aiEdges);
    // The caller's containers change after the call. The stored ones must keep {2, 4} and one
    // pair, which shows that they are copies.
    setNodes.insert(9);
    aiEdges.clear();
    EXPECT_EQ(zPartitioner.m_setInactiveNodes, (std::set<int>{2, 4}));
    EXPECT_EQ(zPartitioner.m_aiInactiveEdgePairs.size(), 1u);
    zSlots.setFixedFeatureEdges({0, 1, 1, 2});
    EXPECT_EQ(zPartitioner.m_aiFixedFeatureEdgePairs, (std::vector<int>{0, 1, 1, 2}));
    zSlots.setBeamFeatureEdges({3, 4}, {7});
    EXPECT_EQ(zPartitioner.m_aiBeamEdgePairs, (std::vector<int>{3, 4}));
    EXPECT_EQ(zPartitioner.m_aiBeamEdgeValues, (std::vector<int>{7}));
    // Handing an object its own containers changes nothing; new ones replace.
    zSlots.setInactiveEntities(zPartitioner.m_setInactiveNodes, zPartitioner.m_aiInactiveEdgePairs);
    zSlots.setFixedFeatureEdges(zPartitioner.m_aiFixedFeatureEdgePairs);
    zSlots.setBeamFeatureEdges(zPartitioner.m_aiBeamEdgePairs, zPartitioner.m_aiBeamEdgeValues);
    EXPECT_EQ(zPartitioner.m_setInactiveNodes, (std::set<int>{2, 4}));
    EXPECT_EQ(zPartitioner.m_aiFixedFeatureEdgePairs.size(), 4u);
    EXPECT_EQ(zPartitioner.m_aiBeamEdgeValues, (std::vector<int>{7}));
    // An empty list is a valid setting and removes the earlier edges.
    zSlots.setFixedFeatureEdges({});
    EXPECT_TRUE(zPartitioner.m_aiFixedFeatureEdgePairs.empty());
}

TEST_F(PartitionerQueries, CountsAndFeatureEdges)
{
    int iFree = -1;
    int iNonManifold = -1;
    m_pzPartition->queryPartitionFreeEdges(iFree, iNonManifold);
    // Four triangles have 12 sides. The edges 0-4, 1-4 and 1-5 are used twice, which takes up 6 of
    // them, so 6 sides are left on the outline. No edge has more than two triangles, hence 0
    // non-manifold ones.
    EXPECT_EQ(iFree, 6);
    EXPECT_EQ(iNonManifold, 0);
    EXPECT_EQ(m_pzPartition->queryNumberOfVirtualFeatureEdges(), 1);
    int aiPair[2] = {0, 0};
    m_pzPartition->queryVirtualFeatureEdgeNodepair(0, aiPair);
    // The middle edge joins nodes 1 and 4, reported by their labels 101 + 1 and 101 + 4.
    EXPECT_EQ(aiPair[0], 102);
    EXPECT_EQ(aiPair[1], 105);
    EXPECT_EQ(m_pzPartition->queryNumberOfVirtualVolumes(), 1);
    EXPECT_EQ(m_pzPartition->queryNumberOfManifoldGroups(), 1);
    EXPECT_EQ(m_pzPartition->queryNumberOfVirtualVolumeNodes(0), 6);
    int iLabel = 0;
    double adXyz[3] = {0, 0, 0};
    // Volume 7 does not exist, yet the node is found: the volume argument plays no part in the
    // lookup. Node 5 lies at (2, 1, 0).
    m_pzPartition->queryVirtualVolumeNode(7, 5, iLabel, adXyz);
    EXPECT_EQ(iLabel, 106);
    EXPECT_EQ(adXyz[0], 2.0);
    EXPECT_EQ(adXyz[1], 1.0);
}

TEST_F(PartitionerQueriesWithoutLabels, IndicesStandInForLabels)
{
    int aiPair[2] = {0, 0};
    m_pzPartition->queryVirtualFeatureEdgeNodepair(0, aiPair);
    EXPECT_EQ(aiPair[0], 1);
    EXPECT_EQ(aiPair[1], 4);
    int iLabel = -1;
    double adXyz[3];
    m_pzPartition->queryVirtualVolumeNode(0, 5, iLabel, adXyz);
    EXPECT_EQ(iLabel, 5);
    int aiNodes[2] = {-1, -1};
    // The label array must keep its -7 when the mesh has no labels, whereas the queries returning
    // a single label fall back to the node index.
    int aiLabels[2] = {-7, -7};
    m_pzPartition->queryVirtualEdgeNodes(0, 0, aiNodes, aiLabels);
    EXPECT_EQ(aiNodes[0], 4);
    EXPECT_EQ(aiNodes[1], 1);
    EXPECT_EQ(aiLabels[0], -7);
    EXPECT_EQ(aiLabels[1], -7);
    EXPECT_EQ(m_pzPartition->queryVirtualFaceInteriorNodeLabel(0, 1, 1), 5);
    EXPECT_EQ(m_pzPartition->queryVirtualFaceNodeLabel(0, 1, 0), 1);
}

TEST_F(PartitionerQueries, VirtualEdgesAndFaces)
{
    EXPECT_EQ(m_pzPartition->queryNumberVirtualEdges(0), 1);
    int iId = 0;
    int iCount = 0;
    // The index passed in counts from 0 but the id that comes back counts from 1. The second
    // output is the number of nodes on the edge.
    m_pzPartition->queryVirtualEdge(0, 0, iId, iCount);
    EXPECT_EQ(iId, 1);
    EXPECT_EQ(iCount, 2);
    int aiNodes[2] = {-1, -1};
    int aiLabels[2] = {-1, -1};
    m_pzPartition->queryVirtualEdgeNodes(0, 0, aiNodes, aiLabels);
    // Positions 0 and 1 of the edge lead through the feature node list {4, 1} to nodes 4 and 1.
    EXPECT_EQ(aiNodes[0], 4);
    EXPECT_EQ(aiNodes[1], 1);
    EXPECT_EQ(aiLabels[0], 105);
    EXPECT_EQ(aiLabels[1], 102);
    aiNodes[0] = aiNodes[1] = -1;
    // The label array may be left out; the nodes are written as before.
    m_pzPartition->queryVirtualEdgeNodes(0, 0, aiNodes, nullptr);
    EXPECT_EQ(aiNodes[0], 4);

    EXPECT_EQ(m_pzPartition->queryNumberOfVirtualFaces(0), 2);
    int aiFace[5] = {0, 0, 0, 0, 0};
    // For face index 1 the outputs are 2, 2, 4, 0, 2. The first is the id counted from 1, the 4
    // its nodes and the 0 its empty element list. The other two values are its two triangles and
    // its two interior nodes.
    m_pzPartition->queryVirtualFace(0, 1, aiFace[0], aiFace[1], aiFace[2], aiFace[3], aiFace[4]);
    EXPECT_EQ(aiFace[0], 2);
    EXPECT_EQ(aiFace[1], 2);
    EXPECT_EQ(aiFace[2], 4);
    EXPECT_EQ(aiFace[3], 0);
    EXPECT_EQ(aiFace[4], 2);
    int aiTri[3] = {0, 0, 0};
    int aiLocal[3] = {0, 0, 0};
    // The second triangle of face 1 is triangle 3 of the mesh. Its nodes come as mesh indices 1,
    // 5, 4 and as positions 0, 3, 2 in the face's node list.
    m_pzPartition->queryVirtualFaceTris(0, 1, 1, aiTri, aiLocal);
    EXPECT_EQ(aiTri[0], 1);
    EXPECT_EQ(aiTri[1], 5);
    EXPECT_EQ(aiTri[2], 4);
    EXPECT_EQ(aiLocal[0], 0);
    EXPECT_EQ(aiLocal[1], 3);
    EXPECT_EQ(aiLocal[2], 2);
    m_pzPartition->queryVirtualFaceTris(0, 0, 0, aiTri, nullptr);
    EXPECT_EQ(aiTri[1], 1);
    double adNormal[3] = {5, 5, 5};
    // The node at position 1 has its normal in entries 3 to 5, and entry 5 is the one set to 1.
    m_pzPartition->queryVirtualFaceNormals(0, 1, 1, adNormal);
    EXPECT_EQ(adNormal[0], 0.0);
    EXPECT_EQ(adNormal[2], 1.0);

    // Face 0 lists host elements, face 1 none: its triangles stand in.
    EXPECT_EQ(m_pzPartition->queryVirtualFaceElementLabel(0, 0, 2), 71);
    EXPECT_EQ(m_pzPartition->queryVirtualFaceElementLabel(0, 1, 0), 2);
    EXPECT_EQ(m_pzPartition->queryVirtualFaceElementLabel(0, 1, 1), 3);
    EXPECT_EQ(m_pzPartition->queryVirtualFaceInteriorNodeLabel(0, 1, 1), 106);
    EXPECT_EQ(m_pzPartition->queryNumberOfVirtualFaceNodes(0, 1), 4);
    EXPECT_EQ(m_pzPartition->queryVirtualFaceNodeLabel(0, 1, 3), 106);
    // Counted from 1, zero entries dropped.
    EXPECT_EQ(m_pzPartition->queryVirtualFaceElementList(1), (std::vector<int>{70, 71}));
    EXPECT_TRUE(m_pzPartition->queryVirtualFaceElementList(2).empty());
    EXPECT_TRUE(m_pzPartition->queryVirtualFaceElementList(3).empty());
    EXPECT_TRUE(m_pzPartition->queryVirtualFaceElementList(0).empty());
}

TEST_F(PartitionerQueries, ElementListOfTheThirdFace)
{
    m_pzObject->m_nVirtualFaces = 3;
    // Id 3 selects the entry at index 2. Dropping the zeros from {0, 8, 0, 6} leaves 8 and 6 in
    // their stored order.
    m_pzObject->m_aaiVirtualFaceElements = {{1}, {2}, {0, 8, 0, 6}};
    EXPECT_EQ(m_pzPartition->queryVirtualFaceElementList(3), (std::vector<int>{8, 6}));
}

TEST_F(PartitionerQueries, LoopsGenusAndBadElements)
{
    EXPECT_EQ(m_pzPartition->queryNumberOfVirtualLoops(0, 1), 1);
    int iLoop = -1;
    // The first loop of face 1 is loop 1 of the partition, and that index is handed back uncounted
    // from 1, unlike edge and face ids.
    EXPECT_EQ(m_pzPartition->queryNumEdgesInVirtualLoop(0, 1, 0, iLoop), 1);
    EXPECT_EQ(iLoop, 1);
    int iEdge = 0;
    int iSense = 0;
    // The stored edge index 0 comes back as id 1. The sense is -1 here and +1 for face 0, as the
    // faces run along the middle line in opposite directions.
    m_pzPartition->queryVirtualEdgeUse(0, 1, 0, 0, iEdge, iSense);
    EXPECT_EQ(iEdge, 1);
    EXPECT_EQ(iSense, -1);
    m_pzPartition->queryVirtualEdgeUse(0, 0, 0, 0, iEdge, iSense);
    EXPECT_EQ(iSense, 1);
    EXPECT_EQ(m_pzPartition->queryNumberOfNonZeroGenusFaces(0), 1);
    int aiGenus[1] = {-1};
    // Faces are listed by their index from 0, exactly as stored.
    m_pzPartition->queryNonZeroGenusFaces(0, aiGenus);
    EXPECT_EQ(aiGenus[0], 1);
    EXPECT_EQ(m_pzPartition->queryNumberOfBadElemToReportBack(), 3);
    int aiBad[3] = {0, 0, 0};
    m_pzPartition->queryBadElemToReportBack(aiBad);
    // Filled in as 9, 3, 5 and reported in ascending order, because they are kept in a set.
    EXPECT_EQ(aiBad[0], 3);
    EXPECT_EQ(aiBad[1], 5);
    EXPECT_EQ(aiBad[2], 9);
}

TEST_F(PartitionerQueries, OneManifoldGroupListsEveryFace)
{
    // With a single group the triangles per group are not needed: the group holds the faces 0 to
    // count - 1.
    EXPECT_EQ(m_pzPartition->queryNumberOfFacesInManifoldGroup(0), 2);
    int aiFaces[2] = {-1, -1};
    m_pzPartition->queryManifoldGroupFaces(0, aiFaces);
    EXPECT_EQ(aiFaces[0], 0);
    EXPECT_EQ(aiFaces[1], 1);
    // Rebuilt on every call.
    m_pzObject->m_nVirtualFaces = 1;
    EXPECT_EQ(m_pzPartition->queryNumberOfFacesInManifoldGroup(0), 1);
    EXPECT_EQ(m_pzObject->m_aaiManifoldGroupFaces, (std::vector<std::vector<int>>{{0}}));
}

TEST_F(PartitionerQueries, SeveralGroupsListTheirTrianglesFaces)
{
    m_pzObject->m_nManifoldGroups = 2;
    // Through the triangle-to-face list {0, 0, 1, 1}, triangles 3 and 2 of group 0 both give face
    // 1, which is listed once. Triangles 1, 0 and 2 of group 1 give faces 0 and 1.
    m_pzObject->m_aaiManifoldGroupTris = {{3, 2}, {1, 0, 2}};
    // The empty lists stand for groups whose faces have not been collected yet.
    m_pzObject->m_aaiManifoldGroupFaces.assign(2, {});
    // The face list of group 1 without its count query first.
    int aiFaces[2] = {-1, -1};
    m_pzPartition->queryManifoldGroupFaces(1, aiFaces);
    EXPECT_EQ(aiFaces[0], 0);
    EXPECT_EQ(aiFaces[1], 1);
    EXPECT_EQ(m_pzPartition->queryNumberOfFacesInManifoldGroup(0), 1);
    m_pzPartition->queryManifoldGroupFaces(0, aiFaces);
    EXPECT_EQ(aiFaces[0], 1);
    EXPECT_EQ(m_pzPartition->queryNumberOfFacesInManifoldGroup(1), 2);
    // Built once: later paint changes do not reach a built list.
    m_pzObject->m_aiTriVirtualFace = {1, 1, 1, 1};
    // Collected again, the group would now hold face 1 alone. The answer stays 2, in contrast to
    // the single group, which is rebuilt.
    EXPECT_EQ(m_pzPartition->queryNumberOfFacesInManifoldGroup(1), 2);
}

TEST_F(PartitionerQueries, IndicesOutsideTheCountsWriteNothingAndAnswerZero)
{
    const int kSentinel = -77;
    // With a count of 4, the three values become the indices -1, 4 and 1000002: a negative one,
    // the first one past the end and one far beyond it.
    for (const int iBad : {-1, 2, 1000000}) {
        SCOPED_TRACE(iBad);
        // An index past a count of n (or negative).
        auto bad = [iBad](int n) { return iBad < 0 ? iBad : n + iBad - 2; };
        int aiOut[6] = {kSentinel, kSentinel, kSentinel, kSentinel, kSentinel, kSentinel};
        double adOut[3] = {kSentinel, kSentinel, kSentinel};
        // The buffers are not refilled within a pass, so a stray write by an earlier call is also
        // caught by a later check.
        auto untouched = [&] {
            for (const int v : aiOut)
                if (v != kSentinel)
                    return false;
            for (const double v : adOut)
                if (v != kSentinel)
                    return false;
            return true;
        };
        m_pzPartition->queryVirtualFeatureEdgeNodepair(bad(1), aiOut);
        EXPECT_TRUE(untouched());
        m_pzPartition->queryVirtualVolumeNode(0, bad(6), aiOut[0], adOut);
        EXPECT_TRUE(untouched());
        m_pzPartition->queryVirtualEdge(0, bad(1), aiOut[0], aiOut[1]);
        EXPECT_TRUE(untouched());
        // The labels go to a second part of the same buffer, so one check covers both outputs.
        m_pzPartition->queryVirtualEdgeNodes(0, bad(1), aiOut, aiOut + 2);
        EXPECT_TRUE(untouched());
        m_pzPartition->queryVirtualFace(0, bad(2), aiOut[0], aiOut[1], aiOut[2], aiOut[3], aiOut[4]);
        EXPECT_TRUE(untouched());
        m_pzPartition->queryVirtualFaceTris(0, bad(2), 0, aiOut, aiOut + 3);
        m_pzPartition->queryVirtualFaceTris(0, 0, bad(2), aiOut, aiOut + 3);
        EXPECT_TRUE(untouched());
        m_pzPartition->queryVirtualFaceNormals(0, bad(2), 0, adOut);
        m_pzPartition->queryVirtualFaceNormals(0, 0, bad(4), adOut);
        EXPECT_TRUE(untouched());
        EXPECT_EQ(m_pzPartition->queryVirtualFaceElementLabel(0, bad(2), 0), 0);
        EXPECT_EQ(m_pzPartition->queryVirtualFaceElementLabel(0, 0, bad(3)), 0);
        // Face 1 has no elements, so the limit is the number of its triangles, 2, which stand in
        // for them.
        EXPECT_EQ(m_pzPartition->queryVirtualFaceElementLabel(0, 1, bad(2)), 0);
        EXPECT_EQ(m_pzPartition->queryVirtualFaceInteriorNodeLabel(0, bad(2), 0), 0);
        EXPECT_EQ(m_pzPartition->queryVirtualFaceInteriorNodeLabel(0, 0, bad(2)), 0);
        EXPECT_EQ(m_pzPartition->queryNumberOfVirtualFaceNodes(0, bad(2)), 0);
        EXPECT_EQ(m_pzPartition->queryVirtualFaceNodeLabel(0, bad(2), 0), 0);
        EXPECT_EQ(m_pzPartition->queryVirtualFaceNodeLabel(0, 0, bad(4)), 0);
        EXPECT_EQ(m_pzPartition->queryNumberOfVirtualLoops(0, bad(2)), 0);
        EXPECT_EQ(m_pzPartition->queryNumEdgesInVirtualLoop(0, bad(2), 0, aiOut[0]), 0);
        // The loop index is an output too and must stay as it was when the answer is 0.
        EXPECT_EQ(m_pzPartition->queryNumEdgesInVirtualLoop(0, 0, bad(1), aiOut[0]), 0);
        EXPECT_TRUE(untouched());
        // Edge, face and loop are put out of range one at a time, with the other two valid.
        m_pzPartition->queryVirtualEdgeUse(0, 0, 0, bad(1), aiOut[0], aiOut[1]);
        m_pzPartition->queryVirtualEdgeUse(0, bad(2), 0, 0, aiOut[0], aiOut[1]);
        m_pzPartition->queryVirtualEdgeUse(0, 0, bad(1), 0, aiOut[0], aiOut[1]);
        EXPECT_TRUE(untouched());
        EXPECT_EQ(m_pzPartition->queryNumberOfFacesInManifoldGroup(bad(1)), 0);
        m_pzPartition->queryManifoldGroupFaces(bad(1), aiOut);
        EXPECT_TRUE(untouched());
    }
}

TEST_F(PartitionerQueries, TheDriverForwardsItsPartitionQueries)
{
    qorhost::ReferenceHost zHost;
    TYX::CaeQor::MeshGeomSupportServices zServices = zHost.services();
    // The driver is given no partition. It reaches the singleton that the fixture filled, so the
    // answers below match those of the direct queries.
    TYX::CaeQor::MeshDriverQOR* pzDriver = CreateMeshDriver(&zServices);
    ASSERT_NE(pzDriver, nullptr);
    int iFree = -1;
    int iNonManifold = -1;
    pzDriver->QueryPartitionFreeEdges(iFree, iNonManifold);
    EXPECT_EQ(iFree, 6);
    EXPECT_EQ(pzDriver->QueryNumberOfVirtualFeatureEdges(), 1);
    EXPECT_EQ(pzDriver->QueryNumberOfVirtualFaces(0), 2);
    EXPECT_EQ(pzDriver->QueryNumberVirtualEdges(0), 1);
    EXPECT_EQ(pzDriver->QueryNumberOfVirtualVolumeNodes(0), 6);
    int iId = 0;
    int iCount = 0;
    pzDriver->QueryVirtualEdge(0, 0, iId, iCount);
    EXPECT_EQ(iId, 1);
    EXPECT_EQ(pzDriver->QueryVirtualFaceElementLabel(0, 0, 0), 70);
    EXPECT_EQ(pzDriver->QueryNumberOfManifoldGroups(), 1);
    EXPECT_EQ(pzDriver->QueryNumberOfFacesInManifoldGroup(0), 2);
    int iLoop = -1;
    EXPECT_EQ(pzDriver->QueryNumEdgesInVirtualLoop(0, 1, 0, iLoop), 1);
    int iEdge = 0;
    int iSense = 0;
    pzDriver->QueryVirtualEdgeUse(0, 1, 0, 0, iEdge, iSense);
    EXPECT_EQ(iSense, -1);
    EXPECT_EQ(pzDriver->QueryNumberOfBadElemToReportBack(), 3);
    EXPECT_EQ(pzDriver->QueryNumberOfNonZeroGenusFaces(0), 1);
    // Cleaning up deletes the partitioner; the next query sees a new one.
    EXPECT_EQ(pzDriver->CleanupMeshPartitioning(), 0);
    EXPECT_EQ(AMeshPartitioner::queryExistingInstance(), nullptr);
    // This query creates a new, empty partitioner, which TearDown deletes.
    EXPECT_EQ(pzDriver->QueryNumberOfVirtualFaces(0), 0);
    // The driver was created from the address of the local zServices, so it is destroyed before
    // that goes out of scope.
    DestroyMeshDriver();
}

}  // namespace
