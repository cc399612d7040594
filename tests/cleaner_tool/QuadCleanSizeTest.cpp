// The size pass of the quadrilateral cleaning tool: target sizes from the
// size function and the boundary samples, the short-edge collapse, the
// long-edge re-connections and their templates, each followed by a
// consistency check, and the pass on the stored plate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "CleanerFixture.h"
#include "CleanerMeshCheck.h"
#include "PlanarMeshTools.h"
#include "QuadCleanTool.h"

namespace {

using qorhost::nodeRecord;
using qorhost::PlanarMesh;
using qorhost::quadRecord;
using Loaded = qorhost::CleanerFixture;

// Size functions handed to the tool: one value everywhere, or one value in
// a disc and another elsewhere.
double gSize = 1.0;
double gDiscSize = 1.0, gDiscX = 0.0, gDiscY = 0.0, gDiscRadius = 0.0;
double constantSize(double, double, double, double) { return gSize; }
double discSize(double u, double v, double, double)
{
    return std::hypot(u - gDiscX, v - gDiscY) < gDiscRadius ? gDiscSize : gSize;
}

planarElementRecord triaRecord(int a, int b, int c)
{
    planarElementRecord r;
    r.nodeCount = 3;
    r.nodes[0] = a;
    r.nodes[1] = b;
    r.nodes[2] = c;
    return r;
}

// Node ids of the live quads, each as its corner ids in order from the
// smallest, so meshes can be compared as sets of quads.
std::set<std::vector<int>> quadSet(const fmuCleanMesh& mesh)
{
    std::set<std::vector<int>> out;
    for (const elmQClass* q : mesh.quads) {
        if (!q)
            continue;
        std::vector<int> ids;
        for (nodClass* n : q->nodes)
            ids.push_back(n->id);
        std::rotate(ids.begin(), std::min_element(ids.begin(), ids.end()), ids.end());
        out.insert(ids);
    }
    return out;
}

std::vector<int> quadIds(std::initializer_list<int> ids)
{
    std::vector<int> v(ids);
    std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
    return v;
}

using qorhost::hasEdge;

// A 4 x 4 grid whose cells (1,1) and (2,1) are replaced by three quads
// around the node 26 at (2, 1 + lift): 26 has three edges, to 8 (2,1),
// 14 (3,2) and 12 (1,2); its ring's diagonal nodes are 9, 13 and 7.
PlanarMesh threeQuadStar(double lift)
{
    PlanarMesh p = qorhost::planarQuadGrid(4);
    p.elements.erase(p.elements.begin() + 5, p.elements.begin() + 7);
    p.nodes.push_back(nodeRecord(26, 2.0, 1.0 + lift));
    p.elements.push_back(quadRecord(8, 9, 14, 26));
    p.elements.push_back(quadRecord(14, 13, 12, 26));
    p.elements.push_back(quadRecord(12, 7, 8, 26));
    return p;
}

// A hexagon split by its diagonal 19-22 into two quads, inside a ring of
// twelve quads whose outer nodes 1..18 are the boundary.  Every hexagon
// node has four edges (the diagonal's ends five) and an angle between 115
// and 130 degrees; the diagonal is 1.875 long.
PlanarMesh hexagonInRing()
{
    const double a = 0.9375, x = 0.5, y = 0.9375;
    const double hx[6] = {a, x, -x, -a, -x, x}, hy[6] = {0, y, y, 0, -y, -y};
    PlanarMesh p;
    double phi[7];
    for (int i = 0; i < 6; ++i) {
        phi[i] = std::atan2(hy[i], hx[i]);
        if (phi[i] < 0)
            phi[i] += 2 * M_PI;
    }
    phi[6] = 2 * M_PI;
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 3; ++k) {
            const double t = phi[i] + k * (phi[i + 1] - phi[i]) / 3;
            planarNodeRecord r = nodeRecord(1 + 3 * i + k, 2.5 * std::cos(t), 2.5 * std::sin(t));
            r.tag = qorhost::kPlanarBoundaryTag;
            p.nodes.push_back(r);
        }
    for (int i = 0; i < 6; ++i)
        p.nodes.push_back(nodeRecord(19 + i, hx[i], hy[i]));
    auto outer = [](int k) { return 1 + (k + 18) % 18; };
    for (int i = 0; i < 6; ++i) {
        const int in = 19 + i, inNext = 19 + (i + 1) % 6;
        p.elements.push_back(quadRecord(in, outer(3 * i - 1), outer(3 * i), outer(3 * i + 1)));
        p.elements.push_back(quadRecord(in, outer(3 * i + 1), outer(3 * i + 2), inNext));
    }
    p.elements.push_back(quadRecord(19, 20, 21, 22));
    p.elements.push_back(quadRecord(22, 23, 24, 19));
    return p;
}

// A thin quad pair 1 (0,0), 2 (1,-0.1), 3 (2,-0.1), 4 (3,0), 5 (2,0.1),
// 6 (1,0.1) on the diagonal 1-4 between the boundary's left and right
// sides.  2 and 3 have four edges into the quads below; 5 and 6 have three,
// one up to the top row.
PlanarMesh thinPair(bool splitBelow = false)
{
    PlanarMesh p;
    p.nodes = {nodeRecord(1, 0, 0),       nodeRecord(2, 1, -0.1),      nodeRecord(3, 2, -0.1),
               nodeRecord(4, 3, 0),       nodeRecord(5, 2, 0.1),       nodeRecord(6, 1, 0.1),
               nodeRecord(7, 0, 1),       nodeRecord(8, 1, 1),         nodeRecord(9, 2, 1),
               nodeRecord(10, 3, 1),      nodeRecord(11, 0, -1),       nodeRecord(12, 0.5, -1.2),
               nodeRecord(13, 1, -1.5),   nodeRecord(14, 1.5, -1.2),   nodeRecord(15, 1.9, -1.5),
               nodeRecord(16, 2.3, -1.7), nodeRecord(17, 2.6, -1.1),   nodeRecord(18, 3, -1)};
    for (auto& n : p.nodes)
        if (n.id == 1 || n.id == 4 || n.id >= 7)
            n.tag = qorhost::kPlanarBoundaryTag;
    p.elements = {quadRecord(1, 2, 3, 4),   quadRecord(4, 5, 6, 1),    quadRecord(1, 6, 8, 7),
                  quadRecord(6, 5, 9, 8),   quadRecord(5, 4, 10, 9),   quadRecord(1, 11, 12, 2)};
    if (splitBelow) {
        p.elements.push_back(triaRecord(2, 12, 13));
        p.elements.push_back(triaRecord(2, 13, 14));
    } else {
        p.elements.push_back(quadRecord(2, 12, 13, 14));
    }
    p.elements.push_back(quadRecord(2, 14, 15, 3));
    p.elements.push_back(quadRecord(3, 15, 16, 17));
    p.elements.push_back(quadRecord(3, 17, 18, 4));
    return p;
}

// The lists of the quad pair (elements i and j of the mesh) on the shared
// edge a-b with the given ring.
void pairLists(Loaded& m, unsigned i, unsigned j, int a, int b, std::initializer_list<int> ring, fmuNodeList& r,
               fmuEdgeList& edges, fmuQuadList& quads)
{
    for (int id : ring)
        r.append(m.node(id));
    edges.append(m.node(a)->findEdgeTo(m.node(b)));
    quads.append(m.mesh.quads.get(i));
    quads.append(m.mesh.quads.get(j));
}

}  // namespace

// Where the target size comes from: the size function below 1.0, else the
// inverse-distance average of the boundary samples; a sample nearer than
// 1e-7 decides alone; a target that is unknown, zero or not a number gives
// the neutral ratio 1, which neither treatment acts on.
TEST(QuadCleanSizeRatio, TargetSizeSources)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Sample {
        double x, y, length;
    };
    struct Case {
        const char* name;
        bool callback;
        double size;
        std::vector<Sample> samples;
        double expected;
    } cases[] = {
        {"no callback, no samples", false, 0, {}, 1.0},
        {"callback below 1", true, 0.5, {}, 2.0},
        {"callback below 1 wins over samples", true, 0.25, {{1.5, 1, 8}}, 4.0},
        {"callback of 1 leaves it to the samples", true, 1.0, {{1.5, 3, 4}}, 0.25},
        {"callback above 1 leaves it to the samples", true, 7.0, {{1.5, 3, 4}}, 0.25},
        {"callback above 1 and no samples", true, 7.0, {}, 1.0},
        {"callback NaN", true, nan, {{1.5, 3, 4}}, 1.0},
        {"callback zero", true, 0.0, {{1.5, 3, 4}}, 1.0},
        {"callback negative", true, -0.5, {{1.5, 3, 4}}, 1.0},
        // Distances 1 and 3 from the midpoint (1.5, 1): (2/1 + 6/3) / (1 + 1/3).
        {"inverse-distance average", false, 0, {{1.5, 2, 2}, {1.5, 4, 6}}, 1.0 / 3.0},
        {"sample nearer than 1e-7 decides", false, 0, {{1.5, 2, 2}, {1.5, 1 + 5e-8, 0.5}, {1.5, 4, 6}}, 2.0},
        {"sample at 1e-7 does not", false, 0, {{1.5, 1 + 2e-7, 0.5}}, 2.0},
        {"zero-length samples", false, 0, {{1.5, 2, 0}, {1.5, 4, 0}}, 1.0},
        {"NaN sample", false, 0, {{nan, 2, 1}}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded m(qorhost::planarQuadGrid(2));
        fmuEdge* e = m.node(5)->findEdgeTo(m.node(6));  // (1,1)-(2,1), length 1
        ASSERT_NE(e, nullptr);
        gSize = c.size;
        m.tool.sizeCallback = c.callback ? constantSize : nullptr;
        for (const Sample& s : c.samples) {
            m.tool.sampleX.push_back(s.x);
            m.tool.sampleY.push_back(s.y);
            m.tool.sampleZ.push_back(0.0);
            m.tool.sampleLength.push_back(s.length);
        }
        m.tool.sampleCount = static_cast<int>(c.samples.size());
        EXPECT_DOUBLE_EQ(m.tool.edgeSizeRatio(e), c.expected);
    }
}

// Nothing to measure against, or nothing to measure: the pass changes
// nothing and says so.
TEST(QuadCleanSizePass, NothingToMeasureOrNothingToMeasureAgainst)
{
    // A short edge at a three-valent node that a size function would collapse.
    Loaded m(threeQuadStar(0.05));
    const auto before = quadSet(m.mesh);
    m.tool.sampleCount = 0;
    EXPECT_EQ(m.tool.sizeClean(), 0);
    EXPECT_EQ(quadSet(m.mesh), before);
    // Samples sized for the grid see the short edge: it goes.
    m.tool.prepareSizeSamples();
    EXPECT_EQ(m.tool.sizeClean(), 1);
    EXPECT_EQ(m.node(26), nullptr);
    EXPECT_EQ(m.check(), "");

    // One quad: only boundary edges.
    PlanarMesh single;
    single.nodes = {nodeRecord(1, 0, 0), nodeRecord(2, 1, 0), nodeRecord(3, 1, 1), nodeRecord(4, 0, 1)};
    for (auto& n : single.nodes)
        n.tag = qorhost::kPlanarBoundaryTag;
    single.elements = {quadRecord(1, 2, 3, 4)};
    Loaded one(std::move(single));
    gSize = 0.01;
    one.tool.sizeCallback = constantSize;
    one.tool.prepareSizeSamples();
    EXPECT_EQ(one.tool.sizeClean(), 0);
    EXPECT_EQ(one.liveQuads(), 1u);

    fmuCleanMesh empty;
    QuadCleanTool tool;
    tool.mesh = &empty;
    EXPECT_EQ(tool.sizeClean(), 0);
}

// The short edge 26-8 against a target of 0.625: at a ratio of exactly 0.3
// nothing happens; just below it the three-valent end node 26 goes and the
// hole is re-meshed from its diagonal node 13, which gives back the two grid
// cells.  A fixed end node is never removed.
TEST(QuadCleanSizePass, ShortEdgeLosesItsThreeValentEnd)
{
    struct Case {
        const char* name;
        double lift;
        bool fixCentre;
        int expected;
    } cases[] = {{"ratio exactly 0.3", 0.1875, false, 0},
                 {"ratio below 0.3", 0.18, false, 1},
                 {"three-valent end fixed", 0.18, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded m(threeQuadStar(c.lift));
        gSize = 0.625;
        m.tool.sizeCallback = constantSize;
        nodClass* centre = m.node(26);
        centre->isFixed = c.fixCentre ? 1 : 0;
        if (c.lift == 0.1875) {
            EXPECT_EQ(m.tool.edgeSizeRatio(centre->findEdgeTo(m.node(8))), 0.3);
        }
        const auto before = quadSet(m.mesh);
        EXPECT_EQ(m.tool.sizeClean(), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(quadSet(m.mesh), before);
        } else {
            EXPECT_EQ(m.node(26), nullptr);
            EXPECT_EQ(m.liveQuads(), 16u);
            EXPECT_TRUE(hasEdge(m, 8, 13));
            EXPECT_EQ(quadSet(m.mesh), quadSet(Loaded(qorhost::planarQuadGrid(4)).mesh));
        }
        EXPECT_EQ(m.check(), "");
    }

    // Two four-valent ends: a short grid edge stays.
    PlanarMesh grid = qorhost::planarQuadGrid(4);
    grid.nodes[12].v = 1.05;  // node 13 (2,2) next to node 8 (2,1)
    Loaded g(std::move(grid));
    gSize = 0.625;
    g.tool.sizeCallback = constantSize;
    EXPECT_LT(g.tool.edgeSizeRatio(g.node(13)->findEdgeTo(g.node(8))), 0.3);
    EXPECT_EQ(g.tool.collapseShortEdge(g.node(13), g.node(8)), 0);
    EXPECT_EQ(g.liveQuads(), 16u);
    EXPECT_EQ(g.check(), "");
}

// The long diagonal of a hexagon pair: its own diagonal is the best one, so
// the second sweep only matches the existing edge and the third sweep
// splits the pair into three quads around the hexagon's centre.  At a ratio
// of exactly 2.5 nothing happens.
TEST(QuadCleanSizePass, LongEdgeSplitsThePairIntoThree)
{
    for (double size : {0.75, 0.74}) {
        SCOPED_TRACE(size);
        Loaded m(hexagonInRing());
        ASSERT_EQ(m.check(), "");
        gSize = size;
        m.tool.sizeCallback = constantSize;
        fmuEdge* diagonal = m.node(19)->findEdgeTo(m.node(22));
        ASSERT_NE(diagonal, nullptr);
        const auto before = quadSet(m.mesh);
        if (size == 0.75) {
            EXPECT_EQ(m.tool.edgeSizeRatio(diagonal), 2.5);
            EXPECT_EQ(m.tool.sizeClean(), 0);
            EXPECT_EQ(quadSet(m.mesh), before);
            continue;
        }
        EXPECT_EQ(m.tool.sizeClean(), 1);
        EXPECT_EQ(m.liveQuads(), 15u);
        EXPECT_FALSE(hasEdge(m, 19, 22));
        nodClass* centre = nullptr;
        for (nodClass* n : m.mesh.nodes)
            if (n && n->id > 24)
                centre = n;
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->edgeCount(), 3u);
        // Made at the diagonal's midpoint (0, 0); local smoothing may move it.
        EXPECT_LT(std::fabs(centre->x), 0.4);
        EXPECT_LT(std::fabs(centre->y), 0.4);
        EXPECT_EQ(m.check(), "");
    }
}

// A grid pair matches the first sweep only along its own shared edge (two
// right-angled corners on each side); no later sweep applies, so the long
// edge is left as it is.
TEST(QuadCleanSizePass, PairMatchingOnlyItsOwnDiagonalStays)
{
    Loaded m(qorhost::planarQuadGrid(4));
    const auto before = quadSet(m.mesh);
    fmuEdge* e = m.node(8)->findEdgeTo(m.node(13));  // between cells (1,1) and (2,1)
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(m.tool.splitLongEdge(e, e->node1, e->node2), 0);
    EXPECT_EQ(quadSet(m.mesh), before);
    EXPECT_EQ(m.check(), "");
}

// The thin pair's long diagonal 1-4: the fifth sweep merges the side 2-3
// into 6-5; the five quads below are rebuilt on 6 and 5.
TEST(QuadCleanSizePass, LongEdgeCollapsesAThinPair)
{
    Loaded m(thinPair());
    ASSERT_EQ(m.check(), "");
    gSize = 0.7;
    m.tool.sizeCallback = constantSize;
    EXPECT_EQ(m.tool.sizeClean(), 1);
    EXPECT_EQ(m.node(2), nullptr);
    EXPECT_EQ(m.node(3), nullptr);
    const std::set<std::vector<int>> expected = {
        quadIds({1, 6, 8, 7}),   quadIds({6, 5, 9, 8}),    quadIds({5, 4, 10, 9}),
        quadIds({1, 11, 12, 6}), quadIds({6, 12, 13, 14}), quadIds({6, 14, 15, 5}),
        quadIds({5, 15, 16, 17}), quadIds({5, 17, 18, 4})};
    EXPECT_EQ(quadSet(m.mesh), expected);
    EXPECT_EQ(m.check(), "");
}

namespace {

// A quad pair on the bottom side of a plate, diagonal 2-5: R0..R3 = 1..4 on
// the straight boundary (fixed), R4 = 5 and R5 = 6 free above them, and the
// quad 4 7 8 5 beyond R3-R4.  Corner types along the ring 1..6 are 3 1 1 3
// 2 3, so only the fourth sweep applies.  Mirrored (x -> -x, corner order
// reversed) the same pair runs the other way round and takes in the mirrored
// quad from its other side.
PlanarMesh pairOnABoundarySide(bool mirrored)
{
    PlanarMesh p;
    p.nodes = {nodeRecord(1, 0, 0),     nodeRecord(2, 1, 0),      nodeRecord(3, 2, 0),    nodeRecord(4, 3, 0),
               nodeRecord(5, 2.2, 1),   nodeRecord(6, 0.3, 1),    nodeRecord(7, 3.6, 0.8), nodeRecord(8, 3, 1.5),
               nodeRecord(9, 4.3, 1),   nodeRecord(10, -1, 0),    nodeRecord(11, 4, 0),   nodeRecord(12, 5, 0),
               nodeRecord(13, 5, 1),    nodeRecord(14, 5, 2),     nodeRecord(15, 3.8, 2), nodeRecord(16, 3, 2),
               nodeRecord(17, 0.3, 2),  nodeRecord(18, -1, 2),    nodeRecord(19, -1, 1)};
    for (auto& n : p.nodes) {
        if (n.id <= 4 || n.id >= 10)
            n.tag = qorhost::kPlanarBoundaryTag;
        if (mirrored)
            n.u = -n.u;
    }
    p.elements = {quadRecord(2, 3, 4, 5),    quadRecord(5, 6, 1, 2),    quadRecord(4, 7, 8, 5),
                  quadRecord(4, 11, 9, 7),   quadRecord(11, 12, 13, 9), quadRecord(9, 13, 14, 15),
                  quadRecord(7, 9, 15, 8),   quadRecord(8, 15, 16, 5),  quadRecord(6, 5, 16, 17),
                  quadRecord(10, 1, 6, 19),  quadRecord(19, 6, 17, 18)};
    if (mirrored)
        for (auto& e : p.elements)
            std::swap(e.nodes[1], e.nodes[3]);
    return p;
}

}  // namespace

// A long diagonal on a boundary side: the neighbour beyond the free side
// is taken in, by absorbNextQuad in one orientation and absorbPreviousQuad
// in the other; both give the same three quads.
TEST(QuadCleanSizePass, LongEdgeOnABoundarySideAbsorbsANeighbour)
{
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        Loaded m(pairOnABoundarySide(mirrored));
        ASSERT_EQ(m.check(), "");
        fmuEdge* e = m.node(2)->findEdgeTo(m.node(5));
        ASSERT_NE(e, nullptr);
        auto expected = quadSet(m.mesh);
        std::vector<std::vector<int>> gone = {{2, 3, 4, 5}, {5, 6, 1, 2}, {4, 7, 8, 5}};
        std::vector<std::vector<int>> made = {{1, 2, 5, 6}, {2, 3, 8, 5}, {3, 4, 7, 8}};
        for (auto* list : {&gone, &made})
            for (auto& q : *list) {
                if (mirrored)
                    std::swap(q[1], q[3]);
                std::rotate(q.begin(), std::min_element(q.begin(), q.end()), q.end());
            }
        for (auto& q : gone)
            expected.erase(q);
        expected.insert(made.begin(), made.end());
        EXPECT_EQ(m.tool.splitLongEdge(e, e->node1, e->node2), 1);
        EXPECT_EQ(quadSet(m.mesh), expected);
        EXPECT_EQ(m.check(), "");
    }
}

// A triangle in the walk around a merged node: nothing is deleted.
TEST(QuadCleanSizeTemplates, CollapseRefusesATriangleInItsWalk)
{
    Loaded m(thinPair(true));
    ASSERT_EQ(m.check(), "");
    fmuNodeList nodes, ring;
    fmuEdgeList edges;
    fmuQuadList quads;
    pairLists(m, 0, 1, 1, 4, {1, 2, 3, 4, 5, 6}, ring, edges, quads);
    const auto before = quadSet(m.mesh);
    const unsigned edgeCount = m.liveEdges();
    EXPECT_EQ(m.tool.collapseQuadPair(nodes, edges, quads, ring), 0);
    EXPECT_EQ(quadSet(m.mesh), before);
    EXPECT_EQ(m.liveEdges(), edgeCount);
    EXPECT_EQ(m.check(), "");

    // The same call on the all-quad version collapses.
    Loaded q(thinPair());
    fmuNodeList n2, r2;
    fmuEdgeList e2;
    fmuQuadList q2;
    pairLists(q, 0, 1, 1, 4, {1, 2, 3, 4, 5, 6}, r2, e2, q2);
    EXPECT_EQ(q.tool.collapseQuadPair(n2, e2, q2, r2), 1);
    EXPECT_EQ(q.liveQuads(), 8u);
    EXPECT_EQ(q.check(), "");
}

// The two absorbing templates on a 3 x 3 grid: the pair of the two lower
// left cells takes in the cell above the second one, beyond R3-R4 or
// R5-R0; a triangle there is not taken in.
TEST(QuadCleanSizeTemplates, AbsorbTheNeighbourBeyondASide)
{
    struct Case {
        const char* name;
        bool next;
        std::initializer_list<int> ring;
        std::set<std::vector<int>> made;
    } cases[] = {
        // R3-R4 = 7-6, h = (6 7 11 10), p = 11, o = 10.
        {"next", true, {1, 2, 3, 7, 6, 5}, {quadIds({1, 2, 6, 5}), quadIds({2, 3, 10, 6}), quadIds({3, 7, 11, 10})}},
        // R5-R0 = 7-6, h = (7 11 10 6), u = 11, g = 10.
        {"previous", false, {6, 5, 1, 2, 3, 7}, {quadIds({6, 5, 11, 10}), quadIds({5, 1, 7, 11}), quadIds({1, 2, 3, 7})}},
    };
    for (const Case& c : cases) {
        for (bool triangle : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (triangle ? " triangle" : ""));
            PlanarMesh grid = qorhost::planarQuadGrid(3);
            if (triangle) {
                grid.elements.erase(grid.elements.begin() + 4);  // cell (1,1): 6 7 11 10
                grid.elements.push_back(triaRecord(6, 7, 11));
                grid.elements.push_back(triaRecord(6, 11, 10));
            }
            Loaded m(std::move(grid));
            fmuNodeList nodes, ring;
            fmuEdgeList edges;
            fmuQuadList quads;
            pairLists(m, 0, 1, 2, 6, c.ring, ring, edges, quads);
            const auto before = quadSet(m.mesh);
            const int r = c.next ? m.tool.absorbNextQuad(nodes, edges, quads, ring)
                                 : m.tool.absorbPreviousQuad(nodes, edges, quads, ring);
            if (triangle) {
                EXPECT_EQ(r, 0);
                EXPECT_EQ(quadSet(m.mesh), before);
            } else {
                EXPECT_EQ(r, 1);
                auto expected = before;
                expected.erase(quadIds({1, 2, 6, 5}));
                expected.erase(quadIds({2, 3, 7, 6}));
                expected.erase(quadIds({6, 7, 11, 10}));
                expected.insert(c.made.begin(), c.made.end());
                EXPECT_EQ(quadSet(m.mesh), expected);
                EXPECT_FALSE(hasEdge(m, 6, 7));
                EXPECT_EQ(quads.get(0), nullptr);
                EXPECT_EQ(edges.get(0), nullptr);
            }
            EXPECT_EQ(m.check(), "");
        }
    }
}

// A long edge with a triangle on one side is left alone.
TEST(QuadCleanSizeTemplates, LongEdgeBesideATriangleStays)
{
    PlanarMesh grid = qorhost::planarQuadGrid(2);
    grid.elements.erase(grid.elements.begin() + 1);  // cell (1,0): 2 3 6 5
    grid.elements.push_back(triaRecord(2, 3, 6));
    grid.elements.push_back(triaRecord(2, 6, 5));
    Loaded m(std::move(grid));
    fmuEdge* e = m.node(2)->findEdgeTo(m.node(5));
    ASSERT_NE(e, nullptr);
    const auto before = quadSet(m.mesh);
    EXPECT_EQ(m.tool.splitLongEdge(e, e->node1, e->node2), 0);
    EXPECT_EQ(quadSet(m.mesh), before);
    gSize = 0.1;
    m.tool.sizeCallback = constantSize;
    EXPECT_EQ(m.tool.sizeClean(), 0);
    EXPECT_EQ(m.check(), "");
}

namespace {

std::vector<std::pair<int, std::pair<double, double>>> loopPositions(Loaded& m)
{
    std::vector<std::pair<int, std::pair<double, double>>> out;
    for (fmuChain* chain : m.mesh.loops)
        for (nodClass* n : *chain)
            out.push_back({n->id, {n->x, n->y}});
    return out;
}

}  // namespace

// The pass on the stored plate with a hole, as read, jittered, and scaled
// down with a size function that asks for much smaller elements near one
// corner and much larger ones near another: the mesh stays consistent, the
// loop nodes stay where they are, and the result says whether the mesh
// changed.
TEST(QuadCleanSizePlate, PassKeepsTheMeshConsistent)
{
    enum Mode { Plain, Jittered, Sized, Tiny, Huge };
    for (Mode mode : {Plain, Jittered, Sized, Tiny, Huge}) {
        SCOPED_TRACE(mode);
        PlanarMesh plate;
        ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
        if (mode == Jittered || mode == Tiny || mode == Huge)
            qorhost::jitterInteriorNodes(plate.nodes, plate.elements, 0.45, 11);
        const double scale = mode == Sized ? 0.1 : (mode == Tiny ? 1e-4 : (mode == Huge ? 1e4 : 1.0));
        for (auto& n : plate.nodes) {
            n.u *= scale;
            n.v *= scale;
        }
        Loaded m(std::move(plate));
        ASSERT_EQ(m.check(), "");
        if (mode == Jittered) {
            int folded = 0;
            for (elmQClass* q : m.mesh.quads) {
                double x[4], y[4];
                for (int k = 0; k < 4; ++k) {
                    x[k] = q->nodes[k]->x;
                    y[k] = q->nodes[k]->y;
                }
                folded += QuadCleanTool::quadJacobianRatio(x, y) == 0.0;
            }
            EXPECT_GT(folded, 0);
        }
        m.tool.prepareSizeSamples();
        int shortEdges = 0, longEdges = 0;
        if (mode == Sized) {
            // Fine near (0, 0), coarse elsewhere (the plate is now 1 x 1).
            gSize = 0.3;
            gDiscSize = 0.005;
            gDiscX = gDiscY = 0.0;
            gDiscRadius = 0.3;
            m.tool.sizeCallback = discSize;
        }
        for (fmuEdge* e : m.mesh.edges) {
            if (!e || e->isBoundary)
                continue;
            const double r = m.tool.edgeSizeRatio(e);
            shortEdges += r < 0.3;
            longEdges += r > 2.5;
        }
        if (mode == Sized) {
            EXPECT_GT(shortEdges, 0);
            EXPECT_GT(longEdges, 0);
        }
        const auto loops = loopPositions(m);
        const auto before = quadSet(m.mesh);
        const int result = m.tool.sizeClean();
        ASSERT_TRUE(result == 0 || result == 1) << result;
        EXPECT_EQ(result == 1, quadSet(m.mesh) != before);
        EXPECT_EQ(m.check(), "");
        EXPECT_EQ(loopPositions(m), loops);
        if (mode == Sized) {
            EXPECT_EQ(result, 1);
            int shortAfter = 0;
            for (fmuEdge* e : m.mesh.edges)
                if (e && !e->isBoundary && m.tool.edgeSizeRatio(e) < 0.3)
                    ++shortAfter;
            EXPECT_LT(shortAfter, shortEdges);
        }
    }
}

namespace {

double gLeftSize = 0.3;
// Coarse on the left half of the scaled plate, very fine on the right.
double halvesSize(double u, double, double, double) { return u < 0.5 ? gLeftSize : 0.004; }

}  // namespace

// Many jitters of the scaled plate, each through two passes under a size
// function that collapses on one half and re-connects on the other: every
// result is 0 or 1 and the mesh stays consistent.
TEST(QuadCleanSizePlate, RepeatedPassesOnJitteredPlates)
{
    for (uint32_t seed = 1; seed <= 8; ++seed)
        for (double left : {0.2, 0.6}) {
            SCOPED_TRACE(std::to_string(seed) + " " + std::to_string(left));
            PlanarMesh plate;
            ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", plate));
            qorhost::jitterInteriorNodes(plate.nodes, plate.elements, 0.3, seed);
            for (auto& n : plate.nodes) {
                n.u *= 0.1;
                n.v *= 0.1;
            }
            Loaded m(std::move(plate));
            m.tool.prepareSizeSamples();
            gLeftSize = left;
            m.tool.sizeCallback = halvesSize;
            const auto loops = loopPositions(m);
            for (int pass = 0; pass < 2; ++pass) {
                const int r = m.tool.sizeClean();
                ASSERT_TRUE(r == 0 || r == 1) << r;
                ASSERT_EQ(m.check(), "");
            }
            EXPECT_EQ(loopPositions(m), loops);
        }
}
