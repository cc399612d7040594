// The quadrilateral cleaning tool's local operations on small meshes:
// smoothing, deletions, effective valence, fans, queueing, the quad-pair
// templates and the valence-2 clean-ups, each followed by a consistency check.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CleanerFixture.h"
#include "CleanerMeshCheck.h"
#include "PlanarMeshTools.h"
#include "QuadCleanTool.h"
#include "fmucwrap.h"
#include "qorRunState.h"

namespace {

using qorhost::PlanarLoops;
using qorhost::PlanarMesh;

using qorhost::nodeRecord;
using qorhost::quadRecord;
using Loaded = qorhost::CleanerFixture;

class QuadShapeMode : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { qorRunState::setFaceQuadShape(GetParam()); }
    void TearDown() override { qorRunState::setFaceQuadShape(0); }
};

}  // namespace

// The centre node of a 2 x 2 grid pulled off centre goes back to the centre
// of the square of its neighbours; a second call finds nothing to do.
TEST_P(QuadShapeMode, SmoothingCentresANodeInASquare)
{
    PlanarMesh grid = qorhost::planarQuadGrid(2);
    grid.nodes[4].u = 1.3;
    grid.nodes[4].v = 0.8;
    Loaded m(std::move(grid));
    nodClass* c = m.node(5);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->smooth(m.tool.normal));
    EXPECT_NEAR(c->x, 1.0, 1e-12);
    EXPECT_NEAR(c->y, 1.0, 1e-12);
    EXPECT_FALSE(c->smooth(m.tool.normal));

    // The list form leaves no queued flag behind.
    c->x = 0.6;
    fmuNodeList list;
    list.append(c);
    m.tool.smoothNodes(list);
    EXPECT_NEAR(c->x, 1.0, 1e-12);
    for (nodClass* n : m.mesh.nodes) {
        if (n) {
            EXPECT_EQ(n->isQueued, 0);
        }
    }
    for (fmuChain* chain : m.mesh.loops)
        for (nodClass* n : *chain)
            EXPECT_EQ(n->isQueued, 0);
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(list.get(0), c);
    EXPECT_EQ(m.check(), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, QuadShapeMode, ::testing::Values(0, 1));

TEST(QuadCleanToolSmooth, FixedLockedAndLoneNodesStay)
{
    fmuCleanMesh mesh;
    nodClass* lone = mesh.makeNode(0.3, 0.4, 0.0, true);
    EXPECT_FALSE(lone->smooth(fmuVector(0, 0, 1)));
    EXPECT_EQ(lone->x, 0.3);

    PlanarMesh grid = qorhost::planarQuadGrid(2);
    grid.nodes[4].u = 1.3;
    Loaded m(std::move(grid));
    nodClass* c = m.node(5);
    c->isFixed = 1;
    EXPECT_FALSE(c->smooth(m.tool.normal));
    c->isFixed = 0;
    c->isLocked = 1;
    EXPECT_FALSE(c->smooth(m.tool.normal));
    EXPECT_EQ(c->x, 1.3);
}

// Two chain neighbours whose edges share no element and a third edge more
// than three times the first chain edge: the node goes to the chain
// neighbours' midpoint and is fixed and frozen there.
TEST(QuadCleanToolSmooth, ChainMidpointFixesAndPinsTheNode)
{
    qorRunState::setFaceQuadShape(0);
    fmuCleanMesh mesh;
    nodClass* a = mesh.makeNode(0.0, 0.0, 0.0, true);
    nodClass* b = mesh.makeNode(1.0, 0.0, 0.0, true);
    nodClass* p = mesh.makeNode(0.5, 0.3, 0.0, true);
    nodClass* c = mesh.makeNode(0.5, 5.0, 0.0, true);
    nodClass* d = mesh.makeNode(-1.0, 4.0, 0.0, true);
    nodClass* e = mesh.makeNode(2.0, 4.0, 0.0, true);
    a->isOnChain = 1;
    b->isOnChain = 1;
    mesh.makeQuad(a, p, c, d);
    mesh.makeQuad(p, b, e, c);
    ASSERT_EQ(p->edgeCount(), 3u);
    EXPECT_TRUE(p->smooth(fmuVector(0, 0, 1)));
    EXPECT_NEAR(p->x, 0.5, 1e-15);
    EXPECT_NEAR(p->y, 0.0, 1e-15);
    EXPECT_EQ(p->isFixed, 1);
    EXPECT_EQ(p->isPinned, 1);
    EXPECT_EQ(qorhost::checkCleanerMesh(mesh), "");
}

// Effective valence of a chain node: edge count corrected by the interior
// angle between its chain neighbours; the chain's cursor is kept.
TEST(QuadCleanToolValence, EffectiveValenceOfChainNodes)
{
    struct Case {
        double degrees;
        int edges;
        int expected;
    } cases[] = {{180, 3, 4}, {100, 2, 4}, {300, 4, 4}, {340, 5, 4}, {90, 3, 5}, {200, 3, 4}, {250, 3, 3}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.degrees);
        fmuCleanMesh mesh;
        QuadCleanTool tool;
        tool.mesh = &mesh;
        tool.normal = fmuVector(0, 0, 1);
        const double r = t.degrees * M_PI / 180.0;
        nodClass* n = mesh.makeNode(0, 0, 0, true);
        nodClass* next = mesh.makeNode(1, 0, 0, true);
        nodClass* prev = mesh.makeNode(std::cos(r), std::sin(r), 0, true);
        nodClass* far = mesh.makeNode(5, 5, 0, true);
        for (nodClass* x : {n, next, prev})
            x->isOnChain = 1;
        auto* chain = new fmuChain;
        chain->append(far);
        chain->append(prev);
        chain->append(n);
        chain->append(next);
        chain->setCursor(0);
        mesh.loops.append(chain);
        for (int k = 0; k < t.edges; ++k)
            mesh.makeEdge(n, mesh.makeNode(-1.0 - k, -1.0, 0, true), nullptr);
        EXPECT_EQ(tool.effectiveValence(n), t.expected);
        EXPECT_EQ(chain->cursor(), 0u);
        n->isOnChain = 0;
        EXPECT_EQ(tool.effectiveValence(n), t.edges);
    }
    QuadCleanTool tool;
    EXPECT_EQ(tool.effectiveValence(nullptr), 0);
}

TEST(QuadCleanToolDelete, UsedObjectsAreRefused)
{
    Loaded m(qorhost::planarQuadGrid(2));
    nodClass* c = m.node(5);
    fmuEdge* used = c->firstEdge();
    const unsigned edges = m.liveEdges();
    EXPECT_EQ(m.tool.deleteEdge(used), 2);
    EXPECT_EQ(m.liveEdges(), edges);
    EXPECT_EQ(m.tool.deleteEdge(nullptr), 0);
    EXPECT_EQ(m.tool.deleteNode(c), 2);
    EXPECT_EQ(m.tool.deleteNode(nullptr), 0);
    EXPECT_EQ(m.check(), "");

    // Take the centre out completely: quads, its four edges, then the node,
    // which also leaves its queue slot.
    m.tool.queueNode(c);
    ASSERT_EQ(m.tool.quadCleanNodeQueue.get(0), c);
    EXPECT_EQ(c->isMarked, 1);
    std::vector<elmQClass*> quads(m.mesh.quads.begin(), m.mesh.quads.end());
    for (elmQClass* q : quads)
        m.tool.deleteQuad(q);
    EXPECT_EQ(m.liveQuads(), 0u);
    while (c->edgeCount())
        ASSERT_EQ(m.tool.deleteEdge(c->firstEdge()), 1);
    const unsigned nodes = m.liveNodes();
    EXPECT_EQ(m.tool.deleteNode(c), 1);
    EXPECT_EQ(m.liveNodes(), nodes - 1);
    EXPECT_EQ(m.tool.quadCleanNodeQueue.get(0), nullptr);
}

TEST(QuadCleanToolFan, ClosedRingOfAQuadNodeAndWithATriangle)
{
    Loaded m(qorhost::planarQuadGrid(2));
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    nodClass* c = m.node(5);
    ASSERT_EQ(m.tool.collectQuadFan(c, ring, edges, quads), 4);
    EXPECT_EQ(ring.count(), 8u);
    for (unsigned i = 0; i < 4; ++i) {
        elmQClass* q = quads.get(i);
        EXPECT_EQ(q->nextNode(c), ring.get(2 * i));
        EXPECT_EQ(q->oppositeNode(c), ring.get(2 * i + 1));
        EXPECT_EQ(q->prevNode(c), ring.get((2 * i + 2) % 8));
        EXPECT_EQ(edges.get(i)->otherNode(c), ring.get(2 * i));
    }

    PlanarMesh mixed = qorhost::planarQuadGrid(2);
    planarElementRecord& q1 = mixed.elements[0];  // cell (0,0): 1 2 5 4
    planarElementRecord t1, t2;
    t1.nodeCount = t2.nodeCount = 3;
    t1.nodes[0] = q1.nodes[0];
    t1.nodes[1] = q1.nodes[1];
    t1.nodes[2] = q1.nodes[2];
    t2.nodes[0] = q1.nodes[0];
    t2.nodes[1] = q1.nodes[2];
    t2.nodes[2] = q1.nodes[3];
    mixed.elements.erase(mixed.elements.begin());
    mixed.elements.push_back(t1);
    mixed.elements.push_back(t2);
    Loaded t(std::move(mixed));
    fmuNodeList r2;
    fmuEdgeList e2;
    fmuQuadList q2;
    EXPECT_EQ(t.tool.collectQuadFan(t.node(5), r2, e2, q2), 0);
}

TEST(QuadCleanToolFan, OpenRingOfAChainNode)
{
    Loaded m(qorhost::planarQuadGrid(2));
    nodClass* mid = m.node(2);  // (1, 0), on the bottom side
    fmuChain* chain = nullptr;
    unsigned saved = 0;
    ASSERT_TRUE(m.tool.findBoundaryLoop(mid, &chain, &saved));
    ASSERT_EQ(chain->current(), mid);
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    ASSERT_EQ(m.tool.collectChainNodeFan(*chain, ring, edges, quads), 2);
    EXPECT_EQ(ring.get(0), chain->next(1));
    EXPECT_EQ(ring.get(2), m.node(5));
    EXPECT_EQ(ring.get(4), chain->prev(1));
    EXPECT_EQ(edges.get(2), mid->findEdgeTo(chain->prev(1)));

    // No edge to the next chain node: -1.
    fmuChain lone;
    nodClass* x = m.mesh.makeNode(9, 9, 0, true);
    nodClass* y = m.mesh.makeNode(9, 10, 0, true);
    lone.append(y);
    lone.append(x);
    lone.append(m.mesh.makeNode(10, 9, 0, true));
    lone.setCursor(1);
    EXPECT_EQ(m.tool.collectChainNodeFan(lone, ring, edges, quads), -1);

    // Turned against the chain: the element does not go from z to q.
    chain->setCursor(static_cast<unsigned>(chain->indexOf(mid)));
    fmuChain reversed;
    reversed.append(chain->next(1));
    reversed.append(mid);
    reversed.append(chain->prev(1));
    reversed.setCursor(1);
    EXPECT_EQ(m.tool.collectChainNodeFan(reversed, ring, edges, quads), 0);
}

TEST(QuadCleanToolQueue, QueueSkipsChainAndMarkedNodes)
{
    Loaded m(qorhost::planarQuadGrid(3));
    nodClass* c = m.node(6);  // interior (1,1): neighbours 2, 5 on the chain, 7 and 10 interior
    m.tool.queueNode(c);
    ASSERT_EQ(m.tool.quadCleanNodeQueue.count(), 3u);
    EXPECT_EQ(m.tool.quadCleanNodeQueue.get(0), c);
    for (unsigned i = 0; i < 3; ++i) {
        nodClass* n = m.tool.quadCleanNodeQueue.get(i);
        EXPECT_EQ(n->isOnChain, 0);
        EXPECT_EQ(n->isMarked, 1);
        EXPECT_EQ(n->queueSlot, static_cast<int>(i));
    }
    m.tool.queueNode(c);
    EXPECT_EQ(m.tool.quadCleanNodeQueue.count(), 3u);
}

TEST(QuadCleanToolGeometry, JacobianRatioAndCrossing)
{
    const double sx[4] = {0, 1, 1, 0}, sy[4] = {0, 0, 1, 1};
    EXPECT_NEAR(QuadCleanTool::quadJacobianRatio(sx, sy), 1.0, 1e-14);
    const double bx[4] = {0, 1, 0, 1}, by[4] = {0, 0, 1, 1};  // bow-tie
    EXPECT_EQ(QuadCleanTool::quadJacobianRatio(bx, by), 0.0);
    const double zx[4] = {0, 0, 0, 0}, zy[4] = {0, 0, 0, 0};
    EXPECT_EQ(QuadCleanTool::quadJacobianRatio(zx, zy), 0.0);

    fmuCleanMesh mesh;
    QuadCleanTool tool;
    tool.mesh = &mesh;
    tool.normal = fmuVector(0, 0, 1);
    auto edge = [&](double x1, double y1, double x2, double y2) {
        return mesh.makeEdge(mesh.makeNode(x1, y1, 0, true), mesh.makeNode(x2, y2, 0, true), nullptr);
    };
    fmuEdge* h = edge(0, 0, 2, 0);
    EXPECT_TRUE(tool.edgesCross(h, edge(1, -1, 1, 1)));
    EXPECT_TRUE(tool.edgesCross(h, edge(2, 0, 2, 1)));   // touching at an end
    EXPECT_FALSE(tool.edgesCross(h, edge(3, -1, 3, 1)));
    EXPECT_FALSE(tool.edgesCross(h, edge(1, 0.5, 1, 1)));
    EXPECT_FALSE(tool.edgesCross(h, edge(0, 0, 1, 0)));  // parallel
}

TEST(QuadCleanToolSamples, BoundaryEdgeMidpointsAndLengths)
{
    Loaded m(qorhost::planarQuadGrid(2, 0.5));
    m.tool.prepareSizeSamples();
    ASSERT_EQ(m.tool.sampleCount, 8);
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(m.tool.sampleLength[k], 0.5, 1e-15);
    fmuCleanMesh empty;
    m.tool.mesh = &empty;
    m.tool.prepareSizeSamples();
    EXPECT_EQ(m.tool.sampleCount, 0);
}

namespace {

// Two unit quads side by side: 1(0,0) 2(1,0) 3(2,0) 4(2,1) 5(1,1) 6(0,1).
PlanarMesh quadPair(double lift = 0.0)
{
    PlanarMesh p;
    p.nodes = {nodeRecord(1, 0, 0), nodeRecord(2, 1, lift), nodeRecord(3, 2, 0),
               nodeRecord(4, 2, 1), nodeRecord(5, 1, 1), nodeRecord(6, 0, 1)};
    for (auto& n : p.nodes)
        n.tag = qorhost::kPlanarBoundaryTag;
    p.elements = {quadRecord(1, 2, 5, 6), quadRecord(2, 3, 4, 5)};
    return p;
}

void pairLists(Loaded& m, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads, std::initializer_list<int> ids)
{
    for (int id : ids)
        ring.append(m.node(id));
    edges.append(m.node(2)->findEdgeTo(m.node(5)));
    quads.append(m.mesh.quads.get(0));
    quads.append(m.mesh.quads.get(1));
}

}  // namespace

TEST(QuadCleanToolTemplates, SplitIntoThreeQuads)
{
    Loaded m(quadPair());
    fmuNodeList nodes, ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    pairLists(m, ring, edges, quads, {1, 2, 3, 4, 5});
    EXPECT_EQ(m.tool.splitIntoThreeQuads(nodes, edges, quads, ring), 0);
    EXPECT_EQ(m.liveQuads(), 2u);
    EXPECT_NE(quads.get(0), nullptr);

    ring.append(m.node(6));
    EXPECT_EQ(m.tool.splitIntoThreeQuads(nodes, edges, quads, ring), 1);
    EXPECT_EQ(m.liveQuads(), 3u);
    EXPECT_EQ(quads.get(0), nullptr);
    EXPECT_EQ(edges.get(0), nullptr);
    EXPECT_EQ(m.liveNodes(), 1u);  // the new centre
    EXPECT_EQ(m.check(), "");
}

TEST(QuadCleanToolTemplates, ResplitRefusesAFoldedResultNearTheBoundary)
{
    // Node 2 lifted: the diagonal 1-4 would give a quad folded at 2.
    for (int boundaryNodes : {5, 4}) {
        SCOPED_TRACE(boundaryNodes);
        Loaded m(quadPair(0.9));
        fmuNodeList nodes, ring;
        fmuEdgeList edges;
        fmuQuadList quads;
        pairLists(m, ring, edges, quads, {1, 2, 3, 4, 5, 6});
        const double x[4] = {0, 1, 2, 2}, y[4] = {0, 0.9, 0, 1};
        ASSERT_LT(QuadCleanTool::quadJacobianRatio(x, y), 0.07);
        m.node(5)->isOnChain = 0;
        if (boundaryNodes == 4)
            m.node(6)->isOnChain = 0;
        const unsigned edgeCount = m.liveEdges();
        if (boundaryNodes == 5) {
            try {
                m.tool.resplitQuadPair(nodes, edges, quads, ring);
                ADD_FAILURE() << "no 6401 raised";
            } catch (int code) {
                EXPECT_EQ(code, 6401);
            }
            EXPECT_EQ(m.liveQuads(), 2u);
            EXPECT_EQ(m.liveEdges(), edgeCount);
            EXPECT_NE(quads.get(0), nullptr);
        } else {
            EXPECT_EQ(m.tool.resplitQuadPair(nodes, edges, quads, ring), 1);
            EXPECT_EQ(m.liveQuads(), 2u);
        }
        m.node(5)->isOnChain = 1;
        m.node(6)->isOnChain = 1;
        EXPECT_EQ(m.check(), "");
    }
}

TEST(QuadCleanToolTemplates, ResplitAndSwapTurnTheSharedEdge)
{
    Loaded m(quadPair());
    fmuNodeList nodes, ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    pairLists(m, ring, edges, quads, {2, 3, 4, 5, 6, 1});
    ring.setCursor(1);  // R0 = 3: the new diagonal 3-6
    for (nodClass* n : ring)
        n->isOnChain = 0;  // no distortion check
    EXPECT_EQ(m.tool.resplitQuadPair(nodes, edges, quads, ring), 1);
    for (nodClass* n : ring)
        n->isOnChain = 1;
    EXPECT_EQ(m.node(2)->findEdgeTo(m.node(5)), nullptr);
    EXPECT_NE(m.node(3)->findEdgeTo(m.node(6)), nullptr);
    EXPECT_EQ(m.check(), "");

    // A boundary edge is never swapped.
    fmuNodeList r2;
    fmuEdgeList e2;
    fmuQuadList q2;
    for (int id : {1, 2, 3, 4, 5})
        r2.append(m.node(id));
    e2.append(nullptr);
    e2.append(m.node(1)->findEdgeTo(m.node(2)));
    q2.append(m.mesh.quads.get(2));
    q2.append(m.mesh.quads.get(3));
    EXPECT_EQ(m.tool.swapQuadPairDiagonal(m.node(6), r2, e2, q2, 0), 0);
}

namespace {

// Square A B C D with interior P (valence 3) and N (valence 2, on D-P):
// quads (A B C P), (D A P N), (P C D N).
PlanarMesh nestedValenceTwo()
{
    PlanarMesh p;
    p.nodes = {nodeRecord(1, 0, 0), nodeRecord(2, 4, 0), nodeRecord(3, 4, 4), nodeRecord(4, 0, 4),
               nodeRecord(5, 1.5, 2.5), nodeRecord(6, 0.9, 3.0)};
    for (int i = 0; i < 4; ++i)
        p.nodes[i].tag = qorhost::kPlanarBoundaryTag;
    p.elements = {quadRecord(1, 2, 3, 5), quadRecord(4, 1, 5, 6), quadRecord(5, 3, 4, 6)};
    return p;
}

}  // namespace

TEST(QuadCleanToolValenceTwo, FreeNodeAndItsNeighbourGo)
{
    // 0: the node alone; 1: through a list; 2: through a list that also
    // names the neighbour the first clean-up removes with it.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        Loaded m(nestedValenceTwo());
        nodClass* n = m.node(6);
        ASSERT_EQ(m.tool.effectiveValence(n), 2);
        int result;
        if (mode > 0) {
            fmuNodeList list;
            list.append(m.node(1));  // boundary: skipped
            list.append(n);
            if (mode == 2)
                list.append(m.node(5));
            result = m.tool.removeValenceTwoNodes(list);
        } else {
            result = m.tool.removeValenceTwoNode(n);
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(m.liveQuads(), 1u);
        EXPECT_EQ(m.liveNodes(), 0u);
        EXPECT_EQ(m.check(), "");
    }
    Loaded b(nestedValenceTwo());
    EXPECT_EQ(b.tool.removeValenceTwoNode(b.node(1)), 0);
}

TEST(QuadCleanToolTemplates, SwapRewritesTheListsAndTurnsTheDiagonal)
{
    for (int shift : {0, 1}) {
        SCOPED_TRACE(shift);
        Loaded m(quadPair());
        fmuNodeList ring;
        fmuEdgeList edges;
        fmuQuadList quads;
        for (int id : {1, 2, 3, 4, 5})
            ring.append(m.node(id));
        edges.append(nullptr);
        edges.append(m.node(2)->findEdgeTo(m.node(5)));
        quads.append(m.mesh.quads.get(0));
        quads.append(m.mesh.quads.get(1));
        for (fmuChain* chain : m.mesh.loops)
            for (nodClass* n : *chain)
                n->isOnChain = 0;  // no distortion check
        EXPECT_EQ(m.tool.swapQuadPairDiagonal(m.node(6), ring, edges, quads, shift), 1);
        for (fmuChain* chain : m.mesh.loops)
            for (nodClass* n : *chain)
                n->isOnChain = 1;
        EXPECT_EQ(ring.count(), 6u);
        EXPECT_EQ(ring.get(5), m.node(6));
        EXPECT_EQ(ring.cursor(), static_cast<unsigned>(shift));
        EXPECT_EQ(edges.count(), 1u);
        if (shift == 0) {
            EXPECT_NE(m.node(1)->findEdgeTo(m.node(4)), nullptr);
            EXPECT_EQ(m.node(2)->findEdgeTo(m.node(5)), nullptr);
        } else {
            EXPECT_NE(m.node(2)->findEdgeTo(m.node(5)), nullptr);
        }
        EXPECT_EQ(m.liveQuads(), 2u);
        EXPECT_EQ(m.check(), "");
    }
}

// A fixed valence-2 node stays and gains a third edge by a re-split with a
// neighbouring quad.
TEST(QuadCleanToolValenceTwo, FixedNodeGainsAnEdge)
{
    Loaded m(nestedValenceTwo());
    nodClass* n = m.node(6);
    n->isFixed = 1;
    EXPECT_EQ(m.tool.removeValenceTwoNode(n), 1);
    EXPECT_EQ(n->edgeCount(), 3u);
    EXPECT_EQ(m.liveQuads(), 3u);
    EXPECT_EQ(m.liveNodes(), 2u);
    EXPECT_EQ(m.check(), "");
}

// Neighbours forming a dart whose vertex mean lies in the notch: with the
// quad-shape switch the move is undone for x and y (still reported as a
// move); without it the node goes there.
TEST(QuadCleanToolSmooth, QuadShapeUndoesAMoveOutOfTheNeighbourPolygon)
{
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        qorRunState::setFaceQuadShape(mode);
        fmuCleanMesh mesh;
        nodClass* p = mesh.makeNode(1.75, 1.0, 0.0, true);
        nodClass* q[4] = {mesh.makeNode(0, 0, 0, true), mesh.makeNode(2, 1, 0, true), mesh.makeNode(0, 2, 0, true),
                          mesh.makeNode(1.5, 1, 0, true)};
        nodClass* o[4] = {mesh.makeNode(1.5, -1, 0, true), mesh.makeNode(1.5, 3, 0, true),
                          mesh.makeNode(-1, 1, 0, true), mesh.makeNode(-1, 0.5, 0, true)};
        q[0]->isOnChain = 1;
        for (int i = 0; i < 4; ++i)
            mesh.makeQuad(p, q[i], o[i], q[(i + 1) % 4]);
        EXPECT_TRUE(p->smooth(fmuVector(0, 0, 1)));
        EXPECT_NEAR(p->x, mode ? 1.75 : 0.875, 1e-15);
        EXPECT_NEAR(p->y, 1.0, 1e-15);
    }
    qorRunState::setFaceQuadShape(0);
}

// On the stored plate with a hole, jittered: every interior node of four
// quads has a closed ring of 4, smoothing all interior nodes keeps the mesh
// consistent and the loop nodes in place, and splitting quad pairs around
// the hole keeps it consistent too.
TEST(QuadCleanToolPlate, OperationsKeepTheMeshConsistent)
{
    PlanarMesh plate;
    ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
    qorhost::jitterInteriorNodes(plate.nodes, plate.elements, 0.3, 7);
    Loaded m(std::move(plate));
    ASSERT_EQ(m.check(), "");
    fmuNodeList interior;
    int closed = 0;
    for (nodClass* n : m.mesh.nodes) {
        if (!n)
            continue;
        interior.append(n);
        fmuNodeList ring;
        fmuEdgeList edges;
        fmuQuadList quads;
        const int k = m.tool.collectQuadFan(n, ring, edges, quads);
        EXPECT_EQ(k, static_cast<int>(n->edgeCount()));
        closed += k == 4 ? 1 : 0;
    }
    EXPECT_GT(closed, 0);
    m.tool.smoothNodes(interior);
    EXPECT_EQ(m.check(), "");

    int splits = 0;
    for (unsigned i = 0; i < m.mesh.quads.count() && splits < 20; ++i) {
        elmQClass* q = m.mesh.quads.get(i);
        if (!q)
            continue;
        fmuEdge* shared = nullptr;
        for (fmuEdge* e : q->edges)
            if (e->otherQuad(q) && !e->isBoundary) {
                shared = e;
                break;
            }
        if (!shared)
            continue;
        elmQClass* o = shared->otherQuad(q);
        // Outline from the shared edge's end after which q continues.
        nodClass* a = q->nextNode(shared->node1) == shared->node2 ? shared->node2 : shared->node1;
        nodClass* b = shared->otherNode(a);
        fmuNodeList ring, nodes;
        fmuEdgeList edges;
        fmuQuadList quads;
        ring.append(a);
        ring.append(q->nextNode(a));
        ring.append(q->oppositeNode(a));
        ring.append(b);
        ring.append(o->nextNode(b));
        ring.append(o->oppositeNode(b));
        edges.append(shared);
        quads.append(q);
        quads.append(o);
        ASSERT_EQ(m.tool.splitIntoThreeQuads(nodes, edges, quads, ring), 1);
        ++splits;
        ASSERT_EQ(m.check(), "") << "after split " << splits;
    }
    EXPECT_EQ(splits, 20);
}

// An edge still used after the listed quads are gone stops the template
// with 2, the deletions so far left done.
TEST(QuadCleanToolTemplates, StillUsedEdgeStopsTheTemplate)
{
    Loaded m(qorhost::planarQuadGrid(2));
    fmuNodeList nodes, ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    for (int id : {1, 2, 3, 6, 5, 4})
        ring.append(m.node(id));
    quads.append(m.mesh.quads.get(0));
    edges.append(m.node(5)->findEdgeTo(m.node(8)));  // between the two upper cells
    EXPECT_EQ(m.tool.splitIntoThreeQuads(nodes, edges, quads, ring), 2);
    EXPECT_EQ(m.liveQuads(), 3u);
    EXPECT_NE(edges.get(0), nullptr);
    nodes.append(m.node(5));
    edges.clear();
    fmuQuadList none;
    EXPECT_EQ(m.tool.resplitQuadPair(nodes, edges, none, ring), 2);
    EXPECT_NE(nodes.get(0), nullptr);
}

// The bisector target at a reflex boundary corner q of 270 degrees, none at
// 180 degrees; and the third points of a segment.
TEST(QuadCleanToolSmooth, ChainTargetOnTheReflexCornerBisector)
{
    for (double bx : {0.0, -1.0}) {
        SCOPED_TRACE(bx);
        fmuCleanMesh mesh;
        nodClass* q = mesh.makeNode(0, 0, 0, true);
        nodClass* a = mesh.makeNode(1, 0, 0, true);
        nodClass* b = mesh.makeNode(bx, bx == 0.0 ? -1.0 : 0.0, 0, true);
        nodClass* p = mesh.makeNode(-0.5, 0.5, 0, true);
        nodClass* x = mesh.makeNode(0.5, 1.0, 0, true);
        nodClass* y = mesh.makeNode(-1.0, -0.5, 0, true);
        a->isOnChain = b->isOnChain = q->isOnChain = 1;
        mesh.makeQuad(p, q, a, x);
        mesh.makeQuad(q, p, y, b);
        fmuVector t;
        const bool found = p->chainSmoothTarget(p->findEdgeTo(q), fmuVector(0, 0, 1), t);
        if (bx == 0.0) {
            ASSERT_TRUE(found);
            EXPECT_NEAR(t.x, -std::sqrt(0.5), 1e-12);
            EXPECT_NEAR(t.y, std::sqrt(0.5), 1e-12);
        } else {
            EXPECT_FALSE(found);
        }
    }
    fmuCleanMesh mesh;
    QuadCleanTool tool;
    tool.mesh = &mesh;
    nodClass* a = mesh.makeNode(0, 0, 3, true);
    nodClass* b = mesh.makeNode(3, 6, 0, true);
    nodClass *f = nullptr, *s = nullptr;
    tool.createThirdPoints(a, b, &f, &s);
    EXPECT_DOUBLE_EQ(f->x, 1.0);
    EXPECT_DOUBLE_EQ(f->y, 2.0);
    EXPECT_DOUBLE_EQ(s->y, 4.0);
    EXPECT_DOUBLE_EQ(s->z, 1.0);
    EXPECT_EQ(f->id, b->id + 1);
    EXPECT_EQ(s->id, b->id + 2);
    EXPECT_EQ(mesh.nodes.get(3), s);
}

// Two chain neighbours on opposite sides of four quads, the other edges not
// long enough for the midpoint rule: halfway between their midpoint and the
// centroid, and not fixed.
TEST(QuadCleanToolSmooth, OppositeChainNeighboursBlendMidpointAndCentroid)
{
    qorRunState::setFaceQuadShape(0);
    fmuCleanMesh mesh;
    nodClass* p = mesh.makeNode(0.0, 0.1, 0.0, true);
    nodClass* q[4] = {mesh.makeNode(-1, 0, 0, true), mesh.makeNode(0, 1, 0, true), mesh.makeNode(1, 0, 0, true),
                      mesh.makeNode(0, -2.5, 0, true)};
    nodClass* o[4] = {mesh.makeNode(-1, 1, 0, true), mesh.makeNode(1, 1, 0, true), mesh.makeNode(1, -2, 0, true),
                      mesh.makeNode(-1, -2, 0, true)};
    q[0]->isOnChain = q[2]->isOnChain = 1;
    for (int i = 0; i < 4; ++i)
        mesh.makeQuad(p, q[i], o[i], q[(i + 1) % 4]);
    EXPECT_TRUE(p->smooth(fmuVector(0, 0, 1)));
    EXPECT_NEAR(p->x, 0.0, 1e-15);
    EXPECT_NEAR(p->y, -0.1875, 1e-15);
    EXPECT_EQ(p->isFixed, 0);
    EXPECT_EQ(qorhost::checkCleanerMesh(mesh), "");
}

// A split whose new quads are too distorted locks the centre at the made
// midpoint; a good split leaves it free.
TEST(QuadCleanToolTemplates, DistortedSplitLocksTheCentre)
{
    struct Case {
        double lift;
        std::initializer_list<int> ring;
        int locked;
    };
    for (const Case& t : {Case{0.9, {1, 2, 3, 4, 5, 6}, 1}, Case{0.0, {2, 3, 4, 5, 6, 1}, 0}}) {
        SCOPED_TRACE(t.lift);
        Loaded m(quadPair(t.lift));
        fmuNodeList nodes, ring;
        fmuEdgeList edges;
        fmuQuadList quads;
        pairLists(m, ring, edges, quads, t.ring);
        ASSERT_EQ(m.tool.splitIntoThreeQuads(nodes, edges, quads, ring), 1);
        nodClass* centre = nullptr;
        for (nodClass* n : m.mesh.nodes)
            if (n)
                centre = n;
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->isLocked, t.locked);
        EXPECT_EQ(m.check(), "");
    }
}
