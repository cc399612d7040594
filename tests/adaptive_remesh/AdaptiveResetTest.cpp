// What the adaptive meshers reset before they work and leave after: the
// remesh marks of faces and edges, the vertex sizes and edge distributions
// of a global run, the faces' mesh states, and the mid-nodes next to the
// boundary after the local element modification.
#include <cmath>
#include <limits>
#include <set>

#include "AdaptiveFixture.h"
#include "CUtilMeshFace.h"
#include "CurveSizeControl.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorMeshFaceAdjacency.h"
#include "qorNodeLocation.h"
#include "qorSurfaceAdaptiveMeshing.h"
#include "qorSurfaceAdaptiveRemesh.h"

using adaptivetest::AdaptiveTest;
using adaptivetest::readFaceMesh;

namespace {

// Marks the face and its edges as frozen meshes (as a host's pre-existing
// mesh loads), the state an adaptive run must clear.
void markFrozen(IMeshFace* face)
{
    face->setMeshState(9);
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    for (IMeshEdge* edge : edges)
        edge->setFrozen();
}

int numBoundaryNodes(IMeshFace* face)
{
    int n = 0;
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    for (IMeshEdge* edge : edges)
        n += edge->queryNumNodes();
    return n;
}

}  // namespace

// The LEM, with and without a size field, clears the remesh marks of its
// faces and edges before it starts and leaves the faces meshed (state 0):
// a boundary marked frozen is refined like any other.
TEST_F(AdaptiveTest, TheLemClearsTheRemeshMarksOfItsFacesAndEdges)
{
    struct Case {
        const char* name;
        bool withAnalysis;
    };
    for (const Case c : {Case{"size field", true}, Case{"uniform", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), 3, c.withAnalysis, 1.0), 0);
        int id = faceIds().front();
        IMeshFace* plate = face(id);
        const int boundaryBefore = numBoundaryNodes(plate);
        giveNodes({id}, 0.5);
        markFrozen(plate);
        ASSERT_TRUE(plate->isFrozen());
        std::vector<IMeshFace*> list = {plate};
        EXPECT_EQ(qorSurfaceAdaptiveRemesh::getInstance()->run(1, list.data(), false), 0);
        EXPECT_EQ(qorSurfaceAdaptiveRemesh::getInstance()->queryLastMethod(), 1);
        EXPECT_FALSE(plate->isFrozen());
        EXPECT_EQ(plate->queryMeshState(), 0);
        std::vector<IMeshEdge*> edges;
        plate->getEdgeVector(edges);
        for (IMeshEdge* edge : edges)
            EXPECT_FALSE(edge->isFrozen()) << "edge " << edge->queryAppId();
        if (c.withAnalysis)
            EXPECT_GT(numBoundaryNodes(plate), boundaryBefore);
        const adaptivetest::FaceMesh after = readFaceMesh(id);
        EXPECT_TRUE(after.allPositive());
        EXPECT_TRUE(after.conforming(nullptr));
        EXPECT_NEAR(after.area(), 84.0, 1e-9 * 84.0);
        TearDown();
        m_bStarted = false;
        m_pzAccess = nullptr;
        m_zAnalysis = qorhost::ReferenceAnalysis();
    }
}

// A global run starts from reset topology: stale vertex sizes are asked
// again, a face and edges marked frozen have their meshes deleted and are
// meshed anew, the face is never map meshed after, and the new mesh is
// valid and covers the plate.  The edges' distributions come from the
// sized nodes of their frozen meshes.
TEST_F(AdaptiveTest, AGlobalRunStartsFromResetVerticesEdgesAndFaces)
{
    ASSERT_EQ(meshModel(qorhost::ReferenceGeometry::squarePlateWithSquareHole()), 0);
    int id = faceIds().front();
    IMeshFace* plate = face(id);
    const std::vector<IMeshVertex*> vertices = collectVerticesOfFaces({plate});
    ASSERT_FALSE(vertices.empty());
    // Sizes left from an earlier run, far below anything asked now.
    const double stale = 1e-3;
    for (IMeshVertex* vertex : vertices)
        vertex->setSize(&stale);
    const std::vector<int> oldElements = readFaceMesh(id).elementIds;
    giveNodes({id}, 0.5);
    m_zAnalysis.minElementSize = 0.25;
    m_zAnalysis.globalRemesh = true;
    markFrozen(plate);
    std::vector<IMeshFace*> list = {plate};
    ASSERT_EQ(qorSurfaceAdaptiveRemesh::getInstance()->run(1, list.data(), false), 0);
    EXPECT_EQ(qorSurfaceAdaptiveRemesh::getInstance()->queryLastMethod(), 3);
    EXPECT_FALSE(plate->isFrozen());
    EXPECT_EQ(plate->queryMeshType(), 6);
    for (IMeshVertex* vertex : vertices) {
        double size = 0.0;
        vertex->querySize(&size);
        EXPECT_NE(size, stale) << "vertex " << vertex->queryAppId();
    }
    std::vector<IMeshEdge*> edges;
    plate->getEdgeVector(edges);
    for (IMeshEdge* edge : edges) {
        EXPECT_FALSE(edge->isFrozen()) << "edge " << edge->queryAppId();
        CurveSizeControl* control = edge->querySizeControl();
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->isFrozen());
        EXPECT_GT(control->queryNumPoints(), 1);
        // No segment at the stale vertex size.
        std::vector<INode*> nodes(static_cast<size_t>(edge->queryNumNodes()));
        nodes.resize(static_cast<size_t>(edge->getNodes(nodes.data())));
        for (size_t k = 1; k < nodes.size(); ++k) {
            double p[3], q[3];
            nodes[k - 1]->queryCoordinates(p);
            nodes[k]->queryCoordinates(q);
            EXPECT_GT(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), 0.1) << "edge " << edge->queryAppId();
        }
    }
    const adaptivetest::FaceMesh after = readFaceMesh(id);
    EXPECT_FALSE(after.elements.empty());
    EXPECT_TRUE(after.allPositive());
    EXPECT_TRUE(after.conforming(nullptr));
    EXPECT_NEAR(after.area(), 84.0, 1e-9 * 84.0);
    EXPECT_NE(after.elementIds.size(), oldElements.size());
}

// Second-order triangles through the LEM with no refinement level and no
// new mid-nodes: the corner nodes inside the face next to its boundary
// have moved in the parameter plane (as smoothing moves them); after the
// run the mid-node inside the face of every element edge with an end on
// the boundary lies, in that plane, half way between its two ends again.
TEST_F(AdaptiveTest, BoundaryMidNodesFollowTheirEndsThroughTheLem)
{
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.elementShape = 3;
    options.faceElementType = 3;
    options.mesherOption = 5;
    options.faceElementOrder = 2;
    m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), options);
    m_zAnalysis.install(m_pzRun->host());
    m_pzAccess = qorCreatePolyContainerAccess();
    qorPolyContainerAccessInit(m_pzAccess);
    ASSERT_EQ(m_pzRun->init(), 0);
    m_bStarted = true;
    ASSERT_EQ(qorMeshFaces(1, faceIds().data()), 0);
    int id = faceIds().front();
    IMeshFace* plate = face(id);
    IMeshGeometry* plane = dynamic_cast<IMeshGeometry*>(plate);
    ASSERT_NE(plane, nullptr);
    giveNodes({id}, 0.5);
    m_zAnalysis.refinementRatio = 1.9;

    // Every boundary-side element edge of the second-order mesh: its ends
    // and its mid-node.
    struct Side {
        INode* a;
        INode* b;
        INode* mid;
    };
    const auto boundarySides = [&]() {
        std::vector<Side> sides;
        std::vector<IElement*> elements;
        plate->getElementVector(elements);
        for (IElement* element : elements) {
            IElementEdge* edges[4] = {nullptr, nullptr, nullptr, nullptr};
            const int n = element->queryElementEdges(edges);
            for (int k = 0; k < n && k < 4; ++k) {
                INode* ends[3] = {nullptr, nullptr, nullptr};
                if (edges[k] == nullptr || edges[k]->getNodes(ends) < 2)
                    continue;
                INode* mid = edges[k]->queryMidNode();
                if (mid != nullptr && mid->queryGeometry() == plane &&
                    (ends[0]->isOnGeometryBelowDimension(2) || ends[1]->isOnGeometryBelowDimension(2)))
                    sides.push_back({ends[0], ends[1], mid});
            }
        }
        return sides;
    };
    const std::vector<Side> before = boundarySides();
    ASSERT_FALSE(before.empty());
    std::set<INode*> moved;
    for (const Side& side : before)
        for (INode* end : {side.a, side.b})
            if (!end->isOnGeometryBelowDimension(2) && moved.insert(end).second) {
                double uv[2];
                ASSERT_TRUE(get2dLocation(end, plate, uv));
                uv[0] += 0.03;
                uv[1] += 0.02;
                end->setParametricLocation(plane, uv);
            }
    ASSERT_FALSE(moved.empty());

    std::vector<IMeshFace*> list = {plate};
    ASSERT_EQ(qorSurfaceAdaptiveRemesh::getInstance()->run(1, list.data(), false), 0);
    ASSERT_EQ(qorSurfaceAdaptiveRemesh::getInstance()->queryLastMethod(), 1);
    const std::vector<Side> after = boundarySides();
    EXPECT_EQ(after.size(), before.size());
    for (const Side& side : after) {
        double ua[2], ub[2], um[2];
        ASSERT_TRUE(get2dLocation(side.a, plate, ua));
        ASSERT_TRUE(get2dLocation(side.b, plate, ub));
        ASSERT_TRUE(get2dLocation(side.mid, plate, um));
        const double span = std::hypot(ua[0] - ub[0], ua[1] - ub[1]);
        EXPECT_NEAR(um[0], 0.5 * (ua[0] + ub[0]), 1e-9 * span) << "mid-node " << side.mid->queryId();
        EXPECT_NEAR(um[1], 0.5 * (ua[1] + ub[1]), 1e-9 * span) << "mid-node " << side.mid->queryId();
    }
}
