// Face requests through the flat interface with a layer edge on the hole
// of the plate with a circular hole: rows of quadrilaterals around the
// hole, triangles beyond, the plate's area kept; and the request without
// a layer module on the search path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "ReferenceFlatRun.h"
#include "ReferenceLayerEdges.h"
#include "qor/qor.h"

namespace {

using qorhost::FlatRun;
using qorhost::LayerEdgeSetting;

struct FlatFaceMesh {
    std::map<int, std::array<double, 3>> points;
    std::vector<std::vector<int>> elements;

    double signedArea(const std::vector<int>& corners) const
    {
        double twice = 0.0;
        for (size_t k = 0; k < corners.size(); ++k) {
            const auto& a = points.at(corners[k]);
            const auto& b = points.at(corners[(k + 1) % corners.size()]);
            twice += a[0] * b[1] - a[1] * b[0];
        }
        return 0.5 * twice;
    }
    double radius(int node) const
    {
        const auto& p = points.at(node);
        return std::hypot(p[0] - 5.0, p[1] - 5.0);
    }
};

FlatFaceMesh readFlatFace(int face)
{
    FlatFaceMesh mesh;
    const int nodes = qorQueryNumFaceNodes(face);
    std::vector<int> ids(static_cast<size_t>(std::max(nodes, 0)) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = nodes > 0 ? qorQueryFaceNodes(face, ids.data(), xyz.data(), uv.data()) : 0;
    for (int i = 0; i < got; ++i)
        mesh.points[ids[static_cast<size_t>(i)]] = {xyz[3 * static_cast<size_t>(i)],
                                                    xyz[3 * static_cast<size_t>(i) + 1],
                                                    xyz[3 * static_cast<size_t>(i) + 2]};
    const int elements = qorQueryNumFaceElements(face);
    std::vector<int> elementIds(static_cast<size_t>(std::max(elements, 0)) + 1), counts(elementIds.size()),
        corners(8 * elementIds.size());
    const int written =
        elements > 0 ? qorQueryFaceElements(face, elementIds.data(), counts.data(), corners.data()) : 0;
    for (int e = 0; e < written; ++e) {
        std::vector<int> element;
        for (int k = 0; k < counts[static_cast<size_t>(e)] && k < 8; ++k)
            element.push_back(corners[static_cast<size_t>(8 * e + k)]);
        mesh.elements.push_back(element);
    }
    return mesh;
}

// The hole's polygon area, from the hole edge's nodes around its centre.
double holePolygonArea(int edge)
{
    const int n = qorQueryNumEdgeNodes(edge);
    std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1), extra(ids.size());
    std::vector<double> xyz(3 * ids.size());
    const int got = n > 0 ? qorQueryEdgeNodes(edge, ids.data(), xyz.data(), extra.data()) : 0;
    std::map<double, std::pair<double, double>> byAngle;
    for (int i = 0; i < got; ++i) {
        const double x = xyz[3 * static_cast<size_t>(i)] - 5.0, y = xyz[3 * static_cast<size_t>(i) + 1] - 5.0;
        byAngle[std::atan2(y, x)] = {x, y};
    }
    double twice = 0.0;
    for (auto it = byAngle.begin(); it != byAngle.end(); ++it) {
        auto next = std::next(it) == byAngle.end() ? byAngle.begin() : std::next(it);
        twice += it->second.first * next->second.second - it->second.second * next->second.first;
    }
    return 0.5 * twice;
}

// The module is found through VUQE_RZA_DIR, the other search variables
// unset.
class SurfaceLayerFlatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("VUQE_RZA_DIR", QOR_TEST_BLMM_DIR, 1);
        unsetenv("OPW_ROOTS");
        unsetenv("VUQE_BASE_DIR");
    }
    void TearDown() override { qorEnd(); }
};

TEST_F(SurfaceLayerFlatTest, FourRowsOfQuadrilateralsAroundTheHoleThenTriangles)
{
    const qorhost::ReferenceGeometry plate = qorhost::ReferenceGeometry::plateWithCircularHole();
    const auto [hole, face] = qorhost::plateHoleEdgeAndFace(plate);
    FlatRun run(plate);
    // Heights 0.1, 0.12, 0.144, 0.1728.
    qorhost::installLayerEdges(run.host(), {{{hole, face}, LayerEdgeSetting{1, 4, 0.1, 1.2}}});
    ASSERT_EQ(run.init(), 0);
    ASSERT_EQ(run.run(FlatRun::Kind::Faces).code, 0);

    const FlatFaceMesh mesh = readFlatFace(face);
    std::vector<const std::vector<int>*> quads, triangles;
    for (const auto& e : mesh.elements)
        (e.size() == 4 ? quads : triangles).push_back(&e);
    ASSERT_FALSE(quads.empty());
    ASSERT_FALSE(triangles.empty());
    ASSERT_EQ(quads.size() % 4, 0u);
    const size_t segments = quads.size() / 4;

    // Row k of a quadrilateral: its inner nodes on row k, outer on row k+1,
    // rows at the summed heights along the mitre of the hole's polygon.
    const double sums[] = {0.0, 0.1, 0.22, 0.364, 0.5368};
    const double mitre = 1.0 / std::cos(M_PI / static_cast<double>(segments));
    auto rowOf = [&](int node) {
        for (int k = 0; k <= 4; ++k) {
            const double inner = 2.0 * std::cos(M_PI / static_cast<double>(segments));
            const double low = k == 0 ? inner : 2.0 + sums[k];
            const double high = k == 0 ? 2.0 : 2.0 + sums[k] * mitre;
            if (mesh.radius(node) > low - 1e-9 && mesh.radius(node) < high + 1e-9)
                return k;
        }
        return -1;
    };
    std::vector<size_t> perRow(4, 0);
    for (const auto* q : quads) {
        std::multiset<int> rows;
        for (int node : *q)
            rows.insert(rowOf(node));
        const int k = *rows.begin();
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 4);
        EXPECT_EQ(rows.count(k), 2u);
        EXPECT_EQ(rows.count(k + 1), 2u);
        ++perRow[static_cast<size_t>(k)];
    }
    for (size_t row : perRow)
        EXPECT_EQ(row, segments);
    // Triangles lie beyond the last row.
    for (const auto* t : triangles)
        for (int node : *t)
            EXPECT_GT(mesh.radius(node), 2.0 + sums[4] - 1e-9);

    // One orientation, and the areas sum to the plate's.
    double sum = 0.0;
    const double sign = mesh.signedArea(*quads.front()) > 0.0 ? 1.0 : -1.0;
    for (const auto& e : mesh.elements) {
        EXPECT_GT(sign * mesh.signedArea(e), 0.0);
        sum += sign * mesh.signedArea(e);
    }
    EXPECT_NEAR(sum, 100.0 - holePolygonArea(hole), 1e-9);
}

TEST_F(SurfaceLayerFlatTest, WithoutTheModuleTheFaceKeepsItsTriangles)
{
    unsetenv("VUQE_RZA_DIR");
    const qorhost::ReferenceGeometry plate = qorhost::ReferenceGeometry::plateWithCircularHole();
    const auto [hole, face] = qorhost::plateHoleEdgeAndFace(plate);
    FlatRun run(plate);
    qorhost::installLayerEdges(run.host(), {{{hole, face}, LayerEdgeSetting{1, 4, 0.1, 1.2}}});
    ASSERT_EQ(run.init(), 0);
    ASSERT_EQ(run.run(FlatRun::Kind::Faces).code, 0);
    const FlatFaceMesh mesh = readFlatFace(face);
    ASSERT_FALSE(mesh.elements.empty());
    double sum = 0.0;
    for (const auto& e : mesh.elements) {
        EXPECT_EQ(e.size(), 3u);
        sum += std::fabs(mesh.signedArea(e));
    }
    EXPECT_NEAR(sum, 100.0 - holePolygonArea(hole), 1e-9);
}

TEST_F(SurfaceLayerFlatTest, QuadOnlyRequestThatGetsTrianglesFails)
{
    const qorhost::ReferenceGeometry plate = qorhost::ReferenceGeometry::plateWithCircularHole();
    const auto [hole, face] = qorhost::plateHoleEdgeAndFace(plate);
    FlatRun run(plate);
    qorhost::installLayerEdges(run.host(), {{{hole, face}, LayerEdgeSetting{1, 2, 0.1, 1.0}}});
    run.host().meshOptions.on_queryQuadOnlyOption = [] { return 1; };
    ASSERT_EQ(run.init(), 0);
    EXPECT_EQ(run.run(FlatRun::Kind::Faces).code, 253);
}

TEST_F(SurfaceLayerFlatTest, LayersThatCannotBeMadeFailTheRequest)
{
    const qorhost::ReferenceGeometry plate = qorhost::ReferenceGeometry::plateWithCircularHole();
    const auto [hole, face] = qorhost::plateHoleEdgeAndFace(plate);
    FlatRun run(plate);
    // Four layers growing to 15: far past the plate's sides.
    qorhost::installLayerEdges(run.host(), {{{hole, face}, LayerEdgeSetting{1, 4, 1.0, 2.0}}});
    ASSERT_EQ(run.init(), 0);
    EXPECT_EQ(run.run(FlatRun::Kind::Faces).code, 248);
}

}  // namespace
