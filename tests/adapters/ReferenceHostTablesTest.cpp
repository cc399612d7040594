// The reference host served through its callback tables: the adapters over
// those tables answer as the host's objects do, and every entry reaches the
// host's operation of the same name.
#include <gtest/gtest.h>

#include <string>

#include "CallbackTableRows.h"
#include "ReferenceHostTables.h"

using namespace adapters_test;

namespace {

// One row of the parameter table. The plain function pointer hides the adapter and interface
// types, so rows for different tables fit in one array.
struct HostCase {
    const char* pcName;
    void (*pfnRun)(qorhost::ReferenceHost&, const qorhost::ReferenceHostTables&);
};

// The table and host members come in as pointers to members fixed at compile time, which leaves
// each instantiation with the signature of pfnRun.
template <class Adapter, class Iface, class Host, auto TableMember, auto HostMember,
          void (*Defaults)(Iface&), void (*Reaches)(Iface&, qorhost::CallLog&)>
void runHostCase(qorhost::ReferenceHost& zHost, const qorhost::ReferenceHostTables& zTables)
{
    Adapter zAdapter(&(zTables.*TableMember));
    {
        SCOPED_TRACE("answers of a host without overrides");
        Defaults(zAdapter);
    }
    // The host member binds here as the CallLog, so the object that answers the calls also holds
    // the log that is checked. The answers without overrides come first, while the host is still
    // fresh.
    Reaches(zAdapter, zHost.*HostMember);
}

// Short is the row's name and the stem of three identifiers; Member must name a field of the
// tables and of the host alike. The interface is given apart because it need not follow the stem:
// ErrorSupport goes with IErrorHandler, yet yields CQORErrorSupport and
// checkAbsentErrorSupportEntries.
#define QOR_HOST_CASE(Short, Iface, Member)                                                               \
    HostCase                                                                                              \
    {                                                                                                     \
        #Short, &runHostCase<CQOR##Short, TYX::CaeQor::Iface, qorhost::ReferenceHost,                     \
                             &qorhost::ReferenceHostTables::Member, &qorhost::ReferenceHost::Member,      \
                             &checkAbsent##Short##Entries, &checkHostServes##Short##Entries>               \
    }

const HostCase kHostCases[] = {
    QOR_HOST_CASE(VertexSupport, IVertexSupport, vertex),
    QOR_HOST_CASE(EdgeSupport, IEdgeSupport, edge),
    QOR_HOST_CASE(FaceSupport, IFaceSupport, face),
    QOR_HOST_CASE(VolumeSupport, IVolumeSupport, volume),
    QOR_HOST_CASE(MeshVertexSupport, IMeshVertexSupport, meshVertex),
    QOR_HOST_CASE(MeshEdgeSupport, IMeshEdgeSupport, meshEdge),
    QOR_HOST_CASE(MeshFaceSupport, IMeshFaceSupport, meshFace),
    QOR_HOST_CASE(MeshVolumeSupport, IMeshVolumeSupport, meshVolume),
    QOR_HOST_CASE(PatchSupport, IPatchSupport, patch),
    QOR_HOST_CASE(RepairVolumeSupport, IRepairVolumeSupport, repairVolume),
    QOR_HOST_CASE(MeshOptionsSupport, IMeshOptionsSupport, meshOptions),
    QOR_HOST_CASE(DebugSupport, IDebugSupport, debug),
    QOR_HOST_CASE(ErrorSupport, IErrorHandler, errorHandler),
    QOR_HOST_CASE(AnalysisSupport, IAnalysisSupport, analysis),
    QOR_HOST_CASE(ElementSupport, IElementSupport, element),
    QOR_HOST_CASE(HybridMesherSupport, IHybridMesherSupport, hybridMesher),
    QOR_HOST_CASE(BLOptionsSupport, IBLOptionsSupport, blOptions),
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// HostCase; without it a failing parameter is printed as raw bytes.
void PrintTo(const HostCase& zCase, std::ostream* pzOut) { *pzOut << zCase.pcName; }

class HostThroughTables : public testing::TestWithParam<HostCase> {};

// GoogleTest accepts only unique names of letters, digits and underscores here, which the macro's
// stems are.
std::string hostCaseName(const testing::TestParamInfo<HostCase>& zInfo) { return zInfo.param.pcName; }

}  // namespace

TEST_P(HostThroughTables, AnswersAsTheHostObjects)
{
    qorhost::ReferenceHost zHost;
    const qorhost::ReferenceHostTables& zTables = qorhost::serveThroughTables(zHost);
    EXPECT_EQ(qorhost::servedHost(), &zHost);
    GetParam().pfnRun(zHost, zTables);
}

INSTANTIATE_TEST_SUITE_P(ReferenceHost, HostThroughTables, testing::ValuesIn(kHostCases), hostCaseName);

// Overrides of the host reach the library through the tables, converted as
// the table form asks: flags as 1 or 0, questions without their mode.
TEST(HostTables, OverridesAndConversions)
{
    qorhost::ReferenceHost zHost;
    const qorhost::ReferenceHostTables& zTables = qorhost::serveThroughTables(zHost);

    zHost.face.on_queryNumLoops = [](int iFace) { return iFace + 1; };
    zHost.face.on_isPeriodic = [](int iFace) { return iFace == 3; };
    EXPECT_EQ(zTables.face.queryNumLoops(4), 5);
    // The hook answers a bool and the table an int: 3 == 3 becomes 1, 4 == 3 becomes 0.
    EXPECT_EQ(zTables.face.isPeriodic(3), 1);
    EXPECT_EQ(zTables.face.isPeriodic(4), 0);

    zHost.debug.questionAnswer = 6;
    CQORDebugSupport zDebug(&zTables.debug);
    EXPECT_EQ(zDebug.askQuestion("Continue?", 1), 6);
    ASSERT_EQ(zHost.debug.questions.size(), 1u);
    EXPECT_EQ(zHost.debug.questions[0], "Continue?");
    EXPECT_EQ(zHost.debug.questionModes[0], 1);

    zHost.meshEdge.on_getMatchDefinitions = [](int) {
        std::vector<TYX::CaeQor::qorFreeMatchDefinition> aDefinitions(2);
        // The mark sits in byte 127 of the second definition, so a transfer that stops after the
        // first one, or before that byte, fails the check.
        aDefinitions[1].aucData[127] = 9;
        return aDefinitions;
    };
    CQORMeshEdgeSupport zMeshEdge(&zTables.meshEdge);
    const auto aDefinitions = zMeshEdge.getMatchDefinitions(1);
    ASSERT_EQ(aDefinitions.size(), 2u);
    EXPECT_EQ(aDefinitions[1].aucData[127], 9);

    // A second host takes the tables over.
    qorhost::ReferenceHost zOther;
    zOther.face.on_queryNumLoops = [](int) { return 42; };
    qorhost::serveThroughTables(zOther);
    // zTables was taken for zHost, yet the call that gave 5 now gives 42: the tables are shared,
    // and the last host served answers through references taken earlier too.
    EXPECT_EQ(zTables.face.queryNumLoops(4), 42);
}
