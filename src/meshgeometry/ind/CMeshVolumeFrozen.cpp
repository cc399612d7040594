// The volume's frozen mesh (interior nodes and solid elements the host hands
// over unchanged), the report of a frozen volume and the two passes that
// detach nodes no element uses any more.
#include "CMeshVolume.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CHshTbl.h"
#include "CaeQor_QorPWNodeOrdering.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "SM_alloc.h"
#include "qor/qor_failed_faces.h"
#include "qor/qor_flat.h"
#include "qorDebugWrappers.h"
#include "qorEnvSwitches.h"
#include "qorErrorReport.h"
#include "qorReportChannels.h"
#include "qorElementTypes.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

template <class T>
using ScratchArray = std::vector<T, TYX::Memory::SMAlloc<T>>;

constexpr const char* kFrozenTag = "CMeshVolume/loadFrozenData";
constexpr int kFrozenDataFailed = 93;
constexpr int kVolumeKind = 0;
constexpr int kFrozenLoadedStatus = 3;
// Node labels per frozen element: corners first, then one mid-node per
// element edge.
constexpr size_t kLabelsPerElement = 20;
constexpr const char* kSeparator = "==================================================\n";

// Corner count of a frozen element by its node count; 0 for a count the
// library cannot hold.
int cornerCount(int nodeCount)
{
    switch (nodeCount) {
    case 4:
    case 10: return 4;
    case 5:
    case 13: return 5;
    case 6:
    case 15: return 6;
    case 8:
    case 20: return 8;
    default: return 0;
    }
}

void logLine(const char* format, int value)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, value);
    qorLogWrite(1, text);
}

void progressLine(const char* format, int value)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, value);
    qorDebugWriteProgressText(text);
}

bool inTable(const CHshTblFix* table, const INode* node)
{
    const uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(node->queryId()));
    return table->findItem(&key) != nullptr;
}


// The solid type of a corner count.
int solidType(int corners)
{
    switch (corners) {
    case 4: return QOR_TETRA;
    case 5: return QOR_PYRAMID;
    case 6: return QOR_PENTA;
    default: return QOR_HEXA;
    }
}

// Makes a new frozen element second order.  The host lists corners first,
// then the mid-nodes (host layout); the element keeps its nodes interleaved
// along its edges, so each host mid-node goes to its library position, found
// with the corner pair it sits between.  Each mid-node is the element
// edge's own when it has one, else the host's node of that label, else one
// the element factory makes at the edge's midpoint (label below 1).  Throws
// 93 when a position cannot be filled.
void makeQuadratic(IElement* element, int corners, int nodeCount, INode* const* cornerNodes, const int* labels,
                   CFeWorkSpace* db)
{
    const int* table = queryHostOrderTable(nodeCount);
    if (!table)
        throw kFrozenDataFailed;
    const int type = solidType(corners);
    INode* ordered[kLabelsPerElement] = {};
    for (int k = 0; k < corners; ++k)
        ordered[table[k]] = cornerNodes[k];

    // Library position of each mid-node -> the positions of its corners.
    int ends[kLabelsPerElement][2];
    for (auto& pair : ends)
        pair[0] = pair[1] = -1;
    for (int f = 0; f < querySolidFaceCount(type); ++f) {
        int positions[8];
        const int n = querySolidFaceNodes(type, f, 2, positions);
        for (int i = 1; i < n; i += 2) {
            ends[positions[i]][0] = positions[i - 1];
            ends[positions[i]][1] = positions[(i + 1) % n];
        }
    }

    IElementEdge* edges[12] = {};
    const int numEdges = std::min(element->queryNumEdges(), 12);
    if (numEdges > 0)
        element->queryElementEdges(edges);
    for (int j = 0; j < nodeCount - corners; ++j) {
        const int position = table[corners + j];
        if (ends[position][0] < 0)
            throw kFrozenDataFailed;
        INode* a = ordered[ends[position][0]];
        INode* b = ordered[ends[position][1]];
        IElementEdge* edge = nullptr;
        for (int e = 0; e < numEdges && !edge; ++e)
            if (edges[e] && edges[e]->hasNode(a) && edges[e]->hasNode(b))
                edge = edges[e];
        INode* mid = edge ? edge->queryMidNode() : nullptr;
        const int label = labels[corners + j];
        if (!mid && label >= 1) {
            mid = db->findNode(label);
            if (mid && edge)
                edge->setMidNode(mid);
        } else if (!mid) {
            if (auto* concrete = dynamic_cast<CElementEdge*>(edge)) {
                mid = concrete->createMidNode(nullptr, 1, false);
            } else if (a && b) {
                const auto pa = a->queryCoordinates();
                const auto pb = b->queryCoordinates();
                const double point[3] = {0.5 * (pa[0] + pb[0]), 0.5 * (pa[1] + pb[1]), 0.5 * (pa[2] + pb[2])};
                mid = CFemFactory::getInstance()->createNodeAtPoint(point);
            }
        }
        // A quadratic element with a hole in its node list cannot be held.
        if (!mid)
            throw kFrozenDataFailed;
        ordered[position] = mid;
    }
    element->setOrder(2);
    element->setNodes(nodeCount, ordered);
}
}  // namespace

// ---- frozen load

int CMeshVolume::loadFrozenData()
{
    int result = 0;
    try {
        const int numElements = isFrozen() ? 0 : queryNumFrozenElements();
        if (numElements > 0) {
            const size_t count = static_cast<size_t>(numElements);
            ScratchArray<int> ids(count, 0);
            ScratchArray<int> nodeCounts(count, 0);
            ScratchArray<int> labels(count * kLabelsPerElement, 0);
            int order = 1;
            const int delivered =
                std::clamp(getFrozenElements(ids.data(), nodeCounts.data(), labels.data(), &order), 0, numElements);

            // Faces first: the elements stand on their frozen nodes.
            for (IMeshFace* face : getFaceVector())
                if (face && face->isFrozen() && !face->isMeshed())
                    if (const int code = face->loadFrozenData(true, true, false))
                        throw code;

            const int numNodes = queryNumFrozenNodes();
            if (numNodes > 0) {
                ScratchArray<int> nodeLabels(static_cast<size_t>(numNodes), 0);
                ScratchArray<double> xyz(3 * static_cast<size_t>(numNodes), 0.0);
                const int got = std::clamp(getFrozenNodes(nodeLabels.data(), xyz.data()), 0, numNodes);
                for (int i = 0; i < got; ++i)
                    createNodeWithId(nodeLabels[static_cast<size_t>(i)], &xyz[3 * static_cast<size_t>(i)]);
            }

            if (delivered >= 1) {
                if (qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance())
                    options->setFrozenElementsFlag();
                CFeWorkSpace* db = CFeWorkSpace::getInstance();
                INode* nodes[kLabelsPerElement] = {};
                // Elements the volume already owns were made by an earlier call.
                for (size_t i = static_cast<size_t>(std::max(queryNumElements(), 0)); i < static_cast<size_t>(delivered);
                     ++i) {
                    const int nodeCount = nodeCounts[i];
                    const int corners = cornerCount(nodeCount);
                    if (corners == 0)
                        throw kFrozenDataFailed;
                    const int* elementLabels = &labels[i * kLabelsPerElement];
                    for (int k = 0; k < corners; ++k)
                        nodes[k] = db->findNode(elementLabels[k]);
                    IElement* element = nullptr;
                    switch (corners) {
                    case 4: element = createTetra(nodes); break;
                    case 5: element = createPyramid(nodes); break;
                    case 6: element = createPenta(nodes); break;
                    default: element = createHexa(nodes); break;
                    }
                    if (!element)
                        throw kFrozenDataFailed;
                    // Second order needs the mid-node labels; an element of
                    // corners only stays first order.
                    if (order != 2 || nodeCount == corners)
                        continue;

                    makeQuadratic(element, corners, nodeCount, nodes, elementLabels, db);
                }
            }
            setVolumeStatus(kFrozenLoadedStatus);
        }
    } catch (...) {
        result = qorCodeOfCurrentException();
        REPORT_WARNING(kFrozenTag, result, queryAppId(), kVolumeKind);
    }

    // An empty tetrahedral mesh asked for by the host and the environment
    // treats the volume as carrying frozen elements.
    try {
        qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
        if (options && options->queryEmptyTetMeshOption() && qorEnvGhs3dEmptyTetMeshOnly() == 1)
            options->setFrozenElementsFlag();
    } catch (...) {
    }
    return result;
}

// ---- report

void CMeshVolume::reportFrozenStatus(int /*unused*/)
{
    const int hostId = queryAppId();
    if (queryVolumeStatus() == kFrozenDataFailed) {
        reportFrozenDataFailure(hostId);
        return;
    }
    if (m_iFrozenState == 1 && qorReportDirectory() != nullptr) {
        qorLogOpen(1);
        qorLogWrite(1, kSeparator);
        logLine("Volume Tag/Label = %d is FROZEN \n", hostId);
        qorLogWrite(1, kSeparator);
        if (queryVolumeStatus() == kFrozenLoadedStatus) {
            logLine("Number of internal Nodes     = %d\n", queryNumNodes());
            logLine("Number of frozen Elements    = %d\n", queryNumElements());
        }
        qorLogClose(1);
    }
}

// ---- orphan nodes

void CMeshVolume::removeStrayNodes() { removeStrayNodesUsingHashTable(); }

void CMeshVolume::removeOrphanNodes()
{
    if (queryOrphanCheck() != 1)
        return;
    qorLogOpen(1);
    const char* searching = "Searching for orphan nodes ...\n";
    qorLogWrite(1, searching);
    qorDebugWriteProgressText(searching);
    try {
        const int count = queryNumMeshNodes();
        if (count > 0) {
            ScratchArray<INode*> nodes(static_cast<size_t>(count), nullptr);
            const int got = std::clamp(getMeshNodes(nodes.data()), 0, count);
            for (int i = 0; i < got; ++i) {
                INode* node = nodes[static_cast<size_t>(i)];
                if (!node || node->queryNumElementEdges() >= 1)
                    continue;
                IMeshGeometry* owner = node->queryGeometry();
                if (!owner)
                    continue;
                logLine("Removed Orphan Node         = %d\n", node->queryId());
                logLine("From Owning Volume          = %d\n", queryId());
                progressLine("Deleting Node %d ...\n", node->queryId());
                node->detachFromGeometry(owner);
            }
        }
    } catch (...) {
    }
    qorLogClose(1);
}

void CMeshVolume::removeStrayNodesUsingHashTable()
{
    if (queryOrphanCheck() != 1)
        return;
    const char* searching = "Searching for orphan nodes in CMeshVolume::removeStrayNodesUsingHashTable...\n";
    qorLogWrite(1, searching);
    qorDebugWriteProgressText(searching);

    CHshTblFix* table = nullptr;
    try {
        // The ids of the nodes the volume's own elements use.
        if (!m_zElements.empty()) {
            const int expected = std::max(queryNumMeshNodes(), 1);
            table = new CHshTblFix(static_cast<uint64_t>(expected), 1, sizeof(uint64_t));
            for (IElement* element : m_zElements) {
                if (!element)
                    continue;
                for (INode* node : element->queryNodeVector()) {
                    if (!node)
                        continue;
                    const uint64_t item = static_cast<uint64_t>(static_cast<int64_t>(node->queryId()));
                    if (table->insertItem(&item) < 0)
                        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
                }
            }
        }

        // Face nodes that no element of the volume uses leave their geometry.
        const int volumeOrder = queryElementOrder();
        ScratchArray<INode*> faceNodes;
        for (IMeshFace* face : getFaceVector()) {
            if (!face)
                continue;
            if (face->isFrozen() && face->queryFrozenOrder() == volumeOrder && face->queryFrozenElementType() == 3)
                continue;
            const int count = face->queryNumAllNodes();
            if (count <= 0)
                continue;
            faceNodes.assign(static_cast<size_t>(count), nullptr);
            const int got = std::clamp(face->getAllNodes(faceNodes.data()), 0, count);
            for (int i = 0; i < got; ++i) {
                INode* node = faceNodes[static_cast<size_t>(i)];
                if (!node || !table || inTable(table, node))
                    continue;
                IMeshGeometry* owner = node->queryGeometry();
                if (!owner)
                    continue;
                logLine("Removed Orphan Node         = %d\n", node->queryId());
                logLine("From Owning Face            = %d\n", face->queryAppId());
                progressLine("Deleting Node %d ...\n", node->queryId());
                if (ISoftPoint* soft = node->querySoftPoint())
                    CFeWorkSpace::getInstance()->removeMeshVertex(soft->queryVertexId());
                node->detachFromGeometry(owner);
            }
        }

        // With frozen quadrilaterals accepted, own nodes no element uses go.
        qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
        if (table && options && options->queryAcceptFrozenQuads() && options->queryFrozenElementsFlag() &&
            table->QryTotal() != static_cast<uint64_t>(std::max(queryNumMeshNodes(), 0))) {
            const NodeList own(m_zNodes.begin(), m_zNodes.end());
            for (INode* node : own)
                if (node && node->queryNumElements() == 0)
                    deleteNode(node);
        }
    } catch (...) {
    }
    if (table) {
        table->clear();
        delete table;
    }
}
