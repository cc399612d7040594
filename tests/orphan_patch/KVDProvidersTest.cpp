// The edge and face providers an orphan element patch makes when it is
// prepared: which edges keep the existing mesh's nodes (and which nodes, in
// parameter order), the convex holes and their element size, and the
// frozen mesh the face provider serves in quality correction.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AKVDEdgeSupportProvider.h"
#include "AKVDFaceSupportProvider.h"
#include "AMeshPartitioner.h"
#include "AOrphanElementPatch.h"
#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "ExistingMeshSupportsKVD.h"
#include "IEdge.h"
#include "IFace.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceOrphanPatches.h"

namespace {

using qorhost::ReferenceOrphanPatch;

std::unique_ptr<AOrphanElementPatch> kvdPatch(ReferenceOrphanPatch& host)
{
    const QOR_TzBoundaryFrozenElementEdgeData frozen = host.frozenEdges();
    return std::unique_ptr<AOrphanElementPatch>(CFemFactory::getInstance()->createOrphanElementPatch(
        host.patchId, host.numElements(), host.elementIds.data(), host.nodesPerElement.data(),
        host.connectivity.data(), host.numNodes(), host.nodeIds.data(), host.xyz.data(), &host.nodeIndex,
        &host.nodeId, &host.elementIndex, &host.elementId, host.definition, host.holeData, frozen));
}

class KVDProviders : public MeshGeometryTestBase {
protected:
    // The host id of the face's edge from node a to node b (either way).
    int edgeBetween(int faceId, int a, int b)
    {
        IFace* face = CAppWorkSpace::getInstance()->findFace(faceId);
        std::vector<IEdge*> edges(static_cast<size_t>(face->queryNumEdges()));
        face->queryEdges(edges.data());
        for (IEdge* edge : edges) {
            const int n = edge->queryNumFacetPoints();
            std::vector<int> ids(static_cast<size_t>(n));
            std::vector<double> xyz(3 * static_cast<size_t>(n));
            edge->queryFacetPoints(ids.data(), xyz.data());
            if ((ids.front() == a && ids.back() == b) || (ids.front() == b && ids.back() == a))
                return edge->queryAppId();
        }
        return -1;
    }
};

// Pairs match in either order; a chain needs every segment among the pairs.
TEST_F(KVDProviders, FrozenPairsMakeProviderEdgesInEitherOrder)
{
    use(ReferenceOrphanPatch::twoTriangleFaces());
    ReferenceOrphanPatch host = ReferenceOrphanPatch::twoTriangles();
    host.frozenPairs = {2, 1, 2, 3, 0, 4, 9, 9};  // (0, 4): no node 0; (9, 9): not in the patch
    auto patch = kvdPatch(host);
    const int faces[] = {301, 302};
    patch->addFaces(2, faces);
    ASSERT_EQ(patch->prepare(), 0);
    IKVDEdgeSupportProvider* edges = patch->queryEdgeSupportProvider();
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(edges->queryPatchId(), 8);
    const int ab = edgeBetween(301, 1, 2), bc = edgeBetween(301, 2, 3), ca = edgeBetween(301, 3, 1);
    const int da = edgeBetween(302, 4, 1);
    EXPECT_TRUE(edges->isProviderEdge(ab));
    EXPECT_TRUE(edges->isProviderEdge(bc));
    EXPECT_FALSE(edges->isProviderEdge(ca));
    EXPECT_FALSE(edges->isProviderEdge(da));

    ASSERT_EQ(edges->queryNumEdgeNodes(ab), 2);
    int ids[2] = {0, 0};
    double xyz[6] = {}, t[2] = {-1.0, -1.0};
    ASSERT_EQ(edges->queryEdgeNodes(ab, ids, xyz, t), 2);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 2);
    EXPECT_DOUBLE_EQ(t[0], 0.0);
    EXPECT_DOUBLE_EQ(t[1], 1.0);
    EXPECT_DOUBLE_EQ(xyz[3], 1.0);
    // Not a provider edge, unknown edge: nothing.
    EXPECT_EQ(edges->queryNumEdgeNodes(ca), 0);
    EXPECT_EQ(edges->queryEdgeNodes(ca, ids, xyz, t), 0);
    EXPECT_EQ(edges->queryEdgeNodes(-5, ids, xyz, t), 0);
}

// A patch's node on an edge (an anchor point placed there) joins the chain
// at its parameter.
TEST_F(KVDProviders, EdgeNodesTakeThePatchsNewNodesInParameterOrder)
{
    use(qorhost::ReferenceGeometry::unitSquare());
    ReferenceOrphanPatch host = ReferenceOrphanPatch::unitSquareQuad();
    host.frozenPairs = {1, 2, 2, 3, 3, 4, 4, 1};
    auto patch = kvdPatch(host);
    const int anchorIds[] = {50, 51};
    const double anchorXYZ[] = {0.25, 0.0, 0.0, 0.5, 0.5, 0.0};
    patch->setAnchorPoints({2, const_cast<int*>(anchorIds), const_cast<double*>(anchorXYZ)});
    const int face = 301;
    patch->addFaces(1, &face);
    ASSERT_EQ(patch->prepare(), 0);
    IKVDEdgeSupportProvider* edges = patch->queryEdgeSupportProvider();
    const int bottom = edgeBetween(301, 1, 2);
    ASSERT_TRUE(edges->isProviderEdge(bottom));
    ASSERT_EQ(edges->queryNumEdgeNodes(bottom), 3);
    int ids[3] = {};
    double xyz[9] = {}, t[3] = {};
    ASSERT_EQ(edges->queryEdgeNodes(bottom, ids, xyz, t), 3);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 50);
    EXPECT_EQ(ids[2], 2);
    EXPECT_NEAR(t[1], 0.25, 1e-12);
    EXPECT_DOUBLE_EQ(xyz[3], 0.25);
    EXPECT_LT(t[0], t[1]);
    EXPECT_LT(t[1], t[2]);

    // The face provider's new face nodes are the points off every edge.
    int count = -1, newIds[2] = {};
    double newXYZ[6] = {};
    EXPECT_EQ(patch->queryFaceSupportProvider()->queryNewFaceNodes(301, nullptr, count, newIds, newXYZ), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(newIds[0], 51);
    EXPECT_DOUBLE_EQ(newXYZ[1], 0.5);
}

// The inner convex loop of the plate (perimeter 16) gives hole edges; with
// eight elements on the hole their size records hold 2.  The outer loop is
// no hole; without a count the patch's element size stands.
TEST_F(KVDProviders, ConvexHoleEdgesTakeThePerimeterOverTheCount)
{
    use(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    ReferenceOrphanPatch host = ReferenceOrphanPatch::twoTriangles();
    host.holeData = {3, 8, 0.5};
    auto patch = kvdPatch(host);
    const int face = 301;
    patch->addFaces(1, &face);
    ASSERT_EQ(patch->prepare(), 0);
    IKVDEdgeSupportProvider* edges = patch->queryEdgeSupportProvider();
    IFace* plate = CAppWorkSpace::getInstance()->findFace(301);
    std::vector<IEdge*> all(static_cast<size_t>(plate->queryNumEdges()));
    plate->queryEdges(all.data());
    int holes = 0;
    for (IEdge* edge : all) {
        KVDEdgeSizeRecord record;
        const bool inner = edge->queryLength() < 5.0;  // hole sides are 4 long, outer ones 10
        EXPECT_EQ(edges->isHoleEdge(edge->queryAppId()), inner) << edge->queryAppId();
        EXPECT_EQ(edges->queryEdgeSizeRecord(edge->queryAppId(), record), inner);
        if (inner) {
            ++holes;
            EXPECT_EQ(record.iFirst, 3);
            EXPECT_EQ(record.iCount, 8);
            EXPECT_DOUBLE_EQ(record.dValue, 0.5);
            EXPECT_DOUBLE_EQ(record.dElementSize, 2.0);
        }
    }
    EXPECT_GT(holes, 0);

    // A second record keeps the first; a provider over a count of 0 takes
    // the patch's element size (0.2).
    edges->setEdgeSizeRecord(all.front()->queryAppId(), {1, 0, 0.0});
    AKVDEdgeSupportProvider bare(patch.get());
    bare.addHoleEdge(77, 10.0);
    bare.addHoleEdge(77, 40.0);
    bare.setEdgeSizeRecord(77, {1, 0, 0.0});
    KVDEdgeSizeRecord record;
    ASSERT_TRUE(bare.queryEdgeSizeRecord(77, record));
    EXPECT_DOUBLE_EQ(record.dElementSize, 0.2);
    AKVDEdgeSupportProvider counted(patch.get());
    counted.addHoleEdge(78, 10.0);
    counted.addHoleEdge(78, 40.0);
    counted.setEdgeSizeRecord(78, {1, 8, 0.0});
    ASSERT_TRUE(counted.queryEdgeSizeRecord(78, record));
    EXPECT_DOUBLE_EQ(record.dElementSize, 1.25);
}

// A provider without a patch answers 0 and false; loading registers nothing.
TEST_F(KVDProviders, AProviderWithoutAPatchAnswersNothing)
{
    use(ReferenceOrphanPatch::twoTriangleFaces());
    AKVDEdgeSupportProvider edges(nullptr);
    AKVDFaceSupportProvider faces(nullptr);
    int pairs[] = {1, 2, 2, 3};
    const int ids[] = {301, 302};
    EXPECT_EQ(edges.loadFrozenBoundaryEdges(2, ids, {2, 0, pairs}), 0);
    EXPECT_EQ(edges.queryPatchId(), 0);
    EXPECT_EQ(edges.queryNumEdgeNodes(1), 0);
    edges.setEdgeSizeRecord(1, {1, 2, 0.0});
    KVDEdgeSizeRecord record;
    EXPECT_FALSE(edges.queryEdgeSizeRecord(1, record));
    EXPECT_EQ(faces.loadFrozenFaces(2, ids), 0);
    EXPECT_FALSE(faces.isProviderFace(301, nullptr));
    EXPECT_EQ(faces.queryNumFrozenElements(301, nullptr), 0);
    int count = 7;
    EXPECT_EQ(faces.queryNewFaceNodes(301, nullptr, count, nullptr, nullptr), 0);
    EXPECT_EQ(count, 0);
}

// In quality correction (mode 2) the face provider serves the patch's input
// mesh on its faces, eight node ids per element; in any other mode no face
// is a provider face.
TEST_F(KVDProviders, TheFaceProviderServesTheFrozenMeshInQualityCorrection)
{
    use(ReferenceOrphanPatch::twoTriangleFaces());
    for (int mode : {1, 2}) {
        ReferenceOrphanPatch host = ReferenceOrphanPatch::twoTriangles();
        auto patch = kvdPatch(host);
        patch->setMode(mode);
        const int ids[] = {301, 999, 302};
        patch->addFaces(3, ids);
        ASSERT_EQ(patch->prepare(), 0);
        IKVDFaceSupportProvider* faces = patch->queryFaceSupportProvider();
        ASSERT_NE(faces, nullptr);
        if (mode != 2) {
            EXPECT_FALSE(faces->isProviderFace(301, nullptr));
            EXPECT_EQ(faces->queryNumFrozenNodes(301, nullptr), 0);
            continue;
        }
        EXPECT_TRUE(faces->isProviderFace(301, nullptr));
        EXPECT_TRUE(faces->isProviderFace(302, nullptr));
        EXPECT_FALSE(faces->isProviderFace(999, nullptr));  // no face behind it
        ASSERT_EQ(faces->queryNumFrozenNodes(302, nullptr), 4);
        std::vector<int> nodeIds(4);
        std::vector<double> xyz(12);
        EXPECT_EQ(faces->queryFrozenNodes(302, nodeIds.data(), xyz.data()), 4);
        EXPECT_EQ(nodeIds[2], 3);
        EXPECT_DOUBLE_EQ(xyz[7], 1.0);
        ASSERT_EQ(faces->queryNumFrozenElements(301, nullptr), 2);
        for (int pass = 0; pass < 2; ++pass) {
            int elementIds[2] = {}, counts[2] = {};
            std::vector<int> nodes(16, -1);
            ASSERT_EQ(faces->queryFrozenElements(301, elementIds, counts, nodes.data()), 2);
            EXPECT_EQ(elementIds[1], 22);
            EXPECT_EQ(counts[0], 3);
            const std::vector<int> expected = {1, 2, 3, 0, 0, 0, 0, 0, 1, 3, 4, 0, 0, 0, 0, 0};
            EXPECT_EQ(nodes, expected);  // the host's 99 in the fourth place is not a node
        }
    }
}

// The mesh-entity adapters follow the patch the partitioner names: its
// provider edges are frozen edges with the patch's nodes, its faces frozen
// faces with its input mesh in quality correction.
TEST_F(KVDProviders, TheMeshAdaptersAnswerFromTheCurrentPatch)
{
    use(ReferenceOrphanPatch::twoTriangleFaces());
    ReferenceOrphanPatch host = ReferenceOrphanPatch::twoTriangles();
    host.frozenPairs = {1, 2};
    auto patch = kvdPatch(host);
    patch->setMode(2);
    const int faces[] = {301, 302};
    patch->addFaces(2, faces);
    ASSERT_EQ(patch->prepare(), 0);
    const int ab = edgeBetween(301, 1, 2);
    ASSERT_EQ(CFeWorkSpace::getInstance()->addOrphanElementPatch(8, patch.get()), 0);
    patch.release();
    IqorMeshPartition* partition = AMeshPartitioner::getInstance();
    MeshEdgeSupportKVD edges(partition);
    MeshFaceSupportKVD meshFaces(partition);
    partition->setEntityId(0);
    EXPECT_FALSE(edges.hasFrozenMesh(ab));
    partition->setEntityId(8);
    EXPECT_TRUE(edges.hasFrozenMesh(ab));
    EXPECT_EQ(edges.queryNumFrozenNodes(ab), 2);
    int ids[2] = {}, order = 0;
    double xyz[6] = {}, t[2] = {};
    EXPECT_EQ(edges.getFrozenNodes(ab, ids, xyz, t, &order), 2);
    EXPECT_EQ(order, 1);
    EXPECT_EQ(ids[1], 2);
    EXPECT_TRUE(meshFaces.isFaceFrozen(302));
    EXPECT_EQ(meshFaces.queryNumFrozenElements(302), 2);
    int elementIds[2] = {}, counts[2] = {}, nodes[16] = {};
    EXPECT_EQ(meshFaces.getFrozenElements(302, elementIds, counts, nodes, &order), 2);
    EXPECT_EQ(nodes[10], 4);
    partition->setEntityId(0);
    AMeshPartitioner::deleteInstance();
}

}  // namespace
