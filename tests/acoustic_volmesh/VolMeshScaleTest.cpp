// The volumizer mesh: its tables, the scaling to a working size chosen at
// the non-manifold edges and back, the two angles and the non-manifold test.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "VolMeshShells.h"

namespace {

const double kScaleTol = 1e-7;

std::vector<KWZVec3> scalePositions(const KWZRuvVolMesh& mesh)
{
    std::vector<KWZVec3> points;
    for (const KWZNodePtr& node : mesh.nodes)
        points.push_back(node->Position());
    return points;
}

}  // namespace

TEST(VolMeshTables, ConstructionFindsTheNonManifoldEdges)
{
    volshell::Shell plate;
    const int a = plate.node(0, 0, 0), b = plate.node(1, 0, 0), c = plate.node(1, 1, 0), d = plate.node(0, 1, 0);
    plate.tri(a, b, c);
    plate.tri(a, c, d);
    const auto flat = plate.build();
    EXPECT_TRUE(flat->nonManifoldEdges.empty());
    EXPECT_EQ(4u, flat->originalNodes.size());
    EXPECT_EQ(5u, flat->originalEdges.size());
    EXPECT_EQ(2u, flat->originalElements.size());

    const auto fins = volshell::threeFins(1.0).build();
    ASSERT_EQ(1u, fins->nonManifoldEdges.size());
    EXPECT_EQ(3u, fins->edgeElements.at(fins->nonManifoldEdges[0]).size());
    for (int flag : fins->caseEnabled)
        EXPECT_EQ(1, flag);
}

TEST(VolMeshScale, ShortestEdgeAtTheNonManifoldNodesChoosesThePowerOfTen)
{
    struct Case {
        double chain;
        bool zeroEdge;
        double factor;
    };
    // The chain edge is the shortest edge at its nodes (the fins' sides are
    // longer than 1); a far triangle with a side of 0.001 never counts.
    const Case cases[] = {{0.5, false, 10.0},   {0.02, false, 100.0}, {1.0, false, 1.0},  {3.0, false, 1.0},
                          {0.1, false, 10.0},   {0.09, false, 100.0}, {0.001, false, 1000.0},
                          {0.099999, false, 100.0}, {1e-4, false, 1e4}, {1e4, false, 1.0}, {0.5, true, 10.0}, {2.0, true, 1.0}};
    // With zero lengths: a node on the chain's first node, and three fins on
    // an edge of length 0 whose nodes all coincide (their nodes come last, so
    // the last length met is 0).
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chain << (c.zeroEdge ? " with a zero edge" : ""));
        volshell::Shell shell = volshell::threeFins(c.chain);
        shell.tri(shell.node(10, 0, 0), shell.node(10.001, 0, 0), shell.node(10, 1, 0));
        if (c.zeroEdge) {
            shell.tri(1, shell.node(0, 0, 0), shell.node(0, 0, -5));
            const int z0 = shell.node(7, 7, 7), z1 = shell.node(7, 7, 7);
            for (int k = 0; k < 3; ++k)
                shell.tri(z0, z1, shell.node(7, 7, 7));
        }
        const auto mesh = shell.build();
        const std::vector<KWZVec3> before = scalePositions(*mesh);
        mesh->SetThickness(0.1);
        EXPECT_EQ(0.1, mesh->thickness);
        mesh->ScaleUp();
        EXPECT_EQ(c.factor, mesh->scaleFactor);
        EXPECT_DOUBLE_EQ(0.1 * c.factor, mesh->thickness);
        std::vector<KWZVec3> scaled = scalePositions(*mesh);
        for (std::size_t i = 0; i < before.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_DOUBLE_EQ(before[i][k] * c.factor, scaled[i][k]);
        mesh->ScaleBack();
        const std::vector<KWZVec3> back = scalePositions(*mesh);
        for (std::size_t i = 0; i < before.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(before[i][k], back[i][k], 1e-12);
        // The thickness stays as the phases used it.
        EXPECT_DOUBLE_EQ(0.1 * c.factor, mesh->thickness);
    }
}

TEST(VolMeshScale, WithoutNonManifoldEdgesOrPositiveLengthsNothingIsScaled)
{
    // A plate with a side of 0.001: no non-manifold edge, no scaling.
    volshell::Shell plate;
    plate.tri(plate.node(0, 0, 0), plate.node(0.001, 0, 0), plate.node(0, 0.001, 0));
    // Three fins on an edge of length 0 whose other edges are also 0 long.
    volshell::Shell flat;
    const int a = flat.node(2, 2, 2), b = flat.node(2, 2, 2);
    flat.tri(a, b, flat.node(2, 2, 2));
    flat.tri(a, b, flat.node(2, 2, 2));
    flat.tri(a, b, flat.node(2, 2, 2));
    for (const volshell::Shell* shell : {&plate, &flat}) {
        const auto mesh = shell->build();
        const std::vector<KWZVec3> before = scalePositions(*mesh);
        mesh->scaleFactor = 7.0;
        mesh->SetThickness(0.25);
        mesh->ScaleUp();
        EXPECT_EQ(1.0, mesh->scaleFactor);
        EXPECT_EQ(0.25, mesh->thickness);
        mesh->ScaleBack();
        EXPECT_EQ(before, scalePositions(*mesh));
    }
}

TEST(VolMeshAngle, SignedAngleAboutTheAxisRunsFullCircle)
{
    const KWZVec3 O{0, 0, 0}, P{0, 0, 2}, N{3, 0, 0};
    const KWZNIB3DPlane L(O, P, N);
    for (double theta : {0.3, 1.0, 2.5, 3.5, 5.0, 6.0}) {
        SCOPED_TRACE(theta);
        const KWZVec3 X{2 * std::cos(theta), 2 * std::sin(theta), 0.7};
        EXPECT_NEAR(theta, KWZRuvVolMesh::SignedAngle(O, P, N, X, L, kScaleTol), 1e-12);
    }
    // Within tol of the plane the answer is pi, whatever the half-planes (the
    // plane's value is not normalised: here 6 times the distance).
    for (const KWZVec3& X : std::vector<KWZVec3>{{1, 0, 0}, {-1, 0, 5}, {1, 1e-8, 0}, {-1, -1e-8, 0}})
        EXPECT_EQ(std::numbers::pi, KWZRuvVolMesh::SignedAngle(O, P, N, X, L, kScaleTol));
    // Just outside tol the side decides.
    EXPECT_NEAR(0.0, KWZRuvVolMesh::SignedAngle(O, P, N, {1, 2e-7, 0}, L, kScaleTol), 1e-6);
    EXPECT_NEAR(2 * std::numbers::pi, KWZRuvVolMesh::SignedAngle(O, P, N, {1, -2e-7, 0}, L, kScaleTol), 1e-6);
    // A point on the axis (no half-plane) gives 0, not a NaN.
    const KWZNIB3DPlane tilted({0, 0, 0}, {1, 0, 0}, {0, 1, 1});
    EXPECT_EQ(0.0, KWZRuvVolMesh::SignedAngle(O, P, O, {1, 1, 0}, tilted, kScaleTol));
    EXPECT_EQ(0.0, KWZRuvVolMesh::SignedAngle(O, P, N, {0, 0, 1}, tilted, kScaleTol));
}

TEST(VolMeshAngle, AngleBetweenTwoDirections)
{
    struct Case {
        KWZVec3 P, Q;
        double angle;
    };
    const double pi = std::numbers::pi;
    const Case cases[] = {{{1, 0, 0}, {0, 5, 0}, pi / 2},
                          {{1, 0, 0}, {-3, 0, 0}, pi},
                          {{1, 1, 1}, {3, 3, 3}, 0.0},
                          {{0.1, 0.2, 0.3}, {0.7, 1.4, 2.1}, 0.0},
                          {{1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}, pi / 3},
                          {{0, 0, 0}, {1, 0, 0}, 0.0},
                          {{1, 0, 0}, {0, 0, 0}, 0.0}};
    const KWZVec3 O{0, 0, 0};
    for (const Case& c : cases) {
        const double a = KWZRuvVolMesh::Angle(O, c.P, c.Q);
        EXPECT_FALSE(std::isnan(a));
        EXPECT_NEAR(c.angle, a, 1e-7);
    }
    // Away from the origin.
    EXPECT_NEAR(pi / 2, KWZRuvVolMesh::Angle({5, 5, 5}, {6, 5, 5}, {5, 5, 4}), 1e-12);
}

TEST(VolMeshTables, NonManifoldEdgeByItsTwoNodes)
{
    const auto mesh = volshell::threeFins(1.0).build();
    ASSERT_EQ(1u, mesh->nonManifoldEdges.size());
    const KWZEdgePtr chain = mesh->nonManifoldEdges[0];
    EXPECT_TRUE(mesh->IsNonManifoldEdge(chain));
    // A new edge over the same two nodes, made in either direction.
    EXPECT_TRUE(mesh->IsNonManifoldEdge(KWZCftMake<KWZNIB3DEdge>(chain->First(), chain->Second())));
    EXPECT_TRUE(mesh->IsNonManifoldEdge(KWZCftMake<KWZNIB3DEdge>(chain->Second(), chain->First())));
    int others = 0;
    for (const KWZEdgePtr& edge : mesh->edges)
        if (!(edge == chain)) {
            EXPECT_FALSE(mesh->IsNonManifoldEdge(edge));
            ++others;
        }
    EXPECT_EQ(6, others);
    // Same positions, other nodes.
    EXPECT_FALSE(mesh->IsNonManifoldEdge(
        KWZCftMake<KWZNIB3DEdge>(KWZMakeNode(chain->First()->Position()), chain->Second())));
    EXPECT_FALSE(mesh->IsNonManifoldEdge(KWZEdgePtr()));
    const auto flat = volshell::tetrahedron(false).build();
    EXPECT_FALSE(flat->IsNonManifoldEdge(*flat->edges.begin()));
}
