// A face whose only loop runs over one edge twice (a cylinder side with a
// seam line): meshed through the flat interface with the facets flattened
// by the library, every shape answers 0 and covers the side, closed around
// the seam, whether the host's facets are cut open along the seam or close
// around it, at any scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "PolyContainerEigen.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"

namespace {

// Meshes the side of a cylinder through the flat interface and measures how well the result covers
// and closes it. The helper sets up a host, a model and mesh options, starts the library, meshes
// the one face, then reads nodes and elements back into plain arrays. From these it sums the
// element area and counts how often each element edge is used, which shows whether the mesh is
// joined along the seam. The parameterised test compares those figures with the area of a 16-sided
// prism. A mesh that was never made keeps the code at -1.
struct SeamMesh {
    int code = -1;
    int elements = 0;
    double area = 0.0;
    int freeOffRim = 0;     // element edges used once that are not on a rim
    int overusedEdges = 0;  // element edges used three times or more
};

SeamMesh meshCylinderSide(bool closedFacets, int shape, double scale)
{
    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model = closedFacets ? qorhost::ReferenceGeometry::cylinderSideClosedFacets()
                                                    : qorhost::ReferenceGeometry::cylinderSide();
    model.scaleBy(scale);
    model.withholdParameters = true;
    model.install(host);
    TYX::PolyContainer::EigenPolyContainerAccess container;
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = shape;
    options.mesherOption = 5;
    options.optionFlags = 0x2;
    // The element size grows with the model, so a case at 1e-3 or 1e3 asks for the same relative
    // fineness as the one at unit scale.
    options.defaultFaceSize = 0.25 * scale;
    options.install(host);
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    SeamMesh mesh;
    // A nonzero answer returns the untouched result, whose code of -1 then fails the test's first
    // assertion.
    if (qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element, &t.meshOptions,
                &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr) != 0)
        return mesh;
    int faceId = model.faces()[0].id;
    mesh.code = qorMeshFaces(1, &faceId);
    if (mesh.code == 0) {
        const int n = qorQueryNumFaceNodes(faceId);
        // The extra entry keeps the buffers non-empty even when the count is zero or negative.
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1, 0);
        std::vector<double> xyz(3 * ids.size(), 0.0), uv(2 * ids.size(), 0.0);
        const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
        std::map<int, std::array<double, 3>> nodes;
        // Signs are dropped from the ids here and from the element corners below, so both refer to
        // the same map keys.
        for (int i = 0; i < got && i < n; ++i)
            nodes[std::abs(ids[static_cast<size_t>(i)])] = {xyz[3 * static_cast<size_t>(i)],
                                                            xyz[3 * static_cast<size_t>(i) + 1],
                                                            xyz[3 * static_cast<size_t>(i) + 2]};
        const int e = qorQueryNumFaceElements(faceId);
        std::vector<int> elementIds(static_cast<size_t>(std::max(e, 0)) + 1, 0), counts(elementIds.size(), 0);
        std::vector<int> connectivity(8 * elementIds.size(), 0);
        mesh.elements = qorQueryFaceElements(faceId, elementIds.data(), counts.data(), connectivity.data());
        std::map<std::pair<int, int>, int> edgeUses;
        for (int i = 0; i < mesh.elements; ++i) {
            // Each element owns eight connectivity slots, of which at most the first four are read
            // as corners.
            const int c = std::min(counts[static_cast<size_t>(i)], 4);
            std::vector<int> corner;
            for (int k = 0; k < c; ++k)
                corner.push_back(std::abs(connectivity[8 * static_cast<size_t>(i) + static_cast<size_t>(k)]));
            for (size_t k = 0; k < corner.size(); ++k) {
                const int a = corner[k], b = corner[(k + 1) % corner.size()];
                // The smaller id goes first, so an edge walked 3 to 7 by one element and 7 to 3 by
                // its neighbour counts twice under one key.
                ++edgeUses[{std::min(a, b), std::max(a, b)}];
            }
            // Splits the element into a fan from corner 0: a quad gives triangles 0-1-2 and 0-2-3,
            // a triangle just one. Cross product lengths are summed, so orientation does not
            // affect the area.
            for (size_t k = 1; k + 1 < corner.size(); ++k) {
                const auto& p0 = nodes[corner[0]];
                const auto& p1 = nodes[corner[k]];
                const auto& p2 = nodes[corner[k + 1]];
                const double u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
                const double v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
                const double cx = u[1] * v[2] - u[2] * v[1], cy = u[2] * v[0] - u[0] * v[2],
                             cz = u[0] * v[1] - u[1] * v[0];
                mesh.area += 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
            }
        }
        // Heights are brought back to unit scale first, so z = 2000 at scale 1e3 compares as 2 and
        // one tolerance serves all cases.
        const auto onRim = [&](int id) {
            const double z = nodes[id][2] / scale;
            return std::fabs(z) < 1e-9 || std::fabs(z - 2.0) < 1e-9;
        };
        for (const auto& [key, uses] : edgeUses) {
            // An open seam would show here: its edges would be used once and have an end between
            // the rims.
            if (uses == 1 && !(onRim(key.first) && onRim(key.second)))
                ++mesh.freeOffRim;
            mesh.overusedEdges += uses >= 3 ? 1 : 0;
        }
    }
    // The library was given the address of a local container, so that pointer is cleared before
    // the container is destroyed.
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
    qorEnd();
    return mesh;
}

struct SeamCase {
    bool closedFacets;
    int shape;
    double scale;
};

class SeamFaceMeshing : public ::testing::TestWithParam<SeamCase> {};

TEST_P(SeamFaceMeshing, CoversTheSideClosedAroundTheSeam)
{
    const SeamCase c = GetParam();
    const SeamMesh mesh = meshCylinderSide(c.closedFacets, c.shape, c.scale);
    // Stops here on failure, because the zero edge counts of an unmade mesh would otherwise pass
    // the checks below.
    ASSERT_EQ(mesh.code, 0);
    EXPECT_GT(mesh.elements, 0);
    // The side of radius 1 and height 2, faceted with 16 sides around.
    const double facetted = 16.0 * 2.0 * std::sin(3.14159265358979323846 / 16.0) * 2.0 * c.scale * c.scale;
    // At scale 1 the prism has area 12.486 and the smooth cylinder 12.566, so the 2% margin of
    // about 0.25 admits either.
    EXPECT_NEAR(mesh.area, facetted, 0.02 * facetted);
    EXPECT_EQ(mesh.freeOffRim, 0);
    EXPECT_EQ(mesh.overusedEdges, 0);
}

INSTANTIATE_TEST_SUITE_P(Sides, SeamFaceMeshing,
                         ::testing::Values(SeamCase{false, 3, 1.0}, SeamCase{false, 4, 1.0}, SeamCase{true, 3, 1.0},
                                           SeamCase{true, 4, 1.0}, SeamCase{false, 3, 1e-3},
                                           SeamCase{true, 3, 1e3}));

}  // namespace
