// The tetra layer called directly: parameters, aspect ratio, the split of
// tetrahedra with all corners on the surface, result queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "TetraDriverFixtures.h"
#include "qorTetraLibrary.h"
#include "qorTetraTetGen.h"

namespace {

using tetfix::Skin;

// The four callbacks down to layerTriangle present a Skin to the tetra layer. Each gets back, as
// u, the address that LayerRun registers with it, so that pointer must be a Skin. The 0 they
// return is the status for success.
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
// The layer numbers nodes from 1, the skin's flat array from 0: i = 1 reads xyz[0..2], i = 2 reads
// xyz[3..5].
meshgems_status_t layerCoordinates(meshgems_integer i, meshgems_real* p, void* u)
{
    for (int d = 0; d < 3; ++d)
        p[d] = static_cast<Skin*>(u)->xyz[3 * (i - 1) + d];
    return 0;
}
meshgems_status_t layerTriangle(meshgems_integer i, meshgems_integer* v, void* u)
{
    // Both the triangle number and the node numbers change base here. The triangle is looked up
    // with i - 1, and the skin's node indices, counted from 0, go out with 1 added.
    for (int d = 0; d < 3; ++d)
        v[d] = static_cast<Skin*>(u)->triangles[3 * (i - 1) + d] + 1;
    return 0;
}

// One session of the layer on one skin, from context to deletion. The skin is only referenced
// through the callbacks, so it has to outlive the run. Results handed out by copy() point into the
// two vectors here and are good only while the run lives and until the next copy().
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
        // Deletion runs against the order of construction: the session was given the mesh, and
        // both were made from the context.
        meshgems_tetra_session_delete(session);
        meshgems_mesh_delete(mesh);
        meshgems_context_delete(context);
    }
    // The result as the driver's record would hold it.
    void copy(qorTetMeshTempObject& out)
    {
        // The ASSERT macros return from the function without a value, so copy() has to be void and
        // delivers through its argument.
        meshgems_mesh_t* result = nullptr;
        ASSERT_EQ(meshgems_tetra_get_mesh(session, &result), 0);
        ASSERT_NE(result, nullptr);
        meshgems_integer nv = 0, nt = 0;
        meshgems_mesh_get_vertex_count(result, &nv);
        meshgems_mesh_get_tetrahedron_count(result, &nt);
        out.vertexCount = nv;
        out.tetCount = nt;
        // assign() may move the storage, so pointers taken by an earlier copy() of the same run
        // must not be used after this.
        coordinates.assign(3 * nv, 0.0);
        vertices.assign(4 * nt, 0);
        for (int i = 1; i <= nv; ++i)
            meshgems_mesh_get_vertex_coordinates(result, i, &coordinates[3 * (i - 1)]);
        for (int t = 1; t <= nt; ++t) {
            meshgems_mesh_get_tetrahedron_vertices(result, t, &vertices[4 * (t - 1)]);
            // Node numbers come from the layer counted from 1. Taking 1 off makes them direct
            // indices into coordinates and into the skin's nodes, which the checks compare them
            // with.
            for (int k = 0; k < 4; ++k)
                --vertices[4 * (t - 1) + k];
        }
        // out merely borrows the vectors' memory. The tests set both pointers back to null before
        // the record goes out of scope, so that it never ends while holding memory owned by the
        // run.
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

// Smallest dihedral angle (degrees) and mean edge length of a result.
struct LayerQuality {
    // No dihedral angle exceeds 180, so the first one measured replaces this; a result without
    // tetrahedra keeps it.
    double smallestDihedral = 180.0;
    double meanEdge = 0.0;
    int tets = 0;
    int notPositive = 0;
};

// Builds the unit normals of each tetrahedron's four faces, then walks the six pairs (i, j). Each
// pair serves twice, as two faces enclosing a dihedral angle and as two corners joined by an edge.
LayerQuality layerQuality(const qorTetMeshTempObject& r)
{
    LayerQuality q;
    q.tets = r.tetCount;
    double edges = 0.0;
    for (int t = 0; t < r.tetCount; ++t) {
        const double* p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = &r.coordinates[3 * r.tetVertices[4 * t + k]];
        // Written as a negation so that a NaN volume is counted too; a plain "<= 0" would let it
        // pass.
        if (!(tetfix::tetVolume(r, t) > 0.0))
            ++q.notPositive;
        // Face f leaves out corner f. The windings agree with each other: for corners (0,0,0),
        // (1,0,0), (0,1,0), (0,0,1) all four normals point outward. In a mirrored tetrahedron all
        // point inward, which leaves the products of two normals unchanged.
        static const int faces[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
        double n[4][3];
        for (int f = 0; f < 4; ++f) {
            const double* a = p[faces[f][0]];
            const double* b = p[faces[f][1]];
            const double* c = p[faces[f][2]];
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            n[f][0] = u[1] * v[2] - u[2] * v[1];
            n[f][1] = u[2] * v[0] - u[0] * v[2];
            n[f][2] = u[0] * v[1] - u[1] * v[0];
            const double l = std::sqrt(n[f][0] * n[f][0] + n[f][1] * n[f][1] + n[f][2] * n[f][2]);
            for (double& x : n[f])
                x /= l;
        }
        for (int i = 0; i < 4; ++i)
            for (int j = i + 1; j < 4; ++j) {
                // The angle between two outward normals is 180 degrees minus the dihedral angle,
                // hence the minus sign. In the example corner tetrahedron, faces 1 and 2 have
                // normals (-1,0,0) and (0,-1,0), giving c = 0 and 90 degrees; faces 0 and 1 give c
                // = 0.577 and about 54.7 degrees.
                const double c = -(n[i][0] * n[j][0] + n[i][1] * n[j][1] + n[i][2] * n[j][2]);
                // Rounding can push the cosine of two nearly parallel normals just past 1, where
                // acos answers NaN; the clamp prevents that.
                q.smallestDihedral =
                    std::min(q.smallestDihedral, std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / M_PI);
                const double d[3] = {p[j][0] - p[i][0], p[j][1] - p[i][1], p[j][2] - p[i][2]};
                edges += std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            }
    }
    // An edge is added once for every tetrahedron around it, so this is a mean over tetrahedra,
    // six edges each, not over distinct edges.
    if (r.tetCount > 0)
        q.meanEdge = edges / (6.0 * r.tetCount);
    return q;
}

// Size callback for the varying case, called with a node number counted from 1. A node exactly at
// x = 1 gets the coarse size.
meshgems_status_t layerSize(meshgems_integer i, meshgems_real* size, void* u)
{
    const Skin& s = *static_cast<Skin*>(u);
    // 0.25 on the half x < 1 of the box, 1 beyond: a field that varies.
    *size = s.xyz[3 * (i - 1)] < 1.0 ? 0.25 : 1.0;
    return 0;
}

// The test multiplies its edge limits by this same 0.3, so the two must change together.
meshgems_status_t layerUniformSize(meshgems_integer, meshgems_real* size, void*)
{
    *size = 0.3;
    return 0;
}

// All cases go to one session one after another, and just the returned status is compared; nothing
// is meshed. The accepted ranges differ by parameter: 0 is valid for gradation and
// max_dihedral_angle but not for scale, and max_dihedral_angle takes 150 and 179.5 while refusing
// 119 and 180.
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
        {"max_dihedral_angle", "150", MESHGEMS_STATUS_OK}, {"max_dihedral_angle", "179.5", MESHGEMS_STATUS_OK},
        {"max_dihedral_angle", "119", MESHGEMS_STATUS_BAD_VALUE}, {"max_dihedral_angle", "180", MESHGEMS_STATUS_BAD_VALUE},
        {"max_dihedral_angle", "nan", MESHGEMS_STATUS_BAD_VALUE}, {"max_dihedral_angle", "0", MESHGEMS_STATUS_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(meshgems_tetra_set_param(run.session, c.name, c.value), c.expected) << c.name << " " << c.value;
}

// The generation's sliver removal (largest dihedral angle aimed at, 150 by
// default, then slivers mended): switched off, a box has tetrahedra below
// 10 degrees, with the default none.  Both keep the skin and fill the box.
TEST(TetraLayer, SliverRemovalTargetLiftsTheSmallestDihedralAngle)
{
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {2, 3, 4}, 6);
    struct Case {
        const char* target;  // null: the default
        bool above10;
    };
    for (const Case c : {Case{"0", false}, Case{nullptr, true}}) {
        SCOPED_TRACE(c.target ? c.target : "default");
        // A new run for each case, so that the target set in the first cannot carry over to the
        // default one.
        LayerRun run(skin);
        if (c.target) {
            ASSERT_EQ(meshgems_tetra_set_param(run.session, "max_dihedral_angle", c.target), 0);
        }
        ASSERT_EQ(meshgems_tetra_compute_mesh(run.session), 0);
        // With target "0" the right side is false, so no "o/" may appear in the switches at all.
        // With the null target it is true, and "o/150" must be there.
        EXPECT_EQ(qorTetGenLastSwitches().find(c.target ? "o/" : "o/150") != std::string::npos, !c.target)
            << qorTetGenLastSwitches();
        qorTetMeshTempObject r;
        run.copy(r);
        const LayerQuality q = layerQuality(r);
        const tetfix::MeshCheck m = tetfix::check(r, skin);
        EXPECT_NEAR(m.volume, 24.0, 1e-9 * 24);
        EXPECT_EQ(q.notPositive, 0);
        EXPECT_EQ(m.skinFacesNotOnce, 0);
        EXPECT_EQ(m.innerFacesNotTwice, 0);
        // An equality, so it checks both ways: with removal off, the mesh must really contain an
        // angle below 10 degrees. A box or division that happened to mesh well without removal
        // would fail here.
        EXPECT_EQ(q.smallestDihedral >= 10.0, c.above10) << q.smallestDihedral;
        r.coordinates = nullptr;
        r.tetVertices = nullptr;
    }
}

// A uniform size goes to TetGen as one volume bound and gives edges of
// about that size; on a skin much coarser than the size the per-point sizes
// go beside it (the bound alone leaves the tetrahedra at the skin whole); a
// size that varies goes as per-point sizes, finer where asked.
TEST(TetraLayer, UniformSizeIsAVolumeBoundAVaryingOnePerPointSizes)
{
    struct Case {
        int divisions;  // of the box skin's edges
        bool perPoint;
        // For the first case the limits are 0.24 and 0.375, for the second 0.24 and 0.45.
        double edgeAbove, edgeBelow;  // the mean edge between these times 0.3
    };
    // Skin edges about 0.3, then about 1.
    for (const Case c : {Case{12, false, 0.8, 1.25}, Case{4, true, 0.8, 1.5}}) {
        SCOPED_TRACE(c.divisions);
        Skin uniformSkin;
        tetfix::addBox(uniformSkin, {0, 0, 0}, {2, 3, 4}, c.divisions);
        LayerRun run(uniformSkin);
        // The callback travels as void*, so the compiler cannot check its signature against the
        // size map type; it has to be kept matching by hand.
        meshgems_sizemap_t* map = meshgems_sizemap_new(run.mesh, MESHGEMS_SIZEMAP_TYPE_ISO_MESH_VERTEX,
                                                       reinterpret_cast<void*>(&layerUniformSize), &uniformSkin);
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(meshgems_tetra_set_sizemap(run.session, map), 0);
        ASSERT_EQ(meshgems_tetra_compute_mesh(run.session), 0);
        const std::string switches = qorTetGenLastSwitches();
        EXPECT_NE(switches.find('a'), std::string::npos) << switches;
        EXPECT_EQ(switches.find('m') != std::string::npos, c.perPoint) << switches;
        qorTetMeshTempObject r;
        run.copy(r);
        const LayerQuality q = layerQuality(r);
        EXPECT_EQ(q.notPositive, 0);
        EXPECT_GT(q.meanEdge, c.edgeAbove * 0.3);
        EXPECT_LT(q.meanEdge, c.edgeBelow * 0.3);
        EXPECT_NEAR(tetfix::check(r, uniformSkin).volume, 24.0, 1e-9 * 24);
        r.coordinates = nullptr;
        r.tetVertices = nullptr;
        // The map was made on run.mesh, so it goes before the run's destructor deletes that mesh
        // at the end of the loop body.
        meshgems_sizemap_delete(map);
    }
    Skin skin;
    tetfix::addBox(skin, {0, 0, 0}, {2, 3, 4}, 6);
    {
        LayerRun run(skin);
        meshgems_sizemap_t* map = meshgems_sizemap_new(run.mesh, MESHGEMS_SIZEMAP_TYPE_ISO_MESH_VERTEX,
                                                       reinterpret_cast<void*>(&layerSize), &skin);
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(meshgems_tetra_set_sizemap(run.session, map), 0);
        ASSERT_EQ(meshgems_tetra_set_param(run.session, "gradation", "0"), 0);
        ASSERT_EQ(meshgems_tetra_compute_mesh(run.session), 0);
        const std::string switches = qorTetGenLastSwitches();
        EXPECT_NE(switches.find('m'), std::string::npos) << switches;
        // The counterpart of the uniform case: with sizes that differ between points no single
        // volume bound may be passed.
        EXPECT_EQ(switches.find('a'), std::string::npos) << switches;
        qorTetMeshTempObject r;
        run.copy(r);
        const LayerQuality q = layerQuality(r);
        EXPECT_EQ(q.notPositive, 0);
        const tetfix::MeshCheck m = tetfix::check(r, skin);
        EXPECT_NEAR(m.volume, 24.0, 1e-9 * 24);
        EXPECT_EQ(m.skinFacesNotOnce, 0);
        // More tetrahedra in the fine half x < 1 than in the coarse one.
        int fine = 0, coarse = 0;
        for (int t = 0; t < r.tetCount; ++t) {
            double x = 0.0;
            // A quarter of each corner's x adds up to the centroid's x, which decides the half the
            // tetrahedron is counted in.
            for (int k = 0; k < 4; ++k)
                x += 0.25 * r.coordinates[3 * r.tetVertices[4 * t + k]];
            (x < 1.0 ? fine : coarse) += 1;
        }
        // Both halves have volume 1 x 3 x 4 = 12, so the counts compare density. Sizes 0.25 and 1
        // would mean about 4^3 = 64 times as many at full effect; the factor 2 leaves ample room
        // for the transition and the skin's own spacing.
        EXPECT_GT(fine, 2 * coarse);
        r.coordinates = nullptr;
        r.tetVertices = nullptr;
        meshgems_sizemap_delete(map);
    }
}

// Meshes the boundary alone, copies the result, then runs the split on the same session and copies
// again to compare the two.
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
    // The second copy() refills the vectors these pointers lead into; the count needed later is
    // already kept in tetsBefore.
    before.coordinates = nullptr;
    before.tetVertices = nullptr;

    ASSERT_EQ(meshgems_tetra_optimise_volume_overconstrained(run.session), 0);
    qorTetMeshTempObject after;
    run.copy(after);
    // With no inner point, every tetrahedron has all its corners on the skin and so is split.
    // Joining a centroid to the four faces makes four tetrahedra out of one and adds one point.
    EXPECT_EQ(after.tetCount, 4 * tetsBefore);
    EXPECT_EQ(after.vertexCount, skin.nodeCount() + tetsBefore);
    for (int t = 0; t < after.tetCount; ++t) {
        bool inside = false;
        // The skin's nodes keep the first nodeCount() indices, so an index from there on is an
        // added centroid.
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
    // Four alternate corners of a cube of side 2: all six edges are face diagonals of length
    // sqrt(8), so the tetrahedron is regular.
    skin.xyz = {1, 1, 1, 1, -1, -1, -1, 1, -1, -1, -1, 1};
    // Wound so that all four normals point outward, each edge being run once in either direction.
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
    // With one tetrahedron, 1 is the sole valid number: 2 lies past the end and 0 before the
    // start, and both queries must answer an error.
    EXPECT_NE(meshgems_mesh_get_tetrahedron_aspect_ratio(result, 2, &ratio), 0);
    EXPECT_NE(meshgems_mesh_get_tetrahedron_vertices(result, 0, nullptr), 0);
    // The queries above read the layer's own mesh rather than a copy(), so it is handed back here,
    // after the last of them.
    meshgems_tetra_regain_mesh(run.session, result);
}

}  // namespace
