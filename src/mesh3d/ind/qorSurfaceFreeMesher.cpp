// The free surface mesher: its singleton, the two-stage driver (sample mesh,
// then the common base's final mesh), the passes around the final stage, the
// projection of a finished planar mesh to 3-D and the failure check after it.
#include "qorSurfaceFreeMesher.h"

#include <cstdio>
#include <new>
#include <vector>

#include "AMeshSurface.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "ITriangleMap.h"
#include "TimerFactory.h"
#include "TriMapFacade.h"
#include "qorDebugDisplay.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorLoopTraversal.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorQualityStatistics.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceAdaptiveLocalRemesh.h"
#include "qorSurfaceFreeMesherFaceValues.h"
#include "qorSurfaceFreeMesherSupport.h"
#include "qorSurfaceSampler.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

// Meshes faces in two stages and finishes them one at a time. mesh() runs the factory's type 4
// mesher, then the base class's mesh() on the same faces, with passes before it that set run-wide
// options and one after it that treats bad quads. projectMeshTo3D moves a face's nodes from their
// 2-D parameters into space, stores the quality values and then asks checkMeshFailure, which
// judges by those stored values. The stages and passes share the run state, the option cache and
// the progress monitor, so their order matters.
constexpr const char* kTag = "mesh3d/qorSurfaceFreeMesher";
constexpr int kSurfaceEntity = 1;
constexpr int kSamplerMesherType = 4;
constexpr int kSampleTimer = 5;
constexpr int kFinalTimer = 6;
constexpr int kProjectionTimer = 15;
constexpr int kFailedToFlatten = 14;
constexpr int kBadQualityBit = 0x400;
constexpr int kBadQuality = 174;

// Created on the first getInstance() and owned here until releaseInstance() deletes it.
qorSurfaceFreeMesher* g_pzInstance = nullptr;
qorTimerRecord* g_pzSampleTimer = nullptr;
qorTimerRecord* g_pzFinalTimer = nullptr;

// A missing factory reads as mode 0, which setAspectRatioCheck treats as one of its active modes.
int meshingMode(qorMeshToolFactory* tools) { return tools != nullptr ? tools->getMeshingMode() : 0; }

void startProgressTimer(qorProgressMonitor* monitor, int timer, double base)
{
    if (monitor == nullptr)
        return;
    monitor->setBasePercent(base);
    monitor->startTimer(timer);
    // The task number is more than display: prepareQuadPatchRemesh acts only while it is 6, the
    // value of kFinalTimer.
    monitor->setCurrentTask(timer);
}

void stopProgressTimer(qorProgressMonitor* monitor, int timer)
{
    if (monitor == nullptr)
        return;
    monitor->stopTimer(timer);
    monitor->setCurrentTask(0);
}

// A node that clones another stands for it in a rebuilt map.
INode* representative(INode* node)
{
    INode* master = node != nullptr ? node->queryMasterNode() : nullptr;
    return master != nullptr ? master : node;
}

// The background map of a quadratic face rebuilt over its finished mesh:
// quads become two triangles along the better diagonal.  0, 4 for an
// element of another node count, 15 for a quad with a missing corner.
int rebuildBackgroundMap(IMeshFace* face)
{
    std::vector<INode*> nodes(static_cast<size_t>(face->queryNumAllNodes()), nullptr);
    // The buffer is sized by the count and then cut to the number of nodes actually delivered.
    nodes.resize(static_cast<size_t>(face->getAllNodes(nodes.data())));
    std::vector<int> ids;
    std::vector<double> coords;
    std::vector<double> params;
    ids.reserve(nodes.size());
    coords.reserve(3 * nodes.size());
    params.reserve(2 * nodes.size());
    for (INode* raw : nodes) {
        INode* node = representative(raw);
        // Clones are left out of the node list. The element corners below are mapped to their
        // masters as well, so the triangles do not refer to a clone's id.
        if (node == nullptr || node != raw)
            continue;
        double uv[2] = {0.0, 0.0};
        get2dLocation(node, face, uv);
        const std::array<double, 3> p = node->queryCoordinates();
        ids.push_back(node->queryId());
        coords.insert(coords.end(), p.begin(), p.end());
        params.insert(params.end(), uv, uv + 2);
    }

    std::vector<IElement*> elements;
    face->getElementVector(elements);
    std::vector<int> triangles;
    triangles.reserve(6 * elements.size());
    INode* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    for (IElement* element : elements) {
        if (element == nullptr)
            continue;
        const int n = element->queryNumKeyNodes();
        // An early return leaves the face without a background map, because projectMeshTo3D has
        // already cleared the old one.
        if (n != 3 && n != 4)
            return 4;
        element->queryKeyNodes(corners);
        for (int k = 0; k < n; ++k)
            corners[k] = representative(corners[k]);
        if (n == 3) {
            for (int k = 0; k < 3; ++k)
                triangles.push_back(corners[k] != nullptr ? corners[k]->queryId() : 0);
            continue;
        }
        double quad[12];
        for (int k = 0; k < 4; ++k) {
            if (corners[k] == nullptr)
                return 15;
            corners[k]->queryCoordinates(quad + 3 * k);
        }
        int32_t split[2] = {0, 2};
        chooseQuadSplitDiagonal(quad, split);
        static const int kFromCorner0[6] = {0, 1, 2, 2, 3, 0};
        static const int kFromCorner1[6] = {1, 2, 3, 3, 0, 1};
        // A diagonal that touches corner 0 gives triangles 0-1-2 and 2-3-0; the other one, between
        // corners 1 and 3, gives 1-2-3 and 3-0-1. Both orders keep the quad's winding.
        const int* order = (split[0] == 0 || split[1] == 0) ? kFromCorner0 : kFromCorner1;
        for (int k = 0; k < 6; ++k)
            triangles.push_back(corners[order[k]]->queryId());
    }
    // The list holds three ids per triangle: two quads and one triangle give 15 ids, hence 5
    // triangles.
    ITriangleMap* map = new TriMapFacade(face->queryId(), static_cast<int>(ids.size()), ids.data(), coords.data(),
                                         params.data(), static_cast<int>(triangles.size() / 3), triangles.data());
    face->setTriangleMap(map);
    return 0;
}

// The face's quality summary after a (re)mesh: stretch, aspect ratio,
// condition number and the statistics of one check of its elements.
void storeQualitySummary(IMeshFace* face)
{
    // Minimum stretch and maximum aspect ratio are the values checkMeshFailure tests, so this
    // summary has to be stored before that check runs.
    face->setMinStretch(face->evaluateMinStretch());
    face->setMaxAspectRatio(face->evaluateMaxAspectRatio());
    face->setConditionNumber(face->evaluateMeshConditionNumber());
    // The statistics are shared, so they are cleared first; the values read back below then belong
    // to this face alone.
    qorQualityStatsReset();
    // The post-processing checks the face again, often over the same mesh.
    qorCheckFaceQualityForRecheck(face);
    face->setWorstDistortion(qorQualityStatsValue(2));
    face->setWorstWarp(qorQualityStatsValue(12));
    face->setWorstSkew(qorQualityStatsValue(10));
    face->setWorstQuadMaxAngle(qorQualityStatsValue(5));
    face->setWorstJacobianRatio(qorQualityStatsValue(13));
    double dMinSize = 0.0;
    face->setNumFailingMinSize(qorQualityStatsTotals(&dMinSize));
    double dMaxSize = 0.0;
    face->setNumFailingMaxSize(qorQualityStatsMaxSizeTotals(&dMaxSize));
}

}  // namespace

qorSurfaceFreeMesher* qorSurfaceFreeMesher::getInstance()
{
    if (g_pzInstance == nullptr)
        g_pzInstance = new qorSurfaceFreeMesher();
    return g_pzInstance;
}

// Calling it without an instance is harmless, and a later getInstance() builds a new one. Pointers
// obtained earlier are dead after this call.
void qorSurfaceFreeMesher::releaseInstance()
{
    delete g_pzInstance;
    g_pzInstance = nullptr;
}

// Answers 0 on success. A failure of the sample stage returns the sampler's own code, a failure of
// the final stage returns 1 whatever its code was: a 7 from the sampler comes back as 7, a 7 from
// the base class as 1.
int qorSurfaceFreeMesher::mesh(int count, IMeshFace** faces)
{
    qorOptionCache::setDefaultQualityThresholds();
    qorDebugWriteProgressText("Start sample mesh...\n");
    qorDebugTimerStart(&g_pzSampleTimer, "Sample mesh (incl. bdry mesh, Flattening & 2D mesh)");

    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = qorProgressMonitor::getInstance();
    const int mode = meshingMode(tools);
    if (mode == 3)
        qorSetDisplaySwitch(0);

    // Stays 0 in mode 10, where no sampler runs, so the test after the timers lets the final stage
    // start.
    int result = 0;
    try {
        if (mode == 10) {
            // Adaptive remeshing brings its own size field: no sample mesh.
            if (monitor != nullptr)
                monitor->startTimer(kSampleTimer);
        } else {
            IqorSurfaceMesher* sampler = tools != nullptr ? tools->getSurfaceMesher(kSamplerMesherType) : nullptr;
            startProgressTimer(monitor, kSampleTimer, 10.0);
            // The faces' mesh types take effect before they are sampled
            // (quad-dominant meshing only; the pass answers 0).
            if (auto* surfaceSampler = dynamic_cast<qorSurfaceSampler*>(sampler))
                surfaceSampler->applyFaceMeshType(count, faces);
            // Without a sampler the stage fails with code 3 and the final stage is not reached.
            result = sampler != nullptr ? sampler->mesh(count, faces) : 3;
            // Runs even if sampling failed. The cast yields null for a null entry, so such entries
            // are skipped along with faces of other classes.
            if (mode != 0 && mode != 4)
                for (int i = 0; i < count && faces != nullptr; ++i)
                    if (dynamic_cast<AMeshSurface*>(faces[i]) != nullptr)
                        CUtilMeshFace::deleteSoftPoints(faces[i]);
        }
    } catch (...) {
        // Both timers are stopped before the exception travels on; otherwise they would keep
        // running and the monitor would still show the sample task.
        qorDebugTimerStop(g_pzSampleTimer);
        stopProgressTimer(monitor, kSampleTimer);
        throw;
    }
    qorDebugTimerStop(g_pzSampleTimer);
    stopProgressTimer(monitor, kSampleTimer);

    if (result != 0) {
        REPORT_FATAL_ERROR(kTag, result, 0, kSurfaceEntity);
        return result;
    }
    // The caller asked for the sample mesh only.
    if (qorRunState::getSurfaceMeshingContext() == 6)
        return 0;

    qorDebugWriteProgressText("Start final mesh...\n");
    startProgressTimer(monitor, kFinalTimer, 55.0);
    qorDebugTimerStart(&g_pzFinalTimer, "Final mesh (incl. 2D mesh, smooth & clean)");
    // Overwrites the context, so the test for 6 above has to come first. projectMeshTo3D later
    // reads the context to decide whether the failure check applies.
    qorRunState::setSurfaceMeshingContext(queryFinalMeshingContext());
    try {
        setAspectRatioCheck(count, faces);
        applyElementShape(count, faces);
        // Has to follow both startProgressTimer, which sets the task it tests for, and
        // applyElementShape, which may switch the quad-only option to 0; this pass sets it to 1,
        // and the later write wins.
        if (mode == 9)
            prepareQuadPatchRemesh(count, faces);
        result = AqorSurfaceMesher::mesh(count, faces);
    } catch (...) {
        qorDebugTimerStop(g_pzFinalTimer);
        stopProgressTimer(monitor, kFinalTimer);
        throw;
    }
    qorDebugTimerStop(g_pzFinalTimer);
    stopProgressTimer(monitor, kFinalTimer);

    if (result != 0) {
        REPORT_FATAL_ERROR(kTag, 1, 0, kSurfaceEntity);
        return 1;
    }
    if (!qorRunState::isOrphanPatchRemeshing()) {
        // The flag is put back to 0 on the normal path and on an exception, so it does not outlast
        // the quad pass.
        qorRunState::setIn2DMeshingStep(1);
        try {
            splitFailingQuads(count, faces);
        } catch (...) {
            qorRunState::setIn2DMeshingStep(0);
            throw;
        }
        qorRunState::setIn2DMeshingStep(0);
    }
    return 0;
}

// Besides 0 it can answer the face's own mesh state, a code from the map rebuild, kBadQuality, 28
// when memory runs out, a thrown int, or -1 for an unknown exception. Nodes already moved stay
// moved on failure.
int qorSurfaceFreeMesher::projectMeshTo3D(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    const qorProgressTimerScope timer(kProjectionTimer);
    try {
        const int status = face->queryMeshState();
        // Such a face is left untouched, and its state is handed back as the result.
        if (status == kFailedToFlatten || CUtilMeshFace::isUnmeshable(face))
            return status;

        std::vector<INode*> nodes(static_cast<size_t>(face->queryNumNodes()), nullptr);
        nodes.resize(static_cast<size_t>(face->getNodes(nodes.data())));
        const bool nodeLoopMethod = face->queryMeshingMethod() == 5;
        // Meshing method 5 bypasses the triangle map. The space strategy is fetched only when
        // there is no map, so at most one of the two is used below.
        ITriangleMap* map = nodeLoopMethod ? nullptr : face->getLoadedTriangleMap();
        ISpaceStrategy* strategy = map == nullptr ? face->getSpaceStrategy() : nullptr;
        double size = 0.0;
        face->queryElementSize(&size);
        const int interpolation = qorOptionCache::getInterpolationOption();

        for (INode* node : nodes) {
            qorDebugAbortPoll();
            if (node == nullptr)
                continue;
            double uv[2] = {0.0, 0.0};
            get2dLocation(node, face, uv);
            // With neither map nor strategy the parameters serve as coordinates: (2, 3) becomes
            // the point (2, 3, 0).
            double p[3] = {uv[0], uv[1], 0.0};
            int answer = 0;
            if (map != nullptr)
                answer = map->Interpolate2d(uv[0], uv[1], 1, p, interpolation);
            else if (strategy != nullptr)
                answer = strategy->mapToSpace(uv[0], uv[1], &p[0], &p[1], &p[2], interpolation);
            // A -1 only raises a warning; the loop goes on with this node and the rest.
            if (answer == -1)
                REPORT_WARNING(kTag, 71, face->queryAppId(), kSurfaceEntity);
            // Hard points keep the position they have, but still take part in the size update
            // below.
            if (!node->isHardPoint())
                node->setCoordinates(p);
            // A node keeps its size only if it is positive and smaller than the face's. With a
            // face size of 5, a held 3 stays, while 0 or 8 becomes 5.
            const double held = node->queryFirstSize();
            if (!(held > 0.0 && held < size))
                node->setFirstSize(size);
        }

        // The sample map has served as the size field; a quadratic face keeps
        // a map of its own mesh for the mid-nodes.
        ITriangleMap* background = face->getTriangleMap();
        // The map stays if it is the very one the nodes were just projected with; a different one,
        // or the map of a face meshed by method 5, is dropped.
        if (background != nullptr && (nodeLoopMethod || background != map)) {
            face->setTriangleMap(nullptr);
            // The rebuild reads the node coordinates, so it can only run after the loop above has
            // placed them.
            if (face->queryElementOrder() == 2) {
                const int code = rebuildBackgroundMap(face);
                if (code != 0)
                    return code;
            }
        }

        storeQualitySummary(face);

        // A narrow region query gets its quality values but no verdict on them.
        if (qorRunState::isNarrowRegionQuery())
            return 0;
        if (qorRunState::getSurfaceMeshingContext() != 5 && checkMeshFailure(face) != 0) {
            REPORT_FATAL_ERROR(kTag, kBadQuality, face->queryAppId(), kSurfaceEntity);
            TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport();
            if (options != nullptr && (options->queryOptionFlags() & 0x4) != 0) {
                // The bit marks a face that failed at its unscaled size. If it fails again at
                // another scale the bit is cleared, yet the answer is kBadQuality in both cases.
                if (face->querySizeScale() == 1.0)
                    face->setMeshFaceStatus(kBadQualityBit);
                else if ((face->queryMeshFaceStatus() & kBadQualityBit) != 0)
                    face->clearStatusBits(kBadQualityBit);
            }
            return kBadQuality;
        }
        IFace* geometry = face->queryGeomFace();
        if (geometry != nullptr && qorFreeMesherFaceValues::querySurfaceClass(geometry) == 4)
            qorDebugShowFaceMesh3D(face);
        return 0;
    } catch (const std::bad_alloc& error) {
        qorPrintAllocationFailure("qorSurfaceFreeMesher::store2DMesh", error.what());
        return 28;
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error&) {
        // Passed on unchanged; without this handler the catch-all below would turn it into -1.
        throw;
    } catch (...) {
        return -1;
    }
}

// Answers 1 for a face whose mesh is too poor and 0 otherwise. A fillet can fail on its own aspect
// limit first; what is left meets the general stretch and aspect test near the end.
int qorSurfaceFreeMesher::checkMeshFailure(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    qorVolumeMesherOptions* volumeOptions = qorVolumeMesherOptions::getInstance();
    // With this host switch on, only faces meshed by method 3 are judged; the others pass.
    if (volumeOptions != nullptr && volumeOptions->queryHostSwitchA() && face->queryMeshingMethod() != 3)
        return 0;

    const int mode = meshingMode(qorMeshToolFactory::getInstance());
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    double stretchLimit = 0.0125;
    const bool fillet = face->isFillet();

    if (qorRunState::classifyFaceMesherCode(face) == 0) {
        // A face whose edges are all frozen passes without a quality test. An empty edge list or a
        // null edge does not count as frozen.
        bool allFrozen = !edges.empty();
        for (IMeshEdge* edge : edges)
            if (edge == nullptr || !edge->isFrozen()) {
                allFrozen = false;
                break;
            }
        if (allFrozen)
            return 0;
    } else if (fillet) {
        double limit = qorFreeMesherFaceValues::queryHostAspectRatioLimit(face);
        // Without a host limit the run's own aspect limit applies and the stretch test gets
        // stricter: a minimum stretch of 0.05 passes against 0.0125 but fails against 0.1.
        if (!(limit > 0.0)) {
            limit = qorRunState::getMaxAspectRatio();
            stretchLimit = 0.1;
        }
        // Needs the switch that setAspectRatioCheck turns on, and a limit above 5: with a limit of
        // 4 no fillet fails here. Status 6 exempts the face.
        if (qorFreeMesherFaceValues::queryFreeMapStatus(face) != 6 && qorRunState::isAspectRatioCheckOn() &&
            limit > 5.0 && face->queryMaxAspectRatio() > limit) {
            REPORT_WARNING(kTag, 177, face->queryAppId(), kSurfaceEntity);
            qorLogPrintf(" \t Face YB-Id %d failed with aspect ratio = %g \n", face->queryLabel(),
                         face->queryMaxAspectRatio());
            qorLogPrintf(" \t Face YB-Id %d failed with min stretch %g \n", face->queryLabel(),
                         face->queryMinStretch());
            return 1;
        }
    } else {
        IFace* geometry = face->queryGeomFace();
        const double limit = qorFreeMesherFaceValues::queryHostAspectRatioLimit(face);
        // This branch only warns; whether the face fails is left to the general test below.
        if (geometry != nullptr && geometry->hasRepeatedEdge() && geometry->querySurfaceType() != 0 && limit > 1.0 &&
            face->queryMaxAspectRatio() > limit)
            REPORT_WARNING(kTag, 177, face->queryAppId(), kSurfaceEntity);
    }

    // These modes skip the general test only; a fillet may already have failed above.
    if (mode == 3 || mode == 6)
        return 0;
    // In mode 10 faces of element type 4 are judged by stretch alone.
    const bool aspectExempt = mode == 10 && face->queryElementType() == 4;
    const bool fails =
        face->queryMinStretch() <= stretchLimit || (!aspectExempt && face->queryMaxAspectRatio() >= 100.0);
    if (!fails)
        return 0;
    // Moving the status from 4 to 6 takes the fillet out of the aspect test above the next time it
    // is checked. It happens even if the scale test below lets the face pass.
    if (fillet && qorFreeMesherFaceValues::queryFreeMapStatus(face) == 4)
        qorFreeMesherFaceValues::setFreeMapStatus(face, 6);
    // A face already scaled down this far is left as it is: remeshing it
    // again would go below the smallest scale.
    if (face->querySizeScale() * 0.666666666666 < 0.1)
        return 0;
    // Reached at a scale of 0.2, where the next step would be about 0.133. At 0.14 it would be
    // about 0.093, below 0.1, and the face has already passed without this message.
    qorLogPrintf(" \t Face YB-Id %d failed with min stretch %g \n", face->queryLabel(), face->queryMinStretch());
    return 1;
}

int qorSurfaceFreeMesher::visitLoopNodePairs(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        std::vector<IMeshLoop*> loops(static_cast<size_t>(face->queryNumLoops()), nullptr);
        loops.resize(static_cast<size_t>(face->getLoops(loops.data())));
        std::vector<INode*> nodes;
        for (IMeshLoop* loop : loops) {
            const int n = loop != nullptr ? countLoopNodes(loop, false) : 0;
            // One null loop or one without nodes ends the walk with 53, and the remaining loops
            // are not visited.
            if (n <= 0)
                return 53;
            nodes.assign(static_cast<size_t>(n), nullptr);
            // The filter may deliver fewer nodes than were counted, so the pairs run over got and
            // not over n.
            const int got = getLoopNodesFiltered(loop, nodes.data());
            if (got <= 0)
                return 53;
            for (int i = 0; i < got; ++i) {
                INode* a = nodes[static_cast<size_t>(i)];
                // The modulo closes the loop: with four nodes the last pair is 3-0. A single node
                // is paired with itself.
                INode* b = nodes[static_cast<size_t>((i + 1) % got)];
                double uvA[2], uvB[2];
                get2dLocation(a, face, uvA);
                get2dLocation(b, face, uvB);
                (void)a->queryCoordinates();
                (void)b->queryCoordinates();
            }
        }
    } catch (const std::bad_alloc&) {
        return 28;
    }
    return 0;
}

// Depending on mode and quad-only option, it relaxes corners, splits quads or does nothing; the
// answer is 0 in each case.
int qorSurfaceFreeMesher::splitFailingQuads(int count, IMeshFace** faces)
{
    const int mode = meshingMode(qorMeshToolFactory::getInstance());
    const bool quadOnly = qorOptionCache::getEffectiveQuadOnlyOption() != 0;
    // A face of quadrilaterals only keeps them: a straight corner is
    // relaxed by moving its node instead.
    if (mode == 3 && quadOnly && faces != nullptr) {
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr && !faces[i]->isFrozen() && faces[i]->queryMesherUsed() != 4)
                CUtilMeshFace::relaxStraightQuadCorners(faces[i]);
        return 0;
    }
    // Mode 3 gets this far with a face list only when quads may be split, since the quad-only case
    // has returned above.
    const bool acts = mode == 9 || mode == 10 || (mode == 3 && !quadOnly);
    if (!acts || faces == nullptr)
        return 0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        // Frozen faces must keep their mesh, and those whose mesher is 4 are passed over, as in
        // the relaxing branch.
        if (face == nullptr || face->isFrozen() || face->queryMesherUsed() == 4)
            continue;
        CUtilMeshFace::splitBadQuads(face, 1e30, 1e30);
    }
    return 0;
}

int qorSurfaceFreeMesher::setAspectRatioCheck(int count, IMeshFace** faces)
{
    // Cleared first, so that a value from an earlier run does not survive when the mode is another
    // one or the list has no fillet.
    qorRunState::setAspectRatioCheck(0);
    const int mode = meshingMode(qorMeshToolFactory::getInstance());
    if (mode != 0 && mode != 1 && mode != 4)
        return 0;
    // The switch is run-wide, so a single fillet turns it on for the whole list and the search can
    // stop.
    for (int i = 0; i < count && faces != nullptr; ++i)
        if (faces[i] != nullptr && faces[i]->isFillet()) {
            qorRunState::setAspectRatioCheck(1);
            break;
        }
    return 0;
}

// Brings faces of surface class 4 to the element shape chosen in the options; faces of other
// classes, or without geometry, keep their type.
int qorSurfaceFreeMesher::applyElementShape(int count, IMeshFace** faces)
{
    const int shape = qorOptionCache::getElementShape();
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
        if (geometry == nullptr || qorFreeMesherFaceValues::querySurfaceClass(geometry) != 4)
            continue;
        if (shape == 4) {
            face->set2DMesherType(1);
            // The quad-only option belongs to the run and not to a face, so it is written once, at
            // index 0, and not again for later faces.
            if (i == 0) {
                qorOptionCache::overrideQuadOnlyOption(0);
                qorRunState::setQuadOnlyDowngraded(0);
            }
        }
        if (face->queryElementType() != shape)
            face->setElementType(shape);
    }
    return 0;
}

// Switches the faces to 2-D mesher type 1 and the run to quads only. It needs mode 9, the final
// mesh task, element shape 4 and no adaptive local remesher in existence; if one of these does not
// hold, nothing is changed.
int qorSurfaceFreeMesher::prepareQuadPatchRemesh(int count, IMeshFace** faces)
{
    if (meshingMode(qorMeshToolFactory::getInstance()) != 9)
        return 0;
    qorProgressMonitor* monitor = qorProgressMonitor::getInstance();
    if (monitor == nullptr || monitor->getCurrentTask() != 6)
        return 0;
    if (qorSurfaceAdaptiveLocalRemesh::queryInstance() != nullptr || qorOptionCache::getElementShape() != 4)
        return 0;
    for (int i = 0; i < count && faces != nullptr; ++i) {
        if (faces[i] == nullptr)
            continue;
        faces[i]->set2DMesherType(1);
        if (i == 0) {
            qorOptionCache::overrideQuadOnlyOption(1);
            qorRunState::setQuadOnlyDowngraded(1);
        }
    }
    return 0;
}
