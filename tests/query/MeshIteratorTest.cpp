// The node and element iterators of the result query object over a small
// mesh: one face with two edges and three vertices inside one volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "../fem/MeshTopologyDoubles.h"
#include "../fem/FemTestDoubles.h"
#include "CMeshDataQuery.h"
#include "CNodeVariants.h"
#include "QueryTestMesh.h"
#include "qor/qor_fem.h"

using namespace query_test;

namespace {

// Reads a six-node mesh through the node and element iterators of the query object, its lists per
// entity and its lookups by node and hard point id. SetUp files the mesh in the shared workspaces,
// and a test then creates an iterator and reads it in one of two forms: the id form fills
// out-parameters and returns 0 or 1, the object form returns a pointer or null. The query object
// keeps the iterators and their cursors between calls, so the order of create, read and rewind
// calls decides each answer. NodeRead holds one id-form result so that whole runs can be compared.
struct NodeRead {
    int iId;
    std::array<double, 3> adXyz;
    int iHardPointId;
    bool operator==(const NodeRead&) const = default;
};

// Vertices 1, 2, 3 (nodes 1 to 3; node 1 a hard point of host id 55),
// edges 11 (1-2, dropped mid-node 4) and 12 (2-3, node 5), face 21
// (edges 11 and 12, interior node 6, triangles 1 and 2), volume 31 (face
// 21, no own nodes).  Edge 11 also owns triangle 3.
class MeshIterators : public ::testing::Test {
protected:
    // The order matters: entity lists and triangles take their pointers from m_apNodes, so the
    // nodes come first, and each bounds list needs the lower entities to exist, vertices before
    // edges before face before volume.
    void SetUp() override
    {
        CFeWorkSpace* pzDb = CFeWorkSpace::getInstance();
        const double p1[3] = {1, 0, 0}, p4[3] = {4, 0, 0};
        // Node id 1 and host id 55 differ, so a test can tell which of the two an answer carries.
        auto* pzHard = new CHardPoint(1, 55, 1, p1);
        pzDb->addNode(pzHard);
        pzDb->addHardPoint(pzHard);
        m_apNodes[1] = pzHard;
        for (int i : {2, 3, 5, 6})
            m_apNodes[i] = topo_test::makeNode(i, i, 10.0 * i);
        // Filed by hand because it is constructed directly, like node 1. The database count of 6
        // checked in a test below also needs the four nodes from makeNode to be filed.
        m_apNodes[4] = new CDropMidNode(4, p4);
        pzDb->addNode(m_apNodes[4]);

        m_apVertices[1] = addVertex(1, 1);
        m_apVertices[2] = addVertex(2, 2);
        m_apVertices[3] = addVertex(3, 3);
        for (int i = 1; i <= 3; ++i)
            m_apVertices[i]->nodes.push_back(m_apNodes[i]);
        // Workspace id 1, host id 11. The queries in the tests use the host id.
        m_pzEdge11 = addEdge(1, 11);
        m_pzEdge11->nodes.push_back(m_apNodes[4]);
        m_pzEdge11->bounds = {m_apVertices[1], m_apVertices[2]};
        m_pzEdge12 = addEdge(2, 12);
        m_pzEdge12->nodes.push_back(m_apNodes[5]);
        m_pzEdge12->bounds = {m_apVertices[2], m_apVertices[3]};
        m_pzFace = addFace(1, 21);
        m_pzFace->nodes.push_back(m_apNodes[6]);
        m_pzFace->bounds = {m_pzEdge11, m_pzEdge12};
        m_pzVolume = addVolume(1, 31);
        // Both lists are needed: queryBoundingGeometries reads bounds, while getFaces and
        // getMeshNodes read faces, and neither fills the other.
        m_pzVolume->bounds = {m_pzFace};
        m_pzVolume->faces = {m_pzFace};

        m_pzFace->elements.push_back(addTria(1, 1, 4, 6));
        m_pzFace->elements.push_back(addTria(2, 4, 2, 6));
        // Belongs to the edge only, so it must not turn up when the face's elements are walked.
        m_pzEdge11->elements.push_back(addTria(3, 1, 4, 2));
    }
    void TearDown() override { CFeWorkSpace::deleteInstance(); }

    // Takes indices into m_apNodes from 1 to 6. The triangle is filed in the database but in no
    // entity; the caller pushes it into the owner's element list.
    IElement* addTria(int id, int a, int b, int c)
    {
        INode* apNodes[3] = {m_apNodes[a], m_apNodes[b], m_apNodes[c]};
        auto* pzTria = new topo_test::TestTria(id, apNodes);
        CFeWorkSpace::getInstance()->addElement(pzTria);
        return pzTria;
    }

    // What the id form should report for node i: the dropped mid-node 4 has a negated id, and the
    // hard point id is -1 except for node 1, which gives 55.
    NodeRead expected(int i) const
    {
        const auto zXyz = m_apNodes[i]->queryCoordinates();
        return {i == 4 ? -4 : i, {zXyz[0], zXyz[1], zXyz[2]}, i == 1 ? 55 : -1};
    }

    // Every node the id form delivers until it answers 1.
    static std::vector<NodeRead> readAllNodes(CMeshDataQuery* pzQuery)
    {
        std::vector<NodeRead> zReads;
        NodeRead z{};
        // The cap of 100 ends the loop if the iterator never answers 1, so a broken cursor fails a
        // comparison and does not hang the test.
        while (pzQuery->getNextNode(&z.iId, z.adXyz.data(), &z.iHardPointId) == 0 && zReads.size() < 100)
            zReads.push_back(z);
        return zReads;
    }

    // Slot 0 stays null so that the index equals the node id; the vertex array does the same.
    INode* m_apNodes[7] = {};
    Vertex* m_apVertices[4] = {};
    Edge* m_pzEdge11 = nullptr;
    Edge* m_pzEdge12 = nullptr;
    Face* m_pzFace = nullptr;
    Volume* m_pzVolume = nullptr;
};

// Orders by the size of the id without its sign, so -4 sorts between 3 and 5. Plain order would
// put it first and no longer match the expected lists, which follow the index.
bool byAbsId(const NodeRead& a, const NodeRead& b)
{
    return std::abs(a.iId) < std::abs(b.iId);
}

}  // namespace

TEST_F(MeshIterators, NodeIteratorsDeliverEveryNodeOnceWithTheRightTotals)
{
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    const struct {
        // Kind 0 is a volume, 1 a face, 2 an edge and 3 a vertex; iId is the host id.
        int iKind, iId;
        bool bBounds;
        std::vector<int> zNodes;
    } azCases[] = {
        {1, 21, false, {6}},
        {1, 21, true, {1, 2, 3, 4, 5, 6}},  // interior, edge and vertex nodes; vertex 2 once
        {0, 31, false, {}},
        {0, 31, true, {1, 2, 3, 4, 5, 6}},  // the whole database
        {2, 11, true, {1, 2, 4}},
        {2, 12, false, {5}},
        {3, 2, true, {2}},
    };
    for (const auto& zCase : azCases) {
        SCOPED_TRACE(testing::Message() << "kind " << zCase.iKind << " id " << zCase.iId << " bounds "
                                        << zCase.bBounds);
        // Each pass replaces the iterator of the pass before, without deleting it first.
        pzQuery->createNodeIterator(zCase.iKind, zCase.iId, zCase.bBounds);
        EXPECT_EQ(pzQuery->queryNumNodes(), static_cast<int>(zCase.zNodes.size()));
        std::vector<NodeRead> zReads = readAllNodes(pzQuery);
        std::sort(zReads.begin(), zReads.end(), byAbsId);
        std::vector<NodeRead> zExpected;
        for (int i : zCase.zNodes)
            zExpected.push_back(expected(i));
        // Both sides are in id order, so the test does not fix the delivery order. A node
        // delivered twice, such as vertex 2's node through both edges, would make the lists differ
        // in length.
        EXPECT_EQ(zReads, zExpected);
    }
    // Walking the nodes must leave the database as it was.
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNodeCount(), 6);
}

TEST_F(MeshIterators, NodeReadsPastTheEndAnswerOneUntilRewound)
{
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    pzQuery->createNodeIterator(1, 21, true);
    EXPECT_EQ(readAllNodes(pzQuery).size(), 6u);
    for (int i = 0; i < 3; ++i) {
        // The values of 7 show that the failing call really writes 0 and -1.
        NodeRead z{7, {}, 7};
        EXPECT_EQ(pzQuery->getNextNode(&z.iId, z.adXyz.data(), &z.iHardPointId), 1);
        EXPECT_EQ(z.iId, 0);
        EXPECT_EQ(z.iHardPointId, -1);
        EXPECT_EQ(pzQuery->getNextNode(), nullptr);
        // There is no step back from the end: getPrevNode also answers null until the iterator is
        // rewound.
        EXPECT_EQ(pzQuery->getPrevNode(), nullptr);
    }

    // The first node is readable again after a rewind; the object forms and
    // getPrevNode report the node at the cursor, getPrevNode without moving.
    pzQuery->rewindNodeIterator();
    NodeRead zFirst{}, zAgain{};
    ASSERT_EQ(pzQuery->getPrevNode(&zFirst.iId, zFirst.adXyz.data(), &zFirst.iHardPointId), 0);
    ASSERT_EQ(pzQuery->getPrevNode(&zAgain.iId, zAgain.adXyz.data(), &zAgain.iHardPointId), 0);
    EXPECT_EQ(zFirst, zAgain);
    EXPECT_EQ(zFirst, expected(6));  // the face's own node comes first
    TYX::CaeQor::Node* pzPublic = pzQuery->getPrevNode();
    ASSERT_NE(pzPublic, nullptr);
    EXPECT_EQ(pzPublic->queryId(), 6);
    // getNextNode returns the node at the cursor and then moves on, so the first call repeats the
    // node that getPrevNode reported and the second gives another one.
    EXPECT_EQ(pzQuery->getNextNode(), pzPublic);
    EXPECT_NE(pzQuery->getNextNode(), pzPublic);
}

TEST_F(MeshIterators, ElementIteratorWalksTheEntitysOwnElementsWithSignedNodeIds)
{
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    pzQuery->createElemIterator(1, 21);
    ASSERT_EQ(pzQuery->queryNumElems(), 2);  // not the edge's triangle
    int iId = -1, nNodes = -1;
    int aiNodes[20];
    // With 99 in every slot, the fourth entry checked below proves that only three ids were
    // written for a triangle.
    std::fill(std::begin(aiNodes), std::end(aiNodes), 99);
    ASSERT_EQ(pzQuery->getNextElement(&iId, &nNodes, aiNodes), 0);
    EXPECT_EQ(iId, 1);
    EXPECT_EQ(nNodes, 3);
    // The dropped mid-node has a negative id here too, as in the node iterator.
    EXPECT_EQ(std::vector<int>(aiNodes, aiNodes + 4), (std::vector<int>{1, -4, 6, 99}));
    ASSERT_EQ(pzQuery->getNextElement(&iId, &nNodes, aiNodes), 0);
    EXPECT_EQ(iId, 2);
    EXPECT_EQ(std::vector<int>(aiNodes, aiNodes + 3), (std::vector<int>{-4, 2, 6}));

    // Past the end: 1 with id 0, however often asked, and no object.
    for (int i = 0; i < 3; ++i) {
        iId = nNodes = 7;
        EXPECT_EQ(pzQuery->getNextElement(&iId, &nNodes, aiNodes), 1);
        EXPECT_EQ(iId, 0);
        EXPECT_EQ(nNodes, 0);
        EXPECT_EQ(pzQuery->getNextElement(), nullptr);
        EXPECT_EQ(pzQuery->getPrevElement(), nullptr);
    }

    // After the rewind the object form passes the same two elements, 1 and 2, and then answers
    // null.
    pzQuery->rewindElemIterator();
    TYX::CaeQor::Element* pzFirst = pzQuery->getNextElement();
    ASSERT_NE(pzFirst, nullptr);
    EXPECT_EQ(pzFirst->queryId(), 1);
    ASSERT_NE(pzQuery->getNextElement(), nullptr);
    EXPECT_EQ(pzQuery->getNextElement(), nullptr);
}

TEST_F(MeshIterators, ElementCursorStaysOnTheFirstElementAfterAStepBackFromIt)
{
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    pzQuery->createElemIterator(1, 21);
    int iId = 0, nNodes = 0, aiNodes[20];

    // From the first element: each step back reads it again and stays.
    for (int i = 0; i < 3; ++i) {
        // Reset each time, so a call that returns 0 without writing the id is caught.
        iId = 7;
        ASSERT_EQ(pzQuery->getPrevElement(&iId, &nNodes, aiNodes), 0) << i;
        EXPECT_EQ(iId, 1) << i;
    }
    TYX::CaeQor::Element* pzFirst = pzQuery->getPrevElement();
    ASSERT_NE(pzFirst, nullptr);
    EXPECT_EQ(pzFirst->queryId(), 1);

    // The next step forward begins at the first element again.
    ASSERT_EQ(pzQuery->getNextElement(&iId, &nNodes, aiNodes), 0);
    EXPECT_EQ(iId, 1);
    ASSERT_EQ(pzQuery->getNextElement(&iId, &nNodes, aiNodes), 0);
    EXPECT_EQ(iId, 2);
    EXPECT_EQ(pzQuery->getNextElement(&iId, &nNodes, aiNodes), 1);

    // Back from the second element to the first, then staying there.
    pzQuery->rewindElemIterator();
    // The cursor names the element the next call returns. Reading the first moves it to the
    // second, so the step back returns element 2 and moves to element 1; further steps back return
    // 1 and stay. That is why the next two forward reads give 1 and then 2.
    EXPECT_EQ(pzQuery->getNextElement(), pzFirst);
    TYX::CaeQor::Element* pzSecond = pzQuery->getPrevElement();
    ASSERT_NE(pzSecond, nullptr);
    EXPECT_EQ(pzSecond->queryId(), 2);
    EXPECT_EQ(pzQuery->getPrevElement(), pzFirst);
    EXPECT_EQ(pzQuery->getPrevElement(), pzFirst);
    EXPECT_EQ(pzQuery->getNextElement(), pzFirst);
    EXPECT_EQ(pzQuery->getNextElement(), pzSecond);
}

TEST_F(MeshIterators, IteratorsAreReplacedAndDeletedCleanly)
{
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    pzQuery->createElemIterator(1, 21);
    pzQuery->createElemIterator(2, 11);  // replaces the face's iterator
    EXPECT_EQ(pzQuery->queryNumElems(), 1);
    int iId = 0, nNodes = 0, aiNodes[20];
    // Triangle 3 is the edge's own, which shows that the face's iterator is no longer in use.
    ASSERT_EQ(pzQuery->getNextElement(&iId, &nNodes, aiNodes), 0);
    EXPECT_EQ(iId, 3);
    pzQuery->deleteElemIterator();
    pzQuery->deleteElemIterator();  // harmless
    EXPECT_EQ(pzQuery->queryNumElems(), 0);

    // A kind outside 0..3, an unknown id or an entity that owns no mesh
    // leaves no iterator: the previous one is gone and every read is empty.
    auto* pzPlainFace = new fem_test::FakeMeshFace(9, 29);
    // Filed in both registries, so that 29 is a known id, unlike 99, and only the lack of a mesh
    // of its own is tested.
    CFeWorkSpace::getInstance()->addMeshFace(pzPlainFace);
    CAppWorkSpace::getInstance()->addMeshFace(pzPlainFace);
    const std::pair<int, int> azNoEntity[] = {{4, 21}, {-1, 21}, {1, 99}, {1, 29}};
    for (const auto& zCase : azNoEntity) {
        SCOPED_TRACE(testing::Message() << "kind " << zCase.first << " id " << zCase.second);
        // Valid iterators are created first, so the empty answers below prove that the failed
        // creation removed them.
        pzQuery->createNodeIterator(1, 21, true);
        pzQuery->createElemIterator(1, 21);
        pzQuery->createNodeIterator(zCase.first, zCase.second, true);
        pzQuery->createElemIterator(zCase.first, zCase.second);
        EXPECT_EQ(pzQuery->queryNumNodes(), 0);
        EXPECT_EQ(pzQuery->queryNumElems(), 0);
        int iNode = 7, iHard = 7;
        double adXyz[3];
        EXPECT_EQ(pzQuery->getNextNode(&iNode, adXyz, &iHard), 1);
        EXPECT_EQ(iNode, 0);
        EXPECT_EQ(iHard, -1);
        EXPECT_EQ(pzQuery->getPrevNode(&iNode, adXyz, &iHard), 1);
        EXPECT_EQ(pzQuery->getNextNode(), nullptr);
        EXPECT_EQ(pzQuery->getNextElement(&iId, &nNodes, aiNodes), 1);
        EXPECT_EQ(pzQuery->getPrevElement(), nullptr);
        // Rewinding without an iterator has to be harmless.
        pzQuery->rewindNodeIterator();
        pzQuery->rewindElemIterator();
    }
}

TEST_F(MeshIterators, IteratorsGoWithTheMeshDatabase)
{
    // The query object is not kept in a variable, since it goes with the database and has to be
    // fetched again afterwards.
    CMeshDataQuery::getInstance()->createNodeIterator(1, 21, true);
    CFeWorkSpace::deleteInstance();
    // A fresh query object without iterators, over an empty database.
    EXPECT_EQ(CMeshDataQuery::getInstance()->queryNumNodes(), 0);
}

TEST_F(MeshIterators, NodeCoordinatesById)
{
    const int aiIds[] = {5, 77, -1, 1};
    double adXyz[12];
    std::fill(std::begin(adXyz), std::end(adXyz), -3.0);
    // Each id has its own row of three. The unknown ids 77 and -1 leave their rows at -3 and the
    // later ones do not move up, so node 1 lands in entries 9 to 11.
    CMeshDataQuery::queryNodes(4, aiIds, adXyz);
    EXPECT_EQ(std::vector<double>(adXyz, adXyz + 12),
              (std::vector<double>{5, 50, 0, -3, -3, -3, -3, -3, -3, 1, 0, 0}));
}

TEST_F(MeshIterators, OwnNodeAndElementListsOfSingleEntities)
{
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();

    // Face elements: plain node ids in rows of 8, the rest of a row untouched.
    ASSERT_EQ(pzQuery->queryNumFaceElements(21), 2);
    std::vector<int> zIds(2, 0), zCounts(2, 0), zRows(16, 99);
    EXPECT_EQ(pzQuery->queryFaceElements(21, zIds.data(), zCounts.data(), zRows.data()), 2);
    EXPECT_EQ(zIds, (std::vector<int>{1, 2}));
    EXPECT_EQ(zCounts, (std::vector<int>{3, 3}));
    // Node 4 appears without the sign here, although getNextElement reports the same triangles
    // with -4.
    EXPECT_EQ(zRows, (std::vector<int>{1, 4, 6, 99, 99, 99, 99, 99, 4, 2, 6, 99, 99, 99, 99, 99}));

    // Edge elements: signed node ids in rows of 3.
    ASSERT_EQ(pzQuery->queryNumEdgeElements(11), 1);
    int aiRow[3] = {};
    EXPECT_EQ(pzQuery->queryEdgeElements(11, zIds.data(), zCounts.data(), aiRow), 1);
    EXPECT_EQ(std::vector<int>(aiRow, aiRow + 3), (std::vector<int>{1, -4, 2}));

    // Interior nodes of an edge come in ascending curve parameter.
    INode* pzExtra = topo_test::makeNode(7, 7.0, 70.0);
    // Appended after node 5 but given the smaller parameter, 0.2 against 0.8, so the expected
    // order 7, 5 can only come from sorting.
    m_pzEdge12->nodes.push_back(pzExtra);
    m_apNodes[5]->setThirdSize(0.8);
    pzExtra->setThirdSize(0.2);
    ASSERT_EQ(pzQuery->queryNumEdgeInteriorNodes(12), 2);
    int aiNodes[2] = {};
    double adXyz[6] = {};
    EXPECT_EQ(pzQuery->queryEdgeInteriorNodes(12, aiNodes, adXyz), 2);
    EXPECT_EQ(std::vector<int>(aiNodes, aiNodes + 2), (std::vector<int>{7, 5}));
    EXPECT_EQ(std::vector<double>(adXyz, adXyz + 6), (std::vector<double>{7, 70, 0, 5, 50, 0}));
    // Coordinates are optional: with a null pointer only the ids are written, and the dropped
    // mid-node keeps its negative id.
    EXPECT_EQ(pzQuery->queryEdgeInteriorNodes(11, aiNodes, nullptr), 1);
    EXPECT_EQ(aiNodes[0], -4);

    EXPECT_EQ(pzQuery->queryNumFaceInteriorNodes(21), 1);
    // Only the volume's own lists count as interior, so the nodes and triangles of its face are
    // not included.
    EXPECT_EQ(pzQuery->queryNumVolumeInteriorNodes(31), 0);
    EXPECT_EQ(pzQuery->queryVolumeInteriorNodes(31, aiNodes, adXyz), 0);
    EXPECT_EQ(pzQuery->queryNumVolumeElements(31), 0);
    EXPECT_EQ(pzQuery->queryNumRepairVolumeElements(31), 0);

    // Unknown ids answer 0 and write nothing.
    zIds.assign(2, -9);
    EXPECT_EQ(pzQuery->queryNumFaceElements(99), 0);
    EXPECT_EQ(pzQuery->queryFaceElements(99, zIds.data(), zCounts.data(), zRows.data()), 0);
    EXPECT_EQ(pzQuery->queryVolumeElements(99, zIds.data(), zCounts.data(), zRows.data()), 0);
    EXPECT_EQ(pzQuery->queryEdgeInteriorNodes(99, zIds.data(), adXyz), 0);
    EXPECT_EQ(zIds, (std::vector<int>{-9, -9}));
}

TEST_F(MeshIterators, HardPointNodeByTheHostsId)
{
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    int iNode = 0;
    double adXyz[3] = {};
    pzQuery->queryHardPointNode(55, &iNode, adXyz);
    EXPECT_EQ(iNode, 1);
    EXPECT_EQ(std::vector<double>(adXyz, adXyz + 3), (std::vector<double>{1, 0, 0}));
    for (int iHardPoint : {0, -3, 99}) {
        // Set to 7 before each call, because an id that names no hard point must write -1; zero
        // and negative ids are treated the same way.
        iNode = 7;
        pzQuery->queryHardPointNode(iHardPoint, &iNode, adXyz);
        EXPECT_EQ(iNode, -1);
    }
    pzQuery->queryHardPointNode(55, nullptr, adXyz);  // nothing happens
}
