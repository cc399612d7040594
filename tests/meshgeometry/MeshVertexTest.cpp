// Mesh vertices over the reference host: node creation and binding, host
// sizes and frozen labels, lists and pairs, clones without a cloned vertex,
// and node creation through the mesh-geometry base.
#include "CFeWorkSpace.h"
#include "CMeshVertex.h"
#include "CMeshVertexClone.h"
#include "IMeshFace.h"
#include "INode.h"
#include "MeshGeometryFixture.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"

using qorhost::ReferenceGeometry;

namespace {

class MeshVertexTest : public MeshGeometryTest {
protected:
    IMeshVertex* vertex(size_t index) { return factory().getMeshVertex(model.vertices()[index].id); }
};

TEST_F(MeshVertexTest, EveryCreationOnAVertexWithANodeReturnsIt)
{
    use(ReferenceGeometry::unitSquare());
    IMeshVertex* v = vertex(2);
    ASSERT_EQ(v->queryNode(), nullptr);
    INode* node = v->createNode(nullptr);
    ASSERT_NE(node, nullptr);
    // Made at the vertex and bound to it.
    const auto xyz = node->queryCoordinates();
    EXPECT_DOUBLE_EQ(xyz[0], model.vertices()[2].p[0]);
    EXPECT_DOUBLE_EQ(xyz[1], model.vertices()[2].p[1]);
    auto* geometry = dynamic_cast<IMeshGeometry*>(v);
    EXPECT_EQ(node->queryGeometry(), geometry);
    const double elsewhere[3] = {9.0, 9.0, 9.0};
    EXPECT_EQ(v->createNode(elsewhere), node);
    EXPECT_EQ(v->createNodeWithLabel(777), node);
    EXPECT_EQ(v->createHardPointNode(5), node);
    EXPECT_EQ(geometry->createNodeAtPoint(elsewhere), node);
    v->loadNodeWithLabel(778);
    EXPECT_EQ(v->queryNode(), node);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(777), nullptr);
    ASSERT_EQ(geometry->getNodeList()->size(), 1u);
    EXPECT_EQ((*geometry->getNodeList())[0], node);

    // A node with a prescribed label takes that id.
    IMeshVertex* other = vertex(3);
    INode* labelled = other->createNodeWithLabel(42);
    ASSERT_NE(labelled, nullptr);
    EXPECT_EQ(labelled->queryId(), 42);
    // The vertex forgets a node it releases.
    EXPECT_EQ(other->releaseNode(labelled), 0);
    EXPECT_EQ(other->queryNode(), nullptr);
    EXPECT_EQ(labelled->queryGeometry(), nullptr);
}

TEST_F(MeshVertexTest, FrozenVertexLoadsItsLabelledNode)
{
    attributes.frozenVertices.insert(101);
    attributes.frozenNodeLabels[101] = 500;
    use(ReferenceGeometry::unitSquare());
    ASSERT_EQ(model.vertices()[0].id, 101);
    IMeshVertex* frozen = vertex(0);
    EXPECT_TRUE(frozen->isFrozen());
    frozen->loadFrozenData();
    ASSERT_NE(frozen->queryNode(), nullptr);
    EXPECT_EQ(frozen->queryNode()->queryId(), 500);
    int label = 0;
    EXPECT_EQ(dynamic_cast<CMeshVertex*>(frozen)->queryFrozenNodeLabel(&label), 1);
    EXPECT_EQ(label, 500);
    IMeshVertex* plain = vertex(1);
    EXPECT_FALSE(plain->isFrozen());
    EXPECT_EQ(dynamic_cast<CMeshVertex*>(plain)->queryFrozenNodeLabel(&label), 0);
    EXPECT_EQ(label, 0);
    EXPECT_EQ(host.meshVertex.calls("hasFrozenNode"), 2);
}

TEST_F(MeshVertexTest, SizesFollowTheHostAndTheProposals)
{
    attributes.vertexSizes[101] = {0.5, 0.25};
    use(ReferenceGeometry::unitSquare());
    IMeshVertex* sized = vertex(0);
    double size = 0.0;
    EXPECT_EQ(sized->querySize(&size), 0);
    EXPECT_DOUBLE_EQ(size, 0.5);
    EXPECT_TRUE(sized->hasHostSize());
    // With a host size present a proposal does nothing.
    sized->proposeSize(0.1);
    sized->querySize(&size);
    EXPECT_DOUBLE_EQ(size, 0.5);

    IMeshVertex* free = vertex(1);
    free->querySize(&size);
    EXPECT_DOUBLE_EQ(size, -1.0);
    EXPECT_FALSE(free->hasHostSize());
    free->proposeSize(2.0);
    free->proposeSize(3.0);
    free->proposeSize(1.0);
    free->querySize(&size);
    EXPECT_DOUBLE_EQ(size, 1.0);

    EXPECT_DOUBLE_EQ(free->queryMeanSizeSample(), 0.0);
    for (double sample : {2.0, 0.0, -1.0, 4.0})
        free->addSizeSample(&sample);
    EXPECT_DOUBLE_EQ(free->queryMeanSizeSample(), 3.0);
    free->resetSizeSamples();
    EXPECT_DOUBLE_EQ(free->queryMeanSizeSample(), 0.0);
}

// A proposed size also goes to a vertex node that has no size yet (its
// size reads 0); a node with a size keeps the smaller one, and a size that
// is no size is not given.
TEST_F(MeshVertexTest, AProposedSizeReachesTheNodeWithoutASize)
{
    use(ReferenceGeometry::unitSquare());
    IMeshVertex* v = vertex(1);
    INode* node = v->createNode(nullptr);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->queryFirstSize(), 0.0);
    v->proposeSize(-2.0);
    EXPECT_EQ(node->queryFirstSize(), 0.0);
    v->proposeSize(2.0);
    EXPECT_DOUBLE_EQ(node->queryFirstSize(), 2.0);
    v->proposeSize(1.0);
    EXPECT_DOUBLE_EQ(node->queryFirstSize(), 2.0);  // the node has a size now
    double size = 0.0;
    v->querySize(&size);
    EXPECT_DOUBLE_EQ(size, 1.0);
}

TEST_F(MeshVertexTest, ListsAndPairsKeepEachEntryOnce)
{
    use(ReferenceGeometry::unitSquare());
    IMeshVertex* a = vertex(0);
    IMeshVertex* b = vertex(1);
    IMeshVertex* c = vertex(2);
    auto* cm = dynamic_cast<CMeshVertex*>(c);
    c->addVertexPair(a, b);
    c->addVertexPair(b, a);
    EXPECT_EQ(cm->queryNumVertexPairs(), 1);
    c->addVertexPair(a, nullptr);
    EXPECT_EQ(cm->queryNumVertexPairs(), 1);

    c->addLinkedVertex(a);
    c->addLinkedVertex(a);
    c->addLinkedVertex(b);
    EXPECT_EQ(c->queryNumLinkedVertices(), 2);
    c->removeLinkedVertex(vertex(3));
    c->removeLinkedVertex(a);
    IMeshVertex* linked[2] = {nullptr, nullptr};
    ASSERT_EQ(c->getLinkedVertices(linked), 1);
    EXPECT_EQ(linked[0], b);
    c->addPartnerVertex(a);
    c->addPartnerVertex(a);
    EXPECT_EQ(c->queryNumPartnerVertices(), 1);
}

TEST_F(MeshVertexTest, LocationIsKeptApartAndMovesTheNode)
{
    use(ReferenceGeometry::unitSquare());
    IMeshVertex* v = vertex(1);
    double out[3] = {0, 0, 0};
    EXPECT_EQ(v->queryLocation(out), nullptr);
    INode* node = v->createNode(nullptr);
    const double where[3] = {4.0, 5.0, 6.0};
    v->setLocation(where);
    ASSERT_NE(v->queryLocation(out), nullptr);
    EXPECT_DOUBLE_EQ(out[1], 5.0);
    EXPECT_DOUBLE_EQ(node->queryCoordinates()[2], 6.0);
    // The geometry vertex keeps its own coordinates.
    v->queryCoordinates(out);
    EXPECT_DOUBLE_EQ(out[0], model.vertices()[1].p[0]);
}

TEST_F(MeshVertexTest, CloneWithoutClonedVertexAnswersItsDefaults)
{
    CMeshVertexClone clone(5, nullptr);
    EXPECT_EQ(clone.queryId(), 5);
    EXPECT_EQ(clone.queryAppId(), -1);
    double size = 0.0;
    EXPECT_EQ(clone.querySize(&size), 1);
    EXPECT_EQ(clone.queryNode(), nullptr);
    EXPECT_EQ(clone.createNode(nullptr), nullptr);
    EXPECT_FALSE(clone.isFrozen());
    EXPECT_TRUE(clone.isClone());
    EXPECT_FALSE(clone.hasClone());
    EXPECT_DOUBLE_EQ(clone.queryMinAdjacentElementLength(), -1.0);
    EXPECT_EQ(clone.deleteNode(nullptr), 0);
    int count = 7;
    IMeshVertex** pairs = reinterpret_cast<IMeshVertex**>(&count);
    clone.getVertexPairs(&count, &pairs, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pairs, nullptr);
}

TEST_F(MeshVertexTest, DeletingTheVertexNodeLeavesTheVertexWithout)
{
    use(ReferenceGeometry::unitSquare());
    IMeshVertex* v = vertex(0);
    INode* node = v->createNode(nullptr);
    const int id = node->queryId();
    auto* geometry = dynamic_cast<IMeshGeometry*>(v);
    EXPECT_EQ(geometry->deleteNode(node), 0);
    EXPECT_EQ(v->queryNode(), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(id), nullptr);
    delete node;
    // A node the vertex does not hold is refused.
    const double p[3] = {0, 0, 0};
    INode* stranger = geometry->createNodeWithIdAtPoint(900, p);
    EXPECT_EQ(geometry->deleteNode(stranger), 1);
}

// Node creation through the base: the node goes to the mesh database, the
// entity's own list stays as it was, and only the node timer runs.
TEST_F(MeshVertexTest, NodeCreationThroughAnEntityIsTimedAndLeavesItsListAlone)
{
    use(ReferenceGeometry::unitSquare());
    auto* geometry = dynamic_cast<IMeshGeometry*>(vertex(0));
    qorProgressMonitor* monitor = qorMeshToolFactory::getInstance()->getProgressMonitor();
    ASSERT_NE(monitor, nullptr);
    monitor->reset();
    const double before36 = monitor->getAccumulatedTime(36);
    const double before37 = monitor->getAccumulatedTime(37);
    const int nodesBefore = CFeWorkSpace::getInstance()->queryNodeCount();
    const double p[3] = {0.5, 0.5, 0.0};
    for (int i = 0; i < 4000; ++i)
        ASSERT_NE(geometry->createNodeWithIdAtPoint(10000 + i, p), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNodeCount(), nodesBefore + 4000);
    ASSERT_EQ(geometry->getNodeList()->size(), 1u);
    EXPECT_EQ((*geometry->getNodeList())[0], nullptr);
    EXPECT_EQ(geometry->queryNumNodes(), 1);
    EXPECT_GT(monitor->getAccumulatedTime(36), before36);
    EXPECT_EQ(monitor->getAccumulatedTime(37), before37);
    // A taken id gives null.
    EXPECT_EQ(geometry->createNodeWithIdAtPoint(10000, p), nullptr);
}

// Two vertices whose frozen node labels coincide share one node: the
// first vertex owns it, the second observes it.  The observer letting go of
// the node leaves it with its owner; the owner letting go unbinds it.
TEST_F(MeshVertexTest, OnlyTheOwnerUnbindsASharedFrozenNode)
{
    use(ReferenceGeometry::unitSquare());
    const auto& first = model.edges()[0];
    factory().getMeshEdge(first.id);
    IMeshVertex* owner = factory().getMeshVertex(first.v[0]);
    IMeshVertex* observer = factory().getMeshVertex(first.v[1]);
    INode* shared = owner->createNodeWithLabel(42);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(observer->createNodeWithLabel(42), shared);
    auto* ownerGeometry = dynamic_cast<IMeshGeometry*>(owner);
    ASSERT_EQ(shared->queryGeometry(), ownerGeometry);
    EXPECT_EQ(shared->queryNumObservers(), 1);

    EXPECT_EQ(observer->releaseNode(shared), 0);
    EXPECT_EQ(dynamic_cast<CMeshVertex*>(observer)->queryOwnNode(), nullptr);
    EXPECT_EQ(shared->queryGeometry(), ownerGeometry);
    EXPECT_EQ(owner->queryNode(), shared);
    ASSERT_EQ(ownerGeometry->getNodeList()->size(), 1u);
    EXPECT_EQ((*ownerGeometry->getNodeList())[0], shared);

    EXPECT_EQ(owner->releaseNode(shared), 0);
    EXPECT_EQ(shared->queryGeometry(), nullptr);
    EXPECT_EQ(owner->queryNode(), nullptr);
}

// The faces around a vertex decide whether it lies on a single sweep
// source or target face: exactly one face, with that role (a target whose
// tessellation is unchanged).
TEST_F(MeshVertexTest, SingleSweepFaceNeedsOneFaceWithThatRole)
{
    use(ReferenceGeometry::threeFacesOnOneLine());
    for (const auto& f : model.faces())
        factory().getMeshSurface(f.id, 0, 0);
    IMeshFace* bottom = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(bottom, nullptr);
    // (2, 3, 0) lies on the 2 x 3 face alone; (0, 0, 0) on all three faces.
    IMeshVertex* alone = nullptr;
    IMeshVertex* shared = nullptr;
    for (const auto& v : model.vertices()) {
        if (v.p == qorhost::Point3{2, 3, 0})
            alone = factory().getMeshVertex(v.id);
        if (v.p == qorhost::Point3{0, 0, 0})
            shared = factory().getMeshVertex(v.id);
    }
    ASSERT_TRUE(alone && shared);
    EXPECT_FALSE(alone->isOnSingleSweepSourceFace());
    EXPECT_FALSE(alone->isOnSingleSweepTargetFace());
    bottom->setSweepSource();
    EXPECT_TRUE(alone->isOnSingleSweepSourceFace());
    EXPECT_FALSE(alone->isOnSingleSweepTargetFace());
    EXPECT_FALSE(shared->isOnSingleSweepSourceFace());
    bottom->setSweepTarget();
    EXPECT_FALSE(alone->isOnSingleSweepSourceFace());
    EXPECT_TRUE(alone->isOnSingleSweepTargetFace());
    EXPECT_FALSE(shared->isOnSingleSweepTargetFace());
}

}  // namespace

// Releasing the mesh memory deletes every node: a vertex that holds one
// forgets it, and a new node can be made on it afterwards.
TEST_F(MeshVertexTest, ReleasingTheMeshMemoryLeavesTheVertexWithoutItsNode)
{
    use(ReferenceGeometry::unitSquare());
    IMeshVertex* v = vertex(1);
    ASSERT_NE(v->createNode(nullptr), nullptr);
    CFeWorkSpace::getInstance()->releaseMeshMemory();
    EXPECT_EQ(v->queryNode(), nullptr);
    for (INode* kept : *dynamic_cast<IMeshGeometry*>(v)->getNodeList())
        EXPECT_EQ(kept, nullptr);
    INode* fresh = v->createNode(nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(v->queryNode(), fresh);
}
