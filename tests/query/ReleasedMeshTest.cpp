// After the mesh memory is released (or the database deleted), nothing the
// library keeps reaches a deleted node, element or element edge: the result
// query object's iterators and queries, the mesh entities' lists, node lines,
// the locked element-edge set and the factory's remembered edges.  The
// sanitizer build shows any read after free.
#include <gtest/gtest.h>

#include <vector>

#include "CElementEdge.h"
#include "CMeshDataQuery.h"
#include "CNodeLine.h"
#include "FactoryMesh.h"

using namespace query_test;

namespace {

class ReleasedMesh : public ::testing::Test {
protected:
    // The locked set is made before the mesh, so it is already there when the mesh helper creates
    // its elements and edges.
    void SetUp() override
    {
        createLockedElementEdgeSet();
        m_pzMesh = new FactoryMesh();
    }
    // The order matters: the mesh helper goes first, while the database holding its entities still
    // exists. Deleting the database empties the locked set and the factory's remembered edges, so
    // both of those are deleted after it.
    void TearDown() override
    {
        delete m_pzMesh;
        CFeWorkSpace::deleteInstance();
        CFemFactory::deleteInstance();
        deleteLockedElementEdgeSet();
    }

    // Opens both iterators on the face and moves each one step.
    static void openIterators()
    {
        // ASSERT macros need a void function and leave only this one when they fail; the calling
        // test carries on. The counts of 6 nodes and 2 elements prove that the later zeros come
        // from the release and not from a face that was empty from the start.
        CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
        pzQuery->createNodeIterator(1, 21, true);
        pzQuery->createElemIterator(1, 21);
        ASSERT_EQ(pzQuery->queryNumNodes(), 6);
        ASSERT_EQ(pzQuery->queryNumElems(), 2);
        // One step puts each iterator inside its list, so it holds a position among entities that
        // are about to be deleted.
        ASSERT_NE(pzQuery->getNextNode(), nullptr);
        ASSERT_NE(pzQuery->getNextElement(), nullptr);
    }

    // Every answer the query object gives about the mesh is empty.
    static void expectEmptyAnswers()
    {
        CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
        EXPECT_EQ(pzQuery->queryNumNodes(), 0);
        EXPECT_EQ(pzQuery->queryNumElems(), 0);
        // The buffers have room for 20 nodes: 20 ids, 60 coordinates at three per node and 40
        // parameters at two per node. An answer that wrongly still listed the 6 face nodes would
        // fit and fail the check instead of overrunning the stack.
        int iId = 7, nNodes = 7, iHard = 7, aiIds[20] = {};
        double adXyz[60] = {}, adUv[40] = {};
        // These calls must come first, because they hit the iterators the caller left open; the
        // loop further down replaces them. The form with output arguments reports the end by
        // returning 1, the form without by returning a null pointer.
        EXPECT_EQ(pzQuery->getNextNode(&iId, adXyz, &iHard), 1);
        EXPECT_EQ(pzQuery->getPrevNode(&iId, adXyz, &iHard), 1);
        EXPECT_EQ(pzQuery->getNextNode(), nullptr);
        EXPECT_EQ(pzQuery->getPrevNode(), nullptr);
        EXPECT_EQ(pzQuery->getNextElement(&iId, &nNodes, aiIds), 1);
        EXPECT_EQ(pzQuery->getPrevElement(&iId, &nNodes, aiIds), 1);
        EXPECT_EQ(pzQuery->getNextElement(), nullptr);
        EXPECT_EQ(pzQuery->getPrevElement(), nullptr);
        // Rewinding must not bring the old list back, so both iterators are asked again from their
        // start.
        pzQuery->rewindNodeIterator();
        pzQuery->rewindElemIterator();
        EXPECT_EQ(pzQuery->getNextNode(), nullptr);
        EXPECT_EQ(pzQuery->getNextElement(), nullptr);

        // Iterators opened afterwards find nothing either.
        for (int iKind : {0, 1, 2, 3}) {
            // Pairs each kind with an id that exists in the test mesh: 0 with volume 31, 1 with
            // face 21, 2 with edge 11 and 3 with vertex 1. The zeros therefore mean empty lists,
            // not unknown entities.
            const int iEntity = iKind == 0 ? 31 : iKind == 1 ? 21 : iKind == 2 ? 11 : 1;
            pzQuery->createNodeIterator(iKind, iEntity, true);
            pzQuery->createElemIterator(iKind, iEntity);
            EXPECT_EQ(pzQuery->queryNumNodes(), 0) << iKind;
            EXPECT_EQ(pzQuery->queryNumElems(), 0) << iKind;
            EXPECT_EQ(pzQuery->getNextNode(&iId, adXyz, &iHard), 1) << iKind;
            EXPECT_EQ(pzQuery->getNextElement(&iId, &nNodes, aiIds), 1) << iKind;
        }

        EXPECT_EQ(pzQuery->queryNumFaceNodes(21), 0);
        EXPECT_EQ(pzQuery->queryFaceNodes(21, aiIds, adXyz, adUv), 0);
        EXPECT_EQ(pzQuery->queryNumFaceInteriorNodes(21), 0);
        EXPECT_EQ(pzQuery->queryFaceInteriorNodes(21, aiIds, adXyz, adUv), 0);
        EXPECT_EQ(pzQuery->queryNumFaceHardPoints(21), 0);
        EXPECT_EQ(pzQuery->queryNumFaceElements(21), 0);
        // The same array is passed for several outputs because only the returned count is checked
        // here.
        EXPECT_EQ(pzQuery->queryFaceElements(21, aiIds, aiIds, aiIds), 0);
        EXPECT_EQ(pzQuery->queryNumEdgeNodes(11), 0);
        EXPECT_EQ(pzQuery->queryEdgeNodes(11, aiIds, adXyz, aiIds), 0);
        EXPECT_EQ(pzQuery->queryNumEdgeInteriorNodes(11), 0);
        EXPECT_EQ(pzQuery->queryEdgeInteriorNodes(11, aiIds, adXyz), 0);
        EXPECT_EQ(pzQuery->queryNumEdgeHardPoints(11), 0);
        EXPECT_EQ(pzQuery->queryNumEdgeElements(11), 0);
        EXPECT_EQ(pzQuery->queryEdgeElements(11, aiIds, aiIds, aiIds), 0);
        EXPECT_EQ(pzQuery->queryNumVolumeNodes(31), 0);
        EXPECT_EQ(pzQuery->queryVolumeNodes(31, aiIds, adXyz), 0);
        EXPECT_EQ(pzQuery->queryNumVolumeElements(31), 0);
        EXPECT_EQ(pzQuery->queryVolumeElements(31, aiIds, aiIds, aiIds), 0);
        // A hard point without a node is reported through the id, which becomes -1; there is no
        // count to check.
        pzQuery->queryHardPointNode(55, &iId, adXyz);
        EXPECT_EQ(iId, -1);
        const int aiAsked[2] = {1, 6};
        // Rows of nodes that are not found must stay untouched, so the buffer is filled with 9
        // beforehand and all six values must still be 9 after asking for ids 1 and 6.
        double adRows[6] = {9, 9, 9, 9, 9, 9};
        CMeshDataQuery::queryNodes(2, aiAsked, adRows);
        EXPECT_EQ(std::vector<double>(adRows, adRows + 6), std::vector<double>(6, 9.0));
    }

    // Owned by the fixture and replaced inside one test. The entity pointers it carries stay
    // usable after a release, but not after the database is deleted, since the entities go with
    // it.
    FactoryMesh* m_pzMesh = nullptr;
};

}  // namespace

TEST_F(ReleasedMesh, QueriesAndOpenIteratorsAnswerEmptyAfterTheRelease)
{
    // The iterators have to be open before the release; opened later they would never have held a
    // deleted node.
    openIterators();
    CFeWorkSpace* pzDb = CFeWorkSpace::getInstance();
    pzDb->releaseMeshMemory();

    EXPECT_EQ(pzDb->queryNodeCount(), 0);
    EXPECT_EQ(pzDb->queryElementCount(), 0);
    EXPECT_EQ(pzDb->queryElementEdgeCount(), 0);
    EXPECT_EQ(pzDb->queryElementFaceCount(), 0);
    expectEmptyAnswers();

    // The entities stay filed, with empty lists.
    int iNode = 7;
    double adXyz[3];
    // Unlike the hard point query, a vertex without a node gives id 0. The starting value 7 shows
    // that the answer was really written.
    CMeshDataQuery::getInstance()->queryVertexNode(1, &iNode, adXyz);
    EXPECT_EQ(iNode, 0);
    // The database lookup takes 1 here, not the 21 with which the query object is asked.
    EXPECT_EQ(pzDb->findMeshFace(1), m_pzMesh->pzFace);
    for (IMeshGeometry* pzEntity : std::vector<IMeshGeometry*>{m_pzMesh->apVertices[1], m_pzMesh->pzEdge11,
                                                               m_pzMesh->pzEdge12, m_pzMesh->pzFace,
                                                               m_pzMesh->pzVolume}) {
        // The lists themselves must still exist, as they are dereferenced here; only their
        // contents are gone.
        EXPECT_TRUE(pzEntity->getNodeList()->empty());
        EXPECT_TRUE(pzEntity->getElementList()->empty());
    }
}

TEST_F(ReleasedMesh, NodeLinesForgetTheNodes)
{
    CFeWorkSpace* pzDb = CFeWorkSpace::getInstance();
    // Read before the release, because the node is deleted by it.
    const int iFirstId = m_pzMesh->apNodes[1]->queryId();
    ASSERT_EQ(m_pzMesh->pzLine->queryNumNodes(), 3);
    pzDb->releaseMeshMemory();

    // The line object outlives its nodes, so its id can still be read and the lookup must give
    // back the same pointer.
    INodeLine* pzLine = pzDb->findNodeLine(m_pzMesh->pzLine->queryId());
    ASSERT_EQ(pzLine, m_pzMesh->pzLine);
    EXPECT_EQ(pzLine->queryNumNodes(), 0);
    EXPECT_EQ(pzLine->getFirstNode(), nullptr);
    EXPECT_EQ(pzLine->getLastNode(), nullptr);
    EXPECT_EQ(pzLine->getNode(0), nullptr);

    // Ids start again at 1: a new node under the first node's old id belongs
    // to no line.
    const double p[3] = {5, 5, 5};
    INode* pzNew = CFemFactory::getInstance()->createNodeAtPoint(p);
    ASSERT_NE(pzNew, nullptr);
    // Without this match the next two checks would prove nothing: a line that still kept the old
    // id would claim the new node only if the ids are equal.
    EXPECT_EQ(pzNew->queryId(), iFirstId);
    EXPECT_EQ(findNodeLineOfNode(pzNew), nullptr);
    EXPECT_EQ(pzLine->getNextNode(pzNew), nullptr);
}

TEST_F(ReleasedMesh, LockedAndRememberedElementEdgesAreEmptiedWithTheEdges)
{
    // Release, clear and delete (the abort path) each delete the edges.
    enum class Way { Release, Clear, Delete };
    for (Way eWay : {Way::Release, Way::Clear, Way::Delete}) {
        SCOPED_TRACE(static_cast<int>(eWay));
        // The first round uses the mesh from SetUp. The later ones rebuild it, deleting the helper
        // before the database as TearDown does.
        if (eWay != Way::Release) {
            // A fresh database: the released one still holds the entities.
            delete m_pzMesh;
            CFeWorkSpace::deleteInstance();
            m_pzMesh = new FactoryMesh();
        }
        CFemFactory* pzFactory = CFemFactory::getInstance();
        const std::vector<IElementEdge*> zEdges = FactoryMesh::allElementEdges();
        // Guards against an empty list, with which the loop would add nothing and the later zeros
        // would hold trivially.
        ASSERT_GE(zEdges.size(), 3u);
        for (IElementEdge* pzEdge : zEdges) {
            addLockedElementEdge(pzEdge);
            pzFactory->rememberElementEdge(pzEdge);
        }
        // The locked set and the factory outlive the rounds, so these exact sizes also show that
        // nothing was left over from the round before.
        ASSERT_EQ(queryNumLockedElementEdges(), static_cast<int>(zEdges.size()));
        ASSERT_EQ(pzFactory->queryNumRememberedElementEdges(), static_cast<int>(zEdges.size()));

        switch (eWay) {
        case Way::Release:
            CFeWorkSpace::getInstance()->releaseMeshMemory();
            break;
        case Way::Clear:
            CFeWorkSpace::getInstance()->clear();
            break;
        case Way::Delete:
            CFeWorkSpace::deleteInstance();
            break;
        }
        EXPECT_EQ(queryNumLockedElementEdges(), 0);
        EXPECT_EQ(pzFactory->queryNumRememberedElementEdges(), 0);

        // The set itself stays: a new edge (its id starts again at 1) is not
        // locked until it is added, and then it is.
        const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
        // In the Delete round these calls run after the old database is gone, so they also show
        // that the same factory can go on creating entities.
        INode* pzA = pzFactory->createNodeAtPoint(a);
        INode* pzB = pzFactory->createNodeAtPoint(b);
        IElementEdge* pzEdge = pzFactory->createElementEdge(pzA, pzB, nullptr);
        ASSERT_NE(pzEdge, nullptr);
        EXPECT_EQ(pzEdge->queryId(), 1);
        EXPECT_FALSE(isLockedElementEdge(pzEdge));
        addLockedElementEdge(pzEdge);
        EXPECT_TRUE(isLockedElementEdge(pzEdge));
        pzFactory->rememberElementEdge(pzEdge);
        EXPECT_EQ(pzFactory->queryNumRememberedElementEdges(), 1);
        // A second release shows that emptying also works for an edge added after the first one,
        // and leaves both stores empty for the next round.
        CFeWorkSpace::getInstance()->releaseMeshMemory();
        EXPECT_EQ(queryNumLockedElementEdges(), 0);
    }
}

TEST_F(ReleasedMesh, DeletingTheDatabaseWithOpenIteratorsLeavesNothingBehind)
{
    openIterators();
    // The query object is not deleted here, so its open iterators outlive the database they were
    // created from.
    CFeWorkSpace::deleteInstance();
    // The entities went with the database; a fresh one answers empty.
    expectEmptyAnswers();
    EXPECT_EQ(queryNumLockedElementEdges(), 0);
}
