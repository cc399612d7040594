// Callback-table adapters of the service supports: mesh options, debug,
// error handler, analysis, element, hybrid mesher and boundary-layer options.
#include "CQORSupportAdapters.h"

// ---------------------------------------------------------------- CQORMeshOptionsSupport

double CQORMeshOptionsSupport::queryOptionValue2()
{
    // The const local lives only inside the if, so the pointer tested is the pointer called. The
    // same shape recurs in almost every method below. When copying it, change the member pointer
    // too: queryElementShape and queryElementOrder could swap entries and still compile, because
    // both calls take no argument and yield an int.
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryOptionValue2))
        return pfn();
    // A host entry may also return -1.0, and the caller sees no difference between that and a null
    // entry.
    return -1.0;
}

int CQORMeshOptionsSupport::queryElementShape()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryElementShape))
        return pfn();
    return 3;
}

// Falls back to 1, the same order that queryHexaOrder and queryBoundaryLayerElementOrder report
// when their entries are null. Change the three together if they are to go on agreeing for a host
// that fills none of them.
int CQORMeshOptionsSupport::queryElementOrder()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryElementOrder))
        return pfn();
    return 1;
}

int CQORMeshOptionsSupport::queryMidnodeCurvingOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryMidnodeCurvingOption))
        return pfn();
    return 0;
}

int CQORMeshOptionsSupport::queryOptionValue6()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryOptionValue6))
        return pfn();
    return 0;
}

// From here to queryOptionValue18 a null entry gives -1, or -1.0 for a double, whereas the two
// options just above give 0. Callers therefore cannot use one common test for an absent value.
int CQORMeshOptionsSupport::queryCleanerOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryCleanerOption))
        return pfn();
    return -1;
}

int CQORMeshOptionsSupport::querySmoothingOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::querySmoothingOption))
        return pfn();
    return -1;
}

int CQORMeshOptionsSupport::queryStraightEdgeOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryStraightEdgeOption))
        return pfn();
    return -1;
}

int CQORMeshOptionsSupport::queryOptionValue10()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryOptionValue10))
        return pfn();
    return -1;
}

int CQORMeshOptionsSupport::queryMesherOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryMesherOption))
        return pfn();
    return -1;
}

int CQORMeshOptionsSupport::queryOptionValue12()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryOptionValue12))
        return pfn();
    return -1;
}

int CQORMeshOptionsSupport::queryMultiblockOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryMultiblockOption))
        return pfn();
    return -1;
}

int CQORMeshOptionsSupport::queryOptionValue14()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryOptionValue14))
        return pfn();
    return -1;
}

int CQORMeshOptionsSupport::queryFlatteningOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryFlatteningOption))
        return pfn();
    return -1;
}

int CQORMeshOptionsSupport::querySizeControlOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::querySizeControlOption))
        return pfn();
    return -1;
}

double CQORMeshOptionsSupport::queryMinElementSizeRatio()
{
    // The ratio is passed through without a range check, and the fallback is negative. Code that
    // multiplies by it has to test the sign first: with a size of 2.0, the fallback would produce
    // -2.0.
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryMinElementSizeRatio))
        return pfn();
    return -1.0;
}

int CQORMeshOptionsSupport::queryOptionValue18()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryOptionValue18))
        return pfn();
    return -1;
}

// Reduces the host's answer to exactly 0 or 1, so callers may compare with 1. A host value of 4 or
// of -1 comes back as 1, and only 0 stays 0.
int CQORMeshOptionsSupport::queryQualityCheckOverride()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryQualityCheckOverride))
        return pfn() != 0 ? 1 : 0;
    return 0;
}

// With a null entry the four outputs keep whatever they held, and the void return gives no hint of
// it, so callers have to initialise them first. The entry is separate from the one behind
// queryQualityCheckOverride, so a 1 from that method does not show that values will be written
// here.
void CQORMeshOptionsSupport::queryQualityCheckOverrideValues(double* first, double* second, double* third,
                                                             double* fourth)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryQualityCheckOverrideValues)) {
        pfn(first, second, third, fourth);
        return;
    }
}

// Answers 0 without consulting the table, so nothing the host supplies changes this result. The
// method is still needed because the interface declares it.
int CQORMeshOptionsSupport::queryOptionValue21()
{
    return 0;
}

int CQORMeshOptionsSupport::queryLastNodeLabel()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryLastNodeLabel))
        return pfn();
    return 0;
}

int CQORMeshOptionsSupport::queryLastElementLabel()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryLastElementLabel))
        return pfn();
    return 0;
}

// The return value has to be tested before warp or jacobian is read: with a null entry the result
// is false and neither output is touched. Both pointers go to the host entry unchecked.
bool CQORMeshOptionsSupport::queryWarpJacobianCheck(double* warp, double* jacobian)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryWarpJacobianCheck))
        return pfn(warp, jacobian);
    return false;
}

bool CQORMeshOptionsSupport::queryQualityCorrection()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryQualityCorrection))
        return pfn();
    return false;
}

// Shares the contract of queryWarpJacobianCheck: on a null entry count is left as it was. It does
// not look at the queryQualityCorrection entry, so the on/off answer and the count can come from a
// table that fills only one of them.
bool CQORMeshOptionsSupport::queryQualityCorrectionCount(int* count)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryQualityCorrectionCount))
        return pfn(count);
    return false;
}

// A null entry means true here, while queryQualityCorrection and queryQualityChecks on either side
// mean false. A host that leaves its table blank therefore gets this option switched on.
bool CQORMeshOptionsSupport::queryEdgeDiscontinuity()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryEdgeDiscontinuity))
        return pfn();
    return true;
}

bool CQORMeshOptionsSupport::queryQualityChecks()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryQualityChecks))
        return pfn();
    return false;
}

// This and the threshold queries down to queryPatchJacobianRatioThreshold work alike: the bool
// comes from the host, and a null entry yields false with value unwritten. Because their
// signatures match, a wrong member pointer in one of them compiles and silently delivers another
// limit.
bool CQORMeshOptionsSupport::queryAspectRatioThreshold(double* value)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryAspectRatioThreshold))
        return pfn(value);
    return false;
}

bool CQORMeshOptionsSupport::queryJacobianRatioThreshold(double* value)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryJacobianRatioThreshold))
        return pfn(value);
    return false;
}

bool CQORMeshOptionsSupport::queryQuadSkewThreshold(double* value)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryQuadSkewThreshold))
        return pfn(value);
    return false;
}

bool CQORMeshOptionsSupport::queryQuadTaperThreshold(double* value)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryQuadTaperThreshold))
        return pfn(value);
    return false;
}

// Uses its own entry, separate from the one read by queryWarpJacobianCheck, so the two can give
// different warp figures for the same host.
bool CQORMeshOptionsSupport::queryWarpThreshold(double* value)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryWarpThreshold))
        return pfn(value);
    return false;
}

bool CQORMeshOptionsSupport::queryMaxQuadAngleThreshold(double* value)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryMaxQuadAngleThreshold))
        return pfn(value);
    return false;
}

bool CQORMeshOptionsSupport::queryMinQuadAngleThreshold(double* value)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryMinQuadAngleThreshold))
        return pfn(value);
    return false;
}

bool CQORMeshOptionsSupport::queryMaxTriAngleThreshold(double* value)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryMaxTriAngleThreshold))
        return pfn(value);
    return false;
}

bool CQORMeshOptionsSupport::queryMinTriAngleThreshold(double* value)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryMinTriAngleThreshold))
        return pfn(value);
    return false;
}

bool CQORMeshOptionsSupport::queryPatchJacobianRatioThreshold(double* value)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryPatchJacobianRatioThreshold))
        return pfn(value);
    return false;
}

// The fallback is 0.0, as in querySmallFeatureFactor, and not the -1.0 of
// queryMinElementSizeRatio. A check for a negative number does not detect the null entry here.
double CQORMeshOptionsSupport::queryBodyAbstractionTolerance()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryBodyAbstractionTolerance))
        return pfn();
    return 0.0;
}

double CQORMeshOptionsSupport::querySmallFeatureFactor()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::querySmallFeatureFactor))
        return pfn();
    return 0.0;
}

int CQORMeshOptionsSupport::queryQuadOnlyOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryQuadOnlyOption))
        return pfn();
    return 0;
}

int CQORMeshOptionsSupport::querySuperEdgeSweepOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::querySuperEdgeSweepOption))
        return pfn();
    return 0;
}

// Folded to 0 or 1 like queryQualityCheckOverride, as are querySweepTargetSmoothing and
// queryAnnularLoopSwitch. querySweepSmoothing, which sits between them, is passed on raw, so a
// host value of 2 survives there but becomes 1 here.
int CQORMeshOptionsSupport::queryFreeMapKernelOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryFreeMapKernelOption))
        return pfn() != 0 ? 1 : 0;
    return 0;
}

int CQORMeshOptionsSupport::querySweepSmoothing()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::querySweepSmoothing))
        return pfn();
    return 0;
}

int CQORMeshOptionsSupport::querySweepTargetSmoothing()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::querySweepTargetSmoothing))
        return pfn() != 0 ? 1 : 0;
    return 0;
}

int CQORMeshOptionsSupport::queryAnnularLoopSwitch()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryAnnularLoopSwitch))
        return pfn() != 0 ? 1 : 0;
    return 0;
}

int CQORMeshOptionsSupport::queryVolumeMeshMethod()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryVolumeMeshMethod))
        return pfn();
    return 0;
}

int CQORMeshOptionsSupport::queryReTetVolumeOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryReTetVolumeOption))
        return pfn();
    return 0;
}

int CQORMeshOptionsSupport::queryMapMeshMultiblockOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryMapMeshMultiblockOption))
        return pfn();
    return 0;
}

// Comparing with 0 makes every nonzero code true, including a host's -1. A host that uses -1 to
// say "not set" therefore turns the option on.
bool CQORMeshOptionsSupport::querySkipPostChecksOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::querySkipPostChecksOption))
        return pfn() != 0;
    return false;
}

bool CQORMeshOptionsSupport::queryAttemptMapping()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryAttemptMapping))
        return pfn() != 0;
    return false;
}

int CQORMeshOptionsSupport::queryInterpolationOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryInterpolationOption))
        return pfn();
    return 0;
}

bool CQORMeshOptionsSupport::queryMidnodeOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryMidnodeOption))
        return pfn() != 0;
    return false;
}

bool CQORMeshOptionsSupport::queryTwoElementsThroughThickness()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryTwoElementsThroughThickness))
        return pfn() != 0;
    return false;
}

int CQORMeshOptionsSupport::querySamplerOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::querySamplerOption))
        return pfn();
    return 0;
}

int CQORMeshOptionsSupport::queryFacetDataLoadOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryFacetDataLoadOption))
        return pfn();
    return 0;
}

// Easily confused with queryTargetMELForQuadMeshing, which returns a double from a different
// entry. Swapping the two entries would still compile, and the conversion to int would cut a host
// value of 0.75 down to 0.
int CQORMeshOptionsSupport::queryTargetMELQuadMeshing()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryTargetMELQuadMeshing))
        return pfn();
    return 0;
}

// Read from a different entry than queryMaxElementSize. With both entries null the pair answers 0
// and -1.0, while a host filling only one of them leaves the other at its fallback.
int CQORMeshOptionsSupport::queryUseMaxElementSize()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryUseMaxElementSize))
        return pfn();
    return 0;
}

int CQORMeshOptionsSupport::queryFeatureAbstraction()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryFeatureAbstraction))
        return pfn();
    return 0;
}

double CQORMeshOptionsSupport::queryTargetMELForQuadMeshing()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryTargetMELForQuadMeshing))
        return pfn();
    return -1.0;
}

int CQORMeshOptionsSupport::queryElementSizeMeasure()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryElementSizeMeasure))
        return pfn();
    return 0;
}

// The fallback is -1.0, not 0.0 as in CQORAnalysisSupport::queryMinElementSize. Code comparing
// sizes has to exclude the negative value first, since any positive size is larger than it.
double CQORMeshOptionsSupport::queryMaxElementSize()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryMaxElementSize))
        return pfn();
    return -1.0;
}

double CQORMeshOptionsSupport::queryOptionValue63()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryOptionValue63))
        return pfn();
    return -1.0;
}

// The key goes to the host unchecked, so an unknown key is for the host entry to handle. A null
// entry gives false and leaves both outputs unwritten.
bool CQORMeshOptionsSupport::queryEntitySizePair(int key, double* first, double* second)
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryEntitySizePair))
        return pfn(key, first, second);
    return false;
}

// Needs two table entries although it calls only one. A table that fills queryEntityRecord but
// leaves queryEntitySizePair null still gets false, and record stays untouched.
bool CQORMeshOptionsSupport::queryEntityRecord(int key, void* record)
{
    if (entry(&QOR_TzMeshOptionsSupportTable::queryEntitySizePair) != nullptr) {
        // The outer test only checks that the other entry is present; the pointer called is
        // fetched here, because the outer test says nothing about whether this one is null.
        if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryEntityRecord))
            return pfn(key, record);
    }
    return false;
}

// The 1.3 replaces a null entry only. Whatever a host entry returns, including 0.0 or a negative
// number, passes through without clamping.
double CQORMeshOptionsSupport::queryBetaShockCorrectionThreshold()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryBetaShockCorrectionThreshold))
        return pfn();
    return 1.3;
}

// Independent of queryElementsPerQuarterCircle, whose fallback is 0. The two fallbacks are not
// derived from each other: 22 divided by 4 is 5.5, which is no whole count per quarter.
int CQORMeshOptionsSupport::queryNumPointsOnCircle()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryNumPointsOnCircle))
        return pfn();
    return 22;
}

int CQORMeshOptionsSupport::queryElementsPerQuarterCircle()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryElementsPerQuarterCircle))
        return pfn();
    return 0;
}

// Defaults to true, whereas queryReTetVolumeOption defaults to 0. They read separate entries, so a
// blank table gives differing answers for the two.
bool CQORMeshOptionsSupport::queryReTetMeshing()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryReTetMeshing))
        return pfn();
    return true;
}

// The int is handed over whole, so each bit reaches the caller. A host value of 6 stays 6 here,
// where queryQualityCheckOverride would turn it into 1.
int CQORMeshOptionsSupport::queryOptionFlags()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryOptionFlags))
        return pfn();
    return 0;
}

int CQORMeshOptionsSupport::queryHostPatchMode()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::queryHostPatchMode))
        return pfn();
    return 0;
}

bool CQORMeshOptionsSupport::querySliverFaceOption()
{
    if (const auto pfn = entry(&QOR_TzMeshOptionsSupportTable::querySliverFaceOption))
        return pfn();
    return false;
}

// ---------------------------------------------------------------- CQORDebugSupport

int CQORDebugSupport::queryDebugLevel()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::queryDebugLevel))
        return pfn();
    return 0;
}

// The level is not kept in this class. With a null entry it is dropped, and queryDebugLevel goes
// on answering from its own entry, so reading back a level just set works only if the host links
// the two.
void CQORDebugSupport::setDebugLevel(int level)
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::setDebugLevel)) {
        pfn(level);
        // Nothing follows the if at present. Should a fallback be added below, this return keeps
        // it from running after the host has already been called, as in queryCoordinateSystem.
        return;
    }
}

// The display switches down to isExtraDebugOn compare with 0, so any nonzero code counts as on.
// All of them are off when their entries are null.
bool CQORDebugSupport::isShowResultsOn()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::isShowResultsOn))
        return pfn() != 0;
    return false;
}

bool CQORDebugSupport::isDebugDisplayOn()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::isDebugDisplayOn))
        return pfn() != 0;
    return false;
}

bool CQORDebugSupport::isCleanerDisplayOn()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::isCleanerDisplayOn))
        return pfn() != 0;
    return false;
}

bool CQORDebugSupport::isExtraDebugOn()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::isExtraDebugOn))
        return pfn() != 0;
    return false;
}

bool CQORDebugSupport::queryReportTiming()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::queryReportTiming))
        return pfn();
    return false;
}

// The arrays are lent to the host for the call: nothing is copied here, and count is not checked
// against their length. The 0 returned for a null entry may also be a host's own answer.
int CQORDebugSupport::displayNodes3D(int kind, int entityId, int count, const int* ids, const double* xyz)
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::displayNodes3D))
        return pfn(kind, entityId, count, ids, xyz);
    return 0;
}

// nodeIds, elementIds, nodesPerElement and connectivity are all const int*, so the compiler will
// not notice if two of them are exchanged. Keep the argument order identical to the table entry
// when editing the call.
int CQORDebugSupport::displayMesh3D(int kind, int entityId, int nodeCount, const int* nodeIds,
                                    const double* xyz, int elementCount, const int* elementIds,
                                    const int* nodesPerElement, const int* connectivity)
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::displayMesh3D))
        return pfn(kind, entityId, nodeCount, nodeIds, xyz, elementCount, elementIds, nodesPerElement,
                   connectivity);
    return 0;
}

// The argument types equal those of displayNodes3D, with only uv in place of xyz. Naming the 3D
// entry here would compile and send parameter pairs to code expecting space points.
int CQORDebugSupport::displayNodes2D(int kind, int entityId, int count, const int* ids, const double* uv)
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::displayNodes2D))
        return pfn(kind, entityId, count, ids, uv);
    return 0;
}

int CQORDebugSupport::displayMesh2D(int kind, int entityId, int nodeCount, const int* nodeIds,
                                    const double* uv, int elementCount, const int* elementIds,
                                    const int* nodesPerElement, const int* connectivity)
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::displayMesh2D))
        return pfn(kind, entityId, nodeCount, nodeIds, uv, elementCount, elementIds, nodesPerElement,
                   connectivity);
    return 0;
}

// Unlike the node and mesh calls, this one carries a colour, passed on as a bare int without a
// range check.
int CQORDebugSupport::displayPolyline(int kind, int entityId, int count, const int* ids, const double* points,
                                      int colour)
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::displayPolyline))
        return pfn(kind, entityId, count, ids, points, colour);
    return 0;
}

// The display methods of this class do not call either refresh. A caller that wants one has to
// request it, and has to pick the 2D or the 3D entry to suit what it drew.
int CQORDebugSupport::refreshDisplay2D()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::refreshDisplay2D))
        return pfn();
    return 0;
}

int CQORDebugSupport::refreshDisplay3D()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::refreshDisplay3D))
        return pfn();
    return 0;
}

int CQORDebugSupport::writeProgressText(const char* text)
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::writeProgressText))
        return pfn(text);
    return 0;
}

// Five untyped pointers go through in order. Since void* accepts any object pointer, passing a
// wrong type or swapping two of them is not caught at compile time.
int CQORDebugSupport::reportProgress(void* first, void* second, void* third, void* fourth, void* fifth)
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::reportProgress))
        return pfn(first, second, third, fourth, fifth);
    return 0;
}

// A null entry always means false, so a loop polling this method runs to its normal end when the
// host offers no way to cancel.
bool CQORDebugSupport::isAbortRequested()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::isAbortRequested))
        return pfn();
    return false;
}

int CQORDebugSupport::printText(const char* text)
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::printText))
        return pfn(text);
    return 0;
}

// The mode argument is dropped because the host entry takes only the text; two calls differing
// only in mode look identical to the host. A null entry answers 0, unlike
// CQORErrorSupport::askYesNo, which answers -1.
int CQORDebugSupport::askQuestion(const char* text, int /*mode*/)
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::askQuestion))
        return pfn(text);
    return 0;
}

// Neither the index nor the returned pointer is checked, copied or freed here, so how long the
// text stays valid is decided by the host. Callers need to allow for nullptr, which is the result
// when the entry is null.
const char* CQORDebugSupport::queryModelName(int which)
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::queryModelName))
        return pfn(which);
    return nullptr;
}

// This and the two file-name queries below give nullptr for a null entry, not an empty string.
// Building a std::string from that pointer is undefined behaviour, so test it first.
const char* CQORDebugSupport::queryMeshSummaryFileName()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::queryMeshSummaryFileName))
        return pfn();
    return nullptr;
}

const char* CQORDebugSupport::queryMappedMeshSummaryFileName()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::queryMappedMeshSummaryFileName))
        return pfn();
    return nullptr;
}

const char* CQORDebugSupport::queryXmlSummaryFileName()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::queryXmlSummaryFileName))
        return pfn();
    return nullptr;
}

// The entry used here has a second role: printReportValue, reservedOperationA and
// reservedOperationB also require it to be set before they call their own entries.
int CQORDebugSupport::printReportText(const char* text)
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::printReportText))
        return pfn(text);
    return 0;
}

// Both printReportText and printReportValue have to be present. A host that fills only the value
// entry gets no call, and the result is 0.
int CQORDebugSupport::printReportValue(int value, const char* label)
{
    if (entry(&QOR_TzDebugSupportTable::printReportText) != nullptr) {
        if (const auto pfn = entry(&QOR_TzDebugSupportTable::printReportValue))
            return pfn(value, label);
    }
    return 0;
}

// Guarded by the printReportText entry as well as its own, in the same way as printReportValue.
// Clearing the text entry therefore disables this operation too.
int CQORDebugSupport::reservedOperationA(double first, void* second, double third)
{
    if (entry(&QOR_TzDebugSupportTable::printReportText) != nullptr) {
        if (const auto pfn = entry(&QOR_TzDebugSupportTable::reservedOperationA))
            return pfn(first, second, third);
    }
    return 0;
}

// Follows the same double condition as reservedOperationA. A 0 can mean that either entry was null
// or that the host itself returned 0.
int CQORDebugSupport::reservedOperationB(int first, int second, int third, void* fourth)
{
    if (entry(&QOR_TzDebugSupportTable::printReportText) != nullptr) {
        if (const auto pfn = entry(&QOR_TzDebugSupportTable::reservedOperationB))
            return pfn(first, second, third, fourth);
    }
    return 0;
}

bool CQORDebugSupport::keepNodeScratchData()
{
    if (const auto pfn = entry(&QOR_TzDebugSupportTable::keepNodeScratchData))
        return pfn();
    return false;
}

// Answers true for any argument, including null, because the faces are never looked at and no
// table entry is consulted. A host cannot turn the passes off through its table.
bool CQORDebugSupport::allowPatchQualityPasses(IMeshFace* const* /*faces*/)
{
    return true;
}

// ---------------------------------------------------------------- CQORErrorSupport

void CQORErrorSupport::reportFatalError(int code, int entityKind, int entityId)
{
    // Control returns to the caller after the host entry does, and a null entry means that nothing
    // is reported. This method does not end the work itself; the caller has to stop after a fatal
    // error.
    if (const auto pfn = entry(&QOR_TzErrorSupportTable::reportFatalError)) {
        pfn(code, entityKind, entityId);
        return;
    }
}

// Takes the same three ints as reportFatalError, so pointing it at the fatal entry would compile
// and raise every warning to a fatal report.
void CQORErrorSupport::reportWarning(int code, int entityKind, int entityId)
{
    if (const auto pfn = entry(&QOR_TzErrorSupportTable::reportWarning)) {
        pfn(code, entityKind, entityId);
        return;
    }
}

// The -1 says that there was no entry to ask. Compare with explicit values: in a plain if, -1
// counts as true and would pass for consent.
int CQORErrorSupport::askYesNo(int code, int entityKind, int entityId)
{
    if (const auto pfn = entry(&QOR_TzErrorSupportTable::askYesNo))
        return pfn(code, entityKind, entityId);
    return -1;
}

// ---------------------------------------------------------------- CQORAnalysisSupport

int CQORAnalysisSupport::queryAdaptivityIteration()
{
    if (const auto pfn = entry(&QOR_TzAnalysisSupportTable::queryAdaptivityIteration))
        return pfn();
    return -1;
}

// A null entry gives -1, not 0. Test for a positive count before sizing buffers, since -1
// converted to an unsigned size becomes an enormous number.
int CQORAnalysisSupport::queryAnalysisResultCount()
{
    if (const auto pfn = entry(&QOR_TzAnalysisSupportTable::queryAnalysisResultCount))
        return pfn();
    return -1;
}

// The host entry receives no buffer length, so both arrays have to be large enough before the
// call. The fallback of -1 leaves them unwritten.
int CQORAnalysisSupport::queryAnalysisResults(int* nodeIds, double* values)
{
    if (const auto pfn = entry(&QOR_TzAnalysisSupportTable::queryAnalysisResults))
        return pfn(nodeIds, values);
    return -1;
}

double CQORAnalysisSupport::queryMinElementSize()
{
    if (const auto pfn = entry(&QOR_TzAnalysisSupportTable::queryMinElementSize))
        return pfn();
    return 0.0;
}

int CQORAnalysisSupport::queryAnalysisEntityCount()
{
    if (const auto pfn = entry(&QOR_TzAnalysisSupportTable::queryAnalysisEntityCount))
        return pfn();
    return -1;
}

bool CQORAnalysisSupport::isGlobalRemeshSelected()
{
    if (const auto pfn = entry(&QOR_TzAnalysisSupportTable::isGlobalRemeshSelected))
        return pfn();
    return false;
}

bool CQORAnalysisSupport::isAnalysisResultAvailable()
{
    if (const auto pfn = entry(&QOR_TzAnalysisSupportTable::isAnalysisResultAvailable))
        return pfn();
    return false;
}

// The 8.0 stands in for a null entry only. A host that returns 0.0 has 0.0 passed on, so callers
// dividing by the ratio have to guard against it.
double CQORAnalysisSupport::queryMaxRefinementRatio()
{
    if (const auto pfn = entry(&QOR_TzAnalysisSupportTable::queryMaxRefinementRatio))
        return pfn();
    return 8.0;
}

// On a null entry the answer is false and count is not set to 0, so it may be read only after a
// true result.
bool CQORAnalysisSupport::hasSurfaceDependencies(int* count)
{
    if (const auto pfn = entry(&QOR_TzAnalysisSupportTable::hasSurfaceDependencies))
        return pfn(count);
    return false;
}

// The fallback is 0 here and in queryLockedFaces, where queryAnalysisResults uses -1. In each case
// the array stays unwritten when the entry is null.
int CQORAnalysisSupport::querySurfaceDependencies(int* faceIds)
{
    if (const auto pfn = entry(&QOR_TzAnalysisSupportTable::querySurfaceDependencies))
        return pfn(faceIds);
    return 0;
}

int CQORAnalysisSupport::queryNumLockedFaces()
{
    if (const auto pfn = entry(&QOR_TzAnalysisSupportTable::queryNumLockedFaces))
        return pfn();
    return 0;
}

int CQORAnalysisSupport::queryLockedFaces(int* faceIds)
{
    if (const auto pfn = entry(&QOR_TzAnalysisSupportTable::queryLockedFaces))
        return pfn(faceIds);
    return 0;
}

// ---------------------------------------------------------------- CQORElementSupport

bool CQORElementSupport::queryJacobianFailure(int elementKind, const double* corners, bool flag)
{
    // With a null entry no corners are examined and the answer is false for every element, so
    // false alone does not prove that a check took place.
    if (const auto pfn = entry(&QOR_TzElementSupportTable::queryJacobianFailure))
        return pfn(elementKind, corners, flag);
    return false;
}

// The four double pointers are interchangeable to the compiler, so their order has to follow the
// table entry exactly. On a null entry false comes back and none of them is written.
bool CQORElementSupport::queryElementQuality(const double* corners, double* warp, double* minDeterminant,
                                             double* jacobianRatio, double* extra, bool flag)
{
    if (const auto pfn = entry(&QOR_TzElementSupportTable::queryElementQuality))
        return pfn(corners, warp, minDeterminant, jacobianRatio, extra, flag);
    return false;
}

bool CQORElementSupport::checkTet(const double* corners)
{
    if (const auto pfn = entry(&QOR_TzElementSupportTable::checkTet))
        return pfn(corners);
    return false;
}

bool CQORElementSupport::queryElementValue(int first, int second, void* value)
{
    if (const auto pfn = entry(&QOR_TzElementSupportTable::queryElementValue))
        return pfn(first, second, value);
    return false;
}

bool CQORElementSupport::queryElementValues(int first, int second, void* values, void* moreValues)
{
    if (const auto pfn = entry(&QOR_TzElementSupportTable::queryElementValues))
        return pfn(first, second, values, moreValues);
    return false;
}

// Its argument types match those of queryElementValues, and a mix-up of the two entries would go
// unnoticed by the compiler. The untyped buffers also have to be in the layout the host expects.
bool CQORElementSupport::queryElementVectors(int first, int second, void* vectors, void* moreVectors)
{
    if (const auto pfn = entry(&QOR_TzElementSupportTable::queryElementVectors))
        return pfn(first, second, vectors, moreVectors);
    return false;
}

// ---------------------------------------------------------------- CQORHybridMesherSupport

bool CQORHybridMesherSupport::isHybridMeshingOn()
{
    if (const auto pfn = entry(&QOR_TzHybridMesherSupportTable::isHybridMeshingOn))
        return pfn();
    return false;
}

// Falls back to -1, while queryResolution just below falls back to 0.0, so the two need different
// tests for a missing value.
int CQORHybridMesherSupport::queryDistance()
{
    if (const auto pfn = entry(&QOR_TzHybridMesherSupportTable::queryDistance))
        return pfn();
    return -1;
}

double CQORHybridMesherSupport::queryResolution()
{
    if (const auto pfn = entry(&QOR_TzHybridMesherSupportTable::queryResolution))
        return pfn();
    return 0.0;
}

int CQORHybridMesherSupport::queryHexaOrder()
{
    if (const auto pfn = entry(&QOR_TzHybridMesherSupportTable::queryHexaOrder))
        return pfn();
    return 1;
}

// Fills three axis vectors, either from the host or, for a null entry, with the global axes. The
// fallback is a right-handed unit frame: the cross product of (1, 0, 0) and (0, 1, 0) is (0, 0,
// 1).
void CQORHybridMesherSupport::queryCoordinateSystem(double* xAxis, double* yAxis, double* zAxis)
{
    if (const auto pfn = entry(&QOR_TzHybridMesherSupportTable::queryCoordinateSystem)) {
        pfn(xAxis, yAxis, zAxis);
        // Without this return the fallback below would overwrite the axes the host has just
        // supplied.
        return;
    }
    // Each pointer is tested separately, so in the fallback a caller may pass null for an axis it
    // does not need. On the host path the pointers are forwarded untested, and null is then for
    // the entry to handle.
    if (xAxis) {
        xAxis[0] = 1.0;
        xAxis[1] = 0.0;
        xAxis[2] = 0.0;
    }
    if (yAxis) {
        yAxis[0] = 0.0;
        yAxis[1] = 1.0;
        yAxis[2] = 0.0;
    }
    if (zAxis) {
        zAxis[0] = 0.0;
        zAxis[1] = 0.0;
        zAxis[2] = 1.0;
    }
}

bool CQORHybridMesherSupport::queryFurtherSettings(void* first, void* second, void* third)
{
    if (const auto pfn = entry(&QOR_TzHybridMesherSupportTable::queryFurtherSettings))
        return pfn(first, second, third);
    return false;
}

// ---------------------------------------------------------------- CQORBLOptionsSupport

int CQORBLOptionsSupport::queryBoundaryLayerElementOrder()
{
    if (const auto pfn = entry(&QOR_TzBLOptionsSupportTable::queryBoundaryLayerElementOrder))
        return pfn();
    return 1;
}

// The numbers of the bool and double options do not run in step: this method carries double
// options 0 and 1, queryBoolOption1 carries 2 and queryBoolOption2 carries 3. In all three, a null
// entry gives false and leaves the outputs alone.
bool CQORBLOptionsSupport::queryBoolOption0(double* doubleOption0, double* doubleOption1)
{
    if (const auto pfn = entry(&QOR_TzBLOptionsSupportTable::queryBoolOption0))
        return pfn(doubleOption0, doubleOption1);
    return false;
}

bool CQORBLOptionsSupport::queryBoolOption1(double* doubleOption2)
{
    if (const auto pfn = entry(&QOR_TzBLOptionsSupportTable::queryBoolOption1))
        return pfn(doubleOption2);
    return false;
}

bool CQORBLOptionsSupport::queryBoolOption2(double* doubleOption3)
{
    if (const auto pfn = entry(&QOR_TzBLOptionsSupportTable::queryBoolOption2))
        return pfn(doubleOption3);
    return false;
}

// Double options 4 to 6 have entries of their own and return the value directly, with no flag
// beside it. Their fallbacks differ, being 120.0, 0.0 and 3.0, so a caller cannot tell a fallback
// from a host's choice.
double CQORBLOptionsSupport::queryDoubleOption4()
{
    if (const auto pfn = entry(&QOR_TzBLOptionsSupportTable::queryDoubleOption4))
        return pfn();
    return 120.0;
}

double CQORBLOptionsSupport::queryDoubleOption5()
{
    if (const auto pfn = entry(&QOR_TzBLOptionsSupportTable::queryDoubleOption5))
        return pfn();
    return 0.0;
}

double CQORBLOptionsSupport::queryDoubleOption6()
{
    if (const auto pfn = entry(&QOR_TzBLOptionsSupportTable::queryDoubleOption6))
        return pfn();
    return 3.0;
}

bool CQORBLOptionsSupport::queryBoolOption5()
{
    if (const auto pfn = entry(&QOR_TzBLOptionsSupportTable::queryBoolOption5))
        return pfn();
    return false;
}
