// The face path of the mesh-geometry factory over the reference host: the
// face with its loops, family and bounding edges, filed in both
// workspaces; match edges flagged once; frozen-load failures, aborts and
// failures before filing; the meshing-mode dependent steps.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "CMeshEdge.h"
#include "IEdge.h"
#include "MeshFaceFactoryFixture.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

int codeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& e) {
        return e.queryCode();
    }
    return 0;
}

TEST_F(MeshFaceFactoryTest, PlateWithSquareHoleGivesOneFaceWithItsLoopsAndEdges)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    const int faceId = model.faces()[0].id;
    IMeshFace* face = factory().getMeshSurface(faceId, 0, 0);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->queryAppId(), faceId);
    ASSERT_NE(face->queryGeomFace(), nullptr);
    EXPECT_EQ(face->queryId(), face->queryGeomFace()->queryId());
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshFace(face->queryId()), face);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshFace(faceId), face);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshFaceCount(), 1);

    ASSERT_EQ(face->queryNumLoopFamilies(), 1);
    const std::vector<IMeshLoop*> loops = loopsOf(face);
    ASSERT_EQ(loops.size(), 2u);
    for (IMeshLoop* loop : loops) {
        EXPECT_TRUE(loop->isConnected());
        EXPECT_TRUE(loop->isClosed());
        EXPECT_EQ(loop->queryNumEdges(), 4);
    }

    // Eight bounding edges, outer loop first, each in loop order and each
    // using the face.
    const std::vector<IMeshEdge*> edges = edgesOf(face);
    ASSERT_EQ(face->queryNumEdges(), 8);
    ASSERT_EQ(edges.size(), 8u);
    std::vector<int> expected;
    for (const auto& loop : model.faces()[0].loops)
        expected.insert(expected.end(), loop.edges.begin(), loop.edges.end());
    std::vector<int> got;
    for (IMeshEdge* edge : edges) {
        ASSERT_NE(edge, nullptr);
        got.push_back(edge->queryAppId());
        EXPECT_TRUE(edge->isUsedByFace(face)) << edge->queryAppId();
        EXPECT_EQ(edge->queryNumFaces(), 1);
        EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshEdge(edge->queryAppId()), edge);
        // No match edge defined: the flag stays clear.
        EXPECT_EQ(edge->queryEdgeFlags() & 0x400000, 0);
    }
    EXPECT_EQ(got, expected);

    // Negative ids, a second get and a create of the same geometry face
    // answer without asking the host.
    clearHostCalls();
    EXPECT_EQ(factory().getMeshSurface(-1, 0, 0), nullptr);
    EXPECT_EQ(factory().getMeshSurface(faceId, 0, 0), face);
    EXPECT_EQ(factory().createMeshSurface(face->queryGeomFace(), 0, 0), face);
    EXPECT_EQ(factory().createMeshSurface(nullptr, 0, 0), nullptr);
    EXPECT_EQ(hostCalls(), 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshFaceCount(), 1);
}

TEST_F(MeshFaceFactoryTest, UnknownHostFaceAndMissingWorkspacesGiveNull)
{
    use(ReferenceGeometry::unitSquare());
    EXPECT_EQ(factory().getMeshSurface(999, 0, 0), nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshFaceCount(), 0);
    CGeomFactory::deleteInstance();
    EXPECT_EQ(factory().getMeshSurface(model.faces()[0].id, 0, 0), nullptr);
}

// The host fixes a mesh on the face whose element names nodes it never
// gives: the load fails, the failure is reported fatal on the face, and the
// face is left out of the answer but stays filed for later requests.
TEST_F(MeshFaceFactoryTest, FaceWhoseFrozenLoadFailsIsReportedAndStaysFiled)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    const int faceId = model.faces()[0].id;
    host.meshFace.on_isFaceFrozen = [faceId](int id) { return id == faceId; };
    host.meshFace.on_queryNumFrozenElements = [](int) { return 1; };
    host.meshFace.on_getFrozenElements = [](int, int* ids, int* counts, int* nodes, int* order) {
        if (ids)
            ids[0] = 77;
        if (counts)
            counts[0] = 3;
        if (nodes) {
            nodes[0] = 9001;
            nodes[1] = 9002;
            nodes[2] = 9003;
        }
        if (order)
            *order = 1;
        return 1;
    };

    EXPECT_EQ(factory().getMeshSurface(faceId, 0, 0), nullptr);
    IMeshFace* filed = CAppWorkSpace::getInstance()->findMeshFace(faceId);
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshFace(filed->queryId()), filed);
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].code, 93);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityKind, 1);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, faceId);

    // A later request answers the filed face without building another.
    EXPECT_EQ(factory().getMeshSurface(faceId, 0, 0), filed);
    EXPECT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshFaceCount(), 1);
}

// An abort requested by the host leaves the factory as error 27 after the
// face was filed; the face is then found by its host id.
TEST_F(MeshFaceFactoryTest, AbortAfterFilingPassesOnAndKeepsTheFace)
{
    use(ReferenceGeometry::squarePlateWithSquareHole());
    const int faceId = model.faces()[0].id;
    host.debug.abortRequested = true;
    EXPECT_EQ(codeOf([&] { factory().getMeshSurface(faceId, 0, 0); }), 27);
    IMeshFace* filed = CAppWorkSpace::getInstance()->findMeshFace(faceId);
    ASSERT_NE(filed, nullptr);
    EXPECT_EQ(filed->queryNumEdges(), 8);
    host.debug.abortRequested = false;
    EXPECT_EQ(factory().getMeshSurface(faceId, 0, 0), filed);
}

// A mesh edge that refuses the face as a use: the failure comes while the
// face takes its bounds, before it is filed.
struct RefusingEdge : CMeshEdge {
    using CMeshEdge::CMeshEdge;
    void addUse(ITopology* entity) override
    {
        if (refuse && dynamic_cast<IMeshFace*>(entity)) {
            if (refuseWithError)
                throw TYX::CaeQor::Error(27);
            throw 28;
        }
        CMeshEdge::addUse(entity);
    }
    bool refuse = true;
    bool refuseWithError = false;
};

TEST_F(MeshFaceFactoryTest, FaceFailingBeforeFilingIsUnhookedAndDeleted)
{
    for (const bool withError : {false, true}) {
        SCOPED_TRACE(withError ? "library error" : "integer code");
        restart();
        use(ReferenceGeometry::squarePlateWithSquareHole());
        const auto& plate = model.faces()[0];
        // The last edge of the hole is filed first as an edge that refuses.
        IEdge* geom = geometry().createEdge(plate.loops[1].edges.back());
        ASSERT_NE(geom, nullptr);
        auto* refusing = new RefusingEdge(geom->queryId(), qorServices::getMeshEdgeSupport(),
                                          qorServices::getPatchSupport(), geom,
                                          factory().createMeshVertex(geom->queryStartVertex()),
                                          factory().createMeshVertex(geom->queryEndVertex()));
        refusing->refuseWithError = withError;
        ASSERT_TRUE(CFeWorkSpace::getInstance()->addMeshEdge(refusing));
        ASSERT_TRUE(CAppWorkSpace::getInstance()->addMeshEdge(refusing));

        if (withError)
            EXPECT_EQ(codeOf([&] { factory().getMeshSurface(plate.id, 0, 0); }), 27);
        else
            EXPECT_EQ(factory().getMeshSurface(plate.id, 0, 0), nullptr);
        EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshFaceCount(), 0);
        EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshFace(plate.id), nullptr);
        // No edge keeps the deleted face.
        for (const auto& loop : plate.loops)
            for (int edgeId : loop.edges) {
                IMeshEdge* edge = CAppWorkSpace::getInstance()->findMeshEdge(edgeId);
                ASSERT_NE(edge, nullptr);
                EXPECT_EQ(edge->queryNumFaces(), 0) << edgeId;
            }

        // Once the edge takes faces, the face is made and filed as usual.
        refusing->refuse = false;
        IMeshFace* face = factory().getMeshSurface(plate.id, 0, 0);
        ASSERT_NE(face, nullptr);
        EXPECT_TRUE(refusing->isUsedByFace(face));
        EXPECT_EQ(refusing->queryNumFaces(), 1);
    }
}

// A match edge named by the host is flagged on the first face that meets
// the edge; the second face sharing it asks no more.
TEST_F(MeshFaceFactoryTest, MatchEdgeIsAskedAndFlaggedOncePerEdge)
{
    use(ReferenceGeometry::boxVolume());
    const auto& faces = model.faces();
    // An edge of the first face that a second face uses too.
    int shared = -1;
    int second = -1;
    for (const auto& loop : faces[0].loops)
        for (int edgeId : loop.edges)
            for (size_t f = 1; f < faces.size() && shared < 0; ++f)
                for (const auto& other : faces[f].loops)
                    if (std::count(other.edges.begin(), other.edges.end(), edgeId) > 0) {
                        shared = edgeId;
                        second = faces[f].id;
                    }
    ASSERT_GT(shared, 0);
    const int partner = shared == model.edges()[0].id ? model.edges()[1].id : model.edges()[0].id;
    attributes.matchEdges[shared] = {partner, false};

    std::map<int, int> asked;
    std::vector<int> record;
    auto answer = host.meshEdge.on_queryMatchEdge;
    host.meshEdge.on_queryMatchEdge = [&](int id, int* match, bool* flag, void* dependency) {
        ++asked[id];
        if (id == shared) {
            const int* words = static_cast<const int*>(dependency);
            record.assign(words, words + 38);
        }
        return answer(id, match, flag, dependency);
    };

    IMeshFace* first = factory().getMeshSurface(faces[0].id, 0, 0);
    ASSERT_NE(first, nullptr);
    IMeshEdge* edge = CAppWorkSpace::getInstance()->findMeshEdge(shared);
    ASSERT_NE(edge, nullptr);
    EXPECT_NE(edge->queryEdgeFlags() & 0x400000, 0);
    for (IMeshEdge* other : edgesOf(first)) {
        EXPECT_EQ(asked[other->queryAppId()], 1) << other->queryAppId();
        if (other != edge) {
            EXPECT_EQ(other->queryEdgeFlags() & 0x400000, 0) << other->queryAppId();
        }
    }
    // The record handed on: second int 3, every other int 0.
    ASSERT_EQ(record.size(), 38u);
    std::vector<int> expected(38, 0);
    expected[1] = 3;
    EXPECT_EQ(record, expected);

    ASSERT_NE(factory().getMeshSurface(second, 0, 0), nullptr);
    EXPECT_EQ(asked[shared], 1);
}

// In hex-sweep meshing a face without an element size of its own takes the
// run's repair-face size; a face with one keeps it.
TEST_F(MeshFaceFactoryTest, HexSweepFaceWithoutSizeTakesTheRepairFaceSize)
{
    const struct {
        double hostSize;
        double expected;
    } cases[] = {{0.0, 2.5}, {3.0, 3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostSize);
        restart();
        use(ReferenceGeometry::unitSquare());
        setMeshingMode(5);
        qorRunState::setRepairFaceMeshDefaults(4, 1, 2.5);
        const double hostSize = c.hostSize;
        host.meshFace.on_queryElementSize = [hostSize](int, double* size) {
            *size = hostSize;
            return 0;
        };
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(face, nullptr);
        double size = 0.0;
        face->queryElementSize(&size);
        EXPECT_DOUBLE_EQ(size, c.expected);
        // Neither the host shape nor the layer-loop intervals in this mode.
        EXPECT_EQ(host.meshFace.calls("queryShapeCode"), 0);
    }
}

// Surface meshing asks the host's face shape: 14 marks a dimple, 20 a box
// with a hole; other modes do not ask.
TEST_F(MeshFaceFactoryTest, HostShapeMarksDimpleAndBoxWithHoleInSurfaceMeshing)
{
    const struct {
        int mode;
        bool answer;
        int code;
        bool dimple;
        bool boxWithHole;
        int asked;
    } cases[] = {
        {3, true, 14, true, false, 1},  {3, true, 20, false, true, 1}, {3, true, 17, false, false, 1},
        {3, false, 14, false, false, 1}, {4, true, 14, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " code " << c.code << " answer " << c.answer);
        restart();
        use(ReferenceGeometry::squarePlateWithSquareHole());
        setMeshingMode(c.mode);
        const bool answer = c.answer;
        const int code = c.code;
        host.meshFace.on_queryShapeCode = [answer, code](int, int* out) {
            *out = code;
            return answer;
        };
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(host.meshFace.calls("queryShapeCode"), c.asked);
        EXPECT_EQ(face->isDimple(), c.dimple);
        EXPECT_EQ(face->isBoxWithHole(), c.boxWithHole);
    }
}

}  // namespace
