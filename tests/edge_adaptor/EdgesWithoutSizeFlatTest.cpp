// Edges meshed through the flat qorMeshEdges on the reference host, before
// any face run and without an edge size of their own: a closed edge gets a
// mesh a face can stand on, and an edge the host's answers break keeps no
// mesh that a later request could take for a finished one.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "FaceMeshAudit.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

using EdgeChainPoint = std::array<double, 3>;

std::vector<EdgeChainPoint> flatEdgeChain(int edgeId)
{
    const int n = qorQueryNumEdgeNodes(edgeId);
    if (n <= 0)
        return {};
    std::vector<int> ids(static_cast<size_t>(n) + 1), extra(static_cast<size_t>(n) + 1);
    std::vector<double> xyz(3 * (static_cast<size_t>(n) + 1));
    const int got = qorQueryEdgeNodes(edgeId, ids.data(), xyz.data(), extra.data());
    std::vector<EdgeChainPoint> chain;
    for (int i = 0; i < got && i < n; ++i)
        chain.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
    return chain;
}

struct ClosedEdgeCase {
    const char* name;
    qorhost::ReferenceGeometry (*model)();
    // Its faces mesh under the plate's options and are audited in z = 0
    // (the cylinder side's are not meshed under them at all).
    bool meshFaces;
};

class EdgesWithoutSizeFlat : public ::testing::TestWithParam<ClosedEdgeCase> {
protected:
    void TearDown() override { qorEnd(); }
};

TEST_P(EdgesWithoutSizeFlat, ClosedEdgesGetThreeElementsAtLeastAndTheFacesMeshOverThem)
{
    const qorhost::ReferenceGeometry model = GetParam().model();
    qorhost::FlatRun run(model);
    ASSERT_EQ(run.init(), 0);
    std::vector<int>& edges = run.edgeIds();
    ASSERT_EQ(qorMeshEdges(static_cast<int>(edges.size()), edges.data()), 0);

    int closed = 0;
    for (const auto& edge : model.edges()) {
        if (edge.v[0] != edge.v[1])
            continue;
        ++closed;
        SCOPED_TRACE(edge.id);
        const std::vector<EdgeChainPoint> chain = flatEdgeChain(edge.id);
        // From the vertex round to it again: three elements or more.
        ASSERT_GE(chain.size(), 4u);
        for (size_t i = 1; i < chain.size(); ++i) {
            const double step = std::hypot(chain[i][0] - chain[i - 1][0], chain[i][1] - chain[i - 1][1],
                                           chain[i][2] - chain[i - 1][2]);
            EXPECT_GT(step, 1e-3) << "element " << i << " has no length";
        }
    }
    ASSERT_GT(closed, 0);
    if (!GetParam().meshFaces)
        return;

    std::vector<int>& faces = run.faceIds();
    ASSERT_EQ(qorMeshFaces(static_cast<int>(faces.size()), faces.data()), 0);
    for (int faceId : faces) {
        SCOPED_TRACE(faceId);
        const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(model, faceId);
        EXPECT_TRUE(audit.sound());
    }
}

INSTANTIATE_TEST_SUITE_P(Models, EdgesWithoutSizeFlat,
                         ::testing::Values(ClosedEdgeCase{"PlateWithCircularHole",
                                                          &qorhost::ReferenceGeometry::plateWithCircularHole, true},
                                           ClosedEdgeCase{"CylinderSide", &qorhost::ReferenceGeometry::cylinderSide,
                                                          false}),
                         [](const auto& info) { return std::string(info.param.name); });

class BrokenEdgesFlat : public ::testing::Test {
protected:
    void TearDown() override { qorEnd(); }
};

// Every vertex answers an x that is no number: the edges are refused as bad
// input (111) before they are meshed, keep no node, and a later run over the
// same edges fails again rather than answering 0 over what the first left.
TEST_F(BrokenEdgesFlat, EdgesWithVerticesOffEveryNumberKeepNoMeshAndFailAgainLater)
{
    qorhost::FlatRun run;
    auto& coordinates = run.host().vertex.on_queryCoordinates;
    coordinates = [honest = coordinates](int id, double* xyz) {
        honest(id, xyz);
        if (xyz != nullptr)
            xyz[0] = std::nan("");
    };
    ASSERT_EQ(run.init(), 0);
    std::vector<int>& edges = run.edgeIds();
    EXPECT_EQ(qorMeshEdges(static_cast<int>(edges.size()), edges.data()), 111);
    for (int edgeId : edges) {
        SCOPED_TRACE(edgeId);
        EXPECT_EQ(flatEdgeChain(edgeId).size(), 0u);
    }

    std::vector<int>& faces = run.faceIds();
    EXPECT_NE(qorMeshFaceEdges(static_cast<int>(faces.size()), faces.data()), 0);
    for (int edgeId : edges) {
        SCOPED_TRACE(edgeId);
        for (const EdgeChainPoint& p : flatEdgeChain(edgeId))
            EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
    }
}

}  // namespace

namespace {

// One vertex off every number: the edges at it are refused (111) and keep no
// node (not even the other end's vertex node), the others keep their sound
// meshes.
TEST_F(BrokenEdgesFlat, OnlyTheEdgesAtAVertexOffEveryNumberLoseTheirMesh)
{
    const qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::plateWithCircularHole();
    const int lying = model.vertices().front().id;
    qorhost::FlatRun run(model);
    auto& coordinates = run.host().vertex.on_queryCoordinates;
    coordinates = [honest = coordinates, lying](int id, double* xyz) {
        honest(id, xyz);
        if (xyz != nullptr && id == lying)
            xyz[0] = std::nan("");
    };
    ASSERT_EQ(run.init(), 0);
    std::vector<int>& edges = run.edgeIds();
    EXPECT_EQ(qorMeshEdges(static_cast<int>(edges.size()), edges.data()), 111);
    int broken = 0;
    for (const auto& edge : model.edges()) {
        SCOPED_TRACE(edge.id);
        const std::vector<EdgeChainPoint> chain = flatEdgeChain(edge.id);
        if (edge.v[0] == lying || edge.v[1] == lying) {
            ++broken;
            EXPECT_EQ(chain.size(), 0u);
            continue;
        }
        EXPECT_GE(chain.size(), 2u);
        for (const EdgeChainPoint& p : chain)
            EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
    }
    EXPECT_EQ(broken, 2);
}

}  // namespace
