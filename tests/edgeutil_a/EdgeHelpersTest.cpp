// Node, face and sub-edge helpers of one mesh edge: interior nodes, the
// chain of sub-edges, size scaling, corner orientation along a loop, the
// collapse confirmation and soft-point removal.
#include <array>
#include <vector>

#include "../meshgeometry/MeshGeometryFixture.h"
#include "CFeWorkSpace.h"
#include "CNode.h"
#include "CUtilMeshEdge.h"
#include "EdgeUtilDoubles.h"

using edgeutil::EdgeDouble;
using edgeutil::VertexDouble;
using qorhost::ReferenceGeometry;

namespace {

class EdgeHelpersTest : public MeshGeometryTest {};

TEST(EdgeHelpers, InteriorNodesLeaveOutTheEnds)
{
    const double p[3] = {0.0, 0.0, 0.0};
    CNode a(1, p), b(2, p), c(3, p), d(4, p);
    EdgeDouble edge(1, nullptr, nullptr);
    const struct {
        std::vector<INode*> nodes;
        int answer;
        std::vector<INode*> copied;
    } cases[] = {
        {{}, 0, {}},
        {{&a}, -1, {}},
        {{&a, &b}, 0, {}},
        {{&a, &b, &c, &d}, 2, {&b, &c}},
    };
    for (const auto& c : cases) {
        edge.nodes = c.nodes;
        std::array<INode*, 4> out{};
        EXPECT_EQ(CUtilMeshEdge::getInteriorNodes(&edge, out.data()), c.answer);
        EXPECT_EQ(CUtilMeshEdge::countInteriorNodes(&edge), c.answer);
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i], i < c.copied.size() ? c.copied[i] : nullptr) << c.nodes.size() << " nodes, entry " << i;
    }
}

TEST(EdgeHelpers, SubEdgeChainFollowsTheVertices)
{
    VertexDouble s(1), p(2), q(3), e(4), elsewhere(5);
    EdgeDouble parent(10, &s, &e);
    EdgeDouble first(11, &s, &p), second(12, &p, &e);
    parent.subEdges = {&second, &first};
    IMeshEdge* out[3] = {};
    EXPECT_EQ(CUtilMeshEdge::getSubEdgeChain(&parent, &s, out), 2);
    EXPECT_EQ(out[0], &first);
    EXPECT_EQ(out[1], &second);
    // From the end vertex the chain runs backwards.
    EXPECT_EQ(CUtilMeshEdge::getSubEdgeChain(&parent, &e, out), 2);
    EXPECT_EQ(out[0], &second);
    EXPECT_EQ(out[1], &first);
    EXPECT_EQ(CUtilMeshEdge::getSubEdgeChain(&parent, &elsewhere, out), 0);
    // Pieces that do not connect beyond the first.
    EdgeDouble detached(13, &q, &e);
    parent.subEdges = {&detached, &first};
    EXPECT_EQ(CUtilMeshEdge::getSubEdgeChain(&parent, &s, out), 1);
    EXPECT_EQ(out[0], &first);
}

TEST(EdgeHelpers, AdjacentSubEdgesShareAVertex)
{
    VertexDouble s(1), p(2), q(3), e(4);
    EdgeDouble parent(10, &s, &e);
    EdgeDouble a(11, &s, &p), b(12, &p, &q), c(13, &q, &e);
    IMeshEdge* out[3] = {};
    EXPECT_EQ(CUtilMeshEdge::collectAdjacentSubEdges(&parent, &b, out), 0);  // unsplit parent
    parent.subEdges = {&a, &b, &c};
    EXPECT_EQ(CUtilMeshEdge::collectAdjacentSubEdges(&parent, &b, out), 2);
    EXPECT_EQ(out[0], &a);
    EXPECT_EQ(out[1], &c);
    EXPECT_EQ(CUtilMeshEdge::collectAdjacentSubEdges(&parent, &a, out), 1);
    EXPECT_EQ(out[0], &b);
}

TEST(EdgeHelpers, SubEdgeIntervalsAreResetOnlyForSplitMeshEdges)
{
    // Only a real mesh edge resets its pieces; a stand-in is left alone.
    EdgeDouble parent(10, nullptr, nullptr), piece(11, nullptr, nullptr), other(12, nullptr, nullptr);
    piece.intervals = 3;
    other.intervals = 4;
    parent.subEdges = {&piece, &other};
    CUtilMeshEdge::resetSubEdgeIntervals(&parent);
    EXPECT_EQ(piece.intervals, 3);
}

TEST(EdgeHelpers, SubEdgeIntervalSum)
{
    EdgeDouble parent(10, nullptr, nullptr), a(11, nullptr, nullptr), b(12, nullptr, nullptr);
    EXPECT_EQ(CUtilMeshEdge::subEdgeIntervalSum(&parent), 0);  // unsplit
    parent.subEdges = {&a, &b};
    a.intervals = 2;
    b.intervals = 3;
    EXPECT_EQ(CUtilMeshEdge::subEdgeIntervalSum(&parent), 5);
    b.intervals = 0;
    EXPECT_EQ(CUtilMeshEdge::subEdgeIntervalSum(&parent), -1);
    b.intervals = 3;
    parent.hostElementSize = true;  // a weld-row edge
    EXPECT_EQ(CUtilMeshEdge::subEdgeIntervalSum(&parent), 0);
    parent.hostElementSize = false;
    parent.virtualEdge = true;
    EXPECT_EQ(CUtilMeshEdge::subEdgeIntervalSum(&parent), 0);
}

TEST(EdgeHelpers, ScaledSizeCapsTheVertexAndNodeSizes)
{
    struct SizedEdge : EdgeDouble {
        using EdgeDouble::EdgeDouble;
        double queryElementSize() override { return size; }
        void offerElementSize(double value) override { offered.push_back(value); }
        double size = 2.0;
        std::vector<double> offered;
    };
    const double p[3] = {0.0, 0.0, 0.0};
    CNode startNode(1, p);
    startNode.setFirstSize(4.0);
    VertexDouble s(1), e(2);
    s.size = 3.0;
    s.node = &startNode;
    e.size = 0.5;
    SizedEdge edge(10, &s, &e);

    CUtilMeshEdge::scaleEdgeSize(&edge, 0.5);
    EXPECT_EQ(edge.offered, std::vector<double>{1.0});
    EXPECT_DOUBLE_EQ(s.size, 1.0);
    EXPECT_DOUBLE_EQ(e.size, 0.5);
    EXPECT_DOUBLE_EQ(startNode.queryFirstSize(), 1.0);

    // A factor or a size below 1e-6 changes nothing.
    s.size = 3.0;
    CUtilMeshEdge::scaleEdgeSize(&edge, 1e-7);
    edge.size = 1e-7;
    CUtilMeshEdge::scaleEdgeSize(&edge, 0.5);
    EXPECT_EQ(edge.offered.size(), 1u);
    EXPECT_DOUBLE_EQ(s.size, 3.0);

    // A vertex without a size takes the scaled one.
    edge.size = 2.0;
    e.size = -1.0;
    CUtilMeshEdge::scaleEdgeSize(&edge, 0.5);
    EXPECT_DOUBLE_EQ(e.size, 1.0);
}

TEST(EdgeHelpers, SoftPointRemovalRefusesEdgesWithoutOwnSoftPoints)
{
    EdgeDouble virtualEdge(1, nullptr, nullptr), subEdge(2, nullptr, nullptr), repairEdge(3, nullptr, nullptr);
    virtualEdge.virtualEdge = true;
    subEdge.subEdge = true;
    repairEdge.repairEdge = true;
    EXPECT_EQ(CUtilMeshEdge::removeSoftPointsOfKind(&virtualEdge, 4), 1);
    EXPECT_EQ(CUtilMeshEdge::removeSoftPointsOfKind(&subEdge, 4), 1);
    EXPECT_EQ(CUtilMeshEdge::removeSoftPointsOfKind(&repairEdge, 4), 1);
    EdgeDouble plain(4, nullptr, nullptr), piece(5, nullptr, nullptr);
    EXPECT_EQ(CUtilMeshEdge::removeSoftPointsOfKind(&plain, 4), 0);  // no soft points
    plain.subEdges = {&piece, &piece};
    EXPECT_EQ(CUtilMeshEdge::removeSoftPointsOfKind(&plain, 4), 0);  // split
}

// The unit square's edges run counter-clockwise from vertex c0 at the
// origin through c1, c2, c3.
TEST_F(EdgeHelpersTest, CornersFollowTheLoop)
{
    use(ReferenceGeometry::unitSquare());
    std::vector<IMeshEdge*> e;
    for (const auto& edge : model.edges())
        e.push_back(factory().getMeshEdge(edge.id));
    ASSERT_EQ(e.size(), 4u);
    IMeshVertex* c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = e[static_cast<size_t>(i)]->queryStartVertex();
    const int along[4] = {1, 1, 1, 1};

    // Loop order c0, c1, c2, c3: unchanged.
    IMeshVertex* same[4] = {c[0], c[1], c[2], c[3]};
    EXPECT_EQ(CUtilMeshEdge::orientCornersAlongLoop(4, e.data(), along, same), 0);
    EXPECT_EQ(std::vector<IMeshVertex*>(same, same + 4), std::vector<IMeshVertex*>(c, c + 4));

    // Corners given as c0, c3, c2, c1 against a loop running c0, c1, ...:
    // the loop meets the fourth corner first and the corners are reversed.
    IMeshVertex* reversed[4] = {c[0], c[3], c[2], c[1]};
    EXPECT_EQ(CUtilMeshEdge::orientCornersAlongLoop(4, e.data(), along, reversed), 1);
    EXPECT_EQ(std::vector<IMeshVertex*>(reversed, reversed + 4),
              (std::vector<IMeshVertex*>{c[1], c[2], c[3], c[0]}));

    // Bad input and short loops.
    IMeshVertex* missing[4] = {c[0], nullptr, c[2], c[3]};
    EXPECT_EQ(CUtilMeshEdge::orientCornersAlongLoop(4, e.data(), along, missing), -1);
    IMeshVertex* untouched[4] = {c[0], c[3], c[2], c[1]};
    EXPECT_EQ(CUtilMeshEdge::orientCornersAlongLoop(1, e.data(), along, untouched), 0);
    EXPECT_EQ(untouched[1], c[3]);

    // Three corners: reaching the third corner first swaps the last two.
    IMeshVertex* three[4] = {c[0], c[2], c[1], nullptr};
    EXPECT_EQ(CUtilMeshEdge::orientCornersAlongLoop(4, e.data(), along, three), 1);
    EXPECT_EQ(three[1], c[1]);
    EXPECT_EQ(three[2], c[2]);
    EXPECT_EQ(three[3], nullptr);
}

TEST_F(EdgeHelpersTest, ThreeCornersFoundOnTheLastOfThreeEdges)
{
    // A triangle a-b-c with the loop starting at b: corner 0 (a) starts the
    // third edge, whose end is corner 2 (b).
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0), c = g.addVertex(0, 1, 0);
    const int bc = g.addLine(b, c, 1), ca = g.addLine(c, a, 1), ab = g.addLine(a, b, 1);
    use(std::move(g));
    IMeshEdge* edges[3] = {factory().getMeshEdge(bc), factory().getMeshEdge(ca), factory().getMeshEdge(ab)};
    const int senses[3] = {1, 1, 1};
    IMeshVertex* va = factory().getMeshVertex(a);
    IMeshVertex* vb = factory().getMeshVertex(b);
    IMeshVertex* vc = factory().getMeshVertex(c);
    IMeshVertex* corners[4] = {va, vc, vb, nullptr};
    EXPECT_EQ(CUtilMeshEdge::orientCornersAlongLoop(3, edges, senses, corners), 0);
    EXPECT_EQ(corners[0], va);
    EXPECT_EQ(corners[1], vb);
    EXPECT_EQ(corners[2], vc);
}

TEST_F(EdgeHelpersTest, CollapseConfirmationLeavesOtherEdgesAlone)
{
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* kept = factory().getMeshEdge(model.edges()[0].id);
    IMeshEdge* meshed = factory().getMeshEdge(model.edges()[1].id);
    IMeshEdge* bare = factory().getMeshEdge(model.edges()[2].id);
    kept->setShortEdgeStatus(2);
    meshed->setShortEdgeStatus(1);
    meshed->setFrozenDataLoaded(true);
    bare->setShortEdgeStatus(1);
    EXPECT_EQ(CUtilMeshEdge::confirmCollapsedEdge(kept), 0);
    EXPECT_EQ(CUtilMeshEdge::confirmCollapsedEdge(meshed), 0);
    EXPECT_EQ(CUtilMeshEdge::confirmCollapsedEdge(bare), 0);
    EXPECT_EQ(kept->queryShortEdgeStatus(), 2);
    EXPECT_EQ(meshed->queryShortEdgeStatus(), 1);
    // Without nodes at both vertices nothing is decided.
    EXPECT_EQ(bare->queryShortEdgeStatus(), 1);
}

TEST(EdgeHelpers, CollapseKeptWhereAFaceAroundTheMergedVertexIsMeshed)
{
    const double p[3] = {0.0, 0.0, 0.0};
    CNode startNode(1, p), endNode(2, p);
    VertexDouble s(1), e(2);
    s.node = &startNode;
    e.node = &endNode;
    EdgeDouble edge(10, &s, &e);
    edge.shortStatus = 1;
    edgeutil::FaceDouble face(1);
    edge.faces = {&face};
    s.edges = e.edges = {&edge};

    // The nodes are not merged: the collapse is undone.
    EXPECT_EQ(CUtilMeshEdge::confirmCollapsedEdge(&edge), 0);
    EXPECT_EQ(edge.shortStatus, -1);

    // The start node merged into the end node, a face around it meshed.
    startNode.setMasterScarNode(&endNode);
    edge.shortStatus = 1;
    face.meshed = true;
    EXPECT_EQ(CUtilMeshEdge::confirmCollapsedEdge(&edge), 0);
    EXPECT_EQ(edge.shortStatus, 1);
    EXPECT_TRUE(edge.meshed);

    // Merged, but no face around it has a mesh yet.
    edge.meshed = false;
    face.meshed = false;
    EXPECT_EQ(CUtilMeshEdge::confirmCollapsedEdge(&edge), 0);
    EXPECT_EQ(edge.shortStatus, -1);
    EXPECT_FALSE(edge.meshed);
    startNode.setMasterScarNode(nullptr);
    CFeWorkSpace::deleteInstance();
}

TEST(EdgeHelpers, VirtualVerticesStandOnNodesByLabel)
{
    const double p[3] = {0.0, 0.0, 0.0};
    CNode n5(5, p), n6(6, p), n7(7, p);
    EdgeDouble edge(10, nullptr, nullptr);
    edge.nodes = {&n5, &n6, &n7};
    EXPECT_EQ(CUtilMeshEdge::countVirtualVerticesAtNodes(&edge), 0);  // no mesh database
    VertexDouble atSix(-6);
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    ASSERT_TRUE(database->addMeshVertex(&atSix));
    IMeshVertex* out[3] = {};
    EXPECT_EQ(CUtilMeshEdge::countVirtualVerticesAtNodes(&edge), 1);
    EXPECT_EQ(CUtilMeshEdge::getVirtualVerticesAtNodes(&edge, out), 1);
    EXPECT_EQ(out[0], &atSix);
    database->removeMeshVertex(-6);
    CFeWorkSpace::deleteInstance();
}

}  // namespace
