// Loading the toolkit through the host's loader, the wrappers' handles and
// the driver's own object (parameters, time report, empty output).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "RemeshDriverFixture.h"
#include "qor_error.h"

namespace {

using LoadTest = RemeshDriverTestOf<MeshGeometryTestBase>;

// The three ways a load fails and the line each writes.
struct LoadFailureCase {
    const char* name;
    bool registered;
    int loadResult;
    bool getter;
    const char* line;
    int getterCalls;
};

// A load counts as failed for a nonzero loadResult of either sign, and then the getter is never
// asked for. With a result of 0 and a null getter the loader is asked once, so only the last row
// expects one getter call.
const LoadFailureCase kLoadFailures[] = {
    {"no loader", false, 0, true, "CRITICAL ERROR: no PXB library loader registered\n", 0},
    {"load fails", true, 1, true, "CRITICAL ERROR: could not load the PXB library\n", 0},
    {"load answers -1", true, -1, true, "CRITICAL ERROR: could not load the PXB library\n", 0},
    {"no getter", true, 0, false,
     "CRITICAL ERROR: could not load function pointer to get the PXB dispatch tables\n", 1},
};

// Each row gets its own loader and driver, while the captured channel is read once after the loop,
// so the lines of all rows add up in one text.
TEST_F(LoadTest, EachLoadFailureWritesItsLineAndAnswers282)
{
    for (const LoadFailureCase& c : kLoadFailures) {
        SCOPED_TRACE(c.name);
        // A new loader per row starts its counters at 0, which lets getterCalls be compared with
        // the row's own number.
        qorhost::ScriptedPxbLibraryLoader failing;
        failing.loadResult = c.loadResult;
        if (!c.getter)
            failing.getter = nullptr;
        // With a null pointer the services record holds no loader at all, which is a different
        // failure from a loader that refuses.
        useLoader(c.registered ? &failing : nullptr);
        {
            // The inner block ends the driver before the toolkit's counts are read, so
            // construction, failed load and destruction are all covered by them.
            qorVorbRemesherDriver driver;
            EXPECT_EQ(driver.loadToolkit(), 282);
            EXPECT_FALSE(driver.hasToolkit());
            // A settings root of 0 stands for no tree; a successful load gives a nonzero one.
            EXPECT_EQ(driver.settingsRoot(), 0u);
            EXPECT_EQ(failing.getterCalls, c.getterCalls);
            // Every later input call answers 289 and reaches no toolkit.
            unsigned ids[3] = {1, 2, 3};
            // The triangle is well formed, with ids serving both as node list and as corners, so
            // the 289 below comes from the absent toolkit and not from the input checks.
            double xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
            unsigned meshIds[1] = {1}, perMesh[1] = {1}, quads[1] = {0};
            EXPECT_EQ(driver.sendSurfaceMeshToRemesher(3, ids, xyz, 1, ids, 0, nullptr, 1, meshIds, perMesh, quads, 0,
                                                       nullptr, 0, nullptr),
                      289);
            EXPECT_EQ(driver.sendTessellationToRemesher({}), 289);
            EXPECT_EQ(driver.sendMeshToRemesher({}, {0, 0, 0}, {}, {}, {}, {}, {}), 289);
        }
        // These counters run over all rows, so a creation in an earlier row would show here too.
        EXPECT_EQ(toolkit.calls("settings.create") + toolkit.calls("mesh.create"), 0);
    }
    const std::string text = channel1();
    for (const LoadFailureCase& c : kLoadFailures) {
        // Rows can share a line: the results 1 and -1 both write "could not load", so each of them
        // expects 2 occurrences, while the other two rows expect 1.
        size_t expected = 0;
        for (const LoadFailureCase& d : kLoadFailures)
            expected += std::string(d.line) == c.line ? 1 : 0;
        EXPECT_EQ(occurrences(text, c.line), expected) << c.name;
    }
}

// The abort request is looked at before the loader is touched, hence the answer 27 with no load
// call counted.
TEST_F(LoadTest, AbortBeforeLoadingAsksNoLoader)
{
    host.debug.abortRequested = true;
    qorVorbRemesherDriver driver;
    EXPECT_EQ(driver.loadToolkit(), 27);
    EXPECT_EQ(loader.loadCalls, 0);
    EXPECT_FALSE(driver.hasToolkit());
}

TEST_F(LoadTest, LoadMakesSettingsAndAnEmptyInputFromTheTables)
{
    qorVorbRemesherDriver driver;
    EXPECT_EQ(driver.loadToolkit(), 0);
    EXPECT_EQ(loader.loadCalls, 1);
    // The loader is asked once for the getter function; calls of that function itself are counted
    // by the toolkit further down.
    EXPECT_EQ(loader.getterCalls, 1);
    EXPECT_TRUE(driver.hasToolkit());
    EXPECT_NE(driver.settingsRoot(), 0u);
    ASSERT_NE(driver.inputMesh(), nullptr);
    EXPECT_EQ(driver.inputMesh()->numVertices(), 0u);
    // Loading creates the input mesh only, which is why one mesh is live and the output is still
    // null.
    EXPECT_EQ(driver.outputMesh(), nullptr);
    EXPECT_EQ(toolkit.liveSettingsTrees(), 1);
    EXPECT_EQ(toolkit.liveMeshes(), 1);
    // Each wrapper asks the getter again.
    EXPECT_GE(toolkit.getterCalls(), 2);
}

// A second load on the same driver must destroy the old tree and mesh and also forget the tags of
// the earlier hand-over.
TEST_F(LoadTest, LoadingTwiceReplacesSettingsAndInputWithoutLeakingHandles)
{
    {
        qorVorbRemesherDriver driver;
        ASSERT_EQ(driver.loadToolkit(), 0);
        // Freezing node 5 makes the face tag base 5, so mesh 2 gets face tag 7. The state is thus
        // nonzero before the second load has to reset it.
        unsigned ids[3] = {4, 5, 6}, frozen[1] = {5};
        double xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        unsigned meshIds[1] = {2}, perMesh[1] = {1}, quads[1] = {0};
        ASSERT_EQ(driver.sendSurfaceMeshToRemesher(3, ids, xyz, 1, ids, 0, nullptr, 1, meshIds, perMesh, quads, 0,
                                                   nullptr, 1, frozen),
                  0);
        // Kept to show that the second load builds a new tree instead of clearing the old one.
        const PxbNode firstRoot = driver.settingsRoot();
        ASSERT_FALSE(driver.faceTags().empty());

        ASSERT_EQ(driver.loadToolkit(), 0);
        EXPECT_NE(driver.settingsRoot(), firstRoot);
        EXPECT_EQ(toolkit.liveSettingsTrees(), 1);
        EXPECT_EQ(toolkit.liveMeshes(), 1);
        EXPECT_EQ(driver.inputMesh()->numVertices(), 0u);
        EXPECT_TRUE(driver.faceTags().empty());
        EXPECT_EQ(driver.highestTag(), 0u);
        EXPECT_EQ(driver.faceTagBase(), 0u);
    }
    // The destructor destroys every handle it held.
    EXPECT_EQ(toolkit.liveSettingsTrees(), 0);
    EXPECT_EQ(toolkit.liveMeshes(), 0);
    // Equal totals of creations and destructions also cover the handles that the second load
    // replaced.
    EXPECT_EQ(toolkit.calls("settings.create"), toolkit.calls("settings.destroy"));
    EXPECT_EQ(toolkit.calls("mesh.create"), toolkit.calls("mesh.destroy"));
}

// The second load writes the loader's failure line but still answers 0, because the driver goes on
// with the getter it already holds.
TEST_F(LoadTest, AGetterFromAnEarlierLoadIsKept)
{
    qorVorbRemesherDriver driver;
    ASSERT_EQ(driver.loadToolkit(), 0);
    loader.loadResult = 1;
    EXPECT_EQ(driver.loadToolkit(), 0);
    EXPECT_TRUE(driver.hasToolkit());
    EXPECT_EQ(occurrences(channel1(), "CRITICAL ERROR: could not load the PXB library\n"), 1u);
}

// Tables the driver cannot use: no record, or a record without a table.
const PxbDispatchTables* noTables()
{
    return nullptr;
}
const PxbDispatchTables* tablesWithoutSettings()
{
    // A static copy stays valid after the return, and changing the copy leaves the toolkit's own
    // tables whole for the other tests.
    static PxbDispatchTables broken = *qorhost::ScriptedPxbToolkit::getTables();
    broken.settings = nullptr;
    return &broken;
}
const PxbDispatchTables* tablesWithoutGetFace()
{
    // Each level is copied and linked to the next, so the record is complete except for one
    // function pointer two levels down. The driver's check has to reach that deep.
    static PxbSurfaceMeshQueries queries = *qorhost::ScriptedPxbToolkit::getTables()->surfaceMesh->queries;
    static PxbSurfaceMeshFunctions mesh = *qorhost::ScriptedPxbToolkit::getTables()->surfaceMesh;
    static PxbDispatchTables broken = *qorhost::ScriptedPxbToolkit::getTables();
    queries.getFace = nullptr;
    mesh.queries = &queries;
    broken.surfaceMesh = &mesh;
    return &broken;
}

TEST_F(LoadTest, UnusableTablesCountAsNoToolkit)
{
    // Here the loader succeeds and hands out a getter, but what the getter answers is unusable.
    // The result is the same 282 as for a failed load, with a line of its own.
    for (auto getter : {&noTables, &tablesWithoutSettings, &tablesWithoutGetFace}) {
        loader.getter = getter;
        qorVorbRemesherDriver driver;
        EXPECT_EQ(driver.loadToolkit(), 282);
        EXPECT_FALSE(driver.hasToolkit());
        EXPECT_EQ(driver.sendTessellationToRemesher({}), 289);
    }
    EXPECT_EQ(toolkit.liveSettingsTrees(), 0);
    EXPECT_EQ(toolkit.liveMeshes(), 0);
    EXPECT_EQ(occurrences(channel1(), "CRITICAL ERROR: the PXB dispatch tables are missing or incomplete\n"), 3u);
}

// The callback needs no driver and reads the host's flag at each call, so a request made later is
// seen by the next call.
TEST_F(LoadTest, AbortCallbackFollowsTheHostsRequest)
{
    EXPECT_FALSE(remesherAbortCallback());
    host.debug.abortRequested = true;
    EXPECT_TRUE(remesherAbortCallback());
}

TEST_F(LoadTest, RemesherOperationForwardsToItsEntries)
{
    auto driver = loadedDriver();
    // The operation takes the handles of existing meshes, so the output mesh is made first and
    // outlives it.
    PXB_MeshToolkit::SurfaceMesh output(&qorhost::ScriptedPxbToolkit::getTables);
    {
        PXB_MeshToolkit::RemesherOperation operation(&qorhost::ScriptedPxbToolkit::getTables, driver->settingsRoot(),
                                                     driver->inputMesh()->handle(), output.handle());
        EXPECT_EQ(toolkit.liveOperations(), 1);
        EXPECT_STREQ(operation.version(), "scripted mesh toolkit 1.0");
        operation.setCallback(&remesherAbortCallback, nullptr);
        EXPECT_EQ(toolkit.lastCallback(), &remesherAbortCallback);
        // A queued run sets what the next execute answers; the same status 9 must then be readable
        // from the report.
        qorhost::PxbScriptedRun run;
        run.status = 9;
        run.message = "bad";
        toolkit.runs.push_back(run);
        EXPECT_EQ(operation.execute(), 9);
        // The report starts empty, and statusReport fills in both the tables and the node through
        // which the status is read.
        PxbStatusReport report{nullptr, 0};
        operation.statusReport(&report);
        EXPECT_EQ(report.tables, qorhost::ScriptedPxbToolkit::getTables());
        int status = 0;
        ASSERT_TRUE(report.tables->settings->getInt(report.tables->settings->findChildByName(report.node, "status"),
                                                    &status));
        EXPECT_EQ(status, 9);
        // Slots the toolkit leaves empty answer 0.
        EXPECT_EQ(operation.forwardSlot5(nullptr, nullptr), 0);
        EXPECT_EQ(operation.forwardSlot6(1, nullptr), 0);
        EXPECT_EQ(operation.forwardSlot7(nullptr, nullptr), 0);
        EXPECT_EQ(operation.forwardSlot8(nullptr, nullptr), 0);
    }
    EXPECT_EQ(toolkit.liveOperations(), 0);
}

TEST_F(LoadTest, ADriverThatNeverRanAnswersZeroAndCopiesNothing)
{
    qorVorbRemesherDriver driver;
    // The fill values 77 and -1 would show any write into the callers' arrays, which are compared
    // again at the end.
    std::vector<unsigned> ids(4, 77u);
    std::vector<double> xyz(4, -1.0);
    EXPECT_EQ(driver.queryRunStatus(), -1);
    EXPECT_EQ(driver.queryNumRemesherRuns(), 0);
    EXPECT_EQ(driver.queryNumOutputNodes(), 0u);
    EXPECT_EQ(driver.queryOutputNodes(ids.data(), xyz.data()), 0u);
    EXPECT_EQ(driver.queryNumOutputFrozenNodes(), 0u);
    EXPECT_EQ(driver.queryOutputFrozenNodeIdMap(ids.data()), 0u);
    EXPECT_EQ(driver.queryNumOutputMeshes(), 0u);
    EXPECT_EQ(driver.queryOutputMeshes(ids.data()), 0u);
    EXPECT_EQ(driver.queryNumOutputTrisPerMesh(ids.data()), 0u);
    EXPECT_EQ(driver.queryNumOutputTrisInMesh(0), 0u);
    EXPECT_EQ(driver.queryNumOutputTris(), 0u);
    EXPECT_EQ(driver.queryNumFailedElements(), 0u);
    EXPECT_EQ(driver.queryFailedElements(ids.data()), 0u);
    // Unlike the raw arrays, these vectors are emptied even when there is nothing to copy, so they
    // start with five entries.
    std::vector<double> coordinates(5, 1.0);
    std::vector<unsigned> nodeIds(5, 1u);
    EXPECT_EQ(driver.copyOutputNodes(coordinates, &nodeIds), 0u);
    EXPECT_TRUE(coordinates.empty());
    EXPECT_TRUE(nodeIds.empty());
    EXPECT_EQ(ids, std::vector<unsigned>(4, 77u));
    EXPECT_EQ(xyz, std::vector<double>(4, -1.0));
}

// Neither zero nor a tiny size is refused, and no toolkit has to be loaded. The tiny value is read
// back exactly, so it is not rounded to zero.
TEST_F(LoadTest, ElementSizeZeroPassesTheParameterBlock)
{
    qorVorbRemesherDriver driver;
    qorRemeshParameters p;
    p.elementSize = 0.0;
    EXPECT_EQ(driver.setRemeshParameters(p), 0);
    p.elementSize = 1e-12;
    EXPECT_EQ(driver.setRemeshParameters(p), 0);
    EXPECT_EQ(driver.queryRemeshParameters().elementSize, 1e-12);
}

TEST_F(LoadTest, TimedHandOverShowsInTheTimeReport)
{
    auto driver = loadedDriver();
    // Timing is switched on before the hand-over so that the input preparation is measured.
    driver->setTimingEnabled(true);
    unsigned ids[3] = {1, 2, 3};
    double xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    unsigned meshIds[1] = {1}, perMesh[1] = {1}, quads[1] = {0};
    ASSERT_EQ(driver->sendSurfaceMeshToRemesher(3, ids, xyz, 1, ids, 0, nullptr, 1, meshIds, perMesh, quads, 0,
                                                nullptr, 0, nullptr),
              0);
    driver->reportTimes();
    const std::string text = channel1();
    // All three totals are written although no remesher run took place.
    for (const char* label : {"###  Total time : Input mesh preparation = ", "###  Total time : Remesher execution = ",
                              "###  Total time : Output mesh processing = "})
        EXPECT_EQ(occurrences(text, std::string("### ") + label), 1u) << label;
    // A minus sign after the equals sign would mean a negative total.
    EXPECT_EQ(text.find(" = -"), std::string::npos);
}

}  // namespace
