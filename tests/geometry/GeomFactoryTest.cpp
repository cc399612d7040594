// The geometry factory over the reference host: get-or-create by host id,
// workspace ids, seam copies, loop rotations, failures, volumes, and the
// flat interface seeing the same entities as the class interface.
#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include "CQORSupportAdapters.h"
#include "GeometryFixture.h"
#include "ReferenceHostTables.h"
#include "SM_alloc.h"
#include "geomHostCounts.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

class GeomFactoryTest : public GeometryTest {};

TEST_F(GeomFactoryTest, CreateEdgeIsGetOrCreateAndAsksTheEndVerticesOnce)
{
    use(ReferenceGeometry::lShapedPlate());
    const int hostEdge = model.edges()[2].id;
    IEdge* edge = factory().createEdge(hostEdge);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(factory().createEdge(hostEdge), edge);
    EXPECT_EQ(host.edge.calls("queryEndVertices"), 1);
    EXPECT_EQ(host.vertex.calls("queryCoordinates"), 2);

    // Workspace ids count per kind from 1; the host id stays the app id.
    EXPECT_EQ(edge->queryId(), 1);
    EXPECT_EQ(edge->queryAppId(), hostEdge);
    EXPECT_EQ(edge->queryUserId(), hostEdge + ReferenceGeometry::kUserIdOffset);
    EXPECT_EQ(edge->queryStartVertex()->queryId(), 1);
    EXPECT_EQ(edge->queryStartVertex()->queryAppId(), model.edges()[2].v[0]);
    EXPECT_EQ(edge->queryEndVertex()->queryId(), 2);
    EXPECT_EQ(factory().createEdge(model.edges()[1].id)->queryId(), 2);

    // Filed under both ids.
    EXPECT_EQ(CAppWorkSpace::getInstance()->findEdge(hostEdge), edge);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findVertex(model.edges()[2].v[1]),
              edge->queryEndVertex());
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNextGeomEdgeId(), 3);

    // The second edge shares a vertex: it is found, not made again.
    EXPECT_EQ(host.vertex.calls("queryCoordinates"), 3);
    EXPECT_EQ(factory().createVertex(-1), nullptr);
    EXPECT_EQ(factory().createEdge(-5), nullptr);
}

TEST_F(GeomFactoryTest, RepeatedEdgeInALoopYieldsASeamCopy)
{
    // Host edges 7 (vertex 1 to 2) and 8 (2 to 1).
    host.edge.on_queryEndVertices = [](int id, int* v) {
        v[0] = id == 7 ? 1 : 2;
        v[1] = id == 7 ? 2 : 1;
        return 0;
    };
    const int ids[3] = {7, 8, 7};
    const int senses[3] = {1, 1, -1};
    ILoop* loop = factory().createLoop(3, ids, senses);
    ASSERT_NE(loop, nullptr);
    const std::vector<IEdge*> edges = edgesOf(loop);
    ASSERT_EQ(edges.size(), 3u);
    IEdge* first = edges[0];
    IEdge* copy = edges[2];
    EXPECT_NE(copy, first);
    EXPECT_EQ(copy->queryAppId(), 7);
    EXPECT_TRUE(copy->isCopyEdge());
    EXPECT_EQ(copy->queryPrimaryEdge(), first);
    EXPECT_TRUE(first->hasCopyEdge());
    EXPECT_EQ(first->queryCopyEdge(), copy);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findEdge(7), first);
    EXPECT_EQ(copy->queryId(), 3);
    EXPECT_EQ(loop->querySense(first), 1);
    EXPECT_EQ(loop->querySense(copy), -1);
    // Both objects sit at the same vertices.
    EXPECT_EQ(copy->queryStartVertex(), first->queryStartVertex());
    EXPECT_EQ(first->queryStartVertex()->queryNumEdges(), 3);
    delete loop;
}

TEST_F(GeomFactoryTest, SeamRotation)
{
    struct Case {
        std::vector<int> ids;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{10, 42, 11, 42}, {42, 11, 42, 10}},
        {{42, 10, 42, 11}, {42, 10, 42, 11}},  // already starts at the seam
        {{1, 2, 3}, {1, 2, 3}},                // nothing repeats
        {{5, 5}, {5, 5}},                      // everything repeats
        {{1, 2, 7, 7, 3}, {7, 7, 3, 1, 2}},
        {{7, 1, 2, 7}, {7, 7, 1, 2}},
        {{9}, {9}},
    };
    for (const Case& c : cases) {
        std::vector<int> ids = c.ids;
        std::vector<int> senses(ids.size());
        for (size_t i = 0; i < senses.size(); ++i)
            senses[i] = static_cast<int>(i);  // follows its edge
        CGeomFactory::rotateLoopToSeam(static_cast<int>(ids.size()), ids.data(), senses.data());
        EXPECT_EQ(ids, c.expected);
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(c.ids[static_cast<size_t>(senses[i])], ids[i]);
    }
}

TEST_F(GeomFactoryTest, PeriodicFaceStartsAtItsSeamAndIsCylindrical)
{
    use(ReferenceGeometry::cylinderSide());
    const auto& loopSpec = model.faces()[0].loops[0];  // bottom, seam, top, seam
    IFace* face = factory().createSurface(model.faces()[0].id);
    ASSERT_NE(face, nullptr);
    const std::vector<ILoop*> loops = loopsOf(face);
    ASSERT_EQ(loops.size(), 1u);
    const std::vector<IEdge*> edges = edgesOf(loops[0]);
    ASSERT_EQ(edges.size(), 4u);
    const int seam = loopSpec.edges[1];
    EXPECT_EQ(edges[0]->queryAppId(), seam);
    EXPECT_EQ(edges[1]->queryAppId(), loopSpec.edges[2]);
    EXPECT_EQ(edges[2]->queryAppId(), seam);
    EXPECT_EQ(edges[3]->queryAppId(), loopSpec.edges[0]);
    EXPECT_FALSE(edges[0]->isCopyEdge());
    EXPECT_TRUE(edges[2]->isCopyEdge());
    EXPECT_EQ(loops[0]->querySense(edges[0]), 1);
    EXPECT_EQ(loops[0]->querySense(edges[2]), -1);
    EXPECT_TRUE(loops[0]->isValid());
    EXPECT_TRUE(loops[0]->isClosed());
    EXPECT_TRUE(host.errorHandler.warnings.empty());
    EXPECT_EQ(face->isCylindrical(), 1);
    EXPECT_TRUE(face->hasRepeatedEdge());
    // The face lists four edge objects: the seam and its copy are distinct.
    EXPECT_EQ(face->queryNumEdges(), 4);
    // The seam vertex is used by the bottom circle, the seam and its copy.
    IVertex* seamVertex = edges[3]->queryStartVertex();
    ASSERT_EQ(seamVertex->queryNumEdges(), 3);
    std::vector<IEdge*> atVertex(3);
    seamVertex->queryEdges(atVertex.data());
    EXPECT_NE(std::find(atVertex.begin(), atVertex.end(), edges[0]), atVertex.end());
    EXPECT_NE(std::find(atVertex.begin(), atVertex.end(), edges[2]), atVertex.end());
}

struct LongestCase {
    const char* name;
    int mesher;
    std::vector<int> positions;  // positions into the L-plate's edges
    std::vector<int> expected;
};

class LongestEdgeRotation : public GeometryTest, public ::testing::WithParamInterface<LongestCase> {};

TEST_P(LongestEdgeRotation, PavingLoopsStartAtTheLongestEdge)
{
    // L-plate edges: lengths 2, 1, 1, 1, 1, 2 (user ids rise with position).
    use(ReferenceGeometry::lShapedPlate());
    const int mesher = GetParam().mesher;
    host.meshOptions.on_queryMesherOption = [mesher] { return mesher; };
    std::vector<int> ids, senses;
    for (int p : GetParam().positions) {
        ids.push_back(model.edges()[static_cast<size_t>(p)].id);
        senses.push_back(p % 2 ? -1 : 1);
    }
    ILoop* loop = factory().createLoop(static_cast<int>(ids.size()), ids.data(), senses.data());
    ASSERT_NE(loop, nullptr);
    const std::vector<IEdge*> edges = edgesOf(loop);
    std::vector<int> got;
    for (IEdge* e : edges) {
        const auto pos = std::find(ids.begin(), ids.end(), e->queryAppId()) - ids.begin();
        got.push_back(GetParam().positions[static_cast<size_t>(pos)]);
        // Senses travel with their edges.
        if (!e->isCopyEdge()) {
            EXPECT_EQ(loop->querySense(e), got.back() % 2 ? -1 : 1);
        }
    }
    EXPECT_EQ(got, GetParam().expected);
    delete loop;
}

INSTANTIATE_TEST_SUITE_P(
    Loops, LongestEdgeRotation,
    ::testing::Values(LongestCase{"secondStrictlyLongest", 1, {2, 5, 3}, {5, 3, 2}},
                      LongestCase{"tieGoesToLargerUserId", 1, {0, 1, 2, 3, 4, 5}, {5, 0, 1, 2, 3, 4}},
                      LongestCase{"tieLaterSmallerUserIdStays", 1, {1, 2, 5, 0, 3}, {5, 0, 3, 1, 2}},
                      LongestCase{"otherMesherKeepsOrder", 0, {2, 5, 3}, {2, 5, 3}},
                      LongestCase{"seamCopyKeepsOrder", 1, {2, 5, 2}, {2, 5, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GeomFactoryTest, SameObjectsForSameHostIdsAndUserIdsDifferFromHostIds)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    const int f = model.faces()[0].id;
    IFace* face = factory().createSurface(f);
    ASSERT_NE(face, nullptr);
    const int loopQuestions = host.face.calls("queryLoopEdges");
    EXPECT_EQ(factory().createSurface(f), face);
    EXPECT_EQ(host.face.calls("queryLoopEdges"), loopQuestions);
    EXPECT_EQ(face->queryId(), 1);
    EXPECT_EQ(face->queryAppId(), f);
    EXPECT_EQ(face->queryUserId(), f + ReferenceGeometry::kUserIdOffset);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findGeomFace(1), face);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findFace(f), face);

    // Two loops; every edge links back to the face; no repeated edge.
    const std::vector<ILoop*> loops = loopsOf(face);
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(edgesOf(loops[0]).size(), 4u);
    EXPECT_EQ(edgesOf(loops[1]).size(), 4u);
    EXPECT_EQ(face->queryNumEdges(), 8);
    for (const auto& e : model.edges()) {
        IEdge* edge = factory().createEdge(e.id);
        EXPECT_EQ(CAppWorkSpace::getInstance()->findEdge(e.id), edge);
        ASSERT_EQ(edge->queryNumFaces(), 1);
        IFace* faces[1] = {nullptr};
        edge->queryFaces(faces);
        EXPECT_EQ(faces[0], face);
    }
    EXPECT_EQ(face->isCylindrical(), 0);
    EXPECT_FALSE(face->hasRepeatedEdge());
    EXPECT_FALSE(face->queryUnreadLoop(nullptr));
    EXPECT_EQ(loops[1]->querySense(edgesOf(loops[1])[0]), -1);
    EXPECT_EQ(loops[0]->queryLoopFamily()->queryFace(), face);
    EXPECT_TRUE(host.errorHandler.warnings.empty());
}

TEST_F(GeomFactoryTest, FaceWithoutUsableLoopsIsNotMade)
{
    use(ReferenceGeometry::unitSquare());
    const int f = model.faces()[0].id;
    host.face.on_queryNumLoops = [](int) { return 0; };
    EXPECT_EQ(factory().createSurface(f), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNextGeomFaceId(), 1);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findFace(f), nullptr);
    EXPECT_EQ(factory().createSurface(-1), nullptr);
}

TEST_F(GeomFactoryTest, EmptyLoopIsSkipped)
{
    use(ReferenceGeometry::unitSquare());
    const int f = model.faces()[0].id;
    const int realLoop = model.faces()[0].loops[0].id;
    host.face.on_queryNumLoops = [](int) { return 2; };
    host.face.on_queryLoopIds = [realLoop](int, int* ids) {
        ids[0] = 999;
        ids[1] = realLoop;
        return 2;
    };
    IFace* face = factory().createSurface(f);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->queryNumLoops(), 1);
    EXPECT_EQ(face->queryNumEdges(), 4);
    // The face keeps the loop it lacks, for the meshing to refuse it.
    int unread = 0;
    EXPECT_TRUE(face->queryUnreadLoop(&unread));
    EXPECT_EQ(unread, 999);
}

TEST_F(GeomFactoryTest, FewerLoopIdsThanLoopsLeaveAnUnreadLoop)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    const int f = model.faces()[0].id;
    const int outerLoop = model.faces()[0].loops[0].id;
    host.face.on_queryLoopIds = [outerLoop](int, int* ids) {
        ids[0] = outerLoop;
        return 1;
    };
    IFace* face = factory().createSurface(f);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->queryNumLoops(), 1);
    int unread = -1;
    EXPECT_TRUE(face->queryUnreadLoop(&unread));
    EXPECT_EQ(unread, 0);
}

TEST_F(GeomFactoryTest, FailureHalfWayLeavesNoFaceBehind)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    const int f = model.faces()[0].id;
    const int holeLoop = model.faces()[0].loops[1].id;
    const qorhost::ReferenceGeometry* g = &model;
    // The hole's edges cannot be asked: the host throws.
    host.face.on_queryLoopEdges = [g, holeLoop](int id, int loop, int* edges, int* senses) {
        if (loop == holeLoop)
            throw std::runtime_error("host failure");
        return g->faceLoopEdges(id, loop, edges, senses);
    };
    EXPECT_EQ(factory().createSurface(f), nullptr);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findFace(f), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNextGeomFaceId(), 1);
    // The outer edges were made and filed, and name no face.
    IEdge* outer = CAppWorkSpace::getInstance()->findEdge(model.faces()[0].loops[0].edges[0]);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->queryNumFaces(), 0);

    // A host count beyond the buffer the library gave is refused, too.
    host.face.on_queryLoopEdges = [g](int id, int loop, int* edges, int* senses) {
        g->faceLoopEdges(id, loop, edges, senses);
        return 1000;
    };
    EXPECT_EQ(factory().createSurface(f), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNextGeomFaceId(), 1);

    // Once the host answers, the face is made with workspace id 1.
    host.face.on_queryLoopEdges = [g](int id, int loop, int* edges, int* senses) {
        return g->faceLoopEdges(id, loop, edges, senses);
    };
    IFace* face = factory().createSurface(f);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->queryId(), 1);
    EXPECT_EQ(outer->queryNumFaces(), 1);
}

// A host whose face total is too small for what one loop writes: the
// loop's buffer is sized from the loop's own count before the host writes,
// so the face is made in full.
TEST_F(GeomFactoryTest, LoopBuffersAreSizedFromTheLoopCountBeforeTheHostWrites)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    const int f = model.faces()[0].id;
    model.lies.numLoopEdges = 1;  // the loops have 4 edges each
    IFace* face = factory().createSurface(f);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->queryNumLoops(), 2);
    EXPECT_EQ(face->queryNumEdges(), 8);
    EXPECT_EQ(host.face.calls("queryLoopEdgeCount"), 2);
    // Each loop's count is asked before its edges.
    const std::vector<std::string>& calls = host.face.sequence();
    const auto firstCount = std::find(calls.begin(), calls.end(), "queryLoopEdgeCount");
    const auto firstEdges = std::find(calls.begin(), calls.end(), "queryLoopEdges");
    EXPECT_LT(firstCount, firstEdges);
}

// A host whose answers contradict each other, or whose counts pass the
// documented bound, is refused as bad input: no face, volume or buffer of
// that size, nothing filed.
TEST_F(GeomFactoryTest, LyingOrOversizedHostCountsAreRefused)
{
    using Lies = ReferenceGeometry::CountLies;
    const struct {
        const char* name;
        Lies lies;
    } cases[] = {
        {"loop writes more edges than its count", Lies{.loopEdgeCount = 2}},
        {"loop answers more edges than its count", Lies{.loopEdgesAnswer = 5}},
        {"loops beyond the bound", Lies{.numLoops = kMaxHostTopologyCount + 1}},
        {"loop edges beyond the bound", Lies{.numLoopEdges = kMaxHostTopologyCount + 1}},
        {"one loop's edges beyond the bound", Lies{.loopEdgeCount = kMaxHostTopologyCount + 1}},
    };
    for (const auto& c : cases) {
        use(ReferenceGeometry::unitSquare());
        const int f = model.faces()[0].id;
        model.lies = c.lies;
        EXPECT_EQ(factory().createSurface(f), nullptr) << c.name;
        EXPECT_EQ(CAppWorkSpace::getInstance()->findFace(f), nullptr) << c.name;
        EXPECT_EQ(CFeWorkSpace::getInstance()->queryNextGeomFaceId(), 1) << c.name;
    }

    use(ReferenceGeometry::boxVolume());
    const int v = model.volumes()[0].id;
    model.lies.numFaces = kMaxHostTopologyCount + 1;
    EXPECT_EQ(factory().createVolume(v), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNextGeomVolumeId(), 1);
    EXPECT_EQ(host.volume.calls("queryFaceIds"), 0);

    // Counts at the bound are still asked for (here the host then writes
    // its real, smaller data, which the library takes).
    model.lies = {};
    use(ReferenceGeometry::unitSquare());
    model.lies.loopEdgeCount = kMaxHostTopologyCount;
    EXPECT_NE(factory().createSurface(model.faces()[0].id), nullptr);
}

// Tessellation counts beyond their bound are answered as failures by the
// geometry entities, so that no caller sizes a buffer from them.
TEST_F(GeomFactoryTest, OversizedFacetCountsAreAnsweredAsFailures)
{
    use(ReferenceGeometry::unitSquare());
    model.lies.numFacetPoints = kMaxHostFacetCount + 1;
    model.lies.numFacetNodes = kMaxHostFacetCount + 1;
    model.lies.numFacets = kMaxHostFacetCount + 1;
    IEdge* edge = factory().createEdge(model.edges()[0].id);
    ASSERT_NE(edge, nullptr);
    IFace* face = factory().createSurface(model.faces()[0].id);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(edge->queryNumFacetPoints(), -1);
    EXPECT_EQ(face->queryNumFacetNodes(), -1);
    EXPECT_EQ(face->queryNumFacets(), -1);
    int normalCount = -5;
    EXPECT_EQ(face->queryFacetMesh(nullptr, nullptr, &normalCount, nullptr, -1), -1);
    EXPECT_EQ(normalCount, 0);

    // The true counts are taken once the host answers them.
    model.lies = {};
    EXPECT_EQ(edge->queryNumFacetPoints(), model.edgeNumFacetPoints(model.edges()[0].id));
    EXPECT_EQ(face->queryNumFacetNodes(), static_cast<int>(model.faces()[0].nodes.size()));
    EXPECT_EQ(face->queryNumFacets(), static_cast<int>(model.faces()[0].facets.size()));
    model.lies.numFacets = kMaxHostFacetCount;
    EXPECT_EQ(face->queryNumFacets(), kMaxHostFacetCount);
}

TEST_F(GeomFactoryTest, OutOfMemoryAnywhereLeavesNothingHalfBuilt)
{
    // Each allocation in turn fails once: the face is either complete or
    // absent, and no edge names a face that is not filed.
    use(ReferenceGeometry::plateWithCircularHole());
    const int f = model.faces()[0].id;
    bool succeeded = false;
    long n = 1;
    for (; n < 2000 && !succeeded; ++n) {
        CFeWorkSpace::deleteInstance();
        SM_test_fail_allocation_after(n);
        IFace* face = nullptr;
        try {
            face = factory().createSurface(f);
        } catch (...) {
            // Allocation failures before the face's own guard may pass on.
        }
        SM_test_fail_allocation_after(0);
        succeeded = face != nullptr;
        CAppWorkSpace* app = CAppWorkSpace::getInstance();
        // Only a face that the mesh database owns may be linked to edges.
        IFace* owned = CFeWorkSpace::getInstance()->findGeomFace(1);
        if (face) {
            EXPECT_EQ(app->findFace(f), face) << n;
            EXPECT_EQ(owned, face) << n;
        }
        for (const auto& e : model.edges()) {
            if (IEdge* edge = app->findEdge(e.id)) {
                EXPECT_EQ(edge->queryNumFaces(), owned ? 1 : 0) << n;
            }
        }
        if (face) {
            EXPECT_EQ(face->queryNumLoops(), 2) << n;
            EXPECT_EQ(face->queryNumEdges(), 5) << n;
        }
    }
    EXPECT_TRUE(succeeded);
    EXPECT_GT(n, 50);  // many allocations failed on the way
}

TEST_F(GeomFactoryTest, VolumeWithItsFaces)
{
    use(ReferenceGeometry::boxVolume());
    const int v = model.volumes()[0].id;
    IVolume* volume = factory().createVolume(v);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(factory().createVolume(v), volume);
    EXPECT_EQ(host.volume.calls("queryNumFaces"), 1);
    EXPECT_EQ(volume->queryId(), 1);
    EXPECT_EQ(volume->queryUserId(), v + ReferenceGeometry::kUserIdOffset);
    ASSERT_EQ(volume->queryNumFaces(), 6);
    std::vector<IFace*> faces(6);
    ASSERT_EQ(volume->queryFaces(faces.data()), 6);
    for (size_t i = 0; i < faces.size(); ++i) {
        EXPECT_EQ(faces[i]->queryAppId(), model.faces()[i].id);
        EXPECT_EQ(faces[i]->queryId(), static_cast<int>(i) + 1);
        IVolume* owner = nullptr;
        ASSERT_EQ(faces[i]->queryVolumes(&owner), 1);
        EXPECT_EQ(owner, volume);
    }
    // Twelve edges, each in two faces; eight corners with three edges and
    // three faces each.
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNextGeomEdgeId(), 13);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNextGeomVertexId(), 9);
    for (const auto& e : model.edges())
        EXPECT_EQ(factory().createEdge(e.id)->queryNumFaces(), 2);
    IVertex* corner = factory().createVertex(model.vertices()[0].id);
    EXPECT_EQ(corner->queryNumEdges(), 3);
    EXPECT_EQ(corner->queryNumFaces(), 3);
    EXPECT_TRUE(host.errorHandler.warnings.empty());

    // A volume without faces is still made.
    host.volume.on_queryNumFaces = [](int) { return 0; };
    IVolume* empty = factory().createVolume(777);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->queryNumFaces(), 0);
    EXPECT_EQ(empty->queryId(), 2);
}

TEST_F(GeomFactoryTest, VolumeFailureLeavesNoVolumeBehind)
{
    use(ReferenceGeometry::boxVolume());
    const int v = model.volumes()[0].id;
    host.volume.on_queryFaceIds = [](int, int*) -> int { throw std::runtime_error("host"); };
    EXPECT_EQ(factory().createVolume(v), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNextGeomVolumeId(), 1);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findVolume(v), nullptr);
}

TEST_F(GeomFactoryTest, NoFactoryWithoutReset)
{
    CGeomFactory::deleteInstance();
    EXPECT_EQ(CGeomFactory::getInstance(), nullptr);
    CGeomFactory::resetInstance();
    CGeomFactory* first = CGeomFactory::getInstance();
    ASSERT_NE(first, nullptr);
    // The repair factory forwards; deleting it deletes the mesh database.
    CFeWorkSpace* before = CFeWorkSpace::getInstance();
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(CFeWorkSpace::hasInstance());
    CVolumeRepairFactory::getInstance();
    CVolumeRepairFactory::deleteInstance();
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
}

TEST_F(GeomFactoryTest, RepairEntitiesFindKnownIds)
{
    use(ReferenceGeometry::unitSquare());
    IFace* face = factory().createSurface(model.faces()[0].id);
    ASSERT_NE(face, nullptr);
    // Known ids are found; bad ids and empty families give nothing.
    EXPECT_EQ(factory().createRepairFace(face->queryAppId(), nullptr), face);
    EXPECT_EQ(factory().createRepairFace(-1, nullptr), nullptr);
    EXPECT_EQ(factory().createRepairFace(5, nullptr), nullptr);
    EXPECT_EQ(factory().createRepairEdge(-1, nullptr, nullptr), nullptr);
}

// ---- the flat interface

// What the library built, as plain values.
std::string describe(IVolume* volume)
{
    std::string s = "volume " + std::to_string(volume->queryId()) + "/" +
                    std::to_string(volume->queryAppId()) + "/" +
                    std::to_string(volume->queryUserId()) + "\n";
    std::vector<IFace*> faces(static_cast<size_t>(volume->queryNumFaces()));
    volume->queryFaces(faces.data());
    for (IFace* f : faces) {
        s += " face " + std::to_string(f->queryId()) + "/" + std::to_string(f->queryAppId()) + "/" +
             std::to_string(f->queryUserId()) + " area " + std::to_string(f->queryArea()) +
             " tolerance " + std::to_string(f->queryAbstractionTolerance()) + " cyl " +
             std::to_string(f->isCylindrical()) + "\n";
        std::vector<ILoop*> loops(static_cast<size_t>(f->queryNumLoops()));
        f->queryLoops(loops.data());
        for (ILoop* l : loops) {
            s += "  loop";
            std::vector<IEdge*> edges(static_cast<size_t>(l->queryNumEdges()));
            std::vector<int> senses(edges.size());
            l->queryEdgesAndSenses(edges.data(), senses.data());
            for (size_t i = 0; i < edges.size(); ++i) {
                double p[3];
                int node = 0;
                edges[i]->queryStartVertexForSense(senses[i])->queryNodeIdAndPoint(&node, p);
                s += " " + std::to_string(edges[i]->queryId()) + "/" +
                     std::to_string(edges[i]->queryAppId()) + "/" +
                     std::to_string(edges[i]->queryUserId()) + (senses[i] > 0 ? "+" : "-") +
                     " L" + std::to_string(edges[i]->queryLength()) + " n" + std::to_string(node) +
                     "@" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
                     std::to_string(p[2]);
            }
            s += "\n";
        }
    }
    return s;
}

TEST_F(GeomFactoryTest, FlatInterfaceSeesTheSameEntitiesAsTheClassInterface)
{
    // A box with a cylinder side face added to it, through both routes.
    ReferenceGeometry g = ReferenceGeometry::boxVolume();
    std::vector<int> faces = g.volumes()[0].faces;
    faces.push_back(g.addCylinderSide(1, 1, 4, 0.5, 1, 8, 2));
    const int v = g.addVolume(faces);
    use(std::move(g));

    IVolume* classVolume = factory().createVolume(v);
    ASSERT_NE(classVolume, nullptr);
    const std::string viaClasses = describe(classVolume);

    // Start again over the callback tables, which answer from the same host.
    CFeWorkSpace::deleteInstance();
    CGeomFactory::resetInstance();
    const qorhost::ReferenceHostTables& tables = qorhost::serveThroughTables(host);
    TYX::CaeQor::MeshGeomSupportServices flat = host.services();
    flat.pzVertexSupport = CQORVertexSupport::install(&tables.vertex);
    flat.pzEdgeSupport = CQOREdgeSupport::install(&tables.edge);
    flat.pzFaceSupport = CQORFaceSupport::install(&tables.face);
    flat.pzVolumeSupport = CQORVolumeSupport::install(&tables.volume);
    qorServices::set(&flat);

    IVolume* flatVolume = factory().createVolume(v);
    ASSERT_NE(flatVolume, nullptr);
    EXPECT_EQ(describe(flatVolume), viaClasses);
    EXPECT_NE(viaClasses.find("cyl 1"), std::string::npos);
    EXPECT_EQ(host.face.calls("queryNumLoops"), 14);  // seven faces, both routes

    CFeWorkSpace::deleteInstance();
    CQORVertexSupport::uninstall();
    CQOREdgeSupport::uninstall();
    CQORFaceSupport::uninstall();
    CQORVolumeSupport::uninstall();
}

}  // namespace
