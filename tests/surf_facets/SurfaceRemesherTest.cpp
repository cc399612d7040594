// The surface remesher facade and the remesher driver's own object: the
// queries before and after a run, the run's banners, the parameter block
// and the time report, over a scripted toolkit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportCaptureTestBase.h"
#include "ScriptedPxbToolkit.h"
#include "qorServices.h"
#include "qorSurfaceRemesher.h"
#include "qorVorbRemesherDriver.h"

namespace {

// Sentinel pre-filled into output buffers. No id, index or count in these tests has this value, so
// an entry that still holds it was not written.
constexpr unsigned int kUntouched = 0xDEADBEEFu;

// Fixture whose services record points at the scripted loader. The facade is a singleton that
// would outlive a test, so each test ends by deleting it and starts without a driver.
class SurfaceRemesherTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        // Works on the fixture's own copy of the host's record, so the loader can be swapped in
        // before the record is registered. The base set-up comes first.
        m_zRecord = host.services();
        m_zRecord.pzPxbLibraryLoader = &m_zLoader;
        // Registered by address, so the record has to be a member that lives as long as the test
        // body, not a local of this method.
        qorServices::set(&m_zRecord);
    }
    void TearDown() override
    {
        // Deleted before the base class tears down, while the fixture's record, loader and toolkit
        // still exist.
        qorSurfaceRemesher::deleteInstance();
        ReportCaptureTestBase::TearDown();
    }

    static qorSurfaceRemesher& facade() { return *qorSurfaceRemesher::getInstance(); }

    // A run over one triangle of one mesh.
    int runOnce()
    {
        const double size = 1.0, option = 1.3, circle = 18.0, ratio = 0.1, eleven = 0.0, sixteen = 0.0;
        unsigned int ids[3] = {1, 2, 3};
        double xyz[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        // Names its corners by the node ids above, which start at 1. The run's output table is
        // expected to start at 0.
        unsigned int tri[3] = {1, 2, 3};
        unsigned int meshIds[1] = {7};
        unsigned int perMesh[1] = {1};
        unsigned int quadsPerMesh[1] = {0};
        // The counts must match the arrays: 3 nodes, 1 triangle, 0 quads with a null table, and 1
        // mesh whose per-mesh counts are 1 and 0.
        return facade().remeshSurfaceMesh(size, option, circle, ratio, false, eleven, sixteen, 3, ids, xyz, 1, tri, 0,
                                          nullptr, 1, meshIds, perMesh, quadsPerMesh, 0, nullptr, 0, nullptr);
    }

    // Tests push entries onto its runs to script a status, an output or an action during the run.
    // With nothing pushed, runOnce() is expected to succeed.
    qorhost::ScriptedPxbToolkit m_zToolkit;
    qorhost::ScriptedPxbLibraryLoader m_zLoader;
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};

    // Every query answers 0 and writes nothing.
    void expectEmptyQueries()
    {
        qorSurfaceRemesher& r = facade();
        // The same two buffers go to every query that takes an output and are compared once at the
        // end, so a stray write by any of them shows up.
        std::vector<unsigned int> ids(8, kUntouched);
        std::vector<double> xyz(8, -7.0);
        EXPECT_EQ(r.queryNumOutputNodes(), 0u);
        EXPECT_EQ(r.queryOutputNodes(ids.data(), xyz.data()), 0u);
        EXPECT_EQ(r.queryNumOutputFrozenNodes(), 0u);
        EXPECT_EQ(r.queryOutputFrozenNodeIdMap(ids.data()), 0u);
        EXPECT_EQ(r.queryNumOutputMeshes(), 0u);
        EXPECT_EQ(r.queryOutputMeshes(ids.data()), 0u);
        EXPECT_EQ(r.queryNumOutputTrisPerMesh(ids.data()), 0u);
        // 7 is the mesh id runOnce() hands in, so after a failed run this asks for a mesh that was
        // in the input and still expects nothing.
        EXPECT_EQ(r.queryNumOutputTrisInMesh(7), 0u);
        EXPECT_EQ(r.queryOutputTrisInMesh(7, ids.data()), 0u);
        EXPECT_EQ(r.queryNumOutputTris(), 0u);
        EXPECT_EQ(r.queryOutputTris(ids.data()), 0u);
        EXPECT_EQ(r.queryNumFailedElements(), 0u);
        EXPECT_EQ(r.queryFailedElements(ids.data()), 0u);
        EXPECT_EQ(ids, std::vector<unsigned int>(8, kUntouched));
        EXPECT_EQ(xyz, std::vector<double>(8, -7.0));
    }
};

TEST_F(SurfaceRemesherTest, QueriesBeforeAnyRunAnswerZeroAndWriteNothing)
{
    EXPECT_EQ(facade().queryDriver(), nullptr);
    expectEmptyQueries();
    // Asked again because the queries themselves must not create a driver.
    EXPECT_EQ(facade().queryDriver(), nullptr);
}

TEST_F(SurfaceRemesherTest, RunAnswersThroughTheDriverAndKeepsItsOutput)
{
    EXPECT_EQ(runOnce(), 0);
    ASSERT_NE(facade().queryDriver(), nullptr);
    qorSurfaceRemesher& r = facade();
    EXPECT_EQ(r.queryNumOutputNodes(), 3u);
    std::vector<unsigned int> meshes(1, kUntouched);
    EXPECT_EQ(r.queryOutputMeshes(meshes.data()), 1u);
    EXPECT_EQ(meshes[0], 7u);
    // One triangle fills three entries; the fourth stays at the sentinel and would reveal a write
    // past the end.
    std::vector<unsigned int> tris(4, kUntouched);
    EXPECT_EQ(r.queryOutputTris(tris.data()), 1u);
    EXPECT_EQ(tris, (std::vector<unsigned int>{0, 1, 2, kUntouched}));
    // Refilled so that the per-mesh query is judged on its own writes and not on what the previous
    // query left behind.
    tris.assign(4, kUntouched);
    EXPECT_EQ(r.queryOutputTrisInMesh(7, tris.data()), 1u);
    EXPECT_EQ(tris, (std::vector<unsigned int>{0, 1, 2, kUntouched}));
    std::vector<unsigned int> counts(2, kUntouched);
    EXPECT_EQ(r.queryNumOutputTrisPerMesh(counts.data()), 1u);
    EXPECT_EQ(counts[0], 1u);
    EXPECT_EQ(r.queryNumFailedElements(), 0u);
    const std::string text = channel1();
    const size_t open = text.find("         RUNNING THE REMESHER  -  PRE-EXISTING MESH        \n");
    const size_t close = text.find("               COMPLETED THE REMESHER RUN                  \n");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    // Both banners being present is not enough: the opening one must come before the closing one.
    EXPECT_LT(open, close);

    // A second run replaces the first: a failed run reports its code and
    // the queries answer for it.
    m_zToolkit.runs.push_back(qorhost::PxbScriptedRun{});
    m_zToolkit.runs.back().status = 9;
    // The toolkit offers an output along with the failing status, so the empty answers below show
    // that a failed run's output is not kept.
    m_zToolkit.runs.back().hasOutput = true;
    EXPECT_EQ(runOnce(), 287);
    // The driver remains after the failure, so the empty answers are not simply those of a facade
    // that never ran.
    ASSERT_NE(facade().queryDriver(), nullptr);
    expectEmptyQueries();
}

TEST_F(SurfaceRemesherTest, LibraryErrorsInsideTheRunGoOnAfterTheClosingBanner)
{
    // The toolkit's run raises the library's own error (as a part not
    // built would): it reaches the caller with its code.
    m_zToolkit.runs.push_back(qorhost::PxbScriptedRun{});
    // Thrown from within the toolkit's run, so the error has to pass through the driver and the
    // facade before the catch below sees code 3.
    m_zToolkit.runs.back().during = [] { throw TYX::CaeQor::Error(3); };
    try {
        runOnce();
        ADD_FAILURE() << "no error";
    } catch (const TYX::CaeQor::Error& error) {
        EXPECT_EQ(error.queryCode(), 3);
    }
    // The closing banner is written even though the run was left by an exception.
    EXPECT_NE(channel1().find("               COMPLETED THE REMESHER RUN                  \n"), std::string::npos);
    // Another exception becomes 289 inside the run.
    m_zToolkit.runs.push_back(qorhost::PxbScriptedRun{});
    // A plain int is not the library's error type, so it is turned into a return code, and its
    // value 17 ends up in the message checked below.
    m_zToolkit.runs.back().during = [] { throw 17; };
    EXPECT_EQ(runOnce(), 289);
    EXPECT_NE(channel1().find("ERROR: Exception thrown in qorVorbRemesherDriver::remesh: 17\n"), std::string::npos);
}

TEST_F(SurfaceRemesherTest, DeletingTheFacadeStartsAfresh)
{
    EXPECT_EQ(runOnce(), 0);
    qorSurfaceRemesher::deleteInstance();
    // facade() builds a new instance here; a null driver shows that nothing of the earlier run was
    // carried over.
    EXPECT_EQ(facade().queryDriver(), nullptr);
}

TEST_F(SurfaceRemesherTest, DriverCopiesTheBlockUnlessTheHostAborts)
{
    qorVorbRemesherDriver driver;
    const qorRemeshParameters defaults;
    EXPECT_EQ(driver.queryRemeshParameters().sizeOption15, defaults.sizeOption15);
    EXPECT_EQ(driver.queryRemeshParameters().reserved, 2);
    EXPECT_TRUE(driver.queryRemeshParameters().group12Option14);
    EXPECT_FALSE(driver.isTimingEnabled());
    EXPECT_EQ(driver.queryNumRemesherRuns(), 0);

    qorRemeshParameters p;
    p.elementSize = 3.0;
    p.proximityMode = 1;
    EXPECT_EQ(driver.setRemeshParameters(p), 0);
    EXPECT_EQ(driver.queryRemeshParameters().elementSize, 3.0);
    EXPECT_EQ(driver.queryRemeshParameters().proximityMode, 1);

    // From here the block is refused with 27, and the earlier one stays whole: elementSize remains
    // 3.0 and does not become 9.0.
    host.debug.abortRequested = true;
    p.elementSize = 9.0;
    EXPECT_EQ(driver.setRemeshParameters(p), 27);
    EXPECT_EQ(driver.queryRemeshParameters().elementSize, 3.0);
}

TEST_F(SurfaceRemesherTest, DriverOverAnEmptyInput)
{
    // No face handed over: the run succeeds with an empty output, which
    // stays with the driver; its write-back writes nothing.
    qorVorbRemesherDriver driver;
    EXPECT_EQ(driver.loadToolkit(), 0);
    qorRemeshParameters p;
    p.elementSize = 1.0;
    EXPECT_EQ(driver.setRemeshParameters(p), 0);
    EXPECT_EQ(driver.sendTessellationToRemesher({}), 0);
    EXPECT_EQ(driver.runRemesher(true), 0);
    EXPECT_EQ(driver.queryNumOutputNodes(), 0u);
    // An empty result is still an output object, to be told apart from having none.
    EXPECT_NE(driver.outputMesh(), nullptr);
    EXPECT_EQ(driver.collectOutputMesh({}), 0);
}

TEST_F(SurfaceRemesherTest, TimeReportNamesEachPhase)
{
    qorVorbRemesherDriver driver;
    // Nothing has been timed yet, so each phase is reported with 0 sec.
    driver.reportTimes();
    const std::string text = channel1();
    const char* lines[] = {"\n-------------- Reporting time per operation --------------\n",
                           "### ###  Total time : Input mesh preparation = 0 sec\n",
                           "### ###  Total time : Remesher execution = 0 sec\n",
                           "### ###  Total time : Output mesh processing = 0 sec\n",
                           "\n----------------------------------------------------------\n\n"};
    size_t at = 0;
    for (const char* line : lines) {
        // Each search starts at the previous match, which enforces the order of the lines. After a
        // miss the position stays put, so the remaining lines are still checked.
        const size_t found = text.find(line, at);
        EXPECT_NE(found, std::string::npos) << line;
        if (found != std::string::npos)
            at = found;
    }
}

}  // namespace

namespace {

TEST(SurfaceRemesherTables, TrianglesOfOneMeshAreFoundByItsId)
{
    // Meshes 5 (two triangles), 9 (none), 2 (one) and 9 again (one).
    const std::vector<unsigned int> ids = {5, 9, 2, 9};
    const std::vector<unsigned int> perMesh = {2, 0, 1, 1};
    // Flat table with three entries per triangle, so a mesh starts at three times the sum of the
    // counts before it. Mesh 2 follows 2 + 0 triangles, starts at entry 6 and yields 7, 8, 9.
    const std::vector<unsigned int> table = {1, 2, 3, 2, 3, 4, 7, 8, 9, 10, 11, 12};
    struct Case {
        unsigned int id;
        unsigned int count;
        std::vector<unsigned int> copied;
    };
    const Case cases[] = {
        {5, 2, {1, 2, 3, 2, 3, 4}},
        {2, 1, {7, 8, 9}},
        {9, 0, {}},  // the first mesh with the id
        {4, 0, {}},  // no such mesh
    };
    for (const Case& c : cases) {
        std::vector<unsigned int> out(6, kUntouched);
        EXPECT_EQ(qorSurfaceRemesher::copyTrianglesOfMesh(ids, perMesh, table, c.id, out.data()), c.count) << c.id;
        std::vector<unsigned int> expected = c.copied;
        // Padded with the sentinel to the buffer's length, so the comparison also covers the
        // entries that must stay unwritten.
        expected.resize(6, kUntouched);
        EXPECT_EQ(out, expected) << c.id;
    }
    // A count the table does not hold copies nothing; a null output is fine.
    std::vector<unsigned int> out(3, kUntouched);
    // Five triangles would need 15 entries and the table has 12. The stated count is still
    // returned, so a nonzero answer alone does not prove that anything was copied.
    EXPECT_EQ(qorSurfaceRemesher::copyTrianglesOfMesh({1}, {5}, table, 1, out.data()), 5u);
    EXPECT_EQ(out, std::vector<unsigned int>(3, kUntouched));
    EXPECT_EQ(qorSurfaceRemesher::copyTrianglesOfMesh(ids, perMesh, table, 2, nullptr), 1u);
}

}  // namespace
