// The hex-sweep mesher's volume driver: the request over a list of volumes,
// the binding of a volume with its target faces, the sweep of one volume
// with its checks and statuses, and the queries of the source side.
#include "qorMirloHexSweepMesher.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

#include "CAppWorkSpace.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSolidQualityVisitors.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSweepErrorTypes.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

qorMirloHexSweepMesher* g_pzHexSweepMesher = nullptr;

constexpr int kAbort = 27;
constexpr int kFailedToVolumeMesh = 88;
constexpr int kFrozenVolumeLoaded = 3;
constexpr int kNoParity = 74;
constexpr int kSourceFailed = 1;
constexpr const char* kSeparator =
    " ========================================================================== \n";

void pollAbort()
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(kAbort);
}

[[noreturn]] void failSweep(IMeshVolume* volume, int code)
{
    volume->setVolumeStatus(code);
    throw static_cast<qor_TeSweepErrorType>(code);
}

bool isDroppedOrMid(const INode* node) { return node->isMidnode() || node->isDropMidNode(); }

void logLine(const char* text)
{
    qorLogWrite(1, text);
    qorLogWrite(1, "\n");
}

}  // namespace

qorMirloHexSweepMesher* qorMirloHexSweepMesher::getInstance()
{
    if (g_pzHexSweepMesher == nullptr)
        g_pzHexSweepMesher = new qorMirloHexSweepMesher();
    return g_pzHexSweepMesher;
}

void qorMirloHexSweepMesher::deleteInstance()
{
    delete g_pzHexSweepMesher;
    g_pzHexSweepMesher = nullptr;
}

void qorMirloHexSweepMesher::releaseInstance() { deleteInstance(); }

IMeshVolume* qorMirloHexSweepMesher::getSweepVolume() { return m_pzVolume; }

// The source faces are meshed with the walls; targets are completed by the
// sweep itself.
bool qorMirloHexSweepMesher::meshesSourcesFirst() { return false; }

int qorMirloHexSweepMesher::mesh(int count, IMeshVolume** volumes)
{
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        if (tools != nullptr) {
            if (qorProgressMonitor* monitor = tools->getProgressMonitor())
                monitor->setBasePercent(0.0);
            tools->setMeshingMode(5);
        }
        int result = 0;
        for (int i = 0; i < count && volumes != nullptr; ++i) {
            IMeshVolume* volume = volumes[i];
            if (volume == nullptr || volume->queryVolumeStatus() == kFrozenVolumeLoaded)
                continue;
            pollAbort();
            result = MeshVolume(volume);
            pollAbort();
            if (result != 0) {
                REPORT_FATAL_ERROR("qorMirloHexSweepMesher::mesh", result, volume->queryAppId(), 0);
                // A failure the volume did not record still fails the request.
                const int status = volume->queryVolumeStatus();
                throw status != 0 && status != kFrozenVolumeLoaded ? status : result;
            }
        }
        return result;
    } catch (int) {
        throw;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (qor_TeSweepErrorType) {
        throw;
    } catch (...) {
        return kFailedToVolumeMesh;
    }
}

int qorMirloHexSweepMesher::setSweepVolume(IMeshVolume* volume, int numTargetFaces, IMeshFace** targetFaces)
{
    m_pzVolume = volume;
    // A map left from an earlier binding would hide the retry of a failed
    // element set.
    m_zSourceToTargetFaces.clear();
    if (numTargetFaces < 2 || targetFaces == nullptr)
        return 0;
    CAppWorkSpace* topology = CAppWorkSpace::getInstance();
    int result = 0;
    int missing = 0;
    for (int i = 0; i < numTargetFaces; ++i) {
        IMeshFace* target = targetFaces[i];
        if (target == nullptr)
            continue;
        int sourceId = 0;
        if (!target->queryDependencySource(&sourceId) || sourceId == 0) {
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::setSweepVolume", QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH,
                               target->queryAppId(), 1);
            ++missing;
            continue;
        }
        IMeshFace* source = topology != nullptr ? topology->findMeshFace(sourceId) : nullptr;
        if (source == nullptr)
            throw QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH;
        m_zSourceToTargetFaces[source->queryId()] = target;
        result = 0;
    }
    if (missing > 0)
        throw QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH;
    return result;
}

int qorMirloHexSweepMesher::queryNumTargetFaces() { return m_pzVolume != nullptr ? m_pzVolume->queryNumTargetFaces() : 0; }

int qorMirloHexSweepMesher::getTargetFaces(IMeshFace** out)
{
    return m_pzVolume != nullptr && out != nullptr ? m_pzVolume->getTargetFaces(out) : 0;
}

int qorMirloHexSweepMesher::queryNumSourceFaces() { return m_pzVolume != nullptr ? m_pzVolume->queryNumSourceFaces() : 0; }

int qorMirloHexSweepMesher::getSourceFaces(IMeshFace** out)
{
    return m_pzVolume != nullptr && out != nullptr ? m_pzVolume->getSourceFaces(out) : 0;
}

bool qorMirloHexSweepMesher::areSourceFacesFrozen()
{
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, queryNumSourceFaces())), nullptr);
    faces.resize(static_cast<size_t>(getSourceFaces(faces.data())));
    if (faces.empty())
        return false;
    return std::all_of(faces.begin(), faces.end(), [](IMeshFace* f) { return f != nullptr && f->isFrozen(); });
}

int qorMirloHexSweepMesher::getSrcFacesMeshStatus()
{
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, queryNumSourceFaces())), nullptr);
    faces.resize(static_cast<size_t>(getSourceFaces(faces.data())));
    if (faces.empty() || faces[0] == nullptr)
        return 0;
    int result = faces[0]->queryMeshState();
    for (size_t i = 1; i < faces.size(); ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->queryMeshState() == result)
            continue;
        if (!face->isFrozen() && face->queryMeshState() == kNoParity) {
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::getSrcFacesMeshStatus", kNoParity, face->queryAppId(), 1);
            result = kNoParity;
        }
    }
    return result;
}

int qorMirloHexSweepMesher::queryNumSourceElements()
{
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, queryNumSourceFaces())), nullptr);
    faces.resize(static_cast<size_t>(getSourceFaces(faces.data())));
    int n = 0;
    for (IMeshFace* face : faces)
        if (face != nullptr)
            n += face->queryNumElements();
    return n;
}

int qorMirloHexSweepMesher::getSourceElements(IElement** out)
{
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, queryNumSourceFaces())), nullptr);
    faces.resize(static_cast<size_t>(getSourceFaces(faces.data())));
    int n = 0;
    for (IMeshFace* face : faces)
        if (face != nullptr)
            n += face->getElements(out != nullptr ? out + n : nullptr);
    return n;
}

bool qorMirloHexSweepMesher::isSingleUnslavedSource(IMeshFace** face)
{
    IMeshFace* faces[2] = {nullptr, nullptr};
    if (queryNumSourceFaces() != 1 || getSourceFaces(faces) != 1 || faces[0] == nullptr)
        return false;
    if (CUtilMeshFace::hasEdgeSlavedToMaster(faces[0]))
        return false;
    *face = faces[0];
    return true;
}

int qorMirloHexSweepMesher::queryNumSourceBoundaryNodes() { return getSourceBoundaryNodes(nullptr); }

int qorMirloHexSweepMesher::getSourceBoundaryNodes(INode** out)
{
    IMeshFace* face = nullptr;
    if (!isSingleUnslavedSource(&face))
        return collectSourceEdgeNodes(out);
    if (face->queryNumLoopFamilies() > 1)
        return -1;
    std::vector<INode*> loop(static_cast<size_t>(std::max(0, face->queryNumLoopNodes())), nullptr);
    loop.resize(static_cast<size_t>(std::max(0, face->getLoopNodes(loop.data()))));
    int n = 0;
    for (INode* node : loop)
        if (node != nullptr && !isDroppedOrMid(node)) {
            if (out != nullptr)
                out[n] = node;
            ++n;
        }
    return n;
}

int qorMirloHexSweepMesher::queryNumSourceInteriorNodes()
{
    IMeshFace* face = nullptr;
    if (!isSingleUnslavedSource(&face)) {
        std::vector<INode*> nodes;
        return collectSourceInteriorNodes(nodes);
    }
    return getSourceInteriorNodes(nullptr);
}

int qorMirloHexSweepMesher::getSourceInteriorNodes(INode** out)
{
    IMeshFace* face = nullptr;
    if (!isSingleUnslavedSource(&face)) {
        std::vector<INode*> nodes;
        const int n = collectSourceInteriorNodes(nodes);
        if (out != nullptr)
            std::copy(nodes.begin(), nodes.end(), out);
        return n;
    }
    std::vector<INode*> own(static_cast<size_t>(std::max(0, face->queryNumNodes())), nullptr);
    own.resize(static_cast<size_t>(std::max(0, face->getNodes(own.data()))));
    int n = 0;
    for (INode* node : own)
        if (node != nullptr && !isDroppedOrMid(node)) {
            if (out != nullptr)
                out[n] = node;
            ++n;
        }
    return n;
}

int qorMirloHexSweepMesher::queryNumSourceNodes()
{
    IMeshFace* face = nullptr;
    if (isSingleUnslavedSource(&face))
        return face->queryNumNodes();
    return queryNumSourceInteriorNodes();
}

// The interval re-discretisation of multi-source sweeps is not part of
// this build.
int qorMirloHexSweepMesher::rediscretiseForParity() { QOR_NOT_YET_BUILT(); }

int qorMirloHexSweepMesher::checkMultiSourceFaceParity() { QOR_NOT_YET_BUILT(); }

bool qorMirloHexSweepMesher::hasSingleSourceWithBoundaryLayerEdges()
{
    IMeshFace* faces[2] = {nullptr, nullptr};
    if (queryNumSourceFaces() != 1 || getSourceFaces(faces) != 1 || faces[0] == nullptr)
        return false;
    return CUtilMeshFace::hasBoundaryLayerEdgeControl(faces[0]);
}

bool qorMirloHexSweepMesher::CheckWallFacesMappedMesh()
{
    bool result = true;
    for (IMeshFace* face : m_pzVolume->getFaceVector()) {
        if (face == nullptr || m_pzVolume->isSourceFace(face) || m_pzVolume->isTargetFace(face))
            continue;
        if (qorRunState::isFaceMappedMeshKind(face))
            continue;
        if (!face->isFrozen()) {
            face->setMeshState(QOR_SWEEP_WALL_NOT_MAPPED);
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::CheckWallFacesMappedMesh", QOR_SWEEP_WALL_NOT_MAPPED,
                               face->queryAppId(), 1);
            result = false;
            continue;
        }
        // A frozen wall: every interior corner node joins four element
        // edges and no triangle is present.
        bool failed = false;
        std::vector<INode*> own(static_cast<size_t>(std::max(0, face->queryNumNodes())), nullptr);
        own.resize(static_cast<size_t>(std::max(0, face->getNodes(own.data()))));
        const bool quadratic = face->queryElementOrder() == 2;
        for (INode* node : own) {
            if (node == nullptr || node->isOnGeometryBelowDimension(2) || node->isMidnode())
                continue;
            const int edges = node->queryNumElementEdges();
            if (edges != 4 && !(quadratic && edges == 1)) {
                failed = true;
                break;
            }
        }
        std::vector<IElement*> elements;
        face->getElementVector(elements);
        for (IElement* element : elements)
            if (element != nullptr && element->queryNeutralType() == 1)
                failed = true;
        if (failed) {
            face->setMeshState(QOR_SWEEP_WALL_NOT_MAPPED);
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::CheckWallFacesMappedMesh", QOR_SWEEP_WALL_NOT_MAPPED,
                               face->queryAppId(), 1);
            failSweep(m_pzVolume, QOR_SWEEP_WALL_NOT_MAPPED);
        }
    }
    return result;
}

// A target node whose source node lies on a flagged source element keeps
// its place when the target is smoothed.
int qorMirloHexSweepMesher::markTargetNodesOfFlaggedSourceNodes(int numTargetFaces, IMeshFace** targetFaces)
{
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorSurfaceDependencyMesher* dependency = tools != nullptr ? tools->getSurfaceDependencyMesher() : nullptr;
        if (dependency == nullptr)
            return 1;
        for (int i = 0; i < numTargetFaces && targetFaces != nullptr; ++i) {
            IMeshFace* face = targetFaces[i];
            if (face == nullptr)
                continue;
            std::vector<INode*> own(static_cast<size_t>(std::max(0, face->queryNumNodes())), nullptr);
            own.resize(static_cast<size_t>(std::max(0, face->getNodes(own.data()))));
            for (INode* node : own) {
                if (node == nullptr || isDroppedOrMid(node))
                    continue;
                INode* master = dependency->getMasterNode(node);
                if (master == nullptr)
                    continue;
                for (IElement* element : master->queryElementVector())
                    if (element != nullptr && element->isFlag1()) {
                        dependency->setFixedNodeFlag(node, 1);
                        break;
                    }
            }
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

int qorMirloHexSweepMesher::updateTargetFaceInteriorMidNodes()
{
    try {
        IMeshFace* target = m_pzVolume->queryTargetFace();
        if (target == nullptr)
            return 0;
        target->projectBoundaryNodes(true);
        return 0;
    } catch (...) {
        return 1;
    }
}

bool qorMirloHexSweepMesher::areWallFacesRepairFaces()
{
    for (IMeshFace* face : m_pzVolume->getFaceVector())
        if (face != nullptr && !m_pzVolume->isSourceFace(face) && !m_pzVolume->isTargetFace(face) &&
            !face->isRepairFace())
            return false;
    return true;
}

int qorMirloHexSweepMesher::MeshVolume(IMeshVolume* volume)
{
    if (volume == nullptr || volume->queryNumElements() > 0)
        return 0;
    try {
        qorVolumeMesherOptions::getInstance();
        m_pzVolume = volume;
        m_iNumberOfLayers = volume->queryNumLayers();
        const int numTargets = volume->queryNumTargetFaces();
        if (numTargets <= 0)
            failSweep(volume, QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH);
        std::vector<IMeshFace*> targets(static_cast<size_t>(numTargets), nullptr);
        volume->getTargetFaces(targets.data());
        IMeshFace* target = targets.front();
        if (target == nullptr)
            failSweep(volume, QOR_SWEEP_SOURCE_TARGET_COUNT_MISMATCH);
        // Without a layer there is nothing to sweep along.
        if (m_iNumberOfLayers < 1)
            failSweep(volume, QOR_SWEEP_NODE_LINE_FAILED);

        const int sourceStatus = getSrcFacesMeshStatus();
        if (sourceStatus == kNoParity) {
            volume->setVolumeStatus(kNoParity);
            throw kNoParity;
        }
        if (sourceStatus == kSourceFailed)
            failSweep(volume, QOR_SWEEP_SOURCE_MESH_FAILED);
        if (!CheckWallFacesMappedMesh())
            failSweep(volume, QOR_SWEEP_WALL_NOT_MAPPED);

        qorLogMemoryDump(1, " Before BuildActiveNodeLinesFromSrcFace");
        BuildActiveNodeLinesFromSrcFace();

        // A frozen target must be able to carry the source pattern.
        m_zSourceEdgeMap.clear();
        m_zTargetEdgeMap.clear();
        m_azMappedSrcNodes.clear();
        m_azMappedTrgtNodes.clear();
        if (target->isFrozen() && !checkFrozenTargetMatchesSource()) {
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::MeshVolume", QOR_SWEEP_FROZEN_TARGET_NOT_MAPPED,
                               target->queryAppId(), 1);
            failSweep(volume, QOR_SWEEP_FROZEN_TARGET_NOT_MAPPED);
        }

        markTargetNodesOfFlaggedSourceNodes(numTargets, targets.data());

        bool fallbackRan = false;
        int result = advancingFrontLayers();
        if (result == QOR_SWEEP_QUALITY_FAILED) {
            removeLayerNodes();
            computeSweepDirections();
            result = extrudedLayersToTarget();
            fallbackRan = true;
        }
        if (result != 0)
            throw result;

        qorLogMemoryDump(1, " Before CreateValidHexesAndWedges");
        bool valid = CreateValidHexesAndWedges();
        const int validity = 0;  // the volume's validity setting: every check kept
        if (validity == 1) {
            valid = true;
        } else if (!valid && !fallbackRan && m_zSourceToTargetFaces.empty()) {
            // The elements go with the inner layer nodes they use; the lines
            // are cut back first so that none keeps a deleted node.
            discardElementsAndLayers();
            computeSweepDirections();
            if (extrudedLayersToTarget() == 0) {
                valid = CreateValidHexesAndWedges();
                fallbackRan = true;
            }
        }
        const bool repairWalls = volume->isRepairVolume() && areWallFacesRepairFaces();
        if (valid && (fallbackRan || repairWalls) && validity == 0) {
            std::vector<IElement*> elements(static_cast<size_t>(volume->queryNumElements()), nullptr);
            elements.resize(static_cast<size_t>(volume->getElements(elements.data())));
            DistortionQualityMeasure measure;
            for (IElement* element : elements) {
                element->accept(&measure);
                if (measure.queryValue() <= 0.0) {
                    valid = false;
                    break;
                }
            }
        }
        if (!valid) {
            qorLogPrintf(" ----- FAILURE : TO CREATE A VALID MESH FOR THE LAST LAYER (TOTAL # OF LAYERS = %d)----- \n",
                         m_iNumberOfLayers);
            REPORT_FATAL_ERROR("qorMirloHexSweepMesher::MeshVolume", QOR_SWEEP_QUALITY_FAILED, volume->queryAppId(), 0);
            failSweep(volume, QOR_SWEEP_QUALITY_FAILED);
        }

        // The host may ask for the target's interior nodes to be smoothed;
        // a frozen target keeps its mesh.
        if (TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport())
            if (options->querySweepTargetSmoothing() != 0 && !target->isFrozen())
                CUtilMeshFace::smoothTargetNodes(target);

        qorLogMemoryDump(1, " Before updateTargetFaceInteriorMidNodes");
        qorDebugWriteProgressText(" Updating interior edges midnode Location  ....\n");
        updateTargetFaceInteriorMidNodes();

        qorLogWrite(1, kSeparator);
        qorLogWrite(1, "\n");
        qorLogPrintf(" Target Face(s) Details : # target Faces = %d \n", numTargets);
        qorLogWrite(1, "\n");
        qorLogWrite(1, kSeparator);
        qorLogWrite(1, "\n");
        logLine("Hex Meshing Successful ");
        qorLogPrintf("Number of interior points= %d\n", volume->queryNumNodes());
        qorLogWrite(1, "\n");
        qorLogPrintf("Number of Hex/Wedge elements = %d\n", volume->queryNumElements());
        qorLogWrite(1, "\n");

        qorLogMemoryDump(1, " Before EvaluateQualityOfTheMesh");
        EvaluateQualityOfTheMesh(volume);
        return 0;
    } catch (int) {
        throw;
    } catch (qor_TeSweepErrorType) {
        throw;
    } catch (const TYX::CaeQor::Error& error) {
        // The library's own errors (an abort, an exhausted allocator, a
        // step not built) reach the caller with their codes.
        throw;
    } catch (...) {
        return 1;
    }
}
