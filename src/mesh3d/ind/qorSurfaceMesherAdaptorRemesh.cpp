// Remeshing of failed faces: the retry of the faces that failed or came out
// with poor elements (smaller elements, freed neighbours, smart-sizing and
// standard groups), the common remesh step that deletes and meshes a face
// list again and hands it back to the retry with a tighter threshold, and
// the host's remesh request.  The two operations recurse into each other;
// the element stretch threshold they pass on ends the recursion below 0.1.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "CAppWorkSpace.h"
#include "CErrorContainer.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "CUtilMeshVolume.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IqorSurfaceMesher.h"
#include "TimerFactory.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorQualityStatistics.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

constexpr const char* kRetryText = "mesh3d/qorSurfaceMesherAdaptor";
constexpr const char* kRemeshText = "qorSurfaceMesherAdaptor::remesh";
constexpr int kAbortCode = 27;
constexpr int kLinearMeshCode = 26;
constexpr int kNoWorkspace = -3;
constexpr int kNoMemory = 28;
constexpr int kGeneralMesherType = 1;
constexpr int kUnmeshedState = -2;
constexpr int kNodeLoopMethod = 5;
constexpr int kFacetMethod = 9;
constexpr int kNeverFreeMap = 6;
constexpr unsigned int kSmartRemeshBit = 0x400;
// Below this scale a face is not retried, below this threshold nothing is.
constexpr double kLastScale = 0.1;
// Element stretch at or below which a kept mesh is named as poor.
constexpr double kPoorStretch = 0.01;
// The threshold shrinks by this factor from one level of the recursion to
// the next (the double nearest 0.666666666666).
constexpr double kThresholdStep = 0.666666666666;

// Debug timers of the remesh step and of the host's remesh request (one
// name, separate slots).
qorTimerRecord* g_pzRemeshTimer = nullptr;
qorTimerRecord* g_pzRemeshRequestTimer = nullptr;

int remeshMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : -1;
}

qorProgressMonitor* remeshProgressMonitor()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getProgressMonitor() : nullptr;
}

// The remesh-start progress record and the face counters for n faces.
void reportRemeshProgress(int n)
{
    if (qorProgressMonitor* monitor = remeshProgressMonitor()) {
        monitor->reportRemeshFailedFaces();
        monitor->setFaceCount(0);
        monitor->setSecondFaceCount(0);
        monitor->setThirdFaceCount(n);
    }
}

bool hasAnyTriangleMap(IMeshFace* face)
{
    return face->getTriangleMap() != nullptr || face->getLoadedTriangleMap() != nullptr;
}

bool hasDependencyRecords(IMeshFace* face)
{
    int sources = 0;
    return face->queryDependencySource(&sources);
}

// A face around a candidate whose mesh may be freed: it has a triangle map
// (or is meshed from its node loops), is neither frozen, a shaped block,
// meshed from facets nor dependent, and is meshed or unmeshed.
bool isFreeableNeighbour(IMeshFace* face)
{
    if (!hasAnyTriangleMap(face) && face->queryMeshingMethod() != kNodeLoopMethod)
        return false;
    if (face->isFrozen() || face->isShapedBlock() || face->queryMeshingMethod() == kFacetMethod ||
        hasDependencyRecords(face))
        return false;
    const int status = face->queryMeshState();
    return status == 0 || status == kUnmeshedState;
}

// A face that may be map meshed is never given to the free-map mesher again
// by a remesh: its sides go and its free-map status becomes 6.
void keepFromFreeMap(IMeshFace* face)
{
    if (!face->isFillet() || face->queryMeshType() == kNeverFreeMap)
        return;
    face->resetMapSides();
    face->setMeshType(kNeverFreeMap);
}

// The faces meshable around the candidates, sorted by id, each once; with a
// volume, only those the volume has to itself.
std::vector<IMeshFace*> collectNeighbours(IMeshVolume* volume, const std::vector<IMeshFace*>& candidates)
{
    std::vector<IMeshFace*> neighbours;
    std::vector<IMeshEdge*> edges;
    std::vector<IMeshFace*> users;
    CErrorContainer* errors = CErrorContainer::getInstance();
    for (IMeshFace* candidate : candidates) {
        if (errors != nullptr)
            errors->clearEntityErrors(candidate->queryAppId());
        edges.clear();
        candidate->getEdgeVector(edges);
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            users.clear();
            edge->queryFaces(users);
            for (IMeshFace* face : users)
                if (face != nullptr && isFreeableNeighbour(face))
                    neighbours.push_back(face);
        }
    }
    std::sort(neighbours.begin(), neighbours.end(), compareFacesById);
    neighbours.erase(std::unique(neighbours.begin(), neighbours.end()), neighbours.end());
    if (volume != nullptr && !neighbours.empty()) {
        MeshFaceIdSet kept(neighbours.begin(), neighbours.end());
        CUtilMeshVolume::filterExclusiveFaces(volume, kept);
        if (kept.size() < neighbours.size())
            neighbours.assign(kept.begin(), kept.end());
    }
    return neighbours;
}

// Frees the mesh of a face for the retry; a block face of a decomposition
// is reset first.
void freeFaceMesh(IMeshFace* face)
{
    if (face->isBlockDecomposed()) {
        CUtilMeshFace::resetFlaggedFaceMesh(face);
        face->resetMapSides();
        face->setRemeshMark();
    }
    face->deleteMesh(true);
    face->restoreWeldRowDefinition();
    face->deleteSizeMap();
}

void writeGroupEnd(const char* caption, const char* format, int code)
{
    qorLogMemoryDump(1, caption);
    char line[160];
    std::snprintf(line, sizeof line, format, code);
    qorLogWrite(1, line);
}

// Holds the smart size control for a group's remesh and gives the host's
// first answer back when the group ends, however it ends.
class SmartSizingScope {
public:
    SmartSizingScope()
    {
        // The host's answer is asked before it is overridden, so that the
        // first answer is known when it is given back.
        qorOptionCache::getSizeControlOption();
        qorOptionCache::overrideSizeControlOption(4);
    }
    ~SmartSizingScope() { qorOptionCache::overrideSizeControlOption(qorOptionCache::getOriginalSizeControlOption()); }
    SmartSizingScope(const SmartSizingScope&) = delete;
    SmartSizingScope& operator=(const SmartSizingScope&) = delete;
};

// The retry proper (steps after the candidates are known); throws the code
// the retry ends with.
void retryCandidates(IMeshVolume* volume, std::vector<IMeshFace*>& candidates, bool generateMidNodes,
                     double* threshold)
{
    std::vector<IMeshFace*> neighbours = collectNeighbours(volume, candidates);

    const double t = *threshold;
    for (IMeshFace* face : candidates) {
        const double scale = face->querySizeScale();
        face->setSizeScale(scale >= t ? t : scale * t);
        keepFromFreeMap(face);
    }

    const double neighbourScale = (t + 1.0) * 0.5;
    for (IMeshFace* face : neighbours) {
        const double scale = face->querySizeScale();
        if (!(scale > kLastScale) || !(scale > neighbourScale))
            continue;
        freeFaceMesh(face);
        face->setMeshState(kUnmeshedState);
        face->setSizeScale(neighbourScale);
    }

    reportRemeshProgress(static_cast<int>(candidates.size()));

    std::vector<IMeshFace*> smartGroup;
    std::vector<IMeshFace*> standardGroup;
    for (IMeshFace* face : candidates) {
        if (t > 0.7 && (face->queryMeshFaceStatus() & kSmartRemeshBit) != 0)
            smartGroup.push_back(face);
        else
            standardGroup.push_back(face);
    }

    // A failing smart-sizing group is not hidden by a standard group that
    // succeeds after it: its code stands unless the standard group fails.
    int smartCode = 0;
    int standardCode = 0;
    if (!smartGroup.empty()) {
        const double saved = *threshold;
        {
            SmartSizingScope smart;
            *threshold = 1.0;
            smartCode = qorSurfaceMesherAdaptor::remesh(volume, static_cast<int>(smartGroup.size()),
                                                        smartGroup.data(), generateMidNodes, threshold);
            writeGroupEnd(" qorSurfaceMesherAdaptor::remeshFailedFaces - Smart Sizing- end",
                          " qorSurfaceMesherAdaptor::remesh failed faces end (Smart Sizing)  - iRetRemeshFailedFaces "
                          "= %d \n",
                          smartCode);
            for (IMeshFace* face : smartGroup)
                face->clearStatusBits(kSmartRemeshBit);
        }
        *threshold = saved;
    }
    if (!standardGroup.empty()) {
        standardCode = qorSurfaceMesherAdaptor::remesh(volume, static_cast<int>(standardGroup.size()),
                                                       standardGroup.data(), generateMidNodes, threshold);
        writeGroupEnd(" qorSurfaceMesherAdaptor::remeshFailedFaces - standard - end",
                      " qorSurfaceMesherAdaptor::remesh failed faces end (Standard)  - iRetRemeshFailedFaces = %d \n",
                      standardCode);
    }
    const int keptCode = standardCode != 0 ? standardCode : smartCode;

    std::vector<IMeshFace*> unmeshed;
    for (IMeshFace* face : neighbours) {
        if (face->isShapedBlock() || face->isMeshed())
            continue;
        if (face->querySizeScale() < 1.0) {
            if (face->isBlockDecomposed())
                CUtilMeshFace::resetFlaggedFaceMesh(face);
            face->setRemeshMark();
        }
        unmeshed.push_back(face);
    }
    int neighbourCode = 0;
    if (!unmeshed.empty()) {
        reportRemeshProgress(static_cast<int>(unmeshed.size()));
        for (IMeshFace* face : unmeshed)
            keepFromFreeMap(face);
        neighbourCode = qorSurfaceMesherAdaptor::mesh(static_cast<int>(unmeshed.size()), unmeshed.data(),
                                                      generateMidNodes);
        qorLogMemoryDump(1, " qorSurfaceMesherAdaptor::mesh neighbors - end");
    }

    if (keptCode != 0)
        throw keptCode;
    if (neighbourCode != 0)
        throw neighbourCode;
}

// Resets the sub-edges of each split edge of the face that another, still
// unmeshed face split into four sides uses (tetrahedral meshing only).
void resetSplitEdgesOfFace(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    std::vector<IMeshFace*> users;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || edge->queryNumSubEdges() <= 1)
            continue;
        users.clear();
        edge->queryFaces(users);
        for (IMeshFace* other : users) {
            if (other == nullptr || other == face || other->isMeshed())
                continue;
            IFace* geometry = other->queryGeomFace();
            if (geometry == nullptr || !geometry->querySurfaceFlag())
                continue;
            CUtilMeshEdge::resetSubEdgeIntervals(edge);
            break;
        }
    }
}

// One pass of the mesh deletion of the remesh step.
void deleteMeshesForRemesh(int pass, int count, IMeshFace** faces)
{
    qorDebugWriteProgressText("Start Mesh Deletion...\n");
    std::vector<IMeshEdge*> edges;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            continue;
        face->deleteMesh(true);
        face->clearWorkList();
        face->restoreWeldRowDefinition();
        face->deleteSizeMap();
        face->setMeshState(kUnmeshedState);
        keepFromFreeMap(face);
        if (pass == 0) {
            double value = 0.0;
            face->queryFlatteningResult(&value);
            if (std::fabs(value) <= 1e-6 && face->queryMinStretch() <= 0.1)
                face->setMeshingMethod(kNodeLoopMethod);
        }
        face->setMinStretch(-1.0);
        qorSurfaceMesherAdaptor::resetSplitEdgesForRemesh(face);
    }
    qorDebugWriteProgressText("End Mesh Deletion...\n");
}

}  // namespace

bool compareFacesById(IMeshFace* a, IMeshFace* b) { return a->queryId() < b->queryId(); }

namespace qorSurfaceMesherAdaptor {

int remeshFailedFaces(IMeshVolume* volume, int count, IMeshFace** faces, bool generateMidNodes, double* threshold,
                      bool* abortFlag)
{
    if (abortFlag != nullptr)
        *abortFlag = false;
    if (count <= 0 || faces == nullptr || threshold == nullptr)
        return 0;
    if (*threshold < kLastScale) {
        // Below the last threshold the meshes are kept as they are; faces
        // with a poor element stretch are only named.
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || face->queryMinStretch() > kPoorStretch || face->queryMeshState() != 0)
                continue;
            char line[256];
            std::snprintf(line, sizeof line,
                          " %s Face ID %d  has bad element stretch but decided to keep the poor quality mesh  \n",
                          kRetryText, face->queryAppId());
            qorLogWrite(1, line);
        }
        return 0;
    }
    if (qorRunState::isRemeshPrevented() == 1)
        return 0;
    int result = 0;
    try {
        qorLogMemoryDump(1, " qorSurfaceMesherAdaptor::remeshFailedFaces - start");
        std::vector<IMeshFace*> candidates;
        int failing = 0;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || !face->isRemeshCandidate(0))
                continue;
            if (face->querySizeScale() > kLastScale)
                candidates.push_back(face);
            else
                ++failing;
        }
        if (!candidates.empty()) {
            retryCandidates(volume, candidates, generateMidNodes, threshold);
        } else if (failing > 0) {
            char line[160];
            std::snprintf(line, sizeof line,
                          " qorSurfaceMesherAdaptor::remeshFailedFaces abort remesh iterations - # Remesh Faces "
                          "Failing = %d \n",
                          failing);
            qorLogWrite(1, line);
            result = 1;
        } else {
            *threshold *= 1.5;
        }
    } catch (int thrown) {
        result = thrown;
        if (thrown != 0)
            REPORT_FATAL_ERROR(kRetryText, thrown, 0, 1);
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        result = 1;
        REPORT_FATAL_ERROR(kRetryText, 1, 0, 1);
    }
    qorLogMemoryDump(1, " qorSurfaceMesherAdaptor::remeshFailedFaces - done");
    return result;
}

int remesh(IMeshVolume* volume, int count, IMeshFace** faces, bool generateMidNodes, double* threshold)
{
    (void)volume;
    if (count <= 0 || faces == nullptr || threshold == nullptr)
        return 0;
    qorDebugTimerStart(&g_pzRemeshTimer, kRemeshText);
    int result = 0;
    try {
        if (!CAppWorkSpace::hasInstance())
            throw kNoWorkspace;
        if (*threshold < 1.0) {
            for (int i = 0; i < count; ++i) {
                IMeshFace* face = faces[i];
                if (face == nullptr)
                    continue;
                if (face->isBlockDecomposed())
                    CUtilMeshFace::resetFlaggedFaceMesh(face);
                face->setRemeshMark();
            }
        }
        deleteMeshesForRemesh(0, count, faces);
        deleteMeshesForRemesh(1, count, faces);

        reprocessShortEdges(count, faces);
        qorDebugUpdateDisplay();
        qorDebugResetDisplay();

        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        IqorSurfaceMesher* mesher = tools != nullptr ? tools->getSurfaceMesher(kGeneralMesherType) : nullptr;
        if (mesher == nullptr)
            throw kNoWorkspace;
        if (remeshMeshingMode() == 3)
            qorRunState::setSkipMultiblock(1);
        const int meshed = mesher->mesh(count, faces);
        if (meshed != 0)
            throw meshed;

        *threshold *= kThresholdStep;
        const int retried = remeshFailedFaces(nullptr, count, faces, false, threshold);
        if (retried != 0)
            throw retried;

        if (generateMidNodes) {
            const int midNodes = generateFaceMidNodes(count, faces);
            if (midNodes != 0 && midNodes != kLinearMeshCode)
                throw midNodes;
        }
    } catch (int thrown) {
        REPORT_FATAL_ERROR(kRemeshText, thrown, 0, 1);
        result = thrown;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() != kAbortCode)
            qorDebugTimerStop(g_pzRemeshTimer);
        throw;
    } catch (...) {
    }
    qorDebugTimerStop(g_pzRemeshTimer);
    if (result != 0)
        return result;
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr)
            result = qorCheckFaceQuality(faces[i]);
    return result;
}

int remeshFaces(int count, int* faceIds)
{
    // No request skips the decomposition because an earlier one remeshed.
    qorRunState::setSkipMultiblock(0);
    if (count < 1 || faceIds == nullptr)
        return 0;
    qorDebugTimerStart(&g_pzRemeshRequestTimer, kRemeshText);
    qorLogStart(1);
    qorOptionCache::writeOptionReport();
    int code = 0;
    try {
        if (!CAppWorkSpace::hasInstance())
            throw kNoWorkspace;
        CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
        std::vector<IMeshFace*> faces;
        faces.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = workspace->findMeshFace(faceIds[i]);
            if (face == nullptr)
                continue;
            // A face named twice is remeshed once.
            if (std::find(faces.begin(), faces.end(), face) != faces.end())
                continue;
            face->setSizeScale(1.0);
            faces.push_back(face);
        }
        if (faces.empty())
            throw 0;
        double threshold = 1.2;
        code = remesh(nullptr, static_cast<int>(faces.size()), faces.data(), true, &threshold);
        if (code != 0)
            throw code;
        if (CFeWorkSpace::hasInstance())
            CFeWorkSpace::getInstance()->removeUnusedSlaveNodes();
    } catch (int thrown) {
        REPORT_FATAL_ERROR(kRemeshText, thrown, 0, 1);
        code = thrown;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() != kAbortCode)
            qorDebugTimerStop(g_pzRemeshRequestTimer);
        throw;
    } catch (const std::bad_alloc&) {
        // The face list could not be made: "Not enough memory", not success.
        REPORT_FATAL_ERROR(kRemeshText, kNoMemory, 0, 1);
        code = kNoMemory;
    } catch (...) {
    }
    qorDebugTimerStop(g_pzRemeshRequestTimer);
    return code;
}

void resetSplitEdgesForRemesh(IMeshFace* face)
{
    if (face == nullptr || remeshMeshingMode() != 4)
        return;
    try {
        resetSplitEdgesOfFace(face);
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == kAbortCode || error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED)
            throw;
    } catch (...) {
    }
}

int reprocessShortEdges(int count, IMeshFace** faces)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    try {
        const int numEdges = std::max(countEdgesOfFaces(count, faces), 0);
        std::vector<IMeshEdge*> edges(static_cast<size_t>(numEdges), nullptr);
        if (numEdges > 0)
            edges.resize(static_cast<size_t>(std::clamp(queryEdgesOfFaces(count, faces, edges.data()), 0, numEdges)));
        for (IMeshEdge* edge : edges)
            if (CUtilMeshEdge::isShort(edge))
                CUtilMeshEdge::collapseTinyEdge(edge);
    } catch (int thrown) {
        return thrown;
    }
    return 0;
}

}  // namespace qorSurfaceMesherAdaptor
