// Support steps of the face-meshing sequence: second-order mid-side nodes
// after meshing, the from-facets fallback for poorly flattened faces, the
// remesh-iteration test, the feature-abstraction gate, the free-map set-up
// of the remesh entries and the quality report of a loaded mesh.
#include <algorithm>
#include <new>
#include <vector>

#include "CErrorContainer.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "qorElementOrder.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorQualityStatistics.h"
#include "qorRunState.h"
#include "qorStripFaces.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

// Surrounds face meshing with helper steps: raising meshed faces to second order, meshing poorly
// flattened faces from their facets, answering whether another remesh round is wanted, and setting
// options or printing quality figures. The entries do not call each other; they work through
// shared singletons for tools, options, errors and run state. Most answer an integer status with 0
// for success. In the mid-node, facet and abstraction steps, abort code 27 travels on as an
// exception instead of becoming a status.
constexpr const char* kMidNodeTag = "mesh3d/qorSurfaceMesherAdaptor";
constexpr int kMidNodeTimer = 13;
// The mid-node step turns this code into 0 before answering, so its callers do not take it for a
// failure.
constexpr int kNothingToDo = 26;
constexpr int kAbort = 27;
// Equal to 2^-23, the single-precision epsilon. A mid-node tolerance at or below it counts as zero
// and ends the remesh iteration.
constexpr double kGeometricZero = 1.1920928955078125e-7;
constexpr int kRemeshAgain = 999;

// Timer 13 and the current task bracket the mid-node generation.
void beginMidNodeTask()
{
    if (qorProgressMonitor* monitor = qorProgressMonitor::getInstance()) {
        monitor->startTimer(kMidNodeTimer);
        monitor->setCurrentTask(kMidNodeTimer);
    }
}

void stopMidNodeTimer()
{
    if (qorProgressMonitor* monitor = qorProgressMonitor::getInstance())
        monitor->stopTimer(kMidNodeTimer);
}

void clearMidNodeTask()
{
    if (qorProgressMonitor* monitor = qorProgressMonitor::getInstance())
        monitor->setCurrentTask(0);
}

// Answers -1 when there is no tool factory. Both gates that use it let -1 through, so a missing
// factory does not switch their step off.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : -1;
}

// One error type in any of the four stores is enough. The instance is fetched only after it is
// known to exist, and stores that are null are passed over.
bool errorContainerHoldsErrors()
{
    if (!CErrorContainer::hasInstance())
        return false;
    const CErrorContainer* container = CErrorContainer::getInstance();
    for (const CErrorContainer::CErrorStore* store :
         {container->queryBodyStore(), container->queryFaceStore(), container->queryEdgeStore(),
          container->queryVertexStore()})
        if (store != nullptr && store->queryNumErrorTypes() > 0)
            return true;
    return false;
}

// Raises the sorted faces to second order; a code other than 0 and 26 is
// reported as a fatal error and answered.
int raiseElementOrder(std::vector<IMeshFace*>& faces)
{
    qorElementOrder order;
    int status = order.modifyElementOrder(static_cast<int>(faces.size()), faces.data());
    if (status == kNothingToDo) {
        status = 0;
    } else if (status == 0) {
        order.printMidNodeReport();
    } else {
        REPORT_FATAL_ERROR(kMidNodeTag, status, 0, 1);
        order.printMidNodeReport();
    }
    // Runs whatever the status is, so the Jacobian ratios are reported after a failed raise as
    // well.
    if (CFeWorkSpace* workspace = CFeWorkSpace::getInstance())
        workspace->reportJacobianRatios();
    return status;
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

// Answers 0 for an empty request and for code 26. Library errors are rethrown after the task is
// cleared, while memory shortage and thrown integers come back as the status.
int generateFaceMidNodes(int count, IMeshFace** faces)
{
    if (faces == nullptr || count <= 0)
        return 0;
    // Faces go in workspace-id order so that node and element numbering does
    // not depend on where the faces were allocated; null entries first.
    std::vector<IMeshFace*> sorted(faces, faces + count);
    // Ids 7, null, 3 become null, 3, 7. Two nulls compare as equal, which keeps the strict
    // ordering that stable_sort requires and avoids a call through a null pointer.
    std::stable_sort(sorted.begin(), sorted.end(), [](IMeshFace* a, IMeshFace* b) {
        if (a == nullptr || b == nullptr)
            return a == nullptr && b != nullptr;
        return a->queryId() < b->queryId();
    });
    beginMidNodeTask();
    int status = 0;
    try {
        // Only the first sorted face is asked for its order, and the answer holds for the whole
        // list. A null entry sorts to the front and lets the step go ahead.
        if (sorted.front() == nullptr || sorted.front()->queryElementOrder() == 2)
            status = raiseElementOrder(sorted);
    } catch (const TYX::CaeQor::Error& error) {
        // On an abort the timer is left running and only the current task is cleared; other
        // library errors stop both.
        if (error.queryCode() != kAbort)
            stopMidNodeTimer();
        clearMidNodeTask();
        throw;
    } catch (const std::bad_alloc&) {
        status = QOR_GENERAL_NOT_ENOUGH_MEMORY;
        REPORT_FATAL_ERROR(kMidNodeTag, status, 0, 1);
    } catch (...) {
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code)) {
            status = code == kNothingToDo ? 0 : code;
            if (status != 0)
                REPORT_FATAL_ERROR(kMidNodeTag, status, 0, 1);
        } else {
            REPORT_FATAL_ERROR("Failed to generate mid nodes", 1, 0, 1);
            status = 1;
        }
    }
    stopMidNodeTimer();
    clearMidNodeTask();
    return status;
}

// Collects the host ids of the poorly flattened faces and meshes them from facets in one call. The
// answer is 0 when the mode does not allow the step or when no face qualifies.
int meshLowQualityFacesFromFacets(const std::vector<IMeshFace*>& faces)
{
    const int mode = meshingMode();
    if (mode != 0 && mode != 4 && mode != -1)
        return 0;
    try {
        std::vector<int> hostIds;
        for (IMeshFace* face : faces)
            if (face != nullptr && CUtilMeshFace::isLowFlatteningQualityFace(face))
                hostIds.push_back(face->queryAppId());
        if (hostIds.empty())
            return 0;
        const int count = static_cast<int>(hostIds.size());
        int status = meshFromFacets(count, hostIds.data());
        // One more attempt with the errors of the first one cleared.
        if (status != 0 && errorContainerHoldsErrors()) {
            CErrorContainer* container = CErrorContainer::getInstance();
            for (int id : hostIds)
                container->clearEntityErrors(id);
            status = meshFromFacets(count, hostIds.data());
        }
        return status;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == kAbort)
            throw;
        return error.queryCode();
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) ? code : 0;
    }
}

// True means stop iterating. An empty request, a null first face or a zero tolerance ends the
// iteration before the faces are looked at.
bool isRemeshIterationDone(int count, IMeshFace** faces)
{
    if (faces == nullptr || count <= 0 || faces[0] == nullptr)
        return true;
    int first = 0;
    int second = 0;
    int third = 0;
    double firstValue = 0.0;
    double secondValue = 0.0;
    double tolerance = 0.0;
    // Of the six outputs only the tolerance is used, and it is read from the first face on behalf
    // of the whole request.
    faces[0]->queryMidNodeControls(&first, &firstValue, &second, &secondValue, &third, &tolerance);
    if (tolerance <= kGeometricZero)
        return true;
    try {
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            // A single meshed face that answers 999 is enough for another round.
            if (face != nullptr && face->isMeshed() && face->queryFrozenReuse() == kRemeshAgain)
                return false;
        }
    } catch (...) {
    }
    return true;
}

void applyFeatureAbstractionIfSet(int count, IMeshFace** faces)
{
    try {
        // The step runs only with the option set and in mode 3, or when no tool factory exists.
        const int mode = meshingMode();
        if (qorOptionCache::getFeatureAbstraction() != 0 && (mode == 3 || mode == -1))
            markStripFaces(count, faces);
    } catch (const TYX::CaeQor::Error& error) {
        // A user abort still ends the run.
        if (error.queryCode() == kAbort)
            throw;
    } catch (...) {
    }
}

void setRemeshFreeMapParameters()
{
    // The block is reset before it is read, so the entries not set below keep their reset values
    // and nothing from an earlier request. The changes take effect only when the block is written
    // back.
    qorRunState::setSurfaceMeshingContext(0);
    qorRunState::resetFreeMapParameterBlock();
    qorFreeMapParameterBlock block;
    qorRunState::getFreeMapParameterBlock(block);
    // Angle limit open to any corner; switch A, switch B and the
    // pre-seeding switch on.
    block.zEntry2.d2 = 360.0;
    block.zEntry4.i1 = 1;
    block.zEntry5.i1 = 1;
    block.zEntry6.i1 = 1;
    qorRunState::setFreeMapParameterBlock(block);
}

// The threshold goes to both the check and the printed statistics. The answer is 0 whatever the
// check finds, so the outcome has to be read from the printed report.
int evaluateUnvSurfaceMeshQuality(double threshold)
{
    qorOptionCache::setDefaultQualityThresholds();
    qorQualityStatsReset();
    qorCheckWorkspaceQuality(threshold);
    qorPrintFacesFailingQuality();
    qorPrintQualityStatistics(threshold);
    return 0;
}

}  // namespace qorSurfaceMesherAdaptor
