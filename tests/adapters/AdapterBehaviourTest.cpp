// What the adapters do beyond one-call forwarding: operations answered from
// other operations or by the adapter itself, gated and required entries,
// outputs cleared before the call, the match-definition copy, and the
// lifecycle of the one instance per class with its services member.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AdapterHarness.h"
#include "CallbackTableRows.h"
#include "CFilledTables.h"
#include "CQORSupportAdapters.h"
#include "SM_alloc.h"
#include "qorServices.h"

using namespace adapters_test;
using TYX::CaeQor::MeshGeomSupportServices;

namespace {

int g_iFacets = 0;
int g_iFacetParameters = 0;
int answerFacets(int) { return g_iFacets; }
int answerFacetParameters(int) { return g_iFacetParameters; }

// A host-side refinement of the face adapter: its own answers to the two
// facet questions.
class CDerivedFaceSupport : public CQORFaceSupport {
public:
    using CQORFaceSupport::CQORFaceSupport;
    bool hasFacets(int faceId) override { return faceId == 7; }
    bool hasFacetParameters(int faceId) override { return faceId == 8; }
};

}  // namespace

// Orders 29 and 30 of the face adapter answer what orders 21 and 20 answer,
// order 30 as 1 or 0, with or without callbacks and in a derived class.
TEST(FaceAdapter, FacetQuestionsFollowTheirOperations)
{
    QOR_TzFaceSupportTable zTable{};
    CQORFaceSupport zAbsent(&zTable);
    EXPECT_FALSE(zAbsent.queryHasFacetParameters(3));
    EXPECT_EQ(zAbsent.queryHasFacets(3), 0);

    zTable.hasFacets = &answerFacets;
    zTable.hasFacetParameters = &answerFacetParameters;
    CQORFaceSupport zPresent(&zTable);
    const int aiAnswers[] = {0, 5, -1};
    for (int iAnswer : aiAnswers) {
        g_iFacets = iAnswer;
        g_iFacetParameters = iAnswer == 0 ? 9 : 0;
        EXPECT_EQ(zPresent.queryHasFacets(3), iAnswer != 0 ? 1 : 0);
        EXPECT_EQ(zPresent.queryHasFacetParameters(3), iAnswer == 0);
    }

    CDerivedFaceSupport zDerived(&zTable);
    g_iFacets = 1;
    g_iFacetParameters = 1;
    EXPECT_EQ(zDerived.queryHasFacets(7), 1);
    EXPECT_EQ(zDerived.queryHasFacets(8), 0);
    EXPECT_TRUE(zDerived.queryHasFacetParameters(8));
    EXPECT_FALSE(zDerived.queryHasFacetParameters(7));
}

// Mesh-options order 21 answers 0 and debug order 30 answers true without
// calling anything, whatever the tables hold.
TEST(ServiceAdapters, OwnAnswersCallNoEntry)
{
    for (int iPass = 0; iPass < 2; ++iPass) {
        QOR_TzMeshOptionsSupportTable zOptions{};
        QOR_TzDebugSupportTable zDebug{};
        if (iPass == 1) {
            recordEveryMeshOptionsSupportEntry(zOptions);
            recordEveryDebugSupportEntry(zDebug);
        }
        CQORMeshOptionsSupport zOptionsAdapter(&zOptions);
        CQORDebugSupport zDebugAdapter(&zDebug);
        calls().clear();
        EXPECT_EQ(zOptionsAdapter.queryOptionValue21(), 0);
        EXPECT_TRUE(zDebugAdapter.allowPatchQualityPasses(nullptr));
        EXPECT_TRUE(calls().empty());
    }
    CQORMeshOptionsSupport zNoTable(nullptr);
    CQORDebugSupport zNoDebugTable(nullptr);
    EXPECT_EQ(zNoTable.queryOptionValue21(), 0);
    EXPECT_TRUE(zNoDebugTable.allowPatchQualityPasses(nullptr));
}

namespace {

int g_iGateCalls = 0;
bool entitySizePair(int, double*, double*) { ++g_iGateCalls; return true; }
bool entityRecord(int, void*) { ++g_iGateCalls; return true; }
int reportText(const char*) { ++g_iGateCalls; return 1; }
int reportValue(int, const char*) { ++g_iGateCalls; return 4; }
int reservedA(double, void*, double) { ++g_iGateCalls; return 5; }
int reservedB(int, int, int, void*) { ++g_iGateCalls; return 6; }

}  // namespace

// Gated entries are called only when their gate is given; a gate without
// the gated entry answers the default instead of calling through null.
TEST(ServiceAdapters, GatedEntriesNeedTheirGate)
{
    QOR_TzMeshOptionsSupportTable zOptions{};
    zOptions.queryEntityRecord = &entityRecord;
    QOR_TzDebugSupportTable zDebug{};
    zDebug.printReportValue = &reportValue;
    zDebug.reservedOperationA = &reservedA;
    zDebug.reservedOperationB = &reservedB;
    CQORMeshOptionsSupport zOptionsAdapter(&zOptions);
    CQORDebugSupport zDebugAdapter(&zDebug);

    g_iGateCalls = 0;
    EXPECT_FALSE(zOptionsAdapter.queryEntityRecord(1, nullptr));
    EXPECT_EQ(zDebugAdapter.printReportValue(3, "label"), 0);
    EXPECT_EQ(zDebugAdapter.reservedOperationA(1.0, nullptr, 2.0), 0);
    EXPECT_EQ(zDebugAdapter.reservedOperationB(1, 2, 3, nullptr), 0);
    EXPECT_EQ(g_iGateCalls, 0);

    zOptions.queryEntitySizePair = &entitySizePair;
    zDebug.printReportText = &reportText;
    EXPECT_TRUE(zOptionsAdapter.queryEntityRecord(1, nullptr));
    EXPECT_EQ(zDebugAdapter.printReportValue(3, "label"), 4);
    EXPECT_EQ(zDebugAdapter.reservedOperationA(1.0, nullptr, 2.0), 5);
    EXPECT_EQ(zDebugAdapter.reservedOperationB(1, 2, 3, nullptr), 6);
    EXPECT_EQ(g_iGateCalls, 4);

    // Gate given, gated entries left out: defaults, no call through null.
    zOptions.queryEntityRecord = nullptr;
    zDebug.printReportValue = nullptr;
    zDebug.reservedOperationA = nullptr;
    zDebug.reservedOperationB = nullptr;
    EXPECT_FALSE(zOptionsAdapter.queryEntityRecord(1, nullptr));
    EXPECT_EQ(zDebugAdapter.printReportValue(3, "label"), 0);
    EXPECT_EQ(zDebugAdapter.reservedOperationA(1.0, nullptr, 2.0), 0);
    EXPECT_EQ(zDebugAdapter.reservedOperationB(1, 2, 3, nullptr), 0);
}

// The two entries a host must supply answer the default when left out.
TEST(Adapters, RequiredEntriesLeftOutGiveTheDefault)
{
    QOR_TzMeshEdgeSupportTable zEdge{};
    QOR_TzMeshOptionsSupportTable zOptions{};
    CQORMeshEdgeSupport zEdgeAdapter(&zEdge);
    CQORMeshOptionsSupport zOptionsAdapter(&zOptions);
    EXPECT_EQ(zEdgeAdapter.queryElementOrder(4), 0);
    EXPECT_EQ(zOptionsAdapter.queryMidnodeCurvingOption(), 0);
}

// The mesh-options defaults a host gets from a table of nulls.
TEST(ServiceAdapters, MeshOptionDefaults)
{
    QOR_TzMeshOptionsSupportTable zOptions{};
    CQORMeshOptionsSupport z(&zOptions);
    EXPECT_EQ(z.queryElementShape(), 3);
    EXPECT_EQ(z.queryElementOrder(), 1);
    EXPECT_EQ(z.queryMesherOption(), -1);
    EXPECT_EQ(z.queryCleanerOption(), -1);
    EXPECT_EQ(z.querySmoothingOption(), -1);
    EXPECT_EQ(z.querySizeControlOption(), -1);
    EXPECT_EQ(z.queryBetaShockCorrectionThreshold(), 1.3);
    EXPECT_EQ(z.queryNumPointsOnCircle(), 22);
    EXPECT_TRUE(z.queryEdgeDiscontinuity());
}

namespace {

int g_iSeen = -99;
double g_dSeen = -99.0;
int filletCount(int, int* piOut) { g_iSeen = piOut ? *piOut : -98; return 2; }
int periodicAnswer(int, double* pdOut) { g_dSeen = *pdOut; return 3; }

}  // namespace

// The mesh-face adapter clears two outputs before the host sees them; the
// host that writes nothing leaves the caller a cleared value.
TEST(MeshFaceAdapter, ClearsOutputsBeforeTheCall)
{
    QOR_TzMeshFaceSupportTable zTable{};
    zTable.queryFilletElementCount = &filletCount;
    zTable.queryPeriodicAnswer = &periodicAnswer;
    CQORMeshFaceSupport z(&zTable);

    int iOut = -1;
    EXPECT_EQ(z.queryFilletElementCount(5, &iOut), 2);
    EXPECT_EQ(g_iSeen, 0);
    EXPECT_EQ(iOut, 0);
    EXPECT_EQ(z.queryFilletElementCount(5, nullptr), 2);
    EXPECT_EQ(g_iSeen, -98);

    double dOut = 4.5;
    EXPECT_EQ(z.queryPeriodicAnswer(5, &dOut), 3);
    EXPECT_EQ(g_dSeen, 0.0);
    EXPECT_EQ(dOut, 0.0);
}

namespace {

unsigned char g_aucRecords[3 * 128];
QOR_TzFreeMatchDefinitionRange matchDefinitions(int iEdge)
{
    QOR_TzFreeMatchDefinitionRange zRange{};
    if (iEdge == 1) {
        zRange.pucFirst = g_aucRecords;
        zRange.pucLast = g_aucRecords + sizeof(g_aucRecords);
    } else if (iEdge == 2) {
        zRange.pucFirst = g_aucRecords + 128;  // reversed: nothing
        zRange.pucLast = g_aucRecords;
    }
    return zRange;
}

}  // namespace

// Free-match definitions: copied record by record from the host's range; an
// empty, reversed or absent range gives none.
TEST(MeshEdgeAdapter, CopiesMatchDefinitions)
{
    for (size_t i = 0; i < sizeof(g_aucRecords); ++i)
        g_aucRecords[i] = static_cast<unsigned char>(i * 7);
    QOR_TzMeshEdgeSupportTable zTable{};
    CQORMeshEdgeSupport z(&zTable);
    EXPECT_TRUE(z.getMatchDefinitions(1).empty());

    zTable.getMatchDefinitions = &matchDefinitions;
    const auto aDefinitions = z.getMatchDefinitions(1);
    ASSERT_EQ(aDefinitions.size(), 3u);
    EXPECT_EQ(0, std::memcmp(aDefinitions.data(), g_aucRecords, sizeof(g_aucRecords)));
    EXPECT_TRUE(z.getMatchDefinitions(2).empty());
    EXPECT_TRUE(z.getMatchDefinitions(3).empty());
}

namespace {

// A services record whose members all point somewhere.
struct FilledServices {
    MeshGeomSupportServices zRecord;
    char acDummy[21];
    FilledServices()
    {
        auto** ppvMembers = reinterpret_cast<void**>(&zRecord);
        for (int i = 0; i < 21; ++i)
            ppvMembers[i] = &acDummy[i];
    }
    int countNull() const
    {
        auto* const* ppvMembers = reinterpret_cast<void* const*>(&zRecord);
        int n = 0;
        for (int i = 0; i < 21; ++i)
            n += ppvMembers[i] == nullptr;
        return n;
    }
};

}  // namespace

// install replaces the one instance of its class and clears only its own
// member of the installed record; uninstall without an instance only clears.
TEST(AdapterLifecycle, InstallAndUninstallClearOnlyTheirMember)
{
    FilledServices zServices;
    qorServices::set(&zServices.zRecord);
    QOR_TzFaceSupportTable zTable{};

    CQORFaceSupport* pzFirst = CQORFaceSupport::install(&zTable);
    ASSERT_NE(pzFirst, nullptr);
    EXPECT_EQ(CQORFaceSupport::queryInstance(), pzFirst);
    EXPECT_EQ(pzFirst->queryTable(), &zTable);
    EXPECT_EQ(zServices.zRecord.pzFaceSupport, nullptr);
    EXPECT_EQ(zServices.countNull(), 1);

    zServices.zRecord.pzFaceSupport = pzFirst;
    CQORFaceSupport* pzSecond = CQORFaceSupport::install(&zTable);
    ASSERT_NE(pzSecond, nullptr);
    EXPECT_EQ(CQORFaceSupport::queryInstance(), pzSecond);
    EXPECT_EQ(zServices.zRecord.pzFaceSupport, nullptr);
    EXPECT_EQ(zServices.countNull(), 1);

    CQORFaceSupport::uninstall();
    EXPECT_EQ(CQORFaceSupport::queryInstance(), nullptr);

    // No instance: only the member is cleared.
    zServices.zRecord.pzDebugSupport = reinterpret_cast<TYX::CaeQor::IDebugSupport*>(&zServices.acDummy[0]);
    CQORDebugSupport::uninstall();
    EXPECT_EQ(zServices.zRecord.pzDebugSupport, nullptr);
    EXPECT_EQ(zServices.countNull(), 2);

    // Without a services record nothing is cleared and nothing fails.
    qorServices::clear();
    ASSERT_NE(CQORVertexSupport::install(nullptr), nullptr);
    CQORVertexSupport::uninstall();
    EXPECT_EQ(CQORVertexSupport::queryInstance(), nullptr);
}

// An allocation failure leaves the class without an instance.
TEST(AdapterLifecycle, AllocationFailureGivesNoInstance)
{
    QOR_TzDebugSupportTable zTable{};
    ASSERT_NE(CQORDebugSupport::install(&zTable), nullptr);
    SM_test_fail_allocation_after(1);
    EXPECT_EQ(CQORDebugSupport::install(&zTable), nullptr);
    EXPECT_EQ(CQORDebugSupport::queryInstance(), nullptr);
    SM_test_fail_allocation_after(0);
}

// Tables filled by a C translation unit: every entry is set, and each
// adapter reaches the C functions.
TEST(CTables, FilledFromCReachTheirCallbacks)
{
    QOR_TzCFilledTables zTables{};
    qorCTestFilledTables(&zTables);
    auto* const* ppvTables = reinterpret_cast<const void* const*>(&zTables);
    const size_t aiSizes[] = {sizeof(QOR_TzVertexSupportTable), sizeof(QOR_TzEdgeSupportTable),
                              sizeof(QOR_TzFaceSupportTable), sizeof(QOR_TzVolumeSupportTable),
                              sizeof(QOR_TzMeshVertexSupportTable), sizeof(QOR_TzMeshEdgeSupportTable),
                              sizeof(QOR_TzMeshFaceSupportTable), sizeof(QOR_TzMeshVolumeSupportTable),
                              sizeof(QOR_TzPatchSupportTable), sizeof(QOR_TzRepairVolumeSupportTable),
                              sizeof(QOR_TzMeshOptionsSupportTable), sizeof(QOR_TzDebugSupportTable),
                              sizeof(QOR_TzErrorSupportTable), sizeof(QOR_TzAnalysisSupportTable),
                              sizeof(QOR_TzElementSupportTable), sizeof(QOR_TzHybridMesherSupportTable),
                              sizeof(QOR_TzBLOptionsSupportTable)};
    static_assert(sizeof(QOR_TzCFilledTables) == sizeof(aiSizes), "one pointer per table");
    for (size_t iTable = 0; iTable < 17; ++iTable) {
        ASSERT_NE(ppvTables[iTable], nullptr);
        const auto* ppvEntries = static_cast<const void* const*>(ppvTables[iTable]);
        for (size_t iEntry = 0; iEntry < aiSizes[iTable] / 8; ++iEntry)
            EXPECT_NE(ppvEntries[iEntry], nullptr) << "table " << iTable << " entry " << iEntry;
    }

    struct Probe {
        int iTable, iEntry;
        void (*pfnCall)(const QOR_TzCFilledTables&);
    };
    const Probe aProbes[] = {
        {0, 1, [](const QOR_TzCFilledTables& z) { CQORVertexSupport(z.pzVertexSupport).queryUserId(1); }},
        {1, 14, [](const QOR_TzCFilledTables& z) { CQOREdgeSupport(z.pzEdgeSupport).queryUserId(1); }},
        {2, 23, [](const QOR_TzCFilledTables& z) { CQORFaceSupport(z.pzFaceSupport).queryHasFacets(1); }},
        {3, 1, [](const QOR_TzCFilledTables& z) { CQORVolumeSupport(z.pzVolumeSupport).queryFaceIds(1, nullptr); }},
        {4, 2, [](const QOR_TzCFilledTables& z) { CQORMeshVertexSupport(z.pzMeshVertexSupport).queryFrozenNodeLabel(1, nullptr); }},
        {5, 11, [](const QOR_TzCFilledTables& z) { CQORMeshEdgeSupport(z.pzMeshEdgeSupport).getMatchDefinitions(1); }},
        {6, 38, [](const QOR_TzCFilledTables& z) { CQORMeshFaceSupport(z.pzMeshFaceSupport).getDependencyRecord(1, nullptr); }},
        {7, 14, [](const QOR_TzCFilledTables& z) { CQORMeshVolumeSupport(z.pzMeshVolumeSupport).queryOmegaWeight(-1.0); }},
        {8, 3, [](const QOR_TzCFilledTables& z) { CQORPatchSupport(z.pzPatchSupport).queryPatchGrowthRate(nullptr); }},
        {9, 4, [](const QOR_TzCFilledTables& z) { CQORRepairVolumeSupport(z.pzRepairVolumeSupport).queryNumLayers(1); }},
        {10, 69, [](const QOR_TzCFilledTables& z) { CQORMeshOptionsSupport(z.pzMeshOptionsSupport).querySliverFaceOption(); }},
        {11, 18, [](const QOR_TzCFilledTables& z) { CQORDebugSupport(z.pzDebugSupport).askQuestion("q", 1); }},
        {12, 2, [](const QOR_TzCFilledTables& z) { CQORErrorSupport(z.pzErrorSupport).askYesNo(1, 2, 3); }},
        {13, 11, [](const QOR_TzCFilledTables& z) { CQORAnalysisSupport(z.pzAnalysisSupport).queryLockedFaces(nullptr); }},
        {14, 0, [](const QOR_TzCFilledTables& z) { CQORElementSupport(z.pzElementSupport).queryJacobianFailure(1, nullptr, true); }},
        {15, 4, [](const QOR_TzCFilledTables& z) { CQORHybridMesherSupport(z.pzHybridMesherSupport).queryCoordinateSystem(nullptr, nullptr, nullptr); }},
        {16, 7, [](const QOR_TzCFilledTables& z) { CQORBLOptionsSupport(z.pzBLOptionsSupport).queryBoolOption5(); }},
    };
    for (const Probe& zProbe : aProbes) {
        qorCTestLastTable = -1;
        qorCTestLastEntry = -1;
        zProbe.pfnCall(zTables);
        EXPECT_EQ(qorCTestLastTable, zProbe.iTable);
        EXPECT_EQ(qorCTestLastEntry, zProbe.iEntry);
    }
}
