// The shape pass of the quadrilateral cleaning tool: node removal by fan,
// folded quadrilaterals, the edits at a four-valent opposite node and at a
// corner next to the boundary, and the pass on the plate with a hole.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "CleanerFixture.h"
#include "CleanerMeshCheck.h"
#include "PlanarMeshTools.h"
#include "QuadCleanTool.h"
#include "fmucwrap.h"
#include "qor_error.h"

// Named (not anonymous): the test files of this program share one unity
// translation unit.
namespace shapetest {


using qorhost::nodeRecord;
using qorhost::PlanarMesh;
using qorhost::quadRecord;

// The unpacked mesh numbers new nodes after the largest interior id, which
// in these grids is below the boundary ids: new nodes here start at 1001.
struct ShapeMesh : qorhost::CleanerFixture {
    explicit ShapeMesh(PlanarMesh p) : qorhost::CleanerFixture(std::move(p)) { mesh.lastNodeId = kFirstNew - 1; }
    static constexpr int kFirstNew = 1001;
};

// Node record of a grid made by planarQuadGrid(n).
planarNodeRecord& gridNode(PlanarMesh& mesh, int n, int i, int j) { return mesh.nodes[i + (n + 1) * j]; }
int gridId(int n, int i, int j) { return 1 + i + (n + 1) * j; }

void moveGridNode(PlanarMesh& mesh, int n, int i, int j, double u, double v)
{
    gridNode(mesh, n, i, j).u = u;
    gridNode(mesh, n, i, j).v = v;
}

// Whether a live quad has these corners in this cyclic order; 0 stands for
// any node made by the tool (an id above the largest of the input).
bool hasQuad(ShapeMesh& m, std::initializer_list<int> ids)
{
    const std::vector<int> want(ids);
    for (elmQClass* q : m.mesh.quads) {
        if (!q)
            continue;
        for (int s = 0; s < 4; ++s) {
            bool same = true;
            for (int k = 0; k < 4 && same; ++k) {
                const int id = q->nodes[(s + k) % 4]->id;
                same = want[k] == 0 ? id >= ShapeMesh::kFirstNew : id == want[k];
            }
            if (same)
                return true;
        }
    }
    return false;
}

elmQClass* quadOf(ShapeMesh& m, std::initializer_list<int> ids)
{
    const std::vector<int> want(ids);
    for (elmQClass* q : m.mesh.quads) {
        if (!q)
            continue;
        for (int s = 0; s < 4; ++s) {
            bool same = true;
            for (int k = 0; k < 4 && same; ++k)
                same = q->nodes[(s + k) % 4]->id == want[k];
            if (same)
                return q;
        }
    }
    return nullptr;
}

fmuEdge* edgeOf(ShapeMesh& m, int a, int b) { return m.node(a)->findEdgeTo(m.node(b)); }

int codeOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const TYX::CaeQor::Error& e) {
        return e.queryCode();
    }
    return 0;
}

double interiorAngleSum(const fmuVector& normal, const elmQClass* q)
{
    double sum = 0.0;
    for (int k = 0; k < 4; ++k)
        sum += fmuAngle(normal, fmuVector(q->nodes[k], q->nodes[(k + 1) % 4]),
                        fmuVector(q->nodes[k], q->nodes[(k + 3) % 4]));
    return sum;
}

int foldedQuads(ShapeMesh& m)
{
    int folded = 0;
    for (const elmQClass* q : m.mesh.quads)
        if (q && interiorAngleSum(m.tool.normal, q) > 9.42477796076938)
            ++folded;
    return folded;
}


// ---------------------------------------------------------------- fan removal

// Interior node with two elements (a valence-2 node between two quads): the
// 4-node ring becomes one quadrilateral fanned from the node after the cursor.
TEST(QuadCleanShapeFan, TwoElementsLeaveOneQuad)
{
    // 1(0,0) 2(2,0) 3(2,2) 4(0,2), node 5 (1,1) joined to 1 and 3.
    PlanarMesh p;
    p.nodes = {nodeRecord(1, 0, 0), nodeRecord(2, 2, 0), nodeRecord(3, 2, 2), nodeRecord(4, 0, 2),
               nodeRecord(5, 1, 1)};
    p.elements = {quadRecord(1, 2, 3, 5), quadRecord(1, 5, 3, 4)};
    ShapeMesh m(std::move(p));
    nodClass* f = m.node(5);
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    ASSERT_EQ(m.tool.collectQuadFan(f, ring, edges, quads), 2);
    ring.setCursor(1);
    EXPECT_EQ(m.tool.removeNodeByFan(f, ring, edges, quads), 1);
    EXPECT_EQ(m.liveQuads(), 1u);
    EXPECT_EQ(m.liveNodes(), 0u);
    EXPECT_EQ(ring.cursor(), 1u);
    EXPECT_NE(quads.get(0), nullptr);
    EXPECT_EQ(quads.get(1), nullptr);
    EXPECT_TRUE(hasQuad(m, {1, 2, 3, 4}));
    EXPECT_EQ(m.check(), "");
}

// The centre of a 2 x 2 grid: four quads become three, fanned from the ring
// node after the cursor.
TEST(QuadCleanShapeFan, FourElementsLeaveThreeFromTheFanNode)
{
    ShapeMesh m(qorhost::planarQuadGrid(2));
    nodClass* f = m.node(5);
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    ASSERT_EQ(m.tool.collectQuadFan(f, ring, edges, quads), 4);
    const int a = ring.get(1)->id;
    EXPECT_EQ(m.tool.removeNodeByFan(f, ring, edges, quads), 1);
    EXPECT_EQ(m.liveQuads(), 3u);
    for (unsigned k = 0; k < 3; ++k) {
        ASSERT_NE(quads.get(k), nullptr);
        EXPECT_EQ(quads.get(k)->nodes[0]->id, a);
    }
    EXPECT_EQ(quads.get(3), nullptr);
    EXPECT_EQ(m.check(), "");
}

// Lists that are no closed ring of the node, or a node with a boundary edge:
// nothing is deleted.
TEST(QuadCleanShapeFan, RefusesOpenOrForeignRingsAndBoundaryNodes)
{
    ShapeMesh m(qorhost::planarQuadGrid(2));
    nodClass* f = m.node(5);
    auto fresh = [&](fmuNodeList& r, fmuEdgeList& e, fmuQuadList& q) {
        r.clear();
        e.clear();
        q.clear();
        ASSERT_EQ(m.tool.collectQuadFan(f, r, e, q), 4);
    };
    fmuNodeList ring;
    fmuEdgeList edges;
    fmuQuadList quads;

    fresh(ring, edges, quads);
    ring.at(3) = nullptr;  // a missing ring node
    EXPECT_EQ(m.tool.removeNodeByFan(f, ring, edges, quads), 0);
    fresh(ring, edges, quads);
    ring.at(1) = nullptr;  // the fan node A itself
    EXPECT_EQ(m.tool.removeNodeByFan(f, ring, edges, quads), 0);
    fresh(ring, edges, quads);
    ring.removeAt(7);  // 2g - 1 nodes
    EXPECT_EQ(m.tool.removeNodeByFan(f, ring, edges, quads), 0);
    fresh(ring, edges, quads);
    quads.removeAt(3);  // an element short, ring of 2g + 2
    EXPECT_EQ(m.tool.removeNodeByFan(f, ring, edges, quads), 0);
    fresh(ring, edges, quads);
    edges.removeAt(3);  // an edge of the node not listed
    EXPECT_EQ(m.tool.removeNodeByFan(f, ring, edges, quads), 0);
    EXPECT_EQ(m.tool.removeNodeByFan(nullptr, ring, edges, quads), 0);
    fresh(ring, edges, quads);
    edges.get(0)->isBoundary = 1;
    EXPECT_EQ(m.tool.removeNodeByFan(f, ring, edges, quads), 0);
    edges.get(0)->isBoundary = 0;
    EXPECT_EQ(m.liveQuads(), 4u);
    EXPECT_EQ(m.liveNodes(), 1u);
    EXPECT_EQ(m.check(), "");
}

// ---------------------------------------------------------------- shape pass

TEST(QuadCleanShapePass, EmptyAndRegularMeshesAreLeftAlone)
{
    fmuCleanMesh empty;
    QuadCleanTool tool;
    tool.mesh = &empty;
    tool.normal = fmuVector(0, 0, 1);
    tool.showSteps = 0;
    EXPECT_EQ(tool.shapeClean(), 0);
    EXPECT_EQ(tool.quadCleanQuadList.count(), 0u);

    ShapeMesh m(qorhost::planarQuadGrid(4));
    EXPECT_EQ(m.tool.shapeClean(), 0);
    EXPECT_EQ(m.liveQuads(), 16u);
    EXPECT_EQ(m.tool.quadCleanQuadList.count(), 0u);
    EXPECT_EQ(m.check(), "");
}

// A bow-tie (two opposite sides crossing) is folded but the folded treatment
// leaves it to the large-corner treatment.
TEST(QuadCleanShapeFold, BowTieIsLeftToTheLargeCorners)
{
    PlanarMesh grid = qorhost::planarQuadGrid(3);
    moveGridNode(grid, 3, 2, 2, 1.1, 2.0);
    moveGridNode(grid, 3, 1, 2, 1.9, 2.0);
    ShapeMesh m(std::move(grid));
    elmQClass* e = quadOf(m, {6, 7, 11, 10});
    ASSERT_NE(e, nullptr);
    EXPECT_GT(interiorAngleSum(m.tool.normal, e), 9.42477796076938);
    EXPECT_EQ(m.tool.fixFoldedQuad(e, m.node(6), m.node(7), m.node(11), m.node(10)), 0);
    EXPECT_EQ(m.liveQuads(), 9u);
    // Its corner at 6 has sides N-O and K-P crossing: the large-corner
    // treatment rotates the side (the boundary pass's corner rotation).
    EXPECT_EQ(m.tool.fixLargeAngle(e, m.node(6)), 1);
    EXPECT_EQ(foldedQuads(m), 0);
    EXPECT_EQ(m.liveQuads(), 9u);
    EXPECT_EQ(m.check(), "");
}

// An interior node pulled across its neighbour's side folds the quads
// around it; the folded treatment removes a corner or splits a pair and
// leaves fewer folded quads.
TEST(QuadCleanShapeFold, FoldedQuadsAreRepaired)
{
    // Node 7 = (1, 1) pulled past the far corner of cell (1, 1): the cell
    // turns clockwise without crossing sides; its corner 7 goes.
    auto folded = [] {
        PlanarMesh grid = qorhost::planarQuadGrid(4);
        moveGridNode(grid, 4, 1, 1, 2.5, 2.5);
        return grid;
    };
    {
        ShapeMesh m(folded());
        elmQClass* e = quadOf(m, {7, 8, 13, 12});
        ASSERT_NE(e, nullptr);
        const double sum = interiorAngleSum(m.tool.normal, e);
        EXPECT_NEAR(sum, 6 * M_PI, 1e-9);
        EXPECT_EQ(m.tool.fixFoldedQuad(e, m.node(7), m.node(8), m.node(13), m.node(12)), 1);
        EXPECT_EQ(m.node(7), nullptr);
        EXPECT_EQ(m.liveQuads(), 15u);
        EXPECT_EQ(m.check(), "");
    }
    {
        // Every corner fixed (and not frozen): left unchanged.
        ShapeMesh m(folded());
        elmQClass* e = quadOf(m, {7, 8, 13, 12});
        for (int id : {7, 8, 13, 12})
            m.node(id)->isFixed = 1;
        EXPECT_EQ(m.tool.fixFoldedQuad(e, m.node(7), m.node(8), m.node(13), m.node(12)), 0);
        EXPECT_EQ(m.liveQuads(), 16u);
        // Frozen: it may go again.
        m.node(7)->isPinned = 1;
        EXPECT_EQ(m.tool.fixFoldedQuad(e, m.node(7), m.node(8), m.node(13), m.node(12)), 1);
        EXPECT_EQ(m.check(), "");
    }
    {
        ShapeMesh m(folded());
        const int before = foldedQuads(m);
        EXPECT_EQ(m.tool.shapeClean(), 1);
        EXPECT_LT(foldedQuads(m), before);
        EXPECT_EQ(m.check(), "");
    }
}

// Equal effective valences at both ends: the edge's first node keeps an
// edge to the new centre node, the second loses its edge to the first.
TEST(QuadCleanShapeFold, PairSplitAtAnEdge)
{
    ShapeMesh m(qorhost::planarQuadGrid(4));
    fmuEdge* edge = edgeOf(m, 8, 13);
    ASSERT_NE(edge, nullptr);
    nodClass* a = edge->node1;
    nodClass* b = edge->node2;
    const unsigned bEdges = b->edgeCount();
    EXPECT_EQ(m.tool.splitEdgePair(edge), 1);
    EXPECT_EQ(m.liveQuads(), 17u);
    EXPECT_EQ(a->findEdgeTo(b), nullptr);
    EXPECT_EQ(b->edgeCount(), bEdges - 1);
    bool toNew = false;
    for (fmuEdge* e : a->edges)
        toNew = toNew || e->otherNode(a)->id >= ShapeMesh::kFirstNew;
    EXPECT_TRUE(toNew);
    EXPECT_EQ(m.check(), "");
    EXPECT_EQ(m.tool.splitEdgePair(edgeOf(m, 1, 2)), 0);  // boundary edge
}

// E degenerate at N and P (O pulled almost onto K): O goes, its polygon
// fanned from K; with K and O both fixed nothing happens.
TEST(QuadCleanShapeFold, OppositeNodeOfADegenerateQuadGoes)
{
    auto degenerate = [] {
        PlanarMesh grid = qorhost::planarQuadGrid(4);
        moveGridNode(grid, 4, 2, 2, 1.1, 1.1);
        return grid;
    };
    {
        ShapeMesh m(degenerate());
        elmQClass* e = quadOf(m, {7, 8, 13, 12});
        EXPECT_EQ(m.tool.removeOppositeNode(e, m.node(7), m.node(8), m.node(13), m.node(12)), 1);
        EXPECT_EQ(m.node(13), nullptr);
        EXPECT_EQ(m.liveQuads(), 15u);
        EXPECT_EQ(m.check(), "");
    }
    {
        ShapeMesh m(degenerate());
        elmQClass* e = quadOf(m, {7, 8, 13, 12});
        m.node(7)->isFixed = 1;
        m.node(13)->isFixed = 1;
        EXPECT_EQ(m.tool.removeOppositeNode(e, m.node(7), m.node(8), m.node(13), m.node(12)), 0);
        EXPECT_EQ(m.liveQuads(), 16u);
    }
}

// ------------------------------------------------- four-valent opposite node


// The patch of the four-valent node O = (3, 3) of a 6 x 6 grid seen from
// the corner K = (2, 2) of E = cell (2, 2): N (3, 2), P (2, 3), a1 (3, 4),
// o1 (2, 4), a2 (4, 3), o2 (4, 2), o3 (4, 4).
constexpr int G = 6;
int gid(int i, int j) { return gridId(G, i, j); }
const int K = gid(2, 2), N = gid(3, 2), O = gid(3, 3), P = gid(2, 3);
const int A1 = gid(3, 4), O1 = gid(2, 4), A2 = gid(4, 3), O2 = gid(4, 2), O3 = gid(4, 4);

// Replaces two cells sharing the ring's edge R0-R3 by three quads around a
// new node (id 100): R2 and R4 gain an edge, R3 loses one.
void splitCells(PlanarMesh& mesh, std::initializer_list<int> ring, double u, double v)
{
    const std::vector<int> r(ring);
    std::vector<planarElementRecord> kept;
    for (const planarElementRecord& e : mesh.elements) {
        int hit = 0;
        for (int k = 0; k < 4; ++k)
            for (int id : r)
                hit += e.nodes[k] == id ? 1 : 0;
        bool both = false;
        for (int k = 0; k < 4; ++k)
            both = both || ((e.nodes[k] == r[0] && e.nodes[(k + 1) % 4] == r[3]) ||
                            (e.nodes[k] == r[3] && e.nodes[(k + 1) % 4] == r[0]));
        if (!(hit == 4 && both))
            kept.push_back(e);
    }
    ASSERT_EQ(kept.size() + 2, mesh.elements.size());
    mesh.elements = kept;
    mesh.nodes.push_back(nodeRecord(100, u, v));
    mesh.elements.push_back(quadRecord(r[0], r[1], r[2], 100));
    mesh.elements.push_back(quadRecord(r[2], r[3], r[4], 100));
    mesh.elements.push_back(quadRecord(r[4], r[5], r[0], 100));
}

int resolveAt(ShapeMesh& m)
{
    elmQClass* e = quadOf(m, {K, N, O, P});
    EXPECT_NE(e, nullptr);
    if (!e)
        return -9;
    return m.tool.resolveFourValentOpposite(e, m.node(K), m.node(N), m.node(O), m.node(P));
}


// Regular patch: both side angles 180 degrees, no three-valent a1/a2: the
// patch of four becomes six around O.
TEST(QuadCleanShapeOpposite, RegularPatchIsSplit)
{
    ShapeMesh m(qorhost::planarQuadGrid(G));
    EXPECT_EQ(resolveAt(m), 1);
    EXPECT_EQ(m.liveQuads(), 38u);
    EXPECT_NE(m.node(O), nullptr);
    for (auto q : {std::vector<int>{K, N, 0, O}, {N, O2, A2, 0}, {P, K, O, 0}, {P, 0, A1, O1}, {O, 0, A2, O3},
                   {A1, 0, O, O3}})
        EXPECT_TRUE(hasQuad(m, {q[0], q[1], q[2], q[3]}));
    EXPECT_EQ(m.check(), "");
}

// K moved so that the angle at P between K and o1 falls below 160 degrees:
// O dissolves towards the previous side (four quads become three); with the
// angle at N below 160 instead, towards the next side.
TEST(QuadCleanShapeOpposite, OppositeNodeDissolves)
{
    {
        PlanarMesh grid = qorhost::planarQuadGrid(G);
        moveGridNode(grid, G, 2, 2, 2.4, 2.0);
        ShapeMesh m(std::move(grid));
        EXPECT_EQ(resolveAt(m), 1);
        EXPECT_EQ(m.liveQuads(), 35u);
        EXPECT_EQ(m.node(O), nullptr);
        EXPECT_TRUE(hasQuad(m, {P, K, A1, O1}));
        EXPECT_TRUE(hasQuad(m, {K, N, O3, A1}));
        EXPECT_TRUE(hasQuad(m, {N, O2, A2, O3}));
        EXPECT_EQ(m.check(), "");
    }
    {
        PlanarMesh grid = qorhost::planarQuadGrid(G);
        moveGridNode(grid, G, 2, 2, 2.0, 2.4);
        ShapeMesh m(std::move(grid));
        EXPECT_EQ(resolveAt(m), 1);
        EXPECT_EQ(m.liveQuads(), 35u);
        EXPECT_EQ(m.node(O), nullptr);
        EXPECT_TRUE(hasQuad(m, {O1, P, O3, A1}));
        EXPECT_TRUE(hasQuad(m, {P, K, A2, O3}));
        EXPECT_TRUE(hasQuad(m, {K, N, O2, A2}));
        EXPECT_EQ(m.check(), "");
    }
}

// o3 raised to five edges: even with the angle at P below 160 degrees O
// never dissolves; the pair E, E1 is re-split instead.  Unmoved, nothing
// applies.
TEST(QuadCleanShapeOpposite, FiveValentFarNodeOnlyResplitsOrTrisects)
{
    auto raised = [](double kx, double ky) {
        PlanarMesh grid = qorhost::planarQuadGrid(G);
        moveGridNode(grid, G, 2, 2, kx, ky);
        // Pair right of o3 split so that o3 gains an edge.
        splitCells(grid, {gid(5, 5), gid(5, 6), gid(4, 6), gid(4, 5), gid(4, 4), gid(5, 4)}, 4.5, 5.0);
        return grid;
    };
    {
        ShapeMesh m(raised(2.0, 2.0));
        ASSERT_EQ(m.tool.effectiveValence(m.node(O3)), 5);
        EXPECT_EQ(resolveAt(m), 0);
        EXPECT_EQ(m.liveQuads(), 37u);
        EXPECT_EQ(m.check(), "");
    }
    {
        ShapeMesh m(raised(2.4, 2.0));
        EXPECT_EQ(resolveAt(m), 1);
        EXPECT_EQ(m.liveQuads(), 37u);
        EXPECT_NE(m.node(O), nullptr);
        EXPECT_TRUE(hasQuad(m, {K, N, O, A1}));
        EXPECT_TRUE(hasQuad(m, {A1, O1, P, K}));
        EXPECT_EQ(m.check(), "");
    }
}

// A three-valent a1 (a2) and an angle of E below 80 degrees at P (N): E and
// its neighbour become four quads on the trisected diagonal o1-O (o2-O).
TEST(QuadCleanShapeOpposite, ThreeValentSideNodeTrisects)
{
    {
        PlanarMesh grid = qorhost::planarQuadGrid(G);
        moveGridNode(grid, G, 3, 3, 3.0, 2.8);
        splitCells(grid, {gid(3, 5), gid(2, 5), gid(2, 4), gid(3, 4), gid(4, 4), gid(4, 5)}, 3.0, 4.5);
        ShapeMesh m(std::move(grid));
        ASSERT_EQ(m.tool.effectiveValence(m.node(A1)), 3);
        EXPECT_EQ(resolveAt(m), 1);
        EXPECT_EQ(m.liveQuads(), 39u);
        EXPECT_TRUE(hasQuad(m, {N, O, 0, K}));
        EXPECT_TRUE(hasQuad(m, {O, A1, 0, 0}));
        EXPECT_TRUE(hasQuad(m, {0, A1, O1, P}));
        EXPECT_TRUE(hasQuad(m, {0, P, K, 0}));
        EXPECT_EQ(m.node(A1)->edgeCount(), 4u);
        EXPECT_EQ(m.check(), "");
    }
    {
        PlanarMesh grid = qorhost::planarQuadGrid(G);
        moveGridNode(grid, G, 3, 3, 2.8, 3.0);
        splitCells(grid, {gid(5, 3), gid(5, 4), gid(4, 4), gid(4, 3), gid(4, 2), gid(5, 2)}, 4.5, 3.0);
        ShapeMesh m(std::move(grid));
        ASSERT_EQ(m.tool.effectiveValence(m.node(A2)), 3);
        EXPECT_EQ(resolveAt(m), 1);
        EXPECT_EQ(m.liveQuads(), 39u);
        EXPECT_TRUE(hasQuad(m, {P, K, 0, O}));
        EXPECT_TRUE(hasQuad(m, {O, 0, 0, A2}));
        EXPECT_TRUE(hasQuad(m, {0, N, O2, A2}));
        EXPECT_TRUE(hasQuad(m, {0, 0, K, N}));
        EXPECT_EQ(m.check(), "");
    }
}


// Four quads around O (9) with a three-valent a2 (10) and a1 (11), each
// closed by one more quad: K 1 (0,0), N 2 (1,0), o2 3 (2,0), x 4 (3,1),
// o3 5 (2,2), y 6 (1,3), o1 7 (0,2), P 8 (0,1).
PlanarMesh threeValentSides()
{
    PlanarMesh p;
    p.nodes = {nodeRecord(1, 0, 0), nodeRecord(2, 1, 0), nodeRecord(3, 2, 0), nodeRecord(4, 3, 1),
               nodeRecord(5, 2, 2), nodeRecord(6, 1, 3), nodeRecord(7, 0, 2), nodeRecord(8, 0, 1),
               nodeRecord(9, 1, 1), nodeRecord(10, 2, 1), nodeRecord(11, 1, 2)};
    p.elements = {quadRecord(1, 2, 9, 8),  quadRecord(8, 9, 11, 7), quadRecord(9, 2, 3, 10),
                  quadRecord(9, 10, 5, 11), quadRecord(10, 3, 4, 5), quadRecord(11, 5, 6, 7)};
    return p;
}

enum class Dissolve { Prev, Next, Split };

int runTemplate(ShapeMesh& m, Dissolve which)
{
    nodClass *k = m.node(1), *n = m.node(2), *o = m.node(9), *p = m.node(8), *o3 = m.node(5), *a2 = m.node(10),
             *o2 = m.node(3), *a1 = m.node(11), *o1 = m.node(7);
    fmuEdge *e1 = edgeOf(m, 8, 9), *e2 = edgeOf(m, 2, 9), *e4 = edgeOf(m, 9, 11), *e3 = edgeOf(m, 9, 10);
    elmQClass *E = quadOf(m, {1, 2, 9, 8}), *E1 = quadOf(m, {8, 9, 11, 7}), *E2 = quadOf(m, {9, 2, 3, 10}),
              *E3 = quadOf(m, {9, 10, 5, 11});
    switch (which) {
    case Dissolve::Prev:
        return m.tool.dissolveOppositePrevSide(k, n, o, p, o3, a2, o2, a1, o1, e1, e2, e4, e3, E1, E, E2, E3);
    case Dissolve::Next:
        return m.tool.dissolveOppositeNextSide(k, n, o, p, o3, a2, o2, a1, o1, e1, e2, e4, e3, E1, E, E2, E3);
    default:
        return m.tool.splitOppositePatch(k, n, o, p, o3, a2, o2, a1, o1, e1, e2, e4, e3, E1, E, E2, E3);
    }
}


// Dissolving O towards one side absorbs a free three-valent a2 (a1) with its
// third quad; a fixed one stays.
TEST(QuadCleanShapeOpposite, DissolvingAbsorbsAFreeThreeValentSideNode)
{
    {
        ShapeMesh m(threeValentSides());
        EXPECT_EQ(runTemplate(m, Dissolve::Prev), 1);
        EXPECT_EQ(m.liveQuads(), 4u);
        EXPECT_EQ(m.node(9), nullptr);
        EXPECT_EQ(m.node(10), nullptr);
        EXPECT_TRUE(hasQuad(m, {8, 1, 11, 7}));
        EXPECT_TRUE(hasQuad(m, {1, 2, 5, 11}));
        EXPECT_TRUE(hasQuad(m, {2, 3, 4, 5}));
        EXPECT_TRUE(hasQuad(m, {11, 5, 6, 7}));
        EXPECT_EQ(m.check(), "");
    }
    {
        ShapeMesh m(threeValentSides());
        m.node(10)->isFixed = 1;
        EXPECT_EQ(runTemplate(m, Dissolve::Prev), 1);
        EXPECT_EQ(m.liveQuads(), 5u);
        EXPECT_NE(m.node(10), nullptr);
        EXPECT_TRUE(hasQuad(m, {2, 3, 10, 5}));
        EXPECT_TRUE(hasQuad(m, {10, 3, 4, 5}));
        EXPECT_EQ(m.check(), "");
    }
    {
        ShapeMesh m(threeValentSides());
        EXPECT_EQ(runTemplate(m, Dissolve::Next), 1);
        EXPECT_EQ(m.liveQuads(), 4u);
        EXPECT_EQ(m.node(11), nullptr);
        EXPECT_TRUE(hasQuad(m, {7, 8, 5, 6}));
        EXPECT_TRUE(hasQuad(m, {8, 1, 10, 5}));
        EXPECT_TRUE(hasQuad(m, {1, 2, 3, 10}));
        EXPECT_TRUE(hasQuad(m, {10, 3, 4, 5}));
        EXPECT_EQ(m.check(), "");
    }
    {
        // The absorbed node's third element is a triangle: nothing is done.
        PlanarMesh p = threeValentSides();
        p.elements.erase(p.elements.begin() + 4);
        p.nodes.erase(p.nodes.begin() + 3);
        planarElementRecord t;
        t.nodeCount = 3;
        t.nodes[0] = 10;
        t.nodes[1] = 3;
        t.nodes[2] = 5;
        p.elements.push_back(t);
        ShapeMesh m(std::move(p));
        ASSERT_EQ(m.tool.effectiveValence(m.node(10)), 3);
        EXPECT_EQ(runTemplate(m, Dissolve::Prev), 0);
        EXPECT_EQ(m.liveQuads(), 5u);
        EXPECT_NE(m.node(9), nullptr);
        EXPECT_EQ(m.check(), "");
    }
}

// The large-corner treatment on a regular patch (N, O and P of four edges,
// O free) goes to the four-valent opposite node edit: the patch is split.
TEST(QuadCleanShapeOpposite, LargeCornerOnARegularPatch)
{
    ShapeMesh m(qorhost::planarQuadGrid(G));
    elmQClass* e = quadOf(m, {K, N, O, P});
    EXPECT_EQ(m.tool.fixLargeAngle(e, m.node(K)), 1);
    EXPECT_EQ(m.liveQuads(), 38u);
    EXPECT_TRUE(hasQuad(m, {K, N, 0, O}));
    EXPECT_EQ(m.check(), "");
}

// Three quads around O: O goes and the hexagon is re-split in two.
TEST(QuadCleanShapeOpposite, ThreeValentOppositeNodeGoes)
{
    PlanarMesh p;
    const double c = std::sqrt(3.0) / 2;
    p.nodes = {nodeRecord(1, -c, -0.5), nodeRecord(2, 0, -1), nodeRecord(3, c, -0.5), nodeRecord(4, c, 0.5),
               nodeRecord(5, 0, 1),     nodeRecord(6, -c, 0.5), nodeRecord(7, 0, 0)};
    p.elements = {quadRecord(1, 2, 7, 6), quadRecord(7, 2, 3, 4), quadRecord(6, 7, 4, 5)};
    ShapeMesh m(std::move(p));
    elmQClass* e = quadOf(m, {1, 2, 7, 6});
    EXPECT_EQ(m.tool.removeThreeValentOpposite(e, m.node(1), m.node(2), m.node(7), m.node(6)), 1);
    EXPECT_EQ(m.liveQuads(), 2u);
    EXPECT_EQ(m.node(7), nullptr);
    EXPECT_TRUE(hasQuad(m, {1, 2, 3, 4}));
    EXPECT_TRUE(hasQuad(m, {4, 5, 6, 1}));
    EXPECT_EQ(m.check(), "");
}

// A free five-valent node z across the corner's previous side: the pair
// beyond edge K-P is split into three and z loses its edge to P.
TEST(QuadCleanShapeOpposite, DiagonalReliefOfAFiveValentNode)
{
    PlanarMesh grid = qorhost::planarQuadGrid(G);
    splitCells(grid, {gid(5, 5), gid(5, 6), gid(4, 6), gid(4, 5), gid(4, 4), gid(5, 4)}, 4.5, 5.0);
    ShapeMesh m(std::move(grid));
    const int k = gid(3, 3), n = gid(3, 2), p = gid(4, 3), z = gid(4, 4);
    ASSERT_EQ(m.tool.effectiveValence(m.node(z)), 5);
    elmQClass* e = quadOf(m, {k, n, gid(4, 2), p});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(m.tool.relievePrevDiagonal(e, m.node(k), m.node(p)), 1);
    EXPECT_EQ(m.liveQuads(), 38u);
    EXPECT_EQ(m.node(z)->findEdgeTo(m.node(p)), nullptr);
    EXPECT_EQ(m.node(z)->edgeCount(), 4u);
    EXPECT_EQ(m.check(), "");
    // Across the next side there is no five-valent node: nothing.
    elmQClass* f = quadOf(m, {gid(1, 1), gid(2, 1), gid(2, 2), gid(1, 2)});
    EXPECT_EQ(m.tool.relieveNextDiagonal(f, m.node(gid(1, 1)), m.node(gid(2, 1))), 0);
}

// ------------------------------------------------------------ boundary corner


int cornerAt(ShapeMesh& m, int k, int n, int o, int p)
{
    elmQClass* e = quadOf(m, {k, n, o, p});
    EXPECT_NE(e, nullptr);
    if (!e)
        return -9;
    return m.tool.fixBoundaryCorner(e, m.node(k), m.node(n), m.node(o), m.node(p));
}


// E = cell (1, 0) of a 4 x 4 grid at its boundary corner K = (1, 0): with the
// far nodes g1 = (3, 1) and g2 = (2, 2) pulled apart, both neighbours are
// taken along and three quads become six.
TEST(QuadCleanShapeCorner, PinchSplitsTheCornerWithBothNeighbours)
{
    PlanarMesh grid = qorhost::planarQuadGrid(4);
    moveGridNode(grid, 4, 3, 1, 3.0, 0.8);
    moveGridNode(grid, 4, 2, 2, 1.8, 2.0);
    ShapeMesh m(std::move(grid));
    const int k = gridId(4, 1, 0), n = gridId(4, 2, 0), o = gridId(4, 2, 1), p = gridId(4, 1, 1);
    const int b1 = gridId(4, 3, 0), g1 = gridId(4, 3, 1), g2 = gridId(4, 2, 2), b2 = gridId(4, 1, 2);
    EXPECT_EQ(cornerAt(m, k, n, o, p), 1);
    EXPECT_EQ(m.liveQuads(), 19u);
    EXPECT_TRUE(hasQuad(m, {b2, p, 0, g2}));
    EXPECT_TRUE(hasQuad(m, {p, k, 0, 0}));
    EXPECT_TRUE(hasQuad(m, {g2, 0, 0, o}));
    EXPECT_TRUE(hasQuad(m, {k, n, 0, 0}));
    EXPECT_TRUE(hasQuad(m, {0, 0, g1, o}));
    EXPECT_TRUE(hasQuad(m, {0, n, b1, g1}));
    EXPECT_EQ(m.check(), "");
}

// Three quads around an interior node O: the two neighbours of E share their
// far node (g1 is g2), so no pinch; the next side splits E and G1 into three
// quads around a new node.
TEST(QuadCleanShapeCorner, PinchRefusedWhenTheNeighboursShareTheirFarNode)
{
    PlanarMesh p;
    const double c = std::sqrt(3.0) / 2;
    p.nodes = {nodeRecord(1, -c, -0.5), nodeRecord(2, 0, -1), nodeRecord(3, c, -0.5), nodeRecord(4, c, 0.5),
               nodeRecord(5, 0, 1),     nodeRecord(6, -c, 0.5), nodeRecord(7, 0, 0)};
    p.elements = {quadRecord(1, 2, 7, 6), quadRecord(7, 2, 3, 4), quadRecord(6, 7, 4, 5)};
    ShapeMesh m(std::move(p));
    EXPECT_EQ(cornerAt(m, 1, 2, 7, 6), 1);
    EXPECT_EQ(m.liveQuads(), 4u);
    EXPECT_TRUE(hasQuad(m, {1, 2, 3, 0}));
    EXPECT_TRUE(hasQuad(m, {3, 4, 7, 0}));
    EXPECT_TRUE(hasQuad(m, {7, 6, 1, 0}));
    EXPECT_TRUE(hasQuad(m, {6, 7, 4, 5}));
    EXPECT_EQ(m.check(), "");
}

// Next side with a straight angle of the pair at N: E and G1 become four
// quads on the midpoints of O-K and g1-N.
TEST(QuadCleanShapeCorner, NextSideWithAStraightPairAngle)
{
    PlanarMesh grid = qorhost::planarQuadGrid(3);
    moveGridNode(grid, 3, 2, 2, 2.0, 1.8);
    ShapeMesh m(std::move(grid));
    const int k = gridId(3, 3, 1), n = gridId(3, 3, 2), o = gridId(3, 2, 2), p = gridId(3, 2, 1);
    const int b1 = gridId(3, 3, 3), g1 = gridId(3, 2, 3);
    EXPECT_EQ(cornerAt(m, k, n, o, p), 1);
    EXPECT_EQ(m.liveQuads(), 11u);
    EXPECT_TRUE(hasQuad(m, {p, k, 0, o}));
    EXPECT_TRUE(hasQuad(m, {o, 0, 0, g1}));
    EXPECT_TRUE(hasQuad(m, {0, n, b1, g1}));
    EXPECT_TRUE(hasQuad(m, {k, n, 0, 0}));
    EXPECT_EQ(m.check(), "");
}

// Previous side with a straight angle of the pair at P: E and G2 become
// four quads on the midpoints of g2-P and O-K.
TEST(QuadCleanShapeCorner, PreviousSideWithAStraightPairAngle)
{
    PlanarMesh grid = qorhost::planarQuadGrid(3);
    moveGridNode(grid, 3, 1, 2, 1.2, 2.0);
    ShapeMesh m(std::move(grid));
    const int k = gridId(3, 0, 1), n = gridId(3, 1, 1), o = gridId(3, 1, 2), p = gridId(3, 0, 2);
    const int b2 = gridId(3, 0, 3), g2 = gridId(3, 1, 3);
    EXPECT_EQ(cornerAt(m, k, n, o, p), 1);
    EXPECT_EQ(m.liveQuads(), 11u);
    EXPECT_TRUE(hasQuad(m, {b2, p, 0, g2}));
    EXPECT_TRUE(hasQuad(m, {g2, 0, 0, o}));
    EXPECT_TRUE(hasQuad(m, {0, k, n, o}));
    EXPECT_TRUE(hasQuad(m, {p, k, 0, 0}));
    EXPECT_EQ(m.check(), "");
}

// Cases where nothing is done: both sides at O on the boundary; the
// neighbour across N-O turning back to K (-1); a triangle across N-O (0,
// not an allocation failure); no element at all across an interior side
// (inconsistent topology, 2).
TEST(QuadCleanShapeCorner, RefusalsChangeNothing)
{
    {
        ShapeMesh m(qorhost::planarQuadGrid(2));
        EXPECT_EQ(cornerAt(m, 5, 4, 1, 2), 0);
        EXPECT_EQ(m.liveQuads(), 4u);
    }
    {
        // E (K, N, O, P) and G1 (O, N, K, g1) share both sides at N.
        PlanarMesh p;
        p.nodes = {nodeRecord(1, 0, 0), nodeRecord(2, 0.8, 1.2), nodeRecord(3, 2, 2), nodeRecord(4, 0, 2),
                   nodeRecord(5, 2, 0)};
        p.elements = {quadRecord(1, 2, 3, 4), quadRecord(3, 2, 1, 5)};
        ShapeMesh m(std::move(p));
        EXPECT_EQ(cornerAt(m, 1, 2, 3, 4), -1);
        EXPECT_EQ(m.liveQuads(), 2u);
        EXPECT_EQ(m.check(), "");
    }
    {
        PlanarMesh grid = qorhost::planarQuadGrid(3);
        // Cell (2, 0) as two triangles.
        grid.elements.erase(grid.elements.begin() + 2);
        planarElementRecord t1, t2;
        t1.nodeCount = t2.nodeCount = 3;
        t1.nodes[0] = 3, t1.nodes[1] = 4, t1.nodes[2] = 8;
        t2.nodes[0] = 3, t2.nodes[1] = 8, t2.nodes[2] = 7;
        grid.elements.push_back(t1);
        grid.elements.push_back(t2);
        ShapeMesh m(std::move(grid));
        EXPECT_EQ(cornerAt(m, 2, 3, 7, 6), 0);
        EXPECT_EQ(m.liveQuads(), 8u);
        EXPECT_EQ(m.check(), "");
    }
    {
        ShapeMesh m(qorhost::planarQuadGrid(3));
        m.tool.deleteQuad(quadOf(m, {3, 4, 8, 7}));
        EXPECT_EQ(cornerAt(m, 2, 3, 7, 6), 2);
        EXPECT_EQ(m.liveQuads(), 8u);
    }
}

// Both side angles of E above 190 degrees (an inverted cell with K fixed):
// the boundary-corner edit does nothing.  A corner whose opposite node is a
// boundary corner with both sides of E there on the boundary is never changed
// by the large-corner treatment.
TEST(QuadCleanShapeCorner, AngleAndBoundaryRefusals)
{
    {
        PlanarMesh grid = qorhost::planarQuadGrid(4);
        moveGridNode(grid, 4, 1, 1, 2.5, 2.5);
        ShapeMesh m(std::move(grid));
        m.node(7)->isFixed = 1;
        const fmuVector& nz = m.tool.normal;
        ASSERT_GT(fmuAngle(nz, fmuVector(m.node(8), m.node(13)), fmuVector(m.node(8), m.node(7))), 3.3161256);
        ASSERT_GT(fmuAngle(nz, fmuVector(m.node(12), m.node(7)), fmuVector(m.node(12), m.node(13))), 3.3161256);
        EXPECT_EQ(cornerAt(m, 7, 8, 13, 12), 0);
        EXPECT_EQ(m.liveQuads(), 16u);
    }
    {
        ShapeMesh m(qorhost::planarQuadGrid(2));
        elmQClass* e = quadOf(m, {5, 4, 1, 2});
        EXPECT_EQ(m.tool.fixLargeAngle(e, m.node(5)), 0);
        EXPECT_EQ(m.liveQuads(), 4u);
        EXPECT_EQ(m.check(), "");
    }
}

// ------------------------------------------------------------- real mesh


struct LoopPositions {
    std::vector<const nodClass*> nodes;
    std::vector<double> x, y;
};

LoopPositions loopPositions(ShapeMesh& m)
{
    LoopPositions l;
    for (fmuChain* chain : m.mesh.loops)
        for (nodClass* n : *chain) {
            l.nodes.push_back(n);
            l.x.push_back(n->x);
            l.y.push_back(n->y);
        }
    return l;
}

void expectUnmoved(const LoopPositions& l)
{
    for (size_t i = 0; i < l.nodes.size(); ++i) {
        EXPECT_EQ(l.nodes[i]->x, l.x[i]);
        EXPECT_EQ(l.nodes[i]->y, l.y[i]);
    }
}


// The plate with a hole as stored, and jittered until quads fold: the pass
// keeps the mesh consistent and the loop nodes in place, and leaves fewer
// folded quads than it found.
TEST(QuadCleanShapePlate, ShapePassOnThePlate)
{
    {
        PlanarMesh plate;
        ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
        ShapeMesh m(std::move(plate));
        const LoopPositions loops = loopPositions(m);
        ASSERT_EQ(foldedQuads(m), 0);
        const int code = codeOf([&] { EXPECT_GE(m.tool.shapeClean(), 0); });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(m.check(), "");
        expectUnmoved(loops);
    }
    {
        PlanarMesh plate;
        ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
        qorhost::jitterInteriorNodes(plate.nodes, plate.elements, 0.9, 11);
        ShapeMesh m(std::move(plate));
        const LoopPositions loops = loopPositions(m);
        const int before = foldedQuads(m);
        ASSERT_GT(before, 0);
        int r = -7;
        const int code = codeOf([&] { r = m.tool.shapeClean(); });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(r, 1);
        EXPECT_LT(foldedQuads(m), before);
        EXPECT_EQ(m.check(), "");
        expectUnmoved(loops);
    }
}

}  // namespace shapetest

namespace shapetest {

// More jitters of the plate, also scaled down and up: every run stays
// consistent with the loop nodes in place and leaves fewer folded quads; a
// second pass keeps it consistent.
TEST(QuadCleanShapePlate, JitteredAndScaledPlates)
{
    struct Case {
        uint32_t seed;
        double fraction, scale;
    };
    for (const Case c : {Case{3, 0.9, 1.0}, Case{5, 0.7, 1.0}, Case{13, 0.9, 1e-4}, Case{17, 0.9, 1e4}}) {
        SCOPED_TRACE(c.seed);
        PlanarMesh plate;
        ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
        qorhost::jitterInteriorNodes(plate.nodes, plate.elements, c.fraction, c.seed);
        for (planarNodeRecord& n : plate.nodes) {
            n.u *= c.scale;
            n.v *= c.scale;
        }
        ShapeMesh m(std::move(plate));
        const LoopPositions loops = loopPositions(m);
        const int before = foldedQuads(m);
        ASSERT_GT(before, 0);
        EXPECT_EQ(m.tool.shapeClean(), 1);
        EXPECT_LT(foldedQuads(m), before);
        EXPECT_EQ(m.check(), "");
        EXPECT_GE(m.tool.shapeClean(), 0);
        EXPECT_EQ(m.check(), "");
        expectUnmoved(loops);
    }
}

}  // namespace shapetest

namespace shapetest {

// Next side with a three-valent free P and a free b1 of four edges: the pair
// E, G1 is re-split from P instead of split into three.
TEST(QuadCleanShapeCorner, NextSideResplitFromAThreeValentP)
{
    PlanarMesh grid = qorhost::planarQuadGrid(G);
    moveGridNode(grid, G, 3, 4, 3.3, 4.0);  // g2: no pinch
    moveGridNode(grid, G, 4, 2, 4.0, 2.4);  // b1: pair angle at N below 160
    // P = (2, 3) loses its edge to (1, 3).
    splitCells(grid, {gid(1, 3), gid(1, 2), gid(2, 2), gid(2, 3), gid(2, 4), gid(1, 4)}, 1.5, 3.0);
    ShapeMesh m(std::move(grid));
    const int b1 = gid(4, 2), g1 = gid(4, 3);
    m.node(K)->isFixed = 1;
    ASSERT_EQ(m.tool.effectiveValence(m.node(P)), 3);
    EXPECT_EQ(cornerAt(m, K, N, O, P), 1);
    EXPECT_EQ(m.liveQuads(), 37u);
    EXPECT_TRUE(hasQuad(m, {P, K, N, b1}));
    EXPECT_TRUE(hasQuad(m, {b1, g1, O, P}));
    EXPECT_EQ(m.check(), "");
}

}  // namespace shapetest
