// The edge-swap tools on small planar meshes: the swap itself, the valency
// and stretch passes, untangling, the 3-D positions and the two runs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "CNode.h"
#include "IMeshFace.h"
#include "SM_alloc.h"
#include "SwapMesh.h"
#include "qorEdgeSwapRuns.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "MeshFaceAdapter.h"

namespace {

// A face without triangle map or space strategy: its points are (u, v, 0).
class FlatFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    ITriangleMap* getLoadedTriangleMap() override { return nullptr; }
    ISpaceStrategy* getSpaceStrategy() override { return nullptr; }
};

// Flat (u, v) pairs, one per node with ids counted from 1: node 1 is (0, 0), node 2 (1, 0), node 3
// (1, 1) and node 4 (0, 1), so the corners run counter-clockwise.
const std::vector<double> kSquare = {0, 0, 1, 0, 1, 1, 0, 1};
// Four entries per element, with 0 filling the last place of a triangle. Element 1 is (1, 2, 3)
// and element 2 is (1, 3, 4), so the two share side 1-3. The matching corner counts are {3, 3}.
const std::vector<int> kSquareAlong13 = {1, 2, 3, 0, 1, 3, 4, 0};

// Snapshot by value, so it stays as it was while the tool edits the mesh. The corner order counts
// in a comparison: (1, 2, 4) and (2, 4, 1) are unequal although they are the same triangle. Of a
// quad the fourth corner is left out.
std::map<int, std::array<int, 3>> triangles(const SwapMesh& mesh)
{
    std::map<int, std::array<int, 3>> out;
    for (const auto& [id, e] : mesh.elements)
        out[id] = {e.nodes[0], e.nodes[1], e.nodes[2]};
    return out;
}

// ---- swapEdge --------------------------------------------------------------

TEST(EdgeSwap, DiagonalOfASquareMovesElementsSidesAndNodeLists)
{
    SwapMesh mesh(kSquare, {3, 3}, kSquareAlong13);
    triaedgeswaptool tool;
    mesh.attach(tool);
    // The return value 0 means swapped and 1 means refused. The apexes of side 1-3 are nodes 2 and
    // 4, so the new diagonal is 2-4; element 1 keeps node 1 and element 2 keeps node 3.
    ASSERT_EQ(tool.swapEdge(1, 3), 0);

    const auto tris = triangles(mesh);
    EXPECT_EQ(tris.at(1), (std::array<int, 3>{1, 2, 4}));
    EXPECT_EQ(tris.at(2), (std::array<int, 3>{2, 3, 4}));
    // The ends of the old diagonal lose a triangle (nodes 1 and 3 go from two to one), and the
    // apexes gain one (nodes 2 and 4 go from one to two).
    EXPECT_EQ(mesh.elementsOf(1), (std::set<int>{1}));
    EXPECT_EQ(mesh.elementsOf(2), (std::set<int>{1, 2}));
    EXPECT_EQ(mesh.elementsOf(3), (std::set<int>{2}));
    EXPECT_EQ(mesh.elementsOf(4), (std::set<int>{1, 2}));
    EXPECT_EQ(mesh.side(2, 4), (std::set<int>{1, 2}));
    EXPECT_TRUE(mesh.side(1, 3).empty());
    // The boundary sides keep exactly one id, the moved ones the new owner.
    EXPECT_EQ(mesh.side(2, 3), (std::set<int>{2}));
    // Sides 2-3 and 4-1 change owner: 2-3 belonged to element 1 and now lies in element 2, while
    // 4-1 goes from element 2 to element 1. Sides 1-2 and 3-4 keep theirs.
    EXPECT_EQ(mesh.side(4, 1), (std::set<int>{1}));
    EXPECT_EQ(mesh.side(1, 2), (std::set<int>{1}));
    EXPECT_EQ(mesh.side(3, 4), (std::set<int>{2}));
    mesh.expectConsistent();
    // A positive area shows that the corners are still counter-clockwise. The unit square is split
    // into two halves of 0.5.
    EXPECT_GT(mesh.area(1), 0.0);
    EXPECT_GT(mesh.area(2), 0.0);
}

// Unlike in the bare square, the four sides around the swapped pair here also belong to triangles
// outside it. The swap has to replace its own id on such a side and leave the neighbour's alone.
TEST(EdgeSwap, InteriorSwapKeepsNeighbourSidesShared)
{
    HexPatch hex(2);
    SwapMesh mesh(hex.xy, hex.counts, hex.connectivity, hex.fixed);
    triaedgeswaptool tool;
    mesh.attach(tool);
    const int c = hex.centre(), r = hex.id(1, 0), up = hex.id(0, 1), down = hex.id(1, -1);
    ASSERT_EQ(tool.swapEdge(c, r), 0);
    mesh.expectConsistent();
    EXPECT_TRUE(mesh.side(c, r).empty());
    // Two ids on each of these sides is the exact count: a stale id left behind would make three,
    // a lost one would leave a single id.
    EXPECT_EQ(mesh.side(up, down).size(), 2u);
    for (int outer : {c, r})
        for (int apex : {up, down})
            EXPECT_EQ(mesh.side(outer, apex).size(), 2u);
    // One swap moves four valences by one. From six triangles each, the ends c and r drop to 5 and
    // the apexes up and down rise to 7, so the sum is unchanged.
    EXPECT_EQ(mesh.valence(c), 5);
    EXPECT_EQ(mesh.valence(r), 5);
    EXPECT_EQ(mesh.valence(up), 7);
    EXPECT_EQ(mesh.valence(down), 7);
    for (const auto& [id, e] : mesh.elements)
        EXPECT_GT(mesh.area(id), 0.0) << id;
}

// Each case fails a different precondition of the swap: two triangles on the side, valid ids, no
// quad, records for the apexes, and no side between the apexes yet. A refusal must come before the
// first write, as a half-done swap would leave elements, node lists and sides contradicting each
// other.
TEST(EdgeSwap, ImpossibleSwapsChangeNothing)
{
    struct Case {
        const char* what;
        std::vector<double> xy;
        std::vector<int> counts;
        std::vector<int> connectivity;
        int a, b;
        int dropNode;  // removed from the node map first (0: none)
    };
    const std::vector<Case> cases = {
        {"boundary side", kSquare, {3, 3}, kSquareAlong13, 1, 2, 0},
        {"not an edge", kSquare, {3, 3}, kSquareAlong13, 2, 4, 0},
        {"zero node", kSquare, {3, 3}, kSquareAlong13, 0, 3, 0},
        {"triangle beside a quad", {0, 0, 1, 0, 1, 1, 0, 1, 2, 0}, {3, 4}, {1, 5, 2, 0, 1, 2, 3, 4}, 1, 2, 0},
        {"apex without a record", kSquare, {3, 3}, kSquareAlong13, 1, 3, 4},
        // Node 4 inside triangle 1-2-3: swapping 1-4 would double side 2-3.
        {"apexes joined already", {0, 0, 3, 0, 0, 3, 1, 1}, {3, 3, 3}, {1, 2, 4, 0, 2, 3, 4, 0, 3, 1, 4, 0}, 1, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwapMesh mesh(c.xy, c.counts, c.connectivity);
        if (c.dropNode)
            mesh.nodes.erase(c.dropNode);
        triaedgeswaptool tool;
        mesh.attach(tool);
        const auto before = triangles(mesh);
        // The number of sides is compared as well, because a refused swap could leave the
        // triangles intact and still add or drop an entry in the edge map.
        const size_t edgeCount = mesh.edges.size();
        EXPECT_EQ(tool.swapEdge(c.a, c.b), 1);
        EXPECT_EQ(triangles(mesh), before);
        EXPECT_EQ(mesh.edges.size(), edgeCount);
        // With node 4 erased the elements still name it, so the mesh is inconsistent by setup and
        // the check would fail whatever the swap did.
        if (!c.dropNode)
            mesh.expectConsistent();
    }
}

// ---- valency pass ----------------------------------------------------------

TEST(ValencyPass, RegularPatchIsLeftAlone)
{
    HexPatch hex(3);
    SwapMesh mesh(hex.xy, hex.counts, hex.connectivity, hex.fixed);
    const auto before = triangles(mesh);
    triaedgeswaptool tool;
    mesh.attach(tool);
    tool.classifyNodesByValence();
    EXPECT_EQ(tool.getLowValenceCount(), 0);
    EXPECT_EQ(tool.getHighValenceCount(), 0);
    EXPECT_EQ(vs_edgeswap::EdgeSwapToMinimizeValencyGradient(nullptr, mesh.nodes, mesh.elements, mesh.edges,
                                                              static_cast<int>(mesh.ids.size()), mesh.ids.data()),
              0);
    EXPECT_EQ(triangles(mesh), before);
}

// The sides opposite the centre lie on the boundary with one triangle each, which is a case that
// swapEdge refuses. Being on the low-valence list therefore does not mean that a swap exists.
TEST(ValencyPass, FiveTriangleNodeIsListedButNotSwapped)
{
    // A free centre in a fan of five triangles; one ring node is free too
    // (valence 2, listed low, no side qualifies).
    std::vector<double> xy = {0, 0};
    std::vector<int> counts, connectivity;
    for (int k = 0; k < 5; ++k) {
        xy.push_back(std::cos(2 * M_PI * k / 5));
        xy.push_back(std::sin(2 * M_PI * k / 5));
        counts.push_back(3);
        // Ring nodes have ids 2 to 6, and the modulo closes the fan: k = 0 gives (1, 2, 3) and k =
        // 4 gives (1, 6, 2).
        connectivity.insert(connectivity.end(), {1, 2 + k, 2 + (k + 1) % 5, 0});
    }
    SwapMesh mesh(xy, counts, connectivity, {3, 4, 5, 6});
    triaedgeswaptool tool;
    mesh.attach(tool);
    tool.classifyNodesByValence();
    ASSERT_EQ(tool.getLowValenceCount(), 2);
    EXPECT_EQ(tool.getLowValenceNodes()[0], 1);
    EXPECT_EQ(tool.getLowValenceNodes()[1], 2);
    // Starting from -1 shows that the search itself writes the zeros. It returns 0 even when it
    // finds nothing, so callers must look at the two ids to know whether there is a swap.
    int s1 = -1, s2 = -1;
    EXPECT_EQ(tool.findSwapAtLowValenceNode(1, s1, s2), 0);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
    const auto before = triangles(mesh);
    EXPECT_EQ(tool.minimizeValencyGradient(), 0);
    EXPECT_EQ(triangles(mesh), before);
}

// The centre of a radius-3 patch brought to four triangles by swapping two
// of its opposite edges away.
struct FourValentCentre : HexPatch {
    // Sets just the radius. The two swaps that take the centre down to four triangles are made by
    // the tests themselves.
    FourValentCentre() : HexPatch(3) {}
};

TEST(ValencyPass, FourTriangleNodeGetsTheSwapBack)
{
    FourValentCentre hex;
    SwapMesh mesh(hex.xy, hex.counts, hex.connectivity, hex.fixed);
    triaedgeswaptool tool;
    mesh.attach(tool);
    const int c = hex.centre();
    ASSERT_EQ(tool.swapEdge(c, hex.id(1, 0)), 0);
    // The two swaps have no apex in common: the first raises (0, 1) and (1, -1) to seven
    // triangles, the second (-1, 1) and (0, -1). These four are now the whole ring of the centre.
    ASSERT_EQ(tool.swapEdge(c, hex.id(-1, 0)), 0);
    ASSERT_EQ(mesh.valence(c), 4);

    int s1 = 0, s2 = 0;
    EXPECT_EQ(tool.findSwapAtLowValenceNode(c, s1, s2), 0);
    ASSERT_NE(s1, 0);
    ASSERT_NE(s2, 0);
    // The chosen side is opposite the centre and its ends have six or more.
    const std::set<int> around = mesh.elementsOf(c);
    bool opposite = false;
    for (int e : around) {
        const ElementRecord& t = mesh.elements.at(e);
        const int* end = t.nodes + 3;
        opposite = opposite || (std::find(t.nodes, end, s1) != end && std::find(t.nodes, end, s2) != end);
    }
    EXPECT_TRUE(opposite);
    EXPECT_GE(mesh.valence(s1), 6);
    EXPECT_GE(mesh.valence(s2), 6);
    // The centre is an apex of the chosen side, so this swap gives it a triangle, 4 + 1 = 5, and
    // takes one from each end of the side.
    ASSERT_EQ(tool.swapEdge(s1, s2), 0);
    EXPECT_EQ(mesh.valence(c), 5);
    mesh.expectConsistent();
}

// The preparing tool lives in its own block, so it is gone before the run works on the same
// containers.
TEST(ValencyPass, PassBringsValencesTowardsSix)
{
    FourValentCentre hex;
    SwapMesh mesh(hex.xy, hex.counts, hex.connectivity, hex.fixed);
    {
        triaedgeswaptool tool;
        mesh.attach(tool);
        ASSERT_EQ(tool.swapEdge(hex.centre(), hex.id(1, 0)), 0);
        ASSERT_EQ(tool.swapEdge(hex.centre(), hex.id(-1, 0)), 0);
    }
    // Sums the distance from six over the free nodes. Fixed nodes are left out, since a node on
    // the rim has fewer triangles without being irregular. The two swaps add 2 at the centre, 1 at
    // each of its two former neighbours and 1 at each of the four apexes, 8 in all when these
    // nodes are free.
    auto deviation = [&] {
        int sum = 0;
        for (const auto& [id, record] : mesh.nodes)
            if (!record->isFixed())
                sum += std::abs(record->getElementCount() - 6);
        return sum;
    };
    const int before = deviation();
    EXPECT_EQ(vs_edgeswap::EdgeSwapToMinimizeValencyGradient(nullptr, mesh.nodes, mesh.elements, mesh.edges,
                                                              static_cast<int>(mesh.ids.size()), mesh.ids.data()),
              0);
    mesh.expectConsistent();
    EXPECT_LT(deviation(), before);
    EXPECT_GE(mesh.valence(hex.centre()), 5);
    for (const auto& [id, e] : mesh.elements)
        EXPECT_GT(mesh.area(id), 0.0) << id;
}

TEST(ValencyPass, RingListsDistinctNeighboursOnce)
{
    HexPatch hex(1);
    SwapMesh mesh(hex.xy, hex.counts, hex.connectivity, hex.fixed);
    triaedgeswaptool tool;
    mesh.attach(tool);
    // The buffer has three places per triangle, 3 * 6 = 18, although the six triangles yield just
    // six distinct neighbours. The caller has to provide the room.
    int ring[18] = {};
    int count = 0;
    ASSERT_EQ(tool.collectNodeRing(hex.centre(), ring, count), 0);
    ASSERT_EQ(count, 6);
    std::set<int> distinct(ring, ring + count);
    EXPECT_EQ(distinct.size(), 6u);
    EXPECT_EQ(distinct.count(hex.centre()), 0u);
    EXPECT_EQ(tool.collectNodeRing(99, ring, count), 1);
    // A regular centre is no high-valence case.
    int s1 = -1, s2 = -1;
    // The ring size is given as a literal because count was also the output argument of the failed
    // call above.
    EXPECT_EQ(tool.findSwapAtHighValenceNode(hex.centre(), ring, 6, s1, s2), 0);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
}

TEST(ValencyPass, SevenTriangleNodeSwapsTheSideBetweenTwoFiveTriangleApexes)
{
    // Swapping centre-(1, 0) away leaves (0, 1) and (1, -1) with seven
    // triangles, joined by a side whose apexes (the centre and (1, 0)) have
    // five: the only candidate at (0, 1).
    HexPatch hex(3);
    SwapMesh mesh(hex.xy, hex.counts, hex.connectivity, hex.fixed);
    triaedgeswaptool tool;
    mesh.attach(tool);
    const int c = hex.centre(), r = hex.id(1, 0), up = hex.id(0, 1), down = hex.id(1, -1);
    ASSERT_EQ(tool.swapEdge(c, r), 0);
    ASSERT_EQ(mesh.valence(up), 7);
    std::vector<int> ring(3 * 7);
    int count = 0;
    ASSERT_EQ(tool.collectNodeRing(up, ring.data(), count), 0);
    EXPECT_EQ(count, 7);
    int s1 = 0, s2 = 0;
    EXPECT_EQ(tool.findSwapAtHighValenceNode(up, ring.data(), count, s1, s2), 0);
    EXPECT_EQ(s1, up);
    EXPECT_EQ(s2, down);
    // The pass swaps it back: the regular patch again.
    EXPECT_EQ(tool.minimizeValencyGradient(), 0);
    EXPECT_EQ(mesh.side(c, r).size(), 2u);
    for (int id : {c, r, up, down})
        EXPECT_EQ(mesh.valence(id), 6) << id;
    mesh.expectConsistent();
}

// ---- stretch pass and the stretch run --------------------------------------

// A thin kite split along its long diagonal 1-3; node 2 sees a triangle of
// radius quality below 0.1 with the diagonal opposite it.
const std::vector<double> kThinKite = {-1, 0, 0, -0.1, 1, 0, 0, 0.1};

// Both triangles have a base of 2 and a height of 0.1. After the swap they share the short side
// 2-4 of length 0.2, and their longest side is about 1.005, so the quality rises while the area of
// each stays 0.1. All four nodes are fixed, which does not stop the swap.
TEST(StretchRun, SwapsTheThinPairOnAFace)
{
    qorMeshToolFactory::getInstance()->setMeshingMode(4);
    SwapMesh mesh(kThinKite, {3, 3}, kSquareAlong13, {1, 2, 3, 4});
    FlatFace face;
    // An empty map is not the same as a null one: with an empty map the stretch pass still runs,
    // while a null pointer keeps it from swapping.
    GeneratorNodeMap noNodes;
    const double worstBefore = mesh.smallestRadiusQuality();
    ASSERT_LT(worstBefore, 0.1);
    EXPECT_EQ(vs_edgeswap::EdgeSwapToImproveStretch(&face, &noNodes, mesh.nodes, mesh.elements, mesh.edges, 4,
                                                    mesh.ids.data(), 0.1),
              0);
    EXPECT_TRUE(mesh.side(1, 3).empty());
    EXPECT_EQ(mesh.side(2, 4).size(), 2u);
    mesh.expectConsistent();
    EXPECT_GT(mesh.smallestRadiusQuality(), worstBefore);
}

// The ratio comes from the base of 2 over the height of 0.3, about 6.7, well beyond the limit of
// 2.5. The limit is set in both rounds, so the check flag alone decides the outcome.
TEST(StretchRun, AspectLimitMakesATriangleStretched)
{
    // Radius quality about 0.25 (above the tolerance) and aspect ratio 6.7:
    // swapped only when the run's aspect check is on with a limit below it.
    const std::vector<double> kite = {-1, 0, 0, -0.3, 1, 0, 0, 0.3};
    for (int check = 0; check < 2; ++check) {
        SCOPED_TRACE(check);
        qorMeshToolFactory::getInstance()->setMeshingMode(4);
        qorRunState::setAspectRatioCheck(check);
        qorRunState::setMaxAspectRatio(2.5);
        SwapMesh mesh(kite, {3, 3}, kSquareAlong13, {1, 2, 3, 4});
        FlatFace face;
        GeneratorNodeMap noNodes;
        EXPECT_EQ(vs_edgeswap::EdgeSwapToImproveStretch(&face, &noNodes, mesh.nodes, mesh.elements, mesh.edges, 4,
                                                        mesh.ids.data(), 0.1),
                  0);
        EXPECT_EQ(mesh.side(1, 3).empty(), check == 1);
    }
}

// The kite is the one that does get swapped with a face, a map and mode 4, so each case differs
// from the working setup in one condition.
TEST(StretchRun, SwapsNothingWithoutFaceNodeMapOrInSomeModes)
{
    struct Case {
        const char* what;
        int mode;
        bool face, map;
    };
    const std::vector<Case> cases = {
        {"no face", 4, false, true}, {"no node map", 4, true, false}, {"surface meshing", 3, true, true},
        {"hex sweep", 5, true, true}, {"map meshing", 6, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode is kept in a shared factory instance and outlives the test, which is why the
        // tests of the stretch run set it themselves.
        qorMeshToolFactory::getInstance()->setMeshingMode(c.mode);
        SwapMesh mesh(kThinKite, {3, 3}, kSquareAlong13, {1, 2, 3, 4});
        FlatFace face;
        GeneratorNodeMap noNodes;
        const auto before = triangles(mesh);
        EXPECT_EQ(vs_edgeswap::EdgeSwapToImproveStretch(c.face ? &face : nullptr, c.map ? &noNodes : nullptr,
                                                        mesh.nodes, mesh.elements, mesh.edges, 4, mesh.ids.data(), 0.1),
                  0);
        EXPECT_EQ(triangles(mesh), before);
    }
}

TEST(StretchPass, FixedNodesTakeTheirMeshNodesPosition)
{
    SwapMesh mesh(kSquare, {3, 3}, kSquareAlong13, {1});
    FlatFace face;
    const double own[3] = {5.0, 6.0, 7.0};
    const double masterPoint[3] = {8.0, 9.0, 10.0};
    CNode* meshNode = new CNode(501, own);
    CNode* master = new CNode(502, masterPoint);
    // Both entries lead to the same mesh node, so the different results for nodes 1 and 2 come
    // from the fixed flag and not from the index.
    GeneratorNodeMap index = {{0, meshNode}, {1, meshNode}};
    triaedgeswaptool tool;
    mesh.attach(tool);
    tool.setFace(&face);
    tool.setNodeIndex(&index);
    ASSERT_EQ(tool.updateNodePositions3D(), 0);
    double p[3];
    // Node 1 is fixed and indexed: the mesh node's point.
    mesh.nodes.at(1)->getSurfacePoint(p);
    // The height tells the sources apart: the flat face gives z = 0 everywhere, so 7 can come only
    // from the mesh node and, further down, 10 only from its master.
    EXPECT_EQ(p[2], 7.0);
    // Node 2 is indexed but free: the face's point at its (u, v).
    mesh.nodes.at(2)->getSurfacePoint(p);
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(p[2], 0.0);
    // A mesh node that refers to a master gives the master's point.
    meshNode->setMasterNode(master);
    ASSERT_EQ(tool.updateNodePositions3D(), 0);
    mesh.nodes.at(1)->getSurfacePoint(p);
    EXPECT_EQ(p[2], 10.0);
    // The reference is cut before the two nodes are deleted, so neither deletion meets a link
    // between them.
    meshNode->setMasterNode(nullptr);
    // Without a face or an index nothing is computed.
    tool.setFace(nullptr);
    // The index is still set at this point, so the result 1 is due to the missing face alone.
    EXPECT_EQ(tool.updateNodePositions3D(), 1);
    delete meshNode;
    delete master;
}

// ---- untangling ------------------------------------------------------------

// Node 1 lies on side 2-3 of its triangle (1, 2, 3), which is flat; node 4
// below makes the swap of 2-3 give two proper triangles.
const std::vector<double> kFlat = {1, 0, 0, 0, 2, 0, 1, -1};
// Element 1 is (1, 2, 3) with area 0 and element 2 is (4, 3, 2) with area 1. Swapping 2-3 for 1-4
// splits the same region into two triangles of area 0.5.
const std::vector<int> kFlatPair = {1, 2, 3, 0, 4, 3, 2, 0};

TEST(Untangle, FlatTriangleAtAFixedNodeIsSwapped)
{
    SwapMesh mesh(kFlat, {3, 3}, kFlatPair, {1});
    triaedgeswaptool tool;
    mesh.attach(tool);
    int s1 = 0, s2 = 0;
    EXPECT_EQ(tool.findUntanglingSwap(mesh.elements.at(1), s1, s2), 0);
    // Compared as a set because the order in which the two ends are reported does not matter to
    // the swap.
    EXPECT_EQ(std::set<int>({s1, s2}), (std::set<int>{2, 3}));
    EXPECT_EQ(tool.untangleTriangles(true), 0);
    EXPECT_TRUE(mesh.side(2, 3).empty());
    EXPECT_GT(mesh.area(1), 0.0);
    EXPECT_GT(mesh.area(2), 0.0);
    mesh.expectConsistent();
}

// The flag true limits the pass to triangles with a fixed node. This mesh has none, so the flat
// triangle stays until the second call lifts the limit.
TEST(Untangle, RestrictionSkipsTrianglesWithoutFixedNodes)
{
    SwapMesh mesh(kFlat, {3, 3}, kFlatPair);
    triaedgeswaptool tool;
    mesh.attach(tool);
    const auto before = triangles(mesh);
    tool.untangleTriangles(true);
    EXPECT_EQ(triangles(mesh), before);
    EXPECT_EQ(tool.untangleTriangles(false), 0);
    EXPECT_TRUE(mesh.side(2, 3).empty());
}

// Without a face and a node map the stretch pass swaps nothing, so the repaired areas can only
// come from the untangling step, which needs neither.
TEST(StretchRun, UntanglesBeforeTheStretchPass)
{
    qorMeshToolFactory::getInstance()->setMeshingMode(4);
    SwapMesh mesh(kFlat, {3, 3}, kFlatPair, {1});
    EXPECT_EQ(vs_edgeswap::EdgeSwapToImproveStretch(nullptr, nullptr, mesh.nodes, mesh.elements, mesh.edges, 4,
                                                    mesh.ids.data(), 0.1),
              0);
    EXPECT_GT(mesh.area(1), 0.0);
    EXPECT_GT(mesh.area(2), 0.0);
}

// ---- failures --------------------------------------------------------------

TEST(EdgeSwapRuns, ExhaustedMemoryIsPassedOnAsTwentyEight)
{
    qorMeshToolFactory::getInstance()->setMeshingMode(4);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        SwapMesh mesh(kThinKite, {3, 3}, kSquareAlong13);
        const auto before = triangles(mesh);
        // Makes an allocation fail inside the run. The snapshot is taken beforehand, and
        // afterwards the triangles must equal it, so the failure has to surface before an element
        // is changed.
        SM_test_fail_allocation_after(1);
        try {
            if (run == 0)
                vs_edgeswap::EdgeSwapToMinimizeValencyGradient(nullptr, mesh.nodes, mesh.elements, mesh.edges, 4,
                                                               mesh.ids.data());
            else
                vs_edgeswap::EdgeSwapToImproveStretch(nullptr, nullptr, mesh.nodes, mesh.elements, mesh.edges, 4,
                                                      mesh.ids.data(), 0.1);
            ADD_FAILURE() << "no error";
        } catch (qor_TeGeneralErrorType code) {
            EXPECT_EQ(code, QOR_GENERAL_NOT_ENOUGH_MEMORY);
        }
        // Reset after the catch block, so it is reached with or without an exception and the
        // injected failure does not carry over into the next round.
        SM_test_fail_allocation_after(0);
        EXPECT_EQ(triangles(mesh), before);
    }
}

// The two blocks contrast ownership. A tool set up by attach leaves the containers filled when it
// is destroyed, while one initialised with a last argument of 1 empties all three in its
// destructor.
TEST(EdgeSwapTool, OwningToolEmptiesTheContainersAndWritesRecordsBack)
{
    SwapMesh mesh(kSquare, {3, 3}, kSquareAlong13);
    {
        triaedgeswaptool tool;
        mesh.attach(tool);
        ASSERT_EQ(tool.swapEdge(1, 3), 0);
        double x[4], y[4], z[4];
        EXPECT_EQ(tool.writeNodes(4, mesh.ids.data(), x, y, z), 0);
        EXPECT_EQ(x[2], 1.0);
        EXPECT_EQ(y[2], 1.0);
        const int elementIds[2] = {1, 2}, counts[2] = {3, 3};
        int corners[8] = {};
        EXPECT_EQ(tool.writeElements(2, elementIds, counts, corners), 0);
        // The output keeps four places per element: element 1 fills places 0 to 2 with (1, 2, 4),
        // and element 2 starts at place 4 with node 2.
        EXPECT_EQ(corners[2], 4);
        EXPECT_EQ(corners[4], 2);
    }
    EXPECT_EQ(mesh.nodes.size(), 4u);
    {
        triaedgeswaptool tool;
        EXPECT_EQ(tool.init(&mesh.elements, &mesh.nodes, &mesh.edges, 1), 0);
    }
    EXPECT_TRUE(mesh.nodes.empty());
    EXPECT_TRUE(mesh.elements.empty());
    EXPECT_TRUE(mesh.edges.empty());
}

// A pair stands for an undirected edge, so (3, 1) counts as a duplicate of (1, 3) and (4, 2)
// removes (2, 4). A result of 1 reports that the list was not changed.
TEST(EdgeSwapTool, PairListKeepsOnePairPerEdge)
{
    SwapMesh mesh(kSquare, {3, 3}, kSquareAlong13);
    triaedgeswaptool tool;
    mesh.attach(tool);
    EXPECT_EQ(tool.addPair(1, 3), 0);
    EXPECT_EQ(tool.addPair(3, 1), 1);
    EXPECT_EQ(tool.addPair(2, 4), 0);
    EXPECT_EQ(tool.getPairCount(), 2);
    int* copy = tool.copyPairs();
    ASSERT_NE(copy, nullptr);
    // The copy is a flat list in insertion order, {1, 3, 2, 4}, so the second pair sits at places
    // 2 and 3.
    EXPECT_EQ(copy[2], 2);
    EXPECT_EQ(copy[3], 4);
    // The copy belongs to the caller and goes back through SM_free; the tool's own list stays
    // usable afterwards.
    SM_free(copy);
    EXPECT_EQ(tool.removePair(4, 2), 0);
    EXPECT_EQ(tool.removePair(4, 2), 1);
    EXPECT_EQ(tool.getPairCount(), 1);
}

}  // namespace
