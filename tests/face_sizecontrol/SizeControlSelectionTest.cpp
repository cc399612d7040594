// The size-control option chosen per face: point sizes from the host,
// paired faces and their neighbours, fillets and quadrilateral patch faces.
#include <memory>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "MeshGeometryTestBase.h"
#include "qorProgressMonitor.h"

using qorhost::ReferenceGeometry;

namespace {

// A face the host pairs with another one.  The host interface has no
// question for pairing records, so the test face answers for it.
class PairedFace : public CMeshSurface {
public:
    using CMeshSurface::CMeshSurface;
    bool hasHostPairing(MeshFacePairingRecord* record) override
    {
        if (record != nullptr)
            *record = MeshFacePairingRecord{1, 0, 0};
        return true;
    }
};

// Two unit squares side by side, sharing the edge x = 1.
ReferenceGeometry twoSquares()
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0), c = g.addVertex(1, 1, 0), d = g.addVertex(0, 1, 0),
              e = g.addVertex(2, 0, 0), f = g.addVertex(2, 1, 0);
    const int ab = g.addLine(a, b, 2), bc = g.addLine(b, c, 2), cd = g.addLine(c, d, 2), da = g.addLine(d, a, 2);
    const int be = g.addLine(b, e, 2), ef = g.addLine(e, f, 2), fc = g.addLine(f, c, 2);
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {da, 1}}});
    g.addPlanarFace({{{be, 1}, {ef, 1}, {fc, 1}, {bc, -1}}});
    return g;
}

constexpr int kHardPointId = 77;
constexpr double kHostThreshold = 1.7;

class SizeControlSelectionTest : public MeshGeometryTestBase {
protected:
    // What the face under test is made of.
    enum class Sizes { None, Vertex, EdgeHardPoint, InteriorHardPoint };
    enum class Pairing { None, Face, Neighbour };

    // The first square as the face under test, with the second square as
    // its neighbour; the pairing goes to the one it names.
    IMeshFace* makeFaces(Sizes sizes, Pairing pairing)
    {
        use(twoSquares());
        const int firstVertex = model.vertices().front().id;
        const int firstEdge = model.faces()[0].loops[0].edges.front();
        host.meshOptions.on_queryBetaShockCorrectionThreshold = [] { return kHostThreshold; };
        host.meshOptions.on_queryEntitySizePair = [](int key, double* a, double* b) {
            *a = key == kHardPointId ? 0.2 : 0.0;
            *b = key == kHardPointId ? 0.3 : 0.0;
            return key == kHardPointId;
        };
        if (sizes == Sizes::Vertex)
            host.meshVertex.on_querySize = [firstVertex](int id, double* a, double* b) {
                *a = id == firstVertex ? 0.1 : -1.0;
                *b = id == firstVertex ? 0.4 : -1.0;
                return 0;
            };
        if (sizes == Sizes::EdgeHardPoint) {
            host.meshEdge.on_queryNumHardPoints = [firstEdge](int id) { return id == firstEdge ? 1 : 0; };
            host.meshEdge.on_getHardPoints = [firstEdge](int id, int* ids, double* xyz) {
                if (id != firstEdge)
                    return 0;
                ids[0] = kHardPointId;
                xyz[0] = 0.5, xyz[1] = 0.0, xyz[2] = 0.0;
                return 1;
            };
        }
        if (sizes == Sizes::InteriorHardPoint) {
            host.meshFace.on_queryNumInteriorHardPoints = [](int) { return 1; };
            host.meshFace.on_getInteriorHardPoints = [](int, int* ids, double* xyz) {
                ids[0] = kHardPointId;
                xyz[0] = 0.5, xyz[1] = 0.5, xyz[2] = 0.0;
                return 1;
            };
        }
        IMeshFace* face = pairing == Pairing::Face ? pairedFace(0) : factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (pairing == Pairing::Neighbour)
            pairedFace(1);
        else
            factory().getMeshSurface(model.faces()[1].id, 0, 0);
        if (face != nullptr && sizes == Sizes::InteriorHardPoint) {
            const double centre[3] = {0.5, 0.5, 0.0};
            face->createHardPoint(kHardPointId, centre);
        }
        if (face != nullptr && sizes == Sizes::EdgeHardPoint) {
            const double onEdge[3] = {0.5, 0.0, 0.0};
            factory().getMeshEdge(firstEdge)->createHardPointOnEdge(kHardPointId, onEdge);
        }
        (void)qorOptionCache::getBetaShockCorrectionThreshold();
        return face;
    }

    // The model's face `index` made directly as a paired face over its
    // edges, filed in the mesh database.
    IMeshFace* pairedFace(size_t index)
    {
        IFace* geom = geometry().createSurface(model.faces()[index].id);
        auto* face = new PairedFace(geom->queryId(), &host.meshFace, &host.patch, geom);
        CFeWorkSpace::getInstance()->addMeshFace(face);
        for (int edge : model.faces()[index].loops[0].edges)
            face->addEdge(factory().getMeshEdge(edge));
        return face;
    }
};

}  // namespace

TEST_F(SizeControlSelectionTest, PointSizesTellWhereTheyCameFrom)
{
    struct Case {
        const char* name;
        Sizes sizes;
        bool answer;
        bool onVertexOrEdge;
        bool interior;
    };
    const Case cases[] = {
        {"none", Sizes::None, false, false, false},
        {"vertex", Sizes::Vertex, true, true, false},
        {"edge hard point", Sizes::EdgeHardPoint, true, true, false},
        {"interior hard point", Sizes::InteriorHardPoint, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = makeFaces(c.sizes, Pairing::None);
        ASSERT_NE(face, nullptr);
        bool a = true, b = true;
        EXPECT_EQ(CUtilMeshFace::hasNodeSizeControl(face, &a, &b), c.answer);
        EXPECT_EQ(a, c.onVertexOrEdge);
        EXPECT_EQ(b, c.interior);
        EXPECT_EQ(CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr), c.answer);
    }
}

TEST_F(SizeControlSelectionTest, AFaceWithoutVerticesHasNoPointSizes)
{
    EXPECT_FALSE(CUtilMeshFace::hasNodeSizeControl(nullptr, nullptr, nullptr));
    use(twoSquares());
    IFace* geom = geometry().createSurface(model.faces()[0].id);
    auto face = std::make_unique<CMeshSurface>(geom->queryId(), &host.meshFace, &host.patch, geom);
    bool a = true, b = true;
    EXPECT_FALSE(CUtilMeshFace::hasNodeSizeControl(face.get(), &a, &b));
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

// The run's cached option, the caller's option, the answer and the shock
// threshold after the choice, for point sizes and pairing.
TEST_F(SizeControlSelectionTest, PointSizesAndPairingChooseTheTransitionControl)
{
    struct Case {
        const char* name;
        Sizes sizes;
        Pairing pairing;
        int cached;
        bool answer;
        int after;          // cached option afterwards
        double threshold;   // shock threshold afterwards
    };
    const Case cases[] = {
        {"vertex sizes, already transition", Sizes::Vertex, Pairing::None, 3, false, 3, kHostThreshold},
        {"vertex sizes", Sizes::Vertex, Pairing::None, 2, true, 3, 1.3},
        {"edge hard point sizes", Sizes::EdgeHardPoint, Pairing::None, 1, true, 3, 1.3},
        {"interior point only, though paired", Sizes::InteriorHardPoint, Pairing::Face, 2, false, 2, kHostThreshold},
        {"paired, option 2", Sizes::None, Pairing::Face, 2, true, 3, 1.3},
        {"paired, option 4", Sizes::None, Pairing::Face, 4, true, 3, 1.3},
        {"paired, constant size", Sizes::None, Pairing::Face, 1, false, 1, kHostThreshold},
        {"neighbour paired, option 4", Sizes::None, Pairing::Neighbour, 4, false, 4, kHostThreshold},
        {"neighbour paired, option 2", Sizes::None, Pairing::Neighbour, 2, true, 3, 1.3},
        {"nothing", Sizes::None, Pairing::None, 2, false, 2, kHostThreshold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = makeFaces(c.sizes, c.pairing);
        ASSERT_NE(face, nullptr);
        qorOptionCache::overrideSizeControlOption(c.cached);
        EXPECT_EQ(CUtilMeshFace::selectSizeControlOption(face, nullptr), c.answer);
        EXPECT_EQ(qorOptionCache::getSizeControlOption(), c.after);
        EXPECT_DOUBLE_EQ(qorOptionCache::getBetaShockCorrectionThreshold(), c.threshold);
    }
}

// The caller's option is read in place of the cached one and receives the
// choice.
TEST_F(SizeControlSelectionTest, TheCallersOptionIsReadAndWritten)
{
    IMeshFace* face = makeFaces(Sizes::None, Pairing::Neighbour);
    ASSERT_NE(face, nullptr);
    qorOptionCache::overrideSizeControlOption(2);
    int option = 4;
    EXPECT_FALSE(CUtilMeshFace::selectSizeControlOption(face, &option));
    EXPECT_EQ(option, 4);
    EXPECT_EQ(qorOptionCache::getSizeControlOption(), 2);

    qorOptionCache::overrideSizeControlOption(4);
    option = 2;
    EXPECT_TRUE(CUtilMeshFace::selectSizeControlOption(face, &option));
    EXPECT_EQ(option, 3);
    EXPECT_EQ(qorOptionCache::getSizeControlOption(), 3);
}

// In host patch mode with meshing mode 9 a quadrilateral face ends with the
// constant control once the pairing and face-kind steps ran, but not after
// an early answer.
TEST_F(SizeControlSelectionTest, QuadPatchMeshingEndsWithConstantSize)
{
    struct Case {
        const char* name;
        Sizes sizes;
        Pairing pairing;
        int elementType;
        bool answer;
        int option;
    };
    const Case cases[] = {
        {"plain quad face", Sizes::None, Pairing::None, 4, true, 1},
        {"paired quad face", Sizes::None, Pairing::Face, 4, true, 1},
        {"plain triangle face", Sizes::None, Pairing::None, 3, false, 2},
        {"early answer for an interior point", Sizes::InteriorHardPoint, Pairing::None, 4, false, 2},
        {"early answer for a paired neighbour", Sizes::None, Pairing::Neighbour, 4, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = makeFaces(c.sizes, c.pairing);
        ASSERT_NE(face, nullptr);
        face->setElementType(c.elementType);
        qorRunState::setHostPatchMode(1);
        setMeshingMode(9);
        int option = c.pairing == Pairing::Neighbour ? 4 : 2;
        qorOptionCache::overrideSizeControlOption(option);
        EXPECT_EQ(CUtilMeshFace::selectSizeControlOption(face, &option), c.answer);
        EXPECT_EQ(option, c.pairing == Pairing::Neighbour ? 4 : c.option);
    }
}

// A small fillet in host patch mode, task 6 of surface meshing, takes the
// host's own setting back (-1) by its widths, or by the host's option for
// two-loop fillets; otherwise the option stays.
TEST_F(SizeControlSelectionTest, SmallFilletsTakeTheHostsSettingBack)
{
    struct Case {
        const char* name;
        double widths[3];  // smallest, largest, mean
        bool patchTask;    // host patch mode, task 6, mode 3
        bool answer;
        int after;
    };
    // Maximum element size 1, target minimum length 0.5.
    const Case cases[] = {
        {"narrow, just above the cap", {0.8, 1.1, 0.6}, true, true, -1},
        {"capped between largest and mean", {0.8, 0.9, 0.6}, true, true, -1},
        {"too wide", {1.2, 1.1, 0.6}, true, false, 2},
        {"largest far above the cap", {0.8, 2.0, 0.6}, true, false, 2},
        {"outside the patch task", {0.8, 1.1, 0.6}, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = makeFaces(Sizes::None, Pairing::None);
        ASSERT_NE(face, nullptr);
        face->setFillet(1);
        host.meshOptions.on_queryMaxElementSize = [] { return 1.0; };
        host.meshOptions.on_queryTargetMELQuadMeshing = [] { return 1; };
        host.meshOptions.on_queryTargetMELForQuadMeshing = [] { return 0.5; };
        face->setFeatureSizes(c.widths);
        face->setElementSize(1.0);
        if (c.patchTask) {
            qorRunState::setHostPatchMode(1);
            qorProgressMonitor::getInstance()->setCurrentTask(6);
            setMeshingMode(3);
        }
        qorOptionCache::overrideSizeControlOption(2);
        ASSERT_TRUE(face->isFillet());
        EXPECT_EQ(CUtilMeshFace::selectSizeControlOption(face, nullptr), c.answer);
        EXPECT_EQ(qorOptionCache::getSizeControlOption(), c.after);
    }
}

TEST_F(SizeControlSelectionTest, ANeighbourWithPairingIsFoundAcrossTheSharedEdge)
{
    IMeshFace* face = makeFaces(Sizes::None, Pairing::Neighbour);
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(CUtilMeshFace::hasAdjacentFaceWithHostPairing(face));
    restart();
    face = makeFaces(Sizes::None, Pairing::Face);
    ASSERT_NE(face, nullptr);
    // Its own pairing does not count as a neighbour's.
    EXPECT_FALSE(CUtilMeshFace::hasAdjacentFaceWithHostPairing(face));
    EXPECT_FALSE(CUtilMeshFace::hasAdjacentFaceWithHostPairing(nullptr));
}

namespace {

// A face that answers the split test of virtual faces.
class SplitSubFace : public CMeshSurface {
public:
    using CMeshSurface::CMeshSurface;
    bool isSplitSubFace() override { return true; }
};

// A face with the loops of another face and one listed virtual face.
class CutFace : public CMeshSurface {
public:
    using CMeshSurface::CMeshSurface;
    IMeshFace* loopsFrom = nullptr;
    IMeshFace* sub = nullptr;
    int queryNumLoops() override { return loopsFrom->queryNumLoops(); }
    int getLoops(IMeshLoop** out) override { return loopsFrom->getLoops(out); }
    int queryNumVirtualFaces() override { return sub != nullptr ? 1 : 0; }
    int getVirtualFaces(IMeshFace** out) override
    {
        if (sub == nullptr)
            return 0;
        out[0] = sub;
        return 1;
    }
};

}  // namespace

// A patch face whose loop edges carry a host edge-control record of kind 4
// is meshed with constant size when one of its virtual faces is split.
TEST_F(SizeControlSelectionTest, SplitPatchFacesTakeConstantSize)
{
    for (const bool split : {true, false}) {
        SCOPED_TRACE(split ? "split" : "not split");
        restart();
        use(twoSquares());
        host.meshEdge.on_queryHostEdgeFlagWithValue = [](int, int* value) {
            value[0] = 4;
            return true;
        };
        IMeshFace* square = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        ASSERT_NE(square, nullptr);
        for (IMeshLoop* loop : loopsOf(square))
            for (IMeshEdge* edge : edgesOf(loop)) {
                int count = 2;
                edge->setFixedIntervals(&count);
            }
        ASSERT_TRUE(CUtilMeshFace::hasKind4EdgeRecord(square));

        IFace* geom = geometry().createSurface(model.faces()[1].id);
        auto cut = std::make_unique<CutFace>(geom->queryId(), &host.meshFace, &host.patch, geom);
        auto sub = std::make_unique<SplitSubFace>(geom->queryId(), &host.meshFace, &host.patch, geom);
        cut->loopsFrom = square;
        if (split)
            cut->sub = sub.get();

        qorOptionCache::overrideSizeControlOption(2);
        int option = 2;
        EXPECT_EQ(CUtilMeshFace::selectSizeControlOption(cut.get(), &option), split);
        EXPECT_EQ(option, split ? 1 : 2);
        EXPECT_EQ(qorOptionCache::getSizeControlOption(), split ? 1 : 2);
        cut.reset();
        sub.reset();
    }
}
