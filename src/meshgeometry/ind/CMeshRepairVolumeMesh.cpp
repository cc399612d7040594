// The repair volume's mesh upkeep: the list of all its nodes (own and face
// nodes), mesh removal, the release of face nodes that no volume element
// uses after the sweep, and the report of a volume whose frozen data failed.
#include "CMeshRepairVolume.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "CHshTbl.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qor/qor_failed_faces.h"
#include "qor/qor_flat.h"
#include "qorDebugWrappers.h"
#include "qorReportChannels.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

// Buffers of this type are sized before data() goes to a getter that fills in raw pointers, so the
// size must cover what that getter writes.
template <class T>
using ScratchArray = std::vector<T, TYX::Memory::SMAlloc<T>>;

// Value of m_iStatus on which reportFrozenStatus sends its report; with another status it returns
// silently.
constexpr int kFrozenDataFailed = 93;
// Compared with a frozen face's element type when stray-node removal decides whether to leave that
// face alone.
constexpr int kTriangleShape = 3;

// The format must hold exactly one int conversion. snprintf cuts the text at 127 characters plus
// the terminator, so a longer message is shortened instead of overrunning the buffer.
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

// Nodes are matched by label, not by address, so inserting and finding must both build their key
// here. The label is widened with its sign: -1 becomes the largest 64-bit value.
std::uint64_t labelKey(const INode* node)
{
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(node->queryLabel()));
}

}  // namespace

// ---- all nodes: own nodes in list order, then the face nodes by id

int CMeshRepairVolume::queryNumMeshNodes()
{
    // A null array asks listMeshNodes for the count alone; getMeshNodes passes a real array
    // through the same routine, which keeps count and contents in step.
    return listMeshNodes(nullptr);
}

int CMeshRepairVolume::getMeshNodes(INode** out)
{
    return listMeshNodes(out);
}

// ---- mesh removal

int CMeshRepairVolume::deleteMesh()
{
    if (m_zElements.empty())
        return 0;
    const int result = releaseListedElements();
    // If elements are still listed, the nodes stay too, because the remaining elements may refer
    // to them.
    if (!m_zElements.empty())
        return 1;

    if (m_zNodes.empty()) {
        m_iStatus = 1;
        return 0;
    }
    // The list is moved aside first, so m_zNodes starts empty and ends up holding just the nodes
    // that deleteNode refused with a nonzero result. It also keeps the loop off a list that
    // deleteNode might edit.
    NodeList nodes;
    nodes.swap(m_zNodes);
    for (INode* node : nodes) {
        if (!node)
            continue;
        // A node of this volume that nothing holds any more is destroyed
        // once it has left the database.
        if (node->queryGeometry() == static_cast<IMeshGeometry*>(this) && node->release() == 0)
            delete node;
        else if (deleteNode(node) != 0)
            m_zNodes.push_back(node);
    }
    if (!m_zNodes.empty())
        return 1;
    // The status is reset only when the elements were released without an error code and no node
    // was left over.
    if (result == 0)
        m_iStatus = 1;
    return result;
}

// ---- orphan and stray nodes, only once a volume mesh was generated

void CMeshRepairVolume::removeOrphanNodes()
{
    if (m_iMeshState != 1)
        return;
    qorLogOpen(1);
    const char* searching = "Searching for orphan nodes ...\n";
    qorLogWrite(1, searching);
    qorDebugWriteProgressText(searching);
    // Anything thrown during the search ends it quietly, so the log opened above is still closed
    // below.
    try {
        const int count = queryNumMeshNodes();
        if (count >= 1) {
            ScratchArray<INode*> nodes(static_cast<size_t>(count), nullptr);
            // The returned count is clamped to the buffer: with 10 slots, an answer of 12 is read
            // as 10 and -1 as 0.
            const int got = std::clamp(getMeshNodes(nodes.data()), 0, count);
            for (int i = 0; i < got; ++i) {
                INode* node = nodes[static_cast<size_t>(i)];
                if (!node || node->queryNumElements() >= 1)
                    continue;
                // A node without a geometry has nothing to be detached from and is left as it is.
                IMeshGeometry* owner = node->queryGeometry();
                if (!owner)
                    continue;
                // The label is logged before the detach, after which the node is no longer
                // touched.
                logLine("Removed Orphan Node         = %d\n", node->queryLabel());
                logLine("From Owning Volume          = %d\n", queryId());
                progressLine("Deleting Node %d ...\n", node->queryLabel());
                node->detachFromGeometry(owner);
            }
        }
    } catch (...) {
    }
    qorLogClose(1);
}

void CMeshRepairVolume::removeStrayNodes()
{
    if (m_iMeshState == 1)
        removeStrayNodesUsingHashTable();
}

// Without elements there is no table of used nodes, and every face node is
// kept (as the removal over several volumes does).
void CMeshRepairVolume::removeStrayNodesUsingHashTable()
{
    const char* searching = "Searching for orphan nodes in CMeshRepairVolume::removeStrayNodesUsingHashTable...\n";
    qorLogWrite(1, searching);
    qorDebugWriteProgressText(searching);

    // Declared outside the try block so that the cleanup at the end reaches the table after an
    // exception as well.
    CHshTblFix* table = nullptr;
    try {
        const int allNodes = queryNumMeshNodes();
        if (!m_zElements.empty()) {
            table = new CHshTblFix(static_cast<std::uint64_t>(std::max(allNodes, 1)), 1, sizeof(std::uint64_t));
            for (IElement* element : m_zElements) {
                if (!element)
                    continue;
                for (INode* node : element->queryNodeVector()) {
                    if (!node)
                        continue;
                    const std::uint64_t key = labelKey(node);
                    // A negative result is treated as lack of memory and leaves the whole removal.
                    // Going on with an incomplete table would make nodes that elements use look
                    // unused.
                    if (table->insertItem(&key) < 0)
                        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
                }
            }
        }

        if (table) {
            const int volumeOrder = queryElementOrder();
            ScratchArray<INode*> faceNodes;
            for (IMeshFace* face : getFaceVector()) {
                if (!face)
                    continue;
                // A frozen face of triangles in the volume's own element order keeps its nodes,
                // whether or not elements use them.
                if (face->isFrozen() && face->queryFrozenOrder() == volumeOrder &&
                    face->queryFrozenElementType() == kTriangleShape)
                    continue;
                const int faceId = face->queryAppId();
                const int count = face->queryNumNodes();
                if (count <= 0)
                    continue;
                // Refilling with nulls clears the previous face's pointers, so a getter that
                // writes fewer nodes than announced leaves nulls that the loop skips.
                faceNodes.assign(static_cast<size_t>(count), nullptr);
                const int got = std::clamp(face->getNodes(faceNodes.data()), 0, count);
                for (int i = 0; i < got; ++i) {
                    INode* node = faceNodes[static_cast<size_t>(i)];
                    if (!node)
                        continue;
                    const std::uint64_t key = labelKey(node);
                    if (table->findItem(&key) != nullptr)
                        continue;
                    IMeshGeometry* owner = node->queryGeometry();
                    if (!owner)
                        continue;
                    logLine("Removed Orphan Node         = %d\n", node->queryLabel());
                    logLine("From Owning Face            = %d\n", faceId);
                    progressLine("Deleting Node %d ...\n", node->queryLabel());
                    node->detachFromGeometry(owner);
                }
            }

            qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
            // With the midnode option on, a table total that differs from the node count taken at
            // the start, say 118 against 120, triggers a pass over the volume's own nodes that
            // drops those on no element edge.
            if (options && options->getMidnodeOption() &&
                table->QryTotal() != static_cast<std::uint64_t>(std::max(allNodes, 0))) {
                // The loop walks a copy, since deleteNode may change m_zNodes.
                const NodeList own(m_zNodes.begin(), m_zNodes.end());
                for (INode* node : own)
                    if (node && node->queryNumElementEdges() == 0)
                        deleteNode(node);
            }
        }
    } catch (...) {
    }
    if (table) {
        table->clear();
        delete table;
    }
}

// ---- frozen-data failure report

void CMeshRepairVolume::reportFrozenStatus(int)
{
    if (m_iStatus != kFrozenDataFailed)
        return;
    reportFrozenDataFailure(queryAppId());
}
