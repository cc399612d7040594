// The driver singleton: creation through the class interface and through
// qorInit, the patch proxy that construction puts in front of the host's
// patch support, and the teardown that destruction runs.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "../query/FactoryMesh.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CQORSupportAdapters.h"
#include "CMeshPatchProxy.h"
#include "ReferenceHost.h"
#include "qor/qor.h"
#include "qorDriverFrames.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"

using namespace TYX::CaeQor;

namespace {

// Runs each lifecycle test on a fresh reference host and a services record that points at that
// host's supports. A test builds a driver on the record, works it through the class or the qor
// functions, then checks the process-wide state that creation and destruction change: the driver
// pointer, the current services record, the patch proxy and the mesh workspace. Since that state
// is shared by the whole process, a driver left standing would leak into the next test. The
// FlatLifecycle tests use no fixture, so they call qorEnd themselves.
class DriverLifecycle : public ::testing::Test {
protected:
    // The record is filled again for each test because driver construction writes to it and some
    // tests null its members.
    void SetUp() override { m_zServices = m_zHost.services(); }
    // The record outlives the driver, as a host's record must.
    void TearDown() override { DestroyMeshDriver(); }

    // Declared before the record that points into it: members are destroyed in reverse order, so
    // the record goes first and the host last.
    qorhost::ReferenceHost m_zHost;
    MeshGeomSupportServices m_zServices;
};

// Destroying must be harmless before any creation, since TearDown also runs after tests that have
// already destroyed their driver.
TEST_F(DriverLifecycle, CreateFetchDestroy)
{
    EXPECT_EQ(GetMeshDriver(), nullptr);
    DestroyMeshDriver();  // nothing to destroy
    EXPECT_EQ(GetMeshDriver(), nullptr);

    MeshGeomSupportServices& zServices = m_zServices;
    MeshDriverQOR* pzDriver = CreateMeshDriver(&zServices);
    ASSERT_NE(pzDriver, nullptr);
    EXPECT_EQ(GetMeshDriver(), pzDriver);
    EXPECT_EQ(MeshDriverQOR::m_pzInstance, pzDriver);
    // Addresses are compared, not contents: the driver works on the caller's own record rather
    // than a copy, so later changes to the record are seen by both sides.
    EXPECT_EQ(qorServices::get(), &zServices);
    EXPECT_EQ(pzDriver->GetMeshGeomSupportServices(), &zServices);
    EXPECT_EQ(pzDriver->GetVolumeSupport(), &m_zHost.volume);
    EXPECT_EQ(pzDriver->GetMeshEdgeSupport(), &m_zHost.meshEdge);
    EXPECT_EQ(pzDriver->GetMeshFaceSupport(), &m_zHost.meshFace);
    EXPECT_EQ(pzDriver->GetMeshVertexSupport(), &m_zHost.meshVertex);

    DestroyMeshDriver();
    EXPECT_EQ(GetMeshDriver(), nullptr);
    EXPECT_EQ(qorServices::get(), nullptr);
}

// The two entry points answer a null record differently: createInstance gives null, while
// CreateMeshDriver gives the driver that is still installed. A non-null answer from
// CreateMeshDriver therefore does not prove that a new driver was built.
TEST_F(DriverLifecycle, NullRecordIsRefusedAndKeepsTheDriver)
{
    MeshGeomSupportServices& zServices = m_zServices;
    MeshDriverQOR* pzDriver = CreateMeshDriver(&zServices);
    EXPECT_EQ(MeshDriverQOR::createInstance(nullptr), nullptr);
    EXPECT_EQ(CreateMeshDriver(nullptr), pzDriver);
    EXPECT_EQ(GetMeshDriver(), pzDriver);
}

TEST_F(DriverLifecycle, PatchProxyWrapsAndUnwrapsTheHostSupport)
{
    MeshGeomSupportServices& zServices = m_zServices;
    ASSERT_EQ(zServices.pzPatchSupport, &m_zHost.patch);
    CreateMeshDriver(&zServices);

    // Construction overwrites pzPatchSupport in the caller's record, so the cast is what tells the
    // library's proxy from the host's own object.
    auto* pzProxy = dynamic_cast<CMeshPatchProxy*>(zServices.pzPatchSupport);
    ASSERT_NE(pzProxy, nullptr);
    EXPECT_EQ(pzProxy, CMeshPatchProxy::queryInstance());
    EXPECT_EQ(pzProxy->queryHostPatchSupport(), &m_zHost.patch);
    // The host is asked for its patch mode once per construction; the count is read here, before
    // the second driver below is created.
    EXPECT_EQ(m_zHost.meshOptions.calls("queryHostPatchMode"), 1);

    // Patch questions go through the proxy to the host.
    m_zHost.patch.on_queryNumPatchElements = [](int faceId) { return 10 * faceId; };
    // The callback is installed after the driver exists and still takes effect, because the proxy
    // forwards at call time: face 4 gives 10 * 4 = 40.
    EXPECT_EQ(qorServices::getPatchSupport()->queryNumPatchElements(4), 40);

    // A second driver on the same record replaces the proxy but does not
    // wrap the first proxy.
    CreateMeshDriver(&zServices);
    // Fetched again, since the earlier pointer belongs to the first driver's proxy. If the host
    // pointer were not restored before the second construction, the new proxy would hold the old
    // one here instead of the host's support.
    pzProxy = dynamic_cast<CMeshPatchProxy*>(zServices.pzPatchSupport);
    ASSERT_NE(pzProxy, nullptr);
    EXPECT_EQ(pzProxy->queryHostPatchSupport(), &m_zHost.patch);

    DestroyMeshDriver();
    // Teardown puts the host's pointer back into the record, so the host gets its record back as
    // it was and can build another driver on it.
    EXPECT_EQ(zServices.pzPatchSupport, &m_zHost.patch);
    EXPECT_EQ(CMeshPatchProxy::queryInstance(), nullptr);
}

TEST_F(DriverLifecycle, HostPatchModeKeepsTheHostSupport)
{
    // Must be set before creation, because the mode is asked during construction. With answer 1 no
    // proxy is built and the record keeps the host's pointer.
    m_zHost.meshOptions.on_queryHostPatchMode = [] { return 1; };
    MeshGeomSupportServices& zServices = m_zServices;
    CreateMeshDriver(&zServices);
    EXPECT_EQ(zServices.pzPatchSupport, &m_zHost.patch);
    EXPECT_EQ(CMeshPatchProxy::queryInstance(), nullptr);
}

TEST_F(DriverLifecycle, RecordWithoutPatchSupportGetsAProxyOverNothing)
{
    MeshGeomSupportServices& zServices = m_zServices;
    zServices.pzPatchSupport = nullptr;
    // Without an options support there is nobody to ask for the patch mode, and the proxy is then
    // installed as in the default case.
    zServices.pzMeshOptionsSupport = nullptr;
    CreateMeshDriver(&zServices);
    ASSERT_NE(zServices.pzPatchSupport, nullptr);
    double dRate = 0.0;
    // With no host behind it the proxy answers by itself: -1 for the element count and the growth
    // rate, but 0 for locked node pairs, so callers cannot test all three answers the same way.
    EXPECT_EQ(zServices.pzPatchSupport->queryNumPatchElements(1), -1);
    EXPECT_EQ(zServices.pzPatchSupport->queryPatchGrowthRate(&dRate), -1);
    EXPECT_EQ(zServices.pzPatchSupport->queryNumLockedNodePairs(1), 0);
    DestroyMeshDriver();
    // What is restored is the value found at construction, here null, not a pointer to the deleted
    // proxy.
    EXPECT_EQ(zServices.pzPatchSupport, nullptr);
}

TEST_F(DriverLifecycle, DestructionTearsDownTheRunState)
{
    MeshGeomSupportServices& zServices = m_zServices;
    CreateMeshDriver(&zServices);
    // Set after creation, so that only the teardown can account for the mode being off again
    // below.
    qorRunState::setHostPatchMode(1);
    // getInstance creates the workspace on demand, while hasInstance only looks; the checks after
    // destruction must use the latter or they would create what they test for.
    CFeWorkSpace::getInstance();
    ASSERT_TRUE(CFeWorkSpace::hasInstance());

    DestroyMeshDriver();
    EXPECT_FALSE(qorRunState::isHostPatchMode());
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    EXPECT_EQ(qorServices::get(), nullptr);
}

TEST_F(DriverLifecycle, ReplacingTheDriverRunsTheFullTeardownFirst)
{
    const std::filesystem::path zDir = qortest::freshTempDir();
    // Set before the first driver exists, so that both teardowns write their reports to this
    // test's own directory.
    setenv("QOR_REPORT", zDir.string().c_str(), 1);
    m_zHost.debug.modelName = "lifecycle";
    MeshGeomSupportServices& zServices = m_zServices;

    CreateMeshDriver(&zServices);
    const char* psChannel = qorLogFileName(1);
    ASSERT_NE(psChannel, nullptr);
    // Copied into a string, so the name does not depend on the library's buffer surviving the two
    // teardowns that follow.
    const std::string sChannel = psChannel;
    CFeWorkSpace::getInstance();
    CreateMeshDriver(&zServices);
    // The first driver's teardown released the mesh database before the
    // second driver was built.
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    EXPECT_EQ(qorServices::get(), &zServices);
    DestroyMeshDriver();

    // Each teardown opened its report; the closing reports come after the
    // services record is cleared, when the channels have no debug support.
    const std::string sReport = qortest::readWholeFile(sChannel);
    const std::string sStart = " >> MeshDriverQOR::~MeshDriverQOR - start";
    const size_t uFirstStart = sReport.find(sStart);
    ASSERT_NE(uFirstStart, std::string::npos) << sReport;
    // The search resumes behind the first match, so the same line cannot count twice. Two starts
    // in one file mean that the replacement and the explicit destroy both ran the destructor, and
    // that the second did not overwrite the first one's report.
    EXPECT_NE(sReport.find(sStart, uFirstStart + sStart.size()), std::string::npos) << sReport;
}

TEST_F(DriverLifecycle, ReleaseMainMeshMemoryKeepsTheDriver)
{
    MeshGeomSupportServices& zServices = m_zServices;
    MeshDriverQOR* pzDriver = CreateMeshDriver(&zServices);
    pzDriver->ReleaseMainMeshMemory();
    EXPECT_EQ(GetMeshDriver(), pzDriver);
    // Construction alone makes no workspace, as the replacement test shows, so the one found here
    // is the empty one that the release leaves behind. An abort, in contrast, leaves none.
    EXPECT_TRUE(CFeWorkSpace::hasInstance());
    EXPECT_EQ(pzDriver->QueryNodeCount(), 0u);
    EXPECT_EQ(pzDriver->QueryElementCount(), 0u);
    EXPECT_EQ(qorReleaseMainMeshMemory(), 0);
}

// The host's sequence: mesh, open iterators, release, then ask again.  No
// answer reaches a node, element or element edge of the released mesh.
TEST_F(DriverLifecycle, QueriesAfterReleaseMainMeshMemoryFindNothing)
{
    MeshGeomSupportServices& zServices = m_zServices;
    ASSERT_NE(CreateMeshDriver(&zServices), nullptr);
    createLockedElementEdgeSet();  // as a meshing run that locks edges does
    query_test::FactoryMesh zMesh;
    for (IElementEdge* pzEdge : query_test::FactoryMesh::allElementEdges())
        addLockedElementEdge(pzEdge);
    ASSERT_GT(queryNumLockedElementEdges(), 0);
    // Both iterators are opened on id 21, the face that holds the mesh's 2 elements, and are left
    // open across the release.
    qorCreateNodeIterator(1, 21, 1);
    qorCreateElemIterator(1, 21);
    ASSERT_EQ(qorQueryNumNodes(), 6);
    ASSERT_EQ(qorQueryNumElems(), 2);
    ASSERT_EQ(qorQueryNumFaceElements(21), 2);
    int iId = 0, nNodes = 0, iHard = 0, aiIds[20];
    double adXyz[3];
    // One step is taken on each, so the iterators stand midway with 5 nodes and 1 element to go.
    // An iterator that kept its position would reach into the released mesh on the next call.
    ASSERT_EQ(qorGetNextNode(&iId, adXyz, &iHard), 0);
    ASSERT_EQ(qorGetNextElement(&iId, &nNodes, aiIds), 0);

    EXPECT_EQ(qorReleaseMainMeshMemory(), 0);
    EXPECT_EQ(qorQueryNumNodes(), 0);
    EXPECT_EQ(qorQueryNumElems(), 0);
    // The answer 0 means an item was delivered and 1 means there is none left, so a released mesh
    // looks like a finished iteration rather than an error.
    EXPECT_EQ(qorGetNextNode(&iId, adXyz, &iHard), 1);
    EXPECT_EQ(qorGetNextElement(&iId, &nNodes, aiIds), 1);
    EXPECT_EQ(qorGetNextNodeObj(), nullptr);
    EXPECT_EQ(qorGetNextElementObj(), nullptr);
    EXPECT_EQ(qorQueryNumFaceNodes(21), 0);
    EXPECT_EQ(qorQueryNumFaceElements(21), 0);
    EXPECT_EQ(qorQueryNumEdgeElements(11), 0);
    EXPECT_EQ(queryNumLockedElementEdges(), 0);
    // An iterator opened after the release must come up empty too, not only those that were open
    // when it happened.
    qorCreateNodeIterator(0, 31, 1);
    EXPECT_EQ(qorQueryNumNodes(), 0);
    EXPECT_EQ(GetMeshDriver()->QueryNodeCount(), 0u);
}

TEST_F(DriverLifecycle, AbortWithAnOpenMeshLeavesNoLockOrIteratorBehind)
{
    MeshGeomSupportServices& zServices = m_zServices;
    MeshDriverQOR* pzDriver = CreateMeshDriver(&zServices);
    ASSERT_NE(pzDriver, nullptr);
    createLockedElementEdgeSet();  // as a meshing run that locks edges does
    query_test::FactoryMesh zMesh;
    for (IElementEdge* pzEdge : query_test::FactoryMesh::allElementEdges())
        addLockedElementEdge(pzEdge);
    qorCreateNodeIterator(1, 21, 1);
    qorCreateElemIterator(1, 21);
    // What an operation's frame does when code 27 reaches it.
    qorReleaseAfterAbort(QOR_GENERAL_PROCESS_ABORTED);
    // Unlike a plain release, the abort removes the workspace altogether, yet the driver stays
    // installed and the queries below still answer with zeros.
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    EXPECT_EQ(GetMeshDriver(), pzDriver);
    EXPECT_EQ(queryNumLockedElementEdges(), 0);
    EXPECT_EQ(qorQueryNumNodes(), 0);
    EXPECT_EQ(qorQueryNumElems(), 0);
    int iId = 0, nNodes = 0, aiIds[20];
    EXPECT_EQ(qorGetNextElement(&iId, &nNodes, aiIds), 1);
}

TEST_F(DriverLifecycle, AbortReleasesTheMeshDatabaseAndThrows27)
{
    MeshGeomSupportServices& zServices = m_zServices;
    MeshDriverQOR* pzDriver = CreateMeshDriver(&zServices);
    CFeWorkSpace::getInstance();
    try {
        pzDriver->abort();
        // FAIL leaves the test at once, so the checks below run only when abort has thrown. An
        // exception of another type is not caught here and fails the test as well.
        FAIL() << "abort returned";
    } catch (const Error& zError) {
        EXPECT_EQ(zError.queryCode(), 27);
    }
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    EXPECT_EQ(GetMeshDriver(), pzDriver);
}

TEST_F(DriverLifecycle, DecodeErrorUsesTheMessageTable)
{
    MeshGeomSupportServices& zServices = m_zServices;
    MeshDriverQOR* pzDriver = CreateMeshDriver(&zServices);
    // The same code that abort throws, 27, has its text in the table.
    EXPECT_STREQ(pzDriver->decodeError(27), "Process Aborted");
    EXPECT_STREQ(pzDriver->decodeError(132), "STACK OVERFLOW IN TQM");
    EXPECT_STREQ(qorDecodeError(4), "Unsupported element type");
    // A code outside the table gets a text with the number put into it, so the caller has a string
    // to print for -77 as well.
    EXPECT_STREQ(qorDecodeError(-77), "Error Message -77 Not Implemented");
}

TEST_F(DriverLifecycle, PolyContainerAccessNeedsNoDriver)
{
    EXPECT_EQ(qorPolyContainerAccessInit(nullptr), 0);
    EXPECT_EQ(MeshDriverQOR::PolyContainerAccessInit(nullptr), 0);
    // Neither call may create a driver as a side effect.
    EXPECT_EQ(GetMeshDriver(), nullptr);
}

// --- the flat interface ------------------------------------------------------

TEST(FlatLifecycle, InitWithoutTablesAndEndTwice)
{
    // All twenty tables are null, and qorInit still succeeds and builds both a driver and a
    // services record.
    EXPECT_EQ(qorInit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    MeshDriverQOR* pzDriver = GetMeshDriver();
    ASSERT_NE(pzDriver, nullptr);
    MeshGeomSupportServices* pzServices = pzDriver->GetMeshGeomSupportServices();
    ASSERT_NE(pzServices, nullptr);
    EXPECT_EQ(pzServices->pzDebugSupport, nullptr);
    EXPECT_EQ(pzServices->pzFaceSupport, nullptr);
    // Without a host patch support the library's proxy still answers.
    EXPECT_NE(dynamic_cast<CMeshPatchProxy*>(pzServices->pzPatchSupport), nullptr);

    // Without a face support no face can be found.
    int aiFaces[1] = {1};
    // A driver exists here, so the call reaches the face lookup and answers 19; after qorEnd the
    // same call answers -1, which keeps "no such face" apart from "no driver".
    EXPECT_EQ(qorMeshFaces(1, aiFaces), 19);
    EXPECT_EQ(qorEnd(), 0);
    EXPECT_EQ(GetMeshDriver(), nullptr);
    EXPECT_EQ(qorMeshFaces(1, aiFaces), -1);
    EXPECT_EQ(qorEnd(), 0);
}

TEST(FlatLifecycle, InitWithOnlyADebugTableFillsMember12)
{
    // The table's content does not matter: a non-null table pointer is enough to get an adapter,
    // even when the table is empty.
    QOR_TzDebugSupportTable zDebugTable{};
    qorInit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, &zDebugTable, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    MeshGeomSupportServices* pzServices = GetMeshDriver()->GetMeshGeomSupportServices();
    ASSERT_NE(pzServices, nullptr);
    EXPECT_NE(pzServices->pzDebugSupport, nullptr);
    // Tables are passed by position. These members staying null shows that the debug table, at
    // index 12 counted from 0, did not land in one of their places.
    EXPECT_EQ(pzServices->pzErrorHandler, nullptr);
    EXPECT_EQ(pzServices->pzMeshOptionsSupport, nullptr);
    EXPECT_EQ(pzServices->pzVoxelizerSupport, nullptr);
    EXPECT_EQ(qorEnd(), 0);
    EXPECT_EQ(qorServices::get(), nullptr);
}

TEST(FlatLifecycle, EndDeletesEveryAdapter)
{
    QOR_TzDebugSupportTable zDebugTable{};
    QOR_TzFaceSupportTable zFaceTable{};
    QOR_TzPatchSupportTable zPatchTable{};
    // Face, patch and debug tables stand at indexes 2, 7 and 12, counted from 0; a shift by one
    // would hand a table to the wrong adapter.
    qorInit(nullptr, nullptr, &zFaceTable, nullptr, nullptr, nullptr, nullptr, &zPatchTable, nullptr, nullptr,
            nullptr, nullptr, &zDebugTable, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(CQORFaceSupport::queryInstance(), nullptr);
    MeshGeomSupportServices* pzServices = GetMeshDriver()->GetMeshGeomSupportServices();
    EXPECT_EQ(pzServices->pzFaceSupport, CQORFaceSupport::queryInstance());
    // The patch adapter sits behind the library's proxy.
    auto* pzProxy = dynamic_cast<CMeshPatchProxy*>(pzServices->pzPatchSupport);
    ASSERT_NE(pzProxy, nullptr);
    EXPECT_EQ(pzProxy->queryHostPatchSupport(), CQORPatchSupport::queryInstance());

    EXPECT_EQ(qorEnd(), 0);
    // These adapters were made by qorInit and go with qorEnd, whereas supports that a host passes
    // in its own record stay the host's and are only unhooked.
    EXPECT_EQ(CQORFaceSupport::queryInstance(), nullptr);
    EXPECT_EQ(CQORPatchSupport::queryInstance(), nullptr);
    EXPECT_EQ(CQORDebugSupport::queryInstance(), nullptr);
    EXPECT_EQ(CMeshPatchProxy::queryInstance(), nullptr);
    EXPECT_EQ(GetMeshDriver(), nullptr);
}

TEST(FlatLifecycle, InitAgainReplacesTheDriver)
{
    qorInit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Kept only as an address to compare. The second qorInit replaces the record, so this pointer
    // must not be dereferenced after it.
    MeshGeomSupportServices* pzFirst = GetMeshDriver()->GetMeshGeomSupportServices();
    qorInit(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(GetMeshDriver(), nullptr);
    EXPECT_NE(GetMeshDriver()->GetMeshGeomSupportServices(), pzFirst);
    // One qorEnd is enough after two inits, because the second init replaced the first driver
    // instead of adding to it.
    EXPECT_EQ(qorEnd(), 0);
}

}  // namespace
