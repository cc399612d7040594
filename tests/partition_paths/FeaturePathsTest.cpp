// Feature paths: open lines closed by locally strong edges or a snap to a
// nearby feature node, strong vertices left open, shadow lines from concave
// corners, continuations of host-fixed edges, seed lines on smooth closed
// surfaces, and a path step onto an edge that is a feature edge already.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "PartitionPathsFixture.h"
#include "ReferencePartitionSurfaces.h"

namespace {

// Edge flag of the edges that extend an open line, along a crease too flat for the feature
// threshold or by a snap to a feature node.
constexpr int kPathsLocallyStrong = 0x4;
// Edge flag of paths that start from a seed edge, a concave corner or a host-fixed edge, the
// starting edge included.
constexpr int kPathsShadow = 0x8;
// A node flag, read with queryNodeFlags, unlike the two edge flags above.
constexpr int kPathsConcaveCorner = 0x40;

// Edges of row j of a grid from column i0 to column i1 (i0 < i1).
std::vector<std::pair<int, int>> pathsRow(const PathsGrid& g, int j, int i0, int i1)
{
    // There is one edge for each column step, i1 - i0 in all, from left to right: row 4 from 0 to
    // 3 gives three edges, the last one ending at node (3, 4).
    std::vector<std::pair<int, int>> edges;
    for (int i = i0; i < i1; ++i)
        edges.emplace_back(g.at(i, j), g.at(i + 1, j));
    return edges;
}

std::vector<std::pair<int, int>> pathsColumn(const PathsGrid& g, int i, int j0, int j1)
{
    // The edges run upwards, j1 - j0 of them: column 4 from 0 to 4 gives four, the last one ending
    // at node (4, 4).
    std::vector<std::pair<int, int>> edges;
    for (int j = j0; j < j1; ++j)
        edges.emplace_back(g.at(i, j), g.at(i, j + 1));
    return edges;
}

}  // namespace

// A line from the left border of an 8 x 8 grid to node (3, 4) ends open in
// the flat inside.
TEST_F(PartitionPathsTest, OpenLineEndsAreClosedOnlyWhereACreaseOrAFeatureNodeLeads)
{
    struct Case {
        const char* name;
        double cosFeatureDA;
        // The line is selected only if this is at or below the threshold, hence -0.99 against
        // -0.95 in the last case.
        double lineCos;
        // 0.8 lies above the threshold of 0.5, so this crease is no feature by itself and is
        // followed only because a line ends at it. Without a value the row stays flat.
        std::optional<double> continuationCos;  // row 4 from column 3 to the right border
        bool verticalLine;                      // a strong line up column 4 from the bottom border to row 4
        int newEdges;
        const char* logLine;
    };
    // Columns 3 to 8 are five edges, so the first case adds 5. In the second, the upper end (4, 4)
    // of the vertical line is one edge away from (3, 4), and that single edge joins the two lines.
    const Case cases[] = {
        {"sub-threshold crease to the border", 0.5, 0.3, 0.8, false, 5,
         "locally strong Feature Edge found - iPreviousNode Label : 40 iNextNode Label: 41"},
        {"snap to the adjacent feature node", 0.5, 0.3, std::nullopt, true, 1,
         "Retaining Feature node Label: 41 with shortest distance"},
        {"flat inside, nothing to follow", 0.5, 0.3, std::nullopt, false, 0,
         "unconditionally strong terminal Feature to close : node labels ( 39 - 40 )"},
        {"threshold beyond 154 degrees", -0.95, -0.99, 0.8, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PathsGrid g(8);
        load(g.xyz, g.tris, c.cosFeatureDA);
        // The cosines are set before selectFeatures, because the selection picks the strong edges
        // by them.
        for (const auto& [a, b] : pathsRow(g, 4, 0, 3))
            setCos(a, b, c.lineCos);
        if (c.continuationCos)
            for (const auto& [a, b] : pathsRow(g, 4, 3, 8))
                setCos(a, b, *c.continuationCos);
        if (c.verticalLine)
            for (const auto& [a, b] : pathsColumn(g, 4, 0, 4))
                setCos(a, b, c.lineCos);
        selectFeatures();
        const int before = part().m_nFeatureEdges;
        // Cutting off this much of the report later leaves only what the pass under test has
        // written.
        const std::string logBefore = channel1();

        part().closeOpenFeatureEdgesLocallyStrong();

        EXPECT_EQ(before + c.newEdges, part().m_nFeatureEdges);
        expectConsistentFeatureLists();
        // With 9 nodes to a row, (3, 4) is node 4 x 9 + 3 = 39, which appears in the report as
        // label 40.
        const int end = g.at(3, 4);
        // An open end has one feature edge; a second one means that the line goes on from there.
        EXPECT_EQ(c.newEdges > 0 ? 2 : 1, incidentCount(end));
        if (c.continuationCos && c.newEdges > 0) {
            for (const auto& [a, b] : pathsRow(g, 4, 3, 8)) {
                EXPECT_TRUE(isFeatureEdge(a, b));
                EXPECT_TRUE(flags(a, b) & kPathsLocallyStrong);
            }
        }
        if (c.verticalLine) {
            EXPECT_TRUE(flags(end, g.at(4, 4)) & kPathsLocallyStrong);
        }
        const std::string log = channel1().substr(logBefore.size());
        if (c.logLine) {
            EXPECT_NE(std::string::npos, log.find(c.logLine)) << log;
        } else {
            // With the pass switched off, not even an attempt may be reported. The flat case
            // differs: there the attempt is reported, but it adds no edge.
            EXPECT_EQ(std::string::npos, log.find("to close")) << log;
        }
    }
}

TEST_F(PartitionPathsTest, OpenEndsAtStrongVerticesStayOpen)
{
    struct Case {
        // The values enclose both limits: 1.05 still closes and 1.1 does not, -0.45 still closes
        // and -0.5 does not.
        double defect;
        bool closes;
        const char* kind;
    };
    const Case cases[] = {
        {1.2, false, "+++++++++ unconditionally strong (spherical) vertex : node labels 40 Angle Defect 1.2"},
        {1.1, false, "+++++++++ unconditionally strong (spherical) vertex : node labels 40 Angle Defect 1.1"},
        {-0.5, false, "--------- unconditionally strong (Hyperbolic) vertex : node labels 40 Angle Defect -0.5"},
        {-0.7, false, "--------- unconditionally strong (Hyperbolic) vertex : node labels 40 Angle Defect -0.7"},
        {1.05, true, nullptr},
        {-0.45, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defect);
        const PathsGrid g(8);
        load(g.xyz, g.tris);
        for (const auto& [a, b] : pathsRow(g, 4, 0, 3))
            setCos(a, b, 0.3);
        // This is the crease that was followed in the test above, so here the defect at the end
        // node alone decides whether the line goes on.
        for (const auto& [a, b] : pathsRow(g, 4, 3, 8))
            setCos(a, b, 0.8);
        selectFeatures();
        // The defects go in after the selection and before the pass that judges the end node by
        // them.
        setAngleDefects({{g.at(3, 4), c.defect}});
        const std::string logBefore = channel1();

        part().closeOpenFeatureEdgesLocallyStrong();

        EXPECT_EQ(c.closes ? 2 : 1, incidentCount(g.at(3, 4)));
        const std::string log = channel1().substr(logBefore.size());
        if (c.kind) {
            EXPECT_NE(std::string::npos, log.find(c.kind)) << log;
        } else {
            // The bracket has to be part of the search text, because for ordinary ends the pass
            // writes "unconditionally strong terminal Feature to close".
            EXPECT_EQ(std::string::npos, log.find("unconditionally strong (")) << log;
        }
    }
}

TEST_F(PartitionPathsTest, ConcaveCornersStartShadowLines)
{
    struct Case {
        const char* name;
        double cosFeatureDA;
        // A corner needs a defect below -1: -1.5 qualifies, -1.0 itself does not.
        double defect;
        // The first edge of a path may have a cosine of at most 0.9, the limit included. Without a
        // value the edge stays flat; the corner is then still marked, but no path starts from it.
        std::optional<double> seedCos;  // edge (3, 4) - (3, 5)
        bool corner;
        int newEdges;
    };
    const Case cases[] = {
        {"seed and crease up to the border", 0.5, -1.5, 0.6, true, 4},
        {"no seed flatter than 0.9", 0.5, -1.5, std::nullopt, true, 0},
        {"seed just at 0.9", 0.5, -1.5, 0.9, true, 4},
        {"defect not below -1", 0.5, -1.0, 0.6, false, 0},
        {"pass off beyond 154 degrees", -0.95, -1.5, 0.6, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PathsGrid g(8);
        load(g.xyz, g.tris, c.cosFeatureDA);
        // The line has to stay strong at the last case's threshold of -0.95 too. Otherwise no
        // feature edge would reach the corner, and the case would not show that the pass is off.
        for (const auto& [a, b] : pathsRow(g, 4, 0, 3))
            setCos(a, b, c.cosFeatureDA < 0 ? -0.99 : 0.3);
        if (c.seedCos)
            setCos(g.at(3, 4), g.at(3, 5), *c.seedCos);
        // The crease goes on from the seed's far end (3, 5) to the top border. Its three edges and
        // the seed make up the 4 new ones.
        for (const auto& [a, b] : pathsColumn(g, 3, 5, 8))
            setCos(a, b, 0.8);
        selectFeatures();
        setAngleDefects({{g.at(3, 4), c.defect}});
        const int before = part().m_nFeatureEdges;
        const std::string logBefore = channel1();

        part().checkForShadowFeatureEdgesAtConcaveCorners();

        const int corner = g.at(3, 4);
        EXPECT_EQ(c.corner, (part().queryNodeFlags(corner) & kPathsConcaveCorner) != 0);
        EXPECT_EQ(before + c.newEdges, part().m_nFeatureEdges);
        expectConsistentFeatureLists();
        const std::string log = channel1().substr(logBefore.size());
        if (c.corner) {
            EXPECT_NE(std::string::npos, log.find("detected concave corner- AD = -1.5 @ interior node label 40  that "
                                                  "has only 1 adjacent Feature edges"))
                << log;
        }
        if (c.newEdges > 0) {
            EXPECT_TRUE(flags(corner, g.at(3, 5)) & kPathsShadow);
            for (const auto& [a, b] : pathsColumn(g, 3, 5, 8))
                EXPECT_TRUE(flags(a, b) & kPathsShadow);
            EXPECT_NE(std::string::npos,
                      log.find("findBestAvailableDASeedToStartNewFeatureEdge - Seed Edge to close : node labels ( 40 - "
                               "49 )"))
                << log;
            // The seed is reported by the line checked above, so only the three steps after it are
            // counted here.
            EXPECT_EQ(3, countOf(log, "Shadow - locally strong Feature Edge found"));
        }
    }
}

TEST_F(PartitionPathsTest, ConcaveCornerTestSkipsBorderNodes)
{
    const PathsGrid g(8);
    load(g.xyz, g.tris);
    for (const auto& [a, b] : pathsColumn(g, 3, 0, 8))
        setCos(a, b, 0.6);
    selectFeatures();
    // A border node with two feature edges (free) and a deep defect.
    setAngleDefects({{g.at(0, 4), -2.0}});
    part().checkForShadowFeatureEdgesAtConcaveCorners();
    // A defect of -2.0 is below the limit of -1, so it is the place on the border, not the defect,
    // that keeps the mark away.
    EXPECT_EQ(0, part().queryNodeFlags(g.at(0, 4)) & kPathsConcaveCorner);
}

TEST_F(PartitionPathsTest, HostFixedEdgesAreContinuedFromTheirOpenEnds)
{
    struct Case {
        const char* name;
        std::pair<int, int> fixed;  // grid (i, j) of the two ends, as indices below
        int paths;
        int newEdges;
        // This counts fixed edges, not paths: the inside case sends out two paths and still closes
        // one edge.
        int closed;
    };
    const PathsGrid g(8);
    // Row 4 has eight edges, so a fixed edge in it leaves 7: three to the left and four to the
    // right of the inside one, or seven to the right of the one at the border. An end on the
    // border already meets free feature edges and starts no path.
    const Case cases[] = {
        {"inside: a path from each end", {g.at(3, 4), g.at(4, 4)}, 2, 7, 1},
        {"touching the border: one path", {g.at(0, 4), g.at(1, 4)}, 1, 7, 1},
        {"chord between two border nodes: none", {g.at(1, 0), g.at(0, 1)}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(g.xyz, g.tris);
        part().setFixedFeatureEdges({c.fixed.first, c.fixed.second});
        selectFeatures();
        ASSERT_TRUE(flags(c.fixed.first, c.fixed.second) & 0x200);
        const int before = part().m_nFeatureEdges;
        const std::string logBefore = channel1();

        // The open-line pass leaves host-fixed ends alone.
        part().closeOpenFeatureEdgesLocallyStrong();
        EXPECT_EQ(before, part().m_nFeatureEdges);
        part().closeApplicationFixedFeatureEdges();

        // The pass uses up the given pairs, so nothing is left for a second call to continue.
        EXPECT_TRUE(part().m_aiFixedFeatureEdgePairs.empty());
        EXPECT_EQ(before + c.newEdges, part().m_nFeatureEdges);
        expectConsistentFeatureLists();
        const std::string log = channel1().substr(logBefore.size());
        EXPECT_EQ(std::string::npos, log.find("terminal Feature to close")) << log;
        EXPECT_EQ(c.paths, countOf(log, "Application given Feature Edge to close"));
        EXPECT_NE(std::string::npos,
                  log.find("total # (u-fixed only) fixed (terminal) Feature Edges attempted to close = " +
                           std::to_string(c.closed)))
            << log;
        if (c.paths > 0) {
            // The fixed edge takes the shadow bit itself once a path has started from it, next to
            // the fixed bit it keeps.
            EXPECT_TRUE(flags(c.fixed.first, c.fixed.second) & kPathsShadow);
            for (const auto& [a, b] : pathsRow(g, 4, 0, 8)) {
                EXPECT_TRUE(isFeatureEdge(a, b));
                // A node inside the row has one feature edge on either side. Taking b for the
                // first edge avoids the left border node, which also has its free edges; the right
                // border node does not come up as a.
                EXPECT_EQ(2, incidentCount(a == g.at(0, 4) ? b : a));
            }
        } else {
            EXPECT_NE(std::string::npos, log.find(" NO! This is a NOT Terminal Feature Edge")) << log;
        }
    }
}

// A seed led into a feature line: the walk's first step, taken at the line,
// goes straight back along the seed, which is a feature edge by then.  It
// stays stored once.
TEST_F(PartitionPathsTest, PathStepOntoAFeatureEdgeStoresItOnce)
{
    const PathsGrid g(8);
    load(g.xyz, g.tris);
    for (const auto& [a, b] : pathsColumn(g, 4, 4, 8))
        setCos(a, b, 0.3);
    selectFeatures();
    const int before = part().m_nFeatureEdges;
    const int seed = edge(g.at(4, 3), g.at(4, 4));

    // The path starts at (4, 3) and crosses the seed to (4, 4), the open lower end of the strong
    // column.
    part().startNewFeatureEdgePath(seed, g.at(4, 3));

    // Storing the seed a second time would give before + 2 and raise the counts at its two ends
    // from 1 and 2 to 2 and 3.
    EXPECT_EQ(before + 1, part().m_nFeatureEdges);
    expectConsistentFeatureLists();
    EXPECT_TRUE(part().m_aiEdgeFlags[static_cast<size_t>(seed)] & kPathsShadow);
    EXPECT_EQ(1, incidentCount(g.at(4, 3)));
    EXPECT_EQ(2, incidentCount(g.at(4, 4)));
}

TEST_F(PartitionPathsTest, PathsAcceptIndexZeroAndEndAtNodesWithoutCandidates)
{
    // Edge 0 joins nodes 0 and 1 of the grid; a path along the bottom row.
    const PathsGrid g(3);
    load(g.xyz, g.tris);
    selectFeatures();
    ASSERT_EQ(0, edge(0, 1));
    // The value 7 is neither an expected index nor the -1 for "none", so an output left unwritten
    // would show.
    int nextEdge = 7, nextNode = 7;
    // From edge (1, 2) at node 1 the straight border edge 0 is the one sharp
    // candidate (free edges have cosine 0).
    part().findNextFeatureEdge(edge(1, 2), 1, part().m_dCosLowerBoundDA, 2, nextEdge, nextNode);
    // Index 0 is a valid edge and a valid node. Code that treats 0 as "none" would end the path
    // one step too early.
    EXPECT_EQ(0, nextEdge);
    EXPECT_EQ(0, nextNode);
    // A node whose other edges are all inactive has no candidate.
    for (const int e : part().queryNodeEdges(0))
        part().m_aiEdgeFlags[static_cast<size_t>(e)] |= 0x100;
    part().findNextFeatureEdge(edge(0, 1), 0, part().m_dCosLowerBoundDA, 2, nextEdge, nextNode);
    // Both outputs have to be set back to -1: they still held the valid zeros of the call before,
    // which a caller would take for another step.
    EXPECT_EQ(-1, nextEdge);
    EXPECT_EQ(-1, nextNode);
}

TEST_F(PartitionPathsTest, SmoothClosedSurfacesGetSeedLoops)
{
    struct Case {
        const char* name;
        qorhost::ReferencePartitionSurface surface;
        int paths;
        // Feature edges at the start node after pruning: one loop passes through it with 2, and
        // two loops crossing there have 2 + 2 = 4.
        int startDegree;
    };
    // The surface is taken by value, so the scaling works on a copy. A tolerance in absolute
    // length could change the paths between these scales, while the expected counts are the same.
    auto scaled = [](qorhost::ReferencePartitionSurface s, double factor) {
        for (double& x : s.xyz)
            x *= factor;
        return s;
    };
    const Case cases[] = {
        {"sphere: one loop", qorhost::ReferencePartitionSurface::icosphere(2), 1, 2},
        {"sphere at scale 1e-4", scaled(qorhost::ReferencePartitionSurface::icosphere(2), 1e-4), 1, 2},
        {"sphere at scale 1e4", scaled(qorhost::ReferencePartitionSurface::icosphere(2), 1e4), 1, 2},
        {"torus: a second loop across the first", qorhost::ReferencePartitionSurface::torus(24, 12), 2, 4},
        {"torus at scale 1e-4", scaled(qorhost::ReferencePartitionSurface::torus(24, 12), 1e-4), 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.surface.xyz, c.surface.triangleIndices());
        selectFeatures();
        // These surfaces have no border and no sharp edge, so the selection finds nothing and the
        // seeding starts from empty lists.
        ASSERT_EQ(0, part().m_nFeatureEdges);
        const std::string logBefore = channel1();

        part().seedFeatureEdgesOnSmoothClosedSurface();

        // Seeding leaves this request behind because its paths may end in open tails; the test
        // carries out the pruning itself further down.
        EXPECT_TRUE(part().m_bPruneDanglingChains);
        const std::string log = channel1().substr(logBefore.size());
        EXPECT_EQ(c.paths, countOf(log, "Starting new FEdge path"));
        EXPECT_EQ(c.paths == 2 ? 1 : 0, countOf(log, "findBestSurrEdgeOrthogonalToSeed is turned ON"));
        expectConsistentFeatureLists();
        ASSERT_GT(part().m_nFeatureEdges, 0);
        // This is a mesh node index, read before pruning: a position in the feature node list
        // could change when the lists are rebuilt.
        const int start = part().m_aiFeatureNodes[0];

        // The rebuild brings the feature edge and node lists into line with what the pruning took
        // away, and is needed only if it removed something.
        if (part().pruneDanglingFeatureEdgeChains())
            part().rebuildFeatureEdgesAfterPruning();

        expectConsistentFeatureLists();
        ASSERT_GT(part().m_nFeatureEdges, 0);
        for (int f = 0; f < part().m_nFeatureNodes; ++f)
            EXPECT_GE(part().m_aaiFeatureNodeEdges[static_cast<size_t>(f)].size(), 2u) << "open end left";
        EXPECT_EQ(c.startDegree, incidentCount(start));
    }
}

TEST_F(PartitionPathsTest, SeedEdgeLiesOnThePrincipalPlane)
{
    const auto sphere = qorhost::ReferencePartitionSurface::icosphere(2);
    load(sphere.xyz, sphere.triangleIndices());
    selectFeatures();
    // The seed search measures distances from the centre and axes computed here, so this call has
    // to come first.
    part().computePrincipalComponentAxis();
    for (const int axis : {1, 2, 4}) {
        SCOPED_TRACE(axis);
        int seed = -1, start = -1;
        part().findSeedEdgeOnPrincipalPlane(seed, start, axis);
        ASSERT_GE(seed, 0);
        EXPECT_EQ(part().m_aaiEdgeNodes[static_cast<size_t>(seed)][0], start);
        // The codes 1, 2 and 4 select the X, Y and Z axis. The chosen axis is the normal of the
        // plane, which passes through the principal centre.
        const auto& a = axis == 1 ? part().m_adPrincipalAxisX : axis == 2 ? part().m_adPrincipalAxisY
                                                                          : part().m_adPrincipalAxisZ;
        // No other free edge has a smaller mean distance to the plane.
        auto mean = [&](int e) {
            double sum = 0.0;
            for (const int n : part().m_aaiEdgeNodes[static_cast<size_t>(e)]) {
                const double* p = part().m_adNodeCoords + 3 * n;
                double d = 0.0;
                for (int k = 0; k < 3; ++k)
                    d += (p[k] - part().m_adPrincipalCentre[static_cast<size_t>(k)]) * a[static_cast<size_t>(k)];
                // Taking absolute values before averaging keeps an edge that crosses the plane
                // from looking like one that lies in it: ends at +0.1 and -0.1 give 0.1, not 0.
                sum += std::fabs(d);
            }
            return sum / 2.0;
        };
        // The sphere has no feature edges yet, so each edge is a candidate. The margin of 1e-4
        // allows for edges that lie practically as close as the chosen one.
        for (int e = 0; e < part().m_nEdges; ++e)
            EXPECT_LE(mean(seed), mean(e) + 1e-4) << e;
    }
}
