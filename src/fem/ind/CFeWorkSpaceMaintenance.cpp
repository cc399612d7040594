// Clean-up passes of the mesh database that the meshing drivers run once a
// mesh is built: unused slave nodes, orphan nodes left behind by meshers,
// and the meshes of faces flagged as crushed cylinders.
#include "CFeWorkSpace.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "CAppWorkSpace.h"
#include "CElementEdge.h"
#include "CHshTbl.h"
#include "CMeshDataQuery.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "qorDebugWrappers.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qorVertexHelpers.h"
#include "qor_error.h"

namespace {

// Takes nodes out of the mesh database when nothing needs them any more, and drops the meshes of
// faces recorded under one error code. Both node passes work on a copied list and let the result
// of release() decide: only zero leads to deletion. A deleted node then takes the same path in
// both, out of the database by id, out of the side maps through forgetNodeVariants, and finally
// freed. The orphan pass first collects the ids in use in a hash table, and that must be complete
// before the first node is tested. The face pass shares no state with the other two.
template <class T>
using ScratchArray = std::vector<T, TYX::Memory::SMAlloc<T>>;

// Error code under which face meshing records a crushed cylinder.
constexpr int kCrushedCylinderError = 179;
// Meshing mode of orphan-patch remeshing: its hard points must survive.
constexpr int kOrphanPatchMeshingMode = 9;

// Widens through a signed 64-bit type, so a negative id is sign-extended: -1 becomes a key with
// all 64 bits set. Insertion and lookup must both build their keys here, or equal ids would not
// match.
uint64_t nodeKey(int id) { return static_cast<uint64_t>(static_cast<int64_t>(id)); }

void insertId(CHshTblFix& table, int id)
{
    const uint64_t item = nodeKey(id);
    // A negative result is treated as lack of memory. The throw leaves removeOrphanNodes before
    // any node is deleted, since all insertions come ahead of its deletion loop.
    if (table.insertItem(&item) < 0)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
}

// The first element edge of the node is locked (false without edges).
bool firstElementEdgeIsLocked(const INode* node)
{
    if (node->queryNumElementEdges() <= 0)
        return false;
    auto first = node->beginElementEdges();
    // An empty range or a null first entry counts as not locked. Later edges of the node are not
    // looked at.
    return first != node->endElementEdges() && *first && isLockedElementEdge(*first);
}

// Kind text and host id of the entity that owned a removed node.
void describeOwner(IMeshGeometry* owner, const char*& kind, int& id)
{
    // These defaults remain where a cast fails: an owner of dimension 0 that is not an IMeshVertex
    // is still reported as a vertex, with id 0. The texts are literals, so the pointer stays valid
    // after the return.
    kind = "";
    id = 0;
    switch (owner->queryDimension()) {
    case 0:
        kind = " Vertex ";
        if (auto* vertex = dynamic_cast<IMeshVertex*>(owner))
            id = vertex->queryAppId();
        break;
    case 1:
        kind = " Edge ";
        if (auto* edge = dynamic_cast<IMeshEdge*>(owner))
            id = edge->queryAppId();
        break;
    case 2:
        kind = " Face ";
        if (auto* face = dynamic_cast<IMeshFace*>(owner))
            id = face->queryAppId();
        break;
    default:
        // A volume (or anything else) owns the node: no host id is shown.
        kind = " Volume ";
        break;
    }
}

}  // namespace

// Must run while the node is still alive, because it reads the id and label and casts the object.
// Each entry is dropped only if it points to this very node, so another node registered under the
// same key keeps its entry.
void CFeWorkSpace::forgetNodeVariants(INode* node)
{
    const int id = node->queryId();
    auto slave = m_zSlaveNodes.find(id);
    if (slave != m_zSlaveNodes.end() && slave->second == node)
        m_zSlaveNodes.erase(slave);
    // This map is keyed by label, unlike the slave map above, which is keyed by id.
    auto dropped = m_zDropMidNodes.find(node->queryLabel());
    if (dropped != m_zDropMidNodes.end() && dropped->second == node)
        m_zDropMidNodes.erase(dropped);
    if (auto* hard = dynamic_cast<IHardPoint*>(node)) {
        auto it = m_zHardPoints.find(hard->queryId());
        if (it != m_zHardPoints.end() && it->second == hard)
            removeHardPoint(hard->queryId());
    }
    if (auto* soft = dynamic_cast<ISoftPoint*>(node)) {
        auto it = m_zSoftPoints.find(soft->queryId());
        if (it != m_zSoftPoints.end() && it->second == soft)
            m_zSoftPoints.erase(it);
    }
}

void CFeWorkSpace::removeUnusedSlaveNodes()
{
    qorLogOpen(1);
    if (!m_zSlaveNodes.empty()) {
        // Releasing a node edits the map (its master forgets it), so the
        // walk goes over a copy.
        ScratchArray<INode*> slaves;
        slaves.reserve(m_zSlaveNodes.size());
        for (const auto& entry : m_zSlaveNodes)
            slaves.push_back(entry.second);
        for (INode* node : slaves) {
            if (!node)
                continue;
            const int id = node->queryId();
            bool deleted = false;
            // A zero result allows deletion at once. Otherwise the node is detached from its
            // geometry and released a second time, and only success on that second try is logged.
            // A node that has no owner and gives a nonzero result stays.
            if (node->release() == 0) {
                deleted = true;
            } else if (IMeshGeometry* owner = node->queryGeometry()) {
                node->detachFromGeometry(owner);
                if (node->release() == 0) {
                    deleted = true;
                    char text[256];
                    std::snprintf(text, sizeof(text), "Deleted Slave Node Id             = %d\n", id);
                    qorLogWrite(1, text);
                }
            }
            if (!deleted)
                continue;
            // The object is freed last, since forgetNodeVariants still reads it.
            removeNode(id);
            m_zSlaveNodes.erase(id);
            forgetNodeVariants(node);
            delete node;
        }
    }
    // The nodes still in use stay, but are no longer listed as slaves.
    m_zSlaveNodes.clear();
    qorLogClose(1);
}

void CFeWorkSpace::removeOrphanNodes()
{
    const char* searching = "Searching for orphan nodes ...\n";
    qorLogWrite(1, searching);
    qorDebugWriteProgressText(searching);
    const int nodeCount = queryNodeCount();
    if (nodeCount == 0)
        return;

    // The item size is that of the 64-bit keys made by nodeKey, and the table is sized for one
    // entry per node. Nodes shared by several elements are offered to it repeatedly.
    auto table = std::make_unique<CHshTblFix>(static_cast<uint64_t>(nodeCount), 1u,
                                              static_cast<uint32_t>(sizeof(uint64_t)));

    // Ids of the nodes that some element uses ...
    for (IElement* element : m_zElementContainer) {
        if (!element)
            continue;
        for (const INode* node : element->queryNodeVector())
            if (node)
                insertId(*table, node->queryId());
    }
    // ... and of the end nodes of the locked element edges.
    const int lockedCount = queryNumLockedElementEdges();
    if (lockedCount > 0) {
        ScratchArray<IElementEdge*> locked(static_cast<size_t>(lockedCount), nullptr);
        const int got = getLockedElementEdges(locked.data());
        // Both limits apply: with room for 5 edges and 3 delivered, only 3 slots are read, and a
        // larger returned count cannot run past the array.
        for (int i = 0; i < got && i < lockedCount; ++i) {
            IElementEdge* edge = locked[static_cast<size_t>(i)];
            if (!edge)
                continue;
            INode* ends[2] = {nullptr, nullptr};
            edge->getEndNodes(ends);
            for (INode* end : ends)
                if (end)
                    insertId(*table, end->queryId());
        }
    }

    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // Without a factory the mode is 0, so the hard point exception further down does not apply.
    const int meshingMode = tools ? tools->getMeshingMode() : 0;

    // Holds the node pointers apart from the database, so removeNode can be called inside the loop
    // without disturbing the walk.
    ScratchArray<INode*> nodes(static_cast<size_t>(nodeCount), nullptr);
    const int gotNodes = queryAllNodes(nodes.data());
    for (int i = 0; i < gotNodes; ++i) {
        INode* node = nodes[static_cast<size_t>(i)];
        if (!node)
            continue;
        const int id = node->queryId();
        const uint64_t key = nodeKey(id);
        if (table->findItem(&key))
            continue;
        IMeshGeometry* owner = node->queryGeometry();
        // A node without owning geometry is left alone, even if no element uses it.
        if (!owner)
            continue;
        const int dimension = owner->queryDimension();
        if (dimension < 0)
            continue;

        // Stays null unless the node has no element edges, sits on a vertex, and that vertex has a
        // short-edge partner joined to it by an edge.
        IMeshEdge* tinyEdge = nullptr;
        if (node->queryNumElementEdges() > 0) {
            // Having element edges does not in itself keep a node that is missing from the table;
            // a locked first edge does.
            if (firstElementEdgeIsLocked(node))
                continue;
        } else if (dimension == 0) {
            // A node left on a vertex at the end of a tiny edge: once it is
            // gone the edge is meshed again.
            auto* vertex = dynamic_cast<IMeshVertex*>(owner);
            IMeshVertex* partner = vertex ? getShortEdgePartnerVertex(vertex) : nullptr;
            IMeshEdge* edge = partner ? findEdgeBetweenVertices(vertex, partner) : nullptr;
            if (edge) {
                tinyEdge = edge;
                qorLogPrintf(" \t .... Encroaching Tiny edge ID: %d - all stray nodes have been removed \n",
                             edge->queryDisplayId());
            }
        }
        if ((node->isMidnode() || node->isDropMidNode()) && firstElementEdgeIsLocked(node))
            continue;
        if (node->isHardPoint() && meshingMode == kOrphanPatchMeshingMode)
            continue;

        const char* kind = "";
        int entityId = 0;
        describeOwner(owner, kind, entityId);
        // Fetched before the node is detached and released, for use in the log line below.
        INode* master = node->queryMasterNode();
        node->detachFromGeometry(owner);
        if (node->release() != 0)
            continue;

        // The edge is marked only here, after release() has returned zero, so a node that stays
        // leaves the edge status unchanged.
        if (tinyEdge) {
            tinyEdge->setShortEdgeStatus(-1);
            tinyEdge->setFrozenDataLoaded(false);
        }
        if (master)
            qorLogPrintf("Removed Orphan Slave Node  = %d - %s entity ID = %d Master node Id = %d \n", id, kind,
                         entityId, master->queryId());
        else
            qorLogPrintf("Removed Orphan Node  = %d - %s entity ID = %d \n", id, kind, entityId);
        char progress[64];
        std::snprintf(progress, sizeof(progress), "Deleting Node %d ...\n", id);
        qorDebugWriteProgressText(progress);
        removeNode(id);
        forgetNodeVariants(node);
        delete node;
    }
    table->clear();
}

void CFeWorkSpace::deleteCrushedCylinderFaceMeshes()
{
    CMeshDataQuery* query = CMeshDataQuery::getInstance();
    if (!query)
        return;
    const int count = query->queryNumFacesForErrorType(kCrushedCylinderError);
    if (count <= 0)
        return;
    // The ids are copied out first, and the meshes are deleted from this local list.
    ScratchArray<int> ids(static_cast<size_t>(count), 0);
    const int got = query->queryFacesForErrorType(kCrushedCylinderError, ids.data());
    CAppWorkSpace* registry = CAppWorkSpace::getInstance();
    for (int i = 0; i < got && i < count; ++i) {
        IMeshFace* face = registry->findMeshFace(ids[static_cast<size_t>(i)]);
        // An id for which the registry finds no face is skipped, and the remaining faces are still
        // handled.
        if (face)
            face->deleteMesh(true);
    }
}
