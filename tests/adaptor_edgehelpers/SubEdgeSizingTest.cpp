// Vertex-size seeding of split edges over the reference plate with a
// circular hole (bottom edge 201 from corner 101 at (0,0,0) to corner 102 at
// (10,0,0); left edge 204 from (0,10,0) down to corner 101).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "MeshGeometryTestBase.h"
#include "qorCurveMesherAdaptor.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

using qorSurfaceMesherAdaptor::assignSubEdgeSizesFromVertices;
using qorSurfaceMesherAdaptor::seedSubEdgesFromVertexSizes;

constexpr int kBottom = 201;
constexpr int kLeft = 204;
constexpr int kCorner = 101;
constexpr int kUniform = 0x4000;
constexpr int kGraded = 0x8000;

class SubEdgeSizing : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        host.meshFace.on_queryElementSize = [this](int, double* size) {
            *size = faceSize;
            return 0;
        };
    }

    void usePlate()
    {
        use(qorhost::ReferenceGeometry::plateWithCircularHole());
        face = factory().getMeshSurface(301, 0, 0);
        ASSERT_NE(face, nullptr);
    }

    IMeshEdge* edge(int id) { return factory().getMeshEdge(id); }

    // A node-size soft point at parameter t whose vertex has the size.
    static void addSizedPoint(IMeshEdge* e, double t, double size)
    {
        double at[3] = {0.0, 0.0, 0.0};
        ASSERT_EQ(e->queryPointAtParameter(t, at), 0);
        const int id = CFeWorkSpace::getInstance()->queryNextSoftPointId();
        ISoftPoint* soft = e->createSoftPointOnEdge(id, 6, t, at, nullptr, size);
        ASSERT_NE(soft, nullptr);
        IMeshVertex* vertex = qorCurveMesherAdaptor::vertexOfSoftPoint(soft);
        ASSERT_NE(vertex, nullptr);
        vertex->proposeSize(size);
    }

    static std::vector<IMeshEdge*> pieces(IMeshEdge* e)
    {
        std::vector<IMeshEdge*> out(static_cast<size_t>(std::max(e->queryNumSubEdges(), 1)), nullptr);
        out.resize(static_cast<size_t>(CUtilMeshEdge::getSubEdgeChain(e, e->queryStartVertex(), out.data())));
        return out;
    }
    static std::vector<int> flagsOf(const std::vector<IMeshEdge*>& list)
    {
        std::vector<int> out;
        for (IMeshEdge* piece : list)
            out.push_back(piece->queryEdgeFlags() & (kUniform | kGraded));
        return out;
    }
    static double sizeOf(IMeshVertex* vertex)
    {
        double size = -1.0;
        vertex->querySize(&size);
        return size;
    }
    // The sorted coordinate along the axis (0 x, 1 y) of the edge's own
    // nodes.
    static std::vector<double> nodeCoordinates(IMeshEdge* e, int axis)
    {
        std::vector<INode*> nodes(static_cast<size_t>(std::max(e->queryNumOwnNodes(), 0)), nullptr);
        nodes.resize(static_cast<size_t>(std::max(e->getOwnNodes(nodes.data()), 0)));
        std::vector<double> out;
        for (INode* node : nodes) {
            double p[3];
            node->queryCoordinates(p);
            out.push_back(p[axis]);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    double faceSize = 2.0;
    IMeshFace* face = nullptr;
};

// Corner 101 with size 0.5 and reach 1, face size 2: the node size step puts
// size points at 1 (size 0.5) and 3 (size 2) along both edges at the corner.
// The piece reaching the corner is meshed at 0.5, the next one graded from
// 0.5 to max(0.5, 2.5 / 3), the rest is left to the edge meshing.
TEST_F(SubEdgeSizing, PiecesAtAControlledCornerAreSizedAndGraded)
{
    attributes.vertexSizes[kCorner] = {0.5, 1.0};
    usePlate();
    EXPECT_EQ(qorSurfaceMesherAdaptor::applyNodeSizeControls(1, &face), 0);

    IMeshEdge* bottom = edge(kBottom);
    const std::vector<IMeshEdge*> bottomPieces = pieces(bottom);
    ASSERT_EQ(bottomPieces.size(), 3u);
    EXPECT_EQ(flagsOf(bottomPieces), (std::vector<int>{kUniform, kGraded, 0}));
    EXPECT_DOUBLE_EQ(bottomPieces[0]->queryElementSize(), 0.5);
    EXPECT_TRUE(bottomPieces[0]->isFrozenDataLoaded());
    EXPECT_TRUE(bottomPieces[1]->isFrozenDataLoaded());
    EXPECT_FALSE(bottomPieces[2]->isFrozenDataLoaded());
    EXPECT_FALSE(bottom->isFrozenDataLoaded());
    // The graded piece's far end was lowered towards the corner's size.
    EXPECT_NEAR(sizeOf(bottomPieces[1]->queryEndVertex()), 2.5 / 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(sizeOf(bottomPieces[1]->queryStartVertex()), 0.5);

    // Two elements of 0.5 up to the first size point, then growing spacing
    // up to the second; nothing beyond it.
    const std::vector<double> x = nodeCoordinates(bottom, 0);
    ASSERT_GE(x.size(), 4u);
    EXPECT_NEAR(x[0], 0.5, 1e-9);
    EXPECT_NEAR(x[1], 1.0, 1e-9);
    EXPECT_NEAR(x.back(), 3.0, 1e-9);
    double previous = 1.0;
    for (size_t i = 2; i < x.size(); ++i) {
        EXPECT_GE(x[i] - previous, 0.5 - 0.1) << i;
        EXPECT_LE(x[i] - previous, 2.5 / 3.0 + 0.1) << i;
        previous = x[i];
    }

    // The left edge ends at the corner: its piece there is uniform, the one
    // before it grades (it touches the uniform piece).
    const std::vector<IMeshEdge*> leftPieces = pieces(edge(kLeft));
    ASSERT_EQ(leftPieces.size(), 3u);
    EXPECT_EQ(flagsOf(leftPieces), (std::vector<int>{0, kGraded, kUniform}));
}

// The same plate and controls at 1e-6: sizes near 2^-23 are sizes of a
// part modelled small, and the pieces are sized and graded as at 1.
TEST_F(SubEdgeSizing, PiecesOfAPlateModelledAtAMillionthAreSizedAsAtOne)
{
    constexpr double kScale = 1e-6;
    faceSize = 2.0 * kScale;
    attributes.vertexSizes[kCorner] = {0.5 * kScale, 1.0 * kScale};
    use(qorhost::ReferenceGeometry::plateWithCircularHole().scaled(kScale));
    face = factory().getMeshSurface(301, 0, 0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(qorSurfaceMesherAdaptor::applyNodeSizeControls(1, &face), 0);

    IMeshEdge* bottom = edge(kBottom);
    const std::vector<IMeshEdge*> bottomPieces = pieces(bottom);
    ASSERT_EQ(bottomPieces.size(), 3u);
    EXPECT_EQ(flagsOf(bottomPieces), (std::vector<int>{kUniform, kGraded, 0}));
    EXPECT_NEAR(bottomPieces[0]->queryElementSize(), 0.5 * kScale, 1e-12 * kScale);
    EXPECT_TRUE(bottomPieces[0]->isFrozenDataLoaded());
    EXPECT_TRUE(bottomPieces[1]->isFrozenDataLoaded());
    EXPECT_NEAR(sizeOf(bottomPieces[1]->queryEndVertex()), 2.5 / 3.0 * kScale, 1e-9 * kScale);
    const std::vector<double> x = nodeCoordinates(bottom, 0);
    ASSERT_GE(x.size(), 4u);
    EXPECT_NEAR(x[0], 0.5 * kScale, 1e-9 * kScale);
    EXPECT_NEAR(x[1], 1.0 * kScale, 1e-9 * kScale);
    EXPECT_NEAR(x.back(), 3.0 * kScale, 1e-9 * kScale);
}

// A piece as long as 1.2 times the corner's reach takes the corner's size; a
// slightly longer one does not, and then nothing is graded either.
TEST_F(SubEdgeSizing, CornerSizeReachesTwelveTenthsOfItsDistance)
{
    struct Case {
        double stretch;
        std::vector<int> flags;
    };
    for (const Case& c : {Case{1.0, {kUniform, kGraded, 0}}, Case{1.01, {0, 0, 0}}}) {
        SCOPED_TRACE(c.stretch);
        restart();
        usePlate();
        IMeshEdge* bottom = edge(kBottom);
        addSizedPoint(bottom, 0.3, 0.5);
        addSizedPoint(bottom, 0.6, 2.0);
        CUtilMeshEdge::splitEdgeAtSoftPoints(bottom);
        std::vector<IMeshEdge*> list = pieces(bottom);
        ASSERT_EQ(list.size(), 3u);
        // The piece is c.stretch times 1.2 reaches long.
        const double length = list[0]->queryLength();
        double reach = length / (1.2 * c.stretch);
        while (c.stretch == 1.0 && 1.2 * reach < length)
            reach = std::nextafter(reach, 1e300);
        attributes.vertexSizes[kCorner] = {0.5, reach};

        EXPECT_EQ(assignSubEdgeSizesFromVertices(bottom), 0);
        list = pieces(bottom);
        EXPECT_EQ(flagsOf(list), c.flags);
        if (c.flags[0] == kUniform) {
            EXPECT_DOUBLE_EQ(list[0]->queryElementSize(), 0.5);
        }
        // Assigning meshes nothing.
        for (IMeshEdge* piece : list)
            EXPECT_FALSE(piece->isFrozenDataLoaded());
    }
}

// A graded piece between sizes 1 and 5 is meshed between 1 and 2: the larger
// end is lowered to max(1, (1 + 5) / 3).
TEST_F(SubEdgeSizing, GradedPieceHoldsItsLargerEndNearTheSmaller)
{
    attributes.vertexSizes[kCorner] = {1.0, 2.0};
    usePlate();
    IMeshEdge* bottom = edge(kBottom);
    addSizedPoint(bottom, 0.2, 1.0);
    addSizedPoint(bottom, 0.8, 5.0);
    EXPECT_EQ(seedSubEdgesFromVertexSizes(bottom), 0);
    const std::vector<IMeshEdge*> list = pieces(bottom);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(flagsOf(list), (std::vector<int>{kUniform, kGraded, 0}));
    EXPECT_DOUBLE_EQ(sizeOf(list[1]->queryStartVertex()), 1.0);
    EXPECT_DOUBLE_EQ(sizeOf(list[1]->queryEndVertex()), 2.0);

    const std::vector<double> x = nodeCoordinates(bottom, 0);
    ASSERT_FALSE(x.empty());
    EXPECT_NEAR(x.back(), 8.0, 1e-9);
    double previous = 2.0;
    for (double at : x) {
        if (at <= 2.0 + 1e-9)
            continue;
        EXPECT_GE(at - previous, 1.0 - 0.1) << at;
        EXPECT_LE(at - previous, 2.0 + 0.1) << at;
        previous = at;
    }
}

// Meshed edges and match slaves are neither split nor seeded; an edge
// without a size control at either end is not split by the seeding.
TEST_F(SubEdgeSizing, EdgesLeftAloneAreNeitherSplitNorSeeded)
{
    enum class State { Meshed, Slave, Uncontrolled };
    for (State state : {State::Meshed, State::Slave, State::Uncontrolled}) {
        SCOPED_TRACE(static_cast<int>(state));
        restart();
        if (state != State::Uncontrolled)
            attributes.vertexSizes[kCorner] = {0.5, 1.0};
        usePlate();
        IMeshEdge* bottom = edge(kBottom);
        addSizedPoint(bottom, 0.1, 0.5);
        if (state == State::Meshed)
            bottom->setFrozenDataLoaded(true);
        if (state == State::Slave)
            bottom->setMasterEdge(edge(203));
        const int nodes = bottom->queryNumOwnNodes();

        EXPECT_EQ(seedSubEdgesFromVertexSizes(bottom), 0);
        EXPECT_LE(bottom->queryNumSubEdges(), 1);
        EXPECT_EQ(bottom->queryNumOwnNodes(), nodes);
        if (state != State::Uncontrolled) {
            EXPECT_EQ(assignSubEdgeSizesFromVertices(bottom), 0);
            EXPECT_LE(bottom->queryNumSubEdges(), 1);
        }
    }
}

}  // namespace
