// The tetra layer called directly: parameters, aspect ratio, the split of
// tetrahedra with all corners on the surface, result queries.
#include <gtest/gtest.h>

#include <cmath>

#include "TetraDriverFixtures.h"
#include "qorTetraLibrary.h"

namespace {

using tetfix::Skin;

meshgems_status_t layerVertexCount(meshgems_integer* n, void* u)
{
    *n = static_cast<Skin*>(u)->nodeCount();
    return 0;
}
meshgems_status_t layerTriangleCount(meshgems_integer* n, void* u)
{
    *n = static_cast<Skin*>(u)->triangleCount();
    return 0;
}
meshgems_status_t layerCoordinates(meshgems_integer i, meshgems_real* p, void* u)
{
    for (int d = 0; d < 3; ++d)
        p[d] = static_cast<Skin*>(u)->xyz[3 * (i - 1) + d];
    return 0;
}
meshgems_status_t layerTriangle(meshgems_integer i, meshgems_integer* v, void* u)
{
    for (int d = 0; d < 3; ++d)
        v[d] = static_cast<Skin*>(u)->triangles[3 * (i - 1) + d] + 1;
    return 0;
}

struct LayerRun {
    explicit LayerRun(Skin& skin)
    {
        context = meshgems_context_new();
        mesh = meshgems_mesh_new(context);
        meshgems_mesh_set_get_vertex_count(mesh, layerVertexCount, &skin);
        meshgems_mesh_set_get_triangle_count(mesh, layerTriangleCount, &skin);
        meshgems_mesh_set_get_vertex_coordinates(mesh, layerCoordinates, &skin);
        meshgems_mesh_set_get_triangle_vertices(mesh, layerTriangle, &skin);
        session = meshgems_tetra_session_new(context);
        meshgems_tetra_set_surface_mesh(session, mesh);
    }
    ~LayerRun()
    {
        meshgems_tetra_session_delete(session);
        meshgems_mesh_delete(mesh);
        meshgems_context_delete(context);
    }
    // The result as the driver's record would hold it.
    void copy(qorTetMeshTempObject& out)
    {
        meshgems_mesh_t* result = nullptr;
        ASSERT_EQ(meshgems_tetra_get_mesh(session, &result), 0);
        ASSERT_NE(result, nullptr);
        meshgems_integer nv = 0, nt = 0;
        meshgems_mesh_get_vertex_count(result, &nv);
        meshgems_mesh_get_tetrahedron_count(result, &nt);
        out.vertexCount = nv;
        out.tetCount = nt;
        coordinates.assign(3 * nv, 0.0);
        vertices.assign(4 * nt, 0);
        for (int i = 1; i <= nv; ++i)
            meshgems_mesh_get_vertex_coordinates(result, i, &coordinates[3 * (i - 1)]);
        for (int t = 1; t <= nt; ++t) {
            meshgems_mesh_get_tetrahedron_vertices(result, t, &vertices[4 * (t - 1)]);
            for (int k = 0; k < 4; ++k)
                --vertices[4 * (t - 1) + k];
        }
        out.coordinates = coordinates.data();
        out.tetVertices = vertices.data();
        meshgems_tetra_regain_mesh(session, result);
    }
    meshgems_context_t* context = nullptr;
    meshgems_mesh_t* mesh = nullptr;
    meshgems_tetra_session_t* session = nullptr;
    std::vector<double> coordinates;
    std::vector<int> vertices;
};

TEST(TetraLayer, ParametersAreCheckedByNameAndValue)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {1, 1, 1}, 1);
    LayerRun run(skin);
    struct Case {
        const char* name;
        const char* value;
        meshgems_status_t expected;
    };
    const Case cases[] = {
        {"verbose", "3", MESHGEMS_STATUS_OK},          {"verbose", "x", MESHGEMS_STATUS_BAD_VALUE},
        {"gradation", "1.05", MESHGEMS_STATUS_OK},     {"gradation", "0", MESHGEMS_STATUS_OK},
        {"gradation", "-1", MESHGEMS_STATUS_BAD_VALUE}, {"gradation", "nan", MESHGEMS_STATUS_BAD_VALUE},
        {"scale", "0", MESHGEMS_STATUS_BAD_VALUE},     {"scale", "1e-3", MESHGEMS_STATUS_OK},
        {"max_size", "-2", MESHGEMS_STATUS_BAD_VALUE}, {"component", "2", MESHGEMS_STATUS_BAD_VALUE},
        {"boundary_regeneration", "safe", MESHGEMS_STATUS_OK},
        {"boundary_regeneration", "fast", MESHGEMS_STATUS_BAD_VALUE},
        {"optimisation_level", "5", MESHGEMS_STATUS_BAD_VALUE}, {"sliver_angle", "5", MESHGEMS_STATUS_OK},
        {"max_error_count", "0", MESHGEMS_STATUS_BAD_VALUE}, {"no_such", "1", MESHGEMS_STATUS_UNKNOWN_PARAMETER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(meshgems_tetra_set_param(run.session, c.name, c.value), c.expected) << c.name << " " << c.value;
}

TEST(TetraLayer, OverconstrainedTetrahedraAreSplitAtTheirCentroid)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {2, 3, 4}, 1);
    LayerRun run(skin);
    ASSERT_EQ(meshgems_tetra_mesh_boundary(run.session), 0);
    qorTetMeshTempObject before;
    run.copy(before);
    const int tetsBefore = before.tetCount;
    EXPECT_EQ(before.vertexCount, skin.nodeCount());  // boundary only: no point inside
    before.coordinates = nullptr;
    before.tetVertices = nullptr;

    ASSERT_EQ(meshgems_tetra_optimise_volume_overconstrained(run.session), 0);
    qorTetMeshTempObject after;
    run.copy(after);
    EXPECT_EQ(after.tetCount, 4 * tetsBefore);
    EXPECT_EQ(after.vertexCount, skin.nodeCount() + tetsBefore);
    for (int t = 0; t < after.tetCount; ++t) {
        bool inside = false;
        for (int k = 0; k < 4; ++k)
            inside = inside || after.tetVertices[4 * t + k] >= skin.nodeCount();
        EXPECT_TRUE(inside) << t;
    }
    const tetfix::MeshCheck m = tetfix::check(after, skin);
    EXPECT_NEAR(m.volume, 24.0, 1e-12 * 24);
    EXPECT_GT(m.smallestVolume, 0.0);
    EXPECT_EQ(m.skinFacesNotOnce, 0);
    EXPECT_EQ(m.innerFacesNotTwice, 0);
    after.coordinates = nullptr;
    after.tetVertices = nullptr;
}

TEST(TetraLayer, AspectRatioIsOneForTheRegularTetrahedron)
{
    Skin skin;
    skin.xyz = {1, 1, 1, 1, -1, -1, -1, 1, -1, -1, -1, 1};
    skin.triangles = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    LayerRun run(skin);
    ASSERT_EQ(meshgems_tetra_mesh_boundary(run.session), 0);
    meshgems_mesh_t* result = nullptr;
    ASSERT_EQ(meshgems_tetra_get_mesh(run.session, &result), 0);
    meshgems_integer count = 0;
    meshgems_mesh_get_tetrahedron_count(result, &count);
    ASSERT_EQ(count, 1);
    meshgems_real ratio = 0.0;
    EXPECT_EQ(meshgems_mesh_get_tetrahedron_aspect_ratio(result, 1, &ratio), 0);
    EXPECT_NEAR(ratio, 1.0, 1e-12);
    EXPECT_NE(meshgems_mesh_get_tetrahedron_aspect_ratio(result, 2, &ratio), 0);
    EXPECT_NE(meshgems_mesh_get_tetrahedron_vertices(result, 0, nullptr), 0);
    meshgems_tetra_regain_mesh(run.session, result);
}

}  // namespace
