// Taking nodes, soft points and beams off a mesh edge: what the removal of
// the last own node resets, which deletions an edge refuses, and what
// deleteElements, deleteNodes and the soft-point deletions leave.
#include <map>

#include "CFeWorkSpace.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "IMeshFace.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "EdgeNodesFixture.h"
#include "ReferenceHardPoints.h"
#include "qorRunState.h"
#include "SuperMeshEdgeAdapter.h"

namespace {

// A super edge that records the soft-point ids it is told to forget.
struct RecordingSuperEdge : qorhost::SuperMeshEdgeAdapter {
    int queryId() const override { return 77; }
    int removeSoftPointId(int id) override
    {
        removed.push_back(id);
        return 0;
    }
    std::vector<int> removed;
};

// A shell element over the two nodes and a third one, so that beams can
// stand on the element edge between the two.
void shellUnder(CMeshEdge* e, INode* a, INode* b)
{
    double p[3] = {0, 0, 0};
    a->queryCoordinates(p);
    p[2] += 1.0;
    INode* apex = e->createNodeOnEdge(p);
    INode* tria[3] = {a, b, apex};
    ASSERT_NE(CFemFactory::getInstance()->createTria(tria), nullptr);
}

// A soft point of the given kind, owned by the edge.
ISoftPoint* softPointOn(CMeshEdge* e, int id, int kind, double t, const std::array<double, 3>& p)
{
    ISoftPoint* soft = e->createSoftPoint(id, p.data());
    soft->setKind(kind);
    auto* node = dynamic_cast<INode*>(soft);
    node->setThirdSize(t);
    node->setGeometry(e);
    e->addNode(node);
    return soft;
}

TEST_F(EdgeNodesTest, RemovingTheLastOwnNodeUnmarksATinyEdgeNotInUse)
{
    for (bool inUse : {false, true}) {
        SCOPED_TRACE(inUse);
        CMeshEdge* e = edge(inUse ? 1 : 0);
        if (inUse) {
            // A frozen face of the edge uses the collapse.
            host.meshFace.on_isFaceFrozen = [](int) { return true; };
            ASSERT_NE(factory().getMeshSurface(model.faces()[0].id, 0, 0), nullptr);
            ASSERT_GT(e->queryNumFaces(), 0);
        }
        INode* first = nodeAt(e, 0.3);
        INode* second = nodeAt(e, 0.6);
        e->setShortEdgeStatus(1);
        e->setFrozenDataLoaded(true);
        // Not the last: nothing is reset.
        EXPECT_EQ(e->removeNode(first), 0);
        EXPECT_TRUE(e->isFrozenDataLoaded());
        EXPECT_EQ(e->queryShortEdgeStatus(), 1);
        // A node the edge does not list changes nothing either.
        EXPECT_EQ(e->removeNode(first), 0);
        EXPECT_TRUE(e->isFrozenDataLoaded());
        EXPECT_EQ(e->removeNode(second), 0);
        EXPECT_TRUE(ownNodesOf(e).empty());
        EXPECT_FALSE(e->isFrozenDataLoaded());
        EXPECT_EQ(e->queryShortEdgeStatus(), inUse ? 1 : -1);
    }
}

TEST_F(EdgeNodesTest, DeleteNodeRefusals)
{
    attributes.frozenEdges.insert(edgeId(2));
    attributes.frozenEdges.insert(edgeId(3));
    use(qorhost::ReferenceGeometry::unitSquare());
    CFeWorkSpace* database = CFeWorkSpace::getInstance();

    // A plain edge deletes its node: out of the list and the database; the
    // object is the caller's to free.
    CMeshEdge* plain = edge(0);
    INode* node = nodeAt(plain, 0.5);
    const int id = node->queryId();
    EXPECT_EQ(plain->deleteNode(node), 0);
    EXPECT_TRUE(ownNodesOf(plain).empty());
    EXPECT_EQ(database->findNode(id), nullptr);
    delete node;
    EXPECT_EQ(plain->deleteNode(nullptr), 1);

    // Another edge's node.
    CMeshEdge* other = edge(1);
    INode* foreign = nodeAt(other, 0.5);
    EXPECT_EQ(plain->deleteNode(foreign), 1);
    EXPECT_EQ(ownNodesOf(other), std::vector<INode*>{foreign});

    // A node-sharing slave keeps whatever it has.
    other->setMasterEdge(plain);
    other->setSlaveKind(0);
    EXPECT_EQ(other->deleteNode(foreign), 1);
    EXPECT_EQ(ownNodesOf(other), std::vector<INode*>{foreign});

    // A frozen edge keeps its nodes but an unused mid node.
    CMeshEdge* frozen = edge(2);
    ASSERT_TRUE(frozen->isFrozen());
    INode* kept = nodeAt(frozen, 0.5);
    INode* mid = frozen->createDropMidNode(pointOn(frozen, 0.25).data());
    EXPECT_EQ(frozen->deleteNode(kept), 1);
    EXPECT_EQ(frozen->deleteNode(mid), 0);
    delete mid;
    EXPECT_EQ(ownNodesOf(frozen), std::vector<INode*>{kept});

    // A frozen node-copy slave may lose its nodes.
    CMeshEdge* copy = edge(3);
    INode* copied = nodeAt(copy, 0.5);
    copy->setMasterEdge(frozen);
    ASSERT_TRUE(copy->isNodeCopySlave());
    EXPECT_EQ(copy->deleteNode(copied), 0);
    delete copied;
    EXPECT_TRUE(ownNodesOf(copy).empty());
}

TEST_F(EdgeNodesTest, DeleteOwnNodeResetsNothingAndKeepsARefusedNode)
{
    CMeshEdge* e = edge(0);
    const std::vector<INode*> chain = meshLine(e, {0.25, 0.5});
    shellUnder(e, chain[0], chain[1]);  // the first interior node is in use
    INode* apex = ownNodesOf(e).back();
    e->setShortEdgeStatus(1);
    e->setFrozenDataLoaded(true);
    EXPECT_EQ(e->deleteOwnNode(chain[1]), 1);
    EXPECT_EQ(ownNodesOf(e), (std::vector<INode*>{chain[1], chain[2], apex}));
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    const int id = chain[2]->queryId();
    EXPECT_EQ(e->deleteOwnNode(chain[2]), 0);
    EXPECT_EQ(database->findNode(id), nullptr);
    EXPECT_EQ(ownNodesOf(e), (std::vector<INode*>{chain[1], apex}));
    EXPECT_EQ(e->deleteOwnNode(chain[0]), 1);  // the vertex's node
    // The edge's state stays as it was, even when the list empties.
    EXPECT_TRUE(e->isFrozenDataLoaded());
    EXPECT_EQ(e->queryShortEdgeStatus(), 1);
}

TEST_F(EdgeNodesTest, DeleteElementsReleasesEveryBeam)
{
    attributes.frozenEdges.insert(edgeId(1));
    use(qorhost::ReferenceGeometry::unitSquare());
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen);
        CMeshEdge* e = edge(frozen ? 1 : 0);
        const std::vector<INode*> chain = meshLine(e, {0.5});
        shellUnder(e, chain[0], chain[1]);
        shellUnder(e, chain[1], chain[2]);
        IElement* beams[2] = {};
        for (int k = 0; k < 2; ++k) {
            INode* pair[2] = {chain[static_cast<size_t>(k)], chain[static_cast<size_t>(k) + 1]};
            beams[k] = e->createBeamElement(pair);
            ASSERT_NE(beams[k], nullptr);
        }
        const int ids[2] = {beams[0]->queryId(), beams[1]->queryId()};
        EXPECT_EQ(e->deleteElements(false), frozen ? 1 : 0);
        EXPECT_EQ(e->queryNumElements(), frozen ? 2 : 0);
        for (int id : ids)
            EXPECT_EQ(database->findElement(id) != nullptr, frozen);
    }
}

TEST_F(EdgeNodesTest, DeleteNodesRefusesFrozenMeshedAndSharingEdges)
{
    attributes.frozenEdges.insert(edgeId(1));
    use(qorhost::ReferenceGeometry::unitSquare());
    CMeshEdge* frozen = edge(1);
    INode* kept = nodeAt(frozen, 0.5);
    EXPECT_EQ(frozen->deleteNodes(true), 1);
    EXPECT_EQ(ownNodesOf(frozen), std::vector<INode*>{kept});

    CMeshEdge* meshed = edge(0);
    const std::vector<INode*> chain = meshLine(meshed, {0.5});
    shellUnder(meshed, chain[0], chain[1]);
    INode* pair[2] = {chain[0], chain[1]};
    ASSERT_NE(meshed->createBeamElement(pair), nullptr);
    EXPECT_EQ(meshed->deleteNodes(true), 1);
    EXPECT_EQ(ownNodesOf(meshed).size(), 2u);

    CMeshEdge* sharing = edge(2);
    INode* own = nodeAt(sharing, 0.5);
    sharing->setMasterEdge(meshed);
    sharing->setSlaveKind(0);
    EXPECT_EQ(sharing->deleteNodes(true), 0);
    EXPECT_EQ(ownNodesOf(sharing), std::vector<INode*>{own});
}

TEST_F(EdgeNodesTest, DeleteNodesWhileSeedingKeepsTheSoftPoints)
{
    qorRunState::setBoundarySeedingState(1);
    CMeshEdge* e = edge(0);
    ISoftPoint* soft = softPointOn(e, 4, 0, 0.4, pointOn(e, 0.4));
    INode* free = nodeAt(e, 0.6);
    const int freeId = free->queryId();
    e->setShortEdgeStatus(1);
    e->setFrozenDataLoaded(true);
    e->setAuxCount(3);
    EXPECT_EQ(e->deleteNodes(true), 0);
    EXPECT_EQ(e->queryAuxCount(), 3);  // the intervals are left alone while seeding
    EXPECT_EQ(ownNodesOf(e), std::vector<INode*>{dynamic_cast<INode*>(soft)});
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(freeId), nullptr);
    // Only soft points left and no vertex nodes: the edge forgets its load
    // and its collapse.
    EXPECT_FALSE(e->isFrozenDataLoaded());
    EXPECT_EQ(e->queryShortEdgeStatus(), -1);
}

TEST_F(EdgeNodesTest, SoftPointsAreDeletedAndForgottenBySuperEdges)
{
    CMeshEdge* e = edge(0);
    RecordingSuperEdge superEdge;
    e->addSuperEdge(&superEdge);
    INode* plain = nodeAt(e, 0.5);
    ISoftPoint* kindOne = softPointOn(e, 11, 1, 0.2, pointOn(e, 0.2));
    softPointOn(e, 12, 2, 0.7, pointOn(e, 0.7));
    ISoftPoint* alsoOne = softPointOn(e, 13, 1, 0.9, pointOn(e, 0.9));
    CFeWorkSpace* database = CFeWorkSpace::getInstance();

    e->deleteSoftPointsOfType(2);
    EXPECT_EQ(superEdge.removed, std::vector<int>{12});
    EXPECT_EQ(database->findSoftPoint(12), nullptr);
    EXPECT_EQ(ownNodesOf(e),
              (std::vector<INode*>{plain, dynamic_cast<INode*>(kindOne), dynamic_cast<INode*>(alsoOne)}));

    e->deleteSoftPoints();
    EXPECT_EQ(superEdge.removed, (std::vector<int>{12, 11, 13}));
    EXPECT_EQ(database->findSoftPoint(11), nullptr);
    EXPECT_EQ(database->findSoftPoint(13), nullptr);
    EXPECT_EQ(ownNodesOf(e), std::vector<INode*>{plain});
    e->clearSuperEdges();
}

TEST_F(EdgeNodesTest, ADeletedSoftPointLeavesTheRegistry)
{
    CMeshEdge* e = edge(0);
    ISoftPoint* soft = softPointOn(e, 21, 0, 0.5, pointOn(e, 0.5));
    ASSERT_EQ(e->findSoftPoint(21), soft);
    EXPECT_EQ(e->deleteOwnNode(dynamic_cast<INode*>(soft)), 0);
    EXPECT_EQ(e->findSoftPoint(21), nullptr);
    EXPECT_TRUE(ownNodesOf(e).empty());
}

// With the interior nodes gone, the end nodes decide: meshed on both sides
// through one element the edge keeps its state; otherwise it forgets its
// load and, unless a meshed face uses it, its collapse.  (Seeding keeps
// the interval count out of it.)
TEST_F(EdgeNodesTest, DeleteNodesAsksTheEndNodesWhatToReset)
{
    qorRunState::setBoundarySeedingState(1);
    enum Ends { OneElement, TwoElements, OneUsed, NoInteriorNodes };
    for (Ends ends : {OneElement, TwoElements, OneUsed, NoInteriorNodes}) {
        SCOPED_TRACE(ends);
        CMeshEdge* e = edge(static_cast<size_t>(ends));
        if (ends != NoInteriorNodes) {
            const std::vector<INode*> chain = meshLine(e, {0.5});
            INode* start = chain.front();
            INode* end = chain.back();
            CFemFactory* fem = CFemFactory::getInstance();
            auto apex = [&](INode* at) {
                double p[3] = {0, 0, 0};
                at->queryCoordinates(p);
                p[2] += 1.0;
                return fem->createNodeAtPoint(p);
            };
            if (ends == OneElement) {
                INode* tria[3] = {start, end, apex(start)};
                ASSERT_NE(fem->createTria(tria), nullptr);
            } else {
                INode* first[3] = {start, apex(start), apex(start)};
                ASSERT_NE(fem->createTria(first), nullptr);
                if (ends == TwoElements) {
                    INode* second[3] = {end, apex(end), apex(end)};
                    ASSERT_NE(fem->createTria(second), nullptr);
                }
            }
        }
        e->setShortEdgeStatus(1);
        e->setFrozenDataLoaded(true);
        EXPECT_EQ(e->deleteNodes(false), 0);
        EXPECT_TRUE(ownNodesOf(e).empty());
        EXPECT_EQ(e->isFrozenDataLoaded(), ends == OneElement);
        EXPECT_EQ(e->queryShortEdgeStatus(), ends == OneElement ? 1 : -1);
        // Later edges share vertices with this one: let them start afresh.
        e->setShortEdgeStatus(2);
    }
}

// Host hard points stay; library hard points and plain nodes go unless in
// use.  An edge left with exactly its host hard points forgets its load;
// one that keeps a node in use does not.
TEST_F(EdgeNodesTest, DeleteNodesKeepsHostHardPointsAndNodesInUse)
{
    qorhost::ReferenceHardPoints hardPoints;
    hardPoints.edgeHardPoints[edgeId(0)] = {{31, {0.3, 0, 0}}, {32, {0.6, 0, 0}}};
    hardPoints.edgeHardPoints[edgeId(1)] = {{41, {1, 0.3, 0}}, {42, {1, 0.6, 0}}};
    hardPoints.install(host);
    qorRunState::setBoundarySeedingState(1);
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    for (bool keepInUse : {false, true}) {
        SCOPED_TRACE(keepInUse);
        CMeshEdge* e = edge(keepInUse ? 1 : 0);
        const int base = keepInUse ? 41 : 31;
        INode* host31 = e->createHardPointOnEdge(base, pointOn(e, 0.3).data());
        INode* host32 = e->createHardPointOnEdge(base + 1, pointOn(e, 0.6).data());
        INode* library = e->createHardPointOnEdge(0, pointOn(e, 0.8).data());
        ASSERT_NE(library, nullptr);
        ASSERT_EQ(dynamic_cast<IHardPoint*>(library)->queryAppId(), 0);
        const int libraryId = library->queryId();
        INode* free = nodeAt(e, 0.5);
        const int freeId = free->queryId();
        std::vector<INode*> expected{host31, host32};
        if (keepInUse) {
            INode* used = nodeAt(e, 0.7);
            shellUnder(e, used, host32);
            expected = ownNodesOf(e);  // with the shell's apex node, in use too
            expected.erase(std::find(expected.begin(), expected.end(), library));
            expected.erase(std::find(expected.begin(), expected.end(), free));
        }
        e->setFrozenDataLoaded(true);
        EXPECT_EQ(e->deleteNodes(true), 0);
        EXPECT_EQ(ownNodesOf(e), expected);
        EXPECT_EQ(database->findNode(libraryId), nullptr);
        EXPECT_EQ(database->findNode(freeId), nullptr);
        EXPECT_EQ(e->isFrozenDataLoaded(), keepInUse);
    }
}

// Outside seeding the edge's interval state is reset too; deleteElements
// with nodes ends in deleteNodes.
TEST_F(EdgeNodesTest, DeletingTheMeshResetsTheIntervals)
{
    CMeshEdge* e = edge(0);
    const std::vector<INode*> chain = meshLine(e, {0.5});
    shellUnder(e, chain[0], chain[1]);
    INode* pair[2] = {chain[0], chain[1]};
    ASSERT_NE(e->createBeamElement(pair), nullptr);
    INode* apex = ownNodesOf(e).back();
    e->setAuxCount(3);
    EXPECT_EQ(e->deleteElements(true), 0);
    EXPECT_EQ(e->queryNumElements(), 0);
    EXPECT_EQ(e->queryAuxCount(), 0);
    // The shell still holds both interior nodes.
    EXPECT_EQ(ownNodesOf(e), (std::vector<INode*>{chain[1], apex}));
}

}  // namespace
