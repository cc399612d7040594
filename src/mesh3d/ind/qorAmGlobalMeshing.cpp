// The whole additive-manufacturing run: the host's build description, the
// per-support data, the background mesh and its cleaning, the result
// surfaces and the final tetrahedral meshes, every step with its banner,
// progress, timer and failure path.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "CaeUtils_Logging.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "TimerFactory.h"
#include "qor/qor_supports.h"
#include "qor/qor_values.h"
#include "qorAmSupportMesher.h"
#include "qorDebugWrappers.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {

// Start and span in percent of the build-tray progress, by step id 44..57.
struct qorAmStepRow {
    double start;
    double span;
};
// From step 45 on, each start equals the previous start plus span (3 + 12 = 15, 15 + 3 = 18), so
// the bar moves forward without gaps up to 95 + 5 = 100. Changing one span means shifting the
// starts after it. Row 44 is the enclosing run and covers the full 0 to 100. The rows are indexed
// by step id minus 44, so their order matters.
constexpr qorAmStepRow kAmStepTable[] = {{0, 100}, {0, 3},  {3, 12},  {15, 3},  {18, 0},  {18, 2}, {20, 10},
                                         {30, 4},  {34, 18}, {52, 4}, {56, 5},  {61, 24}, {85, 10}, {95, 5}};
constexpr int kAmFirstStep = 44;
constexpr int kAmLastStep = 57;
// Host sizes and ratios are absolute values.
constexpr double kAmValidFloor = 1e-10;

const char* const kAmStepLine = " ------------------------------------------------ \n";
const char* const kAmRunLine = " ---------------------------------------------------------------------------- \n";

// Gives null when there is no factory, so callers have to test the result before use.
qorProgressMonitor* amMonitor()
{
    qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance();
    return pzFactory ? pzFactory->getProgressMonitor() : nullptr;
}

// A step's non-zero code, thrown so that the run's handler ends the run
// with it.  Also what an Error escaping a step becomes.
struct qorAmStepFailure {
    int code;
};

}  // namespace

// Maps a fraction of one step onto the percentage of the whole run: step 50 at 0.5 reports 20 +
// 0.5 * 10 = 25. Without a monitor, or with an id outside 44..57, it does nothing; that range test
// also keeps the table index within its 14 rows.
void qorAmReportProgress(int stepId, double fraction)
{
    qorProgressMonitor* pzMonitor = amMonitor();
    if (!pzMonitor || stepId < kAmFirstStep || stepId > kAmLastStep) {
        return;
    }
    double f = fraction;
    if (!(f > 0.0)) {
        f = 0.0;  // NaN too
    } else if (f >= 1.0) {
        f = 1.0;
    }
    const qorAmStepRow& zRow = kAmStepTable[stepId - kAmFirstStep];
    pzMonitor->reportTrayMeshing(stepId, zRow.start + f * zRow.span);
}

// Opens a step: timer and current task first, then the progress and the banner with a memory
// reading. A null monitor skips only the timer and task calls, and the log output still appears.
// Each call is meant to be paired with qorAmEndStep for the same id.
void qorAmBeginStep(qorProgressMonitor* monitor, int stepId, const char* title)
{
    if (monitor) {
        monitor->startTimer(stepId);
        monitor->setCurrentTask(stepId);
    }
    // A tiny fraction places the bar just inside the step's range; step 46 begins at 3 + 0.000001
    // * 12 = 3.000012.
    qorAmReportProgress(stepId, 1e-6);
    qorLogPrintf("\n");
    qorLogPrintf("%s", kAmStepLine);
    qorLogPrintf(" %s\n", title ? title : "");
    qorLogPrintf("%s", kAmStepLine);
    qorLogPrintf("\n");
    TYX::CaeUtils::LogVirtualMemoryUsage();
    qorLogPrintf("\n");
}

// Closes what qorAmBeginStep opened for the same id. The current task goes back to 0 even while
// the enclosing step 44 is still open, but the timer of 44 keeps running because only the given id
// is stopped.
void qorAmEndStep(qorProgressMonitor* monitor, int stepId)
{
    if (monitor) {
        monitor->stopTimer(stepId);
        monitor->setCurrentTask(0);
    }
    // Stops just short of the step's upper end: step 46 finishes at 14.999988, right below the 15
    // where step 47 starts, so the reported value does not run past the next step.
    qorAmReportProgress(stepId, 0.999999);
    qorLogPrintf("\n");
    TYX::CaeUtils::LogVirtualMemoryUsage();
    qorLogPrintf("\n");
    qorLogPrintf("%s", kAmStepLine);
    qorLogPrintf("\n");
}

// Zero means success and returns silently. Any other code is logged with the step name and thrown
// as a plain int, so a caller needs a handler for int; runGlobalMeshing wraps it into a
// qorAmStepFailure.
void qorAmStepFailed(int code, const char* stepName)
{
    if (code == 0) {
        return;
    }
    qorLogPrintf(" ERROR: error code %d received during step '%s'\n", code, stepName ? stepName : "");
    throw code;
}

// ---------------------------------------------------------------------------

void qorAmSupportMesher::writeParameterDump()
{
    // The host is dereferenced without a check. runGlobalMeshing calls this only after it has
    // found a non-null host and stored it in m_zParameters.
    TYX::CaeQor::IAmSupportMeshingSupport& zHost = *amSupport();
    const char* const psDashes = "-----------------------------------------\n";
    qorLogPrintf("%s", psDashes);
    qorLogPrintf("   Input parameters\n");
    qorLogPrintf("%s", psDashes);
    qorLogPrintf("\n");
    qorLogPrintf("Build volume - id: %d\n", zHost.queryBuildVolumeId());
    qorLogPrintf("Powder activation flag: %d\n", zHost.isPowderActivated() ? 1 : 0);
    qorLogPrintf("Powder element size: %f\n", zHost.queryPowderElementSize());
    qorLogPrintf("\n");
    const int iOption = zHost.querySupportsOffsetOption();
    // Option 1 is Smart, 2 is Full, and every other value prints as None. processSupportData turns
    // the same number into the removeOffset and smartOffset flags, so the two places have to
    // agree.
    qorLogPrintf("Supports offset option: %s\n", iOption == 1 ? "Smart" : (iOption == 2 ? "Full" : "None"));
    qorLogPrintf("\n");
    if (TYX::CaeQor::IMeshingFromFacetsSupport* pzFacets = zHost.queryFacetsMeshingOptions()) {
        qorLogPrintf("Minimum Number of Points on Circle: %f\n", pzFacets->queryPointsAroundCircle());
        qorLogPrintf("Minimum Element Size as Ratio: %f\n", pzFacets->queryMinimumSizeRatio());
    }
    qorLogPrintf("\n");
    const int iSpecimens = zHost.queryNumSpecimens();
    qorLogPrintf("Specimens - nb: %d\n", iSpecimens);
    for (int i = 0; i < iSpecimens; ++i) {
        qorLogPrintf("  Specimen %u:\tElement size: %f\n", static_cast<unsigned>(i),
                     zHost.querySpecimenElementSize(static_cast<unsigned>(i)));
    }
    qorLogPrintf("\n");
    const int iSupports = zHost.queryNumSupports();
    qorLogPrintf("Supports - nb: %d\n", iSupports);
    std::vector<unsigned> zImprinted;
    for (int i = 0; i < iSupports; ++i) {
        qorLogPrintf("  Support %u:\n", static_cast<unsigned>(i));
        TYX::CaeQor::IAmSupport* pzSupport = zHost.querySupport(static_cast<unsigned>(i));
        // A null support is only skipped here, leaving its heading in the log; the validity check
        // that follows the dump is what rejects the run for it.
        if (!pzSupport) {
            continue;
        }
        const TYX::CaeQor::IAmSupport::Type eType = pzSupport->queryType();
        qorLogPrintf("     Type         : %s (%d)\n", TYX::CaeQor::IAmSupport::GetTypeName(eType),
                     static_cast<int>(eType));
        qorLogPrintf("     Honor shape  : %d\n", pzSupport->isHonorShape() ? 1 : 0);
        const unsigned uImprinted = pzSupport->queryNumImprintedFaces();
        qorLogPrintf("     Nb imprinted : %u", uImprinted);
        if (uImprinted > 0) {
            // The host writes the ids through a raw pointer, so the buffer has to hold uImprinted
            // entries before the call. One vector is reused for all supports, and assign resets
            // both its size and its contents.
            zImprinted.assign(uImprinted, 0);
            pzSupport->queryImprintedFaces(zImprinted.data());
            qorLogPrintf(" :");
            for (unsigned id : zImprinted) {
                qorLogPrintf(" %d", static_cast<int>(id));
            }
        }
        qorLogPrintf("\n");
        // Zeroed up front, so an entry that the host leaves alone prints as 0. The order is lower
        // Z, upper Z, XY.
        double adOffsets[3] = {0.0, 0.0, 0.0};
        pzSupport->queryOffsets(adOffsets);
        const TYX::CaeQor::Tessellation* pzTess = pzSupport->queryTessellation();
        qorLogPrintf("     D            : %f\n", pzSupport->queryOffset());
        qorLogPrintf("     Offset remov.: %f\n", pzSupport->queryOffsetRemoval());
        // Printed with resolutionFactor applied, because that product is what processSupportData
        // passes on to the edge enforcement.
        qorLogPrintf("     Resolution   : %f\n", pzSupport->queryResolution() * m_zParameters.resolutionFactor);
        qorLogPrintf("     Element size : %f\n", pzSupport->queryElementSize());
        qorLogPrintf("     Gluing dist. : %f\n", pzSupport->queryGluingDistance());
        qorLogPrintf("     Lower Z off. : %f\n", adOffsets[0]);
        qorLogPrintf("     Upper Z off. : %f\n", adOffsets[1]);
        qorLogPrintf("     XY offset    : %f\n", adOffsets[2]);
        // The facet array is flat with three entries per facet, so 36 entries print as 12 facets.
        // A support without a tessellation prints 0 here and is refused later by amInputIsValid.
        qorLogPrintf("     Tesselation, nb facets : %u\n",
                     pzTess ? static_cast<unsigned>(pzTess->m_zFacets.size() / 3) : 0u);
        qorLogPrintf("     BVMC id      : %u\n", static_cast<unsigned>(pzSupport->queryBoundingVolumeControlId()));
    }
    qorLogPrintf("\n");
    qorLogPrintf("%s", psDashes);
    qorLogPrintf("\n");
}

namespace {

// Whether every value the run divides by or meshes with is usable.  The
// minimum size ratio is checked as this run will use it: the host's when it
// gives one, else the value held.
bool amInputIsValid(TYX::CaeQor::IAmSupportMeshingSupport& host, const qorAmSupportParameters& parameters)
{
    // Written as a negated comparison so that NaN fails as well as zero, negative and tiny values.
    // The powder size is tested even when powder is not activated.
    if (!(host.queryPowderElementSize() > kAmValidFloor)) {
        return false;
    }
    const int iSpecimens = host.queryNumSpecimens();
    for (int i = 0; i < iSpecimens; ++i) {
        if (!(host.querySpecimenElementSize(static_cast<unsigned>(i)) > kAmValidFloor)) {
            return false;
        }
    }
    const int iSupports = host.queryNumSupports();
    for (int i = 0; i < iSupports; ++i) {
        TYX::CaeQor::IAmSupport* pzSupport = host.querySupport(static_cast<unsigned>(i));
        // The order of the tests matters: the null check comes first because the other two go
        // through the pointer. With no supports at all the loop is empty and this part passes.
        if (!pzSupport || !pzSupport->queryTessellation() || !(pzSupport->queryElementSize() > kAmValidFloor)) {
            return false;
        }
    }
    // The host's ratio is read into a local here because processSupportData copies it into the
    // parameters only later in the run.
    double dRatio = parameters.remeshParameters.minimumSizeRatio;
    if (TYX::CaeQor::IMeshingFromFacetsSupport* pzFacets = host.queryFacetsMeshingOptions()) {
        dRatio = pzFacets->queryMinimumSizeRatio();
    }
    return dRatio > kAmValidFloor;
}

}  // namespace

// Turns the host's description into the run's records and parameters. It first makes sure that the
// build and specimen meshes can be had, then creates the support records, adjusts their contact
// faces, builds the tessellations and finally derives the parameters. Returns 0 on success, 93
// when a volume mesh is not available, and otherwise the integer code of the exception that
// stopped it, or 306 when there is none.
int qorAmSupportMesher::processSupportData()
{
    try {
        qorLogPrintf("*** Processing support data ...\n");
        TYX::CaeQor::IAmSupportMeshingSupport& zHost = *amSupport();
        CMeshGeomFactory* pzGeometry = CMeshGeomFactory::getInstance();
        // A volume whose mesh cannot be had has no frozen data to read.
        IMeshVolume* pzBuild = pzGeometry ? pzGeometry->getMeshVolume(zHost.queryBuildVolumeId(), 0) : nullptr;
        if (!pzBuild) {
            qorLogPrintf("ERROR while loading frozen data on the build volume, aborting\n");
            return 93;
        }
        // A negative count from the host is treated as zero, and the same clamped number drives
        // each specimen loop below.
        const int iSpecimens = std::max(zHost.queryNumSpecimens(), 0);
        for (int i = 0; i < iSpecimens; ++i) {
            // Only the success of the call matters, so the pointer is not kept; the specimen
            // records built further down store the volume id instead.
            if (!pzGeometry->getMeshVolume(zHost.querySpecimenVolumeId(static_cast<unsigned>(i)), 0)) {
                qorLogPrintf("ERROR while loading frozen data on specimen %u, aborting\n", static_cast<unsigned>(i));
                return 93;
            }
        }
        const int iSupports = std::max(zHost.queryNumSupports(), 0);
        m_zState.supports.clear();
        for (int i = 0; i < iSupports; ++i) {
            TYX::CaeQor::IAmSupport* pzSupport = zHost.querySupport(static_cast<unsigned>(i));
            if (!pzSupport) {
                // Thrown rather than returned, so it passes through the handler at the end of this
                // method, which logs it and turns it into the return code. It is the same 302 that
                // the run uses for invalid input.
                throw 302;
            }
            auto pzRecord = std::make_unique<qorAmSupportRecord>(static_cast<uint32_t>(i), *pzSupport);
            pzRecord->ComputeReferenceValues();
            m_zState.supports.push_back(std::move(pzRecord));
        }
        // All support records exist before any face is touched, and the faces are adjusted before
        // the tessellations below are built. A null contact face is skipped. A failure of either
        // enforcement is logged with the face id and does not stop the run.
        for (auto& pzRecord : m_zState.supports) {
            for (IMeshFace* pzFace : pzRecord->GetContactFaces()) {
                if (!pzFace) {
                    continue;
                }
                if (CUtilMeshFace::enforceTwoElementsThruThickness(pzFace) != 0) {
                    qorLogPrintf("Error during execution of enforceTwoElementsThruThickness on face %d\n",
                                 pzFace->queryAppId());
                }
                const double dResolution = pzRecord->support.queryResolution() * m_zParameters.resolutionFactor;
                if (CUtilMeshFace::enforceTwoElementsOnEdges(pzFace, dResolution, 0) != 0) {
                    qorLogPrintf("Error during execution of enforceTwoElementsOnEdges on face %d\n",
                                 pzFace->queryAppId());
                }
            }
        }
        // Specimens come before the support tessellations because the supports' BuildTessellation
        // receives the finished specimen list.
        m_zState.specimens.clear();
        for (int i = 0; i < iSpecimens; ++i) {
            auto pzSpecimen = std::make_unique<qorAmSpecimenRecord>();
            pzSpecimen->index = static_cast<uint32_t>(i);
            pzSpecimen->volumeId = zHost.querySpecimenVolumeId(static_cast<unsigned>(i));
            pzSpecimen->BuildTessellation(m_zParameters);
            m_zState.specimens.push_back(std::move(pzSpecimen));
        }
        for (auto& pzRecord : m_zState.supports) {
            pzRecord->BuildTessellation(m_zParameters, m_zState.specimens);
        }
        for (auto& pzRecord : m_zState.supports) {
            m_zState.supportControlIds.insert(pzRecord->support.queryBoundingVolumeControlId());
        }

        qorLogPrintf("    Setting up parameters ...\n");
        qorRemeshParameters& zRemesh = m_zParameters.remeshParameters;
        // Without facet options from the host, the values already held in the parameters stay in
        // force.
        if (TYX::CaeQor::IMeshingFromFacetsSupport* pzFacets = zHost.queryFacetsMeshingOptions()) {
            zRemesh.pointsAroundCircle = pzFacets->queryPointsAroundCircle();
            zRemesh.minimumSizeRatio = pzFacets->queryMinimumSizeRatio();
        }
        const int iOption = zHost.querySupportsOffsetOption();
        // Option 1 sets both flags, option 2 clears both, and any other value removes the offset
        // without the smart treatment. So the option that the dump prints as Full is the one that
        // keeps the offset.
        m_zParameters.removeOffset = iOption != 2;
        m_zParameters.smartOffset = iOption == 1;
        m_zParameters.powderActive = zHost.isPowderActivated();
        // The remeshing size is the finest one requested: specimens at 2.0 and 1.5 with a support
        // at 0.8 give 0.8. The powder element size takes no part. With neither specimens nor
        // supports the value stays at the largest double.
        double dSmallest = std::numeric_limits<double>::max();
        for (int i = 0; i < iSpecimens; ++i) {
            dSmallest = std::min(dSmallest, zHost.querySpecimenElementSize(static_cast<unsigned>(i)));
        }
        for (auto& pzRecord : m_zState.supports) {
            dSmallest = std::min(dSmallest, pzRecord->support.queryElementSize());
        }
        zRemesh.elementSize = dSmallest;
        bool bAllExact = true;
        for (auto& pzRecord : m_zState.supports) {
            bAllExact = bAllExact && pzRecord->exact;
        }
        // Overrides the host's offset option when each support record is marked exact, which also
        // holds for an empty list. Step 6 is then skipped as a whole. smartOffset may remain set,
        // but runGlobalMeshing reads it only inside the removeOffset branch.
        if (bAllExact) {
            m_zParameters.removeOffset = false;
            m_zParameters.preventRifts = false;
        }
        qorLogPrintf("*** Finished processing support data\n\n");
        return 0;
    } catch (...) {
        // Nothing escapes from this method: exceptions that carry an integer code keep it, and the
        // rest become 306. The caller therefore has to look at the return value.
        int iCode = 0;
        if (qorIntegerCodeOfCurrentException(iCode)) {
            qorLogPrintf(" ERROR: exception %d received during support data processing\n", iCode);
            return iCode;
        }
        qorLogPrintf(" ERROR: unknown exception received during support data processing\n");
        return 306;
    }
}

// Prints totals, failures and element counts from the host, m_zParameters, m_zResults and the
// attempt counter. It does not read m_zState, because on a successful run it is called after
// releaseWorkingState. It also has to run before the log is closed.
void qorAmSupportMesher::writeMeshesSummary()
{
    TYX::CaeQor::IAmSupportMeshingSupport* pzHost = amSupport();
    const unsigned uSpecimens = pzHost ? static_cast<unsigned>(std::max(pzHost->queryNumSpecimens(), 0)) : 0u;
    const unsigned uSupports = pzHost ? static_cast<unsigned>(std::max(pzHost->queryNumSupports(), 0)) : 0u;
    // An item counts as failed when its error list is non-empty or when it has no list at all.
    // With a count of 3 and lists {}, {7}, items 1 and 2 are failed and the result is 2. A run
    // that stopped before filling the lists therefore shows every item as failed.
    auto failedOf = [](const std::vector<std::vector<int>>& onError, unsigned count) {
        unsigned uFailed = 0;
        for (unsigned i = 0; i < count; ++i) {
            uFailed += (i >= onError.size() || !onError[i].empty()) ? 1u : 0u;
        }
        return uFailed;
    };
    // Each mesh is a flat array with four entries per tetrahedron, so 20 entries are 5 elements; a
    // remainder below four is dropped by the integer division.
    auto elementsOf = [](const std::vector<std::vector<int>>& meshes) {
        std::size_t uCount = 0;
        for (const auto& zMesh : meshes) {
            uCount += zMesh.size() / 4;
        }
        return static_cast<unsigned>(uCount);
    };
    const unsigned uSpecimenFailed = failedOf(m_zResults.specimenSurfacesOnError, uSpecimens);
    const unsigned uSupportFailed = failedOf(m_zResults.supportSurfacesOnError, uSupports);
    const unsigned uPowder = m_zParameters.powderActive ? 1u : 0u;
    // Powder is at most one mesh, so only slot 0 is looked at. As with the other kinds, a missing
    // entry counts as failed, but only when powder is active.
    const unsigned uPowderFailed =
        m_zParameters.powderActive &&
                (m_zResults.powderSurfacesOnError.empty() || !m_zResults.powderSurfacesOnError[0].empty())
            ? 1u
            : 0u;
    const unsigned uSpecimenElements = elementsOf(m_zResults.specimenMeshes);
    const unsigned uSupportElements = elementsOf(m_zResults.supportMeshes);
    const unsigned uPowderElements = elementsOf(m_zResults.powderMeshes);
    qorLogPrintf("\n");
    qorLogPrintf(" ----------------------------------------------\n");
    qorLogPrintf(" MESHES SUMMARY\n");
    qorLogPrintf("\n");
    qorLogPrintf(" - Meshes -\n");
    qorLogPrintf("                  #Total\t #Failed\n");
    qorLogPrintf("    Specimens :      %u\t\t\t%u\n", uSpecimens, uSpecimenFailed);
    qorLogPrintf("    Supports  :      %u\t\t\t%u\n", uSupports, uSupportFailed);
    qorLogPrintf("    Powder    :      %u\t\t\t%u\n", uPowder, uPowderFailed);
    qorLogPrintf("                  -------------------\n");
    qorLogPrintf("    TOTAL     :      %u\t\t\t%u\n", uSpecimens + uSupports + uPowder,
                 uSpecimenFailed + uSupportFailed + uPowderFailed);
    qorLogPrintf("\n");
    qorLogPrintf("    Re-remeshing attempts: %u\n", m_uRemeshAttempts);
    qorLogPrintf("\n");
    qorLogPrintf(" - Elements -\n");
    qorLogPrintf("    Specimens :      %u\n", uSpecimenElements);
    qorLogPrintf("    Supports  :      %u\n", uSupportElements);
    qorLogPrintf("    Powder    :      %u\n", uPowderElements);
    qorLogPrintf("                    --------\n");
    qorLogPrintf("    TOTAL:           %u\n", uSpecimenElements + uSupportElements + uPowderElements);
    qorLogPrintf("\n");
    qorLogPrintf(" - Nodes -\n");
    qorLogPrintf("    TOTAL     :      %u\n", static_cast<unsigned>(m_zResults.nodeNumbers.size()));
    qorLogPrintf(" ----------------------------------------------\n");
    qorLogPrintf("\n");
    qorPrintPerformanceSummary();
}

namespace {

// Runs one step body; its Error (abort, memory, a gap) or thrown int ends
// the run as a step failure with that code.
template <class F>
int amRunStep(F&& body)
{
    // Brings the different ways a step can throw into one type that the run's handler knows. A
    // non-zero return value is not thrown here but handed back, which lets the caller choose
    // between ending the run and only logging. Exceptions of other types pass through and reach
    // the run's catch-all.
    try {
        return body();
    } catch (const qorAmStepFailure&) {
        throw;
    } catch (int code) {
        throw qorAmStepFailure{code};
    } catch (const TYX::CaeQor::Error& error) {
        throw qorAmStepFailure{error.queryCode()};
    } catch (const std::bad_alloc&) {
        throw qorAmStepFailure{QOR_GENERAL_NOT_ENOUGH_MEMORY};
    }
}

}  // namespace

// Drives the steps in order on the shared m_zState and m_zParameters. The result is 0 on success,
// the code of the step that ended the run, or the code of the final tetrahedral meshing, which
// does not end it early. Once initialization has succeeded, each way out releases the working
// state and closes the log.
int qorAmSupportMesher::runGlobalMeshing()
{
    qorProgressMonitor* pzMonitor = amMonitor();
    if (pzMonitor) {
        pzMonitor->setActiveTaskFilter(44);
    }
    // Step 44 encloses the whole run and is opened before step 45, so its timer covers the steps
    // that follow.
    qorAmBeginStep(pzMonitor, 44, "Entering global meshing process");
    qorAmBeginStep(pzMonitor, 45, "Step 0: Initialize data");
    try {
        initWorkingState();
    } catch (...) {
        return 1;
    }

    // Common exit for runs that end early. It closes the log, so anything still to be printed, the
    // summary included, has to come before it.
    auto endRun = [&](int code) {
        releaseWorkingState();
        qorLogClose(1);
        return code;
    };
    try {
        qorLogPrintf("%s", kAmRunLine);
        qorLogPrintf(" ENTERING THE ADDITIVE MANUFACTURING SUPPORTS AND POWDER MESHER \n");
        qorLogPrintf("%s", kAmRunLine);
        TYX::CaeQor::IAmSupportMeshingSupport* pzHost = qorServices::getAmSupport();
        if (!pzHost) {
            qorLogPrintf("ERROR: support object not found for meshing the AM support structures\n");
            return endRun(306);
        }
        m_zParameters.amSupport = pzHost;
        // The dump comes before the validity check, so the values that lead to a 302 can already
        // be read in the log.
        writeParameterDump();
        if (!amInputIsValid(*pzHost, m_zParameters)) {
            qorLogPrintf("ERROR: invalid input parameters, error status is %d", 302);
            return endRun(302);
        }
    } catch (...) {
        releaseWorkingState();
        qorLogClose(1);
        qorAmEndStep(pzMonitor, 45);
        qorAmEndStep(pzMonitor, 44);
        return 1;
    }

    // A reference and not a copy: processSupportData changes removeOffset, smartOffset and other
    // parameters after this point, and the step conditions below have to see the new values.
    const qorAmSupportParameters& P = m_zParameters;
    // iLastCode remembers the latest non-zero code that a step returned and is used only when an
    // unknown exception ends the run. iResult is what a run that reaches the end returns, and only
    // the final tetrahedral meshing sets it.
    int iLastCode = 0;
    int iResult = 0;
    auto snapshot = [&](const char* name, bool mesh, bool status) {
        if (P.debugOutput) {
            writeDebugMesh(name, mesh, status);
        }
    };
    auto statusView = [&](const char* name) {
        if (P.debugOutput && P.debugStatusOutput) {
            writeStatusViews(name);
        }
    };
    // Runs a step whose non-zero code must end the run. A body returning 93 sets iLastCode, is
    // logged under failureName, and leaves as a qorAmStepFailure with 93. The plain int from
    // qorAmStepFailed is converted because the run's handler would otherwise treat it as an
    // unknown error. A code thrown by the body leaves amRunStep directly, without this log line.
    auto step = [&](const char* failureName, auto&& body) {
        const int iCode = amRunStep(body);
        if (iCode != 0) {
            iLastCode = iCode;
        }
        try {
            qorAmStepFailed(iCode, failureName);
        } catch (int code) {
            throw qorAmStepFailure{code};
        }
    };
    try {
        // Step 0: the support data.
        qorDebugWriteProgressText("Processing support data ...\n");
        step("Support data processing", [&] { return processSupportData(); });
        const std::size_t uSpecimens = m_zState.specimens.size();
        const std::size_t uSupports = m_zState.supports.size();
        // Sized from the records, so it has to follow processSupportData. There is one slot per
        // specimen and per support plus one more: 2 specimens and 3 supports give 6.
        m_zState.surfaceIds.resize(uSpecimens + uSupports + 1);
        qorAmEndStep(pzMonitor, 45);

        // Step 1: the background mesh.
        qorAmBeginStep(pzMonitor, 46, "Step 1: Create background mesh and export it to MAdLib");
        qorDebugWriteProgressText("Generating background mesh ...\n");
        step("User Hard Points creation", [&] { return createUserHardPoints(); });
        step("Background mesh creation", [&] { return createBackgroundMesh(); });
        snapshot("AM-Step1-BackgroundMesh", true, false);
        qorAmEndStep(pzMonitor, 46);

        // Step 2: node status against every support.
        qorAmBeginStep(pzMonitor, 47, "Step 2: Compute distances and classify nodes");
        qorDebugWriteProgressText("Computing distances ...\n");
        // The body has no code of its own and returns 0 to fit amRunStep, so it can fail only by
        // throwing. It needs the mesh from step 1, and the statuses it computes are what step 6
        // later rewrites per support.
        amRunStep([&] {
            MAd::VIter it = MAd::M_vertexIter(m_zState.mesh->get());
            while (MAd::pVertex v = MAd::VIter_next(it)) {
                computeNodeStatus(v);
            }
            MAd::VIter_delete(it);
            return 0;
        });
        statusView("AM-Step2-BackgroundStatus");
        qorAmEndStep(pzMonitor, 47);

        // The step is optional and its row has a span of 0, so progress stays at 18 whether or not
        // it runs.
        if (P.refinementMode == 2) {
            qorAmBeginStep(pzMonitor, 48, "Step 2.5: Refine initial mesh");
            qorDebugWriteProgressText("Refining mesh ...\n");
            step("Initial mesh refinement", [&] { return refineInitialMesh(); });
            snapshot("AM-Step2b-Refinement", true, true);
            qorAmEndStep(pzMonitor, 48);
        }

        qorAmBeginStep(pzMonitor, 49, "Step 3: Eliminate rifts and bridges");
        qorDebugWriteProgressText("Eliminating rifts and bridges ...\n");
        step("Rifts/bridges elimination", [&] { return eliminateRiftsAndBridges(); });
        snapshot("AM-Step3-NoRiftsAndBridges", true, true);
        qorAmEndStep(pzMonitor, 49);

        qorAmBeginStep(pzMonitor, 50, "Step 4: Split elements and classify them");
        qorDebugWriteProgressText("Spliting elements ...\n");
        step("Edge Spliting from tesselation", [&] { return splitEdgesAtSupportSurfaces(); });
        snapshot("AM-Step4-CaptureWithOffset", true, true);
        qorAmEndStep(pzMonitor, 50);

        if (P.eliminateBubbles) {
            qorAmBeginStep(pzMonitor, 51, "Step 5: Eliminate bubble meshes");
            // Filled by classifyRegions and then used by both removals of this step. The sets are
            // local because step 6 can split the mesh afterwards, and step 7 classifies again into
            // sets of its own.
            RegionSets zSets;
            amRunStep([&] {
                classifyRegions(&zSets);
                return 0;
            });
            snapshot("AM-Step4.5-CaptureWithOffset-Classified", true, true);
            step("Volume powder bubbles removal", [&] { return eliminatePowderBubbles(zSets, 100); });
            snapshot("AM-Step5.1-CaptureWithOffset-NoPowderBubbles", true, true);
            step("Volume support bubbles removal - take 1", [&] { return eliminateSupportBubbles(zSets, 50); });
            snapshot("AM-Step5.2-CaptureWithOffset-NoSupportBubbles", true, true);
            qorAmEndStep(pzMonitor, 51);
        }

        if (P.removeOffset) {
            qorAmBeginStep(pzMonitor, 52, "Step 6: Remove offset");
            amRunStep([&] {
                createOffsetSkins();
                return 0;
            });
            statusView("AM-Step6a-OffsetedSkinsCreated");
            // Has to sit between the creation of the skins and the loop below, which reads each
            // support's offsetToRemove.
            if (P.smartOffset) {
                amRunStep([&] {
                    updateOffsetToBeRemovedForPreservingContactSurface();
                    return 0;
                });
            }
            amRunStep([&] {
                for (std::size_t k = 0; k < uSupports; ++k) {
                    const qorAmSupportRecord& zRecord = *m_zState.supports[k];
                    // Supports without a skin or with nothing to remove keep their statuses. The
                    // negated comparison also skips a NaN offset.
                    if (!zRecord.offsetSkin || !(zRecord.offsetToRemove >= kAmValidFloor)) {
                        continue;
                    }
                    MAd::VIter it = MAd::M_vertexIter(m_zState.mesh->get());
                    while (MAd::pVertex v = MAd::VIter_next(it)) {
                        NodeData* pzData = getNodeData(v);
                        // A vertex may have no data, or a status list that does not reach support
                        // k; both are left alone.
                        if (!pzData || k >= pzData->status.size()) {
                            continue;
                        }
                        // Taken by reference, so the change lands in the vertex's own data. For
                        // support k, status 3 becomes 1 unconditionally, status 2 becomes 1 only
                        // when the point lies within that support's offset skin, and other values
                        // stay. Entries for other supports are not touched in this pass, so one
                        // vertex can change for support 0 and keep its 2 for support 1.
                        uint32_t& uStatus = pzData->status[k];
                        if (uStatus == 3) {
                            uStatus = 1;
                        } else if (uStatus == 2) {
                            double p[3];
                            MAd::V_coord(v, p);
                            if (zRecord.IsWithinOffsetSkin(p)) {
                                uStatus = 1;
                            }
                        }
                    }
                    MAd::VIter_delete(it);
                }
                return 0;
            });
            // Only statuses have changed since the last mesh snapshot, so the mesh itself is not
            // written again. The split that follows has to come after this reclassification.
            snapshot("AM-Step6b-ReclassifiedOffsetNodes", false, true);
            step("Edge Spliting from offseted skin mesh", [&] { return splitEdgesAtOffsetSkins(); });
            snapshot("AM-Step6c-NoOffset", true, true);
            // The skins are dropped only after the split along them is done, and skinsBuilt is
            // cleared with them so that the flag does not claim skins that are gone.
            for (auto& pzRecord : m_zState.supports) {
                pzRecord->ReleaseOffsetSkin();
            }
            m_zState.skinsBuilt = false;
            qorAmEndStep(pzMonitor, 52);
        }

        if (P.eliminateBubbles) {
            qorAmBeginStep(pzMonitor, 53, "Step 7: Eliminate support bubble meshes");
            RegionSets zSets;
            amRunStep([&] {
                classifyRegions(&zSets);
                return 0;
            });
            snapshot("AM-Step6.5-CaptureWithNoOffset-Classified", true, true);
            step("Volume support bubbles removal - take 2", [&] { return eliminateSupportBubbles(zSets, 200); });
            snapshot("AM-Step7-CaptureWithNoOffset-NoSupportBubbles", true, true);
            qorAmEndStep(pzMonitor, 53);
        }

        qorAmBeginStep(pzMonitor, 54, "Step 8: Classify mesh entities");
        step("Classification of meshes", [&] { return classifyMeshes(); });
        // The node statuses are given up once the classification is finished. The snapshots from
        // here on therefore pass false for the status view, and a new step placed below cannot
        // rely on node data.
        releaseNodeData();
        snapshot("AM-Step8-Classified", true, false);
        qorAmEndStep(pzMonitor, 54);

        // Mode 1 remeshes the surfaces and fills them with tetrahedra, mode 2 adapts the
        // background mesh, and any other value goes straight to the finalization with a result of
        // 0.
        if (P.postTreatmentMode == 1) {
            qorAmBeginStep(pzMonitor, 55, "Step 9 and 10: Surface post-treatment");
            qorDebugWriteProgressText("Post-treating mesh (surface remeshing) ...\n");
            amRunStep([&] {
                MAd::pMesh pzMesh = m_zState.mesh->get();
                // Regions are collected first and removed afterwards, so the iterator never walks
                // a container that is being changed. They go before the faces, so that no region
                // is left referring to a removed face.
                std::vector<MAd::pRegion> zRegions;
                MAd::RIter ri = MAd::M_regionIter(pzMesh);
                while (MAd::pRegion r = MAd::RIter_next(ri)) {
                    zRegions.push_back(r);
                }
                MAd::RIter_delete(ri);
                for (MAd::pRegion r : zRegions) {
                    MAd::M_removeRegion(pzMesh, r);
                }
                std::vector<MAd::pFace> zFaces;
                MAd::FIter fi = MAd::M_faceIter(pzMesh);
                while (MAd::pFace f = MAd::FIter_next(fi)) {
                    MAd::pGEntity g = MAd::F_whatIn(f);
                    // Keeps the faces classified on a model entity of dimension 2 or lower, which
                    // are the result surfaces. Faces without an entity, or lying inside a volume
                    // (dimension 3), are removed.
                    if (!g || MAd::GEN_type(g) > 2) {
                        zFaces.push_back(f);
                    }
                }
                MAd::FIter_delete(fi);
                for (MAd::pFace f : zFaces) {
                    MAd::M_removeFace(pzMesh, f);
                }
                return 0;
            });
            snapshot("AM-Step9-SurfacesOnly", true, false);
            if (P.eliminateBubbleSurfaces) {
                // Called through amRunStep instead of step, so a returned code is only recorded
                // and logged and the run continues with the surfaces as they are. A thrown error
                // still ends the run.
                const int iCode = amRunStep([&] { return removeBubbleSurfaces(); });
                if (iCode != 0) {
                    iLastCode = iCode;
                    qorLogPrintf(" ERROR: error code %d received during step 'Bubble surface meshes elimination'\n",
                                 iCode);
                }
                snapshot("AM-Step9-NoBubbles", true, false);
            }
            const int iRemesh = amRunStep([&] { return remeshResultSurfaces(); });
            if (iRemesh != 0) {
                iLastCode = iRemesh;
                qorLogPrintf(" ERROR: error code %d received during step 'Surfaces remeshing'\n", iRemesh);
                // Codes 287 and 288 are tolerated and the volume step still runs. Any other code
                // is passed through step by a body that just returns it, which ends the run: 290
                // would leave here as a failure with 290.
                if (iRemesh != 287 && iRemesh != 288) {
                    step("Post-treatment (surface remeshing)", [&] { return iRemesh; });
                }
            }
            qorAmEndStep(pzMonitor, 55);

            qorAmBeginStep(pzMonitor, 56, "Step 11: Volume post-treatment");
            qorDebugWriteProgressText("Post-treating mesh (volume remeshing) ...\n");
            // A returned code does not stop the run: finalization and summary still follow, and
            // the code becomes the return value of the run.
            iResult = amRunStep([&] { return generateFinalTetMeshes(); });
            if (iResult != 0) {
                iLastCode = iResult;
                qorLogPrintf(" ERROR: error code %d received during step 'Tetrahedral remeshing'\n", iResult);
            }
            qorAmEndStep(pzMonitor, 56);
        } else if (P.postTreatmentMode == 2) {
            qorAmBeginStep(pzMonitor, 56, "Step 8: post-treatment by tet mesh adaptation");
            qorDebugWriteProgressText("Post-treating mesh (mesh adaptation) ...\n");
            step("Post-treatment (mesh adaptation)", [&] { return adaptBackgroundMesh(); });
            snapshot("AM-Step8-Adapted", true, false);
            qorAmEndStep(pzMonitor, 56);
        }
    } catch (const qorAmStepFailure& failure) {
        // The inner try keeps an error while printing from replacing the failure's own code. The
        // summary is printed before endRun because that closes the log.
        try {
            qorLogPrintf(" ERROR Exiting process with error %d\n", failure.code);
            writeMeshesSummary();
        } catch (...) {
        }
        return endRun(failure.code);
    } catch (...) {
        try {
            qorLogPrintf(" ERROR Exiting process with unknown error\n");
            writeMeshesSummary();
        } catch (...) {
        }
        // Prefers a code that a step returned earlier. If surface remeshing gave 287 and the
        // volume step then throws something unknown, the run returns 287; with nothing recorded it
        // returns 306.
        return endRun(iLastCode != 0 ? iLastCode : 306);
    }

    try {
        qorAmBeginStep(pzMonitor, 57, "Finalize");
        qorDebugWriteProgressText("Finished generating support meshes\n");
        // The result meshes are written while the working state still exists, since it is released
        // right after.
        if (P.debugOutput) {
            writeResultMeshes();
        }
        releaseWorkingState();
        // Both steps are ended before the summary, so their timers are stopped by the time it
        // prints the performance figures. Step 44 closes last because it encloses the others.
        qorAmEndStep(pzMonitor, 57);
        qorAmEndStep(pzMonitor, 44);
        writeMeshesSummary();
        qorLogClose(1);
        return iResult;
    } catch (...) {
        // When the exception comes from a line after the release above, this is a second call to
        // releaseWorkingState, so that method has to cope with a state already released.
        releaseWorkingState();
        qorLogClose(1);
        qorAmEndStep(pzMonitor, 45);
        qorAmEndStep(pzMonitor, 44);
        return 1;
    }
}
