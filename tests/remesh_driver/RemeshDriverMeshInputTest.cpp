// Hand-over of surface meshes: the facade's meshes of triangles and
// quadrilaterals and the parts of the additive-manufacturing mesher, with
// their tags, the checks of the input, the normals and the per-part
// controls written into the settings tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "RemeshDriverFixture.h"
#include "qor_error.h"

namespace {

using MeshInputTest = RemeshDriverTestOf<MeshGeometryTestBase>;
using qorhost::PxbMeshData;

// The facade's arrays.
struct FacadeMesh {
    std::vector<unsigned> nodeIds;
    std::vector<double> points;
    std::vector<unsigned> triangles, quads, meshIds, trianglesPerMesh, quadsPerMesh, edges, frozen;
    // A count set by hand lets a case claim more or fewer entries than the array holds.
    unsigned triangleCount = ~0u, quadCount = ~0u, frozenCount = ~0u;  // ~0u: from the arrays

    // An empty array goes to the driver as a null pointer, which is how the cases with missing
    // arrays are made.
    static unsigned* at(std::vector<unsigned>& v) { return v.empty() ? nullptr : v.data(); }

    int send(qorVorbRemesherDriver& driver)
    {
        // Three corners make a triangle and four a quadrilateral, so six triangle entries count as
        // 2.
        const unsigned nt = triangleCount != ~0u ? triangleCount : static_cast<unsigned>(triangles.size() / 3);
        const unsigned nq = quadCount != ~0u ? quadCount : static_cast<unsigned>(quads.size() / 4);
        // The node count comes from the ids alone. Clearing the points therefore sends four nodes
        // with a null coordinate pointer.
        return driver.sendSurfaceMeshToRemesher(
            static_cast<unsigned>(nodeIds.size()), at(nodeIds), points.empty() ? nullptr : points.data(), nt,
            at(triangles), nq, at(quads), static_cast<unsigned>(meshIds.size()), at(meshIds), at(trianglesPerMesh),
            at(quadsPerMesh), static_cast<unsigned>(edges.size() / 2), at(edges),
            frozenCount != ~0u ? frozenCount : static_cast<unsigned>(frozen.size()), at(frozen));
    }
};

// Nodes 0, 11, 12, 13 on the unit square; two triangles in two meshes.
FacadeMesh twoMeshSquare()
{
    FacadeMesh m;
    m.nodeIds = {0, 11, 12, 13};
    m.points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    m.triangles = {0, 11, 12, 0, 12, 13};
    // The mesh ids are neither sorted nor consecutive, so a tag built from the position of a mesh
    // instead of its id would be noticed.
    m.meshIds = {7, 3};
    // The counts share out the one triangle list in order: the first triangle goes to mesh 7, the
    // second to mesh 3.
    m.trianglesPerMesh = {1, 1};
    m.quadsPerMesh = {0, 0};
    return m;
}

std::vector<unsigned> cornersOf(const PxbMeshData::Face& f)
{
    return {f.v[0], f.v[1], f.v[2]};
}

TEST_F(MeshInputTest, VertexFaceAndFeatureEdgeTags)
{
    auto driver = loadedDriver();
    FacadeMesh m = twoMeshSquare();
    // Id 99 belongs to no node. It adds no vertex and does not raise the tag base, which stays at
    // 12.
    m.frozen = {0, 12, 99};
    m.edges = {0, 11, 11, 12};
    ASSERT_EQ(m.send(*driver), 0);

    const PxbMeshData* input = toolkit.lastInput();
    ASSERT_NE(input, nullptr);
    // A frozen node's tag is its id; frozen id 0 is tag 0, not frozen.
    ASSERT_EQ(input->vertices.size(), 4u);
    EXPECT_EQ(input->vertices.at(0).tag, 0u);
    EXPECT_EQ(input->vertices.at(11).tag, 0u);
    EXPECT_EQ(input->vertices.at(12).tag, 12u);
    EXPECT_EQ(input->vertices.at(13).tag, 0u);
    EXPECT_EQ(input->vertices.at(13).xyz[1], 1.0);
    // Face tags: the base (the highest vertex tag) plus the mesh id; face
    // ids run from 0 over the whole hand-over.
    EXPECT_EQ(driver->faceTagBase(), 12u);
    ASSERT_EQ(input->faces.size(), 2u);
    // Base 12 plus mesh id 7 gives 19; the second face gets 12 + 3 = 15.
    EXPECT_EQ(input->faces.at(0).tag, 19u);
    EXPECT_EQ(input->faces.at(1).tag, 15u);
    EXPECT_EQ(cornersOf(input->faces.at(1)), (std::vector<unsigned>{0, 12, 13}));
    EXPECT_EQ(driver->faceTags(), (std::set<unsigned>{15, 19}));
    // Feature edges share one tag, one above the highest face tag; ids from 0.
    ASSERT_EQ(input->edges.size(), 2u);
    EXPECT_EQ(input->edges.at(0).tag, 20u);
    EXPECT_EQ(input->edges.at(1).tag, 20u);
    EXPECT_EQ(input->edges.at(1).v[1], 12u);
    EXPECT_EQ(driver->highestTag(), 20u);
    // The whole hand-over is committed once, not once for each mesh.
    EXPECT_EQ(input->commits, 1);
    // One unnamed size control over them, not to be remeshed.
    EXPECT_EQ(toolkit.listLength("g17/g36/o9"), 1);
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]:type"), "8");
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]:name"), "");
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]/o7"), "key_8");
    // The control is tied to the edges by their tag 20, the only entry in its list.
    EXPECT_EQ(toolkit.settingInt("g17/g36/o9[0]/o21[0]"), 20);
    EXPECT_EQ(toolkit.listLength("g17/g36/o9[0]/o21"), 1);
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]/o37"), "false");
}

TEST_F(MeshInputTest, WithoutFeatureEdgesNoControlIsWritten)
{
    auto driver = loadedDriver();
    FacadeMesh m = twoMeshSquare();
    ASSERT_EQ(m.send(*driver), 0);
    EXPECT_EQ(toolkit.listLength("g17/g36/o9"), 0);
    // With nothing frozen the base is 0 and the face tags are 7 and 3, so the next free tag is 8.
    EXPECT_TRUE(toolkit.lastInput()->edges.empty());
    // The feature-edge tag is taken all the same.
    EXPECT_EQ(driver->highestTag(), 8u);
}

// Quadrilaterals: each becomes two faces with consecutive ids, split along
// the diagonal that keeps both triangles inside.
struct QuadCase {
    const char* name;
    std::vector<double> corners;  // x, y of q0..q3
    // Node ids of the two faces in the order they are sent.
    std::vector<std::vector<unsigned>> expected;  // empty: either diagonal
};

// The first two rows are the same arrowhead, numbered from a different corner. Its inward corner
// is (1, 0.5), and only the diagonal through that corner stays inside: 1-3 in the first row, 0-2
// in the second. In the square both diagonals do.
const QuadCase kQuadCases[] = {
    {"reflex corner 1", {0, 0, 1, 0.5, 2, 0, 1, 2}, {{0, 1, 3}, {1, 2, 3}}},
    {"reflex corner 0", {1, 0.5, 2, 0, 1, 2, 0, 0}, {{0, 1, 2}, {0, 2, 3}}},
    {"square", {0, 0, 1, 0, 1, 1, 0, 1}, {}},
};

TEST_F(MeshInputTest, QuadOnlyMeshGivesTwoFacesPerQuadWithConsecutiveIds)
{
    for (const QuadCase& c : kQuadCases) {
        SCOPED_TRACE(c.name);
        auto driver = loadedDriver();
        FacadeMesh m;
        m.nodeIds = {0, 1, 2, 3};
        // The corners lie in the plane z = 0, so each x, y pair gets a third coordinate of 0.
        for (size_t k = 0; k < 4; ++k)
            m.points.insert(m.points.end(), {c.corners[2 * k], c.corners[2 * k + 1], 0.0});
        m.quads = {0, 1, 2, 3};
        m.meshIds = {5};
        m.trianglesPerMesh = {0};
        m.quadsPerMesh = {1};
        ASSERT_EQ(m.send(*driver), 0);
        const PxbMeshData* input = toolkit.lastInput();
        ASSERT_EQ(input->faceOrder, (std::vector<unsigned>{0, 1}));
        // Nothing is frozen, so the base is 0 and both halves carry the plain mesh id 5.
        EXPECT_EQ(input->faces.at(0).tag, 5u);
        EXPECT_EQ(input->faces.at(1).tag, 5u);
        const auto first = cornersOf(input->faces.at(0)), second = cornersOf(input->faces.at(1));
        if (!c.expected.empty()) {
            EXPECT_EQ(first, c.expected[0]);
            EXPECT_EQ(second, c.expected[1]);
        } else {
            // For the square either split is accepted, but the two faces must belong to the same
            // diagonal and keep the corner order of the quadrilateral.
            const bool along02 = first == std::vector<unsigned>{0, 1, 2} && second == std::vector<unsigned>{0, 2, 3};
            const bool along13 = first == std::vector<unsigned>{0, 1, 3} && second == std::vector<unsigned>{1, 2, 3};
            EXPECT_TRUE(along02 || along13);
        }
    }
}

// Triangles and quadrilaterals come in two separate lists, each consumed across the meshes by the
// per-mesh counts, while the face ids run on over both.
TEST_F(MeshInputTest, TrianglesAndQuadsOfSeveralMeshesCountOnFromMeshToMesh)
{
    auto driver = loadedDriver();
    FacadeMesh m;
    m.nodeIds = {1, 2, 3, 4, 5, 6};
    m.points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0};
    m.triangles = {1, 2, 4};
    m.quads = {2, 3, 4, 1, 2, 5, 6, 3};
    m.meshIds = {4, 9};
    m.trianglesPerMesh = {1, 0};
    m.quadsPerMesh = {1, 1};
    ASSERT_EQ(m.send(*driver), 0);
    const PxbMeshData* input = toolkit.lastInput();
    ASSERT_EQ(input->faceOrder, (std::vector<unsigned>{0, 1, 2, 3, 4}));
    // Mesh 4 gives its triangle as face 0 and its quadrilateral as faces 1 and 2; mesh 9 has only
    // a quadrilateral, faces 3 and 4.
    const unsigned tags[] = {4, 4, 4, 9, 9};
    for (unsigned k = 0; k < 5; ++k)
        EXPECT_EQ(input->faces.at(k).tag, tags[k]) << k;
    EXPECT_EQ(cornersOf(input->faces.at(0)), (std::vector<unsigned>{1, 2, 4}));
}

// Input that does not hold together is refused before anything is sent.
struct BadFacadeCase {
    const char* name;
    // Changes a valid two-mesh square, so each case differs from good input only by what this
    // function does.
    void (*spoil)(FacadeMesh&);
};

// The huge count tests the sum: in 32 bits 1 + 0xFFFFFFFF wraps to 0, which would look smaller
// than the 2 triangles present. The last three cases pass a null array next to a nonzero count.
const BadFacadeCase kBadFacadeCases[] = {
    {"quad corner not a node",
     [](FacadeMesh& m) {
         // Node 42 does not exist, while the counts below agree with the one quadrilateral, so
         // only the corner is wrong.
         m.quads = {0, 11, 12, 42};
         m.quadsPerMesh = {1, 0};
     }},
    {"triangles per mesh beyond the triangles", [](FacadeMesh& m) { m.trianglesPerMesh = {2, 1}; }},
    {"triangle count below the list", [](FacadeMesh& m) { m.triangleCount = 1; }},
    {"quads per mesh beyond the quads", [](FacadeMesh& m) { m.quadsPerMesh = {0, 1}; }},
    {"huge per-mesh count", [](FacadeMesh& m) { m.trianglesPerMesh = {1, 0xFFFFFFFFu}; }},
    {"no points for the nodes", [](FacadeMesh& m) { m.points.clear(); }},
    {"no frozen ids for their count", [](FacadeMesh& m) { m.frozenCount = 2; }},
    {"no triangle counts for the meshes", [](FacadeMesh& m) { m.trianglesPerMesh.clear(); }},
};

TEST_F(MeshInputTest, InputThatDoesNotHoldTogetherAnswers289BeforeAnythingIsSent)
{
    for (const BadFacadeCase& c : kBadFacadeCases) {
        SCOPED_TRACE(c.name);
        auto driver = loadedDriver();
        FacadeMesh m = twoMeshSquare();
        c.spoil(m);
        // The toolkit counts over all cases, so the values are taken before the call and must be
        // unchanged after it.
        const int vertices = toolkit.calls("createVertex"), faces = toolkit.calls("createFace");
        EXPECT_EQ(m.send(*driver), 289);
        EXPECT_EQ(toolkit.calls("createVertex"), vertices);
        EXPECT_EQ(toolkit.calls("createFace"), faces);
        EXPECT_EQ(driver->inputMesh()->numVertices(), 0u);
    }
}

// An entity the toolkit refuses costs one line on the channel and is left out; the answer is still
// 0.
TEST_F(MeshInputTest, RefusedEntitiesAreWrittenAndTheHandOverGoesOn)
{
    auto driver = loadedDriver();
    FacadeMesh m = twoMeshSquare();
    m.edges = {0, 11, 11, 12};
    // Node 11 is a corner of face 0 and an end of both edges. Face 0 and edge 1 are sent all the
    // same, so one face and one edge remain.
    toolkit.refusedVertices = {11};
    toolkit.refusedFaces = {1};
    toolkit.refusedEdges = {0};
    EXPECT_EQ(m.send(*driver), 0);
    const PxbMeshData* input = toolkit.lastInput();
    EXPECT_EQ(input->vertices.size(), 3u);
    EXPECT_EQ(input->faces.size(), 1u);
    EXPECT_EQ(input->edges.size(), 1u);
    const std::string text = channel1();
    EXPECT_EQ(occurrences(text, "ERROR when sending mesh to the remesher: createVertex returned false on point 11\n"),
              1u);
    EXPECT_EQ(occurrences(text, "ERROR when sending mesh to the remesher: createFace returned false on face 1\n"), 1u);
    EXPECT_EQ(occurrences(text, "ERROR when sending mesh to the remesher: createFeatureEdge returned false on edge 0\n"),
              1u);
}

// What orientConsistently reverses decides the line and the flag.
struct NormalsCase {
    const char* name;
    bool all;
    // Ids of the faces to reverse when not all of them are; id 1 is the second triangle of the
    // square.
    std::set<unsigned> some;
    const char* line;
    bool switched;
};

TEST_F(MeshInputTest, NormalsReversedByTheToolkit)
{
    // A partial reversal only reports how many faces were turned. The switched flag is set just
    // when every face was reversed.
    const NormalsCase cases[] = {
        {"none", false, {}, nullptr, false},
        {"one of two", false, {1}, "Inconsistent normals were found in input mesh. Number of elements that were "
                                   "reoriented: 1\n",
         false},
        {"all", true, {}, "All element normals were switched for the remesher\n", true},
    };
    for (const NormalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The script is set before the hand-over because the normals are already checked while the
        // mesh is sent.
        toolkit.reverseAll = c.all;
        toolkit.facesToReverse = c.some;
        auto driver = loadedDriver();
        FacadeMesh m = twoMeshSquare();
        ASSERT_EQ(m.send(*driver), 0);
        EXPECT_EQ(driver->areNormalsSwitched(), c.switched);
        // Calling the check again repeats its line, which is why each text is expected twice at
        // the end.
        EXPECT_EQ(driver->checkInputNormals(), 0);
    }
    const std::string text = channel1();
    EXPECT_EQ(occurrences(text, "All element normals were switched for the remesher\n"), 2u);
    EXPECT_EQ(occurrences(text, "Number of elements that were reoriented: 1\n"), 2u);
}

TEST_F(MeshInputTest, AbortRequestedAnswers27AndSendsNothing)
{
    auto driver = loadedDriver();
    // The request comes after the load, since a load under an abort request would itself answer
    // 27.
    host.debug.abortRequested = true;
    FacadeMesh m = twoMeshSquare();
    EXPECT_EQ(m.send(*driver), 27);
    EXPECT_EQ(toolkit.calls("createVertex"), 0);
}

// The library's own error type leaves the driver with its code intact, whereas any other exception
// is caught, written to the channel and turned into 289. Both kinds of mesh hand-over are tried.
TEST_F(MeshInputTest, LibraryErrorsInsidePassOnOtherFailuresAnswer289)
{
    for (int round = 0; round < 2; ++round) {
        auto driver = loadedDriver();
        // The hook runs as the toolkit is entered, so the exception comes from the middle of the
        // hand-over, when vertices have already been sent.
        toolkit.onEntry = [round](const std::string& entry) {
            if (entry != "createFace")
                return;
            if (round == 0)
                throw TYX::CaeQor::Error(27);
            throw std::runtime_error("toolkit failure");
        };
        FacadeMesh m = twoMeshSquare();
        if (round == 0) {
            try {
                m.send(*driver);
                // Reached only if the call returns normally, which would mean the library error
                // was swallowed.
                ADD_FAILURE() << "no error";
            } catch (const TYX::CaeQor::Error& error) {
                EXPECT_EQ(error.queryCode(), 27);
            }
            try {
                driver->sendMeshToRemesher({}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, {1}, {}, {}, {});
                ADD_FAILURE() << "no error";
            } catch (const TYX::CaeQor::Error& error) {
                EXPECT_EQ(error.queryCode(), 27);
            }
        } else {
            EXPECT_EQ(m.send(*driver), 289);
            EXPECT_EQ(driver->sendMeshToRemesher({}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, {1}, {}, {}, {}), 289);
        }
        toolkit.onEntry = nullptr;
    }
    // Two lines, one for each hand-over of the second round; the errors passed on in the first
    // round write none.
    EXPECT_EQ(occurrences(channel1(), "ERROR: unknown exception caught in SetInputMesh\n"), 2u);
}

TEST_F(MeshInputTest, PartsWithoutNodeIdsTagEdgesAndFacesAboveTheirBases)
{
    auto driver = loadedDriver();
    const std::vector<double> points = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    // Two triangles in parts 4 and 6, one edge in part 2, and points 1 and 3 frozen.
    ASSERT_EQ(driver->sendMeshToRemesher({}, points, {0, 1, 2, 1, 3, 2}, {4, 6}, {0, 1}, {2}, {1, 3}), 0);
    const PxbMeshData* input = toolkit.lastInput();
    ASSERT_EQ(input->vertices.size(), 4u);
    // Vertex ids are the point positions; frozen points 1 and 3.
    EXPECT_EQ(input->vertices.at(1).tag, 1u);
    EXPECT_EQ(input->vertices.at(2).tag, 0u);
    EXPECT_EQ(input->vertices.at(3).tag, 3u);
    // Tags are stacked so that the kinds cannot collide. The highest vertex tag 3 is the edge
    // base, edge part 2 gets 3 + 2 = 5, and that becomes the face base, giving 5 + 4 = 9 and 5 + 6
    // = 11.
    EXPECT_EQ(driver->edgeTagBase(), 3u);
    ASSERT_EQ(input->edges.count(1), 1u);
    EXPECT_EQ(input->edges.at(1).tag, 5u);
    EXPECT_EQ(driver->faceTagBase(), 5u);
    // Edge and face ids start at 1 here, unlike the facade's hand-over, which starts at 0.
    EXPECT_EQ(input->faceOrder, (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(input->faces.at(1).tag, 9u);
    EXPECT_EQ(input->faces.at(2).tag, 11u);
    EXPECT_EQ(driver->faceTags(), (std::set<unsigned>{9, 11}));
    EXPECT_EQ(input->commits, 1);

    // A size control on edge part 2: the tag its edges were given.
    driver->addElementSizeOnMesh(2, 0.5, 0.05);
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]:name"), "Element size on mesh 2 ");
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]:type"), "8");
    EXPECT_EQ(toolkit.settingInt("g17/g36/o9[0]/o21[0]"), 5);
    EXPECT_EQ(toolkit.settingDouble("g17/g36/o9[0]/o39"), 0.5);
    EXPECT_EQ(toolkit.settingDouble("g17/g36/o9[0]/o19"), 0.05);
}

TEST_F(MeshInputTest, PartArraysThatDoNotMatchAnswer289)
{
    auto driver = loadedDriver();
    const std::vector<double> points = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // One mismatch per call: two ids for three points, two corners for a triangle, an edge without
    // a part, and four coordinates, which is no multiple of three.
    EXPECT_EQ(driver->sendMeshToRemesher({5, 6}, points, {0, 1, 2}, {1}, {}, {}, {}), 289);
    EXPECT_EQ(driver->sendMeshToRemesher({}, points, {0, 1}, {1}, {}, {}, {}), 289);
    EXPECT_EQ(driver->sendMeshToRemesher({}, points, {0, 1, 2}, {1}, {0, 1}, {}, {}), 289);
    EXPECT_EQ(driver->sendMeshToRemesher({}, {0, 0, 0, 1}, {}, {}, {}, {}, {}), 289);
    EXPECT_EQ(toolkit.calls("createVertex"), 0);
    // The refused calls leave the driver usable, so valid input is still accepted afterwards.
    EXPECT_EQ(driver->sendMeshToRemesher({}, points, {0, 1, 2}, {1}, {}, {}, {}), 0);
}

// Surface controls of one part: what each parameter block writes.
TEST_F(MeshInputTest, SurfaceControlOfAPartWritesItsParameters)
{
    auto driver = loadedDriver();
    // Frozen point 2 makes the face base 2, so part 1 has tag 3, the one the controls below must
    // name.
    ASSERT_EQ(driver->sendMeshToRemesher({}, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}, {1}, {}, {}, {2}), 0);
    ASSERT_EQ(driver->faceTagBase(), 2u);

    qorRemeshParameters plain;
    plain.elementSize = 2.0;
    plain.minimumSizeRatio = 0.25;
    driver->addSurfaceControlOnMesh(1, plain);
    const std::string e = "g17/g36/o9[0]";
    EXPECT_EQ(toolkit.setting(e + ":type"), "33");
    EXPECT_EQ(toolkit.setting(e + ":name"), "Surface control on mesh 1 ");
    EXPECT_EQ(toolkit.setting(e + "/o7"), "key_33");
    EXPECT_EQ(toolkit.settingInt(e + "/o21[0]"), 3);
    EXPECT_EQ(toolkit.settingDouble(e + "/o39"), 2.0);
    // The minimum size is written as a length, not as a ratio: 2.0 * 0.25 = 0.5.
    EXPECT_EQ(toolkit.settingDouble(e + "/o19"), 0.5);
    EXPECT_EQ(toolkit.settingDouble(e + "/o15"), 1.3);
    EXPECT_EQ(toolkit.settingDouble(e + "/g34/o28"), 18.0);
    EXPECT_FALSE(toolkit.hasSetting(e + "/g34/o11"));
    // Proximity off: option 35 false, its mode still written.
    EXPECT_EQ(toolkit.setting(e + "/o35"), "false");
    EXPECT_EQ(toolkit.settingInt(e + "/o35/o38"), 1);
    EXPECT_EQ(toolkit.settingDouble(e + "/o35/o29"), 0.5);
    EXPECT_FALSE(toolkit.hasSetting(e + "/o35/o31"));
    EXPECT_TRUE(toolkit.settingsUnder(e + "/g12").empty());

    // Starts from the plain block and switches on the optional groups, so the differences in the
    // tree come from these fields.
    qorRemeshParameters rich = plain;
    rich.circleOptionsSet = true;
    rich.circleOption11 = 4.0;
    rich.circleOption16 = 5.0;
    rich.proximityEnabled = true;
    rich.proximityMode = 1;
    rich.proximityOption31Set = true;
    rich.proximityOption31 = 0.125;
    rich.group12Enabled = true;
    rich.group12Option30Set = true;
    rich.group12Option30 = 7.0;
    // A second control for the same part is appended as entry 1; the first one is not replaced.
    driver->addSurfaceControlOnMesh(1, rich);
    const std::string f = "g17/g36/o9[1]";
    EXPECT_EQ(toolkit.settingDouble(f + "/g34/o11"), 4.0);
    EXPECT_EQ(toolkit.settingDouble(f + "/g34/o16"), 5.0);
    // When proximity is on, a group 35 takes the place of the option 35 that was written as false.
    EXPECT_FALSE(toolkit.hasSetting(f + "/o35"));
    // A fresh proximity group gets mode 3 first, then the block's mode.
    std::vector<std::string> modes;
    // The log keeps each write in order, whereas reading the setting would show only the last
    // value.
    for (const auto& [path, value] : toolkit.settingsLog())
        if (path == f + "/g35/o38")
            modes.push_back(value);
    EXPECT_EQ(modes, (std::vector<std::string>{"3", "2"}));
    EXPECT_EQ(toolkit.settingDouble(f + "/g35/o31"), 0.125);
    // Optional values appear just where their flag was set: 31 in group 35 and 30 in group 12, not
    // the other way round.
    EXPECT_FALSE(toolkit.hasSetting(f + "/g35/o30"));
    EXPECT_EQ(toolkit.settingDouble(f + "/g12/o26"), 0.5);
    EXPECT_EQ(toolkit.settingDouble(f + "/g12/o30"), 7.0);
    EXPECT_FALSE(toolkit.hasSetting(f + "/g12/o31"));
    // The per-part entry writes neither option 14 nor 27 of group 12.
    EXPECT_FALSE(toolkit.hasSetting(f + "/g12/o14"));
    EXPECT_FALSE(toolkit.hasSetting(f + "/g12/o27"));

    qorRemeshParameters badMode = plain;
    badMode.proximityEnabled = true;
    // Mode 7 is not known to the driver. The control is still added, its mode stays at the 3 that
    // a fresh group gets, and a line names the mode and the part.
    badMode.proximityMode = 7;
    driver->addSurfaceControlOnMesh(1, badMode);
    EXPECT_EQ(toolkit.settingInt("g17/g36/o9[2]/g35/o38"), 3);
    EXPECT_EQ(occurrences(channel1(), "proximity mode 7 of surface control on mesh 1"), 1u);
}

}  // namespace
