// Face meshing object: frozen mesh loading, face lines and mesh editing.
#include "AMeshSurface.h"
#include "AMeshSurfaceLeavingNodes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "AElement.h"
#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "IElementEdge.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qorDebugDisplay.h"
#include "qorErrorReport.h"
#include "qorFacetLines.h"
#include "qorMeshEdits.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

template <class T>
using ScratchArray = std::vector<T, TYX::Memory::SMAlloc<T>>;

constexpr const char* kFrozenTag = "AMeshSurface/loadFrozenData";
constexpr int kFrozenDataFailed = 93;
constexpr int kPatchRemeshMode = 9;
constexpr int kSurfaceKind = 1;
// Frozen nodes within this distance (model units) of a host hard point
// become that hard point.
constexpr double kHardPointReach = 0.001;

int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 0;
}

// The node a clone stands for (its master across the seam), else the node.
INode* clonedNode(INode* node, bool& replaced)
{
    if (node)
        if (INode* target = node->queryMasterScarNode()) {
            replaced = true;
            return target;
        }
    return node;
}

// Unhooks an element; a released element is deleted.  Answers the release.
int releaseElement(IElement* element, bool releaseOrphans)
{
    const int result = element->release(releaseOrphans);
    if (result == 0)
        delete element;
    return result;
}

// The element edge of a shell element between two of its corners.
IElementEdge* elementEdgeBetween(IElement* element, INode* a, INode* b)
{
    IElementEdge* edges[4] = {};
    const int n = std::min(element->queryNumEdges(), 4);
    element->queryElementEdges(edges);
    for (int i = 0; i < n; ++i)
        if (edges[i] && edges[i]->hasNode(a) && edges[i]->hasNode(b))
            return edges[i];
    return nullptr;
}

}  // namespace

// ---- element creation ----

IElement* AMeshSurface::addTria(INode* const* nodes, bool registerEdges)
{
    return addShellElement(3, nodes, registerEdges);
}

IElement* AMeshSurface::addQuad(INode* const* nodes, bool registerEdges)
{
    return addShellElement(4, nodes, registerEdges);
}

IElement* AMeshSurface::addShellElement(int count, INode* const* nodes, bool registerEdges)
{
    if (!nodes)
        return nullptr;
    INode* corners[4] = {};
    bool replaced = false;
    for (int i = 0; i < count; ++i)
        corners[i] = clonedNode(nodes[i], replaced);

    if (count == 3) {
        const bool repeated = nodes[0] == nodes[1] || nodes[1] == nodes[2] || nodes[0] == nodes[2];
        const bool repeatedAfter =
            replaced && (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2]);
        if (repeated || repeatedAfter)
            return nullptr;
    } else if (replaced) {
        for (int i = 0; i < count; ++i)
            if (corners[i] == corners[(i + 1) % count])
                return nullptr;
    }

    // The face's own creation is this operation; the element comes from the
    // mesh-geometry part.
    IElement* element =
        count == 3 ? AMeshGeometry::createTria(corners, 0) : AMeshGeometry::createQuad(corners);
    if (!element)
        return nullptr;
    element->setOwner(this);
    addElement(element);

    // The element edges are brought up to date on the face (not on a frozen
    // face without virtual faces); a block-decomposed face skips their
    // mid-node (u,v), except for a tria while the 2-D meshing step runs.
    if (registerEdges)
        updateElementEdges(element, isBlockDecomposed() && !(count == 3 && qorRunState::isIn2DMeshingStep()));
    return element;
}

// ---- mesh removal ----

void AMeshSurface::releaseHardPointArrays()
{
    delete[] m_adHardPointXyz;
    delete[] m_aiHardPointIds;
    delete[] m_aiHardPointAux;
    m_adHardPointXyz = nullptr;
    m_aiHardPointIds = nullptr;
    m_aiHardPointAux = nullptr;
    m_nHardPoints = -1;
}

// Deletes every own node that nothing uses any more.  The list is taken
// out while the nodes go, so that each leaving node does not search it; the
// nodes still in use come back in their order.
void AMeshSurface::deleteUnusedOwnNodes()
{
    NodeList zNodes;
    zNodes.swap(m_zNodes);
    NodeList zKept;
    zKept.reserve(zNodes.size());
    size_t i = 0;
    try {
        for (; i < zNodes.size(); ++i) {
            INode* node = zNodes[i];
            if (node && node->release() != 0)
                zKept.push_back(node);
            else
                delete node;
        }
    } catch (...) {
        // The node that failed and those not yet visited stay.
        zKept.insert(zKept.end(), zNodes.begin() + static_cast<std::ptrdiff_t>(i), zNodes.end());
        zKept.insert(zKept.end(), m_zNodes.begin(), m_zNodes.end());
        m_zNodes.swap(zKept);
        throw;
    }
    // Nodes that joined the face meanwhile stay after the kept ones.
    zKept.insert(zKept.end(), m_zNodes.begin(), m_zNodes.end());
    m_zNodes.swap(zKept);
}

int AMeshSurface::deleteMesh(bool deleteBoundary)
{
    try {
        if (isFrozen())
            return 1;
        releaseHardPointArrays();

        // The list is emptied first: each element leaving its owner then finds
        // nothing to search.
        MeshElementList zElements;
        zElements.swap(m_zElements);
        qorMeshEdits::note();
        const bool hadElements = !zElements.empty();
        int result = 0;
        {
            LeavingNodeBatch zLeaving(this, m_zNodes);
            for (IElement* element : zElements)
                if (element)
                    result = releaseElement(element, deleteBoundary);
        }

        std::vector<IMeshEdge*> zEdges;
        if (deleteBoundary) {
            deleteUnusedOwnNodes();
            const int nEdges = queryNumEdges();
            if (nEdges > 0) {
                zEdges.resize(static_cast<size_t>(nEdges));
                zEdges.resize(static_cast<size_t>(getEdges(zEdges.data())));
            }
            for (IMeshEdge* edge : zEdges)
                if (edge && !edge->isFrozen())
                    edge->deleteNodes(true);
        }

        // While boundary seeding or multiblocking runs, a face with a free
        // matched or paired free-match edge keeps its vertex nodes.
        const bool keepVertexNodes =
            deleteBoundary && (qorRunState::isBoundarySeedingRunning() || qorRunState::isMultiblockRunning()) &&
            (CUtilMeshFace::hasFreeMatchedEdge(this) || CUtilMeshFace::hasPairedFreeMatchEdge(this));
        if (deleteBoundary && !keepVertexNodes) {
            std::vector<IMeshVertex*> zVertices;
            for (IMeshEdge* edge : zEdges) {
                if (!edge)
                    continue;
                IMeshVertex* ends[2] = {nullptr, nullptr};
                edge->queryVertices(ends);
                for (IMeshVertex* vertex : ends)
                    if (vertex && std::find(zVertices.begin(), zVertices.end(), vertex) == zVertices.end())
                        zVertices.push_back(vertex);
            }
            for (IMeshVertex* vertex : zVertices) {
                INode* node = vertex->queryNode();
                if (node && node->release() == 0)
                    delete node;
            }
        }

        if (hadElements && result == 0)
            setMeshState(-2);
        return result;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

int AMeshSurface::deleteUnusedNodes()
{
    try {
        if (isFrozen())
            return 1;
        releaseHardPointArrays();
        if (!m_zElements.empty())
            return 0;
        deleteUnusedOwnNodes();
        return 0;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

int AMeshSurface::deletePatchElements(bool flag)
{
    try {
        CFeWorkSpace* db = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
        const int n = queryNumPatchElements();
        std::vector<IElement*> zListed;
        if (n > 0 && db) {
            ScratchArray<int> ids(static_cast<size_t>(n), 0);
            const int got = std::clamp(getPatchElements(ids.data()), 0, n);
            zListed.reserve(static_cast<size_t>(got));
            for (int i = 0; i < got; ++i)
                if (IElement* element = db->findElement(ids[static_cast<size_t>(i)]))
                    zListed.push_back(element);
        }
        if (m_zElements.empty() || zListed.empty())
            return 0;

        CUtilMeshFace::lockInteriorFreeElementEdges(this);

        // An element listed twice is detached once.
        std::sort(zListed.begin(), zListed.end());
        zListed.erase(std::unique(zListed.begin(), zListed.end()), zListed.end());
        MeshElementList zOwn(m_zElements);
        std::sort(zOwn.begin(), zOwn.end());
        MeshElementList zKept;
        zKept.reserve(zOwn.size());
        std::set_difference(zOwn.begin(), zOwn.end(), zListed.begin(), zListed.end(), std::back_inserter(zKept));

        // The face's list is empty while the listed elements leave, so that
        // none of them searches it; then it holds the kept ones.
        m_zElements.clear();
        qorMeshEdits::note();
        int result = 0;
        try {
            for (IElement* element : zListed)
                result = releaseElement(element, flag);
        } catch (...) {
            m_zElements.swap(zKept);
            qorMeshEdits::note();
            throw;
        }
        m_zElements.swap(zKept);
        qorMeshEdits::note();
        return result;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

// ---- frozen data ----

// The node joins this face's own node list, once.
void AMeshSurface::adoptFrozenNode(INode* node)
{
    if (!node || node->queryGeometry() == static_cast<IMeshGeometry*>(this))
        return;
    node->setGeometry(this);
    m_zNodes.push_back(node);
}

void AMeshSurface::loadFrozenNodes()
{
    const int nNodes = queryNumFrozenNodes();
    if (nNodes <= 0)
        return;
    ScratchArray<int> nodeIds(static_cast<size_t>(nNodes), 0);
    ScratchArray<double> xyz(3 * static_cast<size_t>(nNodes), 0.0);
    const int got = std::clamp(getFrozenNodes(nodeIds.data(), xyz.data()), 0, nNodes);

    const int nHard = queryNumInteriorHardPoints();
    ScratchArray<int> hardIds;
    ScratchArray<double> hardXyz, hardSizes;
    int nHardFound = 0;
    if (nHard > 0) {
        hardIds.assign(static_cast<size_t>(nHard), 0);
        hardXyz.assign(3 * static_cast<size_t>(nHard), 0.0);
        hardSizes.assign(static_cast<size_t>(nHard), 0.0);
        nHardFound = std::clamp(queryInteriorHardPoints(hardIds.data(), hardXyz.data(), hardSizes.data()), 0, nHard);
    }

    for (int i = 0; i < got; ++i) {
        const double* point = &xyz[3 * static_cast<size_t>(i)];
        int hit = -1;
        for (int h = 0; h < nHardFound && hit < 0; ++h) {
            const double* p = &hardXyz[3 * static_cast<size_t>(h)];
            const double dx = p[0] - point[0], dy = p[1] - point[1], dz = p[2] - point[2];
            if (dx * dx + dy * dy + dz * dz < kHardPointReach * kHardPointReach)
                hit = h;
        }
        if (hit >= 0) {
            IHardPoint* hard = AMeshGeometry::createHardPointWithIds(
                hardIds[static_cast<size_t>(hit)], nodeIds[static_cast<size_t>(i)], &hardXyz[3 * static_cast<size_t>(hit)]);
            adoptFrozenNode(dynamic_cast<INode*>(hard));
        } else {
            createNodeWithId(nodeIds[static_cast<size_t>(i)], point);
        }
    }
}

void AMeshSurface::loadFrozenFaceMesh(bool createElements, bool createNodes, int mode)
{
    if (isMeshed())
        return;

    const int nElements = queryNumFrozenElements();
    const size_t count = static_cast<size_t>(std::max(nElements, 0));
    ScratchArray<int> elementIds(count, 0), nodeCounts(count, 0), nodeIds(8 * count, 0);
    int order = 0;
    if (nElements > 0)
        getFrozenElements(elementIds.data(), nodeCounts.data(), nodeIds.data(), &order);

    const int nEdges = queryNumEdges();
    if (nEdges <= 0)
        return;
    std::vector<IMeshEdge*> zEdges(static_cast<size_t>(nEdges), nullptr);
    zEdges.resize(static_cast<size_t>(std::clamp(getEdges(zEdges.data()), 0, nEdges)));
    for (IMeshEdge* edge : zEdges)
        if (edge && edge->isFrozen() && !edge->isFrozenDataLoaded())
            if (const int result = edge->loadFrozenData())
                throw result;

    if (createNodes)
        loadFrozenNodes();

    std::vector<std::pair<IElement*, size_t>> zCreated;
    if (createElements) {
        CFeWorkSpace* db = CFeWorkSpace::getInstance();
        bool quadSeen = false;
        int skipped = 0;
        for (size_t i = static_cast<size_t>(std::max(queryNumElements(), 0)); i < count; ++i) {
            const int nodeCount = nodeCounts[i];
            const int corners = (nodeCount == 3 || nodeCount == 6) ? 3 : (nodeCount == 4 || nodeCount == 8) ? 4 : 0;
            if (corners == 0) {
                ++skipped;
                continue;
            }
            // An element of this id already on the face is not made twice.
            if (IElement* existing = db->findElement(elementIds[i]))
                if (existing->queryOwner() == static_cast<IMeshGeometry*>(this))
                    continue;
            INode* nodes[4] = {};
            for (int k = 0; k < corners; ++k)
                nodes[k] = db->findNode(nodeIds[8 * i + static_cast<size_t>(k)]);
            IElement* element = nullptr;
            if (corners == 3) {
                // Filed on the face; its element edges are left as they are.
                element = createTriaWithId(elementIds[i], nodes, 0);
            } else {
                if (!quadSeen) {
                    setFrozenElementType(4);
                    quadSeen = true;
                }
                element = createElementOnFace(elementIds[i], nodes, true);
            }
            if (!element) {
                if (mode == kPatchRemeshMode)
                    continue;
                throw kFrozenDataFailed;
            }
            zCreated.emplace_back(element, i);
        }
        // A frozen element the library cannot hold leaves a gap in the mesh:
        // the host hears of it.
        if (skipped > 0)
            REPORT_WARNING(kFrozenTag, kFrozenDataFailed, queryAppId(), kSurfaceKind);

        if (order == 2)
            for (const auto& [element, index] : zCreated) {
                const int corners = (nodeCounts[index] == 3 || nodeCounts[index] == 6) ? 3 : 4;
                const int* ids = &nodeIds[8 * index];
                INode* cornerNodes[4] = {};
                for (int k = 0; k < corners; ++k)
                    cornerNodes[k] = db->findNode(ids[k]);
                for (int j = 0; j < corners; ++j) {
                    IElementEdge* edge = elementEdgeBetween(element, cornerNodes[j], cornerNodes[(j + 1) % corners]);
                    if (!edge || edge->queryNumNodes() >= 3)
                        continue;
                    const int midId = ids[corners + j];
                    if (midId > 0) {
                        if (INode* mid = db->findNode(midId))
                            edge->setMidNode(mid);
                    } else if (CElementEdge* concrete = dynamic_cast<CElementEdge*>(edge)) {
                        concrete->createMidNode(nullptr, 1, false);
                    }
                }
            }
    }

    setMeshState(3);
    setMeshFaceStatus(0x1);
    qorDebugShowFaceMesh3D(this);
}

int AMeshSurface::loadFrozenData(bool createElements, bool createNodes, bool /*unused*/)
{
    const int mode = meshingMode();
    try {
        if (isFrozen()) {
            loadFrozenFaceMesh(createElements, createNodes, mode);
            return 0;
        }

        const int nEdges = queryNumEdges();
        if (nEdges <= 0)
            return 0;
        std::vector<IMeshEdge*> zEdges(static_cast<size_t>(nEdges), nullptr);
        zEdges.resize(static_cast<size_t>(std::clamp(getEdges(zEdges.data()), 0, nEdges)));
        for (IMeshEdge* edge : zEdges) {
            if (!edge || !edge->isFrozen())
                continue;
            markVisited(1);
            if (edge->isFrozenDataLoaded())
                continue;
            if (const int result = edge->loadFrozenData()) {
                IMeshEdge* paired = nullptr;
                bool pairFlag = false;
                const bool found = edge->queryPairedEdge(&paired, &pairFlag) && paired;
                if (!(found && (edge->isFrozenThroughMating() || paired->isFrozenThroughMating())))
                    throw result;
            }
        }
        CUtilMeshFace::loadFrozenSectionNodes(this);
        return 0;
    } catch (...) {
        const int code = qorCodeOfCurrentException();
        // What was made goes again; the frozen answer is set aside meanwhile so
        // that the removal runs, and asked afresh afterwards.
        try {
            clearFrozenState();
            deleteMesh(false);
            resetFrozenState();
        } catch (...) {
        }
        // A host's abort request and a part not built yet go on; the
        // half-made frozen mesh went first.
        qorRethrowIfNotBuiltOrAborted();
        REPORT_WARNING(kFrozenTag, code, queryAppId(), kSurfaceKind);
        return code;
    }
}

// ---- face lines ----

int AMeshSurface::loadFaceLines()
{
    if (!m_pzFaceSupport)
        return static_cast<int>(m_zFaceLines.size());
    const int hostId = queryAppId();
    const int nLines = m_pzFaceSupport->queryNumFaceLines(hostId);
    if (nLines <= 0)
        return static_cast<int>(m_zFaceLines.size());
    ScratchArray<int> lineIds(static_cast<size_t>(nLines), 0), counts(static_cast<size_t>(nLines), 0);
    m_pzFaceSupport->getFaceLineSizes(hostId, lineIds.data(), counts.data());

    for (int l = 0; l < nLines; ++l) {
        const int lineId = lineIds[static_cast<size_t>(l)];
        if (m_zFaceLines.count(lineId))
            continue;
        const size_t n = static_cast<size_t>(std::max(counts[static_cast<size_t>(l)], 0));
        std::vector<int> nodeIds(n, 0);
        std::vector<double> points(3 * n, 0.0);
        if (n > 0)
            m_pzFaceSupport->getFaceLine(hostId, lineId, nodeIds.data(), points.data());
        CFacetLine line = buildFacetLine(lineId, static_cast<int>(n), nodeIds.data(), points.data());
        m_zFaceLines.emplace(lineId, std::move(line));
    }
    return static_cast<int>(m_zFaceLines.size());
}
