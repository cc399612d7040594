// Whole requests with boundary layers as a host makes them through the flat
// interface: the faces meshed in triangles, then the volume, with the
// project's layer module found through VUQE_RZA_DIR.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "CAppWorkSpace.h"
#include "IElement.h"
#include "IMeshVolume.h"
#include "ReferenceFlatRun.h"
#include "ReferenceVolumeLayers.h"
#include "qor/qor.h"

using qorhost::FaceLayerDefinition;
using qorhost::FlatRun;
using qorhost::ReferenceGeometry;
using qorhost::ReferenceVolumeLayers;

namespace {

using Point = std::array<double, 3>;

// One volume element as the host reads it.
struct HostElement {
    int id = 0;
    std::vector<int> nodes;
};

// The volume's mesh read back through the flat queries.
struct VolumeMesh {
    std::vector<HostElement> elements;
    std::map<int, Point> points;

    size_t countWith(size_t nodes) const
    {
        return static_cast<size_t>(std::count_if(elements.begin(), elements.end(),
                                                  [&](const HostElement& e) { return e.nodes.size() == nodes; }));
    }
};

VolumeMesh readVolume(int volumeId)
{
    VolumeMesh mesh;
    const int n = qorQueryNumVolumeElements(volumeId);
    if (n <= 0)
        return mesh;
    std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), nodes(20 * static_cast<size_t>(n));
    const int got = qorQueryVolumeElements(volumeId, ids.data(), counts.data(), nodes.data());
    std::set<int> used;
    for (int e = 0; e < got; ++e) {
        HostElement element;
        element.id = ids[static_cast<size_t>(e)];
        for (int k = 0; k < counts[static_cast<size_t>(e)] && k < 20; ++k)
            element.nodes.push_back(nodes[static_cast<size_t>(20 * e + k)]);
        used.insert(element.nodes.begin(), element.nodes.end());
        mesh.elements.push_back(element);
    }
    std::vector<int> list(used.begin(), used.end());
    std::vector<double> xyz(3 * list.size());
    qorQueryNodes(static_cast<int>(list.size()), list.data(), xyz.data());
    for (size_t k = 0; k < list.size(); ++k)
        mesh.points[list[k]] = {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]};
    return mesh;
}

// Signed volume through the divergence theorem over the element's faces,
// each face bilinear (a triangle is flat): exact for elements whose faces
// match their neighbours', so the volumes of a conforming mesh sum to the
// volume it fills.  Faces are listed outward for a positive element: a
// tetrahedron (a, b, c, d) with d on the side (b - a) x (c - a) points to,
// a wedge with its top (3, 4, 5) on that side of its bottom (0, 1, 2), a
// hexahedron likewise with (4..7) over (0..3).
double elementVolume(const VolumeMesh& mesh, const HostElement& element)
{
    static const std::vector<std::vector<int>> tet = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    static const std::vector<std::vector<int>> wedge = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
    static const std::vector<std::vector<int>> hexa = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                       {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    static const std::vector<std::vector<int>> pyramid = {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    const std::vector<std::vector<int>>* table = element.nodes.size() == 4   ? &tet
                                                 : element.nodes.size() == 5 ? &pyramid
                                                 : element.nodes.size() == 6 ? &wedge
                                                 : element.nodes.size() == 8 ? &hexa
                                                                             : nullptr;
    if (table == nullptr)
        return 0.0;
    std::vector<Point> p;
    for (int id : element.nodes)
        p.push_back(mesh.points.at(id));
    const auto cross = [](const Point& u, const Point& v) {
        return Point{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    };
    double flux = 0.0;
    for (const std::vector<int>& f : *table) {
        if (f.size() == 3) {
            const Point& a = p[static_cast<size_t>(f[0])];
            const Point& b = p[static_cast<size_t>(f[1])];
            const Point& c = p[static_cast<size_t>(f[2])];
            const Point n = cross({b[0] - a[0], b[1] - a[1], b[2] - a[2]}, {c[0] - a[0], c[1] - a[1], c[2] - a[2]});
            for (int k = 0; k < 3; ++k)
                flux += (a[k] + b[k] + c[k]) / 3.0 * n[k] / 2.0;
            continue;
        }
        // Two-point Gauss rule in each direction: exact for the cubic
        // integrand of a bilinear patch.
        const Point& a = p[static_cast<size_t>(f[0])];
        const Point& b = p[static_cast<size_t>(f[1])];
        const Point& c = p[static_cast<size_t>(f[2])];
        const Point& d = p[static_cast<size_t>(f[3])];
        const double g[2] = {0.5 - 0.5 / std::sqrt(3.0), 0.5 + 0.5 / std::sqrt(3.0)};
        for (double u : g)
            for (double v : g) {
                Point x, pu, pv;
                for (int k = 0; k < 3; ++k) {
                    x[static_cast<size_t>(k)] = (1 - u) * (1 - v) * a[k] + u * (1 - v) * b[k] + u * v * c[k] + (1 - u) * v * d[k];
                    pu[static_cast<size_t>(k)] = (1 - v) * (b[k] - a[k]) + v * (c[k] - d[k]);
                    pv[static_cast<size_t>(k)] = (1 - u) * (d[k] - a[k]) + u * (c[k] - b[k]);
                }
                const Point n = cross(pu, pv);
                flux += 0.25 * (x[0] * n[0] + x[1] * n[1] + x[2] * n[2]);
            }
    }
    return flux / 3.0;
}

// The element's faces as sorted node lists.
std::vector<std::vector<int>> facesOf(const HostElement& element)
{
    static const std::vector<std::vector<int>> tet = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}};
    static const std::vector<std::vector<int>> wedge = {{0, 1, 2}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}};
    static const std::vector<std::vector<int>> hexa = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                       {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    static const std::vector<std::vector<int>> pyramid = {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    const std::vector<std::vector<int>>* table = element.nodes.size() == 4   ? &tet
                                                 : element.nodes.size() == 5 ? &pyramid
                                                 : element.nodes.size() == 6 ? &wedge
                                                 : element.nodes.size() == 8 ? &hexa
                                                                             : nullptr;
    std::vector<std::vector<int>> faces;
    if (table == nullptr)
        return faces;
    for (const std::vector<int>& positions : *table) {
        std::vector<int> face;
        for (int k : positions)
            face.push_back(element.nodes[static_cast<size_t>(k)]);
        std::sort(face.begin(), face.end());
        faces.push_back(face);
    }
    return faces;
}

// The area the face's elements cover (a quadrilateral as two triangles).
double faceArea(int faceId)
{
    const int n = qorQueryNumFaceElements(faceId);
    if (n <= 0)
        return 0.0;
    std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), nodes(8 * static_cast<size_t>(n));
    const int got = qorQueryFaceElements(faceId, ids.data(), counts.data(), nodes.data());
    double area = 0.0;
    for (int e = 0; e < got; ++e) {
        const int k = std::min(counts[static_cast<size_t>(e)], 4);
        std::vector<double> xyz(3 * static_cast<size_t>(k));
        qorQueryNodes(k, &nodes[8 * static_cast<size_t>(e)], xyz.data());
        for (int t = 1; t + 1 < k; ++t) {
            const double* a = &xyz[0];
            const double* b = &xyz[3 * static_cast<size_t>(t)];
            const double* c = &xyz[3 * static_cast<size_t>(t + 1)];
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            area += 0.5 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        }
    }
    return area;
}

// The elements of the volume's faces as sorted node lists.
std::set<std::vector<int>> skinFacesOf(const ReferenceGeometry& model)
{
    std::set<std::vector<int>> skin;
    for (int face : model.volumes().front().faces) {
        const int n = qorQueryNumFaceElements(face);
        if (n <= 0)
            continue;
        std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), nodes(8 * static_cast<size_t>(n));
        const int got = qorQueryFaceElements(face, ids.data(), counts.data(), nodes.data());
        for (int e = 0; e < got; ++e) {
            std::vector<int> corners(nodes.begin() + 8 * e, nodes.begin() + 8 * e + std::min(counts[static_cast<size_t>(e)], 4));
            std::sort(corners.begin(), corners.end());
            skin.insert(corners);
        }
    }
    return skin;
}

// The volume mesh is closed and conforming: each element face is shared by
// two elements, or it is an element of the volume's faces, and every such
// element bounds the mesh.  Answers the element faces with their owners'
// node counts.
std::map<std::vector<int>, std::vector<size_t>> checkConforming(const VolumeMesh& mesh, const ReferenceGeometry& model)
{
    std::map<std::vector<int>, std::vector<size_t>> owners;
    for (const HostElement& element : mesh.elements)
        for (const std::vector<int>& face : facesOf(element))
            owners[face].push_back(element.nodes.size());
    std::set<std::vector<int>> boundary;
    for (const auto& [face, kinds] : owners) {
        EXPECT_LE(kinds.size(), 2u);
        if (kinds.size() == 1)
            boundary.insert(face);
    }
    EXPECT_EQ(boundary, skinFacesOf(model));
    return owners;
}

// The box's face areas in boxVolume's face order.
const double kBoxFaceAreas[6] = {6.0, 6.0, 8.0, 8.0, 12.0, 12.0};

class LayerRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("OPW_ROOTS");
        unsetenv("VUQE_BASE_DIR");
#ifdef QOR_LAYER_MODULE_DIR
        setenv("VUQE_RZA_DIR", QOR_LAYER_MODULE_DIR, 1);
#endif
    }
    void TearDown() override { unsetenv("VUQE_RZA_DIR"); }

    // Meshes the faces in triangles, then the volume; answers the volume
    // request's code.
    int meshFacesThenVolume(FlatRun& run, const ReferenceVolumeLayers& layers)
    {
        layers.install(run.host());
        EXPECT_EQ(run.init(), 0);
        EXPECT_EQ(run.run(FlatRun::Kind::Faces).code, 0);
        m_iVolume = m_zModel.volumes().front().id;
        return qorMeshVolumes(1, &m_iVolume);
    }
    int faceTriangles() const
    {
        int n = 0;
        for (int face : m_zModel.volumes().front().faces)
            n += qorQueryNumFaceElements(face);
        return n;
    }

    ReferenceGeometry m_zModel;
    int m_iVolume = 0;
};

// Layers on every face of the box: three wedges over each skin triangle,
// tetrahedra inside, conforming, all positive and filling the box.
TEST_F(LayerRequestTest, TheBoxWithLayersOnEveryFace)
{
    m_zModel = ReferenceGeometry::boxVolume();
    FlatRun run(m_zModel);
    ASSERT_EQ(meshFacesThenVolume(run, ReferenceVolumeLayers::boxEveryFace(m_zModel, {1, 3, 0.05, 1.2})), 0);
    const VolumeMesh mesh = readVolume(m_iVolume);
    const int skin = faceTriangles();
    ASSERT_GT(skin, 0);
    EXPECT_EQ(mesh.countWith(6), 3u * static_cast<size_t>(skin));
    EXPECT_GT(mesh.countWith(4), 0u);
    EXPECT_EQ(mesh.countWith(4) + mesh.countWith(6), mesh.elements.size());

    double sum = 0.0;
    int negative = 0;
    for (const HostElement& element : mesh.elements) {
        const double v = elementVolume(mesh, element);
        sum += v;
        negative += v <= 0.0 ? 1 : 0;
    }
    EXPECT_EQ(negative, 0);
    EXPECT_NEAR(sum, 24.0, 1e-9);

    // Conforming: every element face is shared by two elements or lies on
    // the skin; the envelope triangles each join one wedge and one
    // tetrahedron.
    const std::map<std::vector<int>, std::vector<size_t>> owners = checkConforming(mesh, m_zModel);
    int envelope = 0;
    for (const auto& [face, kinds] : owners) {
        if (kinds.size() == 2 && face.size() == 3 && std::count(kinds.begin(), kinds.end(), 4u) == 1) {
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 6u), 1);
            ++envelope;
        }
    }
    EXPECT_EQ(envelope, skin);
    for (size_t f = 0; f < 6; ++f)
        EXPECT_NEAR(faceArea(m_zModel.volumes().front().faces[f]), kBoxFaceAreas[f], 1e-9) << f;

    // The layer elements carry the layer flag.
    IMeshVolume* volume = CAppWorkSpace::getInstance()->findMeshVolume(m_iVolume);
    ASSERT_NE(volume, nullptr);
    int flagged = 0;
    for (IElement* element : *volume->getElementList())
        flagged += element->isFlag2() ? 1 : 0;
    EXPECT_EQ(flagged, 3 * skin);
}

// Layers on the bottom face alone: the walls get a strip of three
// quadrilaterals per bottom edge segment and stay covered.
TEST_F(LayerRequestTest, TheBoxWithLayersOnItsBottomFace)
{
    m_zModel = ReferenceGeometry::boxVolume();
    FlatRun run(m_zModel);
    ASSERT_EQ(meshFacesThenVolume(run, ReferenceVolumeLayers::boxBottomFace(m_zModel, {1, 3, 0.05, 1.2})), 0);
    const VolumeMesh mesh = readVolume(m_iVolume);
    const std::vector<int>& faces = m_zModel.volumes().front().faces;
    const int bottom = qorQueryNumFaceElements(faces[0]);
    EXPECT_EQ(mesh.countWith(6), 3u * static_cast<size_t>(bottom));
    double sum = 0.0;
    for (const HostElement& element : mesh.elements) {
        const double v = elementVolume(mesh, element);
        EXPECT_GT(v, 0.0);
        sum += v;
    }
    EXPECT_NEAR(sum, 24.0, 1e-9);
    checkConforming(mesh, m_zModel);
    // Each wall meets the bottom along one edge (boxVolume's edges: x edges
    // first, then y edges, each (j or i, k) with k = 0 the bottom): a strip
    // of three quadrilaterals per segment of that edge.
    const std::vector<std::pair<size_t, size_t>> wallEdges = {{2, 0}, {3, 2}, {4, 4}, {5, 6}};
    for (const auto& [w, e] : wallEdges) {
        const int face = faces[w];
        const int segments = qorQueryNumEdgeNodes(m_zModel.edges()[e].id) - 1;
        ASSERT_GT(segments, 0) << w;
        const int n = qorQueryNumFaceElements(face);
        std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), nodes(8 * static_cast<size_t>(n));
        qorQueryFaceElements(face, ids.data(), counts.data(), nodes.data());
        const int quads = static_cast<int>(std::count(counts.begin(), counts.end(), 4));
        EXPECT_EQ(quads, 3 * segments) << w;
        EXPECT_GT(static_cast<int>(std::count(counts.begin(), counts.end(), 3)), 0) << w;
        EXPECT_NEAR(faceArea(face), kBoxFaceAreas[w], 1e-9) << w;  // still covered
    }
}

// Layers on the cylinder's two sides: wedges over the side triangles, the
// discs get strips of quadrilaterals along their rims.
TEST_F(LayerRequestTest, TheCylinderWithLayersOnItsSides)
{
    m_zModel = ReferenceGeometry::cylinderVolume();
    FlatRun run(m_zModel);
    ASSERT_EQ(meshFacesThenVolume(run, ReferenceVolumeLayers::cylinderSides(m_zModel, {1, 3, 0.05, 1.2})), 0);
    const VolumeMesh mesh = readVolume(m_iVolume);
    const std::vector<int>& faces = m_zModel.volumes().front().faces;
    const int sides = qorQueryNumFaceElements(faces[0]) + qorQueryNumFaceElements(faces[1]);
    EXPECT_EQ(mesh.countWith(6), 3u * static_cast<size_t>(sides));
    double sum = 0.0;
    int negative = 0;
    for (const HostElement& element : mesh.elements) {
        const double v = elementVolume(mesh, element);
        negative += v <= 0.0 ? 1 : 0;
        sum += v;
    }
    EXPECT_EQ(negative, 0);
    // The discs' polygons times the height, up to the sides' bulge between
    // their rows of nodes.
    const double prism = 2.0 * faceArea(faces[2]);
    EXPECT_NEAR(sum, prism, 0.02 * prism);
    EXPECT_NEAR(faceArea(faces[2]), faceArea(faces[3]), 1e-9);
    checkConforming(mesh, m_zModel);
    for (size_t d : {2, 3}) {
        const int n = qorQueryNumFaceElements(faces[d]);
        std::vector<int> ids(static_cast<size_t>(n)), counts(static_cast<size_t>(n)), nodes(8 * static_cast<size_t>(n));
        qorQueryFaceElements(faces[d], ids.data(), counts.data(), nodes.data());
        const int quads = static_cast<int>(std::count(counts.begin(), counts.end(), 4));
        EXPECT_GT(quads, 0) << d;
        EXPECT_EQ(quads % 3, 0) << d;
    }
}

// No layer module on the search path: warning, no layers, tetrahedra.
TEST_F(LayerRequestTest, WithoutTheModuleTheBoxIsFilledWithTetrahedra)
{
    unsetenv("VUQE_RZA_DIR");
    m_zModel = ReferenceGeometry::boxVolume();
    FlatRun run(m_zModel);
    ASSERT_EQ(meshFacesThenVolume(run, ReferenceVolumeLayers::boxEveryFace(m_zModel)), 0);
    const VolumeMesh mesh = readVolume(m_iVolume);
    EXPECT_GT(mesh.elements.size(), 0u);
    EXPECT_EQ(mesh.countWith(4), mesh.elements.size());
    checkConforming(mesh, m_zModel);
}

}  // namespace

// Quadrilateral skin faces with layers on every face: three hexahedra over
// each quadrilateral, the envelope's quadrilaterals become pyramid bases
// (the tetrahedral mesher sees them split), tetrahedra inside; conforming,
// all positive and filling the box.
TEST_F(LayerRequestTest, QuadrilateralSkinGetsHexahedraAndPyramids)
{
    m_zModel = ReferenceGeometry::boxVolume();
    qorhost::ReferenceMeshOptions options = FlatRun::plateOptions();
    options.elementShape = 4;
    options.mesherOption = 0;
    options.faceElementType = 4;
    FlatRun run(m_zModel, options);
    ASSERT_EQ(meshFacesThenVolume(run, ReferenceVolumeLayers::boxEveryFace(m_zModel, {1, 3, 0.05, 1.2})), 0);
    const std::set<std::vector<int>> skinFaces = skinFacesOf(m_zModel);
    size_t quads = 0;
    for (const std::vector<int>& face : skinFaces)
        quads += face.size() == 4 ? 1 : 0;
    ASSERT_GT(quads, 0u);
    const VolumeMesh mesh = readVolume(m_iVolume);
    EXPECT_EQ(mesh.countWith(8), 3 * quads);
    EXPECT_EQ(mesh.countWith(5), quads);
    EXPECT_GT(mesh.countWith(4), 0u);
    double sum = 0.0;
    int nonPositive = 0;
    for (const HostElement& element : mesh.elements) {
        const double v = elementVolume(mesh, element);
        sum += v;
        nonPositive += v <= 0.0 ? 1 : 0;
    }
    EXPECT_EQ(nonPositive, 0);
    EXPECT_NEAR(sum, 24.0, 1e-9);
    checkConforming(mesh, m_zModel);
}
