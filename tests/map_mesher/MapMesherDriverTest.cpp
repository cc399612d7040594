// The map mesher's driver on face doubles: the order of its phases (counts,
// sample mesh, failed faces marked, final mesh), the progress it reports,
// the stops (intervals only, skip-post-checks), the edge sizes taken before
// a sweep whose sources are not frozen, and the transfinite walls of a
// repair volume before the common pipeline.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "MeshFaceAdapter.h"
#include "MeshVolumeAdapter.h"
#include "ReferenceHost.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceMapMesher.h"
#include "qor_error.h"

namespace {

// Face double whose mesh type and mesh state are plain stored values, so a test can set up a face
// and read back what the driver did to it. The tests build it with type 4 for a face that was
// mapped and type 5 for one that was not. It reports no loops, no map sides and no elements, so
// only the driver's decisions are exercised and no geometry is needed.
class DriverFace : public qorhost::MeshFaceAdapter {
public:
    DriverFace(int faceId, int freeMapStatus, int wall = 0) : id(faceId), type(freeMapStatus), wallState(wall) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    int queryWallState() override { return wallState; }
    bool isSweepSource() override { return false; }
    bool isFrozen() override { return false; }
    bool isMeshed() override { return false; }
    int queryNumElements() override { return 0; }
    int queryMeshState() override { return state; }
    void setMeshState(int value) override { state = value; }
    int queryMeshType() override { return type; }
    void setMeshType(int value) override { type = value; }
    void set2DMesherType(int value) override { mesherType = value; }
    int getMapSides(ISuperMeshEdge** /*out*/) override { return 0; }
    IFace* queryGeomFace() override { return nullptr; }
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out.clear(); }
    // No meshing request mark: the transfinite step leaves the face to the
    // common pipeline; a marked face is mapped (it has no loop here).
    bool areEdgesChanged() override { return false; }
    // The one request mark a test can raise: the edge, reprojection and setting queries around it
    // answer fixed values, so a wall asks to be meshed exactly when marked is true.
    int needsReflatten() override { return marked ? 1 : 0; }
    int needsReprojection() override { return 0; }
    bool isFaceSettingChanged() override { return false; }
    int queryNumLoops() override { return 0; }
    int query2DMesherType() override { return mesherType; }
    bool isRepairFace() override { return true; }
    int isQuadOnlySatisfied() override { return 1; }
    bool hasMapSides() override { return false; }
    // Answers 0 with the fixed size 0.5.
    int queryElementSize(double* size) override
    {
        *size = 0.5;
        return 0;
    }
    int id;
    int type;
    int wallState;
    // Starts at 0 and changes only through setMeshState, so a nonzero value after a run was
    // written by the code under test.
    int state = 0;
    int mesherType = 0;
    bool marked = false;
};

// Volume double with one source and one target face. Its repair flag is what decides in these
// tests whether the final phase includes the transfinite step.
class DriverVolume : public qorhost::MeshVolumeAdapter {
public:
    int queryId() const override { return 71; }
    int queryAppId() const override { return 71; }
    int queryNumSourceFaces() const override { return 1; }
    int queryNumTargetFaces() override { return 1; }
    bool isRepairVolume() override { return repair; }
    bool repair = false;
};

// The map mesher with each step of its driver recorded: the step's name,
// the progress task and the surface-meshing context it ran in.
class DriverMapMesher : public qorSurfaceMapMesher {
public:
    struct Step {
        std::string name;
        int task;
        int context;
        // Compares all three parts, so an expected list fails also when a step ran in the right
        // order but under the wrong progress task or context.
        bool operator==(const Step& other) const
        {
            return name == other.name && task == other.task && context == other.context;
        }
    };
    int assignIntervals(int /*count*/, IMeshFace** /*faces*/) override { return note("sides", sidesResult); }
    int limitEdgeSizesByFaces(int /*count*/, IMeshFace** /*faces*/) override { return note("edge sizes", sizesResult); }
    // A contextAfterCounts of 0 or more replaces the surface-meshing context in the middle of the
    // run; the "intervals only" case uses 1 to make the driver stop after this step. The switch
    // comes before note, so the step is recorded with the new context.
    int processSpecialFaces(int /*count*/, IMeshFace** /*faces*/) override
    {
        if (contextAfterCounts >= 0)
            qorRunState::setSurfaceMeshingContext(contextAfterCounts);
        return note("counts", countsResult);
    }
    // Keeps a copy of the face list before answering, so the list can be checked even when the
    // step is told to fail.
    int sampleFaces(int count, IMeshFace** faces) override
    {
        sampled.assign(faces, faces + count);
        return note("sample", sampleResult);
    }
    // Records the step and then runs the real marking, so the face states the tests check come
    // from the mesher itself and not from the recorder.
    void markFacesForFinalMesh(int count, IMeshFace** faces) override
    {
        note("mark", 0);
        qorSurfaceMapMesher::markFacesForFinalMesh(count, faces);
    }
    void orderFacesByAdjacency(int /*count*/, IMeshFace** /*faces*/) override { note("order", 0); }
    // With realTransfinite set, the base class does the work and its answer is returned, while
    // transfiniteResult is ignored. Otherwise the step is only recorded and answers the preset
    // result.
    int mesh3DTransfinite(int count, IMeshFace** faces) override
    {
        if (realTransfinite) {
            note("transfinite", 0);
            return qorSurfaceMapMesher::mesh3DTransfinite(count, faces);
        }
        return note("transfinite", transfiniteResult);
    }
    int meshFinalFaces(int count, IMeshFace** faces) override
    {
        finalFaces.assign(faces, faces + count);
        return note("final", finalResult);
    }
    int meshFacesInAdjacencyOrder(int /*count*/, IMeshFace** /*faces*/) override { return note("quad walk", 0); }
    // Null unless a test supplies a volume; the runs without one record no transfinite step.
    IMeshVolume* getSweepVolume() override { return volume; }
    // The tests use 0 for sources not frozen, 1 for frozen and -1, the default, for no hex-sweep
    // mesher. Only 0 in meshing mode 5 leads to the edge size pass.
    int querySweepSourcesFrozen() override { return sourcesFrozen; }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Step& step : steps)
            out.push_back(step.name);
        return out;
    }

    // Preset answers of the steps. Zero lets the driver go on; a nonzero value must end the run
    // and come back as its result.
    int sidesResult = 0;
    int sizesResult = 0;
    int countsResult = 0;
    // A negative value leaves the context alone, which is why the default cannot be 0: that is
    // itself a context value.
    int contextAfterCounts = -1;
    int sampleResult = 0;
    int transfiniteResult = 0;
    int finalResult = 0;
    int sourcesFrozen = -1;
    bool realTransfinite = false;
    IMeshVolume* volume = nullptr;
    // Grows with each recorded step and is not cleared between runs, so the tests that loop over
    // cases build a new mesher for each one.
    std::vector<Step> steps;
    std::vector<IMeshFace*> sampled, finalFaces;

private:
    // Reads the task and context at the moment of the call, so they are the ones the driver had
    // set for this step. The task is -1 when there is no progress monitor. Handing the result back
    // lets an override record and answer in one statement.
    int note(const char* name, int result)
    {
        qorProgressMonitor* monitor = qorMeshToolFactory::getInstance()->getProgressMonitor();
        steps.push_back({name, monitor != nullptr ? monitor->getCurrentTask() : -1,
                         qorRunState::getSurfaceMeshingContext()});
        return result;
    }
};

using Names = std::vector<std::string>;

// Sets up the process-wide services, meshing mode and option cache around each test, with one
// mapped and one unmapped face ready for run.
class MapMesherDriver : public ::testing::Test {
protected:
    // Registers the host's services before the workspace and the tool factory are touched. Mode 6
    // is map meshing; the sweep tests change it to 5 themselves. The option cache is emptied last,
    // so options are read anew from this test's host.
    void SetUp() override
    {
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
        CFeWorkSpace::getInstance();
        qorMeshToolFactory::getInstance()->setMeshingMode(6);
        qorOptionCache::resetAll();
    }
    // The mode, context, parameter block and options are static and would carry over into the next
    // test. The services were registered by the address of a fixture member, so they are cleared
    // here, before that member is destroyed.
    void TearDown() override
    {
        qorMeshToolFactory::getInstance()->setMeshingMode(0);
        qorRunState::setSurfaceMeshingContext(0);
        qorRunState::resetFreeMapParameterBlock();
        qorOptionCache::resetAll();
        qorOptionCache::resetSuperEdgeSweepOption();
        qorServices::clear();
    }
    // Goes through mesh, while the other tests on doubles call meshMappedFaces directly.
    int run()
    {
        IMeshFace* faces[2] = {&mapped, &unmapped};
        return mesher.mesh(2, faces);
    }
    const std::vector<std::string>& texts() const { return m_zHost.debug.progressTexts; }

    // Declared before the services taken from it, so it is destroyed after them.
    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
    DriverFace mapped{31, 4};
    DriverFace unmapped{32, 5};
    DriverMapMesher mesher;
};

TEST_F(MapMesherDriver, ThePhasesRunInOrderWithTheirProgressAndTheUnmappedFaceFailsBeforeTheFinalMesh)
{
    EXPECT_EQ(0, run());
    // Counts in task 8, the sample of every face in task 5 with the marks
    // after it, the final mesh in task 6 and the map mesher's context.
    const std::vector<DriverMapMesher::Step> expected = {
        {"sides", 8, 5}, {"counts", 8, 5}, {"sample", 5, 5},      {"mark", 5, 5},
        {"order", 6, 5}, {"final", 6, 5},  {"quad walk", 6, 5},
    };
    EXPECT_EQ(expected, mesher.steps);
    EXPECT_EQ((std::vector<IMeshFace*>{&mapped, &unmapped}), mesher.sampled);
    // The unmapped face is still handed to the final step: failure is carried by its state, not by
    // taking it out of the list.
    EXPECT_EQ((std::vector<IMeshFace*>{&mapped, &unmapped}), mesher.finalFaces);
    EXPECT_EQ(0, mapped.state);
    // The marking step turns type 5 into state 1, while the type 4 face above keeps state 0.
    EXPECT_EQ(1, unmapped.state);
    EXPECT_EQ((std::vector<std::string>{"Assigning element intervals...\n", "Start sample mesh...\n",
                                        "Start final mesh...\n", "Dumping Mesh Summary Report...\n"}),
              texts());
    // Both the progress task and the context must be back at 0, although the last step ran in task
    // 6 and context 5.
    EXPECT_EQ(0, qorMeshToolFactory::getInstance()->getProgressMonitor()->getCurrentTask());
    EXPECT_EQ(0, qorRunState::getSurfaceMeshingContext());
}

TEST_F(MapMesherDriver, EachStopEndsTheRunWhereItStandsAndClearsTheContext)
{
    // Each row presets the step results and the context, then gives the expected answer, the steps
    // that may run and the unmapped face's state. That state is 1 only in the last row, the only
    // one that gets as far as "mark"; there the 74 from "final" also keeps "quad walk" from
    // running.
    struct Case {
        const char* name;
        int sides, sizes, counts, context, sample, final;
        bool skipPostChecks;
        int expected;
        Names steps;
        int unmappedState;
    };
    const Case cases[] = {
        {"sides fail", 9, 0, 0, -1, 0, 0, false, 9, {"sides"}, 0},
        {"counts fail", 0, 0, 9, -1, 0, 0, false, 9, {"sides", "counts"}, 0},
        {"intervals only", 0, 0, 0, 1, 0, 0, false, 0, {"sides", "counts"}, 0},
        {"sample fails", 0, 0, 0, -1, 9, 0, false, 9, {"sides", "counts", "sample"}, 0},
        // The sample mesh is all the host asked for: no face is marked.
        {"skip post checks", 0, 0, 0, -1, 0, 0, true, 0, {"sides", "counts", "sample"}, 0},
        {"final mesh fails", 0, 0, 0, -1, 0, 74, false, 74, {"sides", "counts", "sample", "mark", "order", "final"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverMapMesher m;
        m.sidesResult = c.sides;
        m.countsResult = c.counts;
        m.contextAfterCounts = c.context;
        m.sampleResult = c.sample;
        m.finalResult = c.final;
        m_zHost.meshOptions.on_querySkipPostChecksOption = [&c] { return c.skipPostChecks; };
        // The hook has just changed, so the cached options are dropped. Without this, the "skip
        // post checks" row could still see the false cached by the row before it.
        qorOptionCache::resetAll();
        // New faces for each row, so a state of 1 cannot be left over from an earlier one.
        DriverFace a{41, 4}, b{42, 5};
        IMeshFace* faces[2] = {&a, &b};
        EXPECT_EQ(c.expected, m.meshMappedFaces(2, faces));
        EXPECT_EQ(c.steps, m.names());
        EXPECT_EQ(c.unmappedState, b.state);
        EXPECT_EQ(0, qorRunState::getSurfaceMeshingContext());
        EXPECT_EQ(0, qorMeshToolFactory::getInstance()->getProgressMonitor()->getCurrentTask());
    }
}

TEST_F(MapMesherDriver, AnIntegerErrorOfAStepIsReportedAndAnswered)
{
    // Throws a plain int in place of the sample step. The driver must catch it, return it as the
    // result and still reset the context and the progress task.
    class Throwing : public DriverMapMesher {
    public:
        int sampleFaces(int /*count*/, IMeshFace** /*faces*/) override { throw 57; }
    } m;
    IMeshFace* faces[1] = {&mapped};
    EXPECT_EQ(57, m.meshMappedFaces(1, faces));
    bool reported = false;
    for (const auto& error : m_zHost.errorHandler.fatalErrors)
        reported = reported || (error.code == 57 && error.entityId == 0 && error.entityKind == 1);
    EXPECT_TRUE(reported);
    EXPECT_EQ(0, qorRunState::getSurfaceMeshingContext());
    EXPECT_EQ(0, qorMeshToolFactory::getInstance()->getProgressMonitor()->getCurrentTask());
}

TEST_F(MapMesherDriver, BeforeASweepWhoseSourcesAreNotFrozenTheEdgesTakeTheirFacesSizes)
{
    struct Case {
        const char* name;
        int mode;
        int sourcesFrozen;
        bool limited;
    };
    const Case cases[] = {
        {"sweep, sources not frozen", 5, 0, true},
        {"sweep, sources frozen", 5, 1, false},
        {"no hex-sweep mesher", 5, -1, false},
        // Outside a sweep the pre-seeding switch stays off.
        {"map meshing", 6, 0, false},
    };
    DriverVolume volume;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qorMeshToolFactory::getInstance()->setMeshingMode(c.mode);
        // The parameter block is static run state; resetting it keeps one case from deciding the
        // outcome of the next.
        qorRunState::resetFreeMapParameterBlock();
        DriverMapMesher m;
        m.volume = &volume;
        m.sourcesFrozen = c.sourcesFrozen;
        DriverFace wall{51, 4, 1};
        IMeshFace* faces[1] = {&wall};
        EXPECT_EQ(0, m.meshMappedFaces(1, faces));
        const Names names = m.names();
        ASSERT_GE(names.size(), 3u);
        EXPECT_EQ("sides", names[0]);
        // The second step tells the cases apart: with the size pass it is "edge sizes" and
        // "counts" moves to third place, otherwise "counts" follows "sides" at once.
        EXPECT_EQ(c.limited ? "edge sizes" : "counts", names[1]);
        if (c.limited) {
            // The size pass belongs to the interval phase and so runs in task 8, as the counts do.
            EXPECT_EQ(8, m.steps[1].task);
            EXPECT_EQ("counts", names[2]);
        }
    }
    // A failure of the size pass ends the run before the counts.
    qorMeshToolFactory::getInstance()->setMeshingMode(5);
    DriverMapMesher m;
    m.volume = &volume;
    m.sourcesFrozen = 0;
    // The 12 must come back unchanged, and "counts" must be missing from the recorded steps.
    m.sizesResult = 12;
    DriverFace wall{52, 4, 1};
    IMeshFace* faces[1] = {&wall};
    EXPECT_EQ(12, m.meshMappedFaces(1, faces));
    EXPECT_EQ((Names{"sides", "edge sizes"}), m.names());
}

TEST_F(MapMesherDriver, TheWallsOfARepairVolumeAreMappedInThreeDimensionsBeforeTheCommonPipeline)
{
    // The last column lists only the steps from "order" on, since the four before it are the same
    // in each row.
    struct Case {
        const char* name;
        bool repair;
        int transfinite;
        int expected;
        Names final;
    };
    const Case cases[] = {
        {"repair volume", true, 0, 0, {"order", "transfinite", "final", "quad walk"}},
        {"plain volume", false, 0, 0, {"order", "final", "quad walk"}},
        {"a wall fails", true, 107, 107, {"order", "transfinite"}},
    };
    qorMeshToolFactory::getInstance()->setMeshingMode(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverVolume volume;
        volume.repair = c.repair;
        DriverMapMesher m;
        m.volume = &volume;
        m.transfiniteResult = c.transfinite;
        DriverFace wall{61, 4, 1};
        IMeshFace* faces[1] = {&wall};
        EXPECT_EQ(c.expected, m.meshMappedFaces(1, faces));
        Names names = m.names();
        ASSERT_GE(names.size(), 4u);
        // Skips "sides", "counts", "sample" and "mark". The offset holds because sourcesFrozen
        // stays -1 here; an "edge sizes" step would shift it by one. The size check above keeps
        // begin() + 4 within the list.
        EXPECT_EQ(c.final, Names(names.begin() + 4, names.end()));
        for (size_t k = 4; k < m.steps.size(); ++k)
            EXPECT_EQ(6, m.steps[k].task) << m.steps[k].name;
    }
}

// A wall of a repair volume that could not be mapped is marked failed
// before the final phase; the transfinite step then fails the run with 107
// and nothing is meshed by the common pipeline.
TEST_F(MapMesherDriver, AnUnmappedWallOfARepairVolumeEndsTheRunWith107)
{
    qorMeshToolFactory::getInstance()->setMeshingMode(5);
    DriverVolume volume;
    volume.repair = true;
    DriverMapMesher m;
    m.volume = &volume;
    // Runs the real transfinite step, since the 107 and the error report must come from the mesher
    // and not from a preset result.
    m.realTransfinite = true;
    DriverFace mappedWall{81, 4, 1}, refusedWall{82, 5, 1};
    IMeshFace* faces[2] = {&mappedWall, &refusedWall};
    EXPECT_EQ(107, m.meshMappedFaces(2, faces));
    // The state ends at 107, not at the 1 an unmapped face keeps when there is no repair volume.
    // The mapped wall carries no request mark, so the step leaves it at 0.
    EXPECT_EQ(107, refusedWall.state);
    EXPECT_EQ(0, mappedWall.state);
    const Names names = m.names();
    EXPECT_EQ((Names{"sides", "counts", "sample", "mark", "order", "transfinite"}), names);
    bool reported = false;
    for (const auto& error : m_zHost.errorHandler.fatalErrors)
        reported = reported || (error.code == 107 && error.entityId == 82);
    EXPECT_TRUE(reported);
}

// A wall that asks to be meshed goes to the transfinite mapping; without a
// loop its record cannot be built: 89 for the face, then 107 for the run.
TEST_F(MapMesherDriver, AMarkedRepairWallWithoutALoopFailsTheTransfiniteStep)
{
    qorMeshToolFactory::getInstance()->setMeshingMode(5);
    DriverVolume volume;
    volume.repair = true;
    DriverMapMesher m;
    m.volume = &volume;
    m.realTransfinite = true;
    DriverFace wall{83, 4, 1};
    // Makes needsReflatten answer 1. With the mark off, the wall would be left to the common
    // pipeline, as the mapped wall in the test above is.
    wall.marked = true;
    IMeshFace* faces[1] = {&wall};
    EXPECT_EQ(107, m.meshMappedFaces(1, faces));
    EXPECT_EQ(107, wall.state);
    // Two separate reports are expected for the same face, so each code has its own flag and their
    // order does not matter.
    bool reported89 = false, reported107 = false;
    for (const auto& error : m_zHost.errorHandler.fatalErrors) {
        reported89 = reported89 || (error.code == 89 && error.entityId == 83);
        reported107 = reported107 || (error.code == 107 && error.entityId == 83);
    }
    EXPECT_TRUE(reported89);
    EXPECT_TRUE(reported107);
}

// The same driver through the flat map entry on the reference host: the
// host hears the phases in order; with the skip-post-checks option the run
// ends after the sample mesh and no face is meshed.
class MapMesherDriverFlat : public ::testing::Test {
protected:
    void TearDown() override { stop(); }
    // The element size is scaled together with the geometry: at 1e-6 it is 2.5e-7 on an annulus
    // shrunk by the same factor, so the mesh should not depend on the scale. The skip option is
    // installed on the host before init.
    void start(double scale, bool skipPostChecks)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.25 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale),
                                                     options);
        m_pzRun->host().meshOptions.on_querySkipPostChecksOption = [skipPostChecks] { return skipPostChecks; };
        ASSERT_EQ(m_pzRun->init(), 0);
    }
    // Ends the mesher before the run that owns its host is destroyed. The reset makes a second
    // call do nothing, so TearDown can follow an explicit stop and also cleans up when an
    // assertion leaves a test early.
    void stop()
    {
        if (m_pzRun)
            qorEnd();
        m_pzRun.reset();
    }
    // Keeps the host's progress texts that equal one of the four phase texts, in the order they
    // arrived, and drops the rest. It reads from the run's host, so it must be called before stop.
    std::vector<std::string> phases() const
    {
        std::vector<std::string> out;
        for (const std::string& text : m_pzRun->host().debug.progressTexts)
            for (const char* phase : {"Assigning element intervals...\n", "Start sample mesh...\n",
                                      "Start final mesh...\n", "Dumping Mesh Summary Report...\n"})
                if (text == phase)
                    out.push_back(text);
        return out;
    }
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
};

TEST_F(MapMesherDriverFlat, TheHostHearsThePhasesAndTheSkipPostChecksOptionStopsAfterTheSample)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        int face = 301;
        start(scale, false);
        face = m_pzRun->faceIds().front();
        EXPECT_EQ(0, qorMapMeshFaces(1, &face));
        // A positive count shows that the final phase really meshed the face; the second query
        // must give the same number.
        const int elements = qorQueryNumFaceElements(face);
        EXPECT_GT(elements, 0);
        EXPECT_EQ(elements, qorQueryNumFaceElements(face));
        EXPECT_EQ(1, qorWasFaceMappedMeshed(face));
        EXPECT_EQ((std::vector<std::string>{"Assigning element intervals...\n", "Start sample mesh...\n",
                                            "Start final mesh...\n", "Dumping Mesh Summary Report...\n"}),
                  phases());
        stop();

        // Starts over with a new run of the same geometry, so the face id found in the first run
        // is used again and no elements are left from it.
        start(scale, true);
        // Nothing meshed: the request does not answer success.
        EXPECT_NE(0, qorMapMeshFaces(1, &face));
        EXPECT_EQ(0, qorQueryNumFaceElements(face));
        EXPECT_EQ((std::vector<std::string>{"Assigning element intervals...\n", "Start sample mesh...\n"}), phases());
        stop();
    }
}

// In map meshing (mode 6) the final phase walks the faces by adjacency and
// turns each face's quadrilaterals to agree with the faces walked before it:
// afterwards no face of the box walls asks for a turn against its
// neighbours.
TEST_F(MapMesherDriverFlat, TheQuadrilateralsOfAdjacentWallsAgreeAfterTheWalkAtAnyScale)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = 0.5 * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(qorhost::ReferenceGeometry::boxWallsOnly().scaled(scale),
                                                     options);
        ASSERT_EQ(m_pzRun->init(), 0);
        std::vector<int> ids = m_pzRun->faceIds();
        ASSERT_EQ(4u, ids.size());
        ASSERT_EQ(0, qorMapMeshFaces(static_cast<int>(ids.size()), ids.data()));
        std::vector<IMeshFace*> walls;
        // The ids come from the host; the checks below need the mesher's own face objects, which
        // are looked up after meshing and used only until stop.
        for (int id : ids)
            walls.push_back(CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0));
        // All walls are marked visited before the first rotation query, so no wall is checked
        // while a neighbour is still unmarked.
        for (IMeshFace* wall : walls) {
            ASSERT_NE(wall, nullptr);
            EXPECT_GT(wall->queryNumElements(), 0);
            wall->markVisited(1);
        }
        // An answer of 0 means no turn is needed. A failed EXPECT does not leave the test, so the
        // marks are still cleared below.
        for (IMeshFace* wall : walls)
            EXPECT_EQ(0, CUtilMeshFace::findNeighbourQuadRotation(wall)) << wall->queryAppId();
        for (IMeshFace* wall : walls)
            wall->clearVisitMark();
        stop();
    }
}

}  // namespace
