// Edge sweeps of the global smoother over hand-filled records: pieces of an
// edge, slide constraints, Laplacian weights, batches and short-segment
// relaxation.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "SweepMeshes.h"
#include "qorGlobalSmoother.h"

namespace edge_sweep_test {

using CaeUtils::MeshPoint;
using Pieces = std::vector<std::pair<uint64_t, uint64_t>>;

class EdgeSweep : public ::testing::Test {
protected:
    void TearDown() override { CFeWorkSpace::deleteInstance(); }

    // A chain of nodes 1..n at the points, one free edge (id 7) over all of
    // them with fixed ends and the further fixed nodes given.
    EdgeMesh& chain(const std::vector<MeshPoint>& points, const std::vector<int>& fixedIds = {})
    {
        sweep_meshes::fillChain(smoother, points);
        std::vector<int> ids;
        for (size_t k = 0; k < points.size(); ++k) ids.push_back(static_cast<int>(k + 1));
        GlobalMesh& mesh = smoother.globalMesh();
        mesh.fixedNodeIds = {1, static_cast<int>(points.size())};
        mesh.fixedNodeIds.insert(fixedIds.begin(), fixedIds.end());
        mesh.edgeNodeIds.insert(ids.begin(), ids.end());
        return sweep_meshes::addEdge(smoother, 7, ids);
    }

    static std::vector<MeshPoint> straight(int n, double spacing = 1.0)
    {
        std::vector<MeshPoint> points;
        for (int k = 0; k < n; ++k) points.push_back({k * spacing, 0.0, 0.0});
        return points;
    }

    qorGlobalSmoother smoother;
};

TEST_F(EdgeSweep, SplitEdgeIntoPieces)
{
    // A 270 degree arc of 9 nodes turns 34 degrees per segment; the
    // direction from node 0 to node 4 and the next segment are 84 degrees
    // apart, so node 4 ends the first piece.
    std::vector<MeshPoint> arc;
    for (int k = 0; k < 9; ++k) {
        const double a = 1.5 * 3.141592653589793 * k / 8.0;
        arc.push_back({std::cos(a), std::sin(a), 0.0});
    }
    struct Case {
        const char* name;
        std::vector<MeshPoint> points;
        std::vector<int> fixedIds;
        Pieces pieces;
    };
    const std::vector<Case> cases = {
        {"30 nodes", straight(30), {}, {{0, 15}, {15, 29}}},
        {"29 nodes", straight(29), {}, {{0, 28}}},
        {"60 nodes", straight(60), {}, {{0, 20}, {20, 40}, {40, 59}}},
        {"fixed node 11 of 30", straight(30), {11}, {{0, 10}, {10, 29}}},
        {"two nodes", straight(2), {}, {{0, 1}}},
        {"gradual turn", arc, {}, {{0, 4}, {4, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qorGlobalSmoother fresh;
        sweep_meshes::fillChain(fresh, c.points);
        std::vector<int> ids;
        for (size_t k = 0; k < c.points.size(); ++k) ids.push_back(static_cast<int>(k + 1));
        fresh.globalMesh().fixedNodeIds = {1, static_cast<int>(c.points.size())};
        fresh.globalMesh().fixedNodeIds.insert(c.fixedIds.begin(), c.fixedIds.end());
        EdgeMesh& edge = sweep_meshes::addEdge(fresh, 7, ids);
        Pieces pieces = {{99, 99}};
        fresh.splitEdgeIntoPieces(edge, pieces);
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST_F(EdgeSweep, SlideConstraintsAreUnitNormalsOfTheTangent)
{
    // Node 4's neighbours 3 and 5 lie at one place, so its tangent is the
    // x axis; the others follow their neighbours.
    EdgeMesh& edge = chain({{0, 0, 0}, {1, 2, 2}, {2, 4, 4}, {5, 5, 5}, {2, 4, 4}, {9, 0, 0}});
    edge.buildSlideConstraints(smoother.globalMesh());
    ASSERT_EQ(edge.slideConstraints.size(), 6u);
    EXPECT_TRUE(edge.slideConstraints.front().empty());
    EXPECT_TRUE(edge.slideConstraints.back().empty());
    for (size_t i = 1; i + 1 < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(edge.slideConstraints[i].size(), 2u);
        const auto& p = smoother.globalMesh().positions;
        MeshPoint d{p[i + 1][0] - p[i - 1][0], p[i + 1][1] - p[i - 1][1], p[i + 1][2] - p[i - 1][2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (length < 1e-12)
            d = {1, 0, 0};
        else
            for (double& c : d) c /= length;
        const MeshPoint& a = edge.slideConstraints[i][0];
        const MeshPoint& b = edge.slideConstraints[i][1];
        auto dot = [](const MeshPoint& x, const MeshPoint& y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
        EXPECT_NEAR(dot(a, a), 1.0, 1e-12);
        EXPECT_NEAR(dot(b, b), 1.0, 1e-12);
        EXPECT_NEAR(dot(a, b), 0.0, 1e-12);
        EXPECT_NEAR(dot(a, d), 0.0, 1e-12);
        EXPECT_NEAR(dot(b, d), 0.0, 1e-12);
    }
    // Node 4 (index 3): neighbours at one place, tangent (1, 0, 0).
    EXPECT_NEAR(edge.slideConstraints[3][0][0], 0.0, 1e-12);
    EXPECT_NEAR(edge.slideConstraints[3][1][0], 0.0, 1e-12);

    // A seam slave keeps what it has.
    edge.type = EdgeType::SEAM_SLAVE;
    edge.slideConstraints.clear();
    edge.buildSlideConstraints(smoother.globalMesh());
    EXPECT_TRUE(edge.slideConstraints.empty());
}

TEST_F(EdgeSweep, LaplacianWeights)
{
    // Nodes 1, 2, 3 at x = 0, 2, 6; node 4 on top of node 3.  Edge 8 holds
    // node 1 alone and has one face: node 1 is an open-boundary node.
    sweep_meshes::fillChain(smoother, {{0, 0, 0}, {2, 0, 0}, {6, 0, 0}, {6, 0, 0}});
    sweep_meshes::addEdge(smoother, 8, {1}, {1});
    sweep_meshes::addEdge(smoother, 9, {2, 3}, {1, 2});
    const double big = 4503599627370496.0;
    struct Case {
        double powers[2];
        std::vector<double> weights;  // rows 1: {2}; 2: {1, 3}; 3: {2, 4}; 4: {3}
    };
    const std::vector<Case> cases = {
        {{0.0, 1.0}, {1.0, 0.5, 0.25, 0.25, big, big}},
        {{2.0, 2.0}, {0.25, 0.25, 1.0 / 16, 1.0 / 16, big, big}},
        {{1.0, 0.0}, {0.5, 1, 1, 1, 1, 1}},
        {{1.5, 1.5}, {std::pow(2.0, -1.5), std::pow(2.0, -1.5), 0.125, 0.125, big, big}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.powers[0] * 10 + c.powers[1]);
        smoother.computeLaplacianWeights(c.powers);
        const std::vector<double>& w = smoother.globalMesh().weights;
        ASSERT_EQ(w.size(), c.weights.size());
        for (size_t k = 0; k < w.size(); ++k) EXPECT_DOUBLE_EQ(w[k], c.weights[k]) << k;
    }
}

TEST_F(EdgeSweep, EdgesWithoutMovableNodesConvergeAfterOneBatch)
{
    for (bool local : {false, true}) {
        SCOPED_TRACE(local);
        qorGlobalSmoother fresh;
        fresh.setLocalMode(local);
        fresh.setTargetSize(1.0);
        sweep_meshes::fillChain(fresh, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {5, 1, 0}});
        fresh.globalMesh().fixedNodeIds = {1, 2, 3, 4, 5};
        sweep_meshes::addEdge(fresh, 7, {1, 2});
        sweep_meshes::addEdge(fresh, 8, {2, 3, 4, 5});
        const double powers[2] = {1.0, 1.0};
        fresh.computeLaplacianWeights(powers);
        const std::vector<MeshPoint> before = fresh.globalMesh().positions;
        ASSERT_TRUE(fresh.smoothEdgeNodes({7, 8}));
        EXPECT_TRUE(fresh.edgeRecords().at(7).converged);
        EXPECT_TRUE(fresh.edgeRecords().at(8).converged);
        EXPECT_EQ(fresh.globalMesh().positions, before);
        // A converged edge is not visited again.
        ASSERT_TRUE(fresh.smoothEdgeNodes({7, 8}));
    }
}

TEST_F(EdgeSweep, BatchRefusesWhatItCannotSolve)
{
    chain(straight(5));
    const std::vector<MeshPoint> before = smoother.globalMesh().positions;
    // Weights not computed yet.
    EXPECT_FALSE(smoother.smoothEdgeNodes({7}));
    EXPECT_EQ(smoother.globalMesh().positions, before);
    EXPECT_FALSE(smoother.edgeRecords().at(7).converged);
    // An edge without record.
    const double powers[2] = {1.0, 1.0};
    smoother.computeLaplacianWeights(powers);
    EXPECT_FALSE(smoother.smoothEdgeNodes({7, 70}));
    EXPECT_FALSE(smoother.smoothEdgeBatch({70}));
    // An edge node the global mesh does not hold.
    smoother.edgeRecords().at(7).nodeIds.insert(smoother.edgeRecords().at(7).nodeIds.begin() + 2, 55);
    EXPECT_FALSE(smoother.smoothEdgeBatch({7}));
    EXPECT_EQ(smoother.globalMesh().positions, before);
}

TEST_F(EdgeSweep, MovedEdgeWithoutDatabaseEdgeFails)
{
    // Interior nodes bunched at one end slide along the edge; the projection
    // onto the edge's curve then finds no database edge.
    chain({{0, 0, 0}, {0.1, 0, 0}, {0.2, 0, 0}, {0.3, 0, 0}, {4, 0, 0}});
    const double powers[2] = {0.0, 0.0};
    smoother.computeLaplacianWeights(powers);
    EXPECT_FALSE(smoother.smoothEdgeNodes({7}));
    const auto& p = smoother.globalMesh().positions;
    EXPECT_GT(p[2][0], 0.5);
    for (size_t k = 0; k < p.size(); ++k) {
        EXPECT_DOUBLE_EQ(p[k][1], 0.0) << k;
        EXPECT_DOUBLE_EQ(p[k][2], 0.0) << k;
    }
    EXPECT_FALSE(smoother.edgeRecords().at(7).converged);
}

TEST_F(EdgeSweep, ShortEdgeRelaxationSkipsEdgesThatDoNotQualify)
{
    smoother.setTargetSize(0.5);
    sweep_meshes::fillChain(smoother, {{0, 0, 0}, {0.1, 0, 0}, {0.2, 0, 0}, {1, 0, 0}, {1.1, 0, 0}});
    GlobalMesh& mesh = smoother.globalMesh();
    mesh.fixedNodeIds = {1, 3, 4, 5};
    sweep_meshes::addEdge(smoother, 1, {1, 2});                 // fewer than three nodes
    sweep_meshes::addEdge(smoother, 2, {1, 2, 3}).isFree = false;  // fixed edge
    sweep_meshes::addEdge(smoother, 3, {1, 2, 3}).type = EdgeType::SEAM_SLAVE;
    sweep_meshes::addEdge(smoother, 4, {3, 4, 5});              // short segments between fixed nodes only
    const double powers[2] = {1.0, 1.0};
    smoother.computeLaplacianWeights(powers);
    const std::vector<MeshPoint> before = mesh.positions;
    std::vector<int> relaxed = {42};
    EXPECT_TRUE(smoother.relaxShortEdges(60, relaxed));
    EXPECT_TRUE(relaxed.empty());
    EXPECT_EQ(mesh.positions, before);

    EXPECT_FALSE(smoother.relaxShortEdgeList({9}, 60, relaxed));
}

TEST_F(EdgeSweep, ShortEdgeRelaxationSpreadsAPieceEvenly)
{
    smoother.setTargetSize(0.5);
    chain({{0, 0, 0}, {1, 0, 0}, {1.1, 0, 0}, {1.2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
    const double powers[2] = {0.0, 0.0};
    smoother.computeLaplacianWeights(powers);
    std::vector<int> relaxed;
    // The nodes are spread; the projection onto the curve then finds no
    // database edge, so the call answers false.
    EXPECT_FALSE(smoother.relaxShortEdgeList({7}, 60, relaxed));
    EXPECT_EQ(relaxed, std::vector<int>{7});
    const auto& p = smoother.globalMesh().positions;
    EXPECT_DOUBLE_EQ(p.front()[0], 0.0);
    EXPECT_DOUBLE_EQ(p.back()[0], 5.0);
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        EXPECT_GE(p[k + 1][0] - p[k][0], 0.5) << k;
        EXPECT_NEAR(p[k + 1][0] - p[k][0], 5.0 / 6.0, 0.05) << k;
        EXPECT_DOUBLE_EQ(p[k][1], 0.0) << k;
    }
}

TEST_F(EdgeSweep, ShortEdgeRelaxationLeavesAPieceThatStaysShort)
{
    // Two interior nodes on 1.0 of length cannot be 0.5 apart from the ends
    // and each other: the resampling fails twice and nothing moves.
    smoother.setTargetSize(0.5);
    chain({{0, 0, 0}, {0.1, 0, 0}, {0.2, 0, 0}, {1, 0, 0}});
    const double powers[2] = {1.0, 1.0};
    smoother.computeLaplacianWeights(powers);
    const std::vector<MeshPoint> before = smoother.globalMesh().positions;
    std::vector<int> relaxed;
    EXPECT_FALSE(smoother.relaxShortEdgeList({7}, 60, relaxed));
    EXPECT_EQ(relaxed, std::vector<int>{7});
    EXPECT_EQ(smoother.globalMesh().positions, before);
}


TEST_F(EdgeSweep, LargeSweepsRunInBatchesOfAtMost9999Nodes)
{
    // Edge 1 (nodes 1..n, all fixed) and edge 2 (nodes n..2n-1, interior
    // free).  Edge 2's projection fails for want of a database edge, so an
    // edge that shares its batch is never marked converged.
    for (int n : {6001, 4000}) {
        for (bool local : {false, true}) {
            SCOPED_TRACE(testing::Message() << n << (local ? " local" : ""));
            qorGlobalSmoother fresh;
            fresh.setLocalMode(local);
            std::vector<MeshPoint> points;
            for (int k = 0; k < 2 * n - 1; ++k) points.push_back({double(k), 0.0, 0.0});
            sweep_meshes::fillChain(fresh, points);
            std::vector<int> first, second;
            for (int k = 1; k <= n; ++k) first.push_back(k);
            for (int k = n; k <= 2 * n - 1; ++k) second.push_back(k);
            fresh.globalMesh().fixedNodeIds.insert(first.begin(), first.end());
            fresh.globalMesh().fixedNodeIds.insert(2 * n - 1);
            sweep_meshes::addEdge(fresh, 1, first);
            sweep_meshes::addEdge(fresh, 2, second);
            const double powers[2] = {1.0, 1.0};
            fresh.computeLaplacianWeights(powers);
            EXPECT_FALSE(fresh.smoothEdgeNodes({1, 2}));
            // 2n nodes above 9999 outside local mode: edge 1 is a batch of
            // its own, solved and converged before edge 2 fails.
            EXPECT_EQ(fresh.edgeRecords().at(1).converged, !local && 2 * n > 9999);
            EXPECT_FALSE(fresh.edgeRecords().at(2).converged);
        }
    }
}

}  // namespace edge_sweep_test
