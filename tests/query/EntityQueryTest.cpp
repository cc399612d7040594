// Vertex, edge and face queries of the result query object answered
// through the entity interfaces.
#include <gtest/gtest.h>

#include <vector>

#include "../fem/MeshTopologyDoubles.h"
#include "CMeshDataQuery.h"
#include "CNodeVariants.h"
#include "QueryTestMesh.h"

using namespace query_test;

namespace {

// Checks the answers CMeshDataQuery gives about vertices, edges, faces and volumes, using test
// entities whose replies are plain public fields. A test creates entities, registers them with
// CFeWorkSpace and, where they are asked for by id, also with CAppWorkSpace, then queries with the
// second constructor argument as the id. Because the query reads the entity again on each call, a
// test can change a field and ask again without registering anew. The fixture deletes the
// CFeWorkSpace instance after each test, so entities and nodes do not carry over to the next one.
struct QVertex : Vertex {
    using Vertex::Vertex;
    INode* queryNode() const override { return node; }
    const double* queryLocation(double* point) const override
    {
        // A null return means the vertex has no position of its own and leaves point unwritten;
        // the query then takes the coordinates from the node, if there is one.
        if (!hasPosition)
            return nullptr;
        std::copy(position, position + 3, point);
        return position;
    }
    INode* node = nullptr;
    bool hasPosition = false;
    double position[3] = {};
};

// Edge whose chain feeds both the node count and the node list, so the two cannot disagree.
struct QEdge : Edge {
    using Edge::Edge;
    int queryNumChainNodes() override { return static_cast<int>(chain.size()); }
    int getNodeChain(INode** out) override
    {
        // Writes chain.size() pointers without a bound, so the caller must size the array from
        // queryNumChainNodes() first.
        std::copy(chain.begin(), chain.end(), out);
        return static_cast<int>(chain.size());
    }
    int queryNumNodes() override { return static_cast<int>(chain.size()); }
    void queryHardPoints(HardPointList& out) override { out = hardPoints; }
    int queryIntervals() override { return intervals; }
    // Matters to the element count when intervals is 0: a tied edge is then counted from its
    // chain, an untied one gives -1.
    bool hasMasterEdge() override { return tied; }
    int queryNumSubEdges() override { return 1; }
    int getSubEdgeIntervals(int, int* counts) override
    {
        counts[0] = intervals;
        return 0;
    }
    std::vector<INode*> chain;
    // May hold null entries; the query must leave them out of its count.
    HardPointList hardPoints;
    int intervals = 0;
    bool tied = false;
};

struct QFace : Face {
    using Face::Face;
    // Mapped corners by slot, as the face keeps them.
    int getCornerIds(int* ids) override
    {
        // Counts the filled slots, not the highest one used. With slots 1 to 3 filled it returns
        // 3, writes ids[1] to ids[3] and leaves ids[0] as the caller set it.
        int n = 0;
        for (int i = 0; i < 4; ++i)
            if (corners[i] != nullptr) {
                ids[i] = corners[i]->queryAppId();
                ++n;
            }
        return n;
    }
    // Packs the corners to the front, unlike getCornerIds: with slots 1 to 3 filled, out[0] is the
    // corner of slot 1, so the slot number is lost here.
    int getCorners(IMeshVertex** out) override
    {
        int n = 0;
        for (IMeshVertex* pzCorner : corners)
            if (pzCorner != nullptr)
                out[n++] = pzCorner;
        return n;
    }
    bool isBead() override { return bead; }
    bool isAnnular() override { return false; }
    bool isFlange() override { return flange != 0; }
    int queryNumRidgeCurveDefs() override { return ridges; }
    // Handed out as stored; the query reports ridge curve meshing only if ridges is nonzero as
    // well.
    int queryRidgeCurveStatus() override { return ridgeMeshing; }
    int queryNumAllNodes() override { return static_cast<int>(all.size()); }
    int getAllNodes(INode** out) override
    {
        std::copy(all.begin(), all.end(), out);
        return static_cast<int>(all.size());
    }
    void getHardPointNodes(HardPointList& out) override { out = hardPoints; }
    bool isRepairFace() override { return repair; }
    bool bead = false;
    int flange = 0, ridges = 0, ridgeMeshing = 0;
    // Every node the face answers for, set apart from the inherited nodes list, which the tests
    // fill with the interior nodes only.
    std::vector<INode*> all;
    HardPointList hardPoints;
    bool repair = false;
    IMeshVertex* corners[4] = {};
};

struct RepairEdge : Edge {
    using Edge::Edge;
    bool isRepairEdge() const override { return true; }
};

// Volume with settable repair edges and source faces. The reduction factor is fixed at 0.5, so
// only the applied count decides whether a query reports it.
struct QVolume : Volume {
    using Volume::Volume;
    int queryNumRepairItems() const override { return static_cast<int>(repairEdges.size()); }
    int getRepairItems(IMeshEdge** out) const override
    {
        std::copy(repairEdges.begin(), repairEdges.end(), out);
        return static_cast<int>(repairEdges.size());
    }
    double queryElemSizeReductionFactor() const override { return 0.5; }
    int queryElemSizeReductionCount() const override { return applied; }
    int queryNumSourceFaces() const override { return static_cast<int>(sources.size()); }
    int getSourceFaces(IMeshFace** out) const override
    {
        std::copy(sources.begin(), sources.end(), out);
        return static_cast<int>(sources.size());
    }
    // Plain pointers to entities the test has created; the vector deletes nothing.
    std::vector<IMeshEdge*> repairEdges;
    std::vector<IMeshFace*> sources;
    int applied = 0;
};


class EntityQueries : public ::testing::Test {
protected:
    // The workspace is a singleton, so entities left in it would be found by the next test, which
    // reuses ids such as 21 and 41.
    void TearDown() override { CFeWorkSpace::deleteInstance(); }
};

}  // namespace

// Walks one vertex through three states: no node and no position, node only, then both.
TEST_F(EntityQueries, VertexNodeWithAndWithoutNodeOrOwnPosition)
{
    auto* pzVertex = new QVertex(1, 5);
    CFeWorkSpace::getInstance()->addMeshVertex(pzVertex);
    CAppWorkSpace::getInstance()->addMeshVertex(pzVertex);
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();

    // The outputs start with recognisable values so that the checks can tell a written entry from
    // an untouched one.
    int iNode = 3;
    double adXyz[3] = {1, 2, 3};
    pzQuery->queryVertexNode(5, &iNode, adXyz);
    EXPECT_EQ(iNode, 0);
    // With neither node nor position, only x receives the -9999 marker; y and z keep the caller's
    // 2 and 3.
    EXPECT_EQ(std::vector<double>(adXyz, adXyz + 3), (std::vector<double>{-9999.0, 2, 3}));

    pzVertex->node = topo_test::makeNode(8, 8.0, 80.0);
    pzQuery->queryVertexNode(5, &iNode, adXyz);
    EXPECT_EQ(iNode, 8);
    EXPECT_EQ(std::vector<double>(adXyz, adXyz + 3), (std::vector<double>{8, 80, 0}));

    // The vertex's own position wins over its node's: x changes from 8 to 0.5 and y from 80 to 0,
    // while the node stays attached.
    pzVertex->hasPosition = true;
    pzVertex->position[0] = 0.5;
    pzQuery->queryVertexNode(5, &iNode, adXyz);
    EXPECT_EQ(std::vector<double>(adXyz, adXyz + 3), (std::vector<double>{0.5, 0, 0}));

    iNode = 77;
    pzQuery->queryVertexNode(6, &iNode, adXyz);  // not found: nothing written
    EXPECT_EQ(iNode, 77);
}

// The chain runs corner 1, hard point node 2, mid-node 3, corner 4, so one edge covers all three
// kinds of node.
TEST_F(EntityQueries, EdgeNodesHardPointsAndIntervals)
{
    CFeWorkSpace* pzDb = CFeWorkSpace::getInstance();
    auto* pzEdge = new QEdge(1, 11);
    pzDb->addMeshEdge(pzEdge);
    CAppWorkSpace::getInstance()->addMeshEdge(pzEdge);
    const double p[3] = {2, 0, 0};
    // The hard point has two ids, 55 as hard point and 2 as node, and the queries return them in
    // separate arrays.
    auto* pzHard = new CHardPoint(1, 55, 2, p);
    pzDb->addNode(pzHard);
    pzDb->addHardPoint(pzHard);
    auto* pzDrop = new CDropMidNode(3, p);
    pzDb->addNode(pzDrop);
    pzEdge->chain = {topo_test::makeNode(1, 1.0), pzHard, pzDrop, topo_test::makeNode(4, 4.0)};
    // The null entry checks that the count below is 1, not 2.
    pzEdge->hardPoints = {pzHard, nullptr};

    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    ASSERT_EQ(pzQuery->queryNumEdgeNodes(11), 4);
    int aiIds[4], aiHard[4];
    double adXyz[12];
    // The mid-node lies on no element edge between two corner nodes: it is
    // answered after the corners.
    EXPECT_EQ(pzQuery->queryEdgeNodes(11, aiIds, adXyz, aiHard), 4);
    // The mid-node comes last and with its id negated, 3 becoming -3, so callers must expect
    // negative ids here.
    EXPECT_EQ(std::vector<int>(aiIds, aiIds + 4), (std::vector<int>{1, 2, 4, -3}));
    EXPECT_EQ(std::vector<int>(aiHard, aiHard + 4), (std::vector<int>{-1, 55, -1, -1}));
    // Coordinates follow the answered order, three per node: index 6 is x of the third answer,
    // node 4, and index 9 is x of the mid-node.
    EXPECT_EQ(adXyz[6], 4.0);
    EXPECT_EQ(adXyz[9], 2.0);

    ASSERT_EQ(pzQuery->queryNumEdgeHardPoints(11), 1);
    int iHardId = 0, iNodeId = 0;
    // The coordinate array is optional; null skips it.
    EXPECT_EQ(pzQuery->queryEdgeHardPoints(11, &iHardId, &iNodeId, nullptr), 1);
    EXPECT_EQ(iHardId, 55);
    EXPECT_EQ(iNodeId, 2);

    // Interval count outside the map-meshing modes.
    const struct {
        int iIntervals;
        bool bTied;
        int nNodes, iExpected;
    } azCases[] = {{3, false, 4, 3}, {0, false, 4, -1}, {0, true, 4, 3}, {0, true, 1, 0}};
    // A set interval count is returned as it is (3). With 0, an untied edge gives -1, and a tied
    // one gives its chain nodes less one: 4 nodes make 3, a single node makes 0. The one-node case
    // has to stay last, since resize drops the other nodes and growing again would add null
    // pointers.
    for (const auto& z : azCases) {
        pzEdge->intervals = z.iIntervals;
        pzEdge->tied = z.bTied;
        pzEdge->chain.resize(static_cast<size_t>(z.nNodes));
        EXPECT_EQ(pzQuery->queryNumEdgeElementCount(11), z.iExpected);
    }
    // For an unknown edge the element count is -1 but the node count is 0, so the two need
    // different checks.
    EXPECT_EQ(pzQuery->queryNumEdgeElementCount(12), -1);
    EXPECT_EQ(pzQuery->queryNumEdgeNodes(12), 0);
}

// Checks slot-wise corner ids first, then the meshing flags, each answered as 0 or 1.
TEST_F(EntityQueries, FaceCornersAndMeshingFlags)
{
    auto* pzFace = new QFace(1, 21);
    CFeWorkSpace::getInstance()->addMeshFace(pzFace);
    CAppWorkSpace::getInstance()->addMeshFace(pzFace);
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();

    // Corner vertices in slots 1 and 3 (their nodes 7 and 9) and in slot 2
    // (no node): the node ids go to their slots.
    auto* pzSeven = new QVertex(1, 5);
    auto* pzNine = new QVertex(2, 6);
    auto* pzBare = new QVertex(3, 8);
    for (QVertex* pzVertex : {pzSeven, pzNine, pzBare})
        CFeWorkSpace::getInstance()->addMeshVertex(pzVertex);
    pzSeven->node = topo_test::makeNode(7, 0.0);
    pzNine->node = topo_test::makeNode(9, 1.0);
    pzFace->corners[1] = pzSeven;
    pzFace->corners[2] = pzBare;
    pzFace->corners[3] = pzNine;
    // Preset to -1 so that slots the query does not fill stay recognisable.
    int aiCorners[4] = {-1, -1, -1, -1};
    // Three corners are mapped but only two have nodes, so the result is 2 and slot 2 keeps its
    // -1. The result is therefore no bound for reading the array: slot 3 is filled too.
    EXPECT_EQ(pzQuery->queryFaceCorners(21, aiCorners), 2);
    EXPECT_EQ(std::vector<int>(aiCorners, aiCorners + 4), (std::vector<int>{-1, 7, -1, 9}));

    EXPECT_EQ(pzQuery->wasFaceMeshSeamed(21), 0);
    // Both bits are set together, so this shows the answer for the combination, not for either bit
    // alone.
    pzFace->flags = 0x20 | 0x100;
    EXPECT_EQ(pzQuery->wasFaceMeshSeamed(21), 1);
    pzFace->bead = true;
    EXPECT_EQ(pzQuery->wasFaceBeadMeshed(21), 1);
    EXPECT_EQ(pzQuery->wasFaceAnnulusMeshed(21), 0);
    // A value other than 1 checks that the answer is brought down to 1 and is not the raw field.
    pzFace->flange = 2;
    EXPECT_EQ(pzQuery->wasFaceFlangeMeshed(21), 1);
    pzFace->ridgeMeshing = 1;
    EXPECT_EQ(pzQuery->wasFaceRidgeCurveMeshed(21), 0);  // no ridge curves
    pzFace->ridges = 2;
    EXPECT_EQ(pzQuery->wasFaceRidgeCurveMeshed(21), 1);

    // Id 0 and the unregistered id 22 must both give 0, without a failure.
    for (int iId : {0, 22}) {
        EXPECT_EQ(pzQuery->queryFaceCorners(iId, aiCorners), 0);
        EXPECT_EQ(pzQuery->wasFaceMeshSeamed(iId), 0);
        EXPECT_EQ(pzQuery->wasFaceRidgeCurveMeshed(iId), 0);
    }
}

// The faces and the volume share nodes on purpose, so that the volume queries have duplicates to
// drop.
TEST_F(EntityQueries, AllNodesOfFacesAndVolumesAndRepairVolumeInteriorNodes)
{
    CFeWorkSpace* pzDb = CFeWorkSpace::getInstance();
    CAppWorkSpace* pzApp = CAppWorkSpace::getInstance();
    // Indexed by node id, which leaves slot 0 unused.
    INode* apNodes[8] = {};
    for (int i = 1; i <= 6; ++i)
        apNodes[i] = topo_test::makeNode(i, i);
    const double p[3] = {7, 0, 0};
    auto* pzHard = new CHardPoint(1, 77, 7, p);
    pzDb->addNode(pzHard);
    pzDb->addHardPoint(pzHard);
    apNodes[7] = pzHard;

    auto* pzPlain = new QFace(1, 21);
    auto* pzRepair = new QFace(2, 22);
    pzRepair->repair = true;
    for (QFace* pzFace : {pzPlain, pzRepair}) {
        pzDb->addMeshFace(pzFace);
        pzApp->addMeshFace(pzFace);
    }
    pzPlain->all = {apNodes[1], apNodes[2], apNodes[3]};
    pzPlain->nodes = {apNodes[3]};
    pzPlain->hardPoints = {nullptr, pzHard};
    pzRepair->all = {apNodes[2], apNodes[4]};
    pzRepair->nodes = {apNodes[4]};
    auto* pzEdge = new RepairEdge(1, 31);
    // Registered with CFeWorkSpace only: the edge is reached through the volume's repairEdges,
    // never asked for by id.
    pzDb->addMeshEdge(pzEdge);
    pzEdge->nodes = {apNodes[6]};
    auto* pzVolume = new QVolume(1, 41);
    pzDb->addMeshVolume(pzVolume);
    pzApp->addMeshVolume(pzVolume);
    // Node 2 also lies on both faces, and the order 5, 2 is not ascending, so the result shows
    // whether stored order is kept.
    pzVolume->nodes = {apNodes[5], apNodes[2]};
    pzVolume->faces = {pzPlain, pzRepair};
    pzVolume->repairEdges = {pzEdge};

    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    ASSERT_EQ(pzQuery->queryNumFaceNodes(21), 3);
    int aiIds[8] = {};
    double adXyz[24] = {};
    EXPECT_EQ(pzQuery->queryFaceNodes(21, aiIds, adXyz, nullptr), 3);
    EXPECT_EQ(std::vector<int>(aiIds, aiIds + 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(adXyz[6], 3.0);
    // Takes the face's nodes list rather than all, hence one node instead of three.
    EXPECT_EQ(pzQuery->queryFaceInteriorNodes(21, aiIds, nullptr, nullptr), 1);
    EXPECT_EQ(aiIds[0], 3);
    ASSERT_EQ(pzQuery->queryNumFaceHardPoints(21), 1);
    int iHard = 0, iNode = 0;
    EXPECT_EQ(pzQuery->queryFaceHardPoints(21, &iHard, &iNode, nullptr, nullptr), 1);
    EXPECT_EQ(iHard, 77);
    EXPECT_EQ(iNode, 7);

    // Own nodes first, then the other face nodes ascending, each once.
    ASSERT_EQ(pzQuery->queryNumVolumeNodes(41), 5);
    EXPECT_EQ(pzQuery->queryVolumeNodes(41, aiIds, adXyz), 5);
    // The volume's own 5 and 2 keep their stored order. The faces add 1, 2, 3 and 2, 4; without
    // the 2 already given, that leaves 1, 3, 4.
    EXPECT_EQ(std::vector<int>(aiIds, aiIds + 5), (std::vector<int>{5, 2, 1, 3, 4}));
    // Own nodes, then those of the repair face, then those of the repair edge.
    ASSERT_EQ(pzQuery->queryNumRepairVolumeInteriorNodes(41), 4);
    EXPECT_EQ(pzQuery->queryRepairVolumeInteriorNodes(41, aiIds, adXyz), 4);
    // Own nodes 5 and 2, then 4 from the repair face and 6 from the repair edge. Node 3, interior
    // to the plain face, must not appear.
    EXPECT_EQ(std::vector<int>(aiIds, aiIds + 4), (std::vector<int>{5, 2, 4, 6}));
    EXPECT_EQ(adXyz[9], 6.0);

    EXPECT_EQ(pzQuery->queryNumVolumeNodes(42), 0);
    EXPECT_EQ(pzQuery->queryNumFaceNodes(23), 0);
    EXPECT_EQ(pzQuery->queryNumFaceHardPoints(23), 0);
}

// The neutral answer is 1.0, given both for a volume with no reduction applied and for an unknown
// volume, so a caller can multiply by it unchecked.
TEST_F(EntityQueries, ElementSizeReductionFactorOnlyOnceApplied)
{
    auto* pzVolume = new QVolume(1, 41);
    CFeWorkSpace::getInstance()->addMeshVolume(pzVolume);
    CAppWorkSpace::getInstance()->addMeshVolume(pzVolume);
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    EXPECT_EQ(pzQuery->getVolElemSizeReductionFactor(41), 1.0);
    pzVolume->applied = 2;
    EXPECT_EQ(pzQuery->getVolElemSizeReductionFactor(41), 0.5);
    EXPECT_EQ(pzQuery->getVolElemSizeReductionFactor(42), 1.0);
    EXPECT_EQ(pzQuery->isEdgeShort(11), 0);  // no such edge
}

// The return value tells only whether the volume was found: it is 1 even when no normal could be
// worked out, so callers must look at the output as well.
TEST_F(EntityQueries, SourceFaceElementNormalOfARepairVolume)
{
    CFeWorkSpace* pzDb = CFeWorkSpace::getInstance();
    auto* pzSource = new QFace(1, 21);
    pzDb->addMeshFace(pzSource);
    auto* pzVolume = new QVolume(1, 41);
    pzDb->addMeshVolume(pzVolume);
    CAppWorkSpace::getInstance()->addMeshVolume(pzVolume);
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    double adCentroid[3] = {}, adNormal[3] = {};
    EXPECT_EQ(pzQuery->queryRepairVolumeSourceFaceElementNormal(41, adCentroid, adNormal), 1);  // nothing
    EXPECT_EQ(pzQuery->queryRepairVolumeSourceFaceElementNormal(42, adCentroid, adNormal), 0);  // no volume

    INode* apNodes[3] = {topo_test::makeNode(1, 0, 0), topo_test::makeNode(2, 3, 0), topo_test::makeNode(3, 0, 3)};
    // Placing the nodes on the face itself makes them interior nodes, not nodes of its vertices or
    // edges.
    for (INode* pzNode : apNodes)
        pzNode->setGeometry(pzSource);
    topo_test::TestTria* pzTria = topo_test::makeTria(1, apNodes[0], apNodes[1], apNodes[2]);
    pzVolume->elements.push_back(pzTria);
    EXPECT_EQ(pzQuery->queryRepairVolumeSourceFaceElementNormal(41, adCentroid, adNormal), 1);  // not a source

    // An element face counts only with more than two of its nodes on the
    // source face's boundary (vertices and edges); three interior nodes do
    // not.
    pzVolume->sources = {pzSource};
    EXPECT_EQ(pzQuery->queryRepairVolumeSourceFaceElementNormal(41, adCentroid, adNormal), 1);
    // The normal still holds its initial zero, which is how the missing result shows.
    EXPECT_EQ(adNormal[2], 0.0);
}
