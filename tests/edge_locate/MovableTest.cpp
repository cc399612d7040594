// Whether smoothing may move a boundary node: only in the post-processing
// step, except next to a thin map-meshable face, as long as the node has
// not drifted too far from its recorded position.
#include <array>

#include "CUtilMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "qorMeshToolFactory.h"
#include "qorMeshFaceAdjacency.h"
#include "qorRunState.h"

namespace {

// The unit square as one face with element size value 2 and element size
// 10; map-meshable unless told otherwise.
class MovableTest : public MeshGeometryTestBase {
protected:
    void useSquare(bool mapMeshable = true)
    {
        use(qorhost::ReferenceGeometry::unitSquare());
        host.face.on_isFillet = [mapMeshable](int) { return mapMeshable; };
        host.meshFace.on_queryTargetSize = [](int) { return 2.0; };
        host.meshFace.on_queryElementSize = [](int, double* size) {
            *size = 10.0;
            return 0;
        };
        face = factory().getMeshSurface(301, 0, 0);
        ASSERT_NE(face, nullptr);
        edge = factory().getMeshEdge(201);
        const double p[3] = {0.5, 0.0, 0.0};
        edgeNode = edge->createNodeOnEdge(p);
        ASSERT_NE(edgeNode, nullptr);
        vertexNode = edge->queryStartVertex()->createNode(nullptr);
        ASSERT_NE(vertexNode, nullptr);
    }
    void setWidths(double first, double last)
    {
        const double widths[3] = {first, 5.0, last};
        face->setFeatureSizes(widths);
    }
    static void record(INode* node, double dx)
    {
        const std::array<double, 3> p = node->queryCoordinates();
        qorMeshToolFactory::getInstance()->recordNodeMovementState(node->queryId(), 0, -1, -1, p[0] + dx, p[1], p[2]);
    }

    IMeshFace* face = nullptr;
    IMeshEdge* edge = nullptr;
    INode* edgeNode = nullptr;
    INode* vertexNode = nullptr;
    int mappedFace = -1;
};

TEST_F(MovableTest, WidthsOfAThinFaceDecideOutsidePostProcessing)
{
    useSquare();
    struct Case {
        double first, last;
        int onEdge, atVertex;
    };
    // Edge: first width at most 1.1 x 2.0 or last below 0.6 x 10.0; vertex:
    // 1.2 x 2.0 instead.
    const Case cases[] = {
        {2.0, 9.0, 1, 1},
        {3.0, 9.0, 0, 0},
        {2.3, 9.0, 0, 1},
        {3.0, 5.9, 1, 1},
        {0.0, 0.0, 0, 0},  // no widths recorded
    };
    for (const Case& c : cases) {
        setWidths(c.first, c.last);
        EXPECT_EQ(CUtilMeshEdge::isBoundaryNodeMovable(edgeNode), c.onEdge) << c.first << " " << c.last;
        EXPECT_EQ(CUtilMeshEdge::isBoundaryNodeMovable(vertexNode), c.atVertex) << c.first << " " << c.last;
    }
    qorRunState::setInPostProcessStep(1);
    setWidths(3.0, 9.0);
    EXPECT_EQ(CUtilMeshEdge::isBoundaryNodeMovable(edgeNode), 1);
    EXPECT_EQ(CUtilMeshEdge::isBoundaryNodeMovable(vertexNode), 1);
}

TEST_F(MovableTest, OrdinaryFacesLeaveItToThePostProcessingStep)
{
    useSquare(false);
    setWidths(2.0, 9.0);
    EXPECT_EQ(CUtilMeshEdge::isBoundaryNodeMovable(edgeNode), 0);
    qorRunState::setInPostProcessStep(1);
    EXPECT_EQ(CUtilMeshEdge::isBoundaryNodeMovable(edgeNode), 1);
    EXPECT_EQ(CUtilMeshEdge::isBoundaryNodeMovable(nullptr), 1);
}

TEST_F(MovableTest, DriftBeyondAFifthOfTheSizeValueStopsTheNode)
{
    useSquare();
    setWidths(2.0, 9.0);
    record(edgeNode, 0.3 * 2.0);
    record(vertexNode, 0.1 * 2.0);
    EXPECT_EQ(CUtilMeshEdge::isBoundaryNodeMovable(edgeNode), 0);
    EXPECT_EQ(CUtilMeshEdge::isBoundaryNodeMovable(vertexNode), 1);
    // The records now tell on which kind of entity the nodes stand.
    CNodeMovementState* onEdge = qorMeshToolFactory::getInstance()->findNodeMovementState(edgeNode->queryId());
    CNodeMovementState* atVertex = qorMeshToolFactory::getInstance()->findNodeMovementState(vertexNode->queryId());
    ASSERT_NE(onEdge, nullptr);
    ASSERT_NE(atVertex, nullptr);
    EXPECT_EQ(onEdge->m_iOnEdge, 1);
    EXPECT_EQ(atVertex->m_iOnVertex, 1);
}


// A box edge between two faces: only the first is map-meshable, with widths
// that are not thin.  A face next to it with the multiblock mark makes the
// node count as near a thin face.
TEST_F(MovableTest, MarkedNeighbourOfAMapMeshableFaceCounts)
{
    use(qorhost::ReferenceGeometry::boxVolume());
    host.face.on_isFillet = [this](int id) { return id == mappedFace; };
    for (const auto& f : model.faces())
        ASSERT_NE(factory().getMeshSurface(f.id, 0, 0), nullptr);
    IMeshEdge* shared = nullptr;
    for (const auto& e : model.edges())
        if (IMeshEdge* candidate = factory().getMeshEdge(e.id); countRealFacesOfEdge(candidate) == 2) {
            shared = candidate;
            break;
        }
    ASSERT_NE(shared, nullptr);
    IMeshFace* faces[2] = {nullptr, nullptr};
    ASSERT_EQ(queryRealFacesOfEdge(shared, faces), 2);
    mappedFace = faces[0]->queryAppId();
    host.meshFace.on_queryTargetSize = [](int) { return 2.0; };
    host.meshFace.on_queryElementSize = [](int, double* size) {
        *size = 10.0;
        return 0;
    };
    const double widths[3] = {3.0, 5.0, 9.0};
    faces[0]->setFeatureSizes(widths);
    double p[3] = {0, 0, 0};
    shared->queryStartVertex()->queryCoordinates(p);
    double q[3] = {0, 0, 0};
    shared->queryEndVertex()->queryCoordinates(q);
    const double mid[3] = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
    INode* node = shared->createNodeOnEdge(mid);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(CUtilMeshEdge::isBoundaryNodeMovable(node), 0);
    faces[1]->setDecompositionMark();
    EXPECT_EQ(CUtilMeshEdge::isBoundaryNodeMovable(node), 1);
}

}  // namespace
