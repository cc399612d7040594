// Virtual faces made by the mesh-geometry factory: ids over one base face,
// reached through the base face only, their loop family and bounding edges,
// the edges the base face adopts, and what a block takes from its base face.
#include <memory>
#include <set>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "VirtualFaceFixture.h"

namespace {

TEST_F(VirtualFaceTest, TwoBlocksOverOneFaceGetIdsOneAndTwoAndAreReachedThroughItOnly)
{
    const int facesBefore = CFeWorkSpace::getInstance()->queryMeshFaceCount();
    IMeshFace* first = newBlock();
    IMeshFace* second = newBlock();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->queryId(), 1);
    EXPECT_EQ(second->queryId(), 2);

    EXPECT_EQ(virtualFacesOf(base), (std::vector<IMeshFace*>{first, second}));
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshFaceCount(), facesBefore);
    EXPECT_NE(CFeWorkSpace::getInstance()->findMeshFace(1), first);
    EXPECT_NE(CFeWorkSpace::getInstance()->findMeshFace(2), second);

    // Identity and geometry come from the base face.
    EXPECT_TRUE(first->isVirtual());
    EXPECT_EQ(first->queryBaseFace(), base);
    EXPECT_EQ(first->queryAppId(), baseId);
    EXPECT_EQ(first->queryUserId(), base->queryUserId());
    EXPECT_EQ(first->queryGeomFace(), base->queryGeomFace());
}

TEST_F(VirtualFaceTest, BlockHoldsItsLoopFamilyAndTheLoopEdgesInOrderOnce)
{
    // The first edge stands twice in the loop: the block lists it once.
    std::vector<IMeshEdge*> edges = baseEdges;
    edges.push_back(baseEdges[0]);
    IMeshLoop* loop = loopOver(edges);
    IMeshFace* block = factory().createMeshVirtualFace(base, 1, &loop, 0);
    ASSERT_NE(block, nullptr);

    ASSERT_EQ(block->queryNumLoopFamilies(), 1);
    IMeshLoopFamily* family = nullptr;
    ASSERT_EQ(block->getLoopFamilies(&family), 1);
    EXPECT_EQ(family->queryFace(), block);
    EXPECT_EQ(loopsOf(block), std::vector<IMeshLoop*>{loop});

    std::vector<IMeshEdge*> got;
    block->getEdgeVector(got);
    EXPECT_EQ(got, baseEdges);
    EXPECT_EQ(block->queryNumEdges(), 4);
    for (IMeshEdge* edge : baseEdges) {
        EXPECT_TRUE(block->hasEdge(edge));
        EXPECT_TRUE(edge->isUsedByFace(block)) << edge->queryAppId();
    }
    // The base face keeps its own edges, loops and no virtual edges.
    EXPECT_EQ(base->queryNumEdges(), 4);
    EXPECT_EQ(base->queryNumVirtualEdges(), 0);

    // Adding an edge already listed changes nothing.
    block->addEdge(baseEdges[2]);
    block->getEdgeVector(got);
    EXPECT_EQ(got, baseEdges);
}

TEST_F(VirtualFaceTest, AdoptingFormHandsOnlyTheSetsOwnEdgesToTheBaseFace)
{
    // Two virtual edges in the loop; the set holds the first itself and,
    // for the second, another edge with the same id.
    auto* adopted = new RecordingVirtualEdge(901);
    auto kept = std::make_unique<RecordingVirtualEdge>(902);
    RecordingVirtualEdge sameIdAsKept(902);
    std::vector<IMeshEdge*> edges = {baseEdges[0], adopted, kept.get()};
    IMeshLoop* loop = loopOver(edges);
    MeshEdgeIdSet set = {adopted, &sameIdAsKept};

    IMeshFace* block = factory().createMeshVirtualFaceAdoptingEdges(base, 1, &loop, set, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(virtualEdgesOf(base), std::vector<IMeshEdge*>{adopted});
    EXPECT_EQ(block->queryNumEdges(), 3);
    EXPECT_EQ(adopted->faces, std::vector<IMeshFace*>{block});
    EXPECT_EQ(kept->faces, std::vector<IMeshFace*>{block});
    EXPECT_EQ(sameIdAsKept.faces.size(), 0u);
    // The base face owns the adopted edge from now on (it deletes it); the
    // other one stays the test's.
}

TEST_F(VirtualFaceTest, BaseFaceThatIsNoPlainFaceGivesNoBlock)
{
    IMeshFace* block = newBlock();
    ASSERT_NE(block, nullptr);
    IMeshLoop* loop = loopOver(baseEdges);
    EXPECT_EQ(factory().createMeshVirtualFace(block, 1, &loop, 0), nullptr);
    EXPECT_EQ(factory().createMeshVirtualFace(nullptr, 1, &loop, 0), nullptr);
    EXPECT_EQ(block->queryNumVirtualFaces(), 0);
    delete loop;
}

TEST_F(VirtualFaceTest, NewBlockUsesTheBaseFacesLoadedMapAndForwardsGeometryAnswers)
{
    base->setLoadedTriangleMap(new SizedCountedMap(mapsDeleted));
    IMeshFace* block = newBlock();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getTriangleMap(), base->getLoadedTriangleMap());
    EXPECT_EQ(block->getLoadedTriangleMap(), base->getLoadedTriangleMap());

    // Element type and order are the base face's, in both directions.
    block->setElementType(4);
    block->setElementOrder(2);
    EXPECT_EQ(base->queryElementType(), 4);
    EXPECT_EQ(base->queryElementOrder(), 2);
    base->setElementType(3);
    EXPECT_EQ(block->queryElementType(), 3);
}

}  // namespace

namespace {

TEST_F(VirtualFaceTest, NewBlockTakesTheNodeLoopMethodAndTheSmartSizeMark)
{
    IMeshFace* plain = newBlock();
    EXPECT_EQ(plain->queryMeshingMethod(), 2);
    EXPECT_FALSE(plain->isSmartSizeTriggered());

    base->setMeshingMethod(5);
    qorOptionCache::overrideSizeControlOption(3);
    IMeshFace* marked = newBlock();
    EXPECT_EQ(marked->queryMeshingMethod(), 5);
    EXPECT_TRUE(marked->isSmartSizeTriggered());
    EXPECT_EQ(marked->queryId(), 2);
}

}  // namespace
