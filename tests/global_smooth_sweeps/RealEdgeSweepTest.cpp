// Edge sweeps and short-segment relaxation on two adjacent faces of the
// reference box, edges meshed through the driver and faces filled with
// grids: the shared edge's nodes slide back along it, stay on its curve and
// get (u, v) on both faces that match their place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "GlobalSmoothFixture.h"
#include "IMeshEdge.h"
#include "INode.h"

namespace real_edge_sweep_test {

class RealEdgeSweep : public GlobalSmoothFixture {
protected:
    // Faces 0 and 2 of the box with their shared edge.
    void prepare(double size)
    {
        grids = meshedBox(size);
        pair = {faces[0], faces[2]};
        shared = sharedEdge(faces[0], faces[2]);
        ASSERT_NE(shared, nullptr);
        chain = nodesOf(shared);
        ASSERT_GE(chain.size(), 5u);
        first = xyzOf(chain.front());
        last = xyzOf(chain.back());
        smoother = std::make_unique<qorGlobalSmoother>();
    }

    bool build(double power = 1.0)
    {
        if (!smoother->build(2, pair.data())) return false;
        const double powers[2] = {0.0, power};
        smoother->computeLaplacianWeights(powers);
        return true;
    }

    const CaeUtils::MeshPoint& position(INode* node)
    {
        const GlobalMesh& mesh = smoother->globalMesh();
        return mesh.positions[mesh.nodeIndex.at(node->queryId())];
    }

    // Distance of a point from the straight shared edge, and its fraction
    // along it.
    double offLine(const CaeUtils::MeshPoint& p, double* fraction = nullptr)
    {
        double d[3], r[3], dd = 0.0, rd = 0.0;
        for (int c = 0; c < 3; ++c) {
            d[c] = last[c] - first[c];
            r[c] = p[c] - first[c];
            dd += d[c] * d[c];
            rd += r[c] * d[c];
        }
        const double t = rd / dd;
        if (fraction) *fraction = t;
        double off = 0.0;
        for (int c = 0; c < 3; ++c) off += (r[c] - t * d[c]) * (r[c] - t * d[c]);
        return std::sqrt(off);
    }

    // Every interior node of the shared edge lies on it, in order, and its
    // (u, v) in both face records maps onto its place.
    void expectOnEdgeWithMatchingParameters()
    {
        double previous = 0.0;
        for (size_t k = 1; k + 1 < chain.size(); ++k) {
            SCOPED_TRACE(k);
            const CaeUtils::MeshPoint& p = position(chain[k]);
            double t = 0.0;
            EXPECT_LT(offLine(p, &t), 1e-9);
            EXPECT_GT(t, previous);
            previous = t;
            for (IMeshFace* face : pair) {
                const FaceMesh& record = smoother->faceRecords().at(face->queryId());
                const auto& uv = record.uv[record.localIndex.at(chain[k]->queryId())];
                double xyz[3];
                ASSERT_EQ(CUtilMeshFace::mapPointFrom2D(face, uv[0], uv[1], xyz), 0);
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(xyz[c], p[c], 1e-6);
            }
        }
        EXPECT_LT(previous, 1.0);
    }

    std::vector<FaceGrid> grids;
    std::vector<IMeshFace*> pair;
    IMeshEdge* shared = nullptr;
    std::vector<INode*> chain;
    std::array<double, 3> first{}, last{};
};

TEST_F(RealEdgeSweep, SlidNodesReturnAlongTheSharedEdge)
{
    prepare(0.25);
    slideEdgeNodes(shared, pair, 0.35);
    // Uniform weights: inverse-distance weights taken from the slid nodes
    // would keep their uneven spacing.
    ASSERT_TRUE(build(0.0));
    ASSERT_TRUE(smoother->edgeRecords().at(shared->queryId()).isFree);

    auto spread = [&]() {
        // Largest deviation of a segment from the mean segment length.
        double total = 0.0, worst = 0.0;
        std::vector<double> lengths;
        for (size_t k = 0; k + 1 < chain.size(); ++k) {
            const auto& a = position(chain[k]);
            const auto& b = position(chain[k + 1]);
            lengths.push_back(std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                        (a[2] - b[2]) * (a[2] - b[2])));
            total += lengths.back();
        }
        for (double l : lengths) worst = std::max(worst, std::fabs(l - total / lengths.size()));
        return worst / (total / lengths.size());
    };
    const double before = spread();
    ASSERT_GT(before, 0.3);
    const std::vector<int> one = {shared->queryId()};
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(smoother->smoothEdgeNodes(one));
    EXPECT_LT(spread(), 0.5 * before);
    expectOnEdgeWithMatchingParameters();
    // The ends never move.
    EXPECT_EQ(position(chain.front()), (CaeUtils::MeshPoint{first[0], first[1], first[2]}));
    EXPECT_EQ(position(chain.back()), (CaeUtils::MeshPoint{last[0], last[1], last[2]}));

    // Local mode smooths all edges in one batch with the windowed solve.
    smoother->setLocalMode(true);
    smoother->setTargetSize(0.25);
    smoother->resetAllConvergence();
    EXPECT_TRUE(smoother->smoothEdgeNodes(one));
    expectOnEdgeWithMatchingParameters();
}

TEST_F(RealEdgeSweep, ShortSegmentsAreRelaxedOnTheEdge)
{
    prepare(0.25);
    // Node 2 pushed next to node 1: one segment of a tenth of the others.
    const std::vector<IMeshFace*> none;
    INode* moved = chain[2];
    const auto a = xyzOf(chain[1]), b = xyzOf(chain[2]);
    double spacing = 0.0;
    for (int c = 0; c < 3; ++c) spacing += (b[c] - a[c]) * (b[c] - a[c]);
    spacing = std::sqrt(spacing);
    std::array<double, 3> near{};
    for (int c = 0; c < 3; ++c) near[c] = a[c] + 0.1 * (b[c] - a[c]);
    moved->setCoordinates(near.data());
    ASSERT_TRUE(build());
    const double target = 0.8 * spacing;
    smoother->setTargetSize(target);

    std::vector<int> relaxed;
    ASSERT_TRUE(smoother->relaxShortEdges(60, relaxed));
    EXPECT_EQ(relaxed, std::vector<int>{shared->queryId()});
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
        const auto& p = position(chain[k]);
        const auto& q = position(chain[k + 1]);
        const double d =
            std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
        EXPECT_GE(d, target * (1.0 - 1e-9)) << k;
    }
    expectOnEdgeWithMatchingParameters();

    // The relaxed edge's faces, and nothing else, are handed on.
    std::vector<int> faceIds;
    ASSERT_TRUE(smoother->collectAdjacentFaces(relaxed, faceIds));
    std::vector<int> expected = {faces[0]->queryId(), faces[2]->queryId()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(faceIds, expected);
}

TEST_F(RealEdgeSweep, WriteBackPutsCurveParametersInEdgeOrder)
{
    prepare(0.25);
    slideEdgeNodes(shared, pair, 0.35);
    ASSERT_TRUE(build());
    const std::vector<int> one = {shared->queryId()};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(smoother->smoothEdgeNodes(one));
    ASSERT_TRUE(smoother->writeBack());
    double previous = -1.0;
    for (size_t k = 1; k + 1 < chain.size(); ++k) {
        SCOPED_TRACE(k);
        const auto p = xyzOf(chain[k]);
        EXPECT_EQ(p, (std::array<double, 3>{position(chain[k])[0], position(chain[k])[1], position(chain[k])[2]}));
        EXPECT_GT(chain[k]->queryThirdSize(), previous);
        previous = chain[k]->queryThirdSize();
        for (IMeshFace* face : pair) {
            const auto uv = uvOf(chain[k], face);
            double xyz[3];
            ASSERT_EQ(CUtilMeshFace::mapPointFrom2D(face, uv[0], uv[1], xyz), 0);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(xyz[c], p[c], 1e-6);
        }
    }
}

}  // namespace real_edge_sweep_test
