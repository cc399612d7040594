// The stretch run on a real face: the facet triangulation of the reference
// plate with a circular hole, in the plane of the face's loaded map.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "CUtilMeshFace.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceShapeFaces.h"
#include "SwapMesh.h"
#include "qorEdgeSwapRuns.h"

namespace {

// Turns a loaded face's triangulation into a planar SwapMesh, runs the stretch edge swap on it and
// compares the mesh before and after. Each node carries two positions: the (u, v) one, used for
// orientation and signed area, and the surface point, from which the radius quality is measured.
// Surface points must therefore be set before the first quality reading.
class PlateStretch : public LoadedFaceTestBase {};

TEST_F(PlateStretch, StretchRunNeverLowersTheSmallestRadiusQuality)
{
    AMeshSurface* face = loadedFace(qorhost::plateWithRoundHole(24));
    ASSERT_NE(face, nullptr);
    ITriangleMap* map = face->getLoadedTriangleMap();
    ASSERT_NE(map, nullptr);

    // The map's triangulation as a planar mesh: nodes 1..n at the map's
    // (u, v), triangles counter-clockwise, sides used once fixed.
    const int n = map->GetNumNodes();
    const int t = map->GetNumTriangles();
    ASSERT_GT(t, 10);
    std::vector<double> uv;
    map->GetParamCoords(n, uv);
    ASSERT_EQ(uv.size(), 2u * n);
    std::vector<int> corners(3 * static_cast<size_t>(t));
    map->GetTriangles(t, corners.data());
    std::vector<int> counts(t, 3), connectivity;
    std::map<std::pair<int, int>, int> sideUse;
    for (int k = 0; k < t; ++k) {
        int a = corners[3 * k] + 1, b = corners[3 * k + 1] + 1, c = corners[3 * k + 2] + 1;
        const double area = (uv[2 * (b - 1)] - uv[2 * (a - 1)]) * (uv[2 * (c - 1) + 1] - uv[2 * (a - 1) + 1]) -
                            (uv[2 * (b - 1) + 1] - uv[2 * (a - 1) + 1]) * (uv[2 * (c - 1)] - uv[2 * (a - 1)]);
        // The value is twice the signed area, so exchanging two corners flips its sign: (0,0),
        // (0,1), (1,0) gives -1, and +1 after the swap.
        if (area < 0.0)
            std::swap(b, c);
        connectivity.insert(connectivity.end(), {a, b, c, 0});
        // Neighbouring triangles walk a shared side in opposite directions; the ordered key makes
        // both count on one entry.
        for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
            ++sideUse[{std::min(p, q), std::max(p, q)}];
    }
    std::set<int> boundary;
    for (const auto& [side, uses] : sideUse)
        if (uses == 1) {
            boundary.insert(side.first);
            boundary.insert(side.second);
        }
    SwapMesh mesh(uv, counts, connectivity, {boundary.begin(), boundary.end()});
    // The constructor left the flat (u, v, 0) positions as surface points; without this
    // replacement the quality would ignore the face's shape.
    for (auto& [id, record] : mesh.nodes) {
        double p[3], point[3];
        record->getPosition(p);
        ASSERT_EQ(CUtilMeshFace::mapPointFrom2D(face, p[0], p[1], point), 0);
        record->setSurfacePoint(point);
    }
    const double before = mesh.smallestRadiusQuality();
    // A copy is needed because the run edits mesh.elements in place.
    const auto elementsBefore = mesh.elements;

    GeneratorNodeMap noNodes;
    setMeshingMode(4);
    EXPECT_EQ(vs_edgeswap::EdgeSwapToImproveStretch(face, &noNodes, mesh.nodes, mesh.elements, mesh.edges, n,
                                                    mesh.ids.data(), 0.1),
              0);
    mesh.expectConsistent();
    int changed = 0;
    for (const auto& [id, e] : mesh.elements) {
        EXPECT_GT(mesh.area(id), 0.0) << id;
        changed += std::equal(e.nodes, e.nodes + 3, elementsBefore.at(id).nodes) ? 0 : 1;
    }
    EXPECT_GE(mesh.smallestRadiusQuality(), before);
    // A swap is demanded only when the starting quality is below the 0.1 passed to the run; a mesh
    // starting at 0.3 may stay unchanged.
    if (before < 0.1) {
        EXPECT_GT(changed, 0);
    }
    RecordProperty("smallest_quality_before", std::to_string(before));
    RecordProperty("smallest_quality_after", std::to_string(mesh.smallestRadiusQuality()));
}

}  // namespace
