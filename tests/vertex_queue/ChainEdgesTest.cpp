// The face edges along a queue's chain of vertices, over a reference model
// of two faces sharing the side from A (0, 0) to B (4, 0): the triangle
// A, B, C (2, 3) and below the side a half disc closed by an arc from A to
// B.  The side and the arc are two edges between the same two vertices.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CMeshVertexQueue.h"
#include "CMeshVertexTreeNode.h"
#include "CUtilMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "MeshGeometryTestBase.h"
#include "qorMeshFaceAdjacency.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class ChainEdges : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        qorhost::ReferenceGeometry g;
        const int a = g.addVertex(0, 0, 0), b = g.addVertex(4, 0, 0), c = g.addVertex(2, 3, 0);
        const int ab = g.addLine(a, b, 2), bc = g.addLine(b, c, 2), ca = g.addLine(c, a, 2);
        const int arc = g.addArc(a, b, {2, 0, 0}, {0, 0, 1}, kPi, 4);
        const int triangle = g.addPlanarFace({{{ab, 1}, {bc, 1}, {ca, 1}}});
        const int halfDisc = g.addPlanarFace({{{arc, 1}, {ab, -1}}});
        use(std::move(g));
        // The side is made before the arc: it comes first among the edges
        // that A and B have in common.
        side = factory().getMeshEdge(ab);
        arcEdge = factory().getMeshEdge(arc);
        bcEdge = factory().getMeshEdge(bc);
        caEdge = factory().getMeshEdge(ca);
        A = factory().getMeshVertex(a);
        B = factory().getMeshVertex(b);
        C = factory().getMeshVertex(c);
        triangleFace = factory().getMeshSurface(triangle, 0, 0);
        halfDiscFace = factory().getMeshSurface(halfDisc, 0, 0);
        ASSERT_TRUE(side && arcEdge && bcEdge && caEdge && A && B && C && triangleFace && halfDiscFace);
    }

    // A queue over the vertices in order, its id the first one's host id.
    std::unique_ptr<CMeshVertexQueue> chain(const std::vector<IMeshVertex*>& vertices)
    {
        auto queue = std::make_unique<CMeshVertexQueue>(vertices[0] ? vertices[0]->queryAppId() : 0,
                                                        new CMeshVertexTreeNode(vertices[0]));
        for (size_t i = 1; i < vertices.size(); ++i) {
            // The queue owns its tail; the nodes before it are ours.
            IMeshVertexTreeNode* node = new CMeshVertexTreeNode(vertices[i]);
            if (i + 1 < vertices.size())
                middles.emplace_back(node);
            queue->appendNode(node);
        }
        return queue;
    }

    static std::vector<IMeshEdge*> edgesAlong(CMeshVertexQueue& queue, IMeshFace* face)
    {
        std::vector<IMeshEdge*> out(static_cast<size_t>(queue.queryNumNodes()) + 1, nullptr);
        out.resize(static_cast<size_t>(queue.getEdgesAlongChain(face, out.data())));
        return out;
    }

    IMeshEdge *side = nullptr, *arcEdge = nullptr, *bcEdge = nullptr, *caEdge = nullptr;
    IMeshVertex *A = nullptr, *B = nullptr, *C = nullptr;
    IMeshFace *triangleFace = nullptr, *halfDiscFace = nullptr;
    std::vector<std::unique_ptr<IMeshVertexTreeNode>> middles;
};

using Edges = std::vector<IMeshEdge*>;

}  // namespace

TEST_F(ChainEdges, TheTrianglesCornersGiveItsSidesTheLastBackToTheFirst)
{
    ASSERT_EQ(countCommonEdgesOfVertices(A, B), 2);
    auto queue = chain({A, B, C});
    EXPECT_EQ(queue->queryNumNodes(), 3);
    EXPECT_EQ(edgesAlong(*queue, triangleFace), (Edges{side, bcEdge, caEdge}));
    // The arc joins A and B too, later in candidate order, but is no edge
    // of the triangle, even when preferred.
    queue->addPreferredEdge(arcEdge);
    EXPECT_EQ(edgesAlong(*queue, triangleFace), (Edges{side, bcEdge, caEdge}));

    auto backwards = chain({C, B, A});
    EXPECT_EQ(edgesAlong(*backwards, triangleFace), (Edges{bcEdge, side, caEdge}));
}

// Around the half disc from A to B and back: both steps have the side and
// the arc to choose from, in that order.
TEST_F(ChainEdges, APreferredEdgeNotUsedYetWinsElseTheLastCandidate)
{
    ASSERT_EQ(countCommonEdgesOfVertices(A, B), 2);
    IMeshEdge* common[2] = {};
    ASSERT_EQ(queryCommonEdgesOfVertices(A, B, common), 2);
    ASSERT_EQ(common[0], side);
    struct Case {
        const char* name;
        Edges preferred;
        Edges expected;
    };
    const Case cases[] = {
        {"none: the last candidate twice", {}, {arcEdge, arcEdge}},
        {"the side, then the arc once the side is used", {side}, {side, arcEdge}},
        {"the arc, which is also the last", {arcEdge}, {arcEdge, arcEdge}},
        {"both: the first preferred, then the other", {arcEdge, side}, {side, arcEdge}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto queue = chain({A, B});
        for (IMeshEdge* e : c.preferred)
            queue->addPreferredEdge(e);
        EXPECT_EQ(edgesAlong(*queue, halfDiscFace), c.expected);
    }
}

TEST_F(ChainEdges, ChainsWithoutEdgesAlongThemAnswerNothing)
{
    struct Case {
        const char* name;
        std::vector<IMeshVertex*> vertices;
        IMeshFace* face;
    };
    const Case cases[] = {
        {"a new queue: one node", {A}, triangleFace},
        {"C is on no edge of the half disc", {A, B, C}, halfDiscFace},
        {"no face", {A, B, C}, nullptr},
        {"a node without vertex", {A, nullptr, C}, triangleFace},
        {"a head without vertex", {nullptr, B, C}, triangleFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto queue = chain(c.vertices);
        IMeshEdge* out[4] = {side, side, side, side};
        EXPECT_EQ(queue->getEdgesAlongChain(c.face, out), 0);
    }
}

// The triangle's side split at its middle by a virtual vertex M: the chain
// A, M, B, C runs over the two pieces.
TEST_F(ChainEdges, ASplitSideIsWalkedThroughItsPieces)
{
    double mid[3] = {0.0, 0.0, 0.0};
    side->queryPointAtParameter(0.5, mid);
    ISoftPoint* point = side->createSoftPointOnEdge(0, 6, 0.5, mid, nullptr, 0.0);
    ASSERT_NE(point, nullptr);
    IMeshVertex* M = factory().createMeshVirtualVertex(dynamic_cast<INode*>(point));
    ASSERT_NE(M, nullptr);
    CUtilMeshEdge::splitEdgeAtSoftPoints(side);
    ASSERT_EQ(side->queryNumSubEdges(), 2);
    IMeshEdge* pieces[2] = {};
    ASSERT_EQ(side->getSubEdges(pieces), 2);
    ASSERT_EQ(pieces[0]->queryEndVertex(), M);

    auto queue = chain({A, M, B, C});
    EXPECT_EQ(edgesAlong(*queue, triangleFace), (Edges{pieces[0], pieces[1], bcEdge, caEdge}));
    // The whole side no longer joins A and B on the face: its pieces do.
    auto corners = chain({A, B, C});
    EXPECT_TRUE(edgesAlong(*corners, triangleFace).empty());
}

TEST_F(ChainEdges, PreferredEdgesAreDistinctAndNotNull)
{
    auto queue = chain({A});
    struct Step {
        IMeshEdge* added;
        int count;
    };
    for (const Step& s : {Step{side, 1}, Step{nullptr, 1}, Step{side, 1}, Step{arcEdge, 2}, Step{arcEdge, 2}})
        EXPECT_EQ((queue->addPreferredEdge(s.added), queue->queryNumPreferredEdges()), s.count);
    IMeshEdge* out[2] = {};
    ASSERT_EQ(queue->getPreferredEdges(out), 2);
    EXPECT_EQ(out[0], side);
    EXPECT_EQ(out[1], arcEdge);
    EXPECT_TRUE(queue->hasPreferredEdge(arcEdge));
    EXPECT_FALSE(queue->hasPreferredEdge(bcEdge));
    EXPECT_FALSE(queue->hasPreferredEdge(nullptr));
}
