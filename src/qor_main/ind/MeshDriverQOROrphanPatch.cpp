// Remeshing of an orphan element patch: the host's mesh without geometry is
// partitioned into virtual faces, the existing-mesh supports make them look
// like host faces, and the driver's face meshing meshes them.  The same
// intake corrects a patch's quality in place, remeshes a patch with anchor
// points, and the partition remesh remeshes a triangulated surface's
// virtual faces adaptively.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "AMeshPartitioner.h"
#include "AOrphanElementPatch.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CMeshGeomFactory.h"
#include "CNode.h"
#include "CQorUnvWrite.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"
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
#include "pass_patchedges.h"
#include "qorServices.h"
#include "qor_error.h"

namespace TYX::CaeQor {

namespace {

constexpr int kHostPatchMeshingMode = 9;
constexpr int kQualityCorrectionMeshingMode = 10;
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

// Debug meshes of the patch operations, written only with a report
// directory. One counter numbers the files of every patch operation of the
// process, so that no file overwrites another.
std::atomic<int> g_patchDebugFileCounter{0};

std::string nextPatchDebugFileName(const char* stem)
{
    return std::string(stem) + std::to_string(++g_patchDebugFileCounter) + ".unv";
}

// The host's patch as handed over: its nodes and elements under their ids.
void writePatchInputFile(const char* stem, int elementCount, const int* elementIds, const int* nodeCounts,
                         const int* elementNodeIds, int nodeCount, const int* nodeIds, const double* coordinates)
{
    if (qorReportDirectory() == nullptr)
        return;
    std::vector<int32_t> descriptors, connectivity;
    descriptors.reserve(static_cast<size_t>(elementCount));
    connectivity.reserve(4 * static_cast<size_t>(elementCount));
    for (int e = 0; e < elementCount; ++e) {
        descriptors.push_back(nodeCounts[e] == 4 ? 94 : 91);
        for (int k = 0; k < nodeCounts[e]; ++k)
            connectivity.push_back(elementNodeIds[4 * e + k]);
    }
    CQorUnvWrite file(nextPatchDebugFileName(stem), true);
    file.writeMeshArrays(nodeCount, nodeIds, coordinates, elementCount, elementIds, descriptors.data(), nullptr,
                         connectivity.data(), nullptr);
}

// The elements of the patch's virtual faces.
void writePatchResultFile(const char* stem, AOrphanElementPatch* patch, int faceCount)
{
    if (qorReportDirectory() == nullptr || patch == nullptr || faceCount <= 0)
        return;
    std::vector<IMeshFace*> faces(static_cast<size_t>(faceCount), nullptr);
    const int found = std::clamp(patch->queryMeshFaces(faces.data()), 0, faceCount);
    CQorUnvWrite file(nextPatchDebugFileName(stem), true);
    file.writeFaces(faces.data(), faces.data() + found);
}

// The end of a patch remesh once its faces are meshed: the optional
// post-process of the new faces, then the ground truth and the mapping of
// the new elements and nodes back to the patch.
int completePatchRemesh(AOrphanElementPatch* patch, int faceCount, bool postProcess,
                        QOR_TzElementQualityCorrectionOption& qualityOptions)
{
    if (postProcess) {
        makeQualityCorrectionOptionsSupport(qualityOptions);
        std::vector<IMeshFace*> faces(static_cast<size_t>(faceCount), nullptr);
        const int found = patch->queryMeshFaces(faces.data());
        qor3dMeshPostProcess::postProcessRemeshedPatch(found, faces.data());
    }
    if (const int code = patch->computeGroundTruth())
        return code;
    int result = patch->mapNewElements();
    if (result == 0)
        result = patch->mapNewNodes();
    if (result == 0)
        qorDebugReportTimers();
    return result;
}

// Runs its action when the operation ends, whatever the way.
template <class Action>
struct OrphanPatchRunScope {
    Action action;
    ~OrphanPatchRunScope() { action(); }
};

// Every coordinate a finite number.
bool allFinite(const double* values, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// The opening steps every patch operation shares after its own.
void openPatchRun()
{
    qorLogReset();
    if (qorProgressMonitor* monitor = qorProgressMonitor::getInstance())
        monitor->reset();
    qorLogStart(1);
    qorOptionCache::writeOptionReport();
    qorDebugResetDisplay();
}

// The host's frozen boundary edges as node-index pairs numbered 1 to
// count; false when one names a node the patch does not have.
bool frozenEdgeIndices(const PatchIntake& intake, const QOR_TzBoundaryFrozenElementEdgeData& frozenEdges,
                       std::vector<int>& pairs, std::vector<int>& ids)
{
    const int count = frozenEdges.piNodePairs != nullptr ? std::max(frozenEdges.iNumEdges, 0) : 0;
    for (int k = 0; k < count; ++k) {
        auto a = intake.nodeIndex.find(frozenEdges.piNodePairs[2 * k]);
        auto b = intake.nodeIndex.find(frozenEdges.piNodePairs[2 * k + 1]);
        if (a == intake.nodeIndex.end() || b == intake.nodeIndex.end())
            return false;
        pairs.push_back(a->second);
        pairs.push_back(b->second);
        ids.push_back(k + 1);
    }
    return true;
}

// Partitions the patch over its node and element indices with the host's
// frozen edges (the orphan patches' angles).  Its answer is not used: the
// partitioner's virtual faces are.
void partitionPatch(const MeshDriverQOR& driver, int nodeCount, int elementCount, const double* coordinates,
                    const int* nodeCounts, const PatchIntake& intake, const std::vector<int>& frozenPairs,
                    const std::vector<int>& frozenIds)
{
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
    driver.runMeshPartitioning(nodeCount, elementCount, nodeIndices.data(), coordinates, elementIndices.data(),
                               nodeCounts, intake.packedNodeIndices().data(), zero, nullptr, numFrozen,
                               frozenPairs.empty() ? nullptr : frozenPairs.data(),
                               frozenIds.empty() ? nullptr : frozenIds.data(), cosine, turning, off, off);
}

// Patch intake steps 5 to 8: the patch made over the host's arrays in the
// given mode, its frozen pairs as node indices, the partition. Null when the
// patch cannot be made or a frozen pair names a node the patch lacks.
std::unique_ptr<AOrphanElementPatch> makePartitionedPatch(
    const MeshDriverQOR& driver, int patchId, int elementCount, const int* elementIds, const int* nodeCounts,
    const int* elementNodeIds, int nodeCount, const int* nodeIds, const double* coordinates, const PatchIntake& intake,
    const QOR_TzLocalRemeshMeshDefinition& definition, const QOR_TzLocalMappedHoleData& holes,
    const QOR_TzBoundaryFrozenElementEdgeData& frozenEdges, int mode)
{
    std::unique_ptr<AOrphanElementPatch> patch(CFemFactory::getInstance()->createOrphanElementPatch(
        patchId, elementCount, elementIds, nodeCounts, elementNodeIds, nodeCount, nodeIds, coordinates,
        &intake.nodeIndex, &intake.nodeId, &intake.elementIndex, &intake.elementId, definition, holes, frozenEdges));
    if (patch == nullptr)
        return nullptr;
    patch->setMode(mode);
    std::vector<int> frozenPairs;
    std::vector<int> frozenIds;
    if (!frozenEdgeIndices(intake, frozenEdges, frozenPairs, frozenIds))
        return nullptr;
    // A patch the partitioner cannot split gives no virtual faces later.
    partitionPatch(driver, nodeCount, elementCount, coordinates, nodeCounts, intake, frozenPairs, frozenIds);
    return patch;
}

// The run state from the patch's remesh definition; in host patch mode
// the growth rate is 0 when the rule applies.
void applyPatchDefinition(IOrphanElementPatch* patch, bool hostPatchRule)
{
    QOR_TzLocalRemeshMeshDefinition stored{};
    patch->queryRemeshDefinition(stored);
    const double growth = hostPatchRule && qorRunState::isHostPatchMode() ? 0.0 : stored.dGrowthRate;
    qorRunState::setAdaptiveRemeshSize(stored.dElementSize);
    qorRunState::setPatchElementSize(stored.dElementSize);
    qorRunState::setPatchElementShape(stored.iElementShape);
    qorRunState::setPatchGrowthRate(growth);
    qorOptionCache::overrideSizeControlOption(3);
    qorOptionCache::resetBetaShockCorrectionThreshold();
}

// Gives the patch its face ids, prepares it and registers it under its id
// (a repeated id replaces the patch registered under it); the database
// owns it then.  False when it cannot be prepared or registered.
bool registerPatch(std::unique_ptr<AOrphanElementPatch>& owned, int patchId, std::vector<int>& faceIds)
{
    AOrphanElementPatch* patch = owned.get();
    patch->addFaces(static_cast<int>(faceIds.size()), faceIds.data());
    if (patch->prepare() != 0)
        return false;
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    database->removeOrphanElementPatch(patchId);
    if (database->addOrphanElementPatch(patchId, patch) != 0)
        return false;
    owned.release();
    return true;
}

// Newell's normal of a polygon (twice its area along the normal).
std::array<double, 3> polygonNormal(const std::vector<std::array<double, 3>>& p)
{
    std::array<double, 3> n{0.0, 0.0, 0.0};
    for (size_t k = 0; k < p.size(); ++k) {
        const auto& a = p[k];
        const auto& b = p[(k + 1) % p.size()];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return n;
}

// Whether every element of the face keeps the side of the input patch:
// its normal against the input elements' normals at its nodes (by host
// node id), and of a positive area.  Nodes the input did not have are
// passed over.
bool isUnfoldedOver(IMeshFace* face, const PatchIntake& intake, const double* coordinates)
{
    std::unordered_map<int, std::array<double, 3>> nodeNormal;
    nodeNormal.reserve(intake.nodeId.size());
    std::vector<std::array<double, 3>> corners;
    for (size_t e = 0; e < intake.nodesPerElement.size(); ++e) {
        corners.clear();
        for (int k = 0; k < intake.nodesPerElement[e]; ++k) {
            const int index = intake.elementNodeIndices[4 * e + static_cast<size_t>(k)];
            const double* x = coordinates + 3 * static_cast<size_t>(index - 1);
            corners.push_back({x[0], x[1], x[2]});
        }
        const std::array<double, 3> n = polygonNormal(corners);
        for (int k = 0; k < intake.nodesPerElement[e]; ++k) {
            auto& sum = nodeNormal[intake.nodeId.at(intake.elementNodeIndices[4 * e + static_cast<size_t>(k)])];
            for (int c = 0; c < 3; ++c)
                sum[c] += n[c];
        }
    }
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    if (elements.empty())
        return false;
    for (IElement* element : elements) {
        corners.clear();
        std::array<double, 3> reference{0.0, 0.0, 0.0};
        double longest = 0.0;
        for (INode* node : element->queryNodeVector()) {
            std::array<double, 3> x{};
            node->queryCoordinates(x.data());
            if (!std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(x[2]))
                return false;
            if (!corners.empty())
                longest = std::max(longest, std::hypot(x[0] - corners.back()[0], x[1] - corners.back()[1],
                                                       x[2] - corners.back()[2]));
            corners.push_back(x);
            auto found = nodeNormal.find(node->queryLabel());
            if (found != nodeNormal.end())
                for (int c = 0; c < 3; ++c)
                    reference[c] += found->second[c];
        }
        const std::array<double, 3> n = polygonNormal(corners);
        const double length = std::hypot(n[0], n[1], n[2]);
        if (!(length > 1e-12 * longest * longest))
            return false;
        const double dot = n[0] * reference[0] + n[1] * reference[1] + n[2] * reference[2];
        if (std::hypot(reference[0], reference[1], reference[2]) > 0.0 && !(dot > 0.0))
            return false;
    }
    return true;
}

// The answer of a patch operation to a failure inside it.
int patchFailureCode()
{
    try {
        throw;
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
}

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
        openPatchRun();

        PatchIntake intake;
        if (!intake.build(elementCount, elementIds, nodeCounts, elementNodeIds, nodeCount, nodeIds))
            return 1;
        writePatchInputFile("InputOEP", elementCount, elementIds, nodeCounts, elementNodeIds, nodeCount, nodeIds,
                            coordinates);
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

        std::unique_ptr<AOrphanElementPatch> owned =
            makePartitionedPatch(*this, patchId, elementCount, elementIds, nodeCounts, elementNodeIds, nodeCount,
                                 nodeIds, coordinates, intake, definition, holes, frozenEdges, 1);
        if (owned == nullptr)
            return 1;
        AOrphanElementPatch* patch = owned.get();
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

        applyPatchDefinition(patch, true);
        if (!registerPatch(owned, patchId, faceIds))
            return 1;

        if (const int code = meshFaces(k, faceIds.data()))
            return code;
        if (qorDebugIsAbortRequested())
            throw TYX::CaeQor::Error(kAbortCode);
        qorMeshToolFactory::getInstance()->setMeshingMode(kHostPatchMeshingMode);

        result = completePatchRemesh(patch, k, postProcess, qualityOptions);
        writePatchResultFile("RemeshedOEP", patch, k);
    } catch (...) {
        return patchFailureCode();
    }
    return result;
}

int MeshDriverQOR::correctQualityOrphanElementPatch(int patchId, int elementCount, int* elementIds, int* nodeCounts,
                                                    int* elementNodeIds, int nodeCount, int* nodeIds,
                                                    double* coordinates,
                                                    QOR_TzElementQualityCorrectionOption& qualityOptions,
                                                    QOR_TzBoundaryFrozenElementEdgeData& frozenEdges)
{
    auto closing = [] {
        restoreHostSupports();
        qorOptionCache::overrideSizeControlOption(-2);
        qorLogClose(1);
    };
    OrphanPatchRunScope<decltype(closing)> scope{closing};
    try {
        if (elementCount <= 0 || nodeCount <= 0 || elementIds == nullptr || nodeCounts == nullptr ||
            elementNodeIds == nullptr || nodeIds == nullptr || coordinates == nullptr || patchId < 0 ||
            !allFinite(coordinates, 3 * static_cast<size_t>(nodeCount)))
            return 1;
        qorRunState::setSmartBoundarySeeding(0);
        openPatchRun();

        PatchIntake intake;
        if (!intake.build(elementCount, elementIds, nodeCounts, elementNodeIds, nodeCount, nodeIds))
            return 1;
        writePatchInputFile("InputOEPForElemQCorr", elementCount, elementIds, nodeCounts, elementNodeIds, nodeCount,
                            nodeIds, coordinates);
        // As for a remesh: the face id 1 of an earlier patch would be served
        // again as this patch's face.
        if (CFeWorkSpace::hasInstance())
            CFeWorkSpace::getInstance()->clear();
        QOR_TzLocalRemeshMeshDefinition definition{};
        definition.iElementShape = intake.shape;
        const QOR_TzLocalMappedHoleData holes{};
        std::unique_ptr<AOrphanElementPatch> owned =
            makePartitionedPatch(*this, patchId, elementCount, elementIds, nodeCounts, elementNodeIds, nodeCount,
                                 nodeIds, coordinates, intake, definition, holes, frozenEdges, 2);
        if (owned == nullptr)
            return 1;
        AOrphanElementPatch* patch = owned.get();

        qorMeshToolFactory::getInstance()->setMeshingMode(kHostPatchMeshingMode);
        updateExistingMeshDriverUsingKVDSupport();
        IqorMeshPartition* partition = AMeshPartitioner::getInstance();
        partition->setEntityId(patchId);
        // The patch is corrected as one face.
        if (partition->queryNumberOfVirtualFaces(0) != 1)
            return 1;
        applyPatchDefinition(patch, false);
        std::vector<int> faceIds{1};
        if (!registerPatch(owned, patchId, faceIds))
            return 1;

        // The face is flattened as it is made: the correction smooths in its
        // parameter plane.
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        IMeshFace* face = factory != nullptr ? factory->getMeshSurface(1, 1, 0) : nullptr;
        if (face == nullptr)
            return 1;
        // The patch's elements stand as the face's mesh: without them there
        // is nothing to correct.
        if (face->loadFrozenData(true, true, false) != 0 || !face->isMeshed())
            return 1;
        face->remapNodesToParameterPlane();
        face->setMeshState(0);
        // The patch's elements came in as frozen data; the correction is
        // there to move their nodes.
        face->clearFrozenState();
        int settings[7] = {7, 0, 0, 1, 0, 0, 0};
        CUtilMeshFace::smoothFaceOnFacets(face, settings);
        // The nodes follow their smoothed (u, v) back onto the face; where
        // the face's parameter plane does not carry them there (a fold, a
        // node at no place) they keep the smoothed positions in space.
        std::vector<INode*> nodes;
        std::vector<std::array<double, 3>> placed;
        {
            std::vector<IElement*> elements;
            face->getElementVector(elements);
            for (IElement* element : elements)
                for (INode* node : element->queryNodeVector())
                    nodes.push_back(node);
            std::sort(nodes.begin(), nodes.end());
            nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
            placed.resize(nodes.size());
            for (size_t i = 0; i < nodes.size(); ++i)
                nodes[i]->queryCoordinates(placed[i].data());
        }
        CUtilMeshFace::projectFaceNodesFrom2D(face);
        if (!isUnfoldedOver(face, intake, coordinates))
            for (size_t i = 0; i < nodes.size(); ++i)
                nodes[i]->setCoordinates(placed[i].data());

        qorMeshToolFactory::getInstance()->setMeshingMode(kQualityCorrectionMeshingMode);
        updateExistingMeshDriverUsingElementQualityCorrectionKVDSupport(qualityOptions);
        qor3dMeshPostProcess::postProcessQualityCorrectionPatch(1, &face);
        // A corrected mesh that folded is no result.
        if (!isUnfoldedOver(face, intake, coordinates))
            return 1;
        releaseNodeScratchData();
        qorDebugReportTimers();
        writePatchResultFile("RemeshedOEPForEQC", patch, 1);
    } catch (...) {
        return patchFailureCode();
    }
    return 0;
}

int MeshDriverQOR::remeshMeshPatchWithAnchorPoints(QOR_TzMesh& mesh, QOR_TzLocalRemeshMeshDefinition& definition,
                                                   bool deriveFrozenEdges,
                                                   QOR_TzBoundaryFrozenElementEdgeData& frozenEdges, bool postProcess,
                                                   QOR_TzElementQualityCorrectionOption& qualityOptions)
{
    int result = 0;
    auto closing = [] {
        restoreHostSupports();
        qorOptionCache::overrideSizeControlOption(-2);
        qorLogClose(1);
    };
    OrphanPatchRunScope<decltype(closing)> scope{closing};
    try {
        const int elementCount = mesh.iNumElements;
        const int nodeCount = mesh.iNumNodes;
        const int anchorCount = mesh.iNumAnchorPoints;
        if (elementCount <= 0 || nodeCount <= 0 || mesh.piElementIds == nullptr ||
            mesh.piNodesPerElement == nullptr || mesh.piElementNodeIds == nullptr || mesh.piNodeIds == nullptr ||
            mesh.pdCoordinates == nullptr || mesh.iPatchId < 0 || anchorCount < 0 ||
            (anchorCount > 0 && (mesh.piAnchorPointIds == nullptr || mesh.pdAnchorPointXYZ == nullptr)) ||
            !allFinite(mesh.pdCoordinates, 3 * static_cast<size_t>(nodeCount)) ||
            (anchorCount > 0 && !allFinite(mesh.pdAnchorPointXYZ, 3 * static_cast<size_t>(anchorCount))))
            return 1;
        qorRunState::setSmartBoundarySeeding(0);
        if (IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport())
            if (options->queryHostPatchMode() == 1)
                qorRunState::setHostPatchMode(1);
        qorRunState::setOrphanPatchRemeshing(1);
        qorRunState::setAnchorPointRemeshing(1);
        openPatchRun();

        // Working copies of the record's arrays.
        const int patchId = mesh.iPatchId;
        std::vector<int> elementIds(mesh.piElementIds, mesh.piElementIds + elementCount);
        std::vector<int> nodeCounts(mesh.piNodesPerElement, mesh.piNodesPerElement + elementCount);
        std::vector<int> elementNodeIds(mesh.piElementNodeIds, mesh.piElementNodeIds + 4 * elementCount);
        std::vector<int> nodeIds(mesh.piNodeIds, mesh.piNodeIds + nodeCount);
        std::vector<double> coordinates(mesh.pdCoordinates, mesh.pdCoordinates + 3 * nodeCount);
        PatchIntake intake;
        if (!intake.build(elementCount, elementIds.data(), nodeCounts.data(), elementNodeIds.data(), nodeCount,
                          nodeIds.data()))
            return 1;
        writePatchInputFile("InputOEPWithAnchorPoints", elementCount, elementIds.data(), nodeCounts.data(),
                            elementNodeIds.data(), nodeCount, nodeIds.data(), coordinates.data());
        if (CFeWorkSpace::hasInstance())
            CFeWorkSpace::getInstance()->clear();

        // Without the host's frozen edges the patch boundary is frozen.
        if (frozenEdges.iNumEdges == 0 && deriveFrozenEdges &&
            collectPatchBoundaryFrozenEdges(elementCount, elementIds.data(), nodeCounts.data(), elementNodeIds.data(),
                                            nodeCount, nodeIds.data(), coordinates.data(), frozenEdges) != 0)
            return 1;
        if (definition.iElementShape < 1)
            definition.iElementShape = intake.shape;

        const QOR_TzLocalMappedHoleData holes{};
        std::unique_ptr<AOrphanElementPatch> owned = makePartitionedPatch(
            *this, patchId, elementCount, elementIds.data(), nodeCounts.data(), elementNodeIds.data(), nodeCount,
            nodeIds.data(), coordinates.data(), intake, definition, holes, frozenEdges, 1);
        if (owned == nullptr)
            return 1;
        AOrphanElementPatch* patch = owned.get();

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
        applyPatchDefinition(patch, false);

        if (anchorCount > 0) {
            std::vector<int> anchorIds(mesh.piAnchorPointIds, mesh.piAnchorPointIds + anchorCount);
            std::vector<double> anchorXYZ(mesh.pdAnchorPointXYZ, mesh.pdAnchorPointXYZ + 3 * anchorCount);
            OrphanPatchAnchorPoints anchors;
            anchors.iCount = anchorCount;
            anchors.piIds = anchorIds.data();
            anchors.pdXYZ = anchorXYZ.data();
            patch->setAnchorPoints(anchors);
        }
        if (!registerPatch(owned, patchId, faceIds))
            return 1;

        if (const int code = meshFaces(k, faceIds.data()))
            return code;
        qorMeshToolFactory::getInstance()->setMeshingMode(kHostPatchMeshingMode);

        result = completePatchRemesh(patch, k, postProcess, qualityOptions);
        releaseNodeScratchData();
        writePatchResultFile("RemeshedOEPWithAnchorPoints", patch, k);
    } catch (...) {
        return patchFailureCode();
    }
    return result;
}

int MeshDriverQOR::remeshPartitionMesh(int& nodeCount, int& triangleCount, double* coordinates, int* triangles,
                                       int* nodeIds, double targetSize)
{
    // The host's supports come back on every way out.
    auto closing = [] { restoreHostSupports(); };
    OrphanPatchRunScope<decltype(closing)> scope{closing};
    try {
        if (nodeCount <= 0 || triangleCount <= 0 || coordinates == nullptr || triangles == nullptr ||
            nodeIds == nullptr || !(targetSize > 0.0) || !std::isfinite(targetSize) ||
            !allFinite(coordinates, 3 * static_cast<size_t>(nodeCount)))
            return 1;
        // The virtual faces of an earlier run would be met again under the
        // same ids with their meshes: the mesh database starts afresh.
        if (CFeWorkSpace::hasInstance())
            CFeWorkSpace::getInstance()->clear();
        const int zero = 0;
        const double cosine = 0.5, turning = 30.0;
        const bool off = false;
        // A partition that fails leaves no faces to remesh: its code is the
        // answer.
        if (const int code = runMeshPartitioning(nodeCount, triangleCount, nodeIds, coordinates, nullptr, nullptr,
                                                 triangles, zero, nullptr, zero, nullptr, nullptr, cosine, turning,
                                                 off, off))
            return code;
        updateExistingMeshDriverUsingKVDSupport();
        IqorMeshPartition* partition = AMeshPartitioner::getInstance();
        const int k = partition != nullptr ? partition->queryNumberOfVirtualFaces(0) : 0;
        if (k <= 0)
            return 1;
        qorRunState::setAdaptiveRemeshSize(targetSize);
        std::vector<int> faceIds(static_cast<size_t>(k));
        for (int f = 0; f < k; ++f)
            faceIds[static_cast<size_t>(f)] = f + 1;
        // The adaptive remesh works on meshed faces: each virtual face takes
        // its triangles as its frozen mesh first (as the smoothing test
        // does), else no face would carry a mesh to remesh.
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        for (int id : faceIds) {
            IMeshFace* face = factory != nullptr ? factory->getMeshSurface(id, 0, 0) : nullptr;
            if (face == nullptr || CUtilMeshFace::loadFacetDataAsFrozenData(face) != 0)
                return 1;
            face->remapNodesToParameterPlane();
            face->setMeshState(0);
            // The host has no frozen mesh of its own behind a virtual face:
            // the loaded triangles are the face's mesh.
            face->clearFrozenState();
        }
        return adaptiveRemesh(k, faceIds.data());
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    } catch (...) {
        return 1;
    }
}

}  // namespace TYX::CaeQor
