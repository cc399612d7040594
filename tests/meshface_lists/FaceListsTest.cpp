// The face's lists: nodes and soft points, elements, loop families, bounding
// edges, triangle maps and the entity lists meshing steps leave on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CMeshLoop.h"
#include "CMeshLoopFamily.h"
#include "FaceListsFixture.h"
#include "IElement.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "TriangleMapDoubles.h"

namespace {

using qorhost::ReferenceGeometry;

// A triangle map that counts its deletions and keeps the size it was given.
struct CountedMap : CountedTriangleMap {
    using CountedTriangleMap::CountedTriangleMap;
    void SetTargetSize(double size) override { dTargetSize = size; }
    double dTargetSize = -1.0;
};

// The face's element size belongs to its host attributes; this face answers
// a fixed one so that the map tests stand on their own.
struct SizedFace : CMeshSurface {
    using CMeshSurface::CMeshSurface;
    int queryElementSize(double* size) override
    {
        *size = 2.5;
        return 0;
    }
};

class FaceLists : public FaceListsTest {
protected:
    void SetUp() override
    {
        FaceListsTest::SetUp();
        use(ReferenceGeometry::squarePlateWithSquareHole());
    }

    INode* plainNode(IMeshFace* face, double x)
    {
        const double p[3] = {x, 1.0, 0.0};
        return face->createNodeAtPoint(p);
    }
    ISoftPoint* softPoint(IMeshFace* face, double x, int kind)
    {
        const double p[3] = {x, 2.0, 0.0};
        ISoftPoint* pzPoint = face->createSoftPoint(0, p);
        if (pzPoint != nullptr)
            pzPoint->setKind(kind);
        return pzPoint;
    }

    // The mesh edges of one loop of the model's face, and their senses.
    std::vector<IMeshEdge*> loopEdges(size_t loop, std::vector<int>& senses)
    {
        const ReferenceGeometry::Loop& zLoop = model.faces()[0].loops[loop];
        std::vector<IMeshEdge*> zEdges;
        for (int id : zLoop.edges)
            zEdges.push_back(factory().getMeshEdge(id));
        senses = zLoop.senses;
        return zEdges;
    }
};

TEST_F(FaceLists, SoftPointsAreReadFromTheFrontOfTheNodeList)
{
    // A plain node first: the soft points behind it are counted but not
    // handed out.
    CMeshSurface* pzFace = newFace(1);
    ASSERT_NE(plainNode(pzFace, 0.0), nullptr);
    ASSERT_NE(softPoint(pzFace, 1.0, 4), nullptr);
    ASSERT_NE(softPoint(pzFace, 2.0, 4), nullptr);
    ISoftPoint* apOut[4] = {nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(pzFace->getSoftPoints(apOut), 0);
    EXPECT_EQ(apOut[0], nullptr);
    EXPECT_EQ(pzFace->getSoftPointsOfKind(4, apOut), 0);
    EXPECT_EQ(pzFace->countSoftPoints(), 2);
    EXPECT_EQ(pzFace->countSoftPointsOfKind(4), 2);

    // Soft points first: they are copied up to the first plain node.
    CMeshSurface* pzOther = newFace(2);
    ISoftPoint* pzA = softPoint(pzOther, 3.0, 4);
    ISoftPoint* pzB = softPoint(pzOther, 4.0, 7);
    ASSERT_NE(plainNode(pzOther, 5.0), nullptr);
    ASSERT_NE(softPoint(pzOther, 6.0, 4), nullptr);
    EXPECT_EQ(pzOther->getSoftPoints(apOut), 2);
    EXPECT_EQ(apOut[0], pzA);
    EXPECT_EQ(apOut[1], pzB);
    EXPECT_EQ(pzOther->getSoftPointsOfKind(7, apOut), 1);
    EXPECT_EQ(apOut[0], pzB);
    EXPECT_EQ(pzOther->countSoftPoints(), 3);
    EXPECT_EQ(pzOther->countSoftPointsOfKind(4), 2);
    EXPECT_EQ(pzOther->queryNumNodes(), 4);
}

TEST_F(FaceLists, NodesMadeThroughEitherInterfaceBelongToTheFace)
{
    CMeshSurface* pzFace = newFace(1);
    IMeshGeometry* pzGeometry = pzFace;
    const double p[3] = {1.0, 1.0, 0.0};
    INode* pzA = pzFace->createNodeAtPoint(p);
    INode* pzB = pzGeometry->createNodeWithIdAtPoint(900, p);
    ASSERT_NE(pzA, nullptr);
    ASSERT_NE(pzB, nullptr);
    EXPECT_EQ(pzB->queryId(), 900);
    EXPECT_EQ(pzA->queryGeometry(), pzGeometry);
    EXPECT_EQ(pzB->queryGeometry(), pzGeometry);
    INode* apOut[2] = {nullptr, nullptr};
    ASSERT_EQ(pzFace->getNodes(apOut), 2);
    EXPECT_EQ(apOut[0], pzA);
    EXPECT_EQ(apOut[1], pzB);
    EXPECT_EQ(pzFace->queryNumCornerNodes(), 2);

    // Own nodes come out once each, in ascending node id.
    EXPECT_EQ(pzFace->queryNumAllNodes(), 2);
    ASSERT_EQ(pzFace->getAllNodes(apOut), 2);
    EXPECT_LT(apOut[0]->queryId(), apOut[1]->queryId());

    // Deleting goes only for a node of this face.
    CMeshSurface* pzOther = newFace(2);
    EXPECT_EQ(pzOther->deleteNode(pzA), 1);
    EXPECT_EQ(pzFace->queryNumNodes(), 2);
    EXPECT_EQ(pzGeometry->deleteNode(pzA), 0);
    ASSERT_EQ(pzFace->queryNumNodes(), 1);
    EXPECT_EQ(pzFace->getNodes(apOut), 1);
    EXPECT_EQ(apOut[0], pzB);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(pzA->queryId()), nullptr);
    // The database no longer holds the node: it is the caller's to free.
    delete pzA;
}

TEST_F(FaceLists, AnElementIsDeletedOnlyByItsOwnFace)
{
    CMeshSurface* pzFace = newFace(1);
    CMeshSurface* pzOther = newFace(2);
    INode* apNodes[4] = {plainNode(pzFace, 0.0), plainNode(pzFace, 1.0), nullptr, nullptr};
    const double p2[3] = {1.0, 2.0, 0.0}, p3[3] = {0.0, 2.0, 0.0};
    apNodes[2] = pzFace->createNodeAtPoint(p2);
    apNodes[3] = pzFace->createNodeAtPoint(p3);
    IElement* pzQuad = pzFace->createElementOnFace(77, apNodes, false);
    ASSERT_NE(pzQuad, nullptr);
    EXPECT_EQ(pzQuad->queryOwner(), static_cast<IMeshGeometry*>(pzFace));
    EXPECT_EQ(pzFace->getElement(0), pzQuad);

    EXPECT_EQ(pzOther->deleteElement(pzQuad), 1);
    EXPECT_EQ(pzOther->deleteElement(nullptr), 1);
    EXPECT_EQ(pzFace->queryNumElements(), 1);
    EXPECT_EQ(pzOther->queryNumElements(), 0);
    EXPECT_NE(CFeWorkSpace::getInstance()->findElement(77), nullptr);

    EXPECT_EQ(pzFace->deleteElement(pzQuad), 0);
    EXPECT_EQ(pzFace->queryNumElements(), 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findElement(77), nullptr);
    if (pzQuad->release(true) == 0)
        delete pzQuad;
}

TEST_F(FaceLists, StoringTheMapTheFaceHoldsDeletesNothing)
{
    int iDeleted = 0;
    SizedFace* pzFace = newFace<SizedFace>(1);
    auto* pzLoaded = new CountedMap(iDeleted);
    pzFace->setLoadedTriangleMap(pzLoaded);
    EXPECT_DOUBLE_EQ(pzLoaded->dTargetSize, 2.5);
    EXPECT_EQ(pzFace->getTriangleMap(), nullptr);

    // The loaded map made current, and stored again: nothing goes.
    pzFace->setTriangleMap(pzLoaded);
    pzFace->setTriangleMap(pzLoaded);
    EXPECT_EQ(iDeleted, 0);
    EXPECT_EQ(pzFace->getTriangleMap(), pzLoaded);

    // A replacement leaves the loaded map alone; storing the replacement
    // again keeps it.
    auto* pzReplacement = new CountedMap(iDeleted);
    pzFace->setTriangleMap(pzReplacement);
    EXPECT_EQ(iDeleted, 0);
    pzFace->setTriangleMap(pzReplacement);
    EXPECT_EQ(iDeleted, 0);
    EXPECT_EQ(pzFace->getTriangleMap(), pzReplacement);
    EXPECT_DOUBLE_EQ(pzReplacement->dTargetSize, 2.5);

    // The next map replaces it and deletes it; the loaded map stays.
    pzFace->setTriangleMap(pzLoaded);
    EXPECT_EQ(iDeleted, 1);
    EXPECT_EQ(pzFace->getLoadedTriangleMap(), pzLoaded);
}

TEST_F(FaceLists, LoopFamiliesEdgesAndVolumes)
{
    CMeshSurface* pzFace = newFace(1);
    std::vector<int> zOuterSenses, zHoleSenses;
    std::vector<IMeshEdge*> zOuter = loopEdges(0, zOuterSenses);
    std::vector<IMeshEdge*> zHole = loopEdges(1, zHoleSenses);
    IMeshLoop* apLoops[2] = {
        new CMeshLoop(static_cast<int>(zOuter.size()), zOuter.data(), zOuterSenses.data()),
        new CMeshLoop(static_cast<int>(zHole.size()), zHole.data(), zHoleSenses.data())};
    auto* pzFamily = new CMeshLoopFamily(2, apLoops);
    EXPECT_EQ(pzFace->queryNumLoops(), 0);
    pzFace->addLoopFamily(nullptr);
    pzFace->addLoopFamily(pzFamily);
    EXPECT_EQ(pzFamily->queryFace(), pzFace);
    EXPECT_EQ(pzFace->queryNumLoopFamilies(), 1);
    IMeshLoopFamily* apFamilies[2] = {nullptr, nullptr};
    EXPECT_EQ(pzFace->getLoopFamilies(apFamilies), 1);
    EXPECT_EQ(apFamilies[0], pzFamily);
    ASSERT_EQ(pzFace->queryNumLoops(), 2);
    IMeshLoop* apOut[2] = {nullptr, nullptr};
    EXPECT_EQ(pzFace->getLoops(apOut), 2);

    for (IMeshEdge* pzEdge : zOuter)
        pzFace->addEdge(pzEdge);
    for (IMeshEdge* pzEdge : zHole)
        pzFace->addEdge(pzEdge);
    pzFace->addEdge(nullptr);
    ASSERT_EQ(pzFace->queryNumEdges(), 8);
    std::vector<IMeshEdge*> zEdges;
    pzFace->getEdgeVector(zEdges);
    ASSERT_EQ(zEdges.size(), 8u);
    EXPECT_EQ(zEdges[0], zOuter[0]);
    for (IMeshEdge* pzEdge : zEdges) {
        EXPECT_TRUE(pzFace->hasEdge(pzEdge));
        EXPECT_EQ(pzEdge->queryNumFaces(), 1);
    }
    // The senses are the loops' own; an edge of no loop has none.
    EXPECT_EQ(pzFace->queryEdgeSense(zOuter[0]), zOuterSenses[0]);
    EXPECT_EQ(pzFace->queryEdgeSense(zHole[1]), zHoleSenses[1]);
    EXPECT_TRUE(pzFace->areLoopsClosed());
    CMeshSurface* pzOther = newFace(2);
    EXPECT_FALSE(pzOther->hasEdge(zOuter[0]));
    EXPECT_EQ(pzOther->queryEdgeSense(zOuter[0]), 0);

    EXPECT_EQ(pzFace->queryNumVolumes(), 0);
    pzFace->addVolume(nullptr);
    EXPECT_EQ(pzFace->queryNumVolumes(), 0);
}

TEST_F(FaceLists, ReferencedListsKeepTheOrderOfWhatStays)
{
    CMeshSurface* pzFace = newFace(1);
    IMeshVertex* pzA = factory().getMeshVertex(model.vertices()[0].id);
    IMeshVertex* pzB = factory().getMeshVertex(model.vertices()[1].id);
    IMeshVertex* pzC = factory().getMeshVertex(model.vertices()[2].id);
    bool bRemoved = true;

    // The only entry: removed, flag set.
    pzFace->addLatestSplitEdge(pzA);
    pzFace->removeLatestSplitEdge(pzA, &bRemoved);
    EXPECT_TRUE(bRemoved);
    EXPECT_EQ(pzFace->queryNumLatestSplitEdges(), 0);

    // An absent vertex: unchanged, flag clear.
    IMeshVertex* const apVertices[3] = {pzA, pzB, pzC};
    pzFace->addLatestSplitEdges(3, apVertices);
    pzFace->removeLatestSplitEdge(factory().getMeshVertex(model.vertices()[3].id), &bRemoved);
    EXPECT_FALSE(bRemoved);
    EXPECT_EQ(pzFace->queryNumLatestSplitEdges(), 3);
    pzFace->removeLatestSplitEdge(pzB, &bRemoved);
    EXPECT_TRUE(bRemoved);
    IMeshVertex* apOut[3] = {nullptr, nullptr, nullptr};
    ASSERT_EQ(pzFace->getLatestSplitEdges(apOut), 2);
    EXPECT_EQ(apOut[0], pzA);
    EXPECT_EQ(apOut[1], pzC);

    // The split-vertex list keeps duplicates.
    pzFace->addSplitEdges(3, apVertices);
    pzFace->addSplitEdge(pzA);
    EXPECT_EQ(pzFace->queryNumSplitEdges(), 4);
    pzFace->clearSplitEdges();
    EXPECT_EQ(pzFace->queryNumSplitEdges(), 0);

    IMeshEdge* pzEdgeA = factory().getMeshEdge(model.edges()[0].id);
    IMeshEdge* pzEdgeB = factory().getMeshEdge(model.edges()[1].id);
    IMeshEdge* const apEdges[2] = {pzEdgeA, pzEdgeB};

    // A real edge is no virtual edge: it is not taken out of that list.
    pzFace->addVirtualEdges(1, apEdges);
    pzFace->removeVirtualEdge(pzEdgeA);
    EXPECT_EQ(pzFace->queryNumVirtualEdges(), 1);
    pzFace->clearVirtualEdges();
    EXPECT_EQ(pzFace->queryNumVirtualEdges(), 0);

    // Clearing the ridge curves marks them cleared without deleting them.
    pzFace->addRidgeCurves(2, apEdges);
    pzFace->removeRidgeCurve(pzEdgeA);
    IMeshEdge* apCurves[2] = {nullptr, nullptr};
    ASSERT_EQ(pzFace->getRidgeCurves(apCurves), 1);
    EXPECT_EQ(apCurves[0], pzEdgeB);
    pzFace->clearRidgeCurves();
    EXPECT_EQ(pzFace->queryNumRidgeCurves(), 0);
    EXPECT_EQ(pzEdgeA->queryNumFaces(), 0);
}

TEST_F(FaceLists, CornersKeepTheirSlots)
{
    CMeshSurface* pzFace = newFace(1);
    IMeshVertex* pzA = factory().getMeshVertex(model.vertices()[0].id);
    IMeshVertex* pzB = factory().getMeshVertex(model.vertices()[1].id);
    IMeshVertex* pzC = factory().getMeshVertex(model.vertices()[2].id);
    ASSERT_NE(pzA, nullptr);
    ASSERT_NE(pzC, nullptr);

    // Null entries leave their slot; n <= 0 means all four.
    IMeshVertex* const apFirst[4] = {pzA, nullptr, pzC, nullptr};
    pzFace->setCorners(apFirst, 0);
    IMeshVertex* const apSecond[2] = {nullptr, pzB};
    pzFace->setCorners(apSecond, 2);
    IMeshVertex* apOut[4] = {nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(pzFace->getCorners(apOut), 3);
    EXPECT_EQ(apOut[0], pzA);
    EXPECT_EQ(apOut[1], pzB);
    EXPECT_EQ(apOut[2], pzC);

    // Ids by slot; the empty slot's entry is left as it was.
    int aiIds[4] = {-7, -7, -7, -7};
    EXPECT_EQ(pzFace->getCornerIds(aiIds), 3);
    EXPECT_EQ(aiIds[0], pzA->queryAppId());
    EXPECT_EQ(aiIds[1], pzB->queryAppId());
    EXPECT_EQ(aiIds[2], pzC->queryAppId());
    EXPECT_EQ(aiIds[3], -7);
}

TEST_F(FaceLists, QuadSplittingWithoutElementsChangesNothing)
{
    CMeshSurface* pzFace = newFace(1);
    EXPECT_EQ(pzFace->splitQuadsToTrias(0), 0);
    EXPECT_EQ(pzFace->queryNumElements(), 0);
}

// Boundary filtering of interior hard points is another part's work; this
// face keeps every point the host gives.
struct KeepingFace : CMeshSurface {
    using CMeshSurface::CMeshSurface;
    void removePointsNearBoundary(int*, int*, double*, double) override {}
};

TEST_F(FaceLists, CoincidentHostHardPointsCountOnce)
{
    // Points 3e-4 apart in each coordinate coincide (squares below 2^-23);
    // 4e-4 apart in one coordinate they do not.
    host.meshFace.on_queryNumInteriorHardPoints = [](int) { return 3; };
    host.meshFace.on_getInteriorHardPoints = [](int, int* ids, double* xyz) {
        const double adPoints[9] = {1.0, 1.0, 0.0, 1.0003, 1.0003, 0.0003, 1.0004, 1.0, 0.0};
        for (int i = 0; i < 3; ++i)
            ids[i] = 10 + i;
        std::copy(adPoints, adPoints + 9, xyz);
        return 3;
    };
    KeepingFace* pzFace = newFace<KeepingFace>(1);
    EXPECT_EQ(pzFace->queryNumInteriorHardPoints(), 2);
    EXPECT_EQ(pzFace->queryNumInteriorHardPoints(), 2);
    EXPECT_EQ(host.meshFace.calls("getInteriorHardPoints"), 1);
    int aiIds[3] = {0, 0, 0};
    double adXyz[9] = {};
    double adSizes[3] = {};
    ASSERT_EQ(pzFace->queryInteriorHardPoints(aiIds, adXyz, adSizes), 2);
    EXPECT_EQ(aiIds[0], 10);
    EXPECT_EQ(aiIds[1], 12);
    EXPECT_DOUBLE_EQ(adXyz[3], 1.0004);

    // No own hard-point node yet: the list is padded with nulls.
    HardPointList zNodes;
    pzFace->getHardPointNodes(zNodes);
    ASSERT_EQ(zNodes.size(), 2u);
    EXPECT_EQ(zNodes[0], nullptr);
    EXPECT_FALSE(pzFace->hasHardPoints(1));
    EXPECT_FALSE(pzFace->hasHardPoints(7));
}

// A face whose boundary filtering fails.
struct FailingFace : CMeshSurface {
    using CMeshSurface::CMeshSurface;
    void removePointsNearBoundary(int*, int*, double*, double) override { throw 1; }
};

TEST_F(FaceLists, AFailedHardPointCountStaysUnknown)
{
    // The points cannot be filtered: the count is unknown and asked again
    // next time; the hard-point node list stays empty.
    host.meshFace.on_queryNumInteriorHardPoints = [](int) { return 1; };
    host.meshFace.on_getInteriorHardPoints = [](int, int* ids, double* xyz) {
        ids[0] = 5;
        xyz[0] = xyz[1] = xyz[2] = 1.0;
        return 1;
    };
    FailingFace* pzFace = newFace<FailingFace>(1);
    EXPECT_EQ(pzFace->queryNumInteriorHardPoints(), -1);
    HardPointList zNodes;
    pzFace->getHardPointNodes(zNodes);
    EXPECT_TRUE(zNodes.empty());
    EXPECT_EQ(host.meshFace.calls("getInteriorHardPoints"), 2);
}

TEST_F(FaceLists, APromotedCornerLeadsAndTheBoxCornersFollow)
{
    CMeshSurface* pzFace = newFace(1);
    IMeshVertex* apV[3];
    for (int i = 0; i < 3; ++i)
        apV[i] = factory().getMeshVertex(model.vertices()[static_cast<size_t>(i)].id);
    pzFace->setCorners(apV, 3);
    const double adFirst[4] = {1.0, 2.0, 3.0, 4.0}, adSecond[4] = {10.0, 20.0, 30.0, 40.0};
    pzFace->setBoxCorners(4, adFirst, adSecond);

    IMeshVertex* apOut[4] = {nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(pzFace->promoteCorner(apV[2], apOut, 0), 4);
    EXPECT_EQ(apOut[0], apV[2]);
    EXPECT_EQ(apOut[1], apV[0]);
    EXPECT_EQ(apOut[2], apV[1]);
    IMeshVertex* apCorners[4] = {nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(pzFace->getCorners(apCorners), 3);
    EXPECT_EQ(apCorners[0], apV[2]);
    double adA[6] = {}, adB[6] = {};
    EXPECT_EQ(pzFace->getBoxCorners(adA, adB), 4);
    EXPECT_DOUBLE_EQ(adA[0], 3.0);
    EXPECT_DOUBLE_EQ(adA[1], 1.0);
    EXPECT_DOUBLE_EQ(adA[2], 2.0);
    EXPECT_DOUBLE_EQ(adA[3], 4.0);
    EXPECT_DOUBLE_EQ(adB[0], 30.0);

    // A corner the face does not hold changes neither corners nor boxes.
    IMeshVertex* pzOther = factory().getMeshVertex(model.vertices()[3].id);
    EXPECT_EQ(pzFace->promoteCorner(pzOther, apOut, 0), 4);
    EXPECT_EQ(pzFace->getBoxCorners(adA, adB), 4);
    EXPECT_DOUBLE_EQ(adA[0], 3.0);
    ASSERT_EQ(pzFace->getCorners(apCorners), 3);
    EXPECT_EQ(apCorners[0], apV[2]);
}

TEST_F(FaceLists, LoopRecordsAreKeptOnlyOnAnnularAndCircularFaces)
{
    CMeshSurface* pzFace = newFace(1);
    int aiA = 1, aiB = 2, aiC = 3;
    const double adXyz[6] = {1, 2, 3, 4, 5, 6};
    void* const apFirst[2] = {&aiA, &aiB};
    void* const apSecond[2] = {&aiB, &aiC};
    double adOut[6] = {};
    void* apOutA[2] = {nullptr, nullptr};
    void* apOutB[2] = {nullptr, nullptr};

    pzFace->setAnnularRecord(2, adXyz, apFirst, apSecond);
    pzFace->setCircularRecord(2, adXyz, apFirst, apSecond);
    pzFace->setAnnular();
    EXPECT_EQ(pzFace->getAnnularData(adOut, apOutA, apOutB), 0);

    pzFace->setAnnularRecord(2, adXyz, apFirst, apSecond);
    // A second record replaces the first.
    pzFace->setAnnularRecord(1, adXyz + 3, apSecond, apFirst);
    ASSERT_EQ(pzFace->getAnnularData(adOut, apOutA, apOutB), 1);
    EXPECT_DOUBLE_EQ(adOut[0], 4.0);
    EXPECT_EQ(apOutA[0], &aiB);
    EXPECT_EQ(apOutB[0], &aiA);

    pzFace->setCircular();
    pzFace->setCircularRecord(2, adXyz, apFirst, apSecond);
    ASSERT_EQ(pzFace->getCircularData(adOut, apOutA, apOutB), 2);
    EXPECT_EQ(apOutB[1], &aiC);
}

}  // namespace
