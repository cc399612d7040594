// Mesh edges over the reference host: vertices by sense, element size
// offers, host answers asked once, bounding volumes, links, short status
// and the node-list side of the mesh-geometry part.
#include <stdexcept>

#include "CMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "IHardPoint.h"
#include "INode.h"
#include "MeshGeometryFixture.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

class MeshEdgeTest : public MeshGeometryTest {
protected:
    IMeshEdge* edge(size_t index) { return factory().getMeshEdge(model.edges()[index].id); }
    int edgeId(size_t index) const { return model.edges()[index].id; }
};

TEST_F(MeshEdgeTest, VerticesFollowTheSense)
{
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* e = edge(0);
    IMeshVertex* start = e->queryStartVertex();
    IMeshVertex* end = e->queryEndVertex();
    ASSERT_NE(start, end);
    EXPECT_EQ(e->queryFirstVertex(-1), end);
    EXPECT_EQ(e->queryLastVertex(-1), start);
    for (int sense : {0, 1}) {
        EXPECT_EQ(e->queryFirstVertex(sense), start);
        EXPECT_EQ(e->queryLastVertex(sense), end);
    }
    IMeshVertex* pair[2] = {nullptr, nullptr};
    e->queryVertices(pair);
    EXPECT_EQ(pair[0], start);
    EXPECT_EQ(pair[1], end);
    EXPECT_TRUE(e->isEndVertex(end));
    // Both vertices are bounds of the edge and know the edge.
    EXPECT_EQ(dynamic_cast<IMeshGeometry*>(e)->queryNumBounds(), 2);
    IMeshGeometry* bounds[2] = {nullptr, nullptr};
    EXPECT_EQ(dynamic_cast<IMeshGeometry*>(e)->queryBoundingGeometries(bounds), 2);
    EXPECT_EQ(start->queryNumEdges(), 1);
    edge(1);
    EXPECT_EQ(end->queryNumEdges(), 2);
    EXPECT_TRUE(e->hasNoFaces());
    EXPECT_EQ(e->queryParentEdge(), e);
    EXPECT_EQ(e->queryNumSubEdges(), 1);
    IMeshEdge* subs[1] = {nullptr};
    EXPECT_EQ(e->getSubEdges(subs), 1);
    EXPECT_EQ(subs[0], e);
}

TEST_F(MeshEdgeTest, OffersKeepTheSmallerSizeUnlessLoaded)
{
    attributes.edgeMeshControls[203].kind = 5;
    attributes.edgeMeshControls[203].value = -1.0;
    use(ReferenceGeometry::unitSquare());
    ASSERT_EQ(edgeId(2), 203);
    IMeshEdge* e = edge(0);
    e->offerElementSize(1.0);
    EXPECT_DOUBLE_EQ(e->queryElementSize(), 1.0);
    e->offerElementSize(2.0);
    EXPECT_DOUBLE_EQ(e->queryElementSize(), 1.0);
    e->offerElementSize(0.5);
    EXPECT_DOUBLE_EQ(e->queryElementSize(), 0.5);
    e->setFrozenDataLoaded(true);
    EXPECT_TRUE(e->isFrozenDataLoaded());
    e->offerElementSize(0.25);
    EXPECT_DOUBLE_EQ(e->queryElementSize(), 0.5);

    // The host's size of -1.0 is stored and never lowered by an offer.
    IMeshEdge* negative = edge(2);
    EXPECT_DOUBLE_EQ(negative->queryElementSize(), -1.0);
    negative->offerElementSize(0.5);
    EXPECT_DOUBLE_EQ(negative->queryElementSize(), -1.0);
}

TEST_F(MeshEdgeTest, WithoutMeshControlTheSizeIsAskedAgain)
{
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* e = edge(1);
    EXPECT_DOUBLE_EQ(e->queryElementSize(), 0.0);
    EXPECT_DOUBLE_EQ(e->queryHostElementSize(), 0.0);
    EXPECT_DOUBLE_EQ(e->queryElementSize(), 0.0);
    // 0.0 was stored: an offer sets the size.
    e->offerElementSize(3.0);
    EXPECT_DOUBLE_EQ(e->queryElementSize(), 3.0);
    // The host's mesh control was asked once and its "no" kept.
    EXPECT_EQ(host.meshEdge.calls("queryMeshControl"), 1);
    qorMeshControlRecord record;
    EXPECT_FALSE(e->queryMeshControl(&record));
    EXPECT_EQ(host.meshEdge.calls("queryMeshControl"), 1);
}

TEST_F(MeshEdgeTest, KeptHostAnswersAreAskedOnce)
{
    attributes.edgeMeshControls[201] = {3, 7.0, {0.0, 0.0, 1.0}};
    attributes.edgeElementOrders[201] = 2;
    attributes.edgeCollapsible[201] = 4;
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* e = edge(0);
    IMeshEdge* other = edge(1);
    clearHostCalls();
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(e->queryElementOrder(), 2);
        EXPECT_EQ(e->isCollapsible(), 1);
        qorMeshControlRecord record;
        ASSERT_TRUE(e->queryMeshControl(&record));
        EXPECT_EQ(record.type, 3);
        EXPECT_DOUBLE_EQ(record.value1, 7.0);
        EXPECT_DOUBLE_EQ(record.value4, 1.0);
        // A kind other than 5 gives no element size.
        EXPECT_DOUBLE_EQ(e->queryElementSize(), 0.0);
    }
    EXPECT_EQ(host.meshEdge.calls("queryElementOrder"), 1);
    EXPECT_EQ(host.meshEdge.calls("isTinyEdgeCollapsible"), 1);
    EXPECT_EQ(host.meshEdge.calls("queryMeshControl"), 1);
    // A non-positive order is asked again; a non-positive collapsible
    // answer is kept as 0.
    EXPECT_EQ(other->queryElementOrder(), 0);
    EXPECT_EQ(other->queryElementOrder(), 0);
    EXPECT_EQ(other->isCollapsible(), 0);
    EXPECT_EQ(other->isCollapsible(), 0);
    EXPECT_EQ(host.meshEdge.calls("queryElementOrder"), 3);
    EXPECT_EQ(host.meshEdge.calls("isTinyEdgeCollapsible"), 2);
}

TEST_F(MeshEdgeTest, EqualBoundingVolumesAppearOnce)
{
    attributes.edgeBoundingSpheres[201] = {{1.0, 0, 0, 0, 2.0}, {1.0, 0, 0, 0, 2.0}, {0.5, 1, 1, 1, 1.0}};
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* e = edge(0);
    std::vector<TYX::CaeQor::qorBoundingVolumeData> volumes;
    EXPECT_EQ(e->queryBoundingVolumes(volumes), 2);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_DOUBLE_EQ(volumes[0].m_dSize, 0.5);
    EXPECT_DOUBLE_EQ(volumes[1].m_dSize, 1.0);
    ASSERT_NE(volumes[1].m_pzShape, nullptr);
    EXPECT_TRUE(e->hasBoundingVolumes());
    EXPECT_EQ(host.meshEdge.calls("getBoundingVolumes"), 1);
    EXPECT_FALSE(edge(1)->hasBoundingVolumes());
}

TEST_F(MeshEdgeTest, FrozenStatusIsKnownFromCreation)
{
    attributes.frozenEdges.insert(202);
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* frozen = edge(1);
    IMeshEdge* plain = edge(0);
    EXPECT_EQ(host.meshEdge.calls("hasFrozenMesh"), 2);
    EXPECT_TRUE(frozen->isFrozen());
    EXPECT_NE(frozen->queryEdgeFlags() & CMeshEdge::kFrozenFlag, 0);
    EXPECT_FALSE(plain->isFrozen());
    EXPECT_EQ(host.meshEdge.calls("hasFrozenMesh"), 2);
    plain->setFrozen();
    EXPECT_TRUE(plain->isFrozen());
    plain->resetFrozenStatus();
    EXPECT_FALSE(plain->isFrozen());
    EXPECT_NE(plain->queryEdgeFlags() & CMeshEdge::kFrozenFlag, 0);
}

TEST_F(MeshEdgeTest, MasterAndSlaveLinkMarksBothNeverCollapsible)
{
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* master = edge(0);
    IMeshEdge* slave = edge(2);
    EXPECT_EQ(slave->setMasterEdge(nullptr), 0);
    EXPECT_FALSE(slave->hasMasterEdge());
    EXPECT_EQ(slave->setMasterEdge(master), 0);
    EXPECT_EQ(slave->queryMasterEdge(), master);
    EXPECT_EQ(master->querySlaveEdge(), slave);
    EXPECT_TRUE(slave->isNodeCopySlave());
    EXPECT_FALSE(slave->isNodeSharingSlave());
    EXPECT_FALSE(master->isNodeCopySlave());
    EXPECT_EQ(master->queryShortEdgeStatus(), 2);
    EXPECT_EQ(slave->queryShortEdgeStatus(), 2);
    // Status 2 is final.
    slave->setShortEdgeStatus(1);
    EXPECT_EQ(slave->queryShortEdgeStatus(), 2);
    // Slave kind: 1 becomes 0 and 0 stays.
    slave->setSlaveKind(0);
    EXPECT_TRUE(slave->isNodeSharingSlave());
    slave->setSlaveKind(1);
    EXPECT_TRUE(slave->isNodeSharingSlave());
}

TEST_F(MeshEdgeTest, ShortStatusOneMakesTheEdgeShortAndLendsTheNode)
{
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* e = edge(0);
    EXPECT_EQ(e->queryShortEdgeStatus(), -1);
    EXPECT_FALSE(CUtilMeshEdge::isShort(e));
    EXPECT_FALSE(CUtilMeshEdge::isShort(nullptr));
    INode* node = e->queryStartVertex()->createNode(nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(e->queryEndVertex()->queryNode(), nullptr);
    e->setShortEdgeStatus(1);
    EXPECT_TRUE(CUtilMeshEdge::isShort(e));
    // The vertex without node answers its short edge's other node.
    EXPECT_EQ(e->queryEndVertex()->queryNode(), node);
    // While both vertices answer the one node the collapse stays.
    e->setShortEdgeStatus(0);
    EXPECT_EQ(e->queryShortEdgeStatus(), 1);
    // With a node of its own at the end vertex it can be marked again.
    INode* endNode = e->queryEndVertex()->createNode(nullptr);
    ASSERT_NE(endNode, node);
    e->setShortEdgeStatus(0);
    EXPECT_EQ(e->queryShortEdgeStatus(), 0);
    EXPECT_FALSE(CUtilMeshEdge::isShort(e));
}

TEST_F(MeshEdgeTest, MatchEdgeIsMadeThroughTheFactoryAndGivenWhenFrozen)
{
    attributes.matchEdges[201] = {203, true};
    attributes.matchEdges[202] = {204, false};
    attributes.frozenEdges.insert(203);
    attributes.pairedEdges[201] = {201, false};
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* e = edge(0);
    IMeshEdge* out = nullptr;
    bool flag = false;
    int extra[4] = {0, 3, 0, 0};
    EXPECT_TRUE(e->queryMatchEdge(&out, &flag, extra));
    EXPECT_TRUE(flag);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out, CAppWorkSpace::getInstance()->findMeshEdge(203));
    // Made but not frozen: not handed out.
    IMeshEdge* second = edge(1);
    out = nullptr;
    EXPECT_TRUE(second->queryMatchEdge(&out, &flag, extra));
    EXPECT_EQ(out, nullptr);
    EXPECT_NE(CAppWorkSpace::getInstance()->findMeshEdge(204), nullptr);
    // An edge paired with itself has no paired edge.
    EXPECT_FALSE(e->queryPairedEdge(&out, &flag));
}

TEST_F(MeshEdgeTest, NodesMadeOnTheEdgeBecomeItsOwnAndLeaveWithTheirFlags)
{
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* e = edge(0);
    auto* geometry = dynamic_cast<IMeshGeometry*>(e);
    ASSERT_EQ(geometry->queryDimension(), 1);
    const double p[3] = {0.5, 0.0, 0.0};
    INode* node = geometry->createNodeAtPoint(p);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->queryGeometry(), geometry);
    ASSERT_EQ(geometry->getNodeList()->size(), 1u);
    e->setFrozenDataLoaded(true);
    e->setUniformSpacing(1);
    dynamic_cast<CMeshEdge*>(e)->setMeshTouched();
    // Removing the last own node clears the loaded flag, the touched mark
    // and the uniform spacing.
    EXPECT_EQ(geometry->removeNode(node), 0);
    EXPECT_TRUE(geometry->getNodeList()->empty());
    EXPECT_FALSE(e->isFrozenDataLoaded());
    EXPECT_FALSE(dynamic_cast<CMeshEdge*>(e)->isMeshTouched());
    EXPECT_EQ(e->queryUniformSpacing(), 0);
    // A hard point becomes the edge's own too.
    IHardPoint* hard = geometry->createHardPoint(3, p);
    ASSERT_NE(hard, nullptr);
    EXPECT_EQ(dynamic_cast<INode*>(hard)->queryGeometry(), geometry);
    EXPECT_EQ(geometry->getNodeList()->size(), 1u);
    EXPECT_EQ(geometry->deleteNode(nullptr), 1);
    EXPECT_EQ(geometry->deleteElement(nullptr), 1);
    EXPECT_THROW(geometry->reserveNodes(-1), std::length_error);
}

// In patch remesh mode an edge without a patch value or host size takes
// the element size of its first face; without a face the host's answer
// (0) stays.
TEST_F(MeshEdgeTest, PatchRemeshSizeFallsBackToTheFirstFace)
{
    use(ReferenceGeometry::unitSquare());
    host.meshEdge.on_querySize = [](int) { return 0.0; };
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    face->setElementSize(0.3);
    IMeshEdge* bounding = edge(1);
    ASSERT_EQ(bounding->queryNumFaces(), 1);
    setMeshingMode(9);
    auto& map = qorRunState::getPatchEdgeValueMap();
    map.clear();
    EXPECT_DOUBLE_EQ(bounding->queryHostSize(), 0.3);
    map[edgeId(1)] = 0.0;
    EXPECT_DOUBLE_EQ(bounding->queryHostSize(), 0.3);
    map[edgeId(1)] = 0.7;
    EXPECT_DOUBLE_EQ(bounding->queryHostSize(), 0.7);
    setMeshingMode(3);
    EXPECT_DOUBLE_EQ(bounding->queryHostSize(), 0.0);
}

// The edge asks its faces to check the smart-size trigger; a face already
// triggered is not asked again.
TEST_F(MeshEdgeTest, RefreshingFaceSizesTriggersTheSmartSizeCheck)
{
    host.meshOptions.on_querySizeControlOption = [] { return 3; };
    use(ReferenceGeometry::unitSquare());
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    face->setFlatteningResult(2, 0.5);
    EXPECT_FALSE(face->isSmartSizeTriggered());
    edge(0)->refreshFaceSizes();
    EXPECT_TRUE(face->isSmartSizeTriggered());
}

// An edge runs in the sweep direction when it leaves a source face for a
// target face.
TEST_F(MeshEdgeTest, SweepDirectionEdgesJoinSourceAndTarget)
{
    use(ReferenceGeometry::boxVolume());
    for (const auto& f : model.faces())
        ASSERT_NE(factory().getMeshSurface(f.id, 0, 0), nullptr);
    factory().getMeshSurface(model.faces()[0].id, 0, 0)->setSweepSource();
    factory().getMeshSurface(model.faces()[1].id, 0, 0)->setSweepTarget();
    int upright = 0, across = 0;
    for (size_t i = 0; i < model.edges().size(); ++i) {
        IMeshEdge* e = edge(i);
        double a[3], b[3];
        e->queryStartVertex()->queryCoordinates(a);
        e->queryEndVertex()->queryCoordinates(b);
        const bool vertical = a[2] != b[2];
        EXPECT_EQ(e->isSweepDirectionEdge(), vertical) << i;
        (vertical ? upright : across) += 1;
    }
    EXPECT_EQ(upright, 4);
    EXPECT_EQ(across, 8);
}

}  // namespace
