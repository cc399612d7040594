/*
 * Files mesh and geometry entities in maps from id to pointer and answers finds, counts and next
 * ids from them. Nodes, element edges, element faces and elements sit in index containers; the
 * other entities sit in ordered maps handled by the small templates at the top. The slave,
 * drop-mid, hard-point and soft-point maps only refer to nodes that the node container deletes.
 * Teardown runs in layers: forgetMesh() drops the references into the mesh, releaseMeshMemory()
 * then deletes the mesh, and clear() goes on to the geometry. New state that refers to mesh
 * objects therefore has to join forgetMesh().
 */
#include "CFeWorkSpace.h"

#include "CAppWorkSpace.h"
#include "CElementEdge.h"
#include "CErrorContainer.h"
#include "CFemFactory.h"
#include "CMeshDataQuery.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IEdge.h"
#include "IFace.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshNodeLoopFamily.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "INodeLine.h"
#include "IOrphanElementPatch.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "IVertex.h"
#include "IVolume.h"
#include "qorEntityPool.h"
#include "qorReportChannels.h"

namespace {

CFeWorkSpace* s_pzFeWorkSpace = nullptr;

// Files `entity` under `key` unless it is null, the key negative or taken.
template <class Map, class T>
bool fileUnder(Map& map, int key, T* entity)
{
    if (!entity || key < 0)
        return false;
    // In an owning map, overwriting would lose the earlier entity undeleted, so emplace is used,
    // which leaves a taken key as it is.
    return map.emplace(key, entity).second;
}

template <class Map>
auto findIn(const Map& map, int key) -> typename Map::mapped_type
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// The id after `largest`; -1 (refused by every add) when `largest` is the
// top of the int range, so that next ids never wrap round.
int idAfter(uint64_t largest)
{
    // The comparison is made in 64 bits before narrowing: 41 gives 42, while 2147483647 gives -1
    // instead of overflowing the int.
    return largest >= static_cast<uint64_t>(INT32_MAX) ? -1 : static_cast<int>(largest + 1);
}

template <class Map>
int nextKey(const Map& map)
{
    if (map.empty())
        return 1;
    const int largest = map.rbegin()->first;
    return largest < 0 ? 1 : idAfter(static_cast<uint64_t>(largest));
}

template <class Map, class T>
int copyValues(const Map& map, T** out)
{
    // The array must hold at least map.size() pointers, so the matching count is to be asked
    // first. Entries come out in ascending key order, and an empty map leaves the array untouched.
    int n = 0;
    for (const auto& entry : map)
        out[n++] = entry.second;
    return n;
}

template <class Map>
void deleteValues(Map& map)
{
    // The entries move to a local map first. A destructor that calls back into the database then
    // finds this map empty, rather than pointers to entities already deleted, and cannot change
    // the map being iterated.
    Map taken;
    taken.swap(map);
    for (auto& entry : taken)
        delete entry.second;
}

template <class T>
int toInt(T value)
{
    return static_cast<int>(value);
}

}  // namespace

CFeWorkSpace* CFeWorkSpace::getInstance()
{
    if (!s_pzFeWorkSpace)
        s_pzFeWorkSpace = new CFeWorkSpace();
    return s_pzFeWorkSpace;
}

void CFeWorkSpace::deleteInstance()
{
    // The global goes first: a request that arrives while the database is
    // being torn down (a host callback asking to abort) finds no database
    // instead of deleting this one again.
    CFeWorkSpace* pzOld = s_pzFeWorkSpace;
    s_pzFeWorkSpace = nullptr;
    delete pzOld;
}

bool CFeWorkSpace::hasInstance()
{
    // Code that can run during teardown has to ask here before calling getInstance(): the global
    // is already null by then, and getInstance() would build a second database.
    return s_pzFeWorkSpace != nullptr;
}

CFeWorkSpace::CFeWorkSpace() = default;

CFeWorkSpace::~CFeWorkSpace()
{
    // clear() has to come first because it still uses the application workspace, which the next
    // line deletes.
    clear();
    CAppWorkSpace::deleteInstance();
    CMeshDataQuery::deleteInstance();
    CErrorContainer::deleteInstance();
}

void CFeWorkSpace::releaseMeshMemory()
{
    qorLogMemoryDump(1, " >> CFeWorkSpace::releaseMeshMemory - Start");
    // Must come before the deletions: node lines and mesh geometry are told to let go here, while
    // the nodes and elements they refer to are still valid objects.
    forgetMesh();
    // Elements go first and nodes last, so that no element, face or edge outlives the nodes it is
    // built on.
    m_zElementContainer.deleteAll();
    qorLogMemoryDump(1, " >> m_zElementContainer - deleted");
    m_zElementFaceContainer.deleteAll();
    qorLogMemoryDump(1, " >> m_zElementFaceContainer - deleted");
    m_zElementEdgeContainer.deleteAll();
    qorLogMemoryDump(1, " >> m_zElementEdgeContainer - deleted");
    m_zNodeContainer.deleteAll();
    qorLogMemoryDump(1, " >> m_zNodeContainer - deleted");
    // With the mesh gone, the pool's emptied blocks go back to the system.
    qorEntityPool::trim();
    qorLogMemoryDump(1, " >> CFeWorkSpace::releaseMeshMemory - Done");
}

void CFeWorkSpace::forgetMesh()
{
    // The variant maps name nodes that are about to be deleted.
    m_zSlaveNodes.clear();
    m_zDropMidNodes.clear();
    m_zHardPoints.clear();
    m_zSoftPoints.clear();
    // This map leads only to entries of m_zHardPoints, so the two are emptied together.
    m_zHostHardPointIds.clear();
    // Node ids restart at 1 after a release: a cached vertex node id would
    // name another node.
    m_zVertexNodeIds.clear();

    // Locks and remembered edges compare by the edge's id: they must not
    // outlive the edges (and a stale entry would match a new edge).
    clearLockedElementEdges();
    if (CFemFactory::hasInstance())
        CFemFactory::getInstance()->forgetRememberedElementEdges();
    CMeshDataQuery::forgetMesh();

    for (auto& entry : m_zNodeLines)
        if (entry.second)
            entry.second->forgetNodes();
    // Generic so that one body serves maps of different entity types. Each entry is cast to
    // IMeshGeometry at run time; one that is null or does not implement that interface gives a
    // null pointer and is skipped.
    const auto forget = [](auto& map) {
        for (auto& entry : map) {
            auto* pzGeometry = dynamic_cast<IMeshGeometry*>(entry.second);
            if (pzGeometry == nullptr)
                continue;
            try {
                pzGeometry->forgetMesh();
            } catch (...) {
                // The release must complete: an entity that cannot forget
                // (one whose lists are not built yet) is passed over.
            }
        }
    };
    forget(m_zMeshVolumes);
    forget(m_zMeshFaces);
    forget(m_zMeshEdges);
    forget(m_zSuperMeshEdges);
    forget(m_zMeshVertices);
    forget(m_zMeshVerticesNonPositive);
    forget(m_zMeshNodeLoopFamilies);
}

void CFeWorkSpace::clear()
{
    // The mesh is released while the mesh geometry still exists, because forgetMesh() calls into
    // those entities.
    releaseMeshMemory();
    // Slave nodes, drop-mid nodes, soft points and hard points are nodes of the node container and
    // were deleted with it. These four maps are therefore only emptied; passing them to
    // deleteValues() would delete the objects twice.
    m_zSlaveNodes.clear();
    m_zDropMidNodes.clear();
    m_zSoftPoints.clear();
    m_zHardPoints.clear();
    deleteValues(m_zMeshVolumes);
    deleteValues(m_zMeshFaces);
    deleteValues(m_zMeshEdges);
    deleteValues(m_zSuperMeshEdgeClans);
    deleteValues(m_zSuperMeshEdges);
    deleteValues(m_zMeshVertices);
    deleteValues(m_zMeshVerticesNonPositive);
    deleteValues(m_zGeomVolumes);
    deleteValues(m_zGeomFaces);
    deleteValues(m_zGeomEdges);
    deleteValues(m_zGeomVertices);
    deleteValues(m_zMeshNodeLoopFamilies);
    deleteValues(m_zNodeLines);
    m_zHostHardPointIds.clear();
    m_zVertexNodeIds.clear();
    // releaseMeshMemory() keeps this map: it holds host point ids under host keys, not nodes of
    // the mesh, so only a full clear drops it.
    m_zVertexTessPointIds.clear();
    deleteValues(m_zOrphanElementPatches);
    CAppWorkSpace::getInstance()->clear();
    // The entities' own lists came from the pool too: with them gone, so
    // go the blocks that held them.
    qorEntityPool::trim();
    qorLogMemoryDump(1, " >> CFeWorkSpace::clear - End");
}

// ---- nodes, element edges, element faces, elements ----

bool CFeWorkSpace::addNode(INode* node) { return m_zNodeContainer.add(node); }
INode* CFeWorkSpace::findNode(int id) const { return m_zNodeContainer.find(id); }
void CFeWorkSpace::removeNode(int id) { m_zNodeContainer.remove(id); }
int CFeWorkSpace::queryNextNodeId() const { return idAfter(m_zNodeContainer.queryMaxId()); }
int CFeWorkSpace::queryNodeCount() const { return toInt(m_zNodeContainer.queryCount()); }
int CFeWorkSpace::queryAllNodes(INode** out) const { return toInt(m_zNodeContainer.copyAll(out)); }
std::vector<INode*>* CFeWorkSpace::queryNodeVector() const { return m_zNodeContainer.queryAll(); }

bool CFeWorkSpace::addElementEdge(IElementEdge* edge) { return m_zElementEdgeContainer.add(edge); }
IElementEdge* CFeWorkSpace::findElementEdge(int id) const { return m_zElementEdgeContainer.find(id); }
void CFeWorkSpace::removeElementEdge(int id) { m_zElementEdgeContainer.remove(id); }
int CFeWorkSpace::queryNextElementEdgeId() const { return idAfter(m_zElementEdgeContainer.queryMaxId()); }
int CFeWorkSpace::queryElementEdgeCount() const { return toInt(m_zElementEdgeContainer.queryCount()); }
int CFeWorkSpace::queryAllElementEdges(IElementEdge** out) const { return toInt(m_zElementEdgeContainer.copyAll(out)); }

bool CFeWorkSpace::addElementFace(IElementFace* face) { return m_zElementFaceContainer.add(face); }
void CFeWorkSpace::removeElementFace(int id) { m_zElementFaceContainer.remove(id); }
int CFeWorkSpace::queryNextElementFaceId() const { return idAfter(m_zElementFaceContainer.queryMaxId()); }
int CFeWorkSpace::queryElementFaceCount() const { return toInt(m_zElementFaceContainer.queryCount()); }
int CFeWorkSpace::queryAllElementFaces(IElementFace** out) const { return toInt(m_zElementFaceContainer.copyAll(out)); }

bool CFeWorkSpace::addElement(IElement* element) { return m_zElementContainer.add(element); }
IElement* CFeWorkSpace::findElement(int id) const { return m_zElementContainer.find(id); }
void CFeWorkSpace::removeElement(int id) { m_zElementContainer.remove(id); }
int CFeWorkSpace::queryNextElementId() const { return idAfter(m_zElementContainer.queryMaxId()); }
int CFeWorkSpace::queryElementCount() const { return toInt(m_zElementContainer.queryCount()); }
int CFeWorkSpace::queryAllElements(IElement** out) const { return toInt(m_zElementContainer.copyAll(out)); }

// ---- node variants ----

bool CFeWorkSpace::addSlaveNode(INode* node) { return node && fileUnder(m_zSlaveNodes, node->queryId(), node); }
// Only the reference goes; the node stays in the node container, which still owns it.
void CFeWorkSpace::removeSlaveNode(int id) { m_zSlaveNodes.erase(id); }
INode* CFeWorkSpace::findSlaveNode(int id) const { return findIn(m_zSlaveNodes, id); }

bool CFeWorkSpace::addDropMidNode(INode* node) { return node && fileUnder(m_zDropMidNodes, node->queryLabel(), node); }
int CFeWorkSpace::queryDropMidNodes(INode** out) const { return copyValues(m_zDropMidNodes, out); }
int CFeWorkSpace::queryDropMidNodeCount() const { return toInt(m_zDropMidNodes.size()); }

bool CFeWorkSpace::addHardPoint(IHardPoint* point)
{
    if (!point)
        return false;
    // The node goes first: a hard point whose node id another node holds is
    // not filed at all, or the hard-point maps would name an object that no
    // container owns.  Its own node filed before is fine.
    INode* node = dynamic_cast<INode*>(point);
    if (!node || (findNode(node->queryId()) != node && !addNode(node)))
        return false;
    const int id = point->queryId();
    if (id < 0 || !fileUnder(m_zHardPoints, id, point))
        return false;
    // Host ids can repeat, and emplace keeps the first. Points 4 and 9 that share host id 70 leave
    // 70 leading to 4, while 9 is still found by its own id.
    m_zHostHardPointIds.emplace(point->queryAppId(), id);
    return true;
}

IHardPoint* CFeWorkSpace::findHardPoint(int kind, int id) const
{
    if (kind == 0)
        return findIn(m_zHardPoints, id);
    if (kind == 1) {
        auto it = m_zHostHardPointIds.find(id);
        return it == m_zHostHardPointIds.end() ? nullptr : findIn(m_zHardPoints, it->second);
    }
    return nullptr;
}

void CFeWorkSpace::removeHardPoint(int id)
{
    auto it = m_zHardPoints.find(id);
    if (it == m_zHardPoints.end())
        return;
    // The host id is read from the point itself, so a hard point has to be removed here before its
    // object is deleted.
    auto host = m_zHostHardPointIds.find(it->second->queryAppId());
    // The entry is dropped only if it leads to this point. With host id 70 leading to 4, removing
    // 9 leaves it in place and removing 4 erases it.
    if (host != m_zHostHardPointIds.end() && host->second == id)
        m_zHostHardPointIds.erase(host);
    m_zHardPoints.erase(it);
}

int CFeWorkSpace::queryNextHardPointId() const { return nextKey(m_zHardPoints); }

bool CFeWorkSpace::addSoftPoint(ISoftPoint* point)
{
    if (!point)
        return false;
    const bool filed = fileUnder(m_zSoftPoints, point->queryId(), point);
    addNode(dynamic_cast<INode*>(point));
    return filed;
}

ISoftPoint* CFeWorkSpace::findSoftPoint(int id) const { return findIn(m_zSoftPoints, id); }
void CFeWorkSpace::removeSoftPoint(int id) { m_zSoftPoints.erase(id); }
int CFeWorkSpace::queryNextSoftPointId() const { return nextKey(m_zSoftPoints); }
int CFeWorkSpace::queryAllSoftPoints(ISoftPoint** out) const { return copyValues(m_zSoftPoints, out); }
int CFeWorkSpace::querySoftPointCount() const { return toInt(m_zSoftPoints.size()); }
void CFeWorkSpace::forgetSoftPoints() { m_zSoftPoints.clear(); }

bool CFeWorkSpace::addNodeLine(INodeLine* line) { return line && fileUnder(m_zNodeLines, line->queryId(), line); }
INodeLine* CFeWorkSpace::findNodeLine(int id) const { return findIn(m_zNodeLines, id); }
// Takes the line out without deleting it; from then on clear() no longer deletes it either.
void CFeWorkSpace::removeNodeLine(int id) { m_zNodeLines.erase(id); }
int CFeWorkSpace::queryNextNodeLineId() const { return nextKey(m_zNodeLines); }

// ---- geometry and mesh geometry ----

bool CFeWorkSpace::addGeomVolume(IVolume* v) { return v && fileUnder(m_zGeomVolumes, v->queryId(), v); }
int CFeWorkSpace::queryNextGeomVolumeId() const { return nextKey(m_zGeomVolumes); }
bool CFeWorkSpace::addGeomFace(IFace* f) { return f && fileUnder(m_zGeomFaces, f->queryId(), f); }
IFace* CFeWorkSpace::findGeomFace(int id) const { return findIn(m_zGeomFaces, id); }
int CFeWorkSpace::queryNextGeomFaceId() const { return nextKey(m_zGeomFaces); }
bool CFeWorkSpace::addGeomEdge(IEdge* e) { return e && fileUnder(m_zGeomEdges, e->queryId(), e); }
int CFeWorkSpace::queryNextGeomEdgeId() const { return nextKey(m_zGeomEdges); }
bool CFeWorkSpace::addGeomVertex(IVertex* v) { return v && fileUnder(m_zGeomVertices, v->queryId(), v); }
int CFeWorkSpace::queryNextGeomVertexId() const { return nextKey(m_zGeomVertices); }

bool CFeWorkSpace::addMeshVolume(IMeshVolume* v) { return v && fileUnder(m_zMeshVolumes, v->queryId(), v); }
IMeshVolume* CFeWorkSpace::findMeshVolume(int id) const { return findIn(m_zMeshVolumes, id); }
int CFeWorkSpace::queryMeshVolumeCount() const { return toInt(m_zMeshVolumes.size()); }

bool CFeWorkSpace::addMeshFace(IMeshFace* f) { return f && fileUnder(m_zMeshFaces, f->queryId(), f); }
IMeshFace* CFeWorkSpace::findMeshFace(int id) const { return findIn(m_zMeshFaces, id); }
int CFeWorkSpace::queryMeshFaceCount() const { return toInt(m_zMeshFaces.size()); }
int CFeWorkSpace::queryAllMeshFaces(IMeshFace** out) const { return copyValues(m_zMeshFaces, out); }

bool CFeWorkSpace::addMeshEdge(IMeshEdge* e) { return e && fileUnder(m_zMeshEdges, e->queryId(), e); }
IMeshEdge* CFeWorkSpace::findMeshEdge(int id) const { return findIn(m_zMeshEdges, id); }
int CFeWorkSpace::queryMeshEdgeCount() const { return toInt(m_zMeshEdges.size()); }
int CFeWorkSpace::queryAllMeshEdges(IMeshEdge** out) const { return copyValues(m_zMeshEdges, out); }

bool CFeWorkSpace::addMeshVertex(IMeshVertex* vertex)
{
    if (!vertex)
        return false;
    const int id = vertex->queryId();
    // The sign decides the map: id 5 is key 5 in the first, id -5 is key 5 in the second, and 0 is
    // key 0 there. Negating lets ids below 0 pass fileUnder(), which refuses negative keys.
    if (id > 0)
        return fileUnder(m_zMeshVertices, id, vertex);
    // -INT32_MIN does not fit in an int, and the negation would be undefined behaviour, so this
    // one id cannot be filed.
    if (id == INT32_MIN)
        return false;
    return fileUnder(m_zMeshVerticesNonPositive, -id, vertex);
}

IMeshVertex* CFeWorkSpace::findMeshVertex(int id) const
{
    if (id > 0)
        return findIn(m_zMeshVertices, id);
    // Has to mirror addMeshVertex(): the same split, negation and excluded id, or a filed vertex
    // would not be found again.
    return id == INT32_MIN ? nullptr : findIn(m_zMeshVerticesNonPositive, -id);
}

void CFeWorkSpace::removeMeshVertex(int id)
{
    if (id > 0)
        m_zMeshVertices.erase(id);
    else if (id != INT32_MIN)
        m_zMeshVerticesNonPositive.erase(-id);
}

// Only the positive ids count here, so vertices with ids of 0 and below leave the next id
// unchanged: with -8 and 3 filed it is 4.
int CFeWorkSpace::queryNextMeshVertexId() const { return nextKey(m_zMeshVertices); }

int CFeWorkSpace::addSuperMeshEdge(ISuperMeshEdge* edge)
{
    if (!edge)
        return 0;
    // Without an id of its own the edge goes under the largest id + 1: after
    // a removal the count + 1 may be taken.
    int key = edge->queryId();
    if (key < 1)
        key = nextKey(m_zSuperMeshEdges);
    // The key chosen here is not written back to the edge, whose own id may still be below 1, so
    // the caller needs the answer to remove the edge again. When the ids are used up, nextKey()
    // gives -1, nothing is filed and 0 comes back.
    return fileUnder(m_zSuperMeshEdges, key, edge) ? key : 0;
}

int CFeWorkSpace::querySuperMeshEdgeCount() const { return toInt(m_zSuperMeshEdges.size()); }
int CFeWorkSpace::queryNextSuperMeshEdgeId() const { return nextKey(m_zSuperMeshEdges); }

int CFeWorkSpace::queryAllSuperMeshEdges(ISuperMeshEdge** out) const
{
    // The filed edges in id order; ids need not run from 1 to the count.
    if (m_zSuperMeshEdges.empty())
        return 0;
    return copyValues(m_zSuperMeshEdges, out);
}

void CFeWorkSpace::removeSuperMeshEdge(int id) { m_zSuperMeshEdges.erase(id); }

int CFeWorkSpace::addSuperMeshEdgeClan(ISuperMeshEdgeClan* clan)
{
    if (!clan)
        return 0;
    int key = clan->queryId();
    // Same rule as for super mesh edges: own ids from 1 up are used as they are, and 0 or below
    // takes the next key. With clans 2 and 5 filed, such a clan goes under 6.
    if (key < 1)
        key = nextKey(m_zSuperMeshEdgeClans);
    return fileUnder(m_zSuperMeshEdgeClans, key, clan) ? key : 0;
}

ISuperMeshEdgeClan* CFeWorkSpace::findSuperMeshEdgeClan(int id) const { return findIn(m_zSuperMeshEdgeClans, id); }
int CFeWorkSpace::queryNextSuperMeshEdgeClanId() const { return nextKey(m_zSuperMeshEdgeClans); }
int CFeWorkSpace::queryClanCount() const { return toInt(m_zSuperMeshEdgeClans.size()); }

int CFeWorkSpace::queryAllSuperMeshEdgeClans(ISuperMeshEdgeClan** out) const
{
    if (m_zSuperMeshEdgeClans.empty())
        return 0;
    return copyValues(m_zSuperMeshEdgeClans, out);
}

void CFeWorkSpace::removeSuperMeshEdgeClan(int id)
{
    // The registry owns its clans: a clan taken out is destroyed (after it
    // left the map, so that nothing finds it half-destroyed).
    auto it = m_zSuperMeshEdgeClans.find(id);
    if (it == m_zSuperMeshEdgeClans.end())
        return;
    ISuperMeshEdgeClan* clan = it->second;
    m_zSuperMeshEdgeClans.erase(it);
    delete clan;
}
void CFeWorkSpace::deleteSuperMeshEdgeClans() { deleteValues(m_zSuperMeshEdgeClans); }

int CFeWorkSpace::addOrphanElementPatch(int id, IOrphanElementPatch* patch)
{
    // Success is 0 here and failure 1, the reverse of the bool adds. The id is tested even when no
    // patch is given: a null patch with a free id files nothing and still answers 0.
    if (id < 0 || findIn(m_zOrphanElementPatches, id))
        return 1;
    if (patch)
        m_zOrphanElementPatches[id] = patch;
    return 0;
}

IOrphanElementPatch* CFeWorkSpace::findOrphanElementPatch(int id) const { return findIn(m_zOrphanElementPatches, id); }
void CFeWorkSpace::removeOrphanElementPatch(int id)
{
    auto found = m_zOrphanElementPatches.find(id);
    if (found == m_zOrphanElementPatches.end())
        return;
    IOrphanElementPatch* patch = found->second;
    m_zOrphanElementPatches.erase(found);
    delete patch;
}

int CFeWorkSpace::queryOrphanElementPatchCount() const { return toInt(m_zOrphanElementPatches.size()); }

bool CFeWorkSpace::addMeshNodeLoopFamily(IMeshNodeLoopFamily* family)
{
    return family && fileUnder(m_zMeshNodeLoopFamilies, family->queryId(), family);
}

IMeshNodeLoopFamily* CFeWorkSpace::findMeshNodeLoopFamily(int id) const { return findIn(m_zMeshNodeLoopFamilies, id); }
int CFeWorkSpace::queryMeshNodeLoopFamilyCount() const { return toInt(m_zMeshNodeLoopFamilies.size()); }

int CFeWorkSpace::queryNodeLoopFamilyCounter() const
{
    // The map is ordered by id, so the last key is the largest: families 1, 4 and 6 give 6, not
    // the count 3. A map holding only id 0 gives 0, like an empty one.
    const int id = m_zMeshNodeLoopFamilies.empty() ? 0 : m_zMeshNodeLoopFamilies.rbegin()->first;
    return id > 0 ? id : 0;
}

int CFeWorkSpace::findVertexNodeId(const IMeshVertex* vertex) const
{
    if (!vertex)
        return -1;
    // The cache is keyed by the vertex's display id and holds node ids, not pointers. The node
    // itself still has to be looked up with findNode(), and -1 means that nothing is cached.
    auto it = m_zVertexNodeIds.find(vertex->queryDisplayId());
    return it == m_zVertexNodeIds.end() ? -1 : it->second;
}

void CFeWorkSpace::addVertexNodeId(const IMeshVertex* vertex, int nodeId)
{
    // An entry already present is kept, so the first node recorded for a display id stays until
    // the next mesh release empties the map.
    if (vertex)
        m_zVertexNodeIds.emplace(vertex->queryDisplayId(), nodeId);
}

int CFeWorkSpace::lookupVertexTessPoint(int key) const
{
    auto it = m_zVertexTessPointIds.find(key);
    return it == m_zVertexTessPointIds.end() ? -1 : it->second;
}

void CFeWorkSpace::insertVertexTessPoint(int key, int pointId) { m_zVertexTessPointIds.emplace(key, pointId); }
