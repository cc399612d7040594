// Remeshing of an orphan element patch: the host's mesh without geometry is
// partitioned into virtual faces, the existing-mesh supports make them look
// like host faces, and the driver's face meshing meshes them.
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "AMeshPartitioner.h"
#include "AOrphanElementPatch.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "IMeshFace.h"
#include "TimerFactory.h"
#include "qor/qor_driver.h"
#include "qor3dMeshPostProcess.h"
#include "qorDebugWrappers.h"
#include "qorDriverSingletons.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorQualityCorrectionOptions.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qor_error.h"

namespace TYX::CaeQor {

namespace {

constexpr int kHostPatchMeshingMode = 9;
constexpr int kAbortCode = 27;
constexpr double kHoleSizeZero = 1.0 / 8388608.0;  // 2^-23

// The patch's input as the partitioner and the patch take it: the four id
// maps (1-based input order) and the element nodes as node indices.
struct PatchIntake {
    std::unordered_map<int, int> nodeIndex, nodeId, elementIndex, elementId;
    std::vector<int> elementNodeIndices;
    std::vector<int> nodesPerElement;
    int shape = 3;

    // The element node indices one after the other, as many per element as
    // it has nodes (the partitioner's layout).
    std::vector<int> packedNodeIndices() const
    {
        std::vector<int> packed;
        packed.reserve(elementNodeIndices.size());
        for (size_t e = 0; e < nodesPerElement.size(); ++e)
            for (int k = 0; k < nodesPerElement[e]; ++k)
                packed.push_back(elementNodeIndices[4 * e + static_cast<size_t>(k)]);
        return packed;
    }

    // False when an element names a node that is not given.
    bool build(int elementCount, const int* elementIds, const int* nodeCounts, const int* elementNodeIds,
               int nodeCount, const int* nodeIds)
    {
        nodeIndex.reserve(static_cast<size_t>(nodeCount));
        nodeId.reserve(static_cast<size_t>(nodeCount));
        for (int i = 0; i < nodeCount; ++i) {
            nodeIndex[nodeIds[i]] = i + 1;
            nodeId[i + 1] = nodeIds[i];
        }
        elementIndex.reserve(static_cast<size_t>(elementCount));
        elementId.reserve(static_cast<size_t>(elementCount));
        elementNodeIndices.assign(4 * static_cast<size_t>(elementCount), 0);
        long corners = 0;
        for (int e = 0; e < elementCount; ++e) {
            elementIndex[elementIds[e]] = e + 1;
            elementId[e + 1] = elementIds[e];
            const int n = nodeCounts[e];
            if (n != 3 && n != 4)
                return false;
            nodesPerElement.push_back(n);
            corners += n;
            for (int k = 0; k < n; ++k) {
                auto found = nodeIndex.find(elementNodeIds[4 * e + k]);
                if (found == nodeIndex.end())
                    return false;
                elementNodeIndices[4 * static_cast<size_t>(e) + static_cast<size_t>(k)] = found->second;
            }
        }
        shape = elementCount > 0 && static_cast<double>(corners) / elementCount >= 3.5 ? 4 : 3;
        return true;
    }
};

// Runs its action when the operation ends, whatever the way.
template <class Action>
struct OrphanPatchRunScope {
    Action action;
    ~OrphanPatchRunScope() { action(); }
};

}  // namespace

int MeshDriverQOR::remeshOrphanElementPatch(int patchId, int elementCount, int* elementIds, int* nodeCounts,
                                            int* elementNodeIds, int nodeCount, int* nodeIds, double* coordinates,
                                            QOR_TzLocalRemeshMeshDefinition& definition,
                                            QOR_TzLocalMappedHoleData& holeData,
                                            QOR_TzBoundaryFrozenElementEdgeData& frozenEdges, bool postProcess,
                                            QOR_TzElementQualityCorrectionOption& qualityOptions)
{
    int result = 0;
    // The host's supports come back, the size control option goes back to
    // unread and the run's report closes on every way out.
    auto closing = [] {
        restoreHostSupports();
        qorOptionCache::overrideSizeControlOption(-2);
        qorLogClose(1);
    };
    OrphanPatchRunScope<decltype(closing)> scope{closing};
    try {
        if (elementCount <= 0 || nodeCount <= 0 || elementIds == nullptr || nodeCounts == nullptr ||
            elementNodeIds == nullptr || nodeIds == nullptr || coordinates == nullptr || patchId < 0)
            return 1;
        qorRunState::setSmartBoundarySeeding(0);
        if (IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport())
            if (options->queryHostPatchMode() == 1)
                qorRunState::setHostPatchMode(1);
        qorRunState::setOrphanPatchRemeshing(1);
        qorLogReset();
        if (qorProgressMonitor* monitor = qorProgressMonitor::getInstance())
            monitor->reset();
        qorLogStart(1);
        qorOptionCache::writeOptionReport();
        qorDebugResetDisplay();

        PatchIntake intake;
        if (!intake.build(elementCount, elementIds, nodeCounts, elementNodeIds, nodeCount, nodeIds))
            return 1;
        // Every patch meshes its virtual faces under the face ids 1 to k: the
        // faces of an earlier patch would be served again as this patch's
        // mesh, and an earlier patch would read this one's faces.  The mesh
        // database of the earlier run goes first.
        if (CFeWorkSpace::hasInstance())
            CFeWorkSpace::getInstance()->clear();
        if (definition.iElementShape < 1)
            definition.iElementShape = intake.shape;
        QOR_TzLocalMappedHoleData holes = holeData;
        if (holes.iFirstCount < 1 && (holes.iSecondCount > 0 || holes.dSize > kHoleSizeZero))
            holes.iFirstCount = 1;

        AOrphanElementPatch* patch = CFemFactory::getInstance()->createOrphanElementPatch(
            patchId, elementCount, elementIds, nodeCounts, elementNodeIds, nodeCount, nodeIds, coordinates,
            &intake.nodeIndex, &intake.nodeId, &intake.elementIndex, &intake.elementId, definition, holes,
            frozenEdges);
        if (patch == nullptr)
            return 1;
        std::unique_ptr<AOrphanElementPatch> owned(patch);
        patch->setMode(1);

        std::vector<int> frozenPairs;
        std::vector<int> frozenIds;
        const int frozenCount = frozenEdges.piNodePairs != nullptr ? std::max(frozenEdges.iNumEdges, 0) : 0;
        for (int k = 0; k < frozenCount; ++k) {
            auto a = intake.nodeIndex.find(frozenEdges.piNodePairs[2 * k]);
            auto b = intake.nodeIndex.find(frozenEdges.piNodePairs[2 * k + 1]);
            if (a == intake.nodeIndex.end() || b == intake.nodeIndex.end())
                return 1;
            frozenPairs.push_back(a->second);
            frozenPairs.push_back(b->second);
            frozenIds.push_back(k + 1);
        }
        std::vector<int> nodeIndices(static_cast<size_t>(nodeCount));
        std::vector<int> elementIndices(static_cast<size_t>(elementCount));
        for (int i = 0; i < nodeCount; ++i)
            nodeIndices[static_cast<size_t>(i)] = i + 1;
        for (int e = 0; e < elementCount; ++e)
            elementIndices[static_cast<size_t>(e)] = e + 1;
        const int zero = 0;
        const int numFrozen = static_cast<int>(frozenIds.size());
        const double cosine = 0.5, turning = 60.0;
        const bool off = false;
        // A patch the partitioner cannot split gives no virtual faces below.
        runMeshPartitioning(nodeCount, elementCount, nodeIndices.data(), coordinates, elementIndices.data(),
                            nodeCounts, intake.packedNodeIndices().data(), zero, nullptr, numFrozen,
                            frozenPairs.empty() ? nullptr : frozenPairs.data(),
                            frozenIds.empty() ? nullptr : frozenIds.data(), cosine, turning, off, off);
        if (qorDebugIsAbortRequested())
            throw TYX::CaeQor::Error(kAbortCode);

        qorMeshToolFactory::getInstance()->setMeshingMode(kHostPatchMeshingMode);
        updateExistingMeshDriverUsingKVDSupport();
        IqorMeshPartition* partition = AMeshPartitioner::getInstance();
        partition->setEntityId(patchId);
        const int k = partition->queryNumberOfVirtualFaces(0);
        if (k <= 0)
            return 1;
        std::vector<int> faceIds(static_cast<size_t>(k));
        for (int f = 0; f < k; ++f)
            faceIds[static_cast<size_t>(f)] = f + 1;

        QOR_TzLocalRemeshMeshDefinition stored{};
        patch->queryRemeshDefinition(stored);
        const double growth = qorRunState::isHostPatchMode() ? 0.0 : stored.dGrowthRate;
        qorRunState::setAdaptiveRemeshSize(stored.dElementSize);
        qorRunState::setPatchElementSize(stored.dElementSize);
        qorRunState::setPatchElementShape(stored.iElementShape);
        qorRunState::setPatchGrowthRate(growth);
        qorOptionCache::overrideSizeControlOption(3);
        qorOptionCache::resetBetaShockCorrectionThreshold();

        patch->addFaces(k, faceIds.data());
        if (patch->prepare() != 0)
            return 1;
        // A repeated patch id replaces the patch registered under it.
        CFeWorkSpace* database = CFeWorkSpace::getInstance();
        database->removeOrphanElementPatch(patchId);
        if (database->addOrphanElementPatch(patchId, patch) != 0)
            return 1;
        owned.release();

        if (const int code = meshFaces(k, faceIds.data()))
            return code;
        if (qorDebugIsAbortRequested())
            throw TYX::CaeQor::Error(kAbortCode);
        qorMeshToolFactory::getInstance()->setMeshingMode(kHostPatchMeshingMode);

        if (postProcess) {
            makeQualityCorrectionOptionsSupport(qualityOptions);
            std::vector<IMeshFace*> faces(static_cast<size_t>(k), nullptr);
            const int found = patch->queryMeshFaces(faces.data());
            qor3dMeshPostProcess::postProcessRemeshedPatch(found, faces.data());
        }

        if (const int code = patch->computeGroundTruth())
            return code;
        result = patch->mapNewElements();
        if (result == 0)
            result = patch->mapNewNodes();
        if (result == 0)
            qorDebugReportTimers();
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == kAbortCode)
            CFeWorkSpace::deleteInstance();
        return error.queryCode();
    } catch (int code) {
        return code != 0 ? code : 1;
    } catch (...) {
        // A failure inside is no success.
        return 1;
    }
    return result;
}

}  // namespace TYX::CaeQor
