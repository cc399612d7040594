// Voxel meshes through the driver's Voxelize: body volumes, body ids,
// conformity of the made-conformal mesh, the voxel size, the volume check
// and the failures a host can cause.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include "CaeUtils_ElemMath.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceVoxelBodies.h"
#include "qor/qor.h"
#include "qorVoxelizer.h"

using namespace TYX::CaeQor;

namespace {

// Runs small synthetic voxel scenes through the mesh driver and checks the result with arithmetic
// of its own: volumes summed per body, faces counted per element, edges measured. A test fills a
// HostVoxelScene, run() installs it in the host and has the driver fill m_zMesh, and the vox
// helpers then read the flat node, connectivity and tag arrays. The pass flags and the export mode
// come from the qorVoxelizer singleton and describe the latest run, so they have to be read before
// the next one. A scene may be changed and run again within a test; the fixture, host and mesh are
// new for each test.
class VoxelRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A QOR_REPORT value inherited from the calling shell must not reach the runs.
        unsetenv("QOR_REPORT");
        // Filled before the driver is created from its address; as a member it also outlives the
        // driver, which TearDown destroys.
        m_zServices = m_zHost.services();
        // A fatal failure here skips the test body, so run() can use GetMeshDriver() without a
        // null check.
        ASSERT_NE(CreateMeshDriver(&m_zServices), nullptr);
    }
    void TearDown() override { DestroyMeshDriver(); }

    // Returns the driver's code, 0 for success. The scene is installed anew on each call, and a
    // second run in the same test reuses m_zMesh, so later checks rely on the driver replacing the
    // old contents.
    int run(qorhost::HostVoxelScene& scene)
    {
        scene.install(m_zHost.voxelizer);
        return GetMeshDriver()->Voxelize(&m_zHost.voxelizer, &m_zMesh);
    }

    qorhost::ReferenceHost m_zHost;
    MeshGeomSupportServices m_zServices;
    VoxelMesh m_zMesh;
};

// Gathers the n corners of element e from a flat list holding n zero-based node ids per element.
// The kind has to match n, since it tells ComputeVolume how to read the corners.
double voxElementVolume(const VoxelMesh& mesh, const std::vector<int32_t>& conn, size_t e, int n, int kind)
{
    // Room for the largest element, a hexahedron: 8 corners x 3 coordinates.
    double xyz[24];
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c)
            xyz[3 * k + c] = mesh.m_zNodes[3 * static_cast<size_t>(conn[e * n + k]) + c];
    return TYX::CaeUtils::ElemMath::ComputeVolume(kind, 0, xyz, nullptr, false);
}

// Volume per body id (and the smallest element volume seen).
std::map<int, double> voxBodyVolumes(const VoxelMesh& mesh, double& smallest)
{
    std::map<int, double> volumes;
    // Stays at 1e300 when the mesh has no elements, so a positive smallest volume alone does not
    // show that anything was meshed.
    smallest = 1e300;
    // Tags are read by element index without a bounds check, so each list needs one tag per
    // element. A body without elements gets no entry at all, which is why tests check count() or
    // size() before calling at().
    auto add = [&](const std::vector<int32_t>& conn, const std::vector<int32_t>& tags, int n, int kind) {
        for (size_t e = 0; e < conn.size() / n; ++e) {
            const double v = voxElementVolume(mesh, conn, e, n, kind);
            smallest = std::min(smallest, v);
            volumes[tags[e]] += v;
        }
    };
    // All three element kinds add to the same map, so the total of a body in a mixed mesh covers
    // its hexahedra, pyramids and tetrahedra together.
    add(mesh.m_zHexas, mesh.m_zHexaTags, 8, TYX::CaeUtils::ElemMath::HEXA8);
    add(mesh.m_zPyras, mesh.m_zPyraTags, 5, TYX::CaeUtils::ElemMath::PYRAMID5);
    add(mesh.m_zTetras, mesh.m_zTetraTags, 4, TYX::CaeUtils::ElemMath::TETRA4);
    return volumes;
}

// Every element face (sorted corner ids) with the number of elements using
// it; quadrilateral and triangular faces apart.
std::map<std::vector<int>, int> voxFaceUse(const VoxelMesh& mesh)
{
    std::map<std::vector<int>, int> use;
    auto face = [&](std::vector<int> f) {
        // Neighbours list a shared face from different starts and in opposite directions; sorting
        // gives both the same key, e.g. {4, 0, 1, 5} and {5, 1, 0, 4} become {0, 1, 4, 5}. A
        // quadrilateral facing two triangles never matches them, so such a spot shows up as three
        // faces used once.
        std::sort(f.begin(), f.end());
        ++use[f];
    };
    // Local corners: 0-3 go round one face, 4-7 round the opposite one, and corner k is joined to
    // k + 4.
    static const int kHexFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                        {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (size_t e = 0; e < mesh.m_zHexas.size() / 8; ++e)
        for (const auto& f : kHexFaces) {
            std::vector<int> v;
            for (int k : f)
                v.push_back(mesh.m_zHexas[8 * e + k]);
            face(v);
        }
    for (size_t e = 0; e < mesh.m_zPyras.size() / 5; ++e) {
        const int32_t* p = &mesh.m_zPyras[5 * e];
        face({p[0], p[1], p[2], p[3]});
        // Side triangles from each base edge to the apex p[4]; the modulo closes the ring, so k =
        // 3 gives {p[3], p[0], p[4]}.
        for (int k = 0; k < 4; ++k)
            face({p[k], p[(k + 1) % 4], p[4]});
    }
    for (size_t e = 0; e < mesh.m_zTetras.size() / 4; ++e) {
        const int32_t* t = &mesh.m_zTetras[4 * e];
        // The four triples leave out corner 3, 2, 0 and 1 in turn.
        face({t[0], t[1], t[2]});
        face({t[0], t[1], t[3]});
        face({t[1], t[2], t[3]});
        face({t[2], t[0], t[3]});
    }
    return use;
}

// True when all corners lie on one and the same side of the box. Corners spread over different
// sides do not count, since such a face cuts through the inside. The tolerance of 1e-9 is absolute
// and suits coordinates of about unit size.
bool voxOnDomainBoundary(const VoxelMesh& mesh, const std::vector<int>& face, const double lo[3], const double hi[3])
{
    for (int a = 0; a < 3; ++a) {
        bool allLo = true, allHi = true;
        for (int n : face) {
            const double x = mesh.m_zNodes[3 * static_cast<size_t>(n) + a];
            allLo = allLo && std::fabs(x - lo[a]) < 1e-9;
            allHi = allHi && std::fabs(x - hi[a]) < 1e-9;
        }
        if (allLo || allHi)
            return true;
    }
    return false;
}

TEST_F(VoxelRun, BoxAndSphereGiveTheirVolumesAndBodyIds)
{
    qorhost::HostVoxelScene scene = qorhost::HostVoxelScene::boxAndSphere();
    ASSERT_EQ(run(scene), 0);
    EXPECT_TRUE(qorVoxelizer::getInstance()->lastRunAllPass());
    EXPECT_TRUE(qorVoxelizer::getInstance()->lastRunAllExact());
    // -1 goes with a mesh of the bodies only; a run that also meshes the outside reports -2.
    EXPECT_EQ(qorVoxelizer::getInstance()->lastExportMode(), -1);
    ASSERT_GT(m_zMesh.QueryNumberOfHexas(), 0u);
    // voxBodyVolumes looks tags up by element, so the counts have to agree.
    EXPECT_EQ(m_zMesh.m_zHexaTags.size(), m_zMesh.QueryNumberOfHexas());
    EXPECT_EQ(m_zMesh.m_zHexaData.size(), m_zMesh.QueryNumberOfHexas());
    double smallest = 0.0;
    const std::map<int, double> volumes = voxBodyVolumes(m_zMesh, smallest);
    // Two entries whose smallest key is 0 and largest is 1 leave no room for another id; the
    // assertion also protects begin() and at() below.
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes.begin()->first, 0);
    EXPECT_EQ(volumes.rbegin()->first, 1);
    EXPECT_NEAR(volumes.at(0), 24.0, 1e-9);
    // The sphere's cells (each given to the body filling most of it) hold
    // its volume within the discretisation at size 0.25.
    EXPECT_NEAR(volumes.at(1), 4.0 / 3.0 * M_PI, 0.1 * 4.0 / 3.0 * M_PI);
    EXPECT_GT(smallest, 0.0);
    // No unused node.
    std::vector<char> used(m_zMesh.QueryNumberOfNodes(), 0);
    // Only hexahedra are scanned, so this holds for a mesh without pyramids and tetrahedra; nodes
    // used by those alone would count as unused.
    for (int32_t n : m_zMesh.m_zHexas)
        used[static_cast<size_t>(n)] = 1;
    EXPECT_EQ(std::count(used.begin(), used.end(), 0), 0);
}

TEST_F(VoxelRun, ConformalMeshSharesEveryInnerFace)
{
    for (const bool outer : {true, false}) {
        SCOPED_TRACE(outer ? "outer mesh" : "bodies only");
        qorhost::HostVoxelScene scene = qorhost::HostVoxelScene::boxAndSphere();
        scene.flags.makeConformal = true;
        scene.flags.createOuterVolumeMesh = outer;
        ASSERT_EQ(run(scene), 0);
        EXPECT_EQ(qorVoxelizer::getInstance()->lastExportMode(), outer ? -2 : -1);
        // Without pyramids and tetrahedra the face count below would not test the joints between
        // different element kinds.
        ASSERT_GT(m_zMesh.QueryNumberOfPyras(), 0u);
        ASSERT_GT(m_zMesh.QueryNumberOfTetras(), 0u);
        double smallest = 0.0;
        const std::map<int, double> volumes = voxBodyVolumes(m_zMesh, smallest);
        EXPECT_GT(smallest, 0.0);
        EXPECT_NEAR(volumes.at(0), 24.0, 1e-9);
        // Bounding box of all nodes, i % 3 being the axis. With the outer mesh it is the whole
        // domain, otherwise just the extent of the bodies.
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        for (size_t i = 0; i < m_zMesh.m_zNodes.size(); ++i) {
            lo[i % 3] = std::min(lo[i % 3], m_zMesh.m_zNodes[i]);
            hi[i % 3] = std::max(hi[i % 3], m_zMesh.m_zNodes[i]);
        }
        double total = 0.0;
        for (const auto& entry : volumes)
            total += entry.second;
        if (outer) {
            // The outer cells (body id -1) fill the rest of the domain box.
            EXPECT_NEAR(total, (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]), 1e-9);
            EXPECT_EQ(volumes.begin()->first, -1);
        }
        // An inner face is used twice and a face on the box side once. More than two uses means
        // overlapping elements; a single use inside the box means a gap or neighbours that do not
        // match.
        int unshared = 0, overused = 0;
        for (const auto& entry : voxFaceUse(m_zMesh)) {
            if (entry.second > 2)
                ++overused;
            else if (entry.second == 1 && !voxOnDomainBoundary(m_zMesh, entry.first, lo, hi))
                ++unshared;
        }
        EXPECT_EQ(overused, 0);
        // The bodies-only case also shows that the face check can find unshared faces, so the zero
        // for the outer mesh means something.
        if (outer)
            EXPECT_EQ(unshared, 0);
        else
            EXPECT_GT(unshared, 0);  // the sphere's skin
    }
}

TEST_F(VoxelRun, TheBoxKeepsItsVolumeAtScales1em6And1e6)
{
    // Every length in the scene scales together, so both runs mesh the same shape and only the
    // magnitude of the numbers differs.
    for (const double scale : {1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        qorhost::HostVoxelScene scene;
        scene.background = scale;
        const double lo[3] = {3.0 * scale, -scale, 0.5 * scale};
        qorhost::HostVoxelBody& box = scene.add(qorhost::makeBoxTessellation(lo, 2 * scale, 3 * scale, 4 * scale),
                                                0.25 * scale);
        box.targetVfResolution = 0.05 * scale;
        scene.flags.makeConformal = true;
        ASSERT_EQ(run(scene), 0);
        EXPECT_TRUE(qorVoxelizer::getInstance()->lastRunAllPass());
        double smallest = 0.0;
        const std::map<int, double> volumes = voxBodyVolumes(m_zMesh, smallest);
        ASSERT_EQ(volumes.count(0), 1u);
        // The tolerance has to be relative: at 1e-6 the volume is 2.4e-17, and a fixed 1e-9 would
        // accept even zero.
        EXPECT_NEAR(volumes.at(0), 24.0 * scale * scale * scale, 1e-9 * 24.0 * scale * scale * scale);
        EXPECT_GT(smallest, 0.0);
    }
}

// A body given as a geometry volume: its faces' facets make its surface.
TEST_F(VoxelRun, AGeometryVolumeBodyIsTessellatedFromItsFaces)
{
    const qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::boxVolume();
    model.install(m_zHost);
    qorhost::HostVoxelScene scene;
    // The empty tessellation is only a placeholder. With hasTessellation off the surface has to
    // come from volumeId; without a usable volume the same setting fails with code 1, as in
    // HostFaultsFailBeforeTheGrid.
    qorhost::HostVoxelBody& body = scene.add(TYX::CaeQor::Tessellation(), 0.25);
    body.volumeId = model.volumes().front().id;
    body.hasTessellation = false;
    ASSERT_EQ(run(scene), 0);
    EXPECT_TRUE(qorVoxelizer::getInstance()->lastRunAllExact());
    EXPECT_TRUE(qorVoxelizer::getInstance()->lastRunAllPass());
    double smallest = 0.0;
    const std::map<int, double> volumes = voxBodyVolumes(m_zMesh, smallest);
    ASSERT_EQ(volumes.count(0), 1u);
    EXPECT_NEAR(volumes.at(0), 24.0, 1e-9);
}

TEST_F(VoxelRun, NoBodiesMeshNothingAndPass)
{
    qorhost::HostVoxelScene scene;
    // With no bodies to bound the domain, it has to be given as a shape of its own; taking it from
    // the bodies would fail with code 1.
    scene.outer.useInputBodies = false;
    scene.outer.useCanonicalShape = true;
    scene.outer.geometryType = 0;
    scene.outer.boxLengthX = 2.0;
    scene.outer.boxLengthY = 2.0;
    scene.outer.height = 2.0;
    ASSERT_EQ(run(scene), 0);
    EXPECT_TRUE(qorVoxelizer::getInstance()->lastRunAllPass());
    EXPECT_EQ(m_zMesh.QueryNumberOfHexas(), 0u);
    // With the outer mesh the background cells come out.
    scene.flags.createOuterVolumeMesh = true;
    ASSERT_EQ(run(scene), 0);
    // Two cells of edge 1 per axis fill the 2 x 2 x 2 box. The count also keeps the tag loop below
    // from passing on an empty mesh.
    EXPECT_EQ(m_zMesh.QueryNumberOfHexas(), 8u);
    for (int32_t tag : m_zMesh.m_zHexaTags)
        EXPECT_EQ(tag, -1);
}

TEST_F(VoxelRun, VoxelSizeDoublesWithinTheBackground)
{
    // Background 10, sizes 3 and 4: the voxel is 6, so a box of 24 has four
    // root cells per axis; those at its skin halve once (cells of 3), the
    // inner ones stay.
    qorhost::HostVoxelScene scene;
    // The smallest size, 3, doubles once to 6; doubling again to 12 would exceed the background of
    // 10.
    scene.background = 10.0;
    const double lo[3] = {0.0, 0.0, 0.0};
    scene.add(qorhost::makeBoxTessellation(lo, 24.0, 24.0, 24.0), 3.0).targetVfResolution = 1.0;
    // The small box spans 1..3 and so lies inside the first root cell, 0..6. Its size 4 is finer
    // than 6, so one halving to 3 is enough for it too.
    const double lo2[3] = {1.0, 1.0, 1.0};  // near a corner
    scene.add(qorhost::makeBoxTessellation(lo2, 2.0, 2.0, 2.0), 4.0).targetVfResolution = 1.0;
    ASSERT_EQ(run(scene), 0);
    // The start values fail both checks below if no hexahedron comes out.
    double minEdge = 1e300, maxEdge = 0.0;
    for (size_t e = 0; e < m_zMesh.m_zHexas.size() / 8; ++e) {
        // Takes the edge from corner 0 to corner 1 as the cell size, which relies on that edge
        // running along +x.
        const double x0 = m_zMesh.m_zNodes[3 * static_cast<size_t>(m_zMesh.m_zHexas[8 * e])];
        const double x1 = m_zMesh.m_zNodes[3 * static_cast<size_t>(m_zMesh.m_zHexas[8 * e + 1])];
        minEdge = std::min(minEdge, x1 - x0);
        maxEdge = std::max(maxEdge, x1 - x0);
    }
    EXPECT_NEAR(minEdge, 3.0, 1e-12);
    EXPECT_NEAR(maxEdge, 6.0, 1e-12);
}

TEST_F(VoxelRun, DeviationLimitIsOnePercent)
{
    // A sheet is measured as thickness x area; its samples see a slab
    // exactly one cell layer thick, so the measured volume is the cells' own.
    // The exact volume is scaled through the thickness to sit at a chosen
    // deviation from the measured one.
    struct Case {
        double thicknessFactor;
        bool pass;
    };
    // The measured volume is 16, so a thickness of 1 / 1.0099 deviates by 0.99 percent and 1 /
    // 1.0101 by 1.01 percent, both relative to the exact volume. Relative to the measured volume
    // the last would be 0.99990 percent and pass, so the pair also pins down the divisor.
    for (const Case c : {Case{1.0, true}, Case{1.0 / 1.0099, true}, Case{1.0 / 1.0101, false}}) {
        SCOPED_TRACE(c.thicknessFactor);
        qorhost::HostVoxelScene scene;
        scene.background = 1.0;
        qorhost::HostVoxelBody& sheet = scene.add(qorhost::makeSquareSheet(0.0, 0.0, 0.5, 4.0), 1.0);
        sheet.type = 1;
        sheet.sheetThickness = 1.0;
        sheet.targetVfResolution = 0.1;
        // The flat sheet has no height to build a domain from, so the box is given: 4 x 4 cells of
        // edge 1 in a single layer around z = 0.5.
        scene.outer.useInputBodies = false;
        scene.outer.useCanonicalShape = true;
        scene.outer.boxLengthX = 4.0;
        scene.outer.boxLengthY = 4.0;
        scene.outer.height = 1.0;
        // The first run, at thickness 1, shows that the scene passes as it stands, so a failure in
        // the second comes from the changed thickness alone.
        ASSERT_EQ(run(scene), 0);
        const bool measuredPass = qorVoxelizer::getInstance()->lastRunAllPass();
        EXPECT_TRUE(measuredPass);
        // Exact = thickness x area = 16 x thickness; measured stays 16.
        sheet.sheetThickness = c.thicknessFactor;
        // Missing the volume limit is no error: the code stays 0 even in the failing case, and
        // only lastRunAllPass tells.
        ASSERT_EQ(run(scene), 0);
        EXPECT_EQ(qorVoxelizer::getInstance()->lastRunAllPass(), c.pass);
    }
}

TEST_F(VoxelRun, HostFaultsFailBeforeTheGrid)
{
    struct Case {
        const char* what;
        int code;
        // Applied to a fresh, valid box-and-sphere scene, so bodies[0] exists and the one change
        // is the only possible cause of the code.
        std::function<void(qorhost::HostVoxelScene&)> spoil;
    };
    const Case cases[] = {
        {"zero background", 1, [](qorhost::HostVoxelScene& s) { s.background = 0.0; }},
        {"negative body size", 1, [](qorhost::HostVoxelScene& s) { s.bodies[0]->elementSize = -1.0; }},
        {"NaN body size", 1, [](qorhost::HostVoxelScene& s) { s.bodies[0]->elementSize = std::nan(""); }},
        {"cells beyond int", 1, [](qorhost::HostVoxelScene& s) { s.background = 1e-12; }},
        {"refinement beyond the cell budget", 309,
         [](qorhost::HostVoxelScene& s) { s.bodies[0]->elementSize = 1e-12; }},
        {"empty domain", 1, [](qorhost::HostVoxelScene& s) {
             // Clearing the bodies is no fault by itself, as NoBodiesMeshNothingAndPass shows; it
             // becomes one when the domain is to be built from them.
             s.bodies.clear();
             s.outer.useInputBodies = true;
         }},
        {"null tessellation", 1, [](qorhost::HostVoxelScene& s) { s.bodies[0]->hasTessellation = false; }},
        {"sheet without thickness", 1, [](qorhost::HostVoxelScene& s) {
             // Type 1 is a sheet, whose exact volume is thickness x area, so a thickness of 0
             // leaves no volume to compare with.
             s.bodies[0]->type = 1;
             s.bodies[0]->sheetThickness = 0.0;
         }},
        {"unknown volume id", 1, [](qorhost::HostVoxelScene& s) { s.bodies[0]->volumeId = 77; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qorhost::HostVoxelScene scene = qorhost::HostVoxelScene::boxAndSphere();
        c.spoil(scene);
        EXPECT_EQ(run(scene), c.code);
        // A failed run must not leave a partial mesh behind.
        EXPECT_EQ(m_zMesh.QueryNumberOfNodes(), 0u);
        EXPECT_EQ(m_zMesh.QueryNumberOfHexas(), 0u);
    }
    // A body the domain cannot hold: an empty (facet-free) surface.
    qorhost::HostVoxelScene scene = qorhost::HostVoxelScene::boxAndSphere();
    // The tessellation is still present, only without facets, and so gives 309 rather than the 1
    // of a missing one.
    scene.bodies[1]->tessellation.m_zFacets.clear();
    EXPECT_EQ(run(scene), 309);
    EXPECT_EQ(m_zMesh.QueryNumberOfHexas(), 0u);
}

TEST_F(VoxelRun, AbortEndsTheRunWith27)
{
    qorhost::HostVoxelScene scene = qorhost::HostVoxelScene::boxAndSphere();
    // Set before the run starts, so the test covers the code and the empty mesh, not an abort at a
    // particular stage.
    m_zHost.debug.abortRequested = true;
    EXPECT_EQ(run(scene), 27);
    EXPECT_EQ(m_zMesh.QueryNumberOfHexas(), 0u);
}

TEST_F(VoxelRun, BodyPokingOutIsClippedToTheDomain)
{
    // Domain: the box 0..2 x 0..2 x 0..2; the body 1..3 on every axis keeps
    // its inside part, the cube 1..2.
    qorhost::HostVoxelScene scene;
    // The domain is fixed by hand, because one built from the bodies would enclose the whole body
    // and clip nothing.
    scene.outer.useInputBodies = false;
    scene.outer.useCanonicalShape = true;
    scene.outer.boxLengthX = 2.0;
    scene.outer.boxLengthY = 2.0;
    scene.outer.height = 2.0;
    const double lo[3] = {1.0, 1.0, 1.0};
    scene.add(qorhost::makeBoxTessellation(lo, 2.0, 2.0, 2.0), 0.5);
    ASSERT_EQ(run(scene), 0);
    // The full body has volume 8 and only 1 is meshed, so passing means the volume check compares
    // with the part inside the domain.
    EXPECT_TRUE(qorVoxelizer::getInstance()->lastRunAllPass());
    double smallest = 0.0;
    const std::map<int, double> volumes = voxBodyVolumes(m_zMesh, smallest);
    ASSERT_EQ(volumes.count(0), 1u);
    EXPECT_NEAR(volumes.at(0), 1.0, 1e-9);
}

}  // namespace
