// Nodes carried from a face's parameter plane back onto the face, and the
// self-intersection test of a face's loops in that plane with its debug
// files.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BoundaryChecksFixture.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "ISpaceStrategy.h"
#include "qor_error.h"
#include "MeshFaceAdapter.h"
#include "MeshLoopAdapter.h"
#include "SpaceStrategyAdapter.h"

using qorhost::ReferenceGeometry;

namespace {

std::array<double, 3> coordinatesOf(const INode* node)
{
    double p[3];
    node->queryCoordinates(p);
    return {p[0], p[1], p[2]};
}

// A working plane lifted to z = 2, counting its calls; points with u above
// the limit cannot be mapped.
struct LiftCalls {
    int calls = 0;
};
class LiftingStrategy : public qorhost::SpaceStrategyAdapter {
public:
    LiftingStrategy(LiftCalls& calls, double limit) : m_zCalls(calls), m_dLimit(limit) {}
    int mapToSpace(double u, double v, double* x, double* y, double* z, int /*interpolation*/) override
    {
        ++m_zCalls.calls;
        *x = u;
        *y = v;
        *z = 2.0;
        return u > m_dLimit ? -1 : 0;
    }

private:
    LiftCalls& m_zCalls;
    double m_dLimit;
};

class NodeProjection : public BoundaryChecksTest {
protected:
    void SetUp() override
    {
        BoundaryChecksTest::SetUp();
        use(ReferenceGeometry::unitSquare());
        face = meshFace(301);
        ASSERT_NE(face, nullptr);
        face->queryElementSize(&size);
    }

    INode* interiorNode(double u, double v)
    {
        INode* node = face->createNode(7.0, 8.0, 9.0);
        node->setParametricLocation(geometryOf(face), u, v);
        return node;
    }

    AMeshSurface* face = nullptr;
    double size = 0.0;
};

TEST_F(NodeProjection, WithoutMapOrStrategyNodesGoToTheirPlanePointAndHardPointsStay)
{
    ASSERT_EQ(face->getLoadedTriangleMap(), nullptr);
    ASSERT_EQ(face->getSpaceStrategy(), nullptr);
    INode* plain = interiorNode(0.25, 0.75);
    plain->setFirstSize(100.0);
    const double hardXyz[3] = {4.0, 5.0, 6.0};
    INode* hard = dynamic_cast<INode*>(face->createHardPoint(17, hardXyz));
    ASSERT_NE(hard, nullptr);
    hard->setParametricLocation(geometryOf(face), 0.5, 0.5);
    hard->setFirstSize(100.0);

    EXPECT_EQ(CUtilMeshFace::projectFaceNodesFrom2D(face), 0);
    EXPECT_EQ(coordinatesOf(plain), (std::array<double, 3>{0.25, 0.75, 0.0}));
    EXPECT_EQ(coordinatesOf(hard), (std::array<double, 3>{4.0, 5.0, 6.0}));
    ASSERT_GT(size, 0.0);
    EXPECT_EQ(plain->queryFirstSize(), size);
    EXPECT_EQ(hard->queryFirstSize(), size);
}

// With element sets only the nodes on the face itself move, each once; the
// answer is the last mapping's, and an unmapped node keeps its place.
TEST_F(NodeProjection, ElementSetsMoveOnlyInteriorNodesThroughTheStrategy)
{
    LiftCalls calls;
    face->setSpaceStrategy(new LiftingStrategy(calls, 0.7));
    for (IMeshEdge* edge : edgesOfFace(face))
        meshEdge(edge, 1);
    planeLocations(face);
    INode* a = edgeBetween(face, 0, 0, 1, 0)->queryStartVertex()->queryNode();
    INode* b = edgeBetween(face, 1, 0, 1, 1)->queryStartVertex()->queryNode();
    INode* c = edgeBetween(face, 1, 1, 0, 1)->queryStartVertex()->queryNode();
    INode* inside = interiorNode(0.5, 0.4);
    INode* right = interiorNode(0.8, 0.5);
    INode* t1[3] = {a, b, inside};
    INode* t2[3] = {b, c, inside};
    INode* t3[3] = {b, right, inside};
    IElement* e1 = face->addTria(t1, false);
    IElement* e2 = face->addTria(t2, false);
    IElement* e3 = face->addTria(t3, false);
    ASSERT_TRUE(e1 && e2 && e3);
    const auto cornerBefore = coordinatesOf(b);

    const CUtilMeshFace::ProjectionElementSets shared = {{e1}, {e1, e2}};
    EXPECT_EQ(CUtilMeshFace::projectFaceNodesFrom2D(face, &shared), 0);
    EXPECT_EQ(calls.calls, 1);
    EXPECT_EQ(coordinatesOf(inside), (std::array<double, 3>{0.5, 0.4, 2.0}));
    EXPECT_EQ(coordinatesOf(b), cornerBefore);
    EXPECT_EQ(coordinatesOf(right), (std::array<double, 3>{7.0, 8.0, 9.0}));

    // Node ids order the set: the node beyond the limit comes last.
    const CUtilMeshFace::ProjectionElementSets both = {{e3}};
    EXPECT_EQ(CUtilMeshFace::projectFaceNodesFrom2D(face, &both), -1);
    EXPECT_EQ(calls.calls, 3);
    EXPECT_EQ(coordinatesOf(right), (std::array<double, 3>{7.0, 8.0, 9.0}));
    EXPECT_EQ(right->queryFirstSize(), size);
}

// The facet triangle map comes before the strategy: a point of the map
// goes to its facet node's position, a point off the map stays where it is.
TEST_F(NodeProjection, TheFacetMapComesFirstAndAPointOffItKeepsItsPosition)
{
    restart();
    AMeshSurface* loaded = loadedFace(ReferenceGeometry::planarGridPlate());
    ASSERT_NE(loaded, nullptr);
    ITriangleMap* map = loaded->getLoadedTriangleMap();
    ASSERT_NE(map, nullptr);
    LiftCalls calls;
    loaded->setSpaceStrategy(new LiftingStrategy(calls, 1e30));
    const int last = map->GetNumNodes() - 1;
    double uv[2], xyz[3];
    map->GetNodeParam(last, uv);
    map->GetNodeCoords(last, xyz);
    INode* onMap = loaded->createNode(0.0, 0.0, 0.0);
    onMap->setParametricLocation(geometryOf(loaded), uv[0], uv[1]);
    EXPECT_EQ(CUtilMeshFace::projectNodesFrom2D(loaded, {onMap}), 0);
    const auto placed = coordinatesOf(onMap);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(placed[static_cast<size_t>(k)], xyz[k], 1e-9);

    INode* offMap = loaded->createNode(7.0, 8.0, 9.0);
    offMap->setParametricLocation(geometryOf(loaded), 1e6, 1e6);
    EXPECT_EQ(CUtilMeshFace::projectNodesFrom2D(loaded, {offMap}), -1);
    EXPECT_EQ(coordinatesOf(offMap), (std::array<double, 3>{7.0, 8.0, 9.0}));
    EXPECT_EQ(calls.calls, 0);
}

// A mid-node whose (u, v) the strategy cannot map is put back on its element
// edge: half way between the edge's ends, in space and in the plane.
TEST_F(NodeProjection, AnUnmappableMidNodeIsPlacedAgainByItsElementEdge)
{
    LiftCalls calls;
    face->setSpaceStrategy(new LiftingStrategy(calls, 0.7));
    INode* a = face->createNode(10.0, 0.0, 0.0);
    INode* b = face->createNode(10.0, 4.0, 0.0);
    a->setParametricLocation(geometryOf(face), 0.8, 0.2);
    b->setParametricLocation(geometryOf(face), 1.0, 0.6);
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    auto* edge = new CElementEdge(db->queryNextElementEdgeId(), a, b, nullptr);
    ASSERT_TRUE(db->addElementEdge(edge));
    INode* mid = interiorNode(0.95, 0.45);
    edge->setMidNode(mid);
    ASSERT_TRUE(mid->isMidnode());

    EXPECT_EQ(CUtilMeshFace::projectNodesFrom2D(face, {mid}), -1);
    EXPECT_EQ(coordinatesOf(mid), (std::array<double, 3>{10.0, 2.0, 0.0}));
    double uv[2] = {0.0, 0.0};
    ASSERT_TRUE(uvOf(mid, face, uv));
    EXPECT_DOUBLE_EQ(uv[0], 0.9);
    EXPECT_DOUBLE_EQ(uv[1], 0.4);
}

TEST_F(NodeProjection, AFaceThatCannotBeMeshedThrowsItsStateBeforeAnyNodeMoves)
{
    INode* node = interiorNode(0.25, 0.25);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        if (attempt == 0)
            face->setMeshState(14);
        else {
            face->setMeshState(-2);
            face->setMeshFaceStatus(0x100);
        }
        const int expected = face->queryMeshState();
        try {
            CUtilMeshFace::projectFaceNodesFrom2D(face);
            ADD_FAILURE() << "no throw";
        } catch (int code) {
            EXPECT_EQ(code, expected);
        }
        CUtilMeshFace::ProjectionNodeSet nodes = {node};
        EXPECT_THROW(CUtilMeshFace::projectNodesFrom2D(face, nodes), int);
        EXPECT_EQ(coordinatesOf(node), (std::array<double, 3>{7.0, 8.0, 9.0}));
    }
    EXPECT_EQ(CUtilMeshFace::projectNodesFrom2D(nullptr, {}), 0);
}

// ---- loop self-intersection

class LoopCrossings : public BoundaryChecksTest {
protected:
    // The unit square with two segments per side; with the flag the (u, v)
    // of corners (1, 0) and (1, 1) are swapped, which makes a figure eight.
    AMeshSurface* square(bool figureEight)
    {
        use(ReferenceGeometry::unitSquare());
        AMeshSurface* face = meshFace(301);
        for (IMeshEdge* edge : edgesOfFace(face))
            meshEdge(edge, 2);
        planeLocations(face);
        if (figureEight) {
            edgeBetween(face, 1, 0, 1, 1)->queryStartVertex()->queryNode()->setParametricLocation(geometryOf(face), 1.0,
                                                                                                     1.0);
            edgeBetween(face, 1, 1, 0, 1)->queryStartVertex()->queryNode()->setParametricLocation(geometryOf(face), 1.0,
                                                                                                     0.0);
        }
        return face;
    }

    std::filesystem::path debugFile(int dimension, int appId) const
    {
        return m_zDir / ("loopSelfIntersection_" + std::to_string(dimension) + "D_" + std::to_string(appId) + ".unv");
    }
};

TEST_F(LoopCrossings, ASquareLoopDoesNotCrossAndWritesNothing)
{
    AMeshSurface* face = square(false);
    ASSERT_EQ(face->queryLoopSelfIntersection(), -99);
    EXPECT_FALSE(CUtilMeshFace::checkLoopsSelfIntersection(face, 1));
    EXPECT_EQ(face->queryLoopSelfIntersection(), 0);
    EXPECT_FALSE(std::filesystem::exists(debugFile(2, face->queryAppId())));
    EXPECT_FALSE(std::filesystem::exists(debugFile(3, face->queryAppId())));
}

TEST_F(LoopCrossings, AFigureEightOfMeshNodesIsShownAndWrittenInPlaneAndSpace)
{
    host.debug.debugDisplay = true;
    AMeshSurface* face = square(true);
    EXPECT_TRUE(CUtilMeshFace::checkLoopsSelfIntersection(face, 1));
    EXPECT_EQ(face->queryLoopSelfIntersection(), 1);
    const std::string plane = qortest::readWholeFile(debugFile(2, face->queryAppId()));
    const std::string space = qortest::readWholeFile(debugFile(3, face->queryAppId()));
    // Eight nodes and eight beams, the last closing the loop, in each file.
    auto beams = [](const std::string& text) {
        const std::string beam = "        21         1         1        11         2\n";
        int n = 0;
        for (size_t at = text.find(beam); at != std::string::npos; at = text.find(beam, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(beams(plane), 8);
    EXPECT_EQ(beams(space), 8);
}

TEST_F(LoopCrossings, WithoutReportDirectoryAFigureEightStillCrosses)
{
    unsetenv("QOR_REPORT");
    qorLogReset();
    AMeshSurface* face = square(true);
    EXPECT_TRUE(CUtilMeshFace::checkLoopsSelfIntersection(face, 1));
    EXPECT_FALSE(std::filesystem::exists(debugFile(2, face->queryAppId())));
}

// An abort during the test is no answer: it reaches the caller and the face
// keeps "not tested".
TEST_F(LoopCrossings, AnAbortReachesTheCallerAndLeavesTheFaceUntested)
{
    AMeshSurface* face = square(true);
    host.debug.abortRequested = true;
    try {
        CUtilMeshFace::checkLoopsSelfIntersection(face, 1);
        ADD_FAILURE() << "no abort";
    } catch (const TYX::CaeQor::Error& e) {
        EXPECT_EQ(e.queryCode(), 27);
    }
    EXPECT_EQ(face->queryLoopSelfIntersection(), -99);
}

// An outer loop and a hole: apart in the plane they do not cross; a hole
// node moved across the outer boundary makes them cross; a hole moved far
// away is not tested against the outer loop at all.
TEST_F(LoopCrossings, AHoleCrossesTheOuterLoopOnlyWhenItsNodesCrossIt)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    AMeshSurface* face = meshFace(301);
    for (IMeshEdge* edge : edgesOfFace(face))
        meshEdge(edge, 1);
    planeLocations(face);
    EXPECT_FALSE(CUtilMeshFace::checkLoopsSelfIntersection(face, 1));
    EXPECT_EQ(face->queryLoopSelfIntersection(), 0);

    INode* corner = edgeBetween(face, 7, 3, 7, 7)->queryStartVertex()->queryNode();
    corner->setParametricLocation(geometryOf(face), 12.0, 5.0);
    EXPECT_TRUE(CUtilMeshFace::checkLoopsSelfIntersection(face, 1));
    EXPECT_EQ(face->queryLoopSelfIntersection(), 1);

    for (IMeshEdge* edge : edgesOfFace(face)) {
        INode* node = edge->queryStartVertex()->queryNode();
        double p[3];
        node->queryCoordinates(p);
        if (p[0] > 2 && p[0] < 8 && p[1] > 2 && p[1] < 8)
            node->setParametricLocation(geometryOf(face), p[0] + 20.0, p[1]);
    }
    EXPECT_FALSE(CUtilMeshFace::checkLoopsSelfIntersection(face, 1));
}

// ---- failures inside the test, on a face whose loop fails to give points

class FailingLoop : public qorhost::MeshLoopAdapter {
public:
    explicit FailingLoop(int code) : m_iCode(code) {}
    bool hasNodeSharingSlaveEdge() override { return false; }
    bool hasRepeatedEdge() override { return false; }
    int getLoopPoints(int, std::vector<int>*, std::vector<double>*, std::vector<double>*) override
    {
        if (m_iCode == 28)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        throw m_iCode;
    }

private:
    int m_iCode;
};

class OneLoopFace : public qorhost::MeshFaceAdapter {
public:
    explicit OneLoopFace(int code) : loop(code) {}
    int queryId() const override { return 1; }
    int queryAppId() const override { return 41; }
    int queryNumLoops() override { return 1; }
    int getLoops(IMeshLoop** out) override
    {
        out[0] = &loop;
        return 1;
    }
    void setLoopSelfIntersection(int value) override { stored = value; }
    int queryLoopSelfIntersection() override { return stored; }

    FailingLoop loop;
    int stored = -99;
};

// Loops given as points: ids and (u, v) in loop order, with or without a
// scar edge.
class PointLoop : public qorhost::MeshLoopAdapter {
public:
    PointLoop(std::vector<int> ids, std::vector<double> uv, bool scar) : m_zIds(std::move(ids)), m_zUv(std::move(uv)), m_bScar(scar) {}
    bool hasNodeSharingSlaveEdge() override { return m_bScar; }
    bool hasRepeatedEdge() override { return false; }
    int getLoopPoints(int, std::vector<int>* ids, std::vector<double>* uv, std::vector<double>*) override
    {
        if (ids)
            *ids = m_zIds;
        if (uv)
            *uv = m_zUv;
        return static_cast<int>(m_zIds.size());
    }

private:
    std::vector<int> m_zIds;
    std::vector<double> m_zUv;
    bool m_bScar;
};

class PointLoopFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 2; }
    int queryAppId() const override { return 42; }
    int queryNumLoops() override { return static_cast<int>(loops.size()); }
    int getLoops(IMeshLoop** out) override
    {
        for (size_t i = 0; i < loops.size(); ++i)
            out[i] = loops[i].get();
        return static_cast<int>(loops.size());
    }
    void setLoopSelfIntersection(int value) override { stored = value; }

    std::vector<std::unique_ptr<PointLoop>> loops;
    int stored = -99;
};

// A hole that touches the outer loop at a shared point: through a scar edge
// the two may share it; without one the touch is a crossing.
TEST(LoopCrossingKinds, LoopsThatShareAPointThroughAScarDoNotCross)
{
    for (bool scar : {true, false}) {
        SCOPED_TRACE(scar);
        PointLoopFace face;
        face.loops.push_back(std::make_unique<PointLoop>(std::vector<int>{1, 2, 3, 4},
                                                         std::vector<double>{0, 0, 4, 0, 4, 4, 0, 4}, false));
        face.loops.push_back(std::make_unique<PointLoop>(std::vector<int>{2, 5, 6},
                                                         std::vector<double>{4, 0, 2, 1, 2, 2}, scar));
        EXPECT_EQ(CUtilMeshFace::checkLoopsSelfIntersection(&face, 1), !scar);
        EXPECT_EQ(face.stored, scar ? 0 : 1);
    }
}

TEST(LoopCrossingFailures, OtherFailuresAnswerNoCrossingAndAreStoredButMemoryFailuresGoOn)
{
    OneLoopFace failing(5);
    EXPECT_FALSE(CUtilMeshFace::checkLoopsSelfIntersection(&failing, 0));
    EXPECT_EQ(failing.stored, 0);

    OneLoopFace exhausted(28);
    EXPECT_THROW(CUtilMeshFace::checkLoopsSelfIntersection(&exhausted, 0), qor_TeGeneralErrorType);
    EXPECT_EQ(exhausted.stored, -99);
    EXPECT_FALSE(CUtilMeshFace::checkLoopsSelfIntersection(nullptr, 0));
}

}  // namespace
