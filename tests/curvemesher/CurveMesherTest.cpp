// Meshing whole edges of the reference host's plate with a circular hole
// (10 x 10; bottom edge 201 from (0,0,0) to (10,0,0); hole: a full circle of
// radius 2, edge 205): counts, hard points, short and degenerate edges,
// slave edges, sub-edges, and the status and error reports of the edge
// operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "IEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceHardPoints.h"
#include "qorCurveFreeMesher.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {

using TYX::CaeQor::Error;

constexpr int kBottom = 201;
constexpr int kCircle = 205;

// The mesher with its per-edge steps recorded and scripted.
class RecordingMesher : public qorCurveFreeMesher {
public:
    using qorCurveFreeMesher::mesh;
    int mesh(IMeshEdge* edge) override
    {
        meshed.push_back(edge);
        return 0;
    }
    int meshEdge(IMeshEdge* edge) override { return next(edge); }
    int meshOrphanEdge(IMeshEdge* edge) override { return next(edge); }

    std::vector<IMeshEdge*> meshed;
    std::vector<int> answers;

private:
    int next(IMeshEdge* edge)
    {
        meshed.push_back(edge);
        const size_t i = meshed.size() - 1;
        return i < answers.size() ? answers[i] : 0;
    }
};

// A piece of a split edge: its parent and parameter range.
class PieceEdge : public CMeshEdge {
public:
    using CMeshEdge::CMeshEdge;
    IMeshEdge* queryParentEdge() override { return parent; }
    void queryParameterRange(double* r) override
    {
        r[0] = range[0];
        r[1] = range[1];
    }
    IMeshEdge* parent = nullptr;
    double range[2] = {0.0, 1.0};
};

// An edge split into the given pieces.
class SplitEdge : public CMeshEdge {
public:
    using CMeshEdge::CMeshEdge;
    int queryNumSubEdges() override { return static_cast<int>(pieces.size()); }
    int getSubEdges(IMeshEdge** out) override
    {
        std::copy(pieces.begin(), pieces.end(), out);
        return static_cast<int>(pieces.size());
    }
    std::vector<IMeshEdge*> pieces;
};

// A meshed master whose node list fails with what the test sets.
class FailingMaster : public CMeshEdge {
public:
    using CMeshEdge::CMeshEdge;
    bool isFrozenDataLoaded() override { return true; }
    int queryNumOwnNodes() override
    {
        if (abort != 0)
            throw Error(abort);
        throw std::runtime_error("node list");
    }
    int abort = 0;
};

// An edge of the flat plate: its surroundings have no surface curvature
// (the edge has no faces loaded here to say so).
class FlatEdge : public CMeshEdge {
public:
    using CMeshEdge::CMeshEdge;
    int getSurfCurvatureAtTessPoints(double* out) override
    {
        std::fill(out, out + queryNumTessPoints(), 1e30);
        return 0;
    }
};

// An edge without a size field: every segment fails.
class NoSizeEdge : public CMeshEdge {
public:
    using CMeshEdge::CMeshEdge;
    CurveSizeControl* querySizeControl() override { return nullptr; }
};

class CurveMesherTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        host.meshOptions.on_querySizeControlOption = [this] { return option; };
    }

    void usePlate() { use(qorhost::ReferenceGeometry::plateWithCircularHole()); }

    void setEdgeSize(int id, double size) { attributes.edgeMeshControls[id] = {5, size}; }
    void setEdgeCount(int id, int count) { attributes.edgeMeshControls[id] = {6, double(count)}; }

    void TearDown() override
    {
        for (CMeshEdge* e : loose)
            delete e;
        loose.clear();
        MeshGeometryTestBase::TearDown();
    }

    IMeshEdge* meshEdge(int id) { return factory().getMeshEdge(id); }

    // A second edge of the test's class over a host edge that already has
    // one in the mesh database; deleted by the test.
    template <class E>
    E* looseEdge(int id)
    {
        IEdge* geom = geometry().createEdge(id);
        IMeshVertex* start = factory().createMeshVertex(geom->queryStartVertex());
        IMeshVertex* end = factory().createMeshVertex(geom->queryEndVertex());
        auto* made = new E(geom->queryId(), qorServices::getMeshEdgeSupport(), qorServices::getPatchSupport(), geom,
                           start, end);
        loose.push_back(made);
        return made;
    }

    // An edge of the test's own class over the host edge, filed in the mesh
    // database (which deletes it).
    template <class E>
    E* ownEdge(int id)
    {
        IEdge* geom = geometry().createEdge(id);
        IMeshVertex* start = factory().createMeshVertex(geom->queryStartVertex());
        IMeshVertex* end = factory().createMeshVertex(geom->queryEndVertex());
        auto* made = new E(geom->queryId(), qorServices::getMeshEdgeSupport(), qorServices::getPatchSupport(), geom,
                           start, end);
        CFeWorkSpace::getInstance()->addMeshEdge(made);
        CAppWorkSpace::getInstance()->addMeshEdge(made);
        return made;
    }

    static std::vector<INode*> chain(IMeshEdge* edge)
    {
        std::vector<INode*> nodes;
        edge->queryNodeChain(nodes);
        return nodes;
    }
    static std::vector<double> xs(IMeshEdge* edge)
    {
        std::vector<double> out;
        for (INode* node : chain(edge)) {
            double p[3];
            node->queryCoordinates(p);
            out.push_back(p[0]);
        }
        return out;
    }

    bool hasFatal(int code, int id) const
    {
        for (const auto& r : host.errorHandler.fatalErrors)
            if (r.code == code && r.entityKind == 3 && r.entityId == id)
                return true;
        return false;
    }
    bool hasWarning(int code, int id) const
    {
        for (const auto& r : host.errorHandler.warnings)
            if (r.code == code && r.entityKind == 3 && r.entityId == id)
                return true;
        return false;
    }

    qorCurveFreeMesher& mesher() { return *qorMeshToolFactory::getInstance()->get1DMesher(0); }

    int option = 1;
    qorhost::ReferenceHardPoints hardPoints;
    std::vector<CMeshEdge*> loose;
};

// ---- the plate

TEST_F(CurveMesherTest, BottomEdgeOfSizeOneGetsANodeAtEveryUnit)
{
    usePlate();
    setEdgeSize(kBottom, 1.0);
    IMeshEdge* edge = meshEdge(kBottom);
    ASSERT_TRUE(edge->hasNoFaces());
    // An edge without faces meshes at its own size.
    EXPECT_EQ(mesher().meshEdges(1, &edge), 0);
    EXPECT_TRUE(edge->isFrozenDataLoaded());
    const std::vector<double> x = xs(edge);
    ASSERT_EQ(x.size(), 11u);
    for (int i = 0; i <= 10; ++i)
        EXPECT_NEAR(x[i], i, 1e-9) << i;
    for (INode* node : chain(edge)) {
        EXPECT_NEAR(node->queryFirstSize(), 1.0, 1e-9);
    }
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

TEST_F(CurveMesherTest, CountOfTenWithTwoHardPointsGivesThreeThreeAndFour)
{
    usePlate();
    setEdgeCount(kBottom, 10);
    hardPoints.edgeHardPoints[kBottom] = {{71, {3.0, 0.0, 0.0}}, {72, {6.0, 0.0, 0.0}}};
    hardPoints.install(host);
    IMeshEdge* edge = meshEdge(kBottom);
    ASSERT_EQ(edge->queryIntervals(), 10);
    EXPECT_EQ(mesher().meshEdge(edge), 0);
    const std::vector<INode*> nodes = chain(edge);
    const std::vector<double> x = xs(edge);
    ASSERT_EQ(x.size(), 11u);
    std::vector<int> hard;
    for (int i = 0; i <= 10; ++i) {
        EXPECT_NEAR(x[i], i, 1e-9) << i;
        if (nodes[i]->isHardPoint())
            hard.push_back(i);
    }
    // Segments 0-3, 3-6 and 6-10.
    EXPECT_EQ(hard, (std::vector<int>{3, 6}));
}

TEST_F(CurveMesherTest, CircleUnderCurvatureSizingIsSampledAtItsCurvatureSize)
{
    // 22 points on a circle: alpha 0.28 of radius 2 = 0.56, above the
    // minimum 0.1 x 1.0 and below the edge size 1.0.  The size is the
    // edge's own (a host size record would also fix the count at 13).
    usePlate();
    option = 2;
    qorOptionCache::resetAll();
    host.meshOptions.on_queryNumPointsOnCircle = [] { return 22; };
    host.meshOptions.on_queryMinElementSizeRatio = [] { return 0.1; };
    IMeshEdge* edge = ownEdge<FlatEdge>(kCircle);
    edge->setElementSize(1.0);
    EXPECT_EQ(mesher().meshEdge(edge), 0);
    const std::vector<INode*> nodes = chain(edge);
    // 4 pi / 0.56 = 22.4: 22 intervals, the vertex node closing the chain.
    ASSERT_EQ(nodes.size(), 23u);
    for (INode* node : nodes)
        EXPECT_NEAR(node->queryFirstSize(), 0.56, 1e-9);
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        double a[3], b[3];
        nodes[i]->queryCoordinates(a);
        nodes[i + 1]->queryCoordinates(b);
        EXPECT_NEAR(std::hypot(a[0] - b[0], a[1] - b[1]), 4.0 * std::sin(M_PI / 22.0), 1e-6) << i;
        EXPECT_NEAR(std::hypot(a[0] - 5.0, a[1] - 5.0), 2.0, 1e-9);
    }
}

TEST_F(CurveMesherTest, AMeshedFrozenEdgeIsLeftAsItIs)
{
    usePlate();
    setEdgeSize(kBottom, 1.0);
    IMeshEdge* edge = meshEdge(kBottom);
    edge->setFrozen();
    edge->setFrozenDataLoaded(true);
    EXPECT_EQ(mesher().mesh(edge), 0);
    EXPECT_EQ(mesher().meshEdge(edge), 0);
    EXPECT_EQ(edge->queryNumOwnNodes(), 0);
    // Under option 3 its faces are asked to refresh their size control;
    // the edge stays as it is.
    option = 3;
    qorOptionCache::resetAll();
    EXPECT_EQ(mesher().mesh(edge), 0);
    EXPECT_EQ(edge->queryNumOwnNodes(), 0);
}

// ---- degenerate and short edges

TEST_F(CurveMesherTest, DegenerateEdgeFailsWithThirtyEightAndAShortEdgeIsMarkedAndWarned)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(1e-6, 0, 0);
    const int c = g.addVertex(5, 0, 0);
    const int d = g.addVertex(5.05, 0, 0);
    const int degenerate = g.addLine(a, b, 1);
    const int shortLine = g.addLine(c, d, 1);
    setEdgeSize(degenerate, 1.0);
    setEdgeSize(shortLine, 1.0);
    use(std::move(g));
    host.meshOptions.on_querySmallFeatureFactor = [] { return -1.0; };

    IMeshEdge* edge = meshEdge(degenerate);
    EXPECT_EQ(mesher().mesh(edge), 38);
    EXPECT_FALSE(edge->isFrozenDataLoaded());
    EXPECT_TRUE(hasFatal(38, degenerate));

    // 0.05 is below 0.0909 x 1.0: marked short, warned, still meshed.
    IMeshEdge* small = meshEdge(shortLine);
    EXPECT_EQ(mesher().mesh(small), 0);
    EXPECT_EQ(small->queryShortEdgeStatus(), 1);
    EXPECT_TRUE(hasWarning(39, shortLine));
    EXPECT_TRUE(small->isFrozenDataLoaded());
}

TEST_F(CurveMesherTest, InModeThreeATargetMinimumLengthDecidesWhatIsShort)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(1.5, 0, 0);
    const int line = g.addLine(a, b, 1);
    setEdgeSize(line, 0.1);
    use(std::move(g));
    host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
    host.meshOptions.on_queryTargetMELForQuadMeshing = [] { return 2.0; };
    qorMeshToolFactory::getInstance()->setMeshingMode(3);
    IMeshEdge* edge = meshEdge(line);
    EXPECT_EQ(mesher().mesh(edge), 0);
    EXPECT_EQ(edge->queryShortEdgeStatus(), 1);
    EXPECT_TRUE(hasWarning(39, line));
}

TEST_F(CurveMesherTest, AFailedSegmentLeavesTheEdgeUnmeshedAndAnswersFortyFive)
{
    usePlate();
    setEdgeSize(kBottom, 1.0);
    NoSizeEdge* edge = ownEdge<NoSizeEdge>(kBottom);
    EXPECT_EQ(mesher().mesh(edge), 45);
    EXPECT_FALSE(edge->isFrozenDataLoaded());
    EXPECT_TRUE(hasFatal(45, kBottom));
}

// A size that would put ten million nodes on the 10-unit edge is refused
// before any memory is taken: the edge stays unmeshed and the failure is
// reported.
TEST_F(CurveMesherTest, ASizeAskingForMillionsOfNodesIsRefused)
{
    usePlate();
    setEdgeSize(kBottom, 1e-6);
    IMeshEdge* edge = meshEdge(kBottom);
    EXPECT_NE(mesher().meshEdges(1, &edge), 0);
    EXPECT_FALSE(edge->isFrozenDataLoaded());
    EXPECT_FALSE(host.errorHandler.fatalErrors.empty());
}

// ---- slaves

TEST_F(CurveMesherTest, CopyingSlaveMeshesItsMasterFirstAndTakesItsNodes)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(10, 0, 0);
    const int masterId = g.addLine(a, b, 5);
    const int slaveId = g.addLine(a, b, 5);
    setEdgeSize(masterId, 2.0);
    setEdgeSize(slaveId, 2.0);
    use(std::move(g));
    IMeshEdge* master = meshEdge(masterId);
    IMeshEdge* slave = meshEdge(slaveId);
    slave->setMasterEdge(master);
    slave->setSlaveKind(1);
    ASSERT_TRUE(slave->isNodeCopySlave());

    EXPECT_EQ(mesher().mesh(slave), 0);
    EXPECT_TRUE(master->isFrozenDataLoaded());
    EXPECT_TRUE(slave->isFrozenDataLoaded());
    std::vector<INode*> own, masterOwn;
    slave->queryOwnNodes(own);
    master->queryOwnNodes(masterOwn);
    ASSERT_EQ(masterOwn.size(), 4u);
    ASSERT_EQ(own.size(), masterOwn.size());
    for (size_t i = 0; i < own.size(); ++i) {
        EXPECT_EQ(own[i]->queryMasterScarNode(), masterOwn[i]);
        EXPECT_DOUBLE_EQ(own[i]->queryThirdSize(), masterOwn[i]->queryThirdSize());
    }
    // The shared vertices carry clones of their nodes.
    EXPECT_NE(master->queryStartVertex()->queryCloneNode(), nullptr);
    EXPECT_NE(master->queryEndVertex()->queryCloneNode(), nullptr);

    // A slave of link kind 0 is left alone.
    IMeshEdge* passive = meshEdge(slaveId);
    passive->setFrozenDataLoaded(false);
    passive->setSlaveKind(0);
    EXPECT_EQ(mesher().mesh(passive), 0);
}

TEST_F(CurveMesherTest, CopyFailuresAnswerOneAndTheLibrarysErrorPassesThrough)
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0);
    const int b = g.addVertex(10, 0, 0);
    const int masterId = g.addLine(a, b, 5);
    const int slaveId = g.addLine(a, b, 5);
    use(std::move(g));
    FailingMaster* master = ownEdge<FailingMaster>(masterId);
    IMeshEdge* slave = ownEdge<CMeshEdge>(slaveId);
    slave->setMasterEdge(master);
    slave->setSlaveKind(1);

    EXPECT_EQ(mesher().copyMasterMesh(slave, true), 1);
    EXPECT_TRUE(hasFatal(1, slaveId));
    EXPECT_FALSE(slave->isFrozenDataLoaded());

    for (int code : {27, 3}) {
        master->abort = code;
        try {
            mesher().copyMasterMesh(slave, true);
            ADD_FAILURE() << "no error " << code;
        } catch (const Error& e) {
            EXPECT_EQ(e.queryCode(), code);
        }
    }
}

// ---- sub-edges and lists of edges

TEST_F(CurveMesherTest, TwoPiecesOfOneElementEachOnAClosedEdgeGetTwoEach)
{
    usePlate();
    SplitEdge* parent = ownEdge<SplitEdge>(kCircle);
    PieceEdge* first = looseEdge<PieceEdge>(kCircle);
    PieceEdge* second = looseEdge<PieceEdge>(kCircle);
    for (PieceEdge* piece : {first, second}) {
        piece->parent = parent;
        int one = 1;
        piece->raiseIntervals(&one);
        parent->pieces.push_back(piece);
    }
    first->range[1] = 0.5;
    second->range[0] = 0.5;
    ASSERT_TRUE(parent->isClosed());

    RecordingMesher recorder;
    EXPECT_EQ(recorder.qorCurveFreeMesher::meshEdge(parent), 0);
    EXPECT_EQ(first->queryIntervals(), 2);
    EXPECT_EQ(second->queryIntervals(), 2);
    EXPECT_EQ(recorder.meshed, (std::vector<IMeshEdge*>{first, second}));
}

TEST_F(CurveMesherTest, EdgeListMeshesEveryEdgeAndAnswersTheFirstFailure)
{
    usePlate();
    IMeshEdge* edges[3] = {meshEdge(201), meshEdge(202), meshEdge(203)};
    struct Case {
        std::vector<int> answers;
        int expected;
    };
    for (const Case& c : {Case{{5, 0, 7}, 5}, Case{{0, 0, 7}, 7}, Case{{0, 0, 0}, 0}}) {
        RecordingMesher recorder;
        recorder.answers = c.answers;
        EXPECT_EQ(recorder.meshEdges(3, edges), c.expected);
        EXPECT_EQ(recorder.meshed.size(), 3u);
    }
    RecordingMesher recorder;
    EXPECT_EQ(recorder.meshEdges(0, nullptr), 0);
}

TEST_F(CurveMesherTest, SubEdgeCountsAreAdoptedWhenTheyAddUp)
{
    usePlate();
    SplitEdge* parent = ownEdge<SplitEdge>(kBottom);
    std::vector<PieceEdge*> pieces;
    for (int count : {3, 7}) {
        PieceEdge* piece = looseEdge<PieceEdge>(kBottom);
        piece->parent = parent;
        piece->raiseIntervals(&count);
        parent->pieces.push_back(piece);
    }
    double ends[3] = {0.0, 0.5, 1.0};
    int counts[2] = {5, 5};
    EXPECT_EQ(mesher().adoptSubEdgeCounts(parent, 10, 2, ends, counts), 0);
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], 7);
    // Not adding up to the total: left alone.
    int other[2] = {6, 6};
    EXPECT_EQ(mesher().adoptSubEdgeCounts(parent, 12, 2, ends, other), 0);
    EXPECT_EQ(other[0], 6);

    // The shares by length.
    int total = 10, m = 3;
    double table[4] = {0.0, 0.3, 0.6, 1.0};
    int shares[3] = {0, 0, 0};
    EXPECT_EQ(mesher().distributeCounts(&total, &m, table, shares), 0);
    EXPECT_EQ(std::vector<int>(shares, shares + 3), (std::vector<int>{3, 3, 4}));
}

}  // namespace
