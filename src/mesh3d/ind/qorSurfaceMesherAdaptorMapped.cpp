// The mapped-meshing entry of the adaptor (faces loaded, their edges
// prepared and meshed, then every face mapped by the map surface mesher) and
// the dependent-face entry (a meshed source face's mesh copied onto its
// target).
#include <algorithm>
#include <exception>
#include <new>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CQorUnvWrite.h"
#include "ERROR_assertion.h"
#include "CFemFactory.h"
#include "CMeshDataQuery.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "IqorSurfaceMesher.h"
#include "TimerFactory.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorFaceDependencyRecord.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorQualityStatistics.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "qorRunState.h"
#include "qorSurfaceBoundaryLayerMesher.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorDebugResults.h"
#include "IMeshEdge.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorSweepErrorTypes.h"
#include "qorSweepSmoothing.h"
#include "qor3dMeshPostProcess.h"
#include "qorGlobalSmoother.h"
#include "qorServices.h"
#include "QuadPatch_VariationalSmooth.h"
#include "qor_error.h"

namespace {

// Meshes faces on request in three ways: mapping a list of face ids, copying a source face's mesh
// onto one target, and copying meshes onto a list of targets. The mapped entry screens the ids,
// meshes the edges, runs the meshers, adds mid nodes and checks the result before answering.
// Failures inside travel as thrown integer codes: the mapped and single-copy entries report them
// and return them, while the list entry lets them reach its caller. Both copying entries share the
// dependency mesher and its current record, which a scope object clears when they end.
constexpr const char* kMapText = "mesh3d/qorSurfaceMesherAdaptor::mapMeshFaces";
constexpr const char* kMapStepText = "mesh3d/qorSurfaceMesherAdaptor::MapMeshFaces";
constexpr int kAbort = 27;
constexpr int kLinearMesh = 26;
constexpr int kNoMemory = 28;
constexpr int kFaceNotFound = 19;
constexpr int kBadInput = 111;
constexpr int kMapMesher = 6;
constexpr int kGeneralMesher = 1;
constexpr int kHexSweepMode = 5;
constexpr int kMappedGenerator = 3;
constexpr int kLoadingTimer = 3;
constexpr int kMeshingTimer = 4;

qorTimerRecord* g_pzMapTimer = nullptr;
qorTimerRecord* g_pzMapStepTimer = nullptr;

// Also sets the current task to 0, so it pairs with startTimer, which names the task it starts. A
// null monitor makes both do nothing.
void stopTimer(qorProgressMonitor* monitor, int timer)
{
    if (monitor != nullptr) {
        monitor->stopTimer(timer);
        monitor->setCurrentTask(0);
    }
}

void startTimer(qorProgressMonitor* monitor, int timer)
{
    if (monitor != nullptr) {
        monitor->startTimer(timer);
        monitor->setCurrentTask(timer);
    }
}

double elementSizeOf(IMeshFace* face)
{
    // The start value is the answer for a null face.
    double size = 0.0;
    if (face != nullptr)
        face->queryElementSize(&size);
    return size;
}

// The quality record of the quadrilateral faces of a request, printed for
// a linear mesh; it does not change the request's answer.
void summariseMappedQuality(const std::vector<IMeshFace*>& faces)
{
    // Earlier figures are dropped first, so the printout covers this request alone.
    qorQualityStatsReset();
    int checked = 0;
    int largestOrder = 0;
    double largestSize = 0.0;
    for (IMeshFace* face : faces) {
        if (face == nullptr || face->queryElementType() != 4)
            continue;
        ++checked;
        (void)qorCheckFaceQuality(face);
        largestSize = std::max(largestSize, elementSizeOf(face));
        largestOrder = std::max(largestOrder, face->queryElementOrder());
    }
    // One quadrilateral face of higher order suppresses the printout for the whole request: orders
    // 1, 1 and 2 give a largest order of 2. With no quadrilateral face nothing is printed either.
    if (checked > 0 && largestOrder == 1) {
        qorPrintFacesFailingQuality();
        qorPrintQualityStatistics(largestSize);
    }
}

// Some edge of the face carries boundary-layer settings for it (the
// host's extended edge settings asked with the face's host id).
bool hasBoundaryLayerEdge(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    for (IMeshEdge* edge : edges) {
        int type = 0, layers = 0;
        double first = 0.0, other = 0.0;
        // The settings themselves are not used; only whether the edge has any for this face
        // matters, and the first such edge ends the search. The face must not be null.
        if (edge != nullptr && edge->getEdgeSettingsEx(face->queryAppId(), &type, &layers, &first, &other))
            return true;
    }
    return false;
}

// A face named by a request is loaded and flattened as a face request
// prepares its faces.
void prepareFaceForRequest(IMeshFace* face)
{
    // A face that already has a mesh or a space strategy is left as it is, so callers may pass a
    // face without checking its state.
    if (face == nullptr || face->isMeshed() || face->getSpaceStrategy() != nullptr)
        return;
    face->load();
    std::vector<IMeshFace*> flatten{face};
    CUtilMeshFace::qorFlattening(flatten);
}

// The hex-sweep smoothing the host asks for: the faces of the sweep
// smoothed together, a first stage on the side principle alone, then a
// windowed second one with shape and right-angle terms.
void smoothSweepFaces(int count, IMeshFace** faces)
{
    TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport();
    // Nothing happens unless the host asks for the smoothing and the faces qualify for it
    // together.
    if (options == nullptr || options->querySweepSmoothing() == 0 || !qualifiesForSweepSmoothing(count, faces))
        return;
    namespace QP = TYX::CaeQor::QuadPatch::Geom;
    qor3dMeshPostProcess::GlobalSmoothFaceOptions first;
    first.variationalCount = 1;
    first.weightScale = 100.0;
    // All principles are switched off before one is set, so the first stage works with the sides
    // term and no other.
    first.weights.TurnOffAll();
    first.weights[QP::SmootherPrinciple::Sides] = 1.0;
    first.useLocal = 0;
    first.ringCount = -1;
    // The second stage starts as a copy and so keeps the weight scale of 100, the sides weight of
    // 1.0 and the ring count. The two added terms of 0.01 each are small beside the sides weight.
    qor3dMeshPostProcess::GlobalSmoothFaceOptions second = first;
    second.variationalCount = 2;
    second.weights[QP::SmootherPrinciple::Shape] = 0.01;
    second.weights[QP::SmootherPrinciple::RightAngle] = 0.01;
    second.useLocal = 1;
    second.localWindowA = 2;
    second.localWindowB = 2;
    // The smoother gets one option record per face, hence vectors of count equal entries.
    const std::vector<qor3dMeshPostProcess::GlobalSmoothFaceOptions> firstSteps(static_cast<size_t>(count), first);
    const std::vector<qor3dMeshPostProcess::GlobalSmoothFaceOptions> secondSteps(static_cast<size_t>(count), second);
    const double exponents[2] = {2.0, 2.0};
    qor3dMeshPostProcess::globalSmoothFaces(count, faces, 0.0016, 200, firstSteps, 3, secondSteps, exponents, false,
                                            0.0, false);
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

int MapMeshFaces(int count, IMeshFace** faces, bool generateMidNodes)
{
    // An empty request is a success and leaves before the timer is started.
    if (count < 1 || faces == nullptr)
        return 0;
    int result = 0;
    qorDebugTimerStart(&g_pzMapStepTimer, kMapStepText);
    qorSurfaceBoundaryLayerMesher* layers = nullptr;
    // The boundary-layer mesher holds the faces of this step only.
    struct LayerRelease {
        // Held by reference because the mesher is fetched only later, inside the try block. If an
        // exception comes before that, the pointer is still null and nothing is released.
        qorSurfaceBoundaryLayerMesher*& layers;
        ~LayerRelease()
        {
            if (layers != nullptr)
                qorSurfaceBoundaryLayerMesher::releaseInstance();
        }
    } layerRelease{layers};
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
        // Undoes the override that an earlier call may have left after meshing boundary-layer
        // faces.
        qorOptionCache::resetSuperEdgeSweepOption();
        // The loops' edges of every face but sweep targets are prepared.
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr && !faces[i]->isSweepTarget())
                faces[i]->prepareForMeshing();
        // A missing mesher is not refused here but at its point of use, where kNoMemory is thrown.
        IqorSurfaceMesher* mapper = tools != nullptr ? tools->getSurfaceMesher(kMapMesher) : nullptr;
        IqorSurfaceMesher* general = tools != nullptr ? tools->getSurfaceMesher(kGeneralMesher) : nullptr;
        result = snapShortFrozenEdgeVertexNodes(count, faces);
        if (CFemFactory::hasInstance())
            CFemFactory::getInstance()->forgetRememberedElementEdges();
        const int mode = tools != nullptr ? tools->getMeshingMode() : 0;
        layers = qorSurfaceBoundaryLayerMesher::getInstance();

        // Faces with boundary-layer edges (in hex-sweep meshing only sweep
        // sources without a mesh) are meshed first, with the layer mesher
        // told of them.
        std::vector<IMeshFace*> layered, plain;
        // Splits the faces in two lists that keep the request's order and drop null entries. In
        // hex-sweep mode a sweep target with boundary-layer edges goes to the plain list, because
        // it is no candidate.
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr)
                continue;
            const bool candidate = mode != kHexSweepMode || (face->isSweepSource() && !face->isMeshed());
            if (layers != nullptr && candidate && hasBoundaryLayerEdge(face)) {
                layered.push_back(face);
                layers->AddMeshFace(face);
            } else {
                plain.push_back(face);
            }
        }
        if (!layered.empty()) {
            layers->SetProgressMonitor(monitor);
            // mapMeshFaces sets mode 6 or 7 before it calls this function, so its boundary-layer
            // faces go to the mapper. In other modes the mapping option decides between the mapper
            // and the general mesher.
            const bool mapped = qorOptionCache::getAttemptMappingOption() || mode == 6 || mode == 7;
            IqorSurfaceMesher* first = mapped ? mapper : general;
            if (first == nullptr)
                throw kNoMemory;
            result = first->mesh(static_cast<int>(layered.size()), layered.data());
            if (layers->CollectBoundaryLayerFaces())
                layers->reportErrorCode();
            // Set only once the boundary-layer faces are meshed, so it applies to the plain faces
            // that follow and not to the layered ones.
            qorOptionCache::overrideSuperEdgeSweepOption(1);
            qorDumpFaceMeshUnv(layered.front(), "BL_source", 3, -1);
        }
        if (mapper == nullptr)
            throw kNoMemory;
        if (!plain.empty())
            result = mapper->mesh(static_cast<int>(plain.size()), plain.data());
        // Smoothing comes before the mid nodes are made, so that these are built on the smoothed
        // mesh.
        if (mode == kHexSweepMode)
            smoothSweepFaces(count, faces);
        if (generateMidNodes) {
            // kLinearMesh is accepted here as an answer and not treated as a failure.
            const int code = generateFaceMidNodes(count, faces);
            if (code != 0 && code != kLinearMesh)
                throw code;
        }
    } catch (int code) {
        // Codes thrown in this function end here: they are reported and become the return value,
        // so mapMeshFaces sees them as an ordinary result.
        REPORT_FATAL_ERROR(kMapStepText, code, 0, 1);
        result = code;
    } catch (qor_TeSweepErrorType) {
        // Sweep errors and library errors belong to the caller; only the step timer is closed
        // before they go on. The boundary-layer mesher is released by layerRelease as the stack
        // unwinds.
        qorDebugTimerStop(g_pzMapStepTimer);
        throw;
    } catch (const TYX::CaeQor::Error&) {
        qorDebugTimerStop(g_pzMapStepTimer);
        throw;
    } catch (...) {
    }
    qorDebugTimerStop(g_pzMapStepTimer);
    return result;
}

int mapMeshFaces(int count, int* faceIds)
{
    const int shape = qorOptionCache::getElementShape();
    CMeshDataQuery::getInstance();
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools != nullptr) {
        // The old mode is read before it is overwritten just below. A request arriving in mode 3,
        // 6 or 7 is marked as a map mesh attempt.
        const int mode = tools->getMeshingMode();
        if (mode == 3 || mode == 6 || mode == 7)
            qorRunState::setMapMeshAttempt(1);
        // Element shape 3 selects mode 7 and every other shape mode 6; MapMeshFaces reads this
        // mode again to choose its mesher.
        tools->setMeshingMode(shape == 3 ? 7 : 6);
    }
    qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
    if (monitor != nullptr)
        monitor->reset();
    qorDebugTimerStart(&g_pzMapTimer, kMapText);
    qorLogStart(1);
    qorOptionCache::writeOptionReport();

    int result = 0;
    // Holds the first reason for which an id was left out. It does not stop the other faces, but
    // it becomes the answer at the end.
    int screened = 0;
    std::vector<IMeshFace*> taken;
    std::unordered_set<IMeshFace*> seen;
    try {
        if (count > 0 && faceIds != nullptr)
            taken.reserve(static_cast<size_t>(count));
        if (monitor != nullptr)
            monitor->setFaceCount(count);
        startTimer(monitor, kLoadingTimer);

        int skipped = 0;
        for (int j = 0; j < count && faceIds != nullptr; ++j) {
            CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
            if (factory == nullptr)
                break;
            IMeshFace* face = factory->getMeshSurface(faceIds[j], 0, 0);
            if (face == nullptr) {
                // An id the host does not know is left out and named.
                REPORT_WARNING(kMapText, kFaceNotFound, faceIds[j], 1);
                // Only the first reason is kept: an unknown id followed by a face of unusable size
                // answers kFaceNotFound.
                if (screened == 0)
                    screened = kFaceNotFound;
                continue;
            }
            // A face listed twice is handled once; a repeat is neither an error nor counted as
            // skipped.
            if (!seen.insert(face).second)
                continue;
            // A face that already has a mesh skips the size test and the mesher settings. One of
            // second order is taken along, others are only counted, so that a request made up of
            // such faces is not mistaken for an empty one.
            if (face->isMeshed()) {
                if (face->queryElementOrder() == 2)
                    taken.push_back(face);
                else
                    ++skipped;
                continue;
            }
            // A face whose element size cannot be meshed is left out.
            if (!hasMeshableElementSize(face)) {
                REPORT_WARNING(kMapText, kBadInput, faceIds[j], 1);
                if (screened == 0)
                    screened = kBadInput;
                continue;
            }
            taken.push_back(face);
            if (monitor != nullptr)
                monitor->reportLoadingFaces(count, j, face);
            face->setSizeScale(1.0);
            face->set2DMesherType(kMappedGenerator);
            // The host is asked at list positions 0, 5, 10 and so on, and only when the id there
            // was newly taken.
            if (j % 5 == 0 && qorDebugIsAbortRequested())
                throw TYX::CaeQor::Error(kAbort);
        }
        if (CFemFactory::hasInstance())
            CFemFactory::getInstance()->forgetRememberedElementEdges();
        stopTimer(monitor, kLoadingTimer);
        startTimer(monitor, kMeshingTimer);

        // With nothing taken there are three outcomes: already meshed faces alone give 0, a face
        // left out gives its screening code further down, and neither of the two is thrown as
        // kNoMemory.
        if (taken.empty()) {
            // Nothing at all to map: not even a face left out.
            if (skipped == 0 && screened == 0)
                throw kNoMemory;
        } else {
            // Flattening gets the complete list in one call, after the loading loop is done.
            CUtilMeshFace::qorFlattening(taken);
            const int n = static_cast<int>(taken.size());
            IMeshFace** faces = taken.data();
            std::vector<IMeshFace*> sources;
            std::vector<IMeshEdge*> asleep;
            // The sources and sleeping edges are collected before the edges are meshed, and both
            // lists are handed to processAsleepMatchEdges afterwards.
            collectFaceDependencies(n, faces, sources, asleep);
            (void)meshEdgesOfFaces(n, faces);
            (void)processAsleepMatchEdges(n, faces, sources, asleep);
            if (!sources.empty() && !asleep.empty())
                qorRunState::setMultiblockState(-1);

            // Mid nodes are switched off in this call because they are generated right after it,
            // for the same faces.
            int code = MapMeshFaces(n, faces, false);
            if (code != 0)
                throw code;
            code = generateFaceMidNodes(n, faces);
            if (code != 0 && code != kLinearMesh)
                throw code;
            // Clean-up waits until the mid nodes exist and comes before the checks, so the checks
            // see the final mesh.
            removeOrphanNodes(n, faces);
            if (CFeWorkSpace::hasInstance())
                CFeWorkSpace::getInstance()->removeUnusedSlaveNodes();
            // No face is handed back over a broken mesh.
            code = failFacesOverUnmeshedEdges(n, faces);
            // The face check runs only when no face stands over an unmeshed edge, so the earlier
            // code is the one reported.
            if (code == 0)
                code = checkFaceMeshes(n, faces);
            if (code != 0)
                throw code;
        }
    } catch (int code) {
        REPORT_FATAL_ERROR(kMapText, code, 0, 1);
        result = code;
    } catch (const TYX::CaeQor::Error& error) {
        // A library error goes on to the caller in either case; for codes other than the abort the
        // timers are closed first.
        if (error.queryCode() != kAbort) {
            stopTimer(monitor, kMeshingTimer);
            qorDebugTimerStop(g_pzMapTimer);
        }
        throw;
    } catch (...) {
    }
    stopTimer(monitor, kMeshingTimer);
    qorDebugTimerStop(g_pzMapTimer);
    if (result == 0)
        summariseMappedQuality(taken);
    qorPrintPerformanceSummary();
    if (result != 0)
        return result;
    int failed = 0;
    for (IMeshFace* face : taken)
        if (face != nullptr && !face->isMeshed())
            ++failed;
    // The answer is negative only if every taken face ended without a mesh: with three faces,
    // three failures give -3 and two give 0. A screening code then replaces either value, so an
    // unknown id together with -3 answers 19.
    result = failed > 0 && failed == static_cast<int>(taken.size()) ? -failed : 0;
    // An id left out of the request makes it fail, whatever became of the
    // other faces.
    if (screened != 0 && result <= 0)
        result = screened;
    return result;
}

}  // namespace qorSurfaceMesherAdaptor

// ---- the dependent-face entry

namespace {

constexpr const char* kDependentText = "mesh3d/qorSurfaceMesherAdaptor::meshDependentFace";
constexpr int kSourceNotMeshed = 268;
qorTimerRecord* g_pzDependentTimer = nullptr;

// The dependent-face mesher holds the record only while the request runs:
// a record left set makes later requests read as dependent.  Nor do its node
// pairs outlive the request: an abort or a release of the mesh database
// deletes their nodes, and the pairs are ordered by their nodes' ids.
struct DependencyRecordScope {
    ~DependencyRecordScope()
    {
        // Nothing is done when the mesher was never created. The pairs are cleared before the
        // record is taken away.
        if (qorSurfaceDependencyMesher::hasInstance()) {
            if (qorSurfaceDependencyMesher* mesher = qorSurfaceDependencyMesher::getInstance())
                mesher->clearNodeMaps();
            qorSurfaceDependencyMesher::setDependencyObject(nullptr);
        }
    }
};

}  // namespace

namespace qorSurfaceMesherAdaptor {

int meshDependentFace(QOR_TzFaceDependency* dependency)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
    if (monitor != nullptr)
        monitor->reset();
    qorDebugTimerStart(&g_pzDependentTimer, kDependentText);
    qorLogStart(1);
    qorOptionCache::writeOptionReport();
    startTimer(monitor, kLoadingTimer);

    // Declared outside the try block, so the record and the node pairs are still in place while
    // the handlers run and are cleared on every way out.
    DependencyRecordScope scope;
    int result = 0;
    IMeshFace* source = nullptr;
    IMeshFace* target = nullptr;
    bool meshedSource = false;
    try {
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        if (dependency != nullptr && factory != nullptr) {
            source = factory->getMeshSurface(dependency->iMasterFaceId, 0, 0);
            target = factory->getMeshSurface(dependency->iTargetFaceId, 0, 0);
        }
        // The record asks for its source to be meshed first: the side that
        // carries a mesh handed over through mating becomes the target (the
        // record may be reversed), and an unmeshed source is meshed alone,
        // its edges released from mating first.
        if (dependency != nullptr && dependency->bMeshSourceFirst && source != nullptr && target != nullptr &&
            source != target) {
            // The two faces can change roles here, so the source is tested for a mesh only after
            // this call.
            orientFreeCoincidentDependency(source, target, *dependency);
            if (!source->isMeshed()) {
                // A source whose element size cannot be meshed is refused
                // as a face request refuses it.
                if (!hasMeshableElementSize(source)) {
                    // The request is not left at once: the source stays without a mesh, which
                    // leads to the last branch below, and that branch keeps this code.
                    REPORT_FATAL_ERROR(kDependentText, kBadInput, source->queryAppId(), 1);
                    result = kBadInput;
                } else {
                    resetFrozenThruMatingEdges(source, target);
                    prepareFaceForRequest(source);
                    result = mesh(1, &source, false);
                    // Judged by the mesh on the face and not by the returned code. The flag makes
                    // the source pass the final check too, as this request produced its mesh.
                    meshedSource = source->isMeshed();
                }
            }
        }
        // The target is loaded and flattened as a face request prepares it.
        if (target != nullptr && source != target && !target->isMeshed())
            prepareFaceForRequest(target);
        qorSurfaceDependencyMesher* mesher =
            tools != nullptr && dependency != nullptr ? tools->getSurfaceDependencyMesher(dependency) : nullptr;
        // Missing input is gathered into one test here, which is why the steps above check their
        // faces for null themselves. A face cannot be its own source.
        if (source == nullptr || target == nullptr || mesher == nullptr || source == target)
            throw 1;
        if (CFemFactory::hasInstance())
            CFemFactory::getInstance()->forgetRememberedElementEdges();
        stopTimer(monitor, kLoadingTimer);
        startTimer(monitor, kMeshingTimer);

        // When both faces already have a mesh neither branch applies; nothing is copied and the
        // result stays as it is.
        if (source->isMeshed() && !target->isMeshed()) {
            result = mesher->buildSourceTargetMaps();
            // A copy that failed half way is not handed back.
            if (result != 0 && (target->queryNumElements() > 0 || target->queryNumNodes() > 0))
                target->deleteMesh(false);
            if (result == 0) {
                const int code = generateFaceMidNodes(1, &target);
                if (code != 0 && code != kLinearMesh)
                    throw code;
            }
            // Runs after the deletion above as well as after a good copy, so nodes left without
            // elements are gone before the check.
            if (CFeWorkSpace::hasInstance())
                CFeWorkSpace::getInstance()->removeOrphanNodes();
            if (result == 0)
                result = checkFaceMeshes(1, &target);
            // A source meshed by this request is handed back as well.
            if (result == 0 && meshedSource)
                result = checkFaceMeshes(1, &source);
            // Covers a failed copy and a failed check alike. The target may already be empty from
            // the deletion above, hence the test before deleting again.
            if (result != 0) {
                // Nor is a copy the final check refused: no node of it stays.
                if (target->queryNumElements() > 0)
                    target->deleteMesh(false);
                if (CFeWorkSpace::hasInstance())
                    CFeWorkSpace::getInstance()->removeOrphanNodes();
                REPORT_FATAL_ERROR(kDependentText, result, target->queryAppId(), 1);
            }
        } else if (!source->isMeshed()) {
            // Also when meshing the source first failed: its code is kept.
            if (result == 0)
                result = kSourceNotMeshed;
            REPORT_FATAL_ERROR(kDependentText, kSourceNotMeshed, source->queryAppId(), 1);
        }
    } catch (int code) {
        REPORT_FATAL_ERROR(kDependentText, code, 0, 1);
        result = code;
    } catch (const std::logic_error& error) {
        // logic_error derives from std::exception, so its handler has to stand before the general
        // one. A code set earlier is kept, and 1 is used only when there is none.
        qorLogPrintf(" %s : logic_error - %s\n", "meshDependentFace", error.what());
        if (result == 0)
            result = 1;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() != kAbort) {
            stopTimer(monitor, kMeshingTimer);
            qorDebugTimerStop(g_pzDependentTimer);
        }
        throw;
    } catch (const std::exception& error) {
        qorLogPrintf(" %s : Exception thrown - %s\n", "meshDependentFace", error.what());
        if (result == 0)
            result = 1;
    } catch (...) {
        if (result == 0)
            result = 1;
    }
    stopTimer(monitor, kMeshingTimer);
    qorDebugTimerStop(g_pzDependentTimer);
    if (result == 0 && source != nullptr && target != nullptr) {
        IMeshFace* const pair[2] = {source, target};
        qorPrintSurfaceMeshReport(2, pair);
        qorQualityStatsReset();
        if (target->queryElementType() == 4 && target->queryElementOrder() == 1) {
            // Unlike the mapped entry, the quality check decides the answer here: a copy that was
            // made can still return the code of this check.
            result = qorCheckFaceQuality(target);
            qorPrintFacesFailingQuality();
            qorPrintQualityStatistics(elementSizeOf(target));
        }
    }
    qorPrintPerformanceSummary();
    return result;
}

}  // namespace qorSurfaceMesherAdaptor

// ---- the target-face entry

namespace {

constexpr const char* kTargetText = "qorSurfaceMesherAdaptor::meshTargetFaces";
constexpr const char* kTargetSourceFile = "mesh3d/ind/qorSurfaceMesherAdaptor";

// A failed condition is reported only when the checking level is not zero, so the code after a
// call cannot count on the condition being true.
void checkTargetFaces(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kTargetSourceFile, line, text);
}

void dumpMeshDatabase(const char* name)
{
    // Writes only when a report directory is set and a workspace already exists, so an ordinary
    // run leaves no file.
    if (qorReportDirectory() == nullptr || !CFeWorkSpace::hasInstance())
        return;
    try {
        CQorUnvWrite writer(qorDebugUnvFileName(0, name, true), true);
        writer.writeWorkspace(CFeWorkSpace::getInstance());
    } catch (...) {
        // The debug file is not part of the result.
    }
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

// Copies meshes onto the listed targets one after another. It has no handler for the codes it
// throws, so the first failure ends the request and reaches the caller, while targets copied
// before it keep their mesh.
int meshTargetFaces(int count, const int* targetIds)
{
    dumpMeshDatabase("_Source_");
    DependencyRecordScope scope;
    qorFaceDependency dependency;
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    bool visited = false;
    bool copied = false;
    int answer = 0;
    // A null list or a missing workspace skips the loop, which then counts as no target visited
    // and answers 0.
    for (int i = 0; i < count && targetIds != nullptr && workspace != nullptr; ++i) {
        const int id = targetIds[i];
        IMeshFace* target = workspace->findMeshFace(id);
        if (target == nullptr)
            continue;
        int n = 0;
        // n is filled in by this test and sizes the record below. A face that is no dependent
        // target is passed over without marking the request as visited.
        if (!isTargetDependentFace(target, &n))
            continue;
        visited = true;
        // Set back for each dependent target, so after the loop it speaks for the last one
        // visited.
        copied = false;
        try {
            dependency.reset(n, true);
        } catch (const std::bad_alloc&) {
            // Turned into an integer code so that running out of memory leaves in the same form as
            // the other failures here.
            throw kNoMemory;
        }
        answer = target->getDependencyRecord(dependency.host());
        // Zero means that no record was delivered; a non-zero answer is kept and may become the
        // return value.
        if (answer == 0) {
            REPORT_FATAL_ERROR(kTargetText, QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH, target->queryAppId(), 1);
            throw QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH;
        }
        checkTargetFaces(dependency.record().iTargetFaceId == id, __LINE__,
                         "zFaceDependency.iTargetFaceId == iTargetFaceId");
        IMeshFace* source = workspace->findMeshFace(dependency.record().iMasterFaceId);
        if (source != nullptr)
            checkTargetFaces(source->isMeshed(), __LINE__, "pzMasterMeshFace->isMeshed() == true");
        // Without a source there is nothing to copy, and a target that already has a mesh keeps
        // it.
        if (source == nullptr || target->isMeshed())
            continue;
        prepareFaceForRequest(target);
        qorSurfaceDependencyMesher* mesher = qorSurfaceDependencyMesher::getInstance();
        if (mesher == nullptr)
            throw kNoMemory;
        // The mesher must know the record before it builds the maps. It is taken back after the
        // copy, and if the build fails the scope object does so instead.
        qorSurfaceDependencyMesher::setDependencyObject(dependency.host());
        if (const int code = mesher->buildSourceTargetMaps())
            throw code;
        qorSurfaceDependencyMesher::setDependencyObject(nullptr);
        copied = true;
    }
    // A list without any dependent target is a success as well. The answer below is reached only
    // when the last dependent target was not copied, and it then holds the non-zero value from its
    // record query.
    if (copied || !visited) {
        dumpMeshDatabase("_SourceTarget_");
        return 0;
    }
    return answer;
}

}  // namespace qorSurfaceMesherAdaptor
