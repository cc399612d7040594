// The per-volume flow of the tetrahedral mesher: a real box meshed end to
// end, the volumes it leaves alone, what it makes of a run's answer, abort,
// quadrilateral skin faces, and the answer of a call over several volumes.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "IMeshEdge.h"
#include "TetMesherFixture.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

// count boxes of 2 x 3 x 4 along x, each `gap` after the last (0: the
// boxes share the face between them).  Faces counter-clockwise from outside
// of the first box that uses them.
ReferenceGeometry boxesAlongX(int count, double gap)
{
    // Vertices, lines and faces are created on first use and then looked up by a key, so whatever
    // two neighbouring boxes have in common exists once. With count 2 and gap 0 that gives 12
    // vertices, 20 lines and 11 faces instead of 16, 24 and 12.
    ReferenceGeometry g;
    std::map<std::pair<int, int>, int> lines;
    // The key holds the smaller vertex id first, so a line is found from either end. The segment
    // count matters only on the first call for a pair; later calls return the existing line and
    // ignore it.
    auto line = [&](int a, int b, int segments) {
        const auto key = std::make_pair(std::min(a, b), std::max(a, b));
        auto it = lines.find(key);
        if (it == lines.end())
            it = lines.emplace(key, g.addLine(a, b, segments)).first;
        return it->second;
    };
    // Turns a ring of vertex ids into edge uses. Each side of the ring must already have been made
    // by `line`, because `lines.at` throws for an unknown pair; that is why a box adds its twelve
    // lines before its faces.
    auto loop = [&](const std::vector<int>& cycle) {
        ReferenceGeometry::LoopSpec uses;
        for (size_t i = 0; i < cycle.size(); ++i) {
            const int a = cycle[i], b = cycle[(i + 1) % cycle.size()];
            const int id = lines.at(std::make_pair(std::min(a, b), std::max(a, b)));
            const auto& edge = *std::find_if(g.edges().begin(), g.edges().end(),
                                             [&](const ReferenceGeometry::Edge& e) { return e.id == id; });
            // The sign tells whether the ring walks the edge from its own start vertex. An edge
            // stored as 5 to 7 gets 1 in a ring going 5, 7 and -1 in a ring going 7, 5.
            uses.push_back({id, edge.v[0] == a ? 1 : -1});
        }
        return uses;
    };
    std::map<std::vector<int>, int> faces;
    auto face = [&](const std::vector<int>& cycle) {
        // Sorting drops the start corner and the direction, so the second box finds the first
        // box's face although its own cycle runs the other way round. The face then keeps the
        // direction of the first box.
        std::vector<int> key = cycle;
        std::sort(key.begin(), key.end());
        auto it = faces.find(key);
        if (it == faces.end())
            it = faces.emplace(key, g.addPlanarFace({loop(cycle)})).first;
        return it->second;
    };
    const double a = 2, b = 3, c = 4;
    std::map<std::array<double, 3>, int> vertices;
    auto vertex = [&](double x, double y, double z) {
        // The coordinates are compared exactly. With gap 0 this works because the far side of box
        // 0 is 0 + 2 and the near side of box 1 is 1 * (2 + 0), both exactly 2; with gap 1 the
        // second box starts at 3 and shares nothing.
        const std::array<double, 3> key = {x, y, z};
        auto it = vertices.find(key);
        if (it == vertices.end())
            it = vertices.emplace(key, g.addVertex(x, y, z)).first;
        return it->second;
    };
    for (int n = 0; n < count; ++n) {
        const double x0 = n * (a + gap);
        int v[2][2][2];
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                    v[i][j][k] = vertex(x0 + i * a, j * b, k * c);
        // The lines along x, y and z get 2, 3 and 4 segments, one for each unit of length.
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                line(v[0][j][k], v[1][j][k], 2);
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k)
                line(v[i][0][k], v[i][1][k], 3);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                line(v[i][j][0], v[i][j][1], 4);
        // The order is z low, z high, y low, y high, x low, x high. In the first cycle the step
        // along y followed by the step along x gives a normal towards negative z, which is out of
        // the box.
        const std::vector<std::vector<int>> cycles = {
            {v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]},
            {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},
            {v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]},
            {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]},
            {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]},
            {v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]},
        };
        std::vector<int> ids;
        for (const auto& cycle : cycles)
            ids.push_back(face(cycle));
        // For touching boxes the same face id is listed by both volumes, which is what makes the
        // model non-manifold: each edge of that face is used by three faces.
        g.addVolume(ids);
    }
    return g;
}

using Triple = std::array<int, 3>;

// Puts the ids in ascending order so that a triangle compares equal whatever its first corner or
// direction: 7, 2, 5 and 5, 2, 7 both become 2, 5, 7.
Triple sorted(int a, int b, int c)
{
    Triple t = {a, b, c};
    std::sort(t.begin(), t.end());
    return t;
}

// ---------------------------------------------------------------------------
// A box end to end

TEST_F(TetMesherTest, BoxIsFilledWithTetrahedraThatKeepItsSkin)
{
    meshSkin(ReferenceGeometry::boxVolume(), 0.5);
    IMeshVolume* box = volume();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->queryNumFaces(), 6);
    // The skin as it was handed over: triangles by node ids, node positions.
    std::set<Triple> skin;
    // Positions are copied before the tetra run, so that the check at the end compares against
    // values the run cannot have changed.
    std::map<int, std::array<double, 3>> skinNodes;
    for (IMeshFace* face : box->getFaceVector()) {
        for (IElement* triangle : elementsOf(face)) {
            INode* n[3] = {};
            triangle->queryKeyNodes(n);
            skin.insert(sorted(n[0]->queryId(), n[1]->queryId(), n[2]->queryId()));
            for (INode* node : n)
                skinNodes[node->queryId()] = node->queryCoordinates();
        }
    }
    // With an empty skin the loops over it further down would pass without comparing anything.
    ASSERT_FALSE(skin.empty());

    ASSERT_EQ(mesher()->mesh(1, &box), 0);
    EXPECT_EQ(tetRunScript().calls, 1);
    const std::vector<IElement*> tets = elementsOf(box);
    // Every tetrahedron the run produced must have been stored in the volume, and no others.
    ASSERT_EQ(static_cast<int>(tets.size()), tetRunScript().lastTetCount);
    ASSERT_GT(tets.size(), 0u);
    double total = 0.0;
    std::map<Triple, int> faceUses;
    for (IElement* tet : tets) {
        ASSERT_EQ(tet->queryNumNodes(), 4);
        const double v = sixVolume(tet) / 6.0;
        EXPECT_GT(v, 0.0);
        total += v;
        INode* n[4] = {};
        tet->queryKeyNodes(n);
        // Leaving out one corner at a time gives the four faces of the tetrahedron. A face inside
        // the box is thus counted once from each side.
        for (int skip = 0; skip < 4; ++skip) {
            std::vector<int> ids;
            for (int k = 0; k < 4; ++k)
                if (k != skip)
                    ids.push_back(n[k]->queryId());
            ++faceUses[sorted(ids[0], ids[1], ids[2])];
        }
    }
    EXPECT_NEAR(total, 24.0, 24.0 * 1e-9);
    // Each skin triangle bounds one tetrahedron, every other face two.
    for (const auto& [triple, uses] : faceUses)
        EXPECT_EQ(uses, skin.count(triple) ? 1 : 2);
    // The loop above sees only faces that some tetrahedron has. A skin triangle that the mesh lost
    // or split would go unnoticed there, so the skin is also checked in this direction.
    for (const Triple& triple : skin)
        EXPECT_EQ(faceUses.count(triple), 1u);
    // The skin nodes did not move.
    for (const auto& [id, xyz] : skinNodes) {
        // The node is looked up again by its id, and the coordinates must match bit for bit, not
        // within a tolerance.
        INode* node = CFeWorkSpace::getInstance()->findNode(id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->queryCoordinates(), xyz);
    }
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
}

// The same box far from unit size: the mesh fills what the skin encloses.
TEST_F(TetMesherTest, BoxAtScalesFarFromOneIsFilled)
{
    for (double scale : {1e-4, 1e4}) {
        restart();
        // SetUp runs once for the whole test, so each pass of the loop must clear the script
        // itself, or the call count and any scripted runs would carry over.
        tetRunScript() = TetRunScript();
        meshSkin(ReferenceGeometry::boxVolume().scaled(scale), 0.5 * scale);
        IMeshVolume* box = volume();
        ASSERT_EQ(mesher()->mesh(1, &box), 0) << scale;
        double total = 0.0;
        for (IElement* tet : elementsOf(box)) {
            const double v = sixVolume(tet) / 6.0;
            EXPECT_GT(v, 0.0) << scale;
            total += v;
        }
        // The volume grows with the cube of the scale: 24 becomes 2.4e-11 at 1e-4 and 2.4e13 at
        // 1e4. The tolerance is therefore relative; a fixed one would be meaningless at one end or
        // the other.
        const double expected = 24.0 * scale * scale * scale;
        EXPECT_NEAR(total, expected, expected * 1e-9) << scale;
    }
}

// ---------------------------------------------------------------------------
// Volumes left alone

TEST_F(TetMesherTest, StatusThreeIsSkippedAndAMeshedVolumeIsLeftAsItIs)
{
    meshSkin(ReferenceGeometry::boxVolume(), 1.0);
    IMeshVolume* box = volume();
    // With status 3 the call still answers 0, so only the missing run and the empty volume show
    // that it was skipped.
    box->setVolumeStatus(3);
    EXPECT_EQ(mesher()->mesh(1, &box), 0);
    EXPECT_EQ(tetRunScript().calls, 0);
    EXPECT_EQ(box->queryNumElements(), 0);

    // Status -1 makes the same volume eligible again.
    box->setVolumeStatus(-1);
    ASSERT_EQ(mesher()->mesh(1, &box), 0);
    const int elements = box->queryNumElements();
    ASSERT_GT(elements, 0);
    // Both entry points are tried on the meshed volume. Each answers 0, and the call count staying
    // at 1 shows that neither started another run.
    EXPECT_EQ(tetMesher()->MeshVolume(box), 0);
    EXPECT_EQ(mesher()->mesh(1, &box), 0);
    EXPECT_EQ(tetRunScript().calls, 1);
    EXPECT_EQ(box->queryNumElements(), elements);
}

// ---------------------------------------------------------------------------
// What the mesher makes of a run's answer

TEST_F(TetMesherTest, CodeOneSixtyThreeWithoutFailingNodesPassesOnlyOnANonManifoldSkin)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        ReferenceGeometry (*make)();
        int expected;
    };
    const Case cases[] = {
        {"manifold box", [] { return ReferenceGeometry::boxVolume(); }, 163},
        {"box sharing a face", [] { return boxesAlongX(2, 0.0); }, 0},
    };
    for (const Case& c : cases) {
        restart();
        tetRunScript() = TetRunScript();
        meshSkin(c.make(), 1.0);
        // The run makes its mesh and answers 163 beside it.
        tetRunScript().runs = {ScriptedTetRun{true, 163, {}, {}, false}};
        // Only the first volume is requested, in both cases. The neighbour in the second case
        // matters just through the face it shares.
        IMeshVolume* first = volume(0);
        EXPECT_EQ(mesher()->mesh(1, &first), c.expected) << c.name;
        EXPECT_EQ(tetRunScript().calls, 1) << c.name;
        // On a pass the mesh that came with code 163 is kept whole; on a failure it is dropped
        // although the run did produce one.
        EXPECT_EQ(first->queryNumElements(), c.expected == 0 ? tetRunScript().lastTetCount : 0) << c.name;
        EXPECT_EQ(first->queryVolumeStatus(), c.expected == 0 ? -1 : 163) << c.name;
        EXPECT_EQ(fatalErrors(163, 0), c.expected == 0 ? 0 : 1) << c.name;
    }
}

// A run that answers -1 (its result could not be read) fails the volume;
// it is not taken for a success.
TEST_F(TetMesherTest, RunAnsweringMinusOneFailsTheVolume)
{
    meshSkin(ReferenceGeometry::boxVolume(), 1.0);
    tetRunScript().runs = {ScriptedTetRun{false, -1, {}, {}, false}};
    IMeshVolume* box = volume();
    // The caller gets the raw -1, while the host report checked below carries 1.
    EXPECT_EQ(mesher()->mesh(1, &box), -1);
    EXPECT_EQ(box->queryNumElements(), 0);
    // The host hears the general failure code, never the negative state.
    EXPECT_EQ(fatalErrors(1, 0), 1);
    EXPECT_EQ(fatalErrors(-1, 0), 0);
}

// A run that succeeds although it named failing nodes: the mesh is stored
// and the volume marked for the orphan-node check.
TEST_F(TetMesherTest, SuccessWithFailingNodesStoresAndAsksForTheOrphanCheck)
{
    meshSkin(ReferenceGeometry::boxVolume(), 1.0);
    IMeshVolume* box = volume();
    // The helper answers -1 when the face has no interior node, hence the check on the next line
    // before the id goes into the script.
    const int node = interiorNodeOf(box->getFaceVector()[0]);
    ASSERT_GT(node, 0);
    // The run is real and answers 0, so the named node is the only thing that sets it apart from
    // an ordinary success.
    tetRunScript().runs = {ScriptedTetRun{true, 0, {node}, {}, false}};
    EXPECT_EQ(mesher()->mesh(1, &box), 0);
    EXPECT_GT(box->queryNumElements(), 0);
    EXPECT_EQ(box->queryOrphanCheck(), 1);
}

TEST_F(TetMesherTest, IntegerThrownByTheRunIsItsAnswer)
{
    meshSkin(ReferenceGeometry::boxVolume(), 1.0);
    // The last field makes the run throw 161 as an int instead of returning it.
    tetRunScript().runs = {ScriptedTetRun{false, 161, {}, {}, true}};
    IMeshVolume* box = volume();
    // MeshVolume is called directly, so the expected return value also shows that the thrown int
    // does not escape from it.
    EXPECT_EQ(tetMesher()->MeshVolume(box), 161);
    EXPECT_EQ(box->queryVolumeStatus(), 161);
}

// ---------------------------------------------------------------------------
// Abort

TEST_F(TetMesherTest, AbortBeforeOrAfterTheRunLeavesWithCode27)
{
    for (bool beforeRun : {true, false}) {
        restart();
        tetRunScript() = TetRunScript();
        meshSkin(ReferenceGeometry::boxVolume(), 1.0);
        IMeshVolume* box = volume();
        // In the first pass the request stands before the mesher is called, so no run may start.
        // In the second the run's own action raises it, the run still completes, and its mesh must
        // not be stored.
        if (beforeRun)
            host.debug.abortRequested = true;
        else
            tetRunScript().runs = {ScriptedTetRun{true, 0, {}, [this] { host.debug.abortRequested = true; }, false}};
        // Starting from 0 makes the test fail if `mesh` returns normally: the abort has to arrive
        // as a thrown Error, not as a return value.
        int code = 0;
        try {
            mesher()->mesh(1, &box);
        } catch (const TYX::CaeQor::Error& error) {
            code = error.queryCode();
        }
        EXPECT_EQ(code, 27) << beforeRun;
        EXPECT_EQ(tetRunScript().calls, beforeRun ? 0 : 1) << beforeRun;
        EXPECT_EQ(box->queryNumElements(), 0) << beforeRun;
        host.debug.abortRequested = false;
    }
}

// ---------------------------------------------------------------------------
// Quadrilaterals in the skin

// Two triangles of the face that share an edge become one quadrilateral.
void mergeTwoTriangles(IMeshFace* face)
{
    std::vector<IElement*> triangles;
    face->getElementVector(triangles);
    for (size_t i = 0; i < triangles.size(); ++i) {
        INode* a[3] = {};
        triangles[i]->queryKeyNodes(a);
        for (size_t j = i + 1; j < triangles.size(); ++j) {
            INode* b[3] = {};
            triangles[j]->queryKeyNodes(b);
            for (int e = 0; e < 3; ++e) {
                INode* p = a[e];
                INode* q = a[(e + 1) % 3];
                for (int f = 0; f < 3; ++f) {
                    // Neighbouring triangles with the same orientation walk their common edge in
                    // opposite directions, so an edge p to q of the first is searched as q to p in
                    // the second.
                    if (b[f] != q || b[(f + 1) % 3] != p)
                        continue;
                    // The shared edge becomes the diagonal, and the two remaining corners go
                    // between its ends. Triangles 1, 2, 3 and 2, 1, 4 share 1-2 and give the
                    // quadrilateral 1, 4, 2, 3, which keeps their orientation.
                    INode* quad[4] = {p, b[(f + 2) % 3], q, a[(e + 2) % 3]};
                    ASSERT_EQ(face->deleteElement(triangles[i]), 0);
                    ASSERT_EQ(face->deleteElement(triangles[j]), 0);
                    ASSERT_NE(face->addQuad(quad, true), nullptr);
                    // One merge is enough, and the search must not go on, since `triangles` now
                    // holds two deleted elements.
                    return;
                }
            }
        }
    }
    FAIL() << "no two triangles share an edge";
}

TEST_F(TetMesherTest, QuadrilateralOfAQuadFaceIsSplitAnyOtherFailsTheInput)
{
    // The skin is the same in both passes, with one quadrilateral among triangles; only the
    // element type set on the face differs.
    for (int shape : {4, 3}) {
        restart();
        tetRunScript() = TetRunScript();
        meshSkin(ReferenceGeometry::boxVolume(), 1.0);
        IMeshVolume* box = volume();
        IMeshFace* face = box->getFaceVector()[0];
        const int triangles = face->queryNumElements();
        mergeTwoTriangles(face);
        // A failed assertion inside the helper ends only the helper, not this test. The count
        // makes sure that two triangles really became one element before the test goes on.
        ASSERT_EQ(face->queryNumElements(), triangles - 1);
        face->setElementType(shape);
        // A status of 0 names no failure: the call answers the flow's own
        // code, never 0.
        box->setVolumeStatus(0);
        const int code = mesher()->mesh(1, &box);
        if (shape == 4) {
            EXPECT_EQ(code, 0);
            // The count is back at its value before the merge: the quadrilateral was replaced in
            // the face by two triangles.
            EXPECT_EQ(face->queryNumElements(), triangles);
            EXPECT_GT(box->queryNumElements(), 0);
        } else {
            EXPECT_EQ(code, -1);
            // The input is refused before the tetra run, and as with a run answering -1 the host
            // is told 1 in place of the negative code.
            EXPECT_EQ(tetRunScript().calls, 0);
            EXPECT_EQ(fatalErrors(1, 0), 1);
            EXPECT_EQ(fatalErrors(-1, 0), 0);
        }
    }
}

// ---------------------------------------------------------------------------
// Several volumes

// A failing volume's code is the call's answer even when a later volume
// meshes.
TEST_F(TetMesherTest, FirstFailingVolumeDecidesTheAnswer)
{
    meshSkin(boxesAlongX(2, 1.0), 1.0);
    IMeshVolume* volumes[2] = {volume(0), volume(1)};
    // The runs are used in call order, so the first volume gets the failing one and the second the
    // real one. The answer 161 therefore cannot come from the last volume handled.
    tetRunScript().runs = {ScriptedTetRun{false, 161, {}, {}, false}, ScriptedTetRun{true, 0, {}, {}, false}};
    EXPECT_EQ(mesher()->mesh(2, volumes), 161);
    EXPECT_EQ(volumes[0]->queryVolumeStatus(), 161);
    EXPECT_EQ(volumes[0]->queryNumElements(), 0);
    EXPECT_GT(volumes[1]->queryNumElements(), 0);
    EXPECT_EQ(fatalErrors(161, 0), 1);
    // The failed volume's skin went to the report directory.
    const std::string suffix = "_bodyID_" + std::to_string(volumes[0]->queryAppId()) + "-SurfaceSkinMesh.unv";
    int dumps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_zDir)) {
        const std::string name = entry.path().filename().string();
        // The name must start with the prefix and end with the suffix. The size test comes first
        // because the subtraction of unsigned sizes would wrap around for a name shorter than the
        // suffix.
        dumps += name.rfind("Failed_TetMesh_", 0) == 0 && name.size() > suffix.size() &&
                 name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    EXPECT_EQ(dumps, 1);
}

}  // namespace

namespace {

// Host values that lie: sizes and factors that are not numbers, negative or
// huge.  A maximum size or scale the run cannot use is left out; a gradation
// the library refuses fails the volume cleanly, with no elements.
TEST_F(TetMesherTest, HostValuesThatLieAreUsedOrRefusedCleanly)
{
    const double nan = std::nan("");
    const struct {
        const char* name;
        double gradation, maxSize, scale;
        // States whether the volume is expected to mesh. Size and scale never decide this here; a
        // gradation of 0 or 1e300 still meshes, while one that is negative or not a number fails.
        bool meshes;
    } cases[] = {
        {"sizes not numbers", 1.05, nan, nan, true},
        {"sizes negative", 1.05, -1.0, -2.0, true},
        {"sizes huge", 1e300, 1e300, 1e300, true},
        {"sizes zero", 0.0, 0.0, 0.0, true},
        {"gradation not a number", nan, -1.0, 0.0, false},
        {"gradation negative", -3.0, -1.0, 0.0, false},
    };
    for (const auto& c : cases) {
        restart();
        tetRunScript() = TetRunScript();
        meshSkin(ReferenceGeometry::boxVolume(), 1.0);
        // The callbacks are installed after the skin is meshed, so the odd values are in place
        // only for the volume request. They hold `c` by reference, which stays valid while this
        // pass runs.
        host.meshVolume.on_queryGradation = [&] { return c.gradation; };
        host.meshVolume.on_queryMaxEdgeSize = [&] { return c.maxSize; };
        host.meshVolume.on_queryOmegaWeight = [&](double) { return c.scale; };
        IMeshVolume* box = volume();
        const int code = mesher()->mesh(1, &box);
        if (!c.meshes) {
            // The exact failure code is left open, but the code the caller gets must be the one
            // the host was told, exactly once.
            EXPECT_NE(code, 0) << c.name;
            EXPECT_EQ(box->queryNumElements(), 0) << c.name;
            EXPECT_EQ(fatalErrors(code, 0), 1) << c.name;
            continue;
        }
        EXPECT_EQ(code, 0) << c.name;
        double total = 0.0;
        for (IElement* tet : elementsOf(box))
            total += sixVolume(tet) / 6.0;
        // Filling the whole box is the criterion here, not the number of elements, since sizes and
        // gradation may change how finely the inside is divided.
        EXPECT_NEAR(total, 24.0, 24.0 * 1e-9) << c.name;
    }
}

}  // namespace
