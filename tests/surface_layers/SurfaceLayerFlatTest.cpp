// Face requests through the flat interface with a layer edge on the hole
// of the plate with a circular hole: rows of quadrilaterals around the
// hole, triangles beyond, the plate's area kept; and the request without
// a layer module on the search path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ReferenceFlatRun.h"
#include "ReferenceLayerEdges.h"
#include "qor/qor.h"

namespace {

using qorhost::FlatRun;
using qorhost::LayerEdgeSetting;

// One face's mesh as the flat queries return it, with positions keyed by node id because elements
// name their corners by id. An element is a list of corner ids, so its length tells a triangle (3)
// from a quadrilateral (4).
struct FlatFaceMesh {
    std::map<int, std::array<double, 3>> points;
    std::vector<std::vector<int>> elements;

    // Shoelace sum over x and y, positive for counterclockwise corners; z is ignored, so it suits
    // the flat plate but not the box's walls. The unit square (0,0), (1,0), (1,1), (0,1) adds 0 +
    // 1 + 1 + 0 = 2, halved to 1. An id missing from `points` throws from at().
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
    // Distance in the plane from (5, 5), the hole's centre; the hole itself has radius 2 in these
    // checks.
    double radius(int node) const
    {
        const auto& p = points.at(node);
        return std::hypot(p[0] - 5.0, p[1] - 5.0);
    }
};

// Asks for the counts first, sizes the buffers from them, then fetches nodes and elements. A face
// without a mesh gives an empty result, so callers assert on emptiness where it matters.
FlatFaceMesh readFlatFace(int face)
{
    FlatFaceMesh mesh;
    const int nodes = qorQueryNumFaceNodes(face);
    // A negative count is clamped to 0 so that it can't turn into a huge size, and the extra entry
    // keeps the buffers non-empty.
    std::vector<int> ids(static_cast<size_t>(std::max(nodes, 0)) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = nodes > 0 ? qorQueryFaceNodes(face, ids.data(), xyz.data(), uv.data()) : 0;
    for (int i = 0; i < got; ++i)
        mesh.points[ids[static_cast<size_t>(i)]] = {xyz[3 * static_cast<size_t>(i)],
                                                    xyz[3 * static_cast<size_t>(i) + 1],
                                                    xyz[3 * static_cast<size_t>(i) + 2]};
    const int elements = qorQueryNumFaceElements(face);
    // Corners come with a fixed stride of 8 per element whatever its real corner count: a triangle
    // at e = 2 is read from places 16, 17 and 18.
    std::vector<int> elementIds(static_cast<size_t>(std::max(elements, 0)) + 1), counts(elementIds.size()),
        corners(8 * elementIds.size());
    const int written =
        elements > 0 ? qorQueryFaceElements(face, elementIds.data(), counts.data(), corners.data()) : 0;
    for (int e = 0; e < written; ++e) {
        std::vector<int> element;
        // The bound of 8 keeps a larger reported count from reading into the next element's
        // corners.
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
    // Sorting by angle puts the nodes in counterclockwise order whatever order the query returned
    // them in, which the shoelace sum below needs. Two nodes at the same angle would count as one.
    std::map<double, std::pair<double, double>> byAngle;
    for (int i = 0; i < got; ++i) {
        const double x = xyz[3 * static_cast<size_t>(i)] - 5.0, y = xyz[3 * static_cast<size_t>(i) + 1] - 5.0;
        byAngle[std::atan2(y, x)] = {x, y};
    }
    double twice = 0.0;
    for (auto it = byAngle.begin(); it != byAngle.end(); ++it) {
        // The last node joins back to the first, closing the polygon.
        auto next = std::next(it) == byAngle.end() ? byAngle.begin() : std::next(it);
        twice += it->second.first * next->second.second - it->second.second * next->second.first;
    }
    return 0.5 * twice;
}

// The module is found through VUQE_RZA_DIR, the other search variables
// unset.
class SurfaceLayerFlatTest : public ::testing::Test {
protected:
    // Environment variables belong to the whole process. Setting them before each test means that
    // a test which unsets the module's folder doesn't affect the next one.
    void SetUp() override
    {
        setenv("VUQE_RZA_DIR", QOR_TEST_BLMM_DIR, 1);
        unsetenv("OPW_ROOTS");
        unsetenv("VUQE_BASE_DIR");
    }
    // Runs after the test body has returned, also after a failed ASSERT, so the body's local
    // FlatRun is already destroyed when qorEnd is called.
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
    // Pointers into mesh.elements, valid because `mesh` is const and its vector never reallocates.
    // Whatever isn't four-cornered is counted as a triangle.
    std::vector<const std::vector<int>*> quads, triangles;
    for (const auto& e : mesh.elements)
        (e.size() == 4 ? quads : triangles).push_back(&e);
    ASSERT_FALSE(quads.empty());
    ASSERT_FALSE(triangles.empty());
    // Four layers give four quadrilaterals per segment of the hole edge, so the number of segments
    // follows from the quadrilateral count.
    ASSERT_EQ(quads.size() % 4, 0u);
    const size_t segments = quads.size() / 4;

    // Row k of a quadrilateral: its inner nodes on row k, outer on row k+1,
    // rows at the summed heights along the mitre of the hole's polygon.
    const double sums[] = {0.0, 0.1, 0.22, 0.364, 0.5368};
    // Moving two neighbouring sides of a regular polygon outwards by h moves their common corner
    // by h / cos(pi / n). With n = 16 the factor is about 1.0196, so the last row's corners may
    // reach 2 + 0.5368 * 1.0196, about 2.547.
    const double mitre = 1.0 / std::cos(M_PI / static_cast<double>(segments));
    auto rowOf = [&](int node) {
        for (int k = 0; k <= 4; ++k) {
            // Row 0 is the hole edge itself. Its band runs from the distance of a side's midpoint,
            // 2 cos(pi / n), up to the hole's radius 2; the other rows start at their summed
            // height and end at the mitred one.
            const double inner = 2.0 * std::cos(M_PI / static_cast<double>(segments));
            const double low = k == 0 ? inner : 2.0 + sums[k];
            const double high = k == 0 ? 2.0 : 2.0 + sums[k] * mitre;
            if (mesh.radius(node) > low - 1e-9 && mesh.radius(node) < high + 1e-9)
                return k;
        }
        // A node in no band gives -1, which sorts first in the multiset below and fails the
        // ASSERT_GE there.
        return -1;
    };
    std::vector<size_t> perRow(4, 0);
    for (const auto* q : quads) {
        std::multiset<int> rows;
        for (int node : *q)
            rows.insert(rowOf(node));
        // The multiset is sorted, so its first entry is the row nearest the hole. Two corners must
        // lie on that row and two on the next.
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
    // Neither direction is required of the mesh; the first quadrilateral sets the sign and the
    // other elements must agree with it. An overturned element then shows as a negative area.
    const double sign = mesh.signedArea(*quads.front()) > 0.0 ? 1.0 : -1.0;
    for (const auto& e : mesh.elements) {
        EXPECT_GT(sign * mesh.signedArea(e), 0.0);
        sum += sign * mesh.signedArea(e);
    }
    EXPECT_NEAR(sum, 100.0 - holePolygonArea(hole), 1e-9);
}

// Missing layers are no error here: the request still returns 0 and the face comes back in
// triangles that cover the same area.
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

// Outside the layer rows the face is filled with triangles, which a request for quadrilaterals
// alone can't accept; code 253 reports it.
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

// The heights are 1, 2, 4 and 8. Unlike a missing module, layers that don't fit are an error, code
// 248.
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

// The box's faces: the bottom edge along x at y = 0 and the ids of the
// faces by the plane they lie in.
struct BoxLayerModel {
    qorhost::ReferenceGeometry box = qorhost::ReferenceGeometry::boxVolume();
    int layerEdge = 0;
    std::map<std::string, int> faces;  // "z0", "z4", "y0", "y3", "x0", "x2"

    // Finds the layer edge by its end coordinates, with exact comparison to 0; the id stays 0 if
    // no edge matches. Faces are named by their place in box.faces(), not by geometry, so the
    // names depend on that order. The areas expected further down would show a change: on the 2 x
    // 3 x 4 box they are 6 for z, 8 for y and 12 for x.
    BoxLayerModel()
    {
        std::map<int, qorhost::Point3> at;
        for (const auto& v : box.vertices())
            at[v.id] = v.p;
        for (const auto& e : box.edges()) {
            const auto& a = at[e.v[0]];
            const auto& b = at[e.v[1]];
            if (a[1] == 0 && b[1] == 0 && a[2] == 0 && b[2] == 0)
                layerEdge = e.id;
        }
        const char* names[] = {"z0", "z4", "y0", "y3", "x0", "x2"};
        for (size_t f = 0; f < box.faces().size() && f < 6; ++f)
            faces[names[f]] = box.faces()[f].id;
    }
};

// Splits each element into a fan from its first corner and adds half the length of each cross
// product, so it works in any plane. Lengths have no sign: an overturned element adds area instead
// of cancelling it. `quads` is incremented and not reset, so the caller starts it at 0.
double faceArea3d(const FlatFaceMesh& mesh, size_t* quads = nullptr)
{
    double sum = 0.0;
    for (const auto& e : mesh.elements) {
        if (quads != nullptr && e.size() == 4)
            ++*quads;
        const auto& p0 = mesh.points.at(e[0]);
        for (size_t k = 1; k + 1 < e.size(); ++k) {
            const auto& a = mesh.points.at(e[k]);
            const auto& b = mesh.points.at(e[k + 1]);
            const double u[3] = {a[0] - p0[0], a[1] - p0[1], a[2] - p0[2]};
            const double v[3] = {b[0] - p0[0], b[1] - p0[1], b[2] - p0[2]};
            const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            sum += 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        }
    }
    return sum;
}

bool hasNodeAt(const FlatFaceMesh& mesh, double x, double y, double z)
{
    for (const auto& p : mesh.points)
        if (std::fabs(p.second[0] - x) < 1e-9 && std::fabs(p.second[1] - y) < 1e-9 && std::fabs(p.second[2] - z) < 1e-9)
            return true;
    return false;
}

TEST_F(SurfaceLayerFlatTest, BoxBottomEdgeLayerPutsItsRowsOnTheWallsAtItsEnds)
{
    BoxLayerModel model;
    ASSERT_NE(model.layerEdge, 0);
    FlatRun run(model.box);
    // Heights 0.1 and 0.15.
    qorhost::installLayerEdges(run.host(), {{{model.layerEdge, model.faces["z0"]}, LayerEdgeSetting{1, 2, 0.1, 1.5}}});
    ASSERT_EQ(run.init(), 0);
    ASSERT_EQ(run.run(FlatRun::Kind::Faces).code, 0);

    const std::map<std::string, double> areas = {{"z0", 6}, {"z4", 6}, {"y0", 8}, {"y3", 8}, {"x0", 12}, {"x2", 12}};
    for (const auto& entry : areas) {
        size_t quads = 0;
        const FlatFaceMesh mesh = readFlatFace(model.faces[entry.first]);
        EXPECT_NEAR(faceArea3d(mesh, &quads), entry.second, 1e-9) << entry.first;
        // Quadrilaterals belong to the layer face alone; the walls gain nodes on their edges but
        // stay in triangles.
        EXPECT_EQ(quads > 0, entry.first == "z0") << entry.first;
    }
    // The walls at the layer edge's ends take the row nodes on their
    // bottom edges, at y = 0.1 and 0.25.
    for (const auto& [name, x] : {std::pair<std::string, double>{"x0", 0.0}, {"x2", 2.0}}) {
        const FlatFaceMesh wall = readFlatFace(model.faces[name]);
        EXPECT_TRUE(hasNodeAt(wall, x, 0.1, 0.0)) << name;
        EXPECT_TRUE(hasNodeAt(wall, x, 0.25, 0.0)) << name;
    }
}

// A face meshed by an earlier request stays out of the layers of a later
// one: the edge it shares with the layer face cannot take row nodes, so
// the layers are refused instead of leaving that face's mesh behind.
TEST_F(SurfaceLayerFlatTest, RowsAreNotPutOnAnEdgeOfAFaceMeshedEarlier)
{
    BoxLayerModel model;
    FlatRun run(model.box);
    qorhost::installLayerEdges(run.host(), {{{model.layerEdge, model.faces["z0"]}, LayerEdgeSetting{1, 2, 0.1, 1.5}}});
    ASSERT_EQ(run.init(), 0);
    int wall = model.faces["x0"];
    ASSERT_EQ(qorMeshFaces(1, &wall), 0);
    const FlatFaceMesh before = readFlatFace(wall);
    int bottom = model.faces["z0"];
    EXPECT_EQ(qorMeshFaces(1, &bottom), 248);
    const FlatFaceMesh after = readFlatFace(wall);
    // Compares corner ids in order, so a wall meshed again with other ids would be noticed even if
    // its area were the same.
    EXPECT_EQ(after.elements, before.elements);
    EXPECT_NEAR(faceArea3d(after), 12.0, 1e-9);
}

}  // namespace
