#include "qorSurfaceAdaptiveGlobalRemesh.h"

#include <algorithm>
#include <new>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CQorUnvWrite.h"
#include "CUtilMeshFace.h"
#include "CUtilMeshEdge.h"
#include "CurveSizeControl.h"
#include "IMeshVertex.h"
#include "IMeshEdge.h"
#include "IMeshLoop.h"
#include "IMeshFace.h"
#include "IqorSurfaceMesher.h"
#include "qor3dMeshPostProcess.h"
#include "qorFaceDependencyRecord.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorSurfaceAdaptiveRemesh.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

qorSurfaceAdaptiveGlobalRemesh* g_pzGlobalRemesh = nullptr;

constexpr int kSamplerKind = 4;
constexpr int kFreeMesherKind = 2;
constexpr int kMeshRemoved = -2;
constexpr int kNotFreeMapMeshable = 6;

// The whole mesh database to the debug mesh of the name (two-dimensional
// form), when the report directory is set.
void dumpWorkspace(const char* name)
{
    if (qorReportDirectory() == nullptr || !CFeWorkSpace::hasInstance())
        return;
    CQorUnvWrite writer(qorDebugUnvFileName(0, name, true), true);
    writer.writeWorkspace(CFeWorkSpace::getInstance());
}

bool isDependentFace(IMeshFace* face)
{
    int entries = 0;
    return face->queryDependencySource(&entries);
}

}  // namespace

qorSurfaceAdaptiveGlobalRemesh* qorSurfaceAdaptiveGlobalRemesh::getInstance()
{
    if (g_pzGlobalRemesh == nullptr)
        g_pzGlobalRemesh = new (std::nothrow) qorSurfaceAdaptiveGlobalRemesh();
    return g_pzGlobalRemesh;
}

void qorSurfaceAdaptiveGlobalRemesh::releaseInstance()
{
    qorSurfaceAdaptiveGlobalRemesh* old = g_pzGlobalRemesh;
    g_pzGlobalRemesh = nullptr;
    delete old;
}

bool qorSurfaceAdaptiveGlobalRemesh::isSeamStripFace(IMeshFace* face)
{
    if (face == nullptr || face->isSeamFace() == 0)
        return false;
    const int numLoops = face->queryNumLoops();
    if (numLoops <= 0)
        return false;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(numLoops), nullptr);
    loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, numLoops)));
    IMeshLoop* outer = loops.size() == 1 ? loops.front() : nullptr;
    if (loops.size() > 1)
        for (IMeshLoop* loop : loops)
            if (loop != nullptr && loop->isOuterLoop())
                outer = loop;
    if (outer == nullptr)
        return false;
    const int numEdges = outer->queryNumEdges();
    if (numEdges <= 0)
        return false;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(numEdges), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(outer->getEdges(edges.data()), 0, numEdges)));
    std::vector<IMeshEdge*> chainA, chainB;
    bool afterSeam = false, afterFrozen = false;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || CUtilMeshEdge::isShort(edge))
            continue;
        if (edge->isNodeSharingSlave()) {
            afterFrozen = true;
            continue;
        }
        if (edge->hasSlaveEdge()) {
            afterSeam = true;
            continue;
        }
        (!afterSeam || afterFrozen ? chainA : chainB).push_back(edge);
    }
    if (chainA.empty() || chainB.empty())
        return false;
    const auto distinctNodes = [](const std::vector<IMeshEdge*>& chain) {
        std::vector<INode*> nodes, all;
        for (IMeshEdge* edge : chain) {
            const int n = edge->queryNumNodes();
            if (n <= 0)
                continue;
            nodes.assign(static_cast<size_t>(n), nullptr);
            nodes.resize(static_cast<size_t>(std::clamp(edge->getNodes(nodes.data()), 0, n)));
            all.insert(all.end(), nodes.begin(), nodes.end());
        }
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        all.erase(std::remove(all.begin(), all.end(), nullptr), all.end());
        return all.size();
    };
    if (distinctNodes(chainB) <= 2)
        return true;
    return distinctNodes(chainA) < 3;
}

int qorSurfaceAdaptiveGlobalRemesh::prepareFreeMapFaces(int count, IMeshFace** faces)
{
    int result = 0;
    try {
        std::vector<IMeshEdge*> edges;
        // Loops that cross themselves, or a seam strip, take their edge
        // meshes back from the frozen data; the decision is the face's
        // boundary state.
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            const bool fromFrozen = CUtilMeshFace::checkLoopsSelfIntersection(face, 1) || isSeamStripFace(face);
            face->setSamplingMark(fromFrozen ? 1 : 0);
        }
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face->querySamplingMark() != 1)
                continue;
            face->getEdgeVector(edges);
            for (IMeshEdge* edge : edges)
                edge->deleteElements(true);
            for (IMeshEdge* edge : edges)
                result = edge->loadFrozenData();
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return result;
}

// The faces are meshed again from scratch: vertex sizes are asked anew,
// edge distributions are kept from the nodes the analysis sized, and
// neither edges nor faces load their old (frozen) meshes again.
void qorSurfaceAdaptiveGlobalRemesh::resetTopologyForMeshing(int count, IMeshFace** faces,
                                                             const std::vector<IMeshEdge*>& edges)
{
    const std::vector<IMeshVertex*> vertices = collectVerticesOfFaces(std::vector<IMeshFace*>(faces, faces + count));
    const double noSize = 0.0;
    for (IMeshVertex* vertex : vertices)
        vertex->setSize(&noSize);
    for (IMeshVertex* vertex : vertices)
        vertex->updateFrozenStatus();
    // A frozen edge mesh keeps its node distribution, sized by the
    // analysis, for the new discretisation.  Any other edge's control would
    // freeze an empty record and then answer no size at all: it is left to
    // size the edge as usual.
    for (IMeshEdge* edge : edges) {
        CurveSizeControl* control = edge->querySizeControl();
        if (control != nullptr && edge->isFrozen())
            control->freezeDistribution();
        edge->resetFrozenStatus();
    }
    for (int i = 0; i < count; ++i) {
        faces[i]->clearFrozenState();
        faces[i]->deleteMesh(true);
        faces[i]->setMeshState(kMeshRemoved);
        faces[i]->setMeshType(kNotFreeMapMeshable);
    }
    for (IMeshEdge* edge : edges)
        edge->setShortEdgeStatus(-1);
}

int qorSurfaceAdaptiveGlobalRemesh::remesh(int count, IMeshFace** faces, bool generateMidNodes)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    qorSurfaceAdaptiveRemesh* controller = qorSurfaceAdaptiveRemesh::getInstance();
    if (controller != nullptr)
        controller->buildSizeField(count, faces);
    // Dependent faces take their mesh from their source: they are neither
    // projected nor given a map of their own.
    for (int i = 0; i < count; ++i) {
        if (isDependentFace(faces[i]))
            continue;
        if (const int code = faces[i]->projectBoundaryNodes(true))
            return code;
        // The map over the current mesh carries the node sizes to the free
        // mesher; a face the library meshed itself needs it as much as a
        // frozen one (without it the face would be meshed at its own size).
        if (const int code = CUtilMeshFace::buildTriangleMapOverCurrentMesh(faces[i]))
            return code;
    }

    int result = 0;
    try {
        const std::vector<IMeshFace*> list(faces, faces + count);
        const std::vector<IMeshEdge*> edges = collectEdgesOfFaces(list);
        resetTopologyForMeshing(count, faces, edges);

        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        IqorSurfaceMesher* sampler = tools != nullptr ? tools->getSurfaceMesher(kSamplerKind) : nullptr;
        IqorSurfaceMesher* mesher = tools != nullptr ? tools->getSurfaceMesher(kFreeMesherKind) : nullptr;
        if (sampler == nullptr || mesher == nullptr)
            throw TYX::CaeQor::Error(3);

        // Dependent faces: the source is meshed first when it has no mesh,
        // then its mesh is mapped onto a target without one.
        int n = 0;
        if (hasSurfaceDependencies(controller, &n) && n > 0) {
            std::vector<int> ids(static_cast<size_t>(n), 0);
            querySurfaceDependencies(controller, ids.data());
            CAppWorkSpace* registry = CAppWorkSpace::getInstance();
            for (int id : ids) {
                IMeshFace* target = registry->findMeshFace(id);
                if (target == nullptr || !isDependentFace(target))
                    continue;
                // The record's own pair count sizes its arrays.
                qorFaceDependency record;
                record.readFrom(target, 0, false);
                const int pairs = record.record().iNumEdgePairs;
                const int sourceId = record.record().iMasterFaceId;
                if (pairs > 0)
                    record.readFrom(target, pairs, true);
                IMeshFace* source = registry->findMeshFace(sourceId);
                if (source == nullptr || source == target)
                    continue;
                if (!source->isMeshed()) {
                    sampler->discretizeFaceBoundaries(1, &source);
                    mesher->mesh(1, &source);
                    qorSurfaceMesherAdaptor::generateFaceMidNodes(1, &source);
                }
                if (!target->isMeshed()) {
                    qorSurfaceDependencyMesher::setDependencyObject(record.host());
                    result = qorSurfaceDependencyMesher::getInstance()->buildSourceTargetMaps();
                    qorSurfaceDependencyMesher::releaseInstance();
                }
            }
        }
        sampler->discretizeFaceBoundaries(count, faces);
        sampler->modifyBoundaryDiscretizationForParity(count, faces);
        prepareFreeMapFaces(count, faces);
        result = mesher->mesh(count, faces);
        if (qorProgressMonitor* monitor = tools->getProgressMonitor())
            monitor->clearSurfaceMeshingTimes();
        qor3dMeshPostProcess::postProcessSurfaceMesh(count, faces);
        if (generateMidNodes)
            if (const int code = qorSurfaceMesherAdaptor::generateFaceMidNodes(count, faces))
                throw code;
    } catch (...) {
        releaseInstance();
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        try {
            throw;
        } catch (const TYX::CaeQor::Error&) {
            throw;
        } catch (...) {
            return 1;
        }
    }
    if (result == 0)
        dumpWorkspace("_adaptGlobal_");
    releaseInstance();
    return result;
}
