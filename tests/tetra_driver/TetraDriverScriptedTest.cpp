// The driver's answers to the library's messages and statuses, driven by the
// tetra layer's scripted backend: safe-mode retry, library error codes,
// failing node ids, re-optimisation, set-up failures and abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "ReportCaptureTestBase.h"
#include "TetraDriverFixtures.h"
#include "qorDebugWrappers.h"
#include "qorINRIAErrorTypes.h"
#include "qorTetraDriver.h"
#include "qorTetraLibrary.h"
#include "qor_InpMesh_Tria.h"
#include "qor_error.h"

namespace {

using tetfix::Skin;

// Drives the mesher against a scripted backend and checks how it turns messages, statuses and
// failing calls into return codes, retries, report entries and exceptions. SetUp installs the
// fixture's script, a test fills in its runs, and run() builds the input record and calls the
// driver; the backend then leaves its calls, parameters and generation count in the same script
// for the test to read. Tests that loop over cases install a local script with fresh records for
// each case and put the fixture's script back at the end.
class TetraDriverScripted : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<ReferenceHostTestBase>::SetUp();
        qorTetraSetScript(&script);
        tetfix::addBox(skin, {0, 0, 0}, {2, 3, 4}, 2);
        parameters.safeBoundaryRegeneration = false;
        parameters.gradation = 1.05;
        parameters.verbose = 1;
    }
    // The script is unhooked before the fixture that owns it is destroyed, and a pending abort
    // request is cleared so that it cannot end a later test's run.
    void TearDown() override
    {
        qorTetraSetScript(nullptr);
        qorDebugClearAbortRequest();
        ReportCaptureTest<ReferenceHostTestBase>::TearDown();
    }

    // Builds a run that sends the messages, ends with the given status and leaves no mesh behind.
    static qorTetraScriptRun failing(std::vector<qorTetraScriptMessage> messages, int status = MESHGEMS_STATUS_ERROR)
    {
        qorTetraScriptRun run;
        run.messages = std::move(messages);
        run.status = status;
        run.produceMesh = false;
        return run;
    }
    static qorTetraScriptRun meshing(std::vector<qorTetraScriptMessage> messages = {})
    {
        qorTetraScriptRun run;
        run.messages = std::move(messages);
        return run;
    }

    // Meant for one call per test, since a record that is already filled refuses a second fill.
    // The optional hard point lies at the centre of the 2 x 3 x 4 box.
    int run(bool hardPoint = false)
    {
        if (hardPoint)
            tetfix::fill(input, skin, {1.0, 1.5, 2.0}, {0.5});
        else
            tetfix::fill(input, skin);
        return runDisteneTetraMesher(parameters, input, output, report);
    }

    // Returns the values in the order they were set, over all generations of the script, so a
    // retry shows up as a second entry.
    std::vector<std::string> values(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const auto& [key, value] : script.parameters)
            if (key == name)
                out.push_back(value);
        return out;
    }
    bool called(const std::string& call) const
    {
        return std::find(script.calls.begin(), script.calls.end(), call) != script.calls.end();
    }

    // The backend works on this object through the address given in SetUp, which is why runs can
    // still be set afterwards and results read back.
    qorTetraScript script;
    Skin skin;
    qorTetraParameters parameters;
    qor_InpMesh_Tria input;
    qorTetMeshTempObject output;
    qorTetFailureReport report;
};

// A message number carries its kind in the sign and its class in the last four digits: -1008480 is
// an error of class 8480, while a positive number such as 1005301 is a warning.
TEST_F(TetraDriverScripted, BoundaryRecoveryFailureAloneRerunsOnceInSafeMode)
{
    // The safe run meshes although it reports the same failure again: its
    // mesh is the answer.
    script.runs = {failing({{-1008480, "boundary recovery failed", {}, {}}}),
                   meshing({{-1008480, "boundary recovery failed", {}, {}}})};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(script.generationCount, 2);
    EXPECT_EQ(values("boundary_regeneration"), (std::vector<std::string>{"standard", "safe"}));
    // The first run may collect errors up to the largest int; the safe run stops at 5.
    EXPECT_EQ(values("max_error_count"), (std::vector<std::string>{"2147483647", "5"}));
    EXPECT_GT(output.tetCount, 0);
}

// One run is scripted but two generations are expected, and the second must fail as well for the
// boundary regeneration code to come back.
TEST_F(TetraDriverScripted, SafeRunThatFailsToo_AnswersItsCode)
{
    script.runs = {failing({{-1008480, "boundary recovery failed", {}, {}}})};
    EXPECT_EQ(run(), QOR_INRIA_BOUNDARY_REGENERATION_FAILED);
    EXPECT_EQ(script.generationCount, 2);
}

TEST_F(TetraDriverScripted, BoundaryRecoveryFailureIsNotRetriedWithOtherClassesOrInSafeMode)
{
    struct Case {
        std::vector<qorTetraScriptMessage> messages;
        bool safe;
    };
    // A retry needs class 8480 alone and a first run in standard mode. The first five cases break
    // the first condition with another error before or after it, the last breaks the second. The
    // code is the same in all of them, so the generation count is what shows that no retry took
    // place.
    const std::vector<Case> cases = {
        {{{-1005621, "crossing", {1, 1, 2, 3}, {0.5}}, {-1008480, "boundary", {}, {}}}, false},
        {{{-1003107, "open", {1, 2}, {}}, {-1008480, "boundary", {}, {}}}, false},
        {{{-1005120, "x", {1}, {}}, {-1008480, "boundary", {}, {}}}, false},
        {{{-1008491, "x", {1}, {}}, {-1008480, "boundary", {}, {}}}, false},
        {{{-1008480, "boundary", {}, {}}, {-1008441, "x", {2}, {}}}, false},  // 8480 not the last class
        {{{-1008480, "boundary", {}, {}}}, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        qorTetraScript s;
        s.runs = {failing(cases[i].messages)};
        qorTetraSetScript(&s);
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetMeshTempObject out;
        qorTetFailureReport rep;
        qorTetraParameters p = parameters;
        p.safeBoundaryRegeneration = cases[i].safe;
        EXPECT_EQ(runDisteneTetraMesher(p, in, out, rep), QOR_INRIA_BOUNDARY_REGENERATION_FAILED);
        EXPECT_EQ(s.generationCount, 1);
    }
    // The local scripts are gone once the loop ends, so the backend is pointed at the fixture's
    // script again.
    qorTetraSetScript(&script);
}

TEST_F(TetraDriverScripted, SeedingTooCloseWithHardPointsThrows164)
{
    script.runs = {failing({{-1005107, "too close", {1, 2}, {}}})};
    // This checks just the type thrown for class 5107; the block below catches the exception for
    // class 8491 to check its value too.
    EXPECT_THROW(run(true), qor_TeINRIAErrorType);
    try {
        qorTetraScript s;
        s.runs = {failing({{-1008491, "too close", {3}, {}}})};
        qorTetraSetScript(&s);
        qor_InpMesh_Tria in;
        // Uses its own record because run(true) has already filled the fixture's input.
        tetfix::fill(in, skin, {1.0, 1.5, 2.0}, {0.5});
        qorTetMeshTempObject out;
        qorTetFailureReport rep;
        runDisteneTetraMesher(parameters, in, out, rep);
        ADD_FAILURE() << "no throw";
    } catch (qor_TeINRIAErrorType code) {
        EXPECT_EQ(code, QOR_INRIA_BOUNDING_VOLUME_SEEDING_TOO_CLOSE);
    }
    qorTetraSetScript(&script);
}

// Same message as in the hard point test above, but without hard points the driver returns a code
// instead of throwing, and the report keeps both nodes and the class.
TEST_F(TetraDriverScripted, SeedingMessageWithoutHardPointsOnlyReportsIds)
{
    script.runs = {failing({{-1005107, "too close", {1, 2}, {}}})};
    EXPECT_EQ(run(), QOR_INRIA_FAILED_TO_TET_MESH);
    EXPECT_EQ(report.queryIds().size(), 2u);
    EXPECT_EQ(report.queryLastClass(), 5107);
}

TEST_F(TetraDriverScripted, ReoptimisationOnlyAboveAThresholdAboveOne)
{
    struct Case {
        double threshold;
        bool all;
        bool expected;
    };
    // Limits of 1.0 and 0.5 switch the step off, 1.0001 is passed by the mesh and triggers it, and
    // the same limit does nothing when all components are kept. 1e9 is above one, but the mesh is
    // not expected to reach it.
    for (const Case c : {Case{1.0, false, false}, Case{0.5, false, false}, Case{1.0001, false, true},
                         Case{1.0001, true, false}, Case{1e9, false, false}}) {
        SCOPED_TRACE(c.threshold);
        qorTetraScript s;
        s.runs = {meshing()};
        qorTetraSetScript(&s);
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetMeshTempObject out;
        qorTetFailureReport rep;
        qorTetraParameters p = parameters;
        p.maxAspectRatio = c.threshold;
        p.allComponents = c.all;
        EXPECT_EQ(runDisteneTetraMesher(p, in, out, rep), 0);
        const bool level4 = std::count(s.parameters.begin(), s.parameters.end(),
                                       std::make_pair(std::string("optimisation_level"), std::string("4"))) > 0;
        const bool regular =
            std::find(s.calls.begin(), s.calls.end(), "optimise_volume_regular") != s.calls.end();
        // The parameter and the library call are tested separately, so that setting the level
        // without running the optimisation, or the reverse, is noticed.
        EXPECT_EQ(level4, c.expected);
        EXPECT_EQ(regular, c.expected);
        EXPECT_NEAR(tetfix::check(out, skin).volume, 24.0, 1e-9 * 24);
    }
    qorTetraSetScript(&script);
}

TEST_F(TetraDriverScripted, LibraryCodesOfFailedRuns)
{
    struct Case {
        std::vector<qorTetraScriptMessage> messages;
        int status;
        int expected;
    };
    // The code can come from the status (NOMEM) or from a message under a plain error status
    // (class 3108 gives the same out of memory code). Warning 5301 alone leaves the general
    // failure, but after an 8441 error the answer is the non-compatible surface code.
    const std::vector<Case> cases = {
        {{}, MESHGEMS_STATUS_ERROR, QOR_INRIA_FAILED_TO_TET_MESH},
        {{{-1005602, "low quality", {1}, {}}}, MESHGEMS_STATUS_ERROR, QOR_INRIA_LOW_QUALITY_SKIN_TRIANGLES},
        {{}, MESHGEMS_STATUS_NOMEM, QOR_INRIA_OUT_OF_MEMORY},
        {{{-1003108, "memory", {}, {}}}, MESHGEMS_STATUS_ERROR, QOR_INRIA_OUT_OF_MEMORY},
        {{{-1008441, "x", {1}, {}}, {1005301, "warning", {}, {}}}, MESHGEMS_STATUS_ERROR,
         QOR_INRIA_NON_COMPATIBLE_SURFACE_MESH},
        {{{1005301, "warning without ids", {}, {}}}, MESHGEMS_STATUS_ERROR, QOR_INRIA_FAILED_TO_TET_MESH},
        {{{-1009002, "inner point on the skin", {2}, {}}}, MESHGEMS_STATUS_ERROR, QOR_INRIA_HARD_POINT_ON_SKIN},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        qorTetraScript s;
        s.runs = {failing(cases[i].messages, cases[i].status)};
        qorTetraSetScript(&s);
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetMeshTempObject out;
        qorTetFailureReport rep;
        qorTetraParameters p = parameters;
        // Starting in safe mode rules out the retry, so each case is judged on one generation.
        p.safeBoundaryRegeneration = true;
        EXPECT_EQ(runDisteneTetraMesher(p, in, out, rep), cases[i].expected);
        EXPECT_EQ(qorGetInriaErrorCode(), cases[i].expected);
    }
    qorTetraSetScript(&script);
}

// An OK status is not taken as success by itself: without tetrahedra the run still counts as
// failed.
TEST_F(TetraDriverScripted, SuccessWithoutAMeshFailsWith90)
{
    qorTetraScriptRun empty;
    empty.status = MESHGEMS_STATUS_OK;
    empty.produceMesh = false;
    script.runs = {empty};
    EXPECT_EQ(run(), QOR_INRIA_FAILED_TO_TET_MESH);
    EXPECT_EQ(output.tetCount, 0);
}

TEST_F(TetraDriverScripted, MessageIndicesBecomeInputIds)
{
    // Node ids 100.., triangle ids 500..; vertex 99 maps to no node.
    std::vector<int> nodeIds, triangleIds;
    for (int i = 0; i < skin.nodeCount(); ++i)
        nodeIds.push_back(100 + i);
    for (int t = 0; t < skin.triangleCount(); ++t)
        triangleIds.push_back(500 + t);
    std::vector<int> connectivity(skin.triangles);
    // The triangles must name node ids, not indices, once an id array is given, so index 0 becomes
    // 100. The copy keeps the skin itself unchanged.
    for (int& v : connectivity)
        v += 100;
    fillShellToVolumeBuffers(input, skin.nodeCount(), skin.triangleCount(), nodeIds.data(), triangleIds.data(),
                             skin.xyz.data(), connectivity.data(), 0, nullptr, nullptr, nullptr, 0);
    // Message indices start at 1. In the crossing message 2 is a triangle, index 1, id 501; then 1
    // and 2 are nodes 100 and 101, and 99 is past the 26 nodes and gives -1. In the second message
    // 3 is node 102, named twice.
    script.runs = {failing({{-1005621, "crossing", {2, 1, 2, 99}, {0.25}}, {-1008441, "x", {3, 3}, {}}})};
    EXPECT_EQ(runDisteneTetraMesher(parameters, input, output, report), QOR_INRIA_FAILED_TO_TET_MESH);
    const auto& ids = report.queryIds();
    EXPECT_EQ(ids.size(), 5u);
    for (int64_t id : {501, 100, 101, -1, 102})
        EXPECT_TRUE(ids.count(id)) << id;
    // Counts insertions, not distinct ids: four from the first message and two from the second,
    // although 102 is held once.
    EXPECT_EQ(report.queryInsertionCount(), 6);
    EXPECT_EQ(report.queryClasses(), (std::set<int>{5621, 8441}));
}

TEST_F(TetraDriverScripted, UnknownNumbersWriteTheNotImplementedLinesOnlyWithIntegers)
{
    // Each kind comes once without integers and once with, since the integers decide whether the
    // not implemented line is written. The text of the first error must appear either way.
    script.runs = {failing({{-1007777, "first unknown error", {}, {}}, {-1007778, "second unknown error", {4}, {}},
                            {1004444, "unknown warning", {5}, {}}, {1004445, "quiet warning", {}, {}}})};
    EXPECT_EQ(run(), QOR_INRIA_FAILED_TO_TET_MESH);
    const std::string text = channel1();
    EXPECT_NE(text.find("first unknown error\n"), std::string::npos);
    EXPECT_EQ(text.find("ERR 7777 NOT YET IMPLEMENTED"), std::string::npos);
    EXPECT_NE(text.find(" $$$$$$$$ ERR 7778 NOT YET IMPLEMENTED $$$$$$ \n"), std::string::npos);
    EXPECT_NE(text.find(" $$$$$$$$ WARNING 4444 NOT YET IMPLEMENTED $$$$$$ \n"), std::string::npos);
    EXPECT_EQ(text.find("WARNING 4445"), std::string::npos);
    // Numbers the driver does not know are not recorded as a class, so the last class keeps its
    // unset value.
    EXPECT_EQ(report.queryLastClass(), -1);
}

TEST_F(TetraDriverScripted, AbortBeforeTheRunEndsWith27AndNoMesh)
{
    // The request is already pending when the driver starts, so it must leave by the exception
    // although the scripted run would have produced a mesh.
    qorDebugRequestAbort();
    script.runs = {meshing()};
    try {
        run();
        ADD_FAILURE() << "no abort";
    } catch (const TYX::CaeQor::Error& error) {
        EXPECT_EQ(error.queryCode(), 27);
    }
    EXPECT_EQ(output.tetCount, 0);
}

TEST_F(TetraDriverScripted, AbortNoticedByTheMessageCallbackEndsWith27)
{
    script.runs = {meshing({{0, "  PHASE 1 COMPLETED", {}, {}}})};
    // Raises the request after the generation has begun and just before the messages are sent, so
    // the driver first meets it while handling a message.
    script.beforeMessages = [] { qorDebugRequestAbort(); };
    try {
        run();
        ADD_FAILURE() << "no abort";
    } catch (const TYX::CaeQor::Error& error) {
        EXPECT_EQ(error.queryCode(), 27);
    }
    EXPECT_EQ(script.generationCount, 1);
    EXPECT_EQ(output.tetCount, 0);
}

TEST_F(TetraDriverScripted, SetUpFailuresAnswerOne)
{
    // The generation count is not tested in this loop, because fetching and returning the mesh
    // belong to the time after generation.
    for (const char* call : {"context_new", "mesh_new", "tetra_session_new", "tetra_set_surface_mesh",
                             "mesh_compute_statistics", "tetra_get_mesh", "tetra_regain_mesh"}) {
        SCOPED_TRACE(call);
        qorTetraScript s;
        s.runs = {meshing()};
        s.failingCall = call;
        qorTetraSetScript(&s);
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetMeshTempObject out;
        qorTetFailureReport rep;
        EXPECT_EQ(runDisteneTetraMesher(parameters, in, out, rep), 1);
    }
    for (const char* name : {"verbose", "max_error_count", "component", "scale", "gradation", "boundary_regeneration"}) {
        SCOPED_TRACE(name);
        qorTetraScript s;
        s.runs = {meshing()};
        s.failingParameter = name;
        qorTetraSetScript(&s);
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetMeshTempObject out;
        qorTetFailureReport rep;
        EXPECT_EQ(runDisteneTetraMesher(parameters, in, out, rep), 1);
        // Parameters are set before generation, so one that is refused must stop the run before
        // the mesher starts.
        EXPECT_EQ(s.generationCount, 0);
    }
    qorTetraSetScript(&script);
}

// A count that cannot be read after generation is told apart from a failed set-up: -1 instead of
// 1, with the output left empty.
TEST_F(TetraDriverScripted, UnreadableResultCountsAnswerMinusOne)
{
    for (const char* call : {"mesh_get_vertex_count", "mesh_get_tetrahedron_count"}) {
        SCOPED_TRACE(call);
        qorTetraScript s;
        s.runs = {meshing()};
        s.failingCall = call;
        qorTetraSetScript(&s);
        qor_InpMesh_Tria in;
        tetfix::fill(in, skin);
        qorTetMeshTempObject out;
        qorTetFailureReport rep;
        EXPECT_EQ(runDisteneTetraMesher(parameters, in, out, rep), -1);
        EXPECT_EQ(out.tetCount, 0);
    }
    qorTetraSetScript(&script);
}

TEST_F(TetraDriverScripted, HardPointsGetFiveErrorsASizeMapAndRequiredVertices)
{
    script.runs = {meshing()};
    EXPECT_EQ(run(true), 0);
    // With a hard point the limit is 5 even in the standard mode chosen by the fixture, where a
    // run without hard points gets the largest int.
    EXPECT_EQ(values("max_error_count"), (std::vector<std::string>{"5"}));
    EXPECT_TRUE(called("sizemap_new"));
    EXPECT_TRUE(called("tetra_set_sizemap"));
    EXPECT_TRUE(called("meshgems_mesh_set_get_vertex_required_status"));
}

TEST_F(TetraDriverScripted, TriangleNamingAnUnknownNodeFailsBeforeTheLibrary)
{
    std::vector<int> connectivity(skin.triangles);
    // Entry 4 is the second corner of triangle 1. The box has node ids 0 to 25, so 9999 matches
    // none and is stored as -1.
    connectivity[4] = 9999;
    fillShellToVolumeBuffers(input, skin.nodeCount(), skin.triangleCount(), nullptr, nullptr, skin.xyz.data(),
                             connectivity.data(), 0, nullptr, nullptr, nullptr, 0);
    ASSERT_EQ(input.triangleNodes[4], -1);
    script.runs = {meshing()};
    EXPECT_EQ(runDisteneTetraMesher(parameters, input, output, report), 1);
    EXPECT_EQ(script.generationCount, 0);
    // The bad corner must be found before the library is given the callback that reads triangle
    // vertices.
    EXPECT_FALSE(called("meshgems_mesh_set_get_triangle_vertices"));
}

TEST_F(TetraDriverScripted, TheLibraryCodeIsPerThread)
{
    qorSetInriaErrorCode(161);
    int seen = -1;
    std::thread other([&] {
        seen = qorGetInriaErrorCode();
        qorSetInriaErrorCode(90);
    });
    // Joining first makes the other thread's write to seen visible here. That thread starts at 0
    // and sets 90, and neither may disturb the 161 set by this one.
    other.join();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(qorGetInriaErrorCode(), 161);
}

}  // namespace
