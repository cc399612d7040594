// Feature-edge pruning: triangles enclosed by feature edges lose their
// flattest edge, scars and seams with one region on both sides are pruned,
// open tails are pruned up to the network they hang from, zig-zag chains are
// recognised, and the rebuild keeps only unpruned edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PartitionPathsFixture.h"
#include "ReferencePartitionSurfaces.h"

namespace {

// Tested against each entry of m_aiEdgeFlags. Pruning adds this bit to the edge's flags, and the
// edge stays in the feature lists until rebuildFeatureEdgesAfterPruning runs.
constexpr int kPrunedBit = 0x20;

// Returns the edges of grid row j as node pairs. i0 and i1 are node columns, so i1 may equal the
// grid size: row 4 from 0 to 3 on an 8 x 8 grid gives (36, 37), (37, 38) and (38, 39). Equal
// columns give an empty list.
std::vector<std::pair<int, int>> pruneRow(const PathsGrid& g, int j, int i0, int i1)
{
    std::vector<std::pair<int, int>> edges;
    for (int i = i0; i < i1; ++i)
        edges.emplace_back(g.at(i, j), g.at(i + 1, j));
    return edges;
}

}  // namespace

TEST_F(PartitionPathsTest, TrianglesEnclosedByFeatureEdgesLoseTheirFlattestEdge)
{
    // Square (1, 1) of a 4 x 4 grid: triangle (a, b, d) and (b, c, d) with
    // the diagonal b - d.
    const PathsGrid g(4);
    // With five nodes per row these are nodes 6, 7, 12 and 11, so the shared diagonal b - d is
    // edge 7 - 11.
    const int a = g.at(1, 1), b = g.at(2, 1), c = g.at(2, 2), d = g.at(1, 2);
    struct Case {
        const char* name;
        // Threshold handed to load. An edge becomes a strong feature when its cosine lies below
        // it, so 0.3 counts under 0.5, while -0.95 needs cosines such as -0.99.
        double cosFeatureDA;
        double ab, bd, da, bc, cd;  // 1: not a feature edge
        bool fixBD;
        std::pair<int, int> pruned;  // (-1, -1): none
        // Counts triangles that chose an edge, not edges pruned, so it can exceed the single
        // pruned edge.
        int triangles;
    };
    // The flattest side is the one with the largest cosine. In the first case 0.3 on a - b beats
    // 0.1 and 0.2. With the shared diagonal, b - d at 0.4 beats 0.1 in both triangles, giving one
    // pruned edge but two reports. In the last case the threshold angle is about 162 degrees, so
    // the pass does nothing although all three sides are features.
    const Case cases[] = {
        {"one triangle, flattest first side", 0.5, 0.3, 0.1, 0.2, 1, 1, false, {a, b}, 1},
        {"ties keep the first side", 0.5, 0.2, 0.2, 0.2, 1, 1, false, {a, b}, 1},
        {"flattest third side", 0.5, 0.1, 0.2, 0.45, 1, 1, false, {d, a}, 1},
        {"a fixed side protects", 0.5, 0.3, 0.1, 0.2, 1, 1, true, {-1, -1}, 0},
        {"two triangles share the pruned diagonal", 0.5, 0.1, 0.4, 0.1, 0.1, 0.1, false, {b, d}, 2},
        {"pass off beyond 154 degrees", -0.95, -0.99, -0.99, -0.99, 1, 1, false, {-1, -1}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets a new partitioner, so no cosines, fixed edges or pruned bits carry over
        // from the case before.
        load(g.xyz, g.tris, k.cosFeatureDA);
        // The cosines must be set after load, which builds the edges that setCos looks up, and
        // before selectFeatures, which picks features from them.
        setCos(a, b, k.ab);
        setCos(b, d, k.bd);
        setCos(d, a, k.da);
        setCos(b, c, k.bc);
        setCos(c, d, k.cd);
        if (k.fixBD)
            part().setFixedFeatureEdges({b, d});
        selectFeatures();
        // The captured log keeps growing, so its length is taken here and only the text added by
        // the pass is examined later.
        const std::string logBefore = channel1();

        part().pruneNonPhysicalTrianglesClosedByFeatureEdges();

        int nPruned = 0;
        for (const int flag : part().m_aiEdgeFlags)
            nPruned += (flag & kPrunedBit) ? 1 : 0;
        const std::string log = channel1().substr(logBefore.size());
        if (k.pruned.first < 0) {
            EXPECT_EQ(0, nPruned);
            EXPECT_EQ(std::string::npos, log.find("pruneNonPhysicalTrianglesClosedByFeatureEdges")) << log;
            continue;
        }
        EXPECT_EQ(1, nPruned);
        const int e = edge(k.pruned.first, k.pruned.second);
        EXPECT_TRUE(flags(k.pruned.first, k.pruned.second) & kPrunedBit);
        // The pruned edge keeps its feature bits.
        EXPECT_TRUE(flags(k.pruned.first, k.pruned.second) & 0x2);
        // The report names the two nodes with the smaller index first and counts from one: the
        // pair (d, a), nodes 11 and 6, is expected as "7 12".
        const int lo = std::min(k.pruned.first, k.pruned.second), hi = std::max(k.pruned.first, k.pruned.second);
        EXPECT_NE(std::string::npos, log.find("unmarking edge index : " + std::to_string(e) + " with node labels : " +
                                              std::to_string(lo + 1) + " " + std::to_string(hi + 1)))
            << log;
        // One line is expected per enclosed triangle, so the shared diagonal is reported twice
        // although its bit is set once.
        EXPECT_EQ(k.triangles, countOf(log, "unmarking edge index"));
        EXPECT_NE(std::string::npos,
                  log.find("pruneNonPhysicalTrianglesClosedByFeatureEdges = " + std::to_string(k.triangles)))
            << log;
    }
}

TEST_F(PartitionPathsTest, ScarsInsideOneRegionArePruned)
{
    struct Case {
        const char* name;
        // Column 3 of 8 ends inside the face, so the same region lies on both sides of the line.
        // Column 8 reaches the opposite border, leaving different regions above and below.
        int lineEnd;   // row 4 line from column 0 to this column
        bool fixed;    // the line given by the host instead of creased
        bool pruned;
    };
    const Case cases[] = {
        {"scar from the border into the face", 3, false, true},
        {"line across the face splits it", 8, false, false},
        {"host-fixed scar stays", 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PathsGrid g(8);
        load(g.xyz, g.tris);
        std::vector<int> pairs;
        for (const auto& [a, b] : pruneRow(g, 4, 0, c.lineEnd)) {
            if (c.fixed)
                pairs.insert(pairs.end(), {a, b});
            else
                setCos(a, b, 0.3);
        }
        // The pairs are flat node indices, two per edge, and the list is empty for creased lines.
        // It must be given before selectFeatures, which marks the host's edges.
        part().setFixedFeatureEdges(pairs);
        selectFeatures();
        const std::string logBefore = channel1();

        const bool answer = part().markUnwantedScarSeamFeatureEdges();

        EXPECT_EQ(c.pruned, answer);
        // The pass leaves one virtual face entry per triangle, even when it prunes nothing.
        EXPECT_EQ(static_cast<size_t>(part().m_nTris), part().m_aiTriVirtualFace.size());
        for (const auto& [a, b] : pruneRow(g, 4, 0, c.lineEnd))
            EXPECT_EQ(c.pruned, (flags(a, b) & kPrunedBit) != 0);
        const std::string log = channel1().substr(logBefore.size());
        EXPECT_EQ(c.pruned ? c.lineEnd : 0, countOf(log, "markUnwantedScarSeamFeatureEdges -pruning unwanted scar edge"));
        // Border edges bound the face: never pruned.
        for (const auto& [a, b] : pruneRow(g, 0, 0, 8))
            EXPECT_EQ(0, flags(a, b) & kPrunedBit);
    }
}

TEST_F(PartitionPathsTest, SeamAlongAClosedTubeIsPruned)
{
    const auto cylinder = qorhost::ReferencePartitionSurface::closedCylinder(16);
    load(cylinder.xyz, cylinder.triangleIndices());
    // The side's edges along z at angle 0 (x = 1, y = 0) form the seam.
    std::vector<int> seam;
    // The seam is found by position: both ends must lie at x = 1, y = 0. Rim edges fail this
    // because their other end sits at a different angle.
    for (int e = 0; e < part().m_nEdges; ++e) {
        const auto& ends = part().m_aaiEdgeNodes[static_cast<size_t>(e)];
        const double* p = part().m_adNodeCoords + 3 * ends[0];
        const double* q = part().m_adNodeCoords + 3 * ends[1];
        if (std::fabs(p[0] - 1.0) < 1e-9 && std::fabs(q[0] - 1.0) < 1e-9 && std::fabs(p[1]) < 1e-9 &&
            std::fabs(q[1]) < 1e-9) {
            seam.push_back(e);
            part().m_adEdgeCosDA[static_cast<size_t>(e)] = 0.3;
        }
    }
    ASSERT_EQ(2u, seam.size());
    selectFeatures();

    EXPECT_TRUE(part().markUnwantedScarSeamFeatureEdges());

    int nPruned = 0;
    for (int e = 0; e < part().m_nEdges; ++e)
        nPruned += (part().m_aiEdgeFlags[static_cast<size_t>(e)] & kPrunedBit) ? 1 : 0;
    // Counting over all edges shows that the rim edges, which separate the side from the caps,
    // were left alone.
    EXPECT_EQ(2, nPruned);
    for (const int e : seam)
        EXPECT_TRUE(part().m_aiEdgeFlags[static_cast<size_t>(e)] & kPrunedBit);
    // Side and both caps.
    EXPECT_EQ(3, part().m_nColoredVirtualFaces);
}

TEST_F(PartitionPathsTest, ScarPassReportsEdgesPrunedBefore)
{
    const PathsGrid g(4);
    load(g.xyz, g.tris);
    selectFeatures();
    // A border edge pruned by an earlier pass: the answer asks for the rebuild.
    part().m_aiEdgeFlags[static_cast<size_t>(edge(g.at(0, 0), g.at(1, 0)))] |= kPrunedBit;
    // No scar exists here, so the true answer comes only from the bit set beforehand.
    EXPECT_TRUE(part().markUnwantedScarSeamFeatureEdges());
    part().rebuildFeatureEdgesAfterPruning();
    // A 4 x 4 grid has 16 border edges, and the rebuild drops the flagged one.
    EXPECT_EQ(15, part().m_nFeatureEdges);
    expectConsistentFeatureLists();
    // The corner touched two border edges, and only the one running up the left side remains.
    EXPECT_EQ(1, incidentCount(g.at(0, 0)));
}

TEST_F(PartitionPathsTest, DanglingTailsArePrunedUpToTheNetwork)
{
    const PathsGrid g(8);
    load(g.xyz, g.tris);
    for (const auto& [a, b] : pruneRow(g, 4, 0, 3))
        setCos(a, b, 0.3);
    selectFeatures();
    // 32 border edges plus the three edges of the tail.
    ASSERT_EQ(35, part().m_nFeatureEdges);
    const std::string logBefore = channel1();

    EXPECT_TRUE(part().pruneDanglingFeatureEdgeChains());

    for (const auto& [a, b] : pruneRow(g, 4, 0, 3))
        EXPECT_TRUE(flags(a, b) & kPrunedBit);
    const std::string log = channel1().substr(logBefore.size());
    // The tail's three edges join four nodes, from (0, 4) on the border to the open tip (3, 4).
    // Being straight, it is reported as not zig-zagged and pruned all the same.
    EXPECT_NE(std::string::npos, log.find("measureVirtualEdgesJaggedness with 4 nodes")) << log;
    EXPECT_NE(std::string::npos, log.find("Virtual Edge was flagged as IS NOT zigzagged")) << log;
    // Nothing changes in the lists until the rebuild.
    EXPECT_EQ(35, part().m_nFeatureEdges);

    part().rebuildFeatureEdgesAfterPruning();

    EXPECT_EQ(32, part().m_nFeatureEdges);
    expectConsistentFeatureLists();
    // Two edges at every node means a closed loop. The junction (0, 4) had three before its tail
    // was removed.
    for (int f = 0; f < part().m_nFeatureNodes; ++f)
        EXPECT_EQ(2u, part().m_aaiFeatureNodeEdges[static_cast<size_t>(f)].size());
    // The tip has no feature edge left, so the rebuild drops it from the feature nodes.
    EXPECT_EQ(0, incidentCount(g.at(3, 4)));
    // A closed network has nothing to prune.
    EXPECT_FALSE(part().pruneDanglingFeatureEdgeChains());
}

TEST_F(PartitionPathsTest, AnIsolatedOpenLineIsPrunedWhole)
{
    // A line inside a closed surface, both ends open.
    const auto sphere = qorhost::ReferencePartitionSurface::icosphere(2);
    load(sphere.xyz, sphere.triangleIndices());
    // Three consecutive edges from node 0 through distinct nodes.
    std::vector<int> line;
    std::vector<int> nodes{0};
    for (int k = 0; k < 3; ++k) {
        for (const int e : part().queryNodeEdges(nodes.back())) {
            const auto& ends = part().m_aaiEdgeNodes[static_cast<size_t>(e)];
            const int other = ends[0] == nodes.back() ? ends[1] : ends[0];
            // Skipping nodes already on the line keeps the walk from turning back along the edge
            // it came by or closing into a loop, which would leave no open ends.
            if (std::find(nodes.begin(), nodes.end(), other) == nodes.end()) {
                line.push_back(e);
                nodes.push_back(other);
                break;
            }
        }
    }
    ASSERT_EQ(3u, line.size());
    for (const int e : line)
        part().m_adEdgeCosDA[static_cast<size_t>(e)] = 0.3;
    selectFeatures();
    // Confirms that the sphere's own edges are flatter than the threshold, so the line hangs from
    // no other network.
    ASSERT_EQ(3, part().m_nFeatureEdges);

    EXPECT_TRUE(part().pruneDanglingFeatureEdgeChains());
    part().rebuildFeatureEdgesAfterPruning();

    EXPECT_EQ(0, part().m_nFeatureEdges);
    EXPECT_EQ(0, part().m_nFeatureNodes);
    EXPECT_TRUE(part().m_mapEdgeToFeatureEdge.empty());
    // The rebuild empties the lists but keeps the pruned bits on the edges.
    for (const int e : line)
        EXPECT_TRUE(part().m_aiEdgeFlags[static_cast<size_t>(e)] & kPrunedBit);
}

TEST_F(PartitionPathsTest, ZigZagChainsAreRecognised)
{
    const PathsGrid g(4);
    load(g.xyz, g.tris);
    selectFeatures();
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;  // (x, y) of the chain's nodes
        bool zigzag;
    };
    // A zig-zag needs successive turns in opposite directions that are sharp enough. The second
    // case turns 90 degrees right, then 90 left. The fourth also alternates, but each slope is
    // about 7 degrees, so each turn is only about 14.
    const Case cases[] = {
        {"straight", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {"zig-zag", {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, true},
        {"turning one way", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false},
        {"bending back under 20 degrees", {{0, 0}, {8, 1}, {16, 0}, {24, 1}}, false},
        {"two nodes", {{0, 0}, {1, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chain's nodes: row 4 of the grid moved to the given points.
        part().m_aiFeatureNodes.clear();
        // Holds positions in m_aiFeatureNodes, not mesh node indices: 0, 1, 2, 3 stand for nodes
        // 20 to 23.
        std::vector<int> chain;
        for (const auto& [x, y] : c.points) {
            // The chain's size before the push serves as the column, so a case can hold at most
            // five points.
            const int n = g.at(static_cast<int>(chain.size()), 4);
            part().m_adNodeCoords[3 * n] = x;
            part().m_adNodeCoords[3 * n + 1] = y;
            part().m_aiFeatureNodes.push_back(n);
            chain.push_back(static_cast<int>(chain.size()));
        }
        const std::string logBefore = channel1();
        EXPECT_EQ(c.zigzag, part().measureVirtualEdgesJaggedness(chain));
        const std::string log = channel1().substr(logBefore.size());
        EXPECT_NE(std::string::npos,
                  log.find("measureVirtualEdgesJaggedness with " + std::to_string(chain.size()) + " nodes"))
            << log;
        EXPECT_NE(std::string::npos, log.find(c.zigzag ? "Virtual Edge was flagged as IS zigzagged"
                                                       : "Virtual Edge was flagged as IS NOT zigzagged"))
            << log;
        // Four nodes give two turns but one change of direction, hence a single wiggle line.
        EXPECT_EQ(c.zigzag ? 1 : 0, countOf(log, "Virtual edge wiggles @ node"));
    }
}
