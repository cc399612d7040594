// Smoothing runs of the planar step: which coordinates go through, fixed
// nodes, the taper method on good quads, and a jittered real mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PlanarMeshTools.h"
#include "ReferenceShapeFaces.h"
#include "qorPlanarSmoothing.h"
#include "qorShellMetrics.h"
#include "qorVsSmooth.h"

namespace {

using qorhost::PlanarMesh;
using qorhost::planarW;
using qorhost::setPlanarW;

// A 3 x 3 grid of quads over [0, 3]^2 with its four interior nodes pulled
// off their places; border nodes carry the boundary tag.  Node (i, j) has id
// 1 + i + 4 j.
PlanarMesh disturbedGrid()
{
    PlanarMesh mesh = qorhost::planarQuadGrid(3);
    for (planarNodeRecord& node : mesh.nodes) {
        const int i = (node.id - 1) % 4, j = (node.id - 1) / 4;
        if (node.tag == 0) {
            node.u += 0.2 * ((i + j) % 2 ? 1 : -1);
            node.v += 0.15 * (i == 1 ? 1 : -1);
        }
        setPlanarW(node, 0.5 * i + 0.25 * j);
        node.size = 40.0 + node.id;  // the geometry reference word
    }
    for (planarElementRecord& e : mesh.elements)
        e.kind = 11;
    return mesh;
}

// An n x n grid of unit cells over [1, n + 1]^2, each split into two
// triangles along alternating diagonals: interior nodes of eight and four
// triangles, far from six.  Border nodes carry the boundary tag.
PlanarMesh alternatingTriangles(int n)
{
    PlanarMesh mesh = qorhost::planarQuadGrid(n, 1.0, 1.0, 1.0);
    std::vector<planarElementRecord> triangles;
    for (const planarElementRecord& cell : mesh.elements) {
        const int i = (cell.id - 1) % n, j = (cell.id - 1) / n;
        const int* q = cell.nodes;
        const int split[2][2][3] = {{{q[0], q[1], q[2]}, {q[0], q[2], q[3]}}, {{q[0], q[1], q[3]}, {q[1], q[2], q[3]}}};
        for (const auto& t : split[(i + j) % 2]) {
            planarElementRecord e;
            e.id = static_cast<int>(triangles.size()) + 1;
            e.nodeCount = 3;
            std::copy(t, t + 3, e.nodes);
            triangles.push_back(e);
        }
    }
    mesh.elements = triangles;
    return mesh;
}

class PlanarSmoothRun : public MeshGeometryTestBase {
protected:
    int smooth(const PlanarMesh& in, PlanarMesh& out)
    {
        return qor_vssmooth::qor_vsSmooth(nullptr, nullptr, options, limits, 0.0, in.nodes, in.elements,
                                          out.nodes, out.elements);
    }
    SmoothingOptions options{};
    AngleLimits limits{};
};

// Mode 0 smooths all three coordinates; mode 2 keeps every w; mode 1 keeps
// every v and w.  Fixed nodes keep everything; the carried fields are copied and
// the further field is 0.
TEST_F(PlanarSmoothRun, ModesChooseTheCoordinates)
{
    const PlanarMesh in = disturbedGrid();
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        options.mode = mode;
        PlanarMesh out;
        EXPECT_EQ(smooth(in, out), 0);
        ASSERT_EQ(out.nodes.size(), in.nodes.size());
        bool uMoved = false;
        for (size_t i = 0; i < in.nodes.size(); ++i) {
            const planarNodeRecord& a = in.nodes[i];
            const planarNodeRecord& b = out.nodes[i];
            EXPECT_EQ(b.id, a.id);
            EXPECT_EQ(b.tag, a.tag);
            EXPECT_EQ(b.size, a.size);
            EXPECT_EQ(b.aux0, 0);
            EXPECT_EQ(b.aux1, 0);
            if (a.tag != 0) {
                EXPECT_EQ(b.u, a.u);
                EXPECT_EQ(b.v, a.v);
                if (mode == 0) {
                    EXPECT_EQ(planarW(b), planarW(a));
                }
                continue;
            }
            uMoved = uMoved || b.u != a.u;
            if (mode == 1) {
                EXPECT_EQ(b.v, a.v);
            }
            if (mode != 0) {
                EXPECT_EQ(b.work, a.work);
            }
        }
        // Mode 1 also asks the movers for an angle check; only u goes through.
        if (mode != 1) {
            EXPECT_TRUE(uMoved);
        }
        // The regular grid comes back in mode 0.
        if (mode == 0) {
            for (const planarNodeRecord& node : out.nodes) {
                const int i = (node.id - 1) % 4, j = (node.id - 1) / 4;
                EXPECT_NEAR(node.u, i, 1e-2);
                EXPECT_NEAR(node.v, j, 1e-2);
                EXPECT_NEAR(planarW(node), 0.5 * i + 0.25 * j, 1e-2);
            }
        }
    }
}

// A pin fixes an interior node whatever its tag.
TEST_F(PlanarSmoothRun, PinnedNodeStays)
{
    PlanarMesh in = disturbedGrid(), out;
    in.nodes[5].flags = 1;
    EXPECT_EQ(smooth(in, out), 0);
    ASSERT_EQ(out.nodes.size(), in.nodes.size());
    EXPECT_EQ(out.nodes[5].u, in.nodes[5].u);
    EXPECT_EQ(out.nodes[5].v, in.nodes[5].v);
    EXPECT_EQ(out.nodes[5].flags, 1);
    EXPECT_NE(out.nodes[6].u, in.nodes[6].u);
}

// Without free nodes nothing moves.
TEST_F(PlanarSmoothRun, NoFreeNodesKeepTheMesh)
{
    PlanarMesh in = disturbedGrid(), out;
    for (planarNodeRecord& node : in.nodes)
        node.tag = qorhost::kPlanarBoundaryTag;
    EXPECT_EQ(smooth(in, out), 0);
    ASSERT_EQ(out.nodes.size(), in.nodes.size());
    for (size_t i = 0; i < in.nodes.size(); ++i) {
        EXPECT_EQ(out.nodes[i].u, in.nodes[i].u);
        EXPECT_EQ(out.nodes[i].v, in.nodes[i].v);
    }
}

// Taper correction (method 10) of parallelogram quads finds nothing to
// improve, with the host's taper check on or with its quality checks off:
// warning 117 on the face and the input back.
TEST_F(PlanarSmoothRun, TaperMethodOnParallelogramsGivesTheInputBack)
{
    for (const bool checksOn : {true, false}) {
        SCOPED_TRACE(checksOn);
        restart();
        if (checksOn) {
            host.meshOptions.on_queryQualityChecks = [] { return true; };
            host.meshOptions.on_queryQuadTaperThreshold = [](double* v) {
                *v = 0.1;
                return true;
            };
        }
        use(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4));
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(face, nullptr);
        PlanarMesh in = disturbedGrid(), out;
        // Shear the grid: every quad a parallelogram.
        for (planarNodeRecord& node : in.nodes) {
            const int i = (node.id - 1) % 4, j = (node.id - 1) / 4;
            node.u = i + 0.4 * j;
            node.v = j;
        }
        options.method = 10;
        EXPECT_EQ(qor_vssmooth::qor_vsSmooth(face, nullptr, options, limits, 0.0, in.nodes, in.elements,
                                             out.nodes, out.elements),
                  0);
        ASSERT_EQ(out.nodes.size(), in.nodes.size());
        for (size_t i = 0; i < in.nodes.size(); ++i) {
            EXPECT_EQ(out.nodes[i].u, in.nodes[i].u);
            EXPECT_EQ(out.nodes[i].v, in.nodes[i].v);
        }
        ASSERT_EQ(host.errorHandler.warnings.size(), 1u);
        EXPECT_EQ(host.errorHandler.warnings[0].code, 117);
        EXPECT_EQ(host.errorHandler.warnings[0].entityId, face->queryAppId());
    }
}

// The stored plate with a circular hole, its interior nodes jittered by 0.15
// of their mean side: smoothing with validated moves keeps the boundary bit
// for bit, inverts nothing and raises the smallest angle and scaled Jacobian.
TEST_F(PlanarSmoothRun, JitteredPlateWithHoleImproves)
{
    PlanarMesh in;
    ASSERT_TRUE(qorhost::readMsh2(std::string(QOR_TEST_DATA_DIR) + "/plate_circular_hole.msh", in));
    ASSERT_GT(in.elements.size(), 200u);
    const qorhost::PlanarMeshStats stored = qorhost::planarMeshStats(in.nodes, in.elements);
    ASSERT_EQ(stored.inverted, 0);
    qorhost::jitterInteriorNodes(in.nodes, in.elements, 0.15, 53);
    const qorhost::PlanarMeshStats before = qorhost::planarMeshStats(in.nodes, in.elements);
    ASSERT_EQ(before.inverted, 0);

    options.validate = 1;
    PlanarMesh out;
    EXPECT_EQ(smooth(in, out), 0);
    ASSERT_EQ(out.nodes.size(), in.nodes.size());
    for (size_t i = 0; i < in.nodes.size(); ++i)
        if (in.nodes[i].tag != 0) {
            EXPECT_EQ(std::memcmp(&out.nodes[i].u, &in.nodes[i].u, sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(&out.nodes[i].v, &in.nodes[i].v, sizeof(double)), 0);
        }
    const qorhost::PlanarMeshStats after = qorhost::planarMeshStats(out.nodes, out.elements);
    EXPECT_EQ(after.inverted, 0);
    EXPECT_GT(after.minAngle, before.minAngle);
    EXPECT_GT(after.minScaledJacobian, before.minScaledJacobian);
    EXPECT_EQ(after.irregularInterior, before.irregularInterior);
}

// Edge swapping (all-triangle meshes with a face): the valency swaps change
// the connectivity of a mesh whose nodes have eight and four triangles and
// the result is valid.  With a quad among the triangles, or without a face,
// no swap runs and the elements come back as they were.
TEST_F(PlanarSmoothRun, EdgeSwapsRunOnTriangleMeshesWithAFace)
{
    struct Case {
        const char* name;
        bool withFace;
        bool withQuad;
        bool swapsExpected;
    };
    const Case cases[] = {
        {"triangles, face", true, false, true},
        {"triangles, no face", false, false, false},
        {"a quad among triangles, face", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        use(qorhost::plateWithRoundHole(40));
        IMeshFace* face = c.withFace ? factory().getMeshSurface(model.faces()[0].id, 0, 0) : nullptr;
        PlanarMesh in = alternatingTriangles(4), out;
        if (c.withQuad) {
            // The first two triangles (one cell) become one quad.
            in.elements[0].nodeCount = 4;
            in.elements[0].nodes[3] = in.elements[1].nodes[2];
            in.elements.erase(in.elements.begin() + 1);
        }
        options.swapEdges = 1;
        EXPECT_EQ(qor_vssmooth::qor_vsSmooth(face, nullptr, options, limits, 0.0, in.nodes, in.elements,
                                             out.nodes, out.elements),
                  0);
        EXPECT_TRUE(host.errorHandler.warnings.empty());
        ASSERT_EQ(out.elements.size(), in.elements.size());
        bool changed = false;
        for (size_t j = 0; j < in.elements.size(); ++j)
            changed = changed || !std::equal(in.elements[j].nodes, in.elements[j].nodes + 4, out.elements[j].nodes);
        EXPECT_EQ(changed, c.swapsExpected);
        const qorhost::PlanarMeshStats before = qorhost::planarMeshStats(in.nodes, in.elements);
        const qorhost::PlanarMeshStats after = qorhost::planarMeshStats(out.nodes, out.elements);
        EXPECT_EQ(after.inverted, 0);
        if (c.swapsExpected) {
            EXPECT_LT(after.irregularInterior, before.irregularInterior);
        }
    }
}

// Taper correction (method 10) of a tapered quad with one free corner, the
// host's taper check at 0.2: the corner moves, the quad's taper comes below
// the threshold and nothing is reported.
TEST_F(PlanarSmoothRun, TaperMethodCorrectsATaperedQuad)
{
    host.meshOptions.on_queryQualityChecks = [] { return true; };
    host.meshOptions.on_queryQuadTaperThreshold = [](double* v) {
        *v = 0.2;
        return true;
    };
    use(qorhost::ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4));
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    PlanarMesh in = qorhost::planarQuadGrid(1), out;
    in.nodes[3].u = 1.6;  // node 4 at (1.6, 1): taper about 0.23
    in.nodes[3].tag = 0;
    options.method = 10;
    limits = {20.0, 140.0, 30.0, 150.0};
    EXPECT_EQ(qor_vssmooth::qor_vsSmooth(face, nullptr, options, limits, 0.0, in.nodes, in.elements, out.nodes,
                                         out.elements),
              0);
    EXPECT_TRUE(host.errorHandler.warnings.empty());
    ASSERT_EQ(out.nodes.size(), 4u);
    EXPECT_NE(out.nodes[3].u, in.nodes[3].u);
    double corners[12] = {};
    const int order[4] = {0, 1, 3, 2};  // element 1 is 1, 2, 4, 3
    for (int k = 0; k < 4; ++k) {
        corners[3 * k] = out.nodes[order[k]].u;
        corners[3 * k + 1] = out.nodes[order[k]].v;
    }
    double taper = -1.0;
    ASSERT_EQ(quadTaper(5, corners, &taper), 0);
    EXPECT_LT(taper, 0.2);
}

// The driver answers 1 when it smoothed and wrote back, 0 with the arrays
// untouched when the input is invalid.
TEST_F(PlanarSmoothRun, DriverAnswersWhetherItWroteBack)
{
    for (const bool valid : {true, false}) {
        SCOPED_TRACE(valid);
        PlanarMesh mesh = disturbedGrid();
        if (!valid)
            mesh.elements[4].nodeCount = 5;
        std::vector<int> ids, fixed, freeIds, elementIds, counts, elementNodes;
        std::vector<double> x, y, z;
        for (const planarNodeRecord& node : mesh.nodes) {
            ids.push_back(node.id);
            fixed.push_back(node.tag == 0 ? 0 : 1);
            if (node.tag == 0)
                freeIds.push_back(node.id);
            x.push_back(node.u);
            y.push_back(node.v);
            z.push_back(0.0);
        }
        for (const planarElementRecord& e : mesh.elements) {
            elementIds.push_back(e.id);
            counts.push_back(e.nodeCount);
            elementNodes.insert(elementNodes.end(), e.nodes, e.nodes + 4);
        }
        const std::vector<double> x0 = x, y0 = y;
        const int result = vs_smooth::SmoothMesh3D(
            nullptr, nullptr, 30, static_cast<int>(ids.size()), ids.data(), fixed.data(), x.data(), y.data(),
            z.data(), static_cast<int>(elementIds.size()), elementIds.data(), counts.data(), elementNodes.data(),
            static_cast<int>(freeIds.size()), freeIds.data(), options, limits, 0.0);
        EXPECT_EQ(result, valid ? 1 : 0);
        EXPECT_EQ(x != x0 || y != y0, valid);
    }
}

}  // namespace
