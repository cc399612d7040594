// The abort request: honoured only while a library operation runs, turned
// into code 27 by the operation's frame, and refused while an earlier abort
// is still being cleaned up.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "qor/qor.h"
#include "qorDriverFrames.h"

using namespace TYX::CaeQor;

namespace {

class DriverAbort : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The report channels ask the host for their file names, so the debug
        // support is called back while an operation writes its reports.
        setenv("QOR_REPORT", qortest::freshTempDir().string().c_str(), 1);
        m_zServices = m_zHost.services();
    }
    void TearDown() override
    {
        qorEnd();
        DestroyMeshDriver();
    }

    void fillDatabase()
    {
        const double adPoint[3] = {1.0, 2.0, 3.0};
        ASSERT_NE(CFemFactory::getInstance()->createNodeWithIdAtPoint(1, adPoint), nullptr);
        ASSERT_EQ(CFeWorkSpace::getInstance()->queryNodeCount(), 1);
    }

    qorhost::ReferenceHost m_zHost;
    MeshGeomSupportServices m_zServices;
};

TEST_F(DriverAbort, OutsideAnOperationTheRequestIsIgnored)
{
    // Without a driver, and with one but before any operation.
    EXPECT_NO_THROW(qorAbort());
    ASSERT_NE(CreateMeshDriver(&m_zServices), nullptr);
    fillDatabase();
    EXPECT_NO_THROW(qorAbort());
    EXPECT_NO_THROW(qorAbort());
    EXPECT_TRUE(CFeWorkSpace::hasInstance());
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryNodeCount(), 1);

    // The ignored requests leave nothing behind: an abort inside the next
    // operation still ends it with 27, and one after it is ignored again.
    EXPECT_EQ(qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [] {
                  qorAbort();
                  return 0;
              }),
              27);
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    fillDatabase();
    EXPECT_NO_THROW(qorAbort());
    EXPECT_TRUE(CFeWorkSpace::hasInstance());
}

TEST_F(DriverAbort, AbortFromACallbackTableDuringAnOperationAnswers27)
{
    const qorhost::ReferenceHostTables& zTables = qorhost::serveThroughTables(m_zHost);
    ASSERT_EQ(qorInit(&zTables.vertex, &zTables.edge, &zTables.face, &zTables.volume, &zTables.meshVertex,
                      &zTables.meshEdge, &zTables.meshFace, &zTables.patch, &zTables.meshVolume,
                      &zTables.repairVolume, &zTables.analysis, &zTables.errorHandler, &zTables.debug,
                      &zTables.element, &zTables.meshOptions, &zTables.hybridMesher, &zTables.blOptions, nullptr,
                      nullptr, nullptr),
              0);
    int iRequests = 0;
    m_zHost.debug.on_queryMeshSummaryFileName = [&]() -> const char* {
        ++iRequests;
        qorAbort();
        return nullptr;
    };
    fillDatabase();
    // The quality report opens report channel 1, which asks the host for
    // the file's name; the host aborts from that callback.
    double adXYZ[3] = {0.0, 0.0, 0.0};
    EXPECT_EQ(qorEvaluateQualityOfTheMesh(1, 0, adXYZ, nullptr), 27);
    EXPECT_GE(iRequests, 1);
    EXPECT_FALSE(CFeWorkSpace::hasInstance());

    // Between operations the request is ignored again.
    EXPECT_NO_THROW(qorAbort());
    EXPECT_EQ(qorEnd(), 0);
    EXPECT_EQ(GetMeshDriver(), nullptr);
}

TEST_F(DriverAbort, ASecondAbortDuringTheCleanUpIsRefused)
{
    ASSERT_NE(CreateMeshDriver(&m_zServices), nullptr);
    int iDuringCleanUp = 0;
    bool bAborting = false;
    // The database's destructor writes memory reports to channel 1, whose
    // name the debug support is asked for: the host asks for an abort again.
    m_zHost.debug.on_queryMeshSummaryFileName = [&]() -> const char* {
        if (bAborting) {
            ++iDuringCleanUp;
            qorAbort();
        }
        return "again";
    };
    const int iCode = qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&] {
        fillDatabase();
        bAborting = true;
        qorAbort();  // as a host callback inside the work would
        return 0;
    });
    bAborting = false;
    EXPECT_EQ(iCode, 27);
    EXPECT_GE(iDuringCleanUp, 1);
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    EXPECT_FALSE(qorOperationRunning());

    // The refused request left no abort pending: the next one works.
    EXPECT_EQ(qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&] {
                  fillDatabase();
                  GetMeshDriver()->abort();
                  return 0;
              }),
              27);
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
}

// A host callback reached while an exception unwinds the run (from a
// destructor) asks to abort: throwing there would end the process, so the
// request is held and the run answers 27 all the same.
TEST_F(DriverAbort, ARequestWhileTheRunUnwindsIsHeldAndAnswered)
{
    ASSERT_NE(CreateMeshDriver(&m_zServices), nullptr);
    struct AbortsWhenUnwound {
        ~AbortsWhenUnwound() { qorAbort(); }
    };
    const int iCode = qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&]() -> int {
        fillDatabase();
        const AbortsWhenUnwound zGuard;
        throw Error(15);
    });
    EXPECT_EQ(iCode, 27);
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    EXPECT_FALSE(qorOperationRunning());
}

// The mesh database goes only once the operation has unwound: objects of
// the run still use it while they unwind.
TEST_F(DriverAbort, TheDatabaseOutlivesTheUnwindingOfTheRun)
{
    ASSERT_NE(CreateMeshDriver(&m_zServices), nullptr);
    bool bDatabaseWhileUnwinding = false;
    struct SeesTheDatabase {
        bool* pbSeen;
        ~SeesTheDatabase()
        {
            *pbSeen = CFeWorkSpace::hasInstance() && CFeWorkSpace::getInstance()->queryNodeCount() == 1;
        }
    };
    const int iCode = qorRunStandardFrame(QOR_FRAME_ERROR_ONLY, [&]() -> int {
        fillDatabase();
        const SeesTheDatabase zUser{&bDatabaseWhileUnwinding};
        qorAbort();  // as a host callback inside the work would
        return 0;
    });
    EXPECT_EQ(iCode, 27);
    EXPECT_TRUE(bDatabaseWhileUnwinding);
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
}

TEST_F(DriverAbort, TheClassInterfaceRefusesAReentryDuringTheCleanUp)
{
    // A host of the class interface that aborts outside an operation gets the
    // code itself; its callback's second request during the clean-up does not
    // start a second deletion of the database.
    MeshDriverQOR* pzDriver = CreateMeshDriver(&m_zServices);
    ASSERT_NE(pzDriver, nullptr);
    int iDuringCleanUp = 0;
    m_zHost.debug.on_queryMeshSummaryFileName = [&]() -> const char* {
        ++iDuringCleanUp;
        pzDriver->abort();
        return "again";
    };
    fillDatabase();
    try {
        pzDriver->abort();
        ADD_FAILURE() << "abort returned";
    } catch (const Error& zError) {
        EXPECT_EQ(zError.queryCode(), 27);
    }
    EXPECT_GE(iDuringCleanUp, 1);
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    // Nothing stays pending: the next request throws again.
    m_zHost.debug.on_queryMeshSummaryFileName = nullptr;
    EXPECT_THROW(pzDriver->abort(), Error);
}

}  // namespace
