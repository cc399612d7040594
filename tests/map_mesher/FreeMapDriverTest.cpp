// The free-map mesher's driver and group passes on face doubles: the order
// of its phases (intervals, sample, final), the progress texts, tasks and
// timers, each stop, the edge sizes taken before a sweep whose sources are
// not frozen, the integer errors it reports; the lists of the group passes
// and the free-map face size the block pass stores.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "IqorSurfaceMesher.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "FaceAdapter.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "ReferenceHardPoints.h"
#include "ReferenceHost.h"
#include "ReferenceMeshAttributes.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qor_error.h"

namespace {

class FreeMapGroupGeometry : public qorhost::FaceAdapter {
public:
    int isCylindrical() override { return cylinder ? 1 : 0; }
    bool cylinder = false;
};

// A face of the driver and group tests: its block marks and shape as given.
class FreeMapDriverFace : public qorhost::MeshFaceAdapter {
public:
    explicit FreeMapDriverFace(int faceId, double size = 0.5) : id(faceId), elementSize(size) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    bool isFillet() override
    {
        ++filletAsked;
        return false;
    }
    int queryMeshType() override { return 4; }
    int getMapSides(ISuperMeshEdge** /*out*/) override { return 0; }
    bool hasMapSides() override { return false; }
    bool isFrozen() override { return false; }
    bool isMeshed() override { return false; }
    bool isBlockDecomposed() override { return cut; }
    int queryNumVirtualFaces() override { return cut ? 2 : 0; }
    // Its blocks are not built here: none to count.
    int getVirtualFaces(IMeshFace** /*out*/) override { return 0; }
    bool hasBlockMarkA() override { return markA; }
    bool hasBlockMarkB() override { return markB; }
    bool isCircleShaped() override { return circle; }
    bool isBoxWithHole() override { return box; }
    IFace* queryGeomFace() override { return &geometry; }
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out.clear(); }
    int queryNumEdges() override { return 0; }
    int getEdges(IMeshEdge** /*out*/) override { return 0; }
    int queryElementSize(double* size) override
    {
        *size = elementSize;
        return 0;
    }
    int id;
    double elementSize;
    bool cut = false, markA = false, markB = false, circle = false, box = false;
    FreeMapGroupGeometry geometry;
    int filletAsked = 0;
};

// The free-map mesher with each step recorded: the step's name, the
// progress task and the surface-meshing context it ran in.
class RecordingFreeMapMesher : public qorSurfaceFreeMapMesher {
public:
    struct Step {
        std::string name;
        int task;
        int context;
        bool operator==(const Step& other) const
        {
            return name == other.name && task == other.task && context == other.context;
        }
    };
    RecordingFreeMapMesher() = default;
    int assignIntervals(int /*count*/, IMeshFace** /*faces*/) override { return note("sides", sidesResult); }
    int limitEdgeSizesByFaces(int /*count*/, IMeshFace** /*faces*/) override { return note("edge sizes", sizesResult); }
    int processFaceGroups(int count, IMeshFace** faces) override
    {
        if (realGroups)
            return qorSurfaceFreeMapMesher::processFaceGroups(count, faces);
        if (contextAfterCounts >= 0)
            qorRunState::setSurfaceMeshingContext(contextAfterCounts);
        if (throwInCounts != 0)
            throw throwInCounts;
        return note("counts", countsResult);
    }
    int sampleFaces(int /*count*/, IMeshFace** /*faces*/) override { return note("sample", sampleResult); }
    int meshFinalFaces(int /*count*/, IMeshFace** /*faces*/) override { return note("final", finalResult); }
    int querySweepSourcesFrozen() override { return sourcesFrozen; }
    // The group passes: the ids of each list, and the face size each block
    // pass saw for its faces.
    int runBlockPass(int count, IMeshFace** faces) override
    {
        std::string ids = "block";
        if (qorRunState::isFreeMapMeshingPhase())
            ids += "(phase)";
        for (int i = 0; i < count; ++i) {
            ids += " " + std::to_string(faces[i]->queryId());
            if (realBlockPass) {
                IMeshFace* one = faces[i];
                const int code = qorSurfaceFreeMapMesher::runBlockPass(1, &one);
                sizes.push_back(qorRunState::getFreeMapFaceSize());
                if (code != 0)
                    return code;
            }
        }
        passes.push_back(ids);
        return ids.find(" " + std::to_string(failOnFace)) != std::string::npos ? 7 : 0;
    }
    int processSpecialFaces(int count, IMeshFace** faces) override
    {
        std::string ids = "special";
        for (int i = 0; i < count; ++i)
            ids += " " + std::to_string(faces[i]->queryId());
        passes.push_back(ids);
        return 0;
    }
    int adjustAnnularLoopCounts(int count, IMeshFace** /*faces*/) override
    {
        passes.push_back("annular " + std::to_string(count));
        return 0;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Step& step : steps)
            out.push_back(step.name);
        return out;
    }

    int sidesResult = 0, sizesResult = 0, countsResult = 0, contextAfterCounts = -1, throwInCounts = 0;
    int sampleResult = 0, finalResult = 0, sourcesFrozen = -1, failOnFace = -1;
    bool realGroups = false, realBlockPass = false;
    std::vector<Step> steps;
    std::vector<std::string> passes;
    std::vector<double> sizes;

private:
    int note(const char* name, int result)
    {
        qorProgressMonitor* monitor = qorMeshToolFactory::getInstance()->getProgressMonitor();
        steps.push_back({name, monitor != nullptr ? monitor->getCurrentTask() : -1,
                         qorRunState::getSurfaceMeshingContext()});
        return result;
    }
};

using FreeMapNames = std::vector<std::string>;

class FreeMapDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
        CFeWorkSpace::getInstance();
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        qorOptionCache::resetAll();
        qorRunState::resetFreeMapParameterBlock();
    }
    void TearDown() override
    {
        qorMeshToolFactory::getInstance()->setMeshingMode(0);
        qorRunState::setSurfaceMeshingContext(0);
        qorRunState::setFreeMapMeshingPhase(0);
        qorRunState::resetFreeMapParameterBlock();
        qorOptionCache::resetAll();
        qorServices::clear();
    }
    FreeMapNames texts() const { return m_zHost.debug.progressTexts; }
    int currentTask() const { return qorMeshToolFactory::getInstance()->getProgressMonitor()->getCurrentTask(); }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

TEST_F(FreeMapDriver, ThePhasesRunInOrderWithTheirTasksTextsAndContexts)
{
    RecordingFreeMapMesher mesher;
    FreeMapDriverFace a{61}, b{62};
    IMeshFace* faces[2] = {&a, &b};
    EXPECT_EQ(0, mesher.mesh(2, faces));
    // Intervals in task 8, the sample in task 5, the final mesh in task 6
    // with context 0.
    const std::vector<RecordingFreeMapMesher::Step> expected = {
        {"sides", 8, 0}, {"counts", 8, 0}, {"sample", 5, 0}, {"final", 6, 0}};
    EXPECT_EQ(expected, mesher.steps);
    EXPECT_EQ((FreeMapNames{"Assigning element intervals...\n", "Start sample mesh...\n", "Start final mesh...\n"}),
              texts());
    EXPECT_EQ(0, currentTask());
    // In surface meshing every face was asked for its fillet flag first.
    EXPECT_GE(a.filletAsked, 1);
    EXPECT_GE(b.filletAsked, 1);
}

TEST_F(FreeMapDriver, NoFaceGivesZeroAndNoText)
{
    RecordingFreeMapMesher mesher;
    EXPECT_EQ(0, mesher.mesh(0, nullptr));
    EXPECT_TRUE(mesher.steps.empty());
    EXPECT_TRUE(texts().empty());
}

TEST_F(FreeMapDriver, EachStopEndsTheRunWhereItStandsAndClearsTheTask)
{
    struct Case {
        const char* name;
        int sides, counts, context, sample, final;
        bool skipPostChecks;
        int expected;
        FreeMapNames steps;
        size_t texts;
    };
    const Case cases[] = {
        {"sides fail", 9, 0, -1, 0, 0, false, 9, {"sides"}, 1},
        {"counts fail", 0, 9, -1, 0, 0, false, 9, {"sides", "counts"}, 1},
        {"intervals only", 0, 0, 1, 0, 0, false, 0, {"sides", "counts"}, 1},
        {"sample fails", 0, 0, -1, 9, 0, false, 9, {"sides", "counts", "sample"}, 2},
        {"skip post checks", 0, 0, -1, 0, 0, true, 0, {"sides", "counts", "sample"}, 2},
        {"final mesh fails", 0, 0, -1, 0, 74, false, 74, {"sides", "counts", "sample", "final"}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_zHost.debug.progressTexts.clear();
        RecordingFreeMapMesher m;
        m.sidesResult = c.sides;
        m.countsResult = c.counts;
        m.contextAfterCounts = c.context;
        m.sampleResult = c.sample;
        m.finalResult = c.final;
        m_zHost.meshOptions.on_querySkipPostChecksOption = [&c] { return c.skipPostChecks; };
        qorOptionCache::resetAll();
        FreeMapDriverFace a{71};
        IMeshFace* faces[1] = {&a};
        EXPECT_EQ(c.expected, m.mesh(1, faces));
        EXPECT_EQ(c.steps, m.names());
        EXPECT_EQ(c.texts, texts().size());
        EXPECT_EQ(0, currentTask());
        qorRunState::setSurfaceMeshingContext(0);
    }
}

TEST_F(FreeMapDriver, AnIntegerErrorIsReportedAsFatalAndAnswered)
{
    RecordingFreeMapMesher m;
    m.throwInCounts = 57;
    FreeMapDriverFace a{81};
    IMeshFace* faces[1] = {&a};
    EXPECT_EQ(57, m.mesh(1, faces));
    bool reported = false;
    for (const auto& error : m_zHost.errorHandler.fatalErrors)
        reported = reported || (error.code == 57 && error.entityId == 0 && error.entityKind == 1);
    EXPECT_TRUE(reported);
    EXPECT_EQ(0, currentTask());
}

TEST_F(FreeMapDriver, BeforeASweepWhoseSourcesAreNotFrozenTheEdgesTakeTheirFacesSizes)
{
    struct Case {
        const char* name;
        int mode;
        int sourcesFrozen;
        int preSeed;
        bool limited;
    };
    const Case cases[] = {
        {"sweep, sources not frozen", 5, 0, 1, true},
        {"sweep, switch off", 5, 0, 0, false},
        {"sweep, sources frozen", 5, 1, 1, false},
        {"no hex-sweep mesher", 5, -1, 1, false},
        {"surface meshing", 3, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qorMeshToolFactory::getInstance()->setMeshingMode(c.mode);
        qorFreeMapParameterBlock block;
        qorRunState::getFreeMapParameterBlock(block);
        block.zEntry6.i2 = c.preSeed;
        qorRunState::setFreeMapParameterBlock(block);
        RecordingFreeMapMesher m;
        m.sourcesFrozen = c.sourcesFrozen;
        m.contextAfterCounts = 1;
        FreeMapDriverFace a{91};
        IMeshFace* faces[1] = {&a};
        EXPECT_EQ(0, m.mesh(1, faces));
        EXPECT_EQ(c.limited ? (FreeMapNames{"sides", "edge sizes", "counts"}) : (FreeMapNames{"sides", "counts"}),
                  m.names());
        qorRunState::setSurfaceMeshingContext(0);
    }
    qorMeshToolFactory::getInstance()->setMeshingMode(5);
    qorFreeMapParameterBlock block;
    qorRunState::getFreeMapParameterBlock(block);
    block.zEntry6.i2 = 1;
    qorRunState::setFreeMapParameterBlock(block);
    RecordingFreeMapMesher m;
    m.sourcesFrozen = 0;
    m.sizesResult = 12;
    FreeMapDriverFace a{92};
    IMeshFace* faces[1] = {&a};
    EXPECT_EQ(12, m.mesh(1, faces));
    EXPECT_EQ((FreeMapNames{"sides", "edge sizes"}), m.names());
}

// The lists of the group passes under the multiblock option, each face in
// the first that applies, in the passes' order; the last block pass runs in
// the free-map meshing phase, which ends with it.
TEST_F(FreeMapDriver, UnderTheMultiblockOptionTheFacesGoToSixListsInThePassesOrder)
{
    m_zHost.meshOptions.on_queryMultiblockOption = [] { return 1; };
    qorOptionCache::resetAll();
    ASSERT_EQ(1, qorOptionCache::getMultiblockOption());
    FreeMapDriverFace plain{1}, a{2}, b{3}, circle{4}, cylinder{5}, rest{6}, ab{7};
    for (FreeMapDriverFace* f : {&a, &b, &circle, &cylinder, &rest, &ab})
        f->cut = true;
    a.markA = ab.markA = ab.markB = true;
    b.markB = true;
    circle.circle = true;
    cylinder.geometry.cylinder = true;
    IMeshFace* faces[7] = {&rest, &cylinder, &circle, &b, &a, &plain, &ab};
    RecordingFreeMapMesher m;
    m.realGroups = true;
    EXPECT_EQ(0, m.processFaceGroups(7, faces));
    EXPECT_EQ((FreeMapNames{"block 2 7", "block 3", "annular 7", "block 4", "block 5", "special 1", "block(phase) 6"}),
              m.passes);
    EXPECT_FALSE(qorRunState::isFreeMapMeshingPhase());

    // A failing pass stops the operation before any later list is touched.
    RecordingFreeMapMesher stopping;
    stopping.realGroups = true;
    stopping.failOnFace = 2;
    EXPECT_EQ(7, stopping.processFaceGroups(7, faces));
    EXPECT_EQ((FreeMapNames{"block 2 7"}), stopping.passes);
    // The phase is cleared when the last pass fails too.
    RecordingFreeMapMesher last;
    last.realGroups = true;
    last.failOnFace = 6;
    EXPECT_EQ(7, last.processFaceGroups(7, faces));
    EXPECT_FALSE(qorRunState::isFreeMapMeshingPhase());
}

// Without the multiblock option only the cut cylinders and box-shaped cut
// faces go through the block pass, before the special faces of the rest.
TEST_F(FreeMapDriver, WithoutTheMultiblockOptionCutCylindersAndBoxesGoFirst)
{
    FreeMapDriverFace plain{1}, cutPlain{2}, cylinder{3}, box{4}, uncutBox{5};
    cutPlain.cut = cylinder.cut = box.cut = true;
    cylinder.geometry.cylinder = true;
    box.box = uncutBox.box = true;
    IMeshFace* faces[5] = {&plain, &cutPlain, &cylinder, &box, &uncutBox};
    RecordingFreeMapMesher m;
    m.realGroups = true;
    EXPECT_EQ(0, m.processFaceGroups(5, faces));
    EXPECT_EQ((FreeMapNames{"block 3 4", "special 1 2 5"}), m.passes);
}

// The block pass keeps each face's element size as the run's free-map face
// size, and a face that is not cut in two or more stops it with 1.
TEST_F(FreeMapDriver, TheBlockPassStoresEachFacesSizeAndRefusesAFaceThatIsNotCut)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        FreeMapDriverFace plainCut{11, 0.3 * scale}, circle{12, 0.7 * scale}, whole{13, 0.9 * scale};
        plainCut.cut = circle.cut = true;
        circle.circle = true;
        RecordingFreeMapMesher m;
        m.realBlockPass = true;
        IMeshFace* kept[2] = {&circle, &plainCut};
        // The circle-shaped face keeps its blocks; a plain cut face whose
        // blocks have no sides has nothing to count.
        EXPECT_EQ(0, m.runBlockPass(2, kept));
        EXPECT_EQ((std::vector<double>{0.7 * scale, 0.3 * scale}), m.sizes);
        IMeshFace* refused[2] = {&whole, &plainCut};
        m.sizes.clear();
        EXPECT_EQ(1, m.runBlockPass(2, refused));
        EXPECT_EQ((std::vector<double>{0.9 * scale}), m.sizes);
    }
}

// An edge with a fixed count (0: none) and a match partner.
class FreeMapCountEdge : public qorhost::MeshEdgeAdapter {
public:
    explicit FreeMapCountEdge(int fixedCount, bool frozen = false) : fixed(fixedCount), frozenMesh(frozen) {}
    int queryId() const override { return 0; }
    int queryAppId() const override { return 0; }
    bool hasSlaveEdge() override { return slave != nullptr; }
    bool hasMasterEdge() override { return master != nullptr; }
    IMeshEdge* queryMasterEdge() override { return master; }
    IMeshEdge* querySlaveEdge() override { return slave; }
    bool isFrozen() override { return frozenMesh; }
    bool hasFixedIntervals() override { return fixed > 0; }
    void setFixedIntervals(int* count) override { fixed = *count; }
    int queryIntervals() override { return fixed > 0 ? fixed : 3; }
    int fixed;
    bool frozenMesh;
    IMeshEdge* master = nullptr;
    IMeshEdge* slave = nullptr;
};

class FreeMapEdgeFace : public FreeMapDriverFace {
public:
    FreeMapEdgeFace(int faceId, std::vector<IMeshEdge*> own) : FreeMapDriverFace(faceId), edges(std::move(own)) {}
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
    std::vector<IMeshEdge*> edges;
};

// The fixed counts of the faces' edges reach their partners, once per
// edge; a partner with a count or a frozen mesh keeps its own.
TEST_F(FreeMapDriver, TheFixedEdgeCountsReachThePartnersOfTheFacesEdges)
{
    FreeMapCountEdge counted{7}, slave{0}, second{5}, ownCount{2}, unfixed{0}, unfixedPartner{0}, frozen{0, true},
        third{9};
    counted.slave = &slave;
    slave.master = &counted;
    second.slave = &ownCount;
    unfixed.slave = &unfixedPartner;
    third.master = &frozen;
    FreeMapEdgeFace a{1, {&counted, &second, &unfixed}}, b{2, {&counted, &third}};
    IMeshFace* faces[2] = {&a, &b};
    EXPECT_EQ(0, qorSurfaceFreeMapMesher::propagateFixedEdgeCounts(2, faces));
    EXPECT_EQ(7, slave.fixed);
    EXPECT_EQ(2, ownCount.fixed);
    EXPECT_EQ(0, unfixedPartner.fixed);
    EXPECT_EQ(0, frozen.fixed);
    EXPECT_EQ(0, qorSurfaceFreeMapMesher::propagateFixedEdgeCounts(0, nullptr));
}

// The side balance of corners on a loop: opposite sides within the factor.
TEST(FreeMapCornerSideBalance, OppositeSidesMustBeWithinTheFactor)
{
    // A trapezoid whose bottom is ratio times its top, the sides between
    // them equal.
    struct Case {
        double ratio;
        bool balanced;
    };
    const Case cases[] = {{1.5, true}, {3.9, true}, {3.999, true}, {4.001, false}, {20.0, false}};
    for (const Case& c : cases) {
        for (double scale : {1.0, 1e-6, 1e6}) {
            SCOPED_TRACE(c.ratio);
            SCOPED_TRACE(scale);
            const double u[4] = {0.0, c.ratio * scale, 0.5 * (c.ratio + 1.0) * scale, 0.5 * (c.ratio - 1.0) * scale};
            const double v[4] = {0.0, 0.0, scale, scale};
            const int corners[4] = {0, 1, 2, 3};
            EXPECT_EQ(c.balanced, qorSurfaceFreeMapMesher::checkCornerSideBalance(4, u, v, 4, corners, 4.0));
        }
    }
    // A trapezoid whose bottom is 5 times its top, the sides between them
    // equal: unbalanced at 4, balanced at 6; at any scale.
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        const double u[4] = {0.0, 5.0 * scale, 3.0 * scale, 2.0 * scale};
        const double v[4] = {0.0, 0.0, 1.0 * scale, 1.0 * scale};
        const int corners[4] = {0, 1, 2, 3};
        EXPECT_FALSE(qorSurfaceFreeMapMesher::checkCornerSideBalance(4, u, v, 4, corners, 4.0));
        EXPECT_TRUE(qorSurfaceFreeMapMesher::checkCornerSideBalance(4, u, v, 4, corners, 6.0));
        // Corners not on the loop, or a side of no length, are never balanced.
        const int outside[4] = {0, 1, 2, 7};
        EXPECT_FALSE(qorSurfaceFreeMapMesher::checkCornerSideBalance(4, u, v, 4, outside, 4.0));
        const int twice[4] = {0, 1, 1, 3};
        EXPECT_FALSE(qorSurfaceFreeMapMesher::checkCornerSideBalance(4, u, v, 4, twice, 4.0));
    }
}

// Through the flat interface (element shape 4, attempt mapping, 2-D mesher
// option 3) the general mesher hands its map candidates to the free-map
// mesher for their intervals: the host hears that phase, and the fillet
// quarter annulus, its corners found by the loop mapping solve, is mapped.
class FreeMapDriverFlat : public ::testing::Test {
protected:
    void TearDown() override { stop(); }
    void start(qorhost::ReferenceGeometry geometry, double size, bool fillet)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size;
        m_pzRun = std::make_unique<qorhost::FlatRun>(std::move(geometry), options);
        m_pzRun->host().meshOptions.on_queryAttemptMapping = [] { return true; };
        ASSERT_EQ(m_pzRun->init(), 0);
        face = m_pzRun->faceIds().front();
        const int id = face;
        if (fillet) {
            m_pzRun->host().face.on_isFillet = [id](int f) { return f == id; };
            m_pzRun->host().meshFace.on_queryFilletElementCount = [id](int f, int* whole) {
                if (whole)
                    *whole = 0;
                return f == id ? 12 : 0;
            };
        }
    }
    void stop()
    {
        if (m_pzRun)
            qorEnd();
        m_pzRun.reset();
    }
    // The faces loaded and prepared as a face request does, in meshing
    // mode 3 with the run's free-map block reset; null when one is missing.
    std::vector<IMeshFace*> prepared(const std::vector<int>& ids)
    {
        std::vector<IMeshFace*> faces;
        for (int id : ids) {
            IMeshFace* meshFace = CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0);
            if (meshFace == nullptr)
                return {};
            std::vector<IMeshFace*> taken{meshFace};
            CUtilMeshFace::qorFlattening(taken);
            meshFace->prepareForMeshing();
            faces.push_back(meshFace);
        }
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        qorRunState::resetFreeMapParameterBlock();
        return faces;
    }
    // A 2 x 1 plate (scaled) started at size x scale: its loop's edge ids,
    // bottom first.
    std::vector<int> startPlate(double size, double scale)
    {
        const std::vector<std::array<double, 2>> corners = {
            {0.0, 0.0}, {2.0 * scale, 0.0}, {2.0 * scale, scale}, {0.0, scale}};
        qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::planarPolygon(corners, 4);
        std::vector<int> loop = model.faces().front().loops.front().edges;
        start(std::move(model), size * scale, false);
        return loop;
    }
    // The host's element count on one edge.
    void giveEdgeCount(int edgeId, int given) { giveEdgeControl(edgeId, 3, given); }
    // The host's mesh control on one edge: 3 an element count, 5 a size.
    void giveEdgeControl(int edgeId, int type, double value)
    {
        const qorhost::HostMeshControl control{type, value, {0.0, 0.0, 1.0}};
        m_pzRun->host().meshEdge.on_queryMeshControl = [edgeId, control](int id, void* record) {
            if (id != edgeId)
                return false;
            if (record)
                std::memcpy(record, &control, sizeof(control));
            return true;
        };
    }
    int heard(const char* text) const
    {
        const auto& texts = m_pzRun->host().debug.progressTexts;
        return static_cast<int>(std::count(texts.begin(), texts.end(), std::string(text)));
    }
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    int face = 0;
};

TEST_F(FreeMapDriverFlat, TheHostHearsTheIntervalPhaseAndTheFilletIsMappedAtAnyScale)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale), 0.2 * scale, true);
        EXPECT_EQ(0, qorMeshFaces(1, &face));
        EXPECT_EQ(1, heard("Assigning element intervals...\n"));
        EXPECT_EQ(1, qorWasFaceMappedMeshed(face));
        // 5 x 12: the rails' count and the host's arcs.
        EXPECT_EQ(60, qorQueryNumFaceElements(face));
        stop();
    }
}

// In surface meshing a fillet whose opposite sides are more than 4 times
// unequal gets no sides from its corners, though the side-ratio limit (5)
// would take them: the same face not called a fillet gets its four.
TEST_F(FreeMapDriverFlat, AFilletWhoseCornersLeaveUnbalancedSidesGetsNoSides)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        for (bool fillet : {false, true}) {
            SCOPED_TRACE(scale);
            SCOPED_TRACE(fillet);
            // Bottom 4.5 times the top, both legs equal.
            const std::vector<std::array<double, 2>> corners = {
                {0.0, 0.0}, {4.5 * scale, 0.0}, {2.75 * scale, 2.0 * scale}, {1.75 * scale, 2.0 * scale}};
            start(qorhost::ReferenceGeometry::planarPolygon(corners, 4), 0.25 * scale, fillet);
            IMeshFace* meshFace = CMeshGeomFactory::getInstance()->getMeshSurface(face, 0, 0);
            ASSERT_NE(meshFace, nullptr);
            std::vector<IMeshFace*> taken{meshFace};
            CUtilMeshFace::qorFlattening(taken);
            meshFace->prepareForMeshing();
            qorMeshToolFactory::getInstance()->setMeshingMode(3);
            qorRunState::resetFreeMapParameterBlock();
            IMeshFace* list[1] = {meshFace};
            EXPECT_EQ(0, qorSurfaceFreeMapMesher::getInstance()->assignIntervals(1, list));
            EXPECT_EQ(!fillet, meshFace->hasMapSides());
            stop();
        }
    }
}

// The free-map mesher with its group passes stopped: the counts are never
// settled.
class StoppedGroupsMesher : public qorSurfaceFreeMapMesher {
public:
    int processFaceGroups(int /*count*/, IMeshFace** /*faces*/) override { return 7; }
    using qorSurfaceFreeMapMesher::assignedFaces;
    using qorSurfaceFreeMapMesher::restoreAssignedFaces;
};

// A face given its sides can be map meshed from then on (status 4), the
// run keeping its earlier status until the counting pass decides; a run
// stopped before its counts gives the earlier status back, and a face the
// corners refuse is not listed.
TEST_F(FreeMapDriverFlat, AFaceGivenSidesHasStatusFourAtOnceAndAStoppedRunGivesItBack)
{
    struct Case {
        const char* name;
        bool fillet;
        bool sided;
    };
    const Case cases[] = {{"quarter annulus", false, true}, {"fillet", true, true}, {"triangle", false, false}};
    for (const Case& c : cases) {
        for (double scale : {1.0, 1e-6, 1e6}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(scale);
            // The free-map mesher leaves three-sided faces to the free mesher.
            const std::vector<std::array<double, 2>> corners = {{0.0, 0.0}, {scale, 0.0}, {0.0, scale}};
            start(!c.sided ? qorhost::ReferenceGeometry::planarPolygon(corners, 4)
                           : qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale),
                  0.2 * scale, c.fillet);
            IMeshFace* meshFace = CMeshGeomFactory::getInstance()->getMeshSurface(face, 0, 0);
            ASSERT_NE(meshFace, nullptr);
            std::vector<IMeshFace*> taken{meshFace};
            CUtilMeshFace::qorFlattening(taken);
            meshFace->prepareForMeshing();
            qorMeshToolFactory::getInstance()->setMeshingMode(3);
            qorRunState::resetFreeMapParameterBlock();
            const int before = meshFace->queryMeshType();
            ASSERT_NE(4, before);
            IMeshFace* list[2] = {meshFace, meshFace};
            StoppedGroupsMesher mesher;
            // The whole run stops in its group passes: no count was settled,
            // so the face is not left to be map meshed.
            EXPECT_EQ(7, mesher.mesh(1, list));
            EXPECT_EQ(c.sided, meshFace->hasMapSides());
            EXPECT_EQ(before, meshFace->queryMeshType());
            EXPECT_TRUE(mesher.assignedFaces().empty());
            // Listed twice, assigned once (with the sides it kept).
            EXPECT_EQ(0, mesher.assignIntervals(2, list));
            if (c.sided) {
                EXPECT_EQ(4, meshFace->queryMeshType());
                ASSERT_EQ(1u, mesher.assignedFaces().size());
                EXPECT_EQ(meshFace, mesher.assignedFaces().front().first);
                EXPECT_EQ(before, mesher.assignedFaces().front().second);
            } else {
                EXPECT_EQ(before, meshFace->queryMeshType());
                EXPECT_TRUE(mesher.assignedFaces().empty());
            }
            mesher.restoreAssignedFaces();
            EXPECT_EQ(before, meshFace->queryMeshType());
            stop();
        }
    }
}

// Three rectangles on one line (2 x 3, and two 2 x 1 above and below it),
// through the flat interface: each is mapped with the counts its size asks
// for (4 x 6, 4 x 2), the shared line carrying one count for all three, at
// any scale.
TEST_F(FreeMapDriverFlat, FacesOnOneLineAreMappedWithTheCountsAsked)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(qorhost::ReferenceGeometry::threeFacesOnOneLine().scaled(scale), 0.5 * scale, false);
        std::vector<int> ids = m_pzRun->faceIds();
        ASSERT_EQ(3u, ids.size());
        EXPECT_EQ(0, qorMeshFaces(static_cast<int>(ids.size()), ids.data()));
        const int asked[3] = {24, 8, 8};
        for (size_t k = 0; k < ids.size(); ++k) {
            SCOPED_TRACE(ids[k]);
            EXPECT_EQ(1, qorWasFaceMappedMeshed(ids[k]));
            EXPECT_EQ(asked[k], qorQueryNumFaceElements(ids[k]));
        }
        stop();
    }
}

// A host's element count on one edge of a 2 x 1 plate (size 0.25 asks for
// 8 x 4): the opposite side takes it, the other pair keeps the size's
// count, the face is mapped; at any scale.
TEST_F(FreeMapDriverFlat, AHostEdgeCountReachesTheOppositeSide)
{
    struct Case {
        int given;
        int elements;
    };
    const Case cases[] = {{0, 32}, {5, 20}, {12, 48}};
    for (const Case& c : cases) {
        for (double scale : {1.0, 1e-6, 1e6}) {
            SCOPED_TRACE(c.given);
            SCOPED_TRACE(scale);
            const int bottom = startPlate(0.25, scale).front();
            if (c.given > 0)
                giveEdgeCount(bottom, c.given);
            EXPECT_EQ(0, qorMeshFaces(1, &face));
            EXPECT_EQ(1, qorWasFaceMappedMeshed(face));
            EXPECT_EQ(c.elements, qorQueryNumFaceElements(face));
            stop();
        }
    }
}

// The host's counts on two opposite edges that disagree (7 on the bottom, 9
// on the top of a 2 x 1 plate at 0.25) both stay: the clan does not replace
// either, the face does not map and is meshed freely through them; at any
// scale.
TEST_F(FreeMapDriverFlat, HostCountsOnOppositeSidesThatDisagreeBothStay)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        const std::vector<int> loop = startPlate(0.25, scale);
        ASSERT_EQ(4u, loop.size());
        const int bottom = loop[0], top = loop[2];
        m_pzRun->host().meshEdge.on_queryMeshControl = [bottom, top](int id, void* record) {
            if (id != bottom && id != top)
                return false;
            const qorhost::HostMeshControl control{3, id == bottom ? 7.0 : 9.0, {0.0, 0.0, 1.0}};
            if (record)
                std::memcpy(record, &control, sizeof(control));
            return true;
        };
        EXPECT_EQ(0, qorMeshFaces(1, &face));
        EXPECT_EQ(0, qorWasFaceMappedMeshed(face));
        EXPECT_GT(qorQueryNumFaceElements(face), 0);
        EXPECT_EQ(7, qorQueryNumEdgeNodes(bottom) - 1);
        EXPECT_EQ(9, qorQueryNumEdgeNodes(top) - 1);
        stop();
    }
}

// A plain face's side takes the count its edges ask for: a host's size of
// 0.1 on the bottom edge of a 2 x 1 plate at 0.25 gives it 20 elements, and
// the top takes them (4 across); at any scale.
TEST_F(FreeMapDriverFlat, AHostEdgeSizeCountsItsSideAndTheOppositeSide)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        const int bottom = startPlate(0.25, scale).front();
        giveEdgeControl(bottom, 5, 0.1 * scale);
        EXPECT_EQ(0, qorMeshFaces(1, &face));
        EXPECT_EQ(1, qorWasFaceMappedMeshed(face));
        EXPECT_EQ(80, qorQueryNumFaceElements(face));
        stop();
    }
}

// The interval stage leaves the counts on the sides' edges, not meshes:
// three rectangles on one line (2 x 3 and two 2 x 1, size 0.5) come out of
// it at status 4, each edge unmeshed and holding its count (4 on the shared
// line, 6 and 2 across), and the sampler's boundary stage meshes every edge
// with the count it holds; at any scale.
TEST_F(FreeMapDriverFlat, TheIntervalStageLeavesCountsOnTheEdgesForTheSampler)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        start(qorhost::ReferenceGeometry::threeFacesOnOneLine().scaled(scale), 0.5 * scale, false);
        std::vector<IMeshFace*> faces = prepared(m_pzRun->faceIds());
        ASSERT_EQ(3u, faces.size());
        qorRunState::setSurfaceMeshingContext(1);
        EXPECT_EQ(0, qorSurfaceFreeMapMesher::getInstance()->mesh(3, faces.data()));
        qorRunState::setSurfaceMeshingContext(0);
        const int perimeter[3] = {20, 12, 12};
        std::vector<std::pair<IMeshEdge*, int>> held;
        for (size_t k = 0; k < faces.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(4, faces[k]->queryMeshType());
            std::vector<IMeshEdge*> edges;
            faces[k]->getEdgeVector(edges);
            int sum = 0;
            for (IMeshEdge* edge : edges) {
                EXPECT_FALSE(edge->isFrozenDataLoaded());
                // A working count: a later run may count the edge afresh.
                EXPECT_FALSE(edge->hasFixedIntervals());
                sum += edge->queryIntervals();
                held.emplace_back(edge, edge->queryIntervals());
            }
            EXPECT_EQ(perimeter[k], sum);
        }
        IqorSurfaceMesher* sampler = qorMeshToolFactory::getInstance()->getSurfaceMesher(4);
        ASSERT_NE(sampler, nullptr);
        EXPECT_EQ(0, sampler->discretizeFaceBoundaries(3, faces.data()));
        for (const auto& [edge, count] : held) {
            EXPECT_TRUE(edge->isFrozenDataLoaded());
            EXPECT_EQ(count, edge->queryNumNodes() - 1);
        }
        stop();
    }
}

// The free-map mesher whose sample stage fails.
class FailedSampleMesher : public qorSurfaceFreeMapMesher {
public:
    int sampleFaces(int /*count*/, IMeshFace** /*faces*/) override { return 7; }
};

// A run stopped after the counting pass, before the sampler meshed the
// edges, takes back the counts it left on them: a 2 x 1 plate's edges hold
// no count afterwards, a host's count on one edge stays, and the face takes
// back its status before the run; at any scale.
TEST_F(FreeMapDriverFlat, ARunStoppedBeforeTheSamplerTakesBackItsEdgeCounts)
{
    for (int given : {0, 5}) {
        for (double scale : {1.0, 1e-6, 1e6}) {
            SCOPED_TRACE(given);
            SCOPED_TRACE(scale);
            const int bottom = startPlate(0.25, scale).front();
            if (given > 0)
                giveEdgeCount(bottom, given);
            std::vector<IMeshFace*> list = prepared({face});
            ASSERT_EQ(1u, list.size());
            IMeshFace* meshFace = list.front();
            const int status = meshFace->queryMeshType();
            qorRunState::setSurfaceMeshingContext(0);
            FailedSampleMesher mesher;
            EXPECT_EQ(7, mesher.mesh(1, list.data()));
            // Its counts taken back, the face is no longer assigned.
            EXPECT_NE(4, status);
            EXPECT_EQ(status, meshFace->queryMeshType());
            std::vector<IMeshEdge*> edges;
            meshFace->getEdgeVector(edges);
            ASSERT_EQ(4u, edges.size());
            for (IMeshEdge* edge : edges) {
                SCOPED_TRACE(edge->queryAppId());
                EXPECT_FALSE(edge->isFrozenDataLoaded());
                EXPECT_EQ(edge->queryAppId() == bottom ? given : 0, edge->queryIntervals());
            }
            stop();
        }
    }
}

// Quadrilaterals only keep a working count above 1 through a forced reset:
// a stopped run takes its counts back all the same (the 2 x 1 plate at 0.25
// held 8 and 4), so that the next run counts the face and its edges
// afresh, at the face's size doubled since (4 and 2); at any scale.
TEST_F(FreeMapDriverFlat, AStoppedQuadOnlyRunLeavesItsEdgesFreshForTheNextRun)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        const std::vector<int> loop = startPlate(0.25, scale);
        ASSERT_EQ(4u, loop.size());
        qorOptionCache::overrideQuadOnlyOption(1);
        std::vector<IMeshFace*> list = prepared({face});
        ASSERT_EQ(1u, list.size());
        IMeshFace* meshFace = list.front();
        qorRunState::setSurfaceMeshingContext(0);
        FailedSampleMesher stopped;
        EXPECT_EQ(7, stopped.mesh(1, list.data()));
        std::vector<IMeshEdge*> edges;
        meshFace->getEdgeVector(edges);
        ASSERT_EQ(4u, edges.size());
        // (Asking an edge its count would record one: the next run shows
        // what the stopped one left.)
        for (IMeshEdge* edge : edges)
            EXPECT_FALSE(edge->isFrozenDataLoaded());
        meshFace->setSizeScale(2.0);
        qorRunState::setSurfaceMeshingContext(1);
        EXPECT_EQ(0, qorSurfaceFreeMapMesher::getInstance()->mesh(1, list.data()));
        qorRunState::setSurfaceMeshingContext(0);
        EXPECT_EQ(4, meshFace->queryMeshType());
        for (IMeshEdge* edge : edges) {
            SCOPED_TRACE(edge->queryAppId());
            EXPECT_FALSE(edge->isFrozenDataLoaded());
            const bool across = edge->queryAppId() == loop[0] || edge->queryAppId() == loop[2];
            EXPECT_EQ(across ? 4 : 2, edge->queryIntervals());
        }
        qorOptionCache::resetQuadOnlyOption();
        stop();
    }
}

}  // namespace

namespace {

// The x of an edge's nodes, in the order the edge gives them.
std::vector<double> nodeXs(IMeshEdge* edge)
{
    std::vector<INode*> nodes(static_cast<size_t>(std::max(edge->queryNumNodes(), 0)), nullptr);
    if (!nodes.empty())
        nodes.resize(static_cast<size_t>(std::clamp(edge->getNodes(nodes.data()), 0, static_cast<int>(nodes.size()))));
    std::vector<double> xs;
    for (INode* node : nodes) {
        double xyz[3] = {0.0, 0.0, 0.0};
        if (node != nullptr)
            node->queryCoordinates(xyz);
        xs.push_back(xyz[0]);
    }
    return xs;
}

}  // namespace

// A 4 x 2 plate at 0.5 whose bottom side keeps a place at x = 1.3: a host
// hard point on its edge, or a vertex between two edges while the top edge
// has a hard point at x = 3.  The interval stage meshes nothing: it cuts
// each side across from the other's places with soft points, and both
// sides carry the shares of 8 between the cuts (3 and 5; 3, 3 and 2), cut
// edges as the counts of their pieces.  The sampler's boundary stage then
// meshes both sides with nodes at the cuts and 3 (and 6) elements before
// them; a stopped run takes the cuts back.  At any scale.
TEST_F(FreeMapDriverFlat, APlaceOnASideIsCutAcrossForTheSampler)
{
    for (bool vertex : {false, true}) {
        for (bool stopped : {false, true}) {
            for (double scale : {1.0, 1e-6, 1e6}) {
                SCOPED_TRACE(vertex ? "vertex" : "hard point");
                SCOPED_TRACE(stopped);
                SCOPED_TRACE(scale);
                std::vector<std::array<double, 2>> corners = {
                    {0.0, 0.0}, {4.0 * scale, 0.0}, {4.0 * scale, 2.0 * scale}, {0.0, 2.0 * scale}};
                if (vertex)
                    corners.insert(corners.begin() + 1, {1.3 * scale, 0.0});
                qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::planarPolygon(corners, 4);
                const std::vector<int> loop = model.faces().front().loops.front().edges;
                ASSERT_EQ(corners.size(), loop.size());
                start(std::move(model), 0.5 * scale, false);
                qorhost::ReferenceHardPoints points;
                if (vertex)
                    points.edgeHardPoints[loop[3]] = {qorhost::HostHardPoint{9100, {3.0 * scale, 2.0 * scale, 0.0}}};
                else
                    points.edgeHardPoints[loop[0]] = {qorhost::HostHardPoint{9100, {1.3 * scale, 0.0, 0.0}}};
                points.install(m_pzRun->host());
                std::vector<IMeshFace*> list = prepared({face});
                ASSERT_EQ(1u, list.size());
                IMeshFace* meshFace = list.front();
                std::vector<IMeshEdge*> edges;
                meshFace->getEdgeVector(edges);
                ASSERT_EQ(corners.size(), edges.size());
                // The sides by the y of their edges' ends.
                std::vector<IMeshEdge*> bottom;
                IMeshEdge* top = nullptr;
                for (IMeshEdge* edge : edges) {
                    double a[3] = {0.0, 0.0, 0.0}, b[3] = {0.0, 0.0, 0.0};
                    edge->queryStartVertex()->queryCoordinates(a);
                    edge->queryEndVertex()->queryCoordinates(b);
                    if (std::fabs(a[1]) < 1e-9 * scale && std::fabs(b[1]) < 1e-9 * scale)
                        bottom.push_back(edge);
                    if (std::fabs(a[1] - 2.0 * scale) < 1e-9 * scale && std::fabs(b[1] - 2.0 * scale) < 1e-9 * scale)
                        top = edge;
                }
                ASSERT_EQ(vertex ? 2u : 1u, bottom.size());
                ASSERT_NE(top, nullptr);
                if (stopped) {
                    qorRunState::setSurfaceMeshingContext(0);
                    FailedSampleMesher mesher;
                    EXPECT_EQ(7, mesher.mesh(1, list.data()));
                    EXPECT_EQ(0, top->queryNumSoftPoints());
                    EXPECT_LE(top->queryNumSubEdges(), 1);
                    for (IMeshEdge* edge : edges)
                        EXPECT_FALSE(edge->isFrozenDataLoaded());
                    stop();
                    continue;
                }
                qorRunState::setSurfaceMeshingContext(1);
                EXPECT_EQ(0, qorSurfaceFreeMapMesher::getInstance()->mesh(1, list.data()));
                qorRunState::setSurfaceMeshingContext(0);
                EXPECT_EQ(4, meshFace->queryMeshType());
                for (IMeshEdge* edge : edges)
                    EXPECT_FALSE(edge->isFrozenDataLoaded());
                // An edge cut once: its count, and the counts of its
                // pieces shorter and longer than `length`.
                const auto expectCut = [scale](IMeshEdge* edge, int total, double length, int shorter, int longer) {
                    EXPECT_EQ(total, edge->queryIntervals());
                    EXPECT_EQ(1, edge->queryNumSoftPoints());
                    ASSERT_EQ(2, edge->queryNumSubEdges());
                    std::vector<IMeshEdge*> pieces(2, nullptr);
                    ASSERT_EQ(2, edge->getSubEdges(pieces.data()));
                    for (IMeshEdge* piece : pieces)
                        EXPECT_EQ(piece->queryLength() < length * scale ? shorter : longer, piece->queryIntervals());
                };
                int sum = 0;
                for (IMeshEdge* edge : bottom) {
                    sum += edge->queryIntervals();
                    // The edge from x = 1.3 is cut at x = 3: 3 and 2.
                    if (vertex && edge->queryLength() > 2.0 * scale)
                        expectCut(edge, 5, 1.5, 2, 3);
                }
                EXPECT_EQ(8, sum);
                expectCut(top, 8, 2.0, 3, 5);
                IqorSurfaceMesher* sampler = qorMeshToolFactory::getInstance()->getSurfaceMesher(4);
                ASSERT_NE(sampler, nullptr);
                EXPECT_EQ(0, sampler->discretizeFaceBoundaries(1, list.data()));
                const double tol = 1e-9 * scale;
                std::vector<std::pair<double, int>> places{{1.3 * scale, 3}};
                if (vertex)
                    places.emplace_back(3.0 * scale, 6);
                for (const std::vector<IMeshEdge*>& side : {bottom, std::vector<IMeshEdge*>{top}}) {
                    std::vector<double> xs;
                    for (IMeshEdge* edge : side) {
                        EXPECT_TRUE(edge->isFrozenDataLoaded());
                        const std::vector<double> own = nodeXs(edge);
                        xs.insert(xs.end(), own.begin(), own.end());
                    }
                    std::sort(xs.begin(), xs.end());
                    xs.erase(std::unique(xs.begin(), xs.end(), [&](double x, double y) { return std::fabs(x - y) < tol; }),
                             xs.end());
                    EXPECT_EQ(9u, xs.size());
                    for (const auto& [place, before] : places) {
                        EXPECT_EQ(1, std::count_if(xs.begin(), xs.end(),
                                                   [&](double x) { return std::fabs(x - place) < tol; }));
                        EXPECT_EQ(before, std::count_if(xs.begin(), xs.end(), [&](double x) { return x < place - tol; }));
                    }
                }
                stop();
            }
        }
    }
}
