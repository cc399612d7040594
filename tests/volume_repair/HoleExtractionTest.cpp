// Chains of free edges: their senses and nodes, the holes the repair
// algorithms take from a volume's free-edge list, and the ids new repair
// faces and node loop families get.
#include <gtest/gtest.h>

#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshVolumeRepairAlgorithmI.h"
#include "CMeshVolumeRepairAlgorithmIII.h"
#include "CMeshVolumeRepairAlgorithmIV.h"
#include "CMeshVolumeRepairAlgorithmV.h"
#include "IMeshNodeLoopFamily.h"
#include "SM_alloc.h"
#include "VolumeRepairFixture.h"
#include "MeshNodeLoopFamilyAdapter.h"

using qorhost::ReferenceGeometry;

namespace {

struct ChainNodes {
    int result = -1;
    std::vector<int> senses, ids;
    std::vector<double> xyz;
};

ChainNodes collect(AMeshVolumeRepairAlgorithm& algorithm, const std::vector<IMeshEdge*>& edges)
{
    int* senses = nullptr;
    int* ids = nullptr;
    double* xyz = nullptr;
    int count = -1;
    ChainNodes out;
    out.result = algorithm.collectChainNodes(static_cast<int>(edges.size()), edges.data(), &senses, &count, &ids, &xyz);
    if (out.result == 0) {
        out.senses.assign(senses, senses + edges.size());
        out.ids.assign(ids, ids + count);
        out.xyz.assign(xyz, xyz + 3 * count);
    }
    SM_free(senses);
    SM_free(ids);
    SM_free(xyz);
    return out;
}

std::vector<IMeshEdge*> takeHole(IMeshVolumeRepairAlgorithm& algorithm, int room)
{
    std::vector<IMeshEdge*> hole(static_cast<size_t>(room), nullptr);
    int count = -1;
    EXPECT_EQ(algorithm.extractNextHole(&count, hole.data()), 0);
    EXPECT_GE(count, 0);
    hole.resize(static_cast<size_t>(std::max(count, 0)));
    for (IMeshEdge* e : hole)
        EXPECT_NE(e, nullptr);
    return hole;
}

class HoleExtractionTest : public VolumeRepairTest {
protected:
    // The bottom ring of the 2 x 3 x 4 box in chain order from the origin:
    // (0,0,0) to (2,0,0) to (2,3,0) to (0,3,0).
    std::vector<IMeshEdge*> bottomRing()
    {
        return {edgeBetween({0, 0, 0}, {2, 0, 0}), edgeBetween({2, 0, 0}, {2, 3, 0}),
                edgeBetween({2, 3, 0}, {0, 3, 0}), edgeBetween({0, 3, 0}, {0, 0, 0})};
    }
    std::vector<int> facetIds(IMeshEdge* e)
    {
        for (const auto& modelEdge : model.edges())
            if (modelEdge.id == e->queryAppId())
                return modelEdge.nodes;
        return {};
    }
};

// Senses follow the chain; each edge gives its nodes but the last, in chain
// order, ids raised by the next free node id.
TEST_F(HoleExtractionTest, ChainNodesFollowTheChainWithTheNodeIdOffset)
{
    make(ReferenceGeometry::boxWallsOnly());
    CMeshVolumeRepairAlgorithmIII algorithm(volume, repairFactory);
    const std::vector<IMeshEdge*> ring = bottomRing();
    const int offset = CFeWorkSpace::getInstance()->queryNextNodeId();

    const ChainNodes c = collect(algorithm, ring);
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(c.senses, (std::vector<int>{1, 1, -1, -1}));
    ASSERT_EQ(c.ids.size(), 2u + 3u + 2u + 3u);
    EXPECT_EQ(algorithm.queryNodeIdOffset(), offset);

    // Corners at 0, 2, 5 and 7; the third edge runs against the chain.
    const double corners[4][3] = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
    const size_t at[4] = {0, 2, 5, 7};
    for (int k = 0; k < 4; ++k)
        for (int d = 0; d < 3; ++d)
            EXPECT_DOUBLE_EQ(c.xyz[3 * at[k] + d], corners[k][d]) << k;
    const std::vector<int> first = facetIds(ring[0]);
    const std::vector<int> third = facetIds(ring[2]);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(third.size(), 3u);
    EXPECT_EQ(c.ids[0], first[0] + offset);
    EXPECT_EQ(c.ids[1], first[1] + offset);
    EXPECT_EQ(c.ids[5], third[2] + offset);
    EXPECT_EQ(c.ids[6], third[1] + offset);
}

TEST_F(HoleExtractionTest, OneEdgeAlwaysRunsAlongTheChain)
{
    make(ReferenceGeometry::boxWallsOnly());
    CMeshVolumeRepairAlgorithmIII algorithm(volume, repairFactory);
    IMeshEdge* edge = edgeBetween({0, 3, 0}, {2, 3, 0});
    const ChainNodes c = collect(algorithm, {edge});
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(c.senses, (std::vector<int>{1}));
    EXPECT_EQ(c.ids.size(), 2u);
    EXPECT_DOUBLE_EQ(c.xyz[0], 0.0);
}

// Edges that do not meet are no chain: 1, and no loop family.
TEST_F(HoleExtractionTest, UnconnectedEdgesAreNoChain)
{
    make(ReferenceGeometry::boxWallsOnly());
    CMeshVolumeRepairAlgorithmIII algorithm(volume, repairFactory);
    const std::vector<IMeshEdge*> apart = {edgeBetween({0, 0, 0}, {2, 0, 0}), edgeBetween({0, 3, 4}, {2, 3, 4})};
    EXPECT_EQ(collect(algorithm, apart).result, 1);
    IMeshNodeLoopFamily* family = nullptr;
    EXPECT_EQ(algorithm.createHoleLoopFamilies(1, 2, apart.data(), &family), nullptr);
    EXPECT_EQ(family, nullptr);
    EXPECT_EQ(algorithm.createHoleLoopFamilies(1, 0, apart.data(), &family), nullptr);

    // Output arrays must come in empty.
    int* senses = static_cast<int*>(SM_alloc(sizeof(int)));
    int* ids = nullptr;
    double* xyz = nullptr;
    int count = 0;
    EXPECT_EQ(thrownCode([&] { algorithm.collectChainNodes(2, apart.data(), &senses, &count, &ids, &xyz); }), -2);
    SM_free(senses);
}

// The box without source and target has a hole at each end: the base walk
// hands out one closed chain at a time and leaves the rest listed.
TEST_F(HoleExtractionTest, BaseWalkTakesOneClosedChainAtATime)
{
    make(ReferenceGeometry::boxWallsOnly());
    volume->collectRepairFaces();
    ASSERT_EQ(freeEdges().size(), 8u);
    IMeshEdge* firstFree = freeEdges()[0];
    CMeshVolumeRepairAlgorithmIII algorithm(volume, repairFactory);

    const std::vector<IMeshEdge*> one = takeHole(algorithm, 8);
    ASSERT_EQ(one.size(), 4u);
    EXPECT_EQ(one[0], firstFree);
    EXPECT_TRUE(isClosedChain(one));
    const std::vector<IMeshEdge*> left = freeEdges();
    ASSERT_EQ(left.size(), 4u);
    for (IMeshEdge* e : one)
        EXPECT_EQ(std::count(left.begin(), left.end(), e), 0);

    const std::vector<IMeshEdge*> two = takeHole(algorithm, 4);
    ASSERT_EQ(two.size(), 4u);
    EXPECT_TRUE(isClosedChain(two));
    EXPECT_TRUE(freeEdges().empty());
    EXPECT_TRUE(takeHole(algorithm, 1).empty());
}

// Free edges that close no chain give an empty hole and stay listed.
TEST_F(HoleExtractionTest, NoClosedChainGivesAnEmptyHole)
{
    make(ReferenceGeometry::boxWallsOnly());
    CMeshVolumeRepairAlgorithmIII base(volume, repairFactory);
    CMeshVolumeRepairAlgorithmIV four(volume, repairFactory);
    CMeshVolumeRepairAlgorithmV five(volume, repairFactory);
    CMeshVolumeRepairAlgorithmI one(volume, repairFactory);
    std::vector<IMeshEdge*> open = bottomRing();
    open.pop_back();
    for (IMeshVolumeRepairAlgorithm* algorithm : std::vector<IMeshVolumeRepairAlgorithm*>{&base, &four, &five}) {
        setFreeEdges(open);
        EXPECT_TRUE(takeHole(*algorithm, 3).empty());
        EXPECT_EQ(freeEdges().size(), 3u);
    }
    setFreeEdges({});
    EXPECT_TRUE(takeHole(one, 1).empty());
    IMeshNodeLoopFamily* family = nullptr;
    setFreeEdges(open);
    EXPECT_EQ(base.createNextHoleLoopFamilies(1, &family), nullptr);
}

// A closed edge is a hole by itself; the base walk leaves it listed, the
// walks of IV and V take it out so that the next call finds the next hole.
TEST_F(HoleExtractionTest, ClosedEdgeIsAHoleByItself)
{
    ReferenceGeometry tube;
    tube.addVolume({tube.addCylinderSide(0, 0, 0, 1.0, 2.0, 16, 4)});
    make(std::move(tube));
    std::vector<IMeshEdge*> circles;
    for (const auto& e : model.edges())
        if (edge(e.id) && edge(e.id)->isClosed())
            circles.push_back(edge(e.id));
    ASSERT_EQ(circles.size(), 2u);

    CMeshVolumeRepairAlgorithmIII base(volume, repairFactory);
    setFreeEdges(circles);
    EXPECT_EQ(takeHole(base, 2), (std::vector<IMeshEdge*>{circles[0]}));
    EXPECT_EQ(freeEdges().size(), 2u);

    CMeshVolumeRepairAlgorithmIV four(volume, repairFactory);
    CMeshVolumeRepairAlgorithmV five(volume, repairFactory);
    for (IMeshVolumeRepairAlgorithm* algorithm : std::vector<IMeshVolumeRepairAlgorithm*>{&four, &five}) {
        setFreeEdges(circles);
        const std::vector<IMeshEdge*> first = takeHole(*algorithm, 2);
        const std::vector<IMeshEdge*> second = takeHole(*algorithm, 2);
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_NE(first[0], second[0]);
        EXPECT_TRUE(freeEdges().empty());
    }

    // A chain of one closed edge runs along it.
    const ChainNodes c = collect(base, {circles[0]});
    ASSERT_EQ(c.result, 0);
    EXPECT_EQ(c.senses, (std::vector<int>{1}));
    EXPECT_EQ(c.ids.size() + 1, static_cast<size_t>(circles[0]->queryNumTessPoints()));
}

// Algorithm I starts its walk at the first repair edge on no face.
TEST_F(HoleExtractionTest, WalkOfAlgorithmIStartsAtABareRepairEdge)
{
    make(ReferenceGeometry::boxWallsOnly());
    IMeshEdge* ab = edgeBetween({0, 0, 0}, {2, 0, 0});
    IMeshEdge* bc = edgeBetween({2, 0, 0}, {2, 3, 0});
    IMeshEdge* diagonal = factory().createMeshRepairEdge(vertexAt(0, 0, 0), vertexAt(2, 3, 0));
    ASSERT_NE(diagonal, nullptr);
    const std::vector<IMeshEdge*> triangle = {ab, bc, diagonal};

    CMeshVolumeRepairAlgorithmI one(volume, repairFactory);
    setFreeEdges(triangle);
    const std::vector<IMeshEdge*> hole = takeHole(one, 3);
    ASSERT_EQ(hole.size(), 3u);
    EXPECT_EQ(hole[0], diagonal);
    EXPECT_TRUE(isClosedChain(hole));
    EXPECT_TRUE(freeEdges().empty());

    CMeshVolumeRepairAlgorithmIII base(volume, repairFactory);
    setFreeEdges(triangle);
    const std::vector<IMeshEdge*> baseHole = takeHole(base, 3);
    ASSERT_EQ(baseHole.size(), 3u);
    EXPECT_EQ(baseHole[0], ab);
    EXPECT_TRUE(isClosedChain(baseHole));
}

// At a vertex linked across the sweep, algorithm I's walk takes the free
// repair edge to the linked vertex, even when another free edge at the
// vertex comes first in the list; the base walk takes the first.
TEST_F(HoleExtractionTest, WalkOfAlgorithmIFollowsTheLinkedVertex)
{
    make(ReferenceGeometry::boxWallsOnly());
    IMeshVertex* a = vertexAt(0, 0, 0);
    IMeshVertex* b = vertexAt(2, 0, 0);
    IMeshVertex* d = vertexAt(0, 3, 0);
    IMeshVertex* upper = vertexAt(0, 3, 4);
    b->attachTo(upper);
    upper->attachTo(b);
    IMeshEdge* da = factory().createMeshRepairEdge(d, a);
    IMeshEdge* ab = edgeBetween({0, 0, 0}, {2, 0, 0});
    IMeshEdge* rising = edgeBetween({2, 0, 0}, {2, 0, 4});
    IMeshEdge* across = factory().createMeshRepairEdge(b, upper);
    IMeshEdge* down = factory().createMeshRepairEdge(upper, d);
    const std::vector<IMeshEdge*> list = {da, ab, rising, across, down};

    CMeshVolumeRepairAlgorithmI one(volume, repairFactory);
    setFreeEdges(list);
    EXPECT_EQ(takeHole(one, 5), (std::vector<IMeshEdge*>{da, ab, across, down}));
    EXPECT_EQ(freeEdges(), (std::vector<IMeshEdge*>{rising}));

    CMeshVolumeRepairAlgorithmIII base(volume, repairFactory);
    setFreeEdges(list);
    const std::vector<IMeshEdge*> hole = takeHole(base, 5);
    ASSERT_GE(hole.size(), 3u);
    EXPECT_EQ(hole[2], rising);
}

// A face made from loops takes the next free face id from 10000 on, else
// 10000 above it.
TEST(RepairFaceIds, FromTenThousandOn)
{
    const int cases[][2] = {{42, 10042}, {1, 10001}, {9999, 19999}, {10000, 10000}, {12000, 12000}};
    for (const auto& c : cases)
        EXPECT_EQ(AMeshVolumeRepairAlgorithm::repairFaceIdFor(c[0]), c[1]) << c[0];
}

TEST_F(HoleExtractionTest, FaceIdFollowsTheLargestRegisteredFace)
{
    make(ReferenceGeometry::boxWallsOnly());
    int largest = 0;
    for (const auto& f : model.faces())
        largest = std::max(largest, f.id);
    EXPECT_EQ(AMeshVolumeRepairAlgorithm::repairFaceIdFor(CAppWorkSpace::getInstance()->queryNextFaceId()),
              largest + 1 + 10000);
}

// The mesh database's node-loop family counter is its largest family id.
TEST_F(HoleExtractionTest, NodeLoopFamilyCounterIsTheLargestFamilyId)
{
    struct Family : qorhost::MeshNodeLoopFamilyAdapter {
        explicit Family(int i) : id(i) {}
        int queryId() const override { return id; }
        int id;
    };
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    EXPECT_EQ(database->queryNodeLoopFamilyCounter(), 0);
    database->addMeshNodeLoopFamily(new Family(3));
    database->addMeshNodeLoopFamily(new Family(7));
    database->addMeshNodeLoopFamily(new Family(5));
    EXPECT_EQ(database->queryNodeLoopFamilyCounter(), 7);
}

}  // namespace
