// The exported support bases: the order of their operations in the dispatch
// table and copying through a derived host class.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "qor/qor.h"

using namespace TYX::CaeQor;

// Pins the dispatch-table layout of the exported interfaces and how host classes derived from them
// behave. Under the Itanium ABI, slotOf turns a pointer to a virtual member into its table slot,
// and the order tests compare that slot with a fixed number. The other tests build on every
// platform: they copy, assign and delete small host classes through their bases, check that two
// face queries fall back on the basic ones, and call this C function, whose C linkage lets the
// name resolve to a definition compiled as C.
extern "C" int qorTestPublicHeaderCompilesAsC(void);

namespace {

#if defined(__GNUC__) && !defined(_WIN32)
// Dispatch-table slot of a virtual operation under the Itanium C++ ABI: a
// pointer to a virtual member holds 1 + the slot's byte offset.  The
// destructor takes slots 0 and 1, so an operation of order k (the destructor
// being order 1) sits in slot k.
template <class T, class F>
std::ptrdiff_t slotOf(F T::*member)
{
    // Mirrors the two words of a member function pointer in this ABI: the function word, then the
    // adjustment to the object pointer. Only the first is used.
    struct Representation {
        std::ptrdiff_t ptr;
        std::ptrdiff_t adj;
    } rep;
    // memcpy fills rep completely only if both sizes agree; a compiler with another representation
    // stops here instead of giving wrong slots.
    static_assert(sizeof(member) == sizeof(rep));
    std::memcpy(&rep, &member, sizeof(rep));
    // With 8-byte pointers, an operation of order 2 lies at byte offset 16, so ptr holds 17 and
    // (17 - 1) / 8 gives slot 2.
    return (rep.ptr - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}
// The member must be written with its class, since & is put straight before it, and must not be
// overloaded, or slotOf could not deduce its type.
#define QOR_EXPECT_ORDER(member, order) EXPECT_EQ(slotOf(&member), order) << #member
#endif

}  // namespace

#if defined(__GNUC__) && !defined(_WIN32)
TEST(SupportBases, DebugSupportOperationsKeepTheirOrder)
{
    // Orders left out are covered only in part. An operation inserted at 5 or 6 moves
    // isExtraDebugOn away from 7 and fails, but exchanging the operations at 5 and 6 would pass.
    QOR_EXPECT_ORDER(IDebugSupport::queryDebugLevel, 2);
    QOR_EXPECT_ORDER(IDebugSupport::setDebugLevel, 3);
    QOR_EXPECT_ORDER(IDebugSupport::isShowResultsOn, 4);
    QOR_EXPECT_ORDER(IDebugSupport::isExtraDebugOn, 7);
    QOR_EXPECT_ORDER(IDebugSupport::queryReportTiming, 8);
    QOR_EXPECT_ORDER(IDebugSupport::displayNodes3D, 9);
    QOR_EXPECT_ORDER(IDebugSupport::displayPolyline, 13);
    QOR_EXPECT_ORDER(IDebugSupport::writeProgressText, 16);
    QOR_EXPECT_ORDER(IDebugSupport::isAbortRequested, 18);
    QOR_EXPECT_ORDER(IDebugSupport::printText, 19);
    QOR_EXPECT_ORDER(IDebugSupport::askQuestion, 20);
    QOR_EXPECT_ORDER(IDebugSupport::queryModelName, 21);
    QOR_EXPECT_ORDER(IDebugSupport::queryXmlSummaryFileName, 24);
    QOR_EXPECT_ORDER(IDebugSupport::printReportValue, 26);
    QOR_EXPECT_ORDER(IDebugSupport::keepNodeScratchData, 29);
    QOR_EXPECT_ORDER(IDebugSupport::allowPatchQualityPasses, 30);
}

TEST(SupportBases, LastOperationOfEachInterfaceMatchesItsCount)
{
    // One slot per interface, at its end, catches an operation added or removed anywhere before
    // it. Here order 3 leaves room for one operation between the destructor and queryCoordinates.
    // An operation appended after the checked one moves no slot and is not noticed.
    QOR_EXPECT_ORDER(IVertexSupport::queryCoordinates, 3);
    QOR_EXPECT_ORDER(IEdgeSupport::queryIndicator, 16);
    QOR_EXPECT_ORDER(IFaceSupport::queryHasFacets, 30);
    QOR_EXPECT_ORDER(IFaceSupport::queryHasFacetParameters, 29);
    QOR_EXPECT_ORDER(IVolumeSupport::queryFaceIds, 4);
    QOR_EXPECT_ORDER(IMeshVertexSupport::queryFrozenNodeLabel, 4);
    QOR_EXPECT_ORDER(IMeshEdgeSupport::getEdgeSettingsEx, 36);
    QOR_EXPECT_ORDER(IMeshFaceSupport::queryFilletSizeOption, 48);
    QOR_EXPECT_ORDER(IMeshFaceSupport::querySideElementSize, 49);
    QOR_EXPECT_ORDER(IMeshVolumeSupport::getBoundingVolumes, 22);
    QOR_EXPECT_ORDER(IPatchSupport::getLockedNodePairs, 7);
    QOR_EXPECT_ORDER(IRepairVolumeSupport::queryNumLayers, 6);
    QOR_EXPECT_ORDER(IAnalysisSupport::queryLockedFaces, 13);
    QOR_EXPECT_ORDER(IErrorHandler::reportFatalError, 2);
    QOR_EXPECT_ORDER(IErrorHandler::askYesNo, 4);
    QOR_EXPECT_ORDER(IElementSupport::queryElementVectors, 7);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::querySliverFaceOption, 72);
    QOR_EXPECT_ORDER(IHybridMesherSupport::queryFurtherSettings, 7);
    QOR_EXPECT_ORDER(IBLOptionsSupport::queryBoolOption5, 9);
    QOR_EXPECT_ORDER(IAmSupport::queryBoundingVolumeControlId, 13);
    QOR_EXPECT_ORDER(IAmSupportMeshingSupport::querySupportsOffsetOption, 11);
    QOR_EXPECT_ORDER(IVoxelizerSupport::queryFlags, 6);
    QOR_EXPECT_ORDER(IMeshingFromFacetsSupport::queryRemesherOption2, 27);
    QOR_EXPECT_ORDER(IPxbLibraryLoader::getDispatchTableFunction, 3);
}

TEST(SupportBases, MeshOptionsOperationsKeepTheirOrder)
{
    // Samples spread through a long table narrow down where a shift began: if 16 holds and 22
    // fails, the change lies after querySizeControlOption and no later than queryLastNodeLabel.
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryElementShape, 3);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryMidnodeCurvingOption, 5);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryCleanerOption, 7);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryMesherOption, 11);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::querySizeControlOption, 16);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryLastNodeLabel, 22);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryEdgeDiscontinuity, 27);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryPatchJacobianRatioThreshold, 38);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryVolumeMeshMethod, 47);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryInterpolationOption, 52);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryElementSizeMeasure, 61);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryEntityRecord, 65);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryNumPointsOnCircle, 67);
    QOR_EXPECT_ORDER(IMeshOptionsSupport::queryHostPatchMode, 71);
}
#endif

namespace {

// A host implementation with state of its own, derived from an exported base.
class CountingErrorHandler : public IErrorHandler {
public:
    // Returns to the caller like a warning does, so a test can go on and read the stored code.
    // Both report functions share one counter.
    void reportFatalError(int code, int, int) override { m_iLastCode = code; ++m_iReports; }
    void reportWarning(int code, int, int) override { m_iLastCode = code; ++m_iReports; }
    int askYesNo(int, int, int) override { return m_iAnswer; }

    int m_iLastCode = 0;
    int m_iReports = 0;
    int m_iAnswer = 6;
};

class FixedVertexSupport : public IVertexSupport {
public:
    explicit FixedVertexSupport(double x) : m_dX(x) {}
    // The answer depends on a member of the derived class, so it reveals whether a copy carried
    // that state along.
    int queryUserId(int vertexId) override { return vertexId + m_iOffset; }
    void queryCoordinates(int, double* xyz) override
    {
        // Writes three values, so the caller's array must hold at least three doubles.
        xyz[0] = m_dX;
        xyz[1] = 0.0;
        xyz[2] = 0.0;
    }
    int m_iOffset = 100;
    double m_dX;
};

}  // namespace

TEST(SupportBases, DerivedHostsCopyAndAssignThroughTheExportedBases)
{
    FixedVertexSupport first(1.5);
    // Differs from the default of 100: a copy that lost this value would answer 103 for vertex 3
    // instead of 3 + 7 = 10.
    first.m_iOffset = 7;
    FixedVertexSupport copy(first);
    // Starts at 0.0, so the 1.5 read back below can come only from the assignment.
    FixedVertexSupport assigned(0.0);
    assigned = first;

    // The casts make the calls go through the base type, as a library holding only the interface
    // would make them.
    for (IVertexSupport* support : {static_cast<IVertexSupport*>(&copy),
                                    static_cast<IVertexSupport*>(&assigned)}) {
        double xyz[3] = {};
        support->queryCoordinates(3, xyz);
        EXPECT_EQ(xyz[0], 1.5);
        EXPECT_EQ(support->queryUserId(3), 10);
    }

    CountingErrorHandler handler;
    handler.reportFatalError(12, 1, 5);
    CountingErrorHandler handlerCopy(handler);
    CountingErrorHandler handlerAssigned;
    handlerAssigned = handler;
    IErrorHandler* base = &handlerAssigned;
    // The assigned handler took over one report and now counts a second, giving 2. The copy made
    // earlier keeps code 12, which shows that the objects share no state.
    base->reportWarning(40, 3, 2);
    EXPECT_EQ(handlerCopy.m_iLastCode, 12);
    EXPECT_EQ(handlerAssigned.m_iReports, 2);
    EXPECT_EQ(base->askYesNo(0, 0, 0), 6);
}

TEST(SupportBases, DeletingThroughTheBaseRunsTheHostDestructor)
{
    // Static because a member function of a local class cannot use an automatic variable of the
    // enclosing function.
    static int destroyed = 0;
    struct Tracked : FixedVertexSupport {
        Tracked() : FixedVertexSupport(0.0) {}
        ~Tracked() override { ++destroyed; }
    };
    IVertexSupport* support = new Tracked;
    // The static type is the interface, so ~Tracked runs only because the base destructor is
    // virtual.
    delete support;
    EXPECT_EQ(destroyed, 1);
}

TEST(SupportBases, FaceSupportFacetQueriesFollowTheBasicAnswersUnlessOverridden)
{
    // Leaves queryHasFacets and queryHasFacetParameters without an override, so the calls below
    // reach the versions of the base.
    struct Faces : IFaceSupport {
        int queryUserId(int id) override { return id; }
        bool isPeriodic(int) override { return false; }
        bool isFillet(int) override { return false; }
        int queryNumLoops(int) override { return 0; }
        int queryLoopIds(int, int*) override { return 0; }
        int queryLoopEdgeCount(int, int) override { return 0; }
        int queryLoopEdges(int, int, int*, int*) override { return 0; }
        int queryNumLoopEdges(int) override { return 0; }
        int queryAllLoopEdges(int, int*) override { return 0; }
        int querySurfaceType(int) override { return 4; }
        int queryHostFaceData1(int, void*, void*) override { return -1; }
        int queryHostFaceData2(int, void*, void*) override { return -1; }
        int queryHostFaceData3(int, void*, void*) override { return -1; }
        void* queryHostFaceData4(int) override { return nullptr; }
        int queryHostFaceData5(int, void*) override { return -1; }
        int queryHostFaceData6(int, int, void*, void*) override { return -1; }
        int queryHostFaceData7(int, int, void*, void*) override { return -1; }
        int queryHostFaceData8(int, int, void*, void*, void*) override { return -1; }
        // Yes for face 2 only, while hasFacetParameters says yes for face 3 only; a base query
        // that asked the wrong one of the two would give the opposite answer for both faces.
        bool hasFacets(int faceId) override { return faceId == 2; }
        bool hasFacetParameters(int faceId) override { return faceId == 3; }
        int queryNumFacetNodes(int) override { return 0; }
        int queryFacetNodes(int, int*, double*, double*, double*) override { return -1; }
        int queryNumFacets(int) override { return 0; }
        int queryFacets(int, int*) override { return -1; }
        int queryFacetMesh(int, int*, int*, int*, double*, int) override { return -1; }
        int queryFacetNodeCurvatures(int, int*, double*, double*, double*, double*, double*,
                                     double*) override { return 0; }
        int queryHostFaceData9(int, int, void*) override { return 0; }
    } faces;
    IFaceSupport& support = faces;
    EXPECT_TRUE(support.queryHasFacets(2));
    EXPECT_FALSE(support.queryHasFacets(3));
    EXPECT_TRUE(support.queryHasFacetParameters(3));
    EXPECT_FALSE(support.queryHasFacetParameters(2));
}

TEST(SupportBases, PublicHeaderCompilesAsC)
{
    EXPECT_EQ(qorTestPublicHeaderCompilesAsC(), 1);
}
