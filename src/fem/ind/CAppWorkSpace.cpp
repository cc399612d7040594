/*
 * Keeps eight maps from application id to entity, one for each kind of geometry or mesh-geometry
 * entity. The adds share one filing helper, the finds by application id share one lookup helper,
 * and the next-id queries read the largest key of their map. The maps hang on a single instance
 * pointer that getInstance fills and deleteInstance empties. Mesh node loop families are not kept
 * here: their lookup is passed on to CFeWorkSpace.
 */
#include "CAppWorkSpace.h"

#include "CFeWorkSpace.h"
#include "IEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "IVertex.h"
#include "IVolume.h"

namespace {

CAppWorkSpace* s_pzAppWorkSpace = nullptr;

// The id is read once, at filing, so an entity whose id changed later would stay under its old
// key. emplace leaves an existing entry alone and reports false for it.
template <class Map, class T>
bool fileByAppId(Map& map, T* entity)
{
    if (!entity)
        return false;
    const int appId = entity->queryAppId();
    if (appId < 0)
        return false;
    return map.emplace(appId, entity).second;
}

template <class Map>
auto findIn(const Map& map, int key) -> typename Map::mapped_type
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// The last key of an ordered map is the largest: ids 3 and 7 give 8, so gaps are not refilled.
// Nothing is reserved, and two calls without an add between them give the same number.
template <class Map>
int nextKey(const Map& map)
{
    return map.empty() ? 1 : map.rbegin()->first + 1;
}

}  // namespace

CAppWorkSpace* CAppWorkSpace::getInstance()
{
    if (!s_pzAppWorkSpace)
        s_pzAppWorkSpace = new CAppWorkSpace();
    return s_pzAppWorkSpace;
}

void CAppWorkSpace::deleteInstance()
{
    // The pointer is cleared before the delete, so hasInstance already answers false while the
    // destructor runs. A later getInstance starts with empty maps.
    CAppWorkSpace* pzOld = s_pzAppWorkSpace;
    s_pzAppWorkSpace = nullptr;
    delete pzOld;
}

bool CAppWorkSpace::hasInstance()
{
    return s_pzAppWorkSpace != nullptr;
}

void CAppWorkSpace::clear()
{
    m_zMeshVolumes.clear();
    m_zMeshFaces.clear();
    m_zMeshEdges.clear();
    m_zMeshVertices.clear();
    m_zVolumes.clear();
    m_zFaces.clear();
    m_zEdges.clear();
    m_zVertices.clear();
}

bool CAppWorkSpace::addVolume(IVolume* v) { return fileByAppId(m_zVolumes, v); }
bool CAppWorkSpace::addMeshVolume(IMeshVolume* v) { return fileByAppId(m_zMeshVolumes, v); }
bool CAppWorkSpace::addFace(IFace* f) { return fileByAppId(m_zFaces, f); }
bool CAppWorkSpace::addMeshFace(IMeshFace* f) { return fileByAppId(m_zMeshFaces, f); }
bool CAppWorkSpace::addEdge(IEdge* e) { return fileByAppId(m_zEdges, e); }
bool CAppWorkSpace::addMeshEdge(IMeshEdge* e) { return fileByAppId(m_zMeshEdges, e); }
bool CAppWorkSpace::addVertex(IVertex* v) { return fileByAppId(m_zVertices, v); }
bool CAppWorkSpace::addMeshVertex(IMeshVertex* v) { return fileByAppId(m_zMeshVertices, v); }

IVolume* CAppWorkSpace::findVolume(int id) const { return findIn(m_zVolumes, id); }
IMeshVolume* CAppWorkSpace::findMeshVolume(int id) const { return findIn(m_zMeshVolumes, id); }
IFace* CAppWorkSpace::findFace(int id) const { return findIn(m_zFaces, id); }
IMeshFace* CAppWorkSpace::findMeshFace(int id) const { return findIn(m_zMeshFaces, id); }
IEdge* CAppWorkSpace::findEdge(int id) const { return findIn(m_zEdges, id); }
IMeshEdge* CAppWorkSpace::findMeshEdge(int id) const { return findIn(m_zMeshEdges, id); }
IVertex* CAppWorkSpace::findVertex(int id) const { return findIn(m_zVertices, id); }
IMeshVertex* CAppWorkSpace::findMeshVertex(int id) const { return findIn(m_zMeshVertices, id); }

int CAppWorkSpace::queryNextFaceId() const { return nextKey(m_zFaces); }
int CAppWorkSpace::queryNextEdgeId() const { return nextKey(m_zEdges); }
int CAppWorkSpace::queryNextMeshEdgeId() const { return nextKey(m_zMeshEdges); }

IMeshNodeLoopFamily* CAppWorkSpace::findMeshNodeLoopFamily(int id) const
{
    return CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance()->findMeshNodeLoopFamily(id) : nullptr;
}
