// Face loading: the host's facet tessellation of the face is read, flattened
// into the face's parameter plane and wrapped in the face's triangle map.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "AMeshSurface.h"
#include "AbsPolyContainer.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "SM_alloc.h"
#include "MeshFaceFlattening.h"
#include "TriMapFacade.h"
#include "qorDebugWrappers.h"
#include "qorDriverFrames.h"
#include "qorEnvSwitches.h"
#include "qor_error.h"

namespace {

// The process-wide flattening mode (see AMeshSurface::queryFlatteningMode).
// Faces are loaded on several threads at once; each load stores the same
// environment value.
std::atomic<int> s_iFlatteningMode{5};

void readFlatteningMode()
{
    const int iValue = qorEnvEnableWhem();
    if (iValue >= 0)
        s_iFlatteningMode.store(iValue, std::memory_order_relaxed);
}

// A zeroed SM_alloc block of n elements.
template <class T>
T* allocZeroed(size_t n)
{
    void* pBlock = SM_alloc(n * sizeof(T));
    std::memset(pBlock, 0, n * sizeof(T));
    return static_cast<T*>(pBlock);
}

// The temporary facet arrays of one load.  Node arrays have room for twice
// the host's node count (flattening may add a copy of every seam node); all
// blocks are freed on every way out.
struct FacetBuffers {
    int nodeCount = 0;      // nodes in the arrays
    int nodeCapacity = 0;   // room of the node arrays, in nodes
    int triangleCount = 0;
    int normalCount = 0;
    int* ids = nullptr;
    double* xyz = nullptr;
    double* uv = nullptr;        // two doubles per node, or null
    double* vectors = nullptr;   // three doubles per node, or null
    int* triangles = nullptr;    // three node ids per triangle
    int* labels = nullptr;       // three normal labels per triangle
    double* normals = nullptr;   // three doubles per normal

    FacetBuffers() = default;
    FacetBuffers(const FacetBuffers&) = delete;
    FacetBuffers& operator=(const FacetBuffers&) = delete;
    ~FacetBuffers()
    {
        SM_free(ids);
        SM_free(xyz);
        SM_free(uv);
        SM_free(vectors);
        SM_free(triangles);
        SM_free(labels);
        SM_free(normals);
    }

    void freeParameters()
    {
        SM_free(uv);
        uv = nullptr;
    }
};

// Reads n nodes and t triangles of the face into fresh buffers: the normal
// count first (a counting call with null arrays), then the nodes, then the
// triangles with their normal labels and the normals.  (u,v) are read only
// into an array asked for (withUv); the vectors array only when asked.  The
// node count becomes what the host wrote, never more than n.
void readFacets(IFace* geom, int n, int t, bool withUv, bool withVectors, FacetBuffers& b)
{
    const size_t nodes = 2 * static_cast<size_t>(n);
    b.nodeCapacity = 2 * n;
    b.ids = allocZeroed<int>(nodes);
    b.xyz = allocZeroed<double>(3 * nodes);
    if (withUv)
        b.uv = allocZeroed<double>(2 * nodes);
    if (withVectors)
        b.vectors = allocZeroed<double>(3 * nodes);
    b.triangleCount = t;
    b.triangles = allocZeroed<int>(3 * static_cast<size_t>(t));
    b.labels = allocZeroed<int>(3 * static_cast<size_t>(t));

    int iNormals = 0;
    const int iCounted = geom->queryFacetMesh(nullptr, nullptr, &iNormals, nullptr, -1);
    // A host that counts more facets than it announced would write past the
    // triangle arrays.
    if (iCounted > t)
        throw QOR_GENERAL_FAILED;
    b.normalCount = std::max(0, iNormals);
    b.normals = allocZeroed<double>(3 * static_cast<size_t>(b.normalCount));

    const int iWritten = geom->queryFacetNodes(b.ids, b.xyz, b.uv, b.vectors);
    b.nodeCount = iWritten < 0 ? n : std::min(iWritten, n);

    int iNormalsAgain = b.normalCount;
    geom->queryFacetMesh(b.triangles, b.labels, &iNormalsAgain, b.normals, -1);
}

// Exceptions that end a load silently are integer codes other than 3 (not
// built) and 27 (aborted); those two, and the library's error with either
// code, go to the caller.  Doubles and any other kind are printed first.
bool isPassedToCaller()
{
    int iCode = 0;
    if (qorIntegerCodeOfCurrentException(iCode))
        return iCode == QOR_GENERAL_NOT_IMPLEMENTED || iCode == QOR_GENERAL_PROCESS_ABORTED;
    try {
        throw;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            return true;
        std::printf(" Exceptions thrown here \n");
    } catch (double value) {
        std::printf(" double Exceptions thrown here = %g \n", value);
    } catch (...) {
        std::printf(" Exceptions thrown here \n");
    }
    std::fflush(stdout);
    return false;
}

ITriangleMap* newFacetMap(int faceId, const FacetBuffers& b, const double* uv)
{
    return new TriMapFacade(faceId, b.nodeCount, b.ids, b.xyz, uv, b.triangleCount, b.triangles, b.labels,
                            b.normalCount, b.normals);
}

}  // namespace

int AMeshSurface::queryFlatteningMode()
{
    return s_iFlatteningMode.load(std::memory_order_relaxed);
}

void AMeshSurface::adoptLoadedTriangleMap(ITriangleMap* map)
{
    // The size map is built over the current map.
    if (m_pzTriMap != map || m_pzLoadedTriMap != map)
        deleteSizeMap();
    if (m_pzTriMap != map && m_pzTriMap != m_pzLoadedTriMap)
        releaseTriangleMap(m_pzTriMap);
    if (m_pzLoadedTriMap != map)
        releaseTriangleMap(m_pzLoadedTriMap);
    m_pzTriMap = map;
    m_pzLoadedTriMap = map;
    if (map != nullptr)
        giveElementSize(map);
}

int AMeshSurface::load()
{
    m_zLoadTimer.Reset();
    const double dStart = TYX::CaeUtils::Timer::Stamp();
    readFlatteningMode();
    if (m_iFlattenResult != -1)
        return m_iFlattenResult;

    const int iFaceId = queryAppId();
    char acText[64];
    std::snprintf(acText, sizeof(acText), "Loading Face %d ...\n", iFaceId);
    qorDebugWriteProgressTextAtLevel(acText, 3);

    try {
        IFace* pzGeom = queryGeomFace();
        if (pzGeom == nullptr)
            throw 0;
        if (pzGeom->isCylindrical() || pzGeom->hasRepeatedEdge()) {
            loadCylinder();
        } else if (pzGeom->hasFacets()) {
            const int n = pzGeom->queryNumFacetNodes();
            const int t = pzGeom->queryNumFacets();
            if (n >= 1 && t >= 1) {
                const bool bHostUv = pzGeom->hasFacetParameters();
                FacetBuffers b;
                readFacets(pzGeom, n, t, bHostUv, false, b);

                const int iBefore = b.nodeCount;
                const int k = flatten(&b.nodeCount, b.ids, b.xyz, b.triangleCount, b.triangles, &b.uv);
                const bool bFailed = queryMeshState() == 14;
                if (bFailed) {
                    b.freeParameters();
                    adoptLoadedTriangleMap(nullptr);
                }
                // Genus, loop-topology and boundary failures leave the face
                // without a new map.
                if (k == 2 || k == 3 || k == 5)
                    adoptLoadedTriangleMap(m_pzTriMap);
                else
                    adoptLoadedTriangleMap(newFacetMap(iFaceId, b, b.uv));
                if (!bFailed && b.nodeCount > iBefore && (k == 0 || k == 1))
                    notifyTessellationChanged();
            }
        }
    } catch (...) {
        const bool bPass = isPassedToCaller();
        m_zLoadTimer.SetStartStamp(dStart);
        m_zLoadTimer.Stop();
        if (bPass)
            throw;
        return 0;
    }
    m_zLoadTimer.SetStartStamp(dStart);
    m_zLoadTimer.Stop();
    return 0;
}

int AMeshSurface::loadTessellation(int flatten)
{
    IFace* pzGeom = queryGeomFace();
    if (pzGeom == nullptr || !pzGeom->hasFacets())
        return 14;
    try {
        const int n = pzGeom->queryNumFacetNodes();
        const int t = pzGeom->queryNumFacets();
        if (n < 1 || t < 1)
            return 0;
        // Without flattening the map is built without (u,v).
        const bool bHostUv = pzGeom->hasFacetParameters();
        FacetBuffers b;
        readFacets(pzGeom, n, t, bHostUv && flatten != 0, false, b);

        const int iBefore = b.nodeCount;
        int k = 0;
        if (flatten != 0)
            k = this->flatten(&b.nodeCount, b.ids, b.xyz, b.triangleCount, b.triangles, &b.uv);
        adoptLoadedTriangleMap(newFacetMap(queryAppId(), b, b.uv));
        if (queryMeshState() == 14)
            return 14;
        if (b.nodeCount > iBefore && (flatten == 0 || k == 0 || k == 1))
            notifyTessellationChanged();
        return (flatten != 0 && k > 1) ? 1 : 0;
    } catch (...) {
        int iCode = 0;
        if (qorIntegerCodeOfCurrentException(iCode))
            return iCode;
        throw;
    }
}

void AMeshSurface::loadCylinder()
{
    const int iFaceId = queryAppId();
    IFace* pzGeom = queryGeomFace();
    if (pzGeom == nullptr || !pzGeom->hasFacets())
        return;
    const int n = pzGeom->queryNumFacetNodes();
    const int t = pzGeom->queryNumFacets();
    // Asked as the host expects; the flattening makes the parameters.
    pzGeom->hasFacetParameters();
    // Nothing to flatten: the face stays without a map, as an ordinary face
    // without facets does.
    if (n < 1 || t < 1)
        return;
    FacetBuffers b;
    readFacets(pzGeom, n, t, true, true, b);
    // Only (u,v) the flattening wrote are handed to the map.
    bool bHaveUv = false;

    char acText[80];
    std::snprintf(acText, sizeof(acText), "Flattening Cylindrical Face %d ...\n", iFaceId);
    qorDebugWriteProgressTextAtLevel(acText, 3);

    TYX::PolyContainer::IAbsPolyContainer* pzContainer =
        createPolyContainer(iFaceId, b.nodeCount, b.ids, b.xyz, b.triangleCount, b.triangles);
    if (pzContainer == nullptr) {
        setMeshState(14);
        setMeshFaceStatus(0x8);
        setFacetQuality(124);
    } else {
        // The container goes on every way out.
        struct Release {
            TYX::PolyContainer::IAbsPolyContainer* container;
            ~Release() { container->release(1); }
        } zRelease{pzContainer};

        pzContainer->setReference(nullptr);
        const int iEdges = queryNumEdges();
        std::vector<IMeshEdge*, TYX::Memory::SMAlloc<IMeshEdge*>> masters(static_cast<size_t>(std::max(iEdges, 0)),
                                                                           nullptr);
        const int iMasters = iEdges > 0 ? CUtilMeshFace::getMasterEdges(this, masters.data()) : 0;
        std::vector<int, TYX::Memory::SMAlloc<int>> points;
        for (int i = 0; i < iMasters; ++i) {
            IMeshEdge* pzEdge = masters[static_cast<size_t>(i)];
            const int iCount = pzEdge->queryNumTessPoints();
            if (iCount <= 0)
                continue;
            points.assign(static_cast<size_t>(iCount), 0);
            const int iGot = std::clamp(pzEdge->getTessPointIds(points.data()), 0, iCount);
            if (iGot > 0)
                pzContainer->addSeamChain(-1, pzEdge->queryDisplayId(), iGot, points.data());
        }
        void* pHandle = nullptr;
        const int iTopology =
            meshfaceflattening::checkContainerTopology(this, pzContainer, &pHandle, "AMeshSurface::loadCylinder");
        TYX::PolyContainer::IAbsPolyContainerAccess* pzAccess = qorQueryPolyContainerAccess();
        if (iTopology != 1 && iTopology != 2) {
            const int iMode = queryFlatteningMode();
            if (iMode > 0)
                addLoopConstraints(pzContainer, pHandle);
            int iMethod = 0;
            double dScore = -10.0;
            int iOut = b.nodeCount;
            int r = -1;
            if (pHandle != nullptr) {
                double dSize = 0.0;
                queryElementSize(&dSize);
                if (iMode < 1) {
                    r = pzContainer->flattenToSize(pHandle, dSize, 0, &iMethod, &dScore, &iOut,
                                                   meshfaceflattening::hexSweepFlag());
                } else {
                    r = pzContainer->flattenCylinderToSize(pHandle, dSize, 0, &iMethod, 5, meshfaceflattening::abstractionTolerance(this),
                                                           &dScore, &iOut, 3);
                }
            }
            int iFirst = -1;
            int iCount = 0;
            pzContainer->queryNodeCount(pHandle, &iCount);
            pzContainer->queryAddedNodes(pHandle, &iFirst);
            const size_t corners = 3 * static_cast<size_t>(b.triangleCount);
            std::vector<int, TYX::Memory::SMAlloc<int>> hostTriangles(b.triangles, b.triangles + corners);
            if (pHandle != nullptr) {
                pzContainer->finishFlattening(pHandle);
                pzContainer->getTriangles(pHandle, b.triangles);
            }
            // The node list becomes the distinct node ids the triangles use,
            // in increasing order.  A list the node arrays cannot hold fails
            // the flattening, and the host's triangles come back, so that
            // the map is built over the host's nodes.
            std::vector<int, TYX::Memory::SMAlloc<int>> used(b.triangles, b.triangles + corners);
            std::sort(used.begin(), used.end());
            used.erase(std::unique(used.begin(), used.end()), used.end());
            used.erase(std::remove(used.begin(), used.end(), 0), used.end());
            if (static_cast<int>(used.size()) > b.nodeCapacity) {
                if (r == 0)
                    r = 6;
                std::copy(hostTriangles.begin(), hostTriangles.end(), b.triangles);
            } else {
                b.nodeCount = static_cast<int>(used.size());
                std::copy(used.begin(), used.end(), b.ids);
                for (int i = 0; i < b.nodeCount; ++i) {
                    pzContainer->getNodeCoordinates(b.ids[i], b.xyz + 3 * i, 1);
                    if (r == 0)
                        pzContainer->getNodeParameters(b.ids[i], b.uv + 2 * i);
                }
            }
            if (r != 0) {
                std::snprintf(acText, sizeof(acText), "Failed to flatten Face %d\n", iFaceId);
                qorDebugPrintText(acText);
                setMeshState(14);
                setMeshFaceStatus(0x8);
                b.freeParameters();
                recordContainerFacetQuality(pzContainer,
                                            pzAccess ? pzAccess->getFaceHandle(pzContainer, iFaceId, 0) : nullptr);
            } else {
                bHaveUv = true;
                setFlatteningResult(iMethod, dScore);
            }
            checkMasterEdgesAfterFlattening(pzContainer, pHandle);
        }
    }

    adoptLoadedTriangleMap(newFacetMap(iFaceId, b, bHaveUv ? b.uv : nullptr));
    isThinWalled();
    notifyTessellationChanged();
}
