// A host remeshes through the mesh toolkit built with the tests, as a real
// host would: the six faces of the reference box meshed by qorMeshFaces,
// read back, and handed to qorRemeshSurfaceMesh (flat interface, the
// library's own toolkit loader) as six meshes with the corners frozen; and
// the plate with a circular hole meshed from its facets through the toolkit
// (class interface, the reference host's loader).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"

namespace {

using HostPoint = std::array<double, 3>;
using HostTriangle = std::array<unsigned, 3>;

// A closed surface: every edge used once in each direction.
bool isClosedAndConsistent(const std::vector<HostTriangle>& triangles)
{
    // Counts each directed edge: the triangle {1, 2, 3} adds (1,2), (2,3) and (3,1), so the
    // neighbour across edge 1-2 has to add (2,1).
    std::map<std::pair<unsigned, unsigned>, int> uses;
    for (const HostTriangle& t : triangles)
        for (int k = 0; k < 3; ++k)
            ++uses[{t[k], t[(k + 1) % 3]}];
    // A direction used twice means that two neighbours are wound against each other or that too
    // many triangles meet on the edge; a missing reverse means a hole. The count test comes before
    // at(), which would throw on an absent edge.
    for (const auto& [edge, count] : uses)
        if (count != 1 || uses.count({edge.second, edge.first}) == 0 || uses.at({edge.second, edge.first}) != 1)
            return false;
    // With no triangles the loop has nothing to reject, so an empty list is refused here and
    // cannot pass as closed.
    return !triangles.empty();
}

// Area and signed volume (divergence theorem) of the triangles.
void measureSurface(const std::vector<HostTriangle>& triangles, const std::map<unsigned, HostPoint>& points,
                    double& area, double& volume)
{
    // Both results are reset because callers pass the same two variables again for the output
    // surface.
    area = 0.0;
    volume = 0.0;
    for (const HostTriangle& t : triangles) {
        // The lookup by at() throws on an id without a point; a triangle naming an unknown node
        // therefore stops the test and is not measured as if it lay at the origin.
        const HostPoint& a = points.at(t[0]);
        const HostPoint& b = points.at(t[1]);
        const HostPoint& c = points.at(t[2]);
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // The cross product of two edges from a; half its length is the triangle's area.
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Signed volume of the tetrahedron from the origin to the triangle, a · (b × c) / 6. Over
        // a closed surface the parts outside the body cancel. Outward winding gives a positive
        // sum, so a box of volume 24 turned inside out would measure -24, and the volume check
        // tests orientation too.
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0])) /
                  6.0;
    }
}

// Serves the reference box to the library through the flat interface for each test. SetUp fills
// the host from the model and the options and then starts the library; TearDown stops it while the
// host, model and options still exist, since the fixture's members are destroyed only after
// TearDown.
class RemeshHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = qorhost::ReferenceGeometry::boxVolume();
        model.install(host);
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        // Twice the size of 0.25 that the box test later asks of the remesher; its check for more
        // triangles than the input relies on this gap.
        options.defaultFaceSize = 0.5;
        options.install(host);
        // The fixture owns this loader: it is created here, handed to qorInit as the last argument
        // and deleted in TearDown.
        loader = qorCreatePxbLibraryLoader(qorhost::HostPxbLibraryLoader::builtToolkitFile().c_str());
        ASSERT_NE(loader, nullptr);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        ASSERT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, loader),
                  0);
    }

    void TearDown() override
    {
        // The library was given the loader at qorInit, so it is ended first and the loader deleted
        // after it.
        qorEnd();
        qorDeletePxbLibraryLoader(loader);
    }

    // The mesh of one face as the host reads it: its nodes and triangles.
    void readFace(int faceId, std::map<unsigned, HostPoint>& points, std::vector<HostTriangle>& triangles) const
    {
        // Ids lose their sign both here and in the elements, so the two match. Points go into a
        // map shared by all faces of a caller: a node on a box edge, reported by two faces under
        // one id, stays one entry, and this is what joins the faces into one surface.
        const int n = qorQueryNumFaceNodes(faceId);
        // The clamp keeps a negative count from turning into a huge size, and the extra entry
        // keeps the buffers non-empty, so data() is a usable pointer even for a face without
        // nodes.
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1, 0);
        std::vector<double> xyz(3 * ids.size(), 0.0), uv(2 * ids.size(), 0.0);
        const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
        // Bounded by both counts, so a query answering more than it announced does not lead to
        // reading past the buffers.
        for (int i = 0; i < got && i < n; ++i)
            points[static_cast<unsigned>(std::abs(ids[i]))] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        const int m = qorQueryNumFaceElements(faceId);
        std::vector<int> elementIds(static_cast<size_t>(std::max(m, 0)) + 1, 0);
        // Each element has eight node slots whatever its shape, so element e starts at 8 * e and a
        // triangle uses the first three.
        std::vector<int> counts(elementIds.size(), 0), nodes(8 * elementIds.size(), 0);
        const int elements = qorQueryFaceElements(faceId, elementIds.data(), counts.data(), nodes.data());
        for (int e = 0; e < elements && e < m; ++e) {
            // ASSERT needs a function returning void and leaves only readFace: the failure is
            // recorded, but the caller goes on with the triangles read so far.
            ASSERT_EQ(counts[e], 3);
            triangles.push_back({static_cast<unsigned>(std::abs(nodes[8 * e])),
                                 static_cast<unsigned>(std::abs(nodes[8 * e + 1])),
                                 static_cast<unsigned>(std::abs(nodes[8 * e + 2]))});
        }
    }

    // The plane of a box face: the axis its points share and the value.
    static std::pair<int, double> planeOf(const std::vector<HostTriangle>& triangles,
                                          const std::map<unsigned, HostPoint>& points)
    {
        // Tries x, y and z in turn against the first node of the first triangle, so the list must
        // not be empty. A face at x = 2 gives {0, 2.0}; if no axis is shared, the answer is {-1,
        // 0.0}, which the caller checks for.
        for (int axis = 0; axis < 3; ++axis) {
            const double value = points.at(triangles.front()[0])[axis];
            bool flat = true;
            for (const HostTriangle& t : triangles)
                for (unsigned id : t)
                    flat = flat && std::fabs(points.at(id)[axis] - value) < 1e-12;
            if (flat)
                return {axis, value};
        }
        return {-1, 0.0};
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshOptions options;
    QOR_PxbLibraryLoader* loader = nullptr;
};

// Follows one surface through the remesher: mesh the faces, flatten them into arrays, remesh, and
// read the result back. The input is proved closed and of the right size first, so that a later
// failure points to the remeshing and not to what it was given.
TEST_F(RemeshHostTest, BoxFacesRemeshedAsSixMeshesStayAClosedBox)
{
    std::vector<int> faceIds;
    for (const auto& face : model.faces())
        faceIds.push_back(face.id);
    ASSERT_EQ(faceIds.size(), 6u);
    ASSERT_EQ(qorMeshFaces(6, faceIds.data()), 0);

    // The input: every face's triangles, mesh after mesh.
    std::map<unsigned, HostPoint> points;
    // Order matters: triangles are appended face after face in the order of meshIds and perMesh.
    // With counts of 10 and 12, triangles 0 to 9 belong to the first mesh and 10 to 21 to the
    // second.
    std::vector<HostTriangle> all;
    std::vector<unsigned> meshIds, perMesh, quadsPerMesh;
    std::map<unsigned, std::pair<int, double>> planes;
    for (int id : faceIds) {
        std::vector<HostTriangle> triangles;
        readFace(id, points, triangles);
        ASSERT_FALSE(triangles.empty()) << id;
        // The plane is taken from the input mesh and kept by mesh id, to be compared with the
        // output triangles of the same id.
        planes[static_cast<unsigned>(id)] = planeOf(triangles, points);
        ASSERT_GE(planes[static_cast<unsigned>(id)].first, 0) << id;
        meshIds.push_back(static_cast<unsigned>(id));
        perMesh.push_back(static_cast<unsigned>(triangles.size()));
        // There are no quadrilaterals, yet each mesh still needs its entry, as this array runs
        // parallel to meshIds.
        quadsPerMesh.push_back(0);
        all.insert(all.end(), triangles.begin(), triangles.end());
    }
    ASSERT_TRUE(isClosedAndConsistent(all));
    double area = 0.0, volume = 0.0;
    measureSurface(all, points, area, volume);
    // The box is 2 by 3 by 4: the area is 2 * (6 + 8 + 12) = 52 and the volume 2 * 3 * 4 = 24.
    ASSERT_NEAR(area, 52.0, 1e-9);
    ASSERT_NEAR(volume, 24.0, 1e-9);

    std::vector<unsigned> nodeIds, tris, frozen;
    std::vector<double> xyz;
    std::map<unsigned, HostPoint> corners;
    // One pass over the map fills both arrays, so the node at position i of nodeIds has its
    // coordinates at 3 * i in xyz.
    for (const auto& [id, p] : points) {
        nodeIds.push_back(id);
        xyz.insert(xyz.end(), p.begin(), p.end());
        // Compared exactly, without a tolerance. All three coordinates must be at an end of their
        // range, which gives 2 * 2 * 2 = 8 nodes; a node at (1, 0, 0) lies on an edge and stays
        // free to move.
        const bool corner = (p[0] == 0.0 || p[0] == 2.0) && (p[1] == 0.0 || p[1] == 3.0) &&
                            (p[2] == 0.0 || p[2] == 4.0);
        if (corner) {
            frozen.push_back(id);
            corners[id] = p;
        }
    }
    ASSERT_EQ(frozen.size(), 8u);
    for (const HostTriangle& t : all)
        tris.insert(tris.end(), t.begin(), t.end());

    // Named constants because the call takes these settings by address.
    const double size = 0.25, option15 = 1.3, circle = 18.0, ratio = 0.1, c11 = 0.0, c16 = 0.0;
    ASSERT_EQ(qorRemeshSurfaceMesh(&size, &option15, &circle, &ratio, false, &c11, &c16,
                                   static_cast<unsigned>(nodeIds.size()), nodeIds.data(), xyz.data(),
                                   static_cast<unsigned>(all.size()), tris.data(), 0, nullptr, 6, meshIds.data(),
                                   perMesh.data(), quadsPerMesh.data(), 0, nullptr, 8, frozen.data()),
              0);

    // Output nodes and meshes: the input's mesh ids.
    const unsigned nodes = qorQueryRemesherNumOutputNodes();
    ASSERT_GT(nodes, 0u);
    std::vector<unsigned> outIds(nodes);
    std::vector<double> outXyz(3 * static_cast<size_t>(nodes));
    ASSERT_EQ(qorQueryRemesherOutputNodes(outIds.data(), outXyz.data()), nodes);
    std::map<unsigned, HostPoint> outPoints;
    for (unsigned i = 0; i < nodes; ++i)
        outPoints[outIds[i]] = {outXyz[3 * i], outXyz[3 * i + 1], outXyz[3 * i + 2]};
    ASSERT_EQ(qorQueryRemesherNumOutputMeshes(), 6u);
    std::vector<unsigned> outMeshes(6);
    ASSERT_EQ(qorQueryRemesherOutputMeshes(outMeshes.data()), 6u);
    std::vector<unsigned> expectedMeshes = meshIds;
    // The ids went in by model order, while the comparison expects them back in ascending order,
    // hence the sorted copy.
    std::sort(expectedMeshes.begin(), expectedMeshes.end());
    EXPECT_EQ(outMeshes, expectedMeshes);

    // Every node of a mesh on its face's plane; the whole closed, outward,
    // with the box's area and volume.
    std::vector<HostTriangle> outAll;
    for (unsigned meshId : outMeshes) {
        const unsigned n = qorQueryRemesherNumOutputTrisInMesh(meshId);
        ASSERT_GT(n, 0u) << meshId;
        std::vector<unsigned> t(3 * static_cast<size_t>(n));
        ASSERT_EQ(qorQueryRemesherOutputTrisInMesh(meshId, t.data()), n);
        // The output keeps the input's mesh ids, so the plane is found by id; at() would throw on
        // an id that was never given.
        const auto [axis, value] = planes.at(meshId);
        for (unsigned k = 0; k < n; ++k) {
            HostTriangle tri{t[3 * k], t[3 * k + 1], t[3 * k + 2]};
            for (unsigned id : tri) {
                ASSERT_EQ(outPoints.count(id), 1u) << meshId;
                // Only the coordinate along the plane's axis is checked: nodes may slide within
                // their face but not leave it.
                EXPECT_NEAR(outPoints.at(id)[axis], value, 1e-9) << meshId;
            }
            outAll.push_back(tri);
        }
    }
    // The triangles collected mesh by mesh must add up to the overall count, so none lies outside
    // the listed meshes or in two of them.
    EXPECT_EQ(qorQueryRemesherNumOutputTris(), static_cast<unsigned>(outAll.size()));
    // The meshes were read separately, so this passes only if neighbouring ones use the same node
    // ids along their common box edge. Two nodes at one position with different ids would leave
    // both edges without a partner.
    EXPECT_TRUE(isClosedAndConsistent(outAll));
    // The faces are flat and the box edges straight, so remeshing must not change either measure.
    // A cut corner or a rounded edge would lower the volume.
    measureSurface(outAll, outPoints, area, volume);
    EXPECT_NEAR(area, 52.0, 1e-9);
    EXPECT_NEAR(volume, 24.0, 1e-9);
    // The element size was followed: far more triangles than the input.
    EXPECT_GT(outAll.size(), all.size());

    // The frozen corners: one output node each, at its input position.
    ASSERT_EQ(qorQueryRemesherNumOutputFrozenNodes(), 8u);
    // Eight pairs, two ids each: the input id is at 2 * k and the output id at 2 * k + 1.
    std::vector<unsigned> pairs(16);
    ASSERT_EQ(qorQueryRemesherOutputFrozenNodeIdMap(pairs.data()), 8u);
    for (int k = 0; k < 8; ++k) {
        ASSERT_EQ(corners.count(pairs[2 * k]), 1u) << pairs[2 * k];
        ASSERT_EQ(outPoints.count(pairs[2 * k + 1]), 1u);
        // Exact equality, unlike the tolerance used for the planes: a frozen node keeps its
        // coordinates bit for bit.
        EXPECT_EQ(outPoints.at(pairs[2 * k + 1]), corners.at(pairs[2 * k]));
    }
}

// The plate with a circular hole meshed from its facets through the toolkit.
class RemeshFromFacetsHostTest : public ::testing::Test {
protected:
    // The driver is created in the test body and not in SetUp, so it may not exist if the test
    // failed early.
    void TearDown() override
    {
        if (GetMeshDriver() != nullptr)
            DestroyMeshDriver();
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshOptions options;
    // A member and not a local of the test: CreateMeshDriver is given its address, and it must
    // still exist when TearDown destroys the driver.
    TYX::CaeQor::MeshGeomSupportServices services{};
};

// Goes through the mesh driver in place of qorInit, and then reads the mesh back with the same
// flat queries as the box test.
TEST_F(RemeshFromFacetsHostTest, PlateWithCircularHoleThroughTheToolkit)
{
    model = qorhost::ReferenceGeometry::plateWithCircularHole();
    model.install(host);
    options.elementShape = 3;
    options.mesherOption = 5;
    options.optionFlags = 0x2;
    options.defaultFaceSize = 1.0;
    options.install(host);
    // The driver is told not to use the facets as the mesh; the element count below is compared
    // with the facet count to confirm that a new mesh was made.
    host.meshingFromFacets.on_queryUseFacetsAsMesh = [] { return 0; };
    host.meshingFromFacets.on_queryElementSize = [] { return 0.5; };
    services = host.services();
    CreateMeshDriver(&services);
    ASSERT_NE(GetMeshDriver(), nullptr);
    int faceId = model.faces()[0].id;
    ASSERT_EQ(GetMeshDriver()->meshFacesFromFacets(1, &faceId), 0);
    // Shows that the host's loader really was used, which the return code alone would not tell.
    EXPECT_TRUE(host.pxbLibraryLoader.loaded());

    // Triangles of positive area about +z in z = 0 cover the plate.
    const int n = qorQueryNumFaceNodes(faceId);
    ASSERT_GT(n, 0);
    std::vector<int> ids(static_cast<size_t>(n) + 1, 0);
    std::vector<double> xyz(3 * ids.size(), 0.0), uv(2 * ids.size(), 0.0);
    const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
    std::map<int, HostPoint> points;
    for (int i = 0; i < got && i < n; ++i) {
        points[std::abs(ids[i])] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        EXPECT_NEAR(xyz[3 * i + 2], 0.0, 1e-9);
    }
    const int m = qorQueryNumFaceElements(faceId);
    // Also proves m positive, so the buffers below need no spare entry.
    ASSERT_GT(m, static_cast<int>(model.faces()[0].facets.size()));
    std::vector<int> elementIds(static_cast<size_t>(m), 0), counts(elementIds.size(), 0),
        nodes(8 * elementIds.size(), 0);
    ASSERT_EQ(qorQueryFaceElements(faceId, elementIds.data(), counts.data(), nodes.data()), m);
    double area = 0.0;
    for (int e = 0; e < m; ++e) {
        ASSERT_EQ(counts[e], 3);
        const HostPoint& a = points.at(std::abs(nodes[8 * e]));
        const HostPoint& b = points.at(std::abs(nodes[8 * e + 1]));
        const HostPoint& c = points.at(std::abs(nodes[8 * e + 2]));
        // Twice the signed area in the xy plane; z was checked to be 0 above. The points (0,0),
        // (1,0), (0,1) give +1, and the reverse order gives -1, so the check below catches turned
        // and collapsed triangles alike.
        const double twice = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        EXPECT_GT(twice, 0.0) << e;
        area += 0.5 * twice;
    }
    // A plate of area 100 less a hole of area 4 * pi leaves about 87.43. Straight element edges
    // only approximate the circle, so 2 percent, about 1.75, is allowed; a plate with its hole
    // filled would measure 100 and fail.
    const double plate = 100.0 - 4.0 * 3.14159265358979323846;
    EXPECT_NEAR(area, plate, 0.02 * plate);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

}  // namespace

// A host whose mesh lies: a coordinate that is not a number, a node id given
// twice, a triangle naming a node it never gave, a triangle count beyond the
// per-mesh counts.  Each run answers an error code, nothing crashes, and the
// queries answer what they hold.
TEST_F(RemeshHostTest, LyingMeshesAnswerAnErrorAndNoOutput)
{
    // Two triangles of a unit square, one mesh.
    struct Case {
        // Shown through SCOPED_TRACE, so that a failed check names its case.
        const char* name;
        std::vector<unsigned> ids;
        std::vector<double> xyz;
        // Three node ids per triangle; the triangle count passed to the call is this size divided
        // by 3.
        std::vector<unsigned> tris;
        // The number of triangles claimed for the single mesh; it is kept apart from tris so that
        // a case can make the two disagree.
        unsigned perMesh;
    };
    const double nan = std::nan("");
    // Each case spoils one thing in the square: the y of the fourth node, the z of the third, a
    // repeated id 2, a triangle naming node 99, or 7 triangles claimed where 2 are given.
    const Case cases[] = {
        {"coordinate not a number", {1, 2, 3, 4}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, nan, 0}, {1, 2, 3, 1, 3, 4}, 2},
        {"coordinate infinite", {1, 2, 3, 4}, {0, 0, 0, 1, 0, 0, 1, 1, -std::numeric_limits<double>::infinity(), 0, 1, 0},
         {1, 2, 3, 1, 3, 4}, 2},
        {"node id twice", {1, 2, 2, 4}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, 2, 4, 2, 2, 4}, 2},
        {"unknown node", {1, 2, 3, 4}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, 2, 3, 1, 3, 99}, 2},
        {"per-mesh count beyond the triangles", {1, 2, 3, 4}, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {1, 2, 3, 1, 3, 4}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The braces make vectors of one element with that value, not vectors of that length: one
        // mesh with id 1, its claimed count and no quadrilaterals.
        std::vector<unsigned> ids = c.ids, tris = c.tris, meshIds{1}, perMesh{c.perMesh}, quads{0};
        std::vector<double> xyz = c.xyz;
        const double size = 0.25, option15 = 1.3, circle = 18.0, ratio = 0.1, c11 = 0.0, c16 = 0.0;
        const int code = qorRemeshSurfaceMesh(&size, &option15, &circle, &ratio, false, &c11, &c16,
                                              static_cast<unsigned>(ids.size()), ids.data(), xyz.data(),
                                              static_cast<unsigned>(tris.size() / 3), tris.data(), 0, nullptr, 1,
                                              meshIds.data(), perMesh.data(), quads.data(), 0, nullptr, 0, nullptr);
        // Any error code will do here; the exact code is checked in the test of the counts.
        EXPECT_NE(code, 0);
        const unsigned nodes = qorQueryRemesherNumOutputNodes();
        // One spare entry keeps the buffers non-empty when no nodes are held. Zero is not
        // demanded: whatever count is answered must agree with the copying call, and the
        // coordinates must be finite.
        std::vector<unsigned> outIds(nodes + 1);
        std::vector<double> outXyz(3 * (static_cast<size_t>(nodes) + 1));
        EXPECT_EQ(qorQueryRemesherOutputNodes(outIds.data(), outXyz.data()), nodes);
        for (unsigned i = 0; i < 3 * nodes; ++i)
            EXPECT_TRUE(std::isfinite(outXyz[i]));
    }
}

// The per-mesh counts are the only map from triangles to meshes: counts that
// list fewer triangles or quadrilaterals than given, or nothing to remesh,
// are refused before the toolkit sees anything (the run would otherwise
// drop the unlisted elements and answer 0 over a surface with holes).  Each
// refusal answers the remesher's input code, which the host can decode, and
// leaves no output to read.
TEST_F(RemeshHostTest, CountsThatDoNotCoverTheElementsGivenAreRefused)
{
    std::vector<int> faceIds;
    for (const auto& face : model.faces())
        faceIds.push_back(face.id);
    ASSERT_EQ(qorMeshFaces(static_cast<int>(faceIds.size()), faceIds.data()), 0);
    std::map<unsigned, HostPoint> points;
    std::vector<unsigned> tris, meshIds, perMesh;
    for (int id : faceIds) {
        std::vector<HostTriangle> triangles;
        readFace(id, points, triangles);
        ASSERT_FALSE(triangles.empty()) << id;
        meshIds.push_back(static_cast<unsigned>(id));
        perMesh.push_back(static_cast<unsigned>(triangles.size()));
        for (const HostTriangle& t : triangles)
            tris.insert(tris.end(), t.begin(), t.end());
    }
    std::vector<unsigned> nodeIds;
    std::vector<double> xyz;
    for (const auto& [id, p] : points) {
        nodeIds.push_back(id);
        xyz.insert(xyz.end(), p.begin(), p.end());
    }
    const unsigned triangleCount = static_cast<unsigned>(tris.size() / 3);

    // The counts are stored beside the arrays, so a case can change one without the other.
    struct Input {
        std::vector<unsigned> nodeIds, tris, quads, meshIds, perMesh, quadsPerMesh;
        std::vector<double> xyz;
        unsigned triangleCount = 0, quadCount = 0;
    };
    // The accepted input, kept constant; each case spoils its own copy, so no case inherits the
    // damage of another.
    const Input whole{nodeIds, tris, {}, meshIds, perMesh, std::vector<unsigned>(meshIds.size(), 0), xyz,
                      triangleCount, 0};
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(Input&);
    } cases[] = {
        {"last face's mesh not listed",
         [](Input& in) {
             // The three per-mesh arrays shrink together and stay parallel; only the triangles of
             // the last face are left without a mesh.
             in.meshIds.pop_back();
             in.perMesh.pop_back();
             in.quadsPerMesh.pop_back();
         }},
        {"one triangle short", [](Input& in) { --in.perMesh.front(); }},
        {"a quadrilateral given but not listed",
         [](Input& in) {
             // Built from nodes of the first two triangles, so its ids are all known. What is
             // wrong is the sum of quadsPerMesh, which stays 0 against one quadrilateral given.
             in.quads = {in.tris[0], in.tris[1], in.tris[2], in.tris[5]};
             in.quadCount = 1;
         }},
        {"no meshes",
         [](Input& in) {
             in.meshIds.clear();
             in.perMesh.clear();
             in.quadsPerMesh.clear();
         }},
        {"no elements",
         [](Input& in) {
             // The per-mesh counts are zeroed as well, so they agree with the empty list and the
             // refusal comes from having nothing to remesh, not from a mismatch.
             in.tris.clear();
             in.triangleCount = 0;
             std::fill(in.perMesh.begin(), in.perMesh.end(), 0u);
         }},
        {"nothing at all", [](Input& in) { in = Input{}; }},
    };
    // data() of an empty vector need not be null, so an empty array is turned into an explicit
    // null pointer.
    const auto data = [](std::vector<unsigned>& v) { return v.empty() ? nullptr : v.data(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Input in = whole;
        c.spoil(in);
        const double size = 0.25, option15 = 1.3, circle = 18.0, ratio = 0.1, c11 = 0.0, c16 = 0.0;
        const int code = qorRemeshSurfaceMesh(
            &size, &option15, &circle, &ratio, false, &c11, &c16, static_cast<unsigned>(in.nodeIds.size()),
            data(in.nodeIds), in.xyz.empty() ? nullptr : in.xyz.data(), in.triangleCount, data(in.tris),
            in.quadCount, data(in.quads), static_cast<unsigned>(in.meshIds.size()), data(in.meshIds),
            data(in.perMesh), data(in.quadsPerMesh), 0, nullptr, 0, nullptr);
        EXPECT_EQ(code, 289);
        EXPECT_STREQ(qorDecodeError(code), "An error occured during remeshing");
        // All three counts must be zero after every refusal, so nothing half-built can be taken
        // for a result.
        EXPECT_EQ(qorQueryRemesherNumOutputNodes(), 0u);
        EXPECT_EQ(qorQueryRemesherNumOutputTris(), 0u);
        EXPECT_EQ(qorQueryRemesherNumOutputMeshes(), 0u);
    }

    // The whole box, every triangle listed, is remeshed.
    Input in = whole;
    const double size = 0.5, option15 = 1.3, circle = 18.0, ratio = 0.1, c11 = 0.0, c16 = 0.0;
    // The same arrays that were spoiled above are accepted when left whole, which ties each
    // refusal to its spoiling. It also shows that the library still works after six refused calls.
    ASSERT_EQ(qorRemeshSurfaceMesh(&size, &option15, &circle, &ratio, false, &c11, &c16,
                                   static_cast<unsigned>(in.nodeIds.size()), in.nodeIds.data(), in.xyz.data(),
                                   in.triangleCount, in.tris.data(), 0, nullptr,
                                   static_cast<unsigned>(in.meshIds.size()), in.meshIds.data(), in.perMesh.data(),
                                   in.quadsPerMesh.data(), 0, nullptr, 0, nullptr),
              0);
    EXPECT_EQ(qorQueryRemesherNumOutputMeshes(), 6u);
    EXPECT_GT(qorQueryRemesherNumOutputTris(), 0u);
}
