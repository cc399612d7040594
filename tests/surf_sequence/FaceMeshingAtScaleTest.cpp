// Face meshing through the flat interface as an outside host drives it
// (triangles, the minimum-angle Delaunay mesher, option flag 0x2) on the
// plate with a square hole at scales from 1e-6 to 1e6, with the host's
// (u, v) and with the facets flattened by the library (through the poly
// container the host lends it): the run answers 0
// without a fatal report, the plate meshes alike at every scale (the same
// element count, the plate's area, good angles away from the boundary),
// and the node query answers each node's real (u, v) without a report.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "PolyContainerEigen.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Mesh {
    int code = -1;
    int fatalDuringRun = 0;
    int fatalDuringQueries = 0;
    int triangles = 0;
    double area = 0.0;
    double smallestInnerAngle = 180.0;
    int nonPositive = 0;
    int unplaced = 0;        // nodes without a finite (u, v)
    double areaMismatch = 0.0;  // largest |uv area - xyz area| / xyz area
    int unusedNodes = 0;     // face nodes no triangle uses
    int boundaryNodes = 0;   // nodes of the edge meshes
    std::vector<std::array<double, 3>> points;  // the face's nodes
};

double twiceArea(const double* a, const double* b, const double* c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

double angleAt(const double* a, const double* b, const double* c)
{
    const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
    const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    return std::acos(std::max(-1.0, std::min(1.0, cosine))) * 180.0 / kPi;
}

// The plate with a square hole (10 x 10, hole 4 x 4) scaled, meshed with
// face size `scale` through the flat interface and read back.
Mesh meshPlate(double scale, bool hostParameters, const std::function<void(qorhost::ReferenceHost&)>& setUp = {})
{
    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::squarePlateWithSquareHole();
    model.scaleBy(scale);
    model.withholdParameters = !hostParameters;
    model.install(host);
    if (setUp)
        setUp(host);
    // A host that keeps its (u, v) lends the library its poly container.
    TYX::PolyContainer::EigenPolyContainerAccess container;
    if (!hostParameters)
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = 5;
    options.optionFlags = 0x2;
    options.defaultFaceSize = scale;
    options.install(host);
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    Mesh mesh;
    if (qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element, &t.meshOptions,
                &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr) != 0)
        return mesh;
    int faceId = model.faces()[0].id;
    mesh.code = qorMeshFaces(1, &faceId);
    mesh.fatalDuringRun = static_cast<int>(host.errorHandler.fatalErrors.size());
    if (mesh.code == 0) {
        const int n = qorQueryNumFaceNodes(faceId);
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1, 0);
        std::vector<double> xyz(3 * ids.size(), 0.0), uv(2 * ids.size(), 0.0);
        const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
        std::map<int, std::array<double, 5>> nodes;
        for (int i = 0; i < got && i < n; ++i) {
            const double* p = &xyz[3 * static_cast<size_t>(i)];
            const double* q = &uv[2 * static_cast<size_t>(i)];
            if (!std::isfinite(q[0]) || !std::isfinite(q[1]) || std::fabs(q[0]) >= DBL_MAX / 2 ||
                std::fabs(q[1]) >= DBL_MAX / 2)
                ++mesh.unplaced;
            nodes[std::abs(ids[static_cast<size_t>(i)])] = {p[0], p[1], p[2], q[0], q[1]};
            mesh.points.push_back({p[0], p[1], p[2]});
        }
        std::set<int> used;
        const int e = qorQueryNumFaceElements(faceId);
        std::vector<int> elementIds(static_cast<size_t>(std::max(e, 0)) + 1, 0), counts(elementIds.size(), 0);
        std::vector<int> connectivity(8 * elementIds.size(), 0);
        const int elements = qorQueryFaceElements(faceId, elementIds.data(), counts.data(), connectivity.data());
        // Boundary nodes: those of the edge meshes.
        std::set<int> boundary;
        for (const auto& edge : model.edges()) {
            const int m = qorQueryNumEdgeNodes(edge.id);
            std::vector<int> edgeIds(static_cast<size_t>(std::max(m, 0)) + 1, 0), extra(edgeIds.size(), 0);
            std::vector<double> points(3 * edgeIds.size(), 0.0);
            const int k = qorQueryEdgeNodes(edge.id, edgeIds.data(), points.data(), extra.data());
            for (int i = 0; i < k && i < m; ++i)
                boundary.insert(std::abs(edgeIds[static_cast<size_t>(i)]));
        }
        mesh.boundaryNodes = static_cast<int>(boundary.size());
        for (int i = 0; i < elements; ++i) {
            if (counts[static_cast<size_t>(i)] != 3)
                continue;
            std::array<int, 3> c{};
            bool known = true;
            for (int k = 0; k < 3; ++k) {
                c[static_cast<size_t>(k)] = std::abs(connectivity[8 * static_cast<size_t>(i) + static_cast<size_t>(k)]);
                known = known && nodes.count(c[static_cast<size_t>(k)]) != 0;
                used.insert(c[static_cast<size_t>(k)]);
            }
            if (!known) {
                ++mesh.nonPositive;
                continue;
            }
            const auto& a = nodes[c[0]];
            const auto& b = nodes[c[1]];
            const auto& d = nodes[c[2]];
            const double twice = twiceArea(a.data(), b.data(), d.data());
            if (!(twice > 0.0))
                ++mesh.nonPositive;
            ++mesh.triangles;
            mesh.area += 0.5 * twice;
            const double twiceUv = twiceArea(a.data() + 3, b.data() + 3, d.data() + 3);
            mesh.areaMismatch = std::max(mesh.areaMismatch, std::fabs(std::fabs(twiceUv) - std::fabs(twice)) / twice);
            if (boundary.count(c[0]) || boundary.count(c[1]) || boundary.count(c[2]))
                continue;
            mesh.smallestInnerAngle =
                std::min({mesh.smallestInnerAngle, angleAt(a.data(), b.data(), d.data()),
                          angleAt(b.data(), d.data(), a.data()), angleAt(d.data(), a.data(), b.data())});
        }
        for (const auto& entry : nodes)
            mesh.unusedNodes += used.count(entry.first) == 0 ? 1 : 0;
    }
    mesh.fatalDuringQueries = static_cast<int>(host.errorHandler.fatalErrors.size()) - mesh.fatalDuringRun;
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
    qorEnd();
    return mesh;
}

struct Road {
    const char* name;
    bool hostParameters;
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class FaceMeshingAtScale : public ::testing::TestWithParam<Road> {};

TEST_P(FaceMeshingAtScale, PlateMeshesAlikeAtEveryScale)
{
    const Mesh reference = meshPlate(1.0, GetParam().hostParameters);
    ASSERT_EQ(reference.code, 0);
    ASSERT_GT(reference.triangles, 0);
    for (const double scale : {1e-6, 1e-4, 1.0, 1e4, 1e6}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const Mesh mesh = meshPlate(scale, GetParam().hostParameters);
        ASSERT_EQ(mesh.code, 0);
        EXPECT_EQ(mesh.fatalDuringRun, 0);
        EXPECT_EQ(mesh.fatalDuringQueries, 0) << "a read query reports nothing";
        EXPECT_EQ(mesh.unplaced, 0) << "every node has its (u, v)";
        EXPECT_LT(mesh.areaMismatch, 1e-6) << "(u, v) are the plane's coordinates";
        EXPECT_EQ(mesh.nonPositive, 0);
        EXPECT_EQ(mesh.unusedNodes, 0);
        EXPECT_NEAR(mesh.area, 84.0 * scale * scale, 1e-9 * 84.0 * scale * scale);
        EXPECT_EQ(mesh.boundaryNodes, reference.boundaryNodes) << "the same edge meshes";
        // The boundary's nodes are cocircular four by four: rounding at
        // another scale may break the Delaunay ties another way and the
        // refinement add a point or two more or less (at scale 0.1 as well).
        EXPECT_NEAR(mesh.triangles, reference.triangles, 0.06 * reference.triangles) << "meshed alike";
        EXPECT_GE(mesh.smallestInnerAngle, 20.0);
    }
}

// The host's further interior points with sizes become nodes of the mesh,
// and no node is left over from the sampling.
TEST_P(FaceMeshingAtScale, HostInteriorPointsBecomeMeshNodes)
{
    const std::vector<std::array<double, 3>> points = {{1.5, 1.5, 0.0}, {8.0, 8.5, 0.0}};
    const Mesh mesh = meshPlate(1.0, GetParam().hostParameters, [&points](qorhost::ReferenceHost& host) {
        host.meshFace.on_queryNumInteriorSizePoints = [points](int) { return static_cast<int>(points.size()); };
        host.meshFace.on_getInteriorSizePoints = [points](int, double* xyz, double* values) {
            for (size_t i = 0; i < points.size(); ++i) {
                std::copy(points[i].begin(), points[i].end(), xyz + 3 * i);
                values[i] = 0.25;
            }
            return static_cast<int>(points.size());
        };
    });
    ASSERT_EQ(mesh.code, 0);
    EXPECT_EQ(mesh.fatalDuringRun, 0);
    EXPECT_EQ(mesh.nonPositive, 0);
    EXPECT_EQ(mesh.unusedNodes, 0);
    EXPECT_NEAR(mesh.area, 84.0, 1e-9 * 84.0);
    for (const auto& p : points) {
        int found = 0;
        for (const auto& q : mesh.points)
            found += std::hypot(q[0] - p[0], q[1] - p[1]) < 1e-9 ? 1 : 0;
        EXPECT_EQ(found, 1) << p[0] << " " << p[1];
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, FaceMeshingAtScale,
                         ::testing::Values(Road{"HostParameters", true}, Road{"FlattenedFacets", false}),
                         [](const ::testing::TestParamInfo<Road>& info) { return info.param.name; });

}  // namespace
