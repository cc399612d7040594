// Local-size seeding before edge meshing over the reference host: a sized
// hard point on the plate's bottom edge (edge 201 from (0,0,0) to (10,0,0),
// face 301), sized corner vertices of the plate and of the box, slave,
// master and frozen edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CMeshVertex.h"
#include "CNodeVariants.h"
#include "IEdge.h"
#include "IHardPoint.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceFrozenEdges.h"
#include "ReferenceHardPoints.h"
#include "qorCurveFreeMesher.h"
#include "qorCurveMesherAdaptor.h"
#include "qorServices.h"

namespace {

using qorCurveMesherAdaptor::seedLocalSizePoints;

constexpr int kBottom = 201;
constexpr int kPlateFace = 301;
constexpr int kOrigin = 101;  // (0,0,0) on the plate and on the box
constexpr int kHardPoint = 900;

struct SizePair {
    double size = 0.0;
    double distance = 0.0;
};

class LocalSizeSeedingTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        host.meshOptions.on_queryEntitySizePair = [this](int key, double* a, double* b) {
            auto it = pointSizes.find(key);
            if (it == pointSizes.end())
                return false;
            *a = it->second.size;
            *b = it->second.distance;
            return true;
        };
    }

    void TearDown() override
    {
        for (CMeshEdge* e : loose)
            delete e;
        loose.clear();
        MeshGeometryTestBase::TearDown();
    }

    // The plate with its face loaded, a hard point at x on the bottom edge
    // with the given local size.
    IMeshEdge* plateWithHardPoint(double x, SizePair local)
    {
        hardPoints.edgeHardPoints[kBottom] = {{kHardPoint, {x, 0.0, 0.0}}};
        pointSizes[kHardPoint] = local;
        usePlate();
        return factory().getMeshEdge(kBottom);
    }

    void usePlate()
    {
        use(qorhost::ReferenceGeometry::plateWithCircularHole());
        hardPoints.install(host);
        ASSERT_NE(factory().getMeshSurface(kPlateFace, 0, 0), nullptr);
    }

    static std::vector<ISoftPoint*> softPoints(IMeshEdge* edge)
    {
        std::vector<ISoftPoint*> points(static_cast<size_t>(edge->queryNumSoftPoints()), nullptr);
        points.resize(static_cast<size_t>(edge->getSoftPoints(points.data())));
        return points;
    }
    static double xOf(ISoftPoint* soft)
    {
        double p[3];
        dynamic_cast<INode*>(soft)->queryCoordinates(p);
        return p[0];
    }
    static std::vector<double> softXs(IMeshEdge* edge)
    {
        std::vector<double> xs;
        for (ISoftPoint* soft : softPoints(edge))
            xs.push_back(xOf(soft));
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    static double sizeOf(IMeshVertex* vertex)
    {
        double size = -1.0;
        vertex->querySize(&size);
        return size;
    }
    static IMeshVertex* vertex(int hostId) { return CMeshGeomFactory::getInstance()->getMeshVertex(hostId); }
    static std::vector<std::pair<int, int>> flankingPairs(int hostHardPointId)
    {
        auto* hard = dynamic_cast<AHardPointData*>(CFeWorkSpace::getInstance()->findHardPoint(1, hostHardPointId));
        return hard ? hard->queryFlankingPairs() : std::vector<std::pair<int, int>>{};
    }

    // An edge over a host edge with the given end vertices, filed nowhere
    // (deleted by the fixture).
    CMeshEdge* looseEdge(int hostId, IMeshVertex* start, IMeshVertex* end)
    {
        IEdge* geom = geometry().createEdge(hostId);
        auto* made = new CMeshEdge(geom->queryId(), qorServices::getMeshEdgeSupport(),
                                   qorServices::getPatchSupport(), geom, start, end);
        loose.push_back(made);
        return made;
    }

    qorCurveFreeMesher& mesher() { return *qorMeshToolFactory::getInstance()->get1DMesher(0); }

    qorhost::ReferenceHardPoints hardPoints;
    std::map<int, SizePair> pointSizes;
    std::vector<CMeshEdge*> loose;
};

// ---- hard points

TEST_F(LocalSizeSeedingTest, SizedHardPointGetsFlankingVirtualVerticesAtItsInfluenceDistance)
{
    IMeshEdge* edge = plateWithHardPoint(5.0, {0.2, 2.0});
    bool seeded = false;
    ASSERT_EQ(seedLocalSizePoints(1, &edge, &seeded), 0);
    EXPECT_TRUE(seeded);

    const std::vector<ISoftPoint*> points = softPoints(edge);
    ASSERT_EQ(points.size(), 2u);
    std::vector<int> vertexIds;
    for (ISoftPoint* soft : points) {
        SCOPED_TRACE(xOf(soft));
        EXPECT_EQ(soft->queryKind(), 6);
        EXPECT_NEAR(std::fabs(xOf(soft) - 5.0), 2.0, 1e-9);
        IMeshVertex* v = soft->queryMeshVertex();
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->isVirtual());
        EXPECT_EQ(v->queryNode(), dynamic_cast<INode*>(soft));
        EXPECT_DOUBLE_EQ(sizeOf(v), 0.2);
        vertexIds.push_back(v->queryId());
    }
    std::sort(vertexIds.begin(), vertexIds.end());

    // The hard point's node is on the edge and records the pair on the face.
    std::vector<IHardPoint*> hard(4, nullptr);
    ASSERT_EQ(edge->getHardPointNodes(hard.data()), 1);
    EXPECT_EQ(hard[0]->queryAppId(), kHardPoint);
    EXPECT_EQ(flankingPairs(kHardPoint), (std::vector<std::pair<int, int>>{{vertexIds[0], vertexIds[1]}}));
    // The end vertices are out of reach and keep their (unset) sizes.
    EXPECT_LE(sizeOf(edge->queryStartVertex()), 0.0);
    EXPECT_LE(sizeOf(edge->queryEndVertex()), 0.0);
}

TEST_F(LocalSizeSeedingTest, SeedingAgainReusesTheSoftPointsAndOnlyLowersTheirSizes)
{
    IMeshEdge* edge = plateWithHardPoint(5.0, {0.2, 2.0});
    ASSERT_EQ(seedLocalSizePoints(1, &edge, nullptr), 0);
    const std::vector<ISoftPoint*> first = softPoints(edge);
    ASSERT_EQ(first.size(), 2u);
    const int nextId = CFeWorkSpace::getInstance()->queryNextSoftPointId();
    const std::vector<std::pair<int, int>> pairs = flankingPairs(kHardPoint);

    // A larger size changes nothing, a smaller one lowers both vertices.
    for (double size : {0.5, 0.1}) {
        SCOPED_TRACE(size);
        pointSizes[kHardPoint].size = size;
        ASSERT_EQ(seedLocalSizePoints(1, &edge, nullptr), 0);
        EXPECT_EQ(softPoints(edge), first);
        EXPECT_EQ(CFeWorkSpace::getInstance()->queryNextSoftPointId(), nextId);
        for (ISoftPoint* soft : first)
            EXPECT_DOUBLE_EQ(sizeOf(soft->queryMeshVertex()), std::min(size, 0.2));
        EXPECT_EQ(flankingPairs(kHardPoint), pairs);
    }
    // The edge listed twice: still the same points and one pair.
    IMeshEdge* twice[] = {edge, edge};
    ASSERT_EQ(seedLocalSizePoints(2, twice, nullptr), 0);
    EXPECT_EQ(softPoints(edge), first);
    EXPECT_EQ(flankingPairs(kHardPoint), pairs);
    std::vector<IHardPoint*> hard(4, nullptr);
    EXPECT_EQ(edge->getHardPointNodes(hard.data()), 1);
}

// Where a candidate falls at or past an edge end, that end vertex takes the
// size and nothing is put there; a short reach sizes both ends.
TEST_F(LocalSizeSeedingTest, CandidatesAtOrPastTheEndsSizeTheEndVerticesInstead)
{
    struct Case {
        double x, distance;
        std::vector<double> softXs;
        bool startSized, endSized;
    };
    const Case cases[] = {
        {1.0, 2.0, {3.0}, true, false},
        {9.0, 2.0, {7.0}, false, true},
        {2.0, 2.0, {4.0}, true, false},
        {5.0, 6.0, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        restart();
        hardPoints = {};
        IMeshEdge* edge = plateWithHardPoint(c.x, {0.2, c.distance});
        ASSERT_EQ(seedLocalSizePoints(1, &edge, nullptr), 0);
        const std::vector<double> xs = softXs(edge);
        ASSERT_EQ(xs.size(), c.softXs.size());
        for (size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i], c.softXs[i], 1e-9);
        EXPECT_EQ(sizeOf(edge->queryStartVertex()) == 0.2, c.startSized);
        EXPECT_EQ(sizeOf(edge->queryEndVertex()) == 0.2, c.endSized);
        // One flanking vertex is not a pair.
        EXPECT_TRUE(flankingPairs(kHardPoint).empty());
    }
}

TEST_F(LocalSizeSeedingTest, UnsizedHardPointsSeedNothing)
{
    IMeshEdge* edge = plateWithHardPoint(5.0, {0.0, 2.0});
    bool seeded = true;
    ASSERT_EQ(seedLocalSizePoints(1, &edge, &seeded), 0);
    EXPECT_FALSE(seeded);
    EXPECT_EQ(edge->queryNumSoftPoints(), 0);
    // Not even the hard point's node is made.
    std::vector<IHardPoint*> hard(4, nullptr);
    EXPECT_EQ(edge->getHardPointNodes(hard.data()), 0);
    EXPECT_EQ(seedLocalSizePoints(0, &edge, &seeded), 0);
    EXPECT_EQ(seedLocalSizePoints(1, nullptr, &seeded), 0);
}

// ---- vertices

TEST_F(LocalSizeSeedingTest, SizedPlateCornerSeedsBothOfItsEdgesAndRecordsTheirPair)
{
    attributes.vertexSizes[kOrigin] = {0.2, 2.0};
    usePlate();
    IMeshEdge* edge = factory().getMeshEdge(kBottom);
    bool seeded = false;
    ASSERT_EQ(seedLocalSizePoints(1, &edge, &seeded), 0);
    EXPECT_TRUE(seeded);

    // Edge 201 runs away from the corner from its start, edge 204 (from
    // (0,10) to (0,0)) towards it from its end.
    IMeshEdge* left = factory().getMeshEdge(204);
    ASSERT_EQ(softPoints(edge).size(), 1u);
    ASSERT_EQ(softPoints(left).size(), 1u);
    ISoftPoint* a = softPoints(edge)[0];
    ISoftPoint* b = softPoints(left)[0];
    double pa[3], pb[3];
    dynamic_cast<INode*>(a)->queryCoordinates(pa);
    dynamic_cast<INode*>(b)->queryCoordinates(pb);
    EXPECT_NEAR(pa[0], 2.0, 1e-9);
    EXPECT_NEAR(pb[1], 2.0, 1e-9);
    EXPECT_NEAR(pb[0], 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(sizeOf(a->queryMeshVertex()), 0.2);
    EXPECT_DOUBLE_EQ(sizeOf(b->queryMeshVertex()), 0.2);

    auto* corner = dynamic_cast<CMeshVertex*>(vertex(kOrigin));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->queryNumVertexPairs(), 1);
    EXPECT_DOUBLE_EQ(sizeOf(corner), 0.2);
    // The far corner of the edge has no size of its own and gets none.
    EXPECT_LE(sizeOf(vertex(102)), 0.0);
}

TEST_F(LocalSizeSeedingTest, SizedBoxCornerRecordsOneFlankingPairPerFace)
{
    attributes.vertexSizes[kOrigin] = {0.5, 1.0};
    use(qorhost::ReferenceGeometry::boxVolume());
    std::vector<IMeshEdge*> edges;
    for (const auto& face : model.faces())
        ASSERT_NE(factory().getMeshSurface(face.id, 0, 0), nullptr);
    for (const auto& e : model.edges())
        edges.push_back(factory().getMeshEdge(e.id));

    ASSERT_EQ(seedLocalSizePoints(static_cast<int>(edges.size()), edges.data(), nullptr), 0);
    // The three edges at the corner (x, y and z) get one point each, one
    // unit from the corner.
    std::vector<std::array<double, 3>> seeded;
    for (IMeshEdge* edge : edges)
        for (ISoftPoint* soft : softPoints(edge)) {
            std::array<double, 3> p;
            dynamic_cast<INode*>(soft)->queryCoordinates(p.data());
            seeded.push_back(p);
        }
    std::sort(seeded.begin(), seeded.end());
    ASSERT_EQ(seeded.size(), 3u);
    const std::array<double, 3> expected[] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    for (size_t i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(seeded[i][static_cast<size_t>(k)], expected[i][static_cast<size_t>(k)], 1e-9);

    auto* corner = dynamic_cast<CMeshVertex*>(vertex(kOrigin));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->queryNumVertexPairs(), 3);
}

// A virtual vertex answers its own size as its host size, but it has no
// local size: an edge starting at one seeds nothing.
TEST_F(LocalSizeSeedingTest, VirtualVerticesTakeNoLocalSize)
{
    IMeshEdge* edge = plateWithHardPoint(5.0, {0.2, 2.0});
    ASSERT_EQ(seedLocalSizePoints(1, &edge, nullptr), 0);
    IMeshVertex* virtualVertex = softPoints(edge)[0]->queryMeshVertex();
    ASSERT_TRUE(virtualVertex->isVirtual());
    pointSizes.clear();

    CMeshEdge* piece = looseEdge(202, virtualVertex, vertex(103));
    IMeshEdge* list[] = {piece};
    bool seeded = true;
    ASSERT_EQ(seedLocalSizePoints(1, list, &seeded), 0);
    EXPECT_FALSE(seeded);
    EXPECT_EQ(piece->queryNumSoftPoints(), 0);
    EXPECT_EQ(softPoints(edge).size(), 2u);
    EXPECT_DOUBLE_EQ(sizeOf(virtualVertex), 0.2);
}

// The mend: a reach longer than the edge puts nothing on it (the far vertex
// gets nothing either); the edges it fits on still get their point.
TEST_F(LocalSizeSeedingTest, VertexReachBeyondAnEdgeLeavesThatEdgeAlone)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(1, 0, 0);
    const int c = g.addVertex(0, 10, 0);
    const int shortEdge = g.addLine(a, b, 2);
    const int longEdge = g.addLine(a, c, 5);
    attributes.vertexSizes[a] = {0.2, 2.0};
    use(std::move(g));
    IMeshEdge* edges[] = {factory().getMeshEdge(shortEdge), factory().getMeshEdge(longEdge)};
    bool seeded = false;
    ASSERT_EQ(seedLocalSizePoints(2, edges, &seeded), 0);
    EXPECT_TRUE(seeded);
    EXPECT_EQ(edges[0]->queryNumSoftPoints(), 0);
    EXPECT_LE(sizeOf(vertex(b)), 0.0);
    ASSERT_EQ(edges[1]->queryNumSoftPoints(), 1);
    double p[3];
    dynamic_cast<INode*>(softPoints(edges[1])[0])->queryCoordinates(p);
    EXPECT_NEAR(p[1], 2.0, 1e-9);
}

// ---- slaves, masters and frozen edges

TEST_F(LocalSizeSeedingTest, SharingSlavesAndMastersGetNoPointsCopyingSlavesDo)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(10, 0, 0);
    const int masterId = g.addLine(a, b, 5);
    const int slaveId = g.addLine(a, b, 5);
    const int copyMasterId = g.addLine(a, b, 5);
    const int copyId = g.addLine(a, b, 5);
    for (int id : {masterId, slaveId, copyMasterId, copyId})
        hardPoints.edgeHardPoints[id] = {{kHardPoint + id, {5.0, 0.0, 0.0}}};
    for (int id : {masterId, slaveId, copyMasterId, copyId})
        pointSizes[kHardPoint + id] = {0.2, 2.0};
    attributes.vertexSizes[a] = {0.2, 1.0};
    use(std::move(g));
    hardPoints.install(host);
    IMeshEdge* master = factory().getMeshEdge(masterId);
    IMeshEdge* slave = factory().getMeshEdge(slaveId);
    slave->setMasterEdge(master);
    slave->setSlaveKind(0);
    IMeshEdge* copyMaster = factory().getMeshEdge(copyMasterId);
    IMeshEdge* copy = factory().getMeshEdge(copyId);
    copy->setMasterEdge(copyMaster);
    copy->setSlaveKind(1);
    ASSERT_TRUE(slave->isNodeSharingSlave());
    ASSERT_TRUE(copy->isNodeCopySlave());

    IMeshEdge* edges[] = {master, slave, copyMaster, copy};
    bool seeded = false;
    ASSERT_EQ(seedLocalSizePoints(4, edges, &seeded), 0);
    EXPECT_TRUE(seeded);
    for (IMeshEdge* e : {master, slave, copyMaster})
        EXPECT_EQ(e->queryNumSoftPoints(), 0) << e->queryAppId();
    // The copying slave: its hard point's two points and the vertex's one.
    const std::vector<double> xs = softXs(copy);
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_NEAR(xs[0], 1.0, 1e-9);
    EXPECT_NEAR(xs[1], 3.0, 1e-9);
    EXPECT_NEAR(xs[2], 7.0, 1e-9);
}

// A frozen edge is never asked for new soft points: a virtual vertex is put
// on its node at the parameter, when it has one there.
TEST_F(LocalSizeSeedingTest, FrozenEdgeGetsVirtualVerticesOnlyOnNodesAtTheParameter)
{
    struct Case {
        std::vector<double> nodeXs;
        std::vector<int> expectedNodeIds;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1004, 1008}},
        {{0, 2.5, 5, 7.5, 10}, {}},
    };
    qorhost::ReferenceFrozenEdges frozen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodeXs.size());
        restart();
        hardPoints = {};
        frozen.edges[kBottom] = qorhost::ReferenceFrozenEdges::alongX(c.nodeXs, 1001, 10.0, 1);
        attributes.frozenEdges.insert(kBottom);
        IMeshEdge* edge = plateWithHardPoint(5.0, {0.2, 2.0});
        frozen.install(host);
        ASSERT_TRUE(edge->isFrozen());
        ASSERT_EQ(edge->loadFrozenData(), 0);
        const int nextSoftId = CFeWorkSpace::getInstance()->queryNextSoftPointId();

        bool seeded = false;
        ASSERT_EQ(seedLocalSizePoints(1, &edge, &seeded), 0);
        EXPECT_TRUE(seeded);
        EXPECT_EQ(CFeWorkSpace::getInstance()->queryNextSoftPointId(), nextSoftId);
        EXPECT_EQ(edge->queryNumSoftPoints(), 0);
        std::vector<int> virtualOn;
        std::vector<INode*> chain;
        edge->queryNodeChain(chain);
        for (INode* node : chain)
            if (IMeshVertex* v = CFeWorkSpace::getInstance()->findMeshVertex(-node->queryId()))
                if (v->isVirtual())
                    virtualOn.push_back(node->queryId());
        EXPECT_EQ(virtualOn, c.expectedNodeIds);
    }
}

// ---- meshing after seeding

// Through the adaptor: the seeded points split the edge, and the piece
// between them, around the hard point, is meshed at the local size.
TEST_F(LocalSizeSeedingTest, MeshedEdgeHasLocalSizeElementsBetweenTheSeededPoints)
{
    host.meshFace.on_queryElementSize = [](int, double* size) {
        *size = 1.0;
        return 0;
    };
    IMeshEdge* edge = plateWithHardPoint(5.0, {0.2, 2.0});
    int ids[] = {kBottom};
    ASSERT_EQ(qorCurveMesherAdaptor::mesh(1, ids), 0);
    std::vector<INode*> chain;
    edge->queryNodeChain(chain);
    std::vector<double> xs;
    for (INode* node : chain) {
        double p[3];
        node->queryCoordinates(p);
        xs.push_back(p[0]);
    }
    std::sort(xs.begin(), xs.end());
    ASSERT_GE(xs.size(), 2u);
    EXPECT_NEAR(xs.front(), 0.0, 1e-9);
    EXPECT_NEAR(xs.back(), 10.0, 1e-9);
    for (double at : {3.0, 5.0, 7.0})
        EXPECT_TRUE(std::any_of(xs.begin(), xs.end(), [at](double x) { return std::fabs(x - at) < 1e-6; })) << at;
    int inside = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        if (xs[i] < 3.0 - 1e-6 || xs[i + 1] > 7.0 + 1e-6)
            continue;
        EXPECT_NEAR(xs[i + 1] - xs[i], 0.2, 1e-6) << xs[i];
        ++inside;
    }
    EXPECT_EQ(inside, 20);
    // The outer pieces grade from the face size down to the local size:
    // several elements each, none longer than the face size and none much
    // shorter than the local size.
    int outside = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        if (xs[i] >= 3.0 - 1e-6 && xs[i + 1] <= 7.0 + 1e-6)
            continue;
        const double length = xs[i + 1] - xs[i];
        EXPECT_GT(length, 0.15) << xs[i];
        EXPECT_LE(length, 1.0 + 1e-6) << xs[i];
        ++outside;
    }
    EXPECT_GE(outside, 8);
}

}  // namespace
