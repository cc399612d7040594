// The topology registry: geometry and mesh-geometry entities under the ids
// the host gave them.  It points at entities the mesh database owns and
// never deletes them.  One process-wide instance, made on first use.
#ifndef CAPP_WORKSPACE_H
#define CAPP_WORKSPACE_H

#include <functional>
#include <map>

#include "SM_alloc.h"

class IVolume;
class IFace;
class IEdge;
class IVertex;
class IMeshVolume;
class IMeshFace;
class IMeshEdge;
class IMeshVertex;
class IMeshNodeLoopFamily;

class CAppWorkSpace {
public:
    template <class T>
    using IdMap = std::map<int, T*, std::less<int>, TYX::Memory::SMAlloc<std::pair<const int, T*>>>;

    static CAppWorkSpace* getInstance();
    static void deleteInstance();
    static bool hasInstance();

    virtual ~CAppWorkSpace() = default;
    CAppWorkSpace(const CAppWorkSpace&) = delete;
    CAppWorkSpace& operator=(const CAppWorkSpace&) = delete;

    // Empties every map; deletes nothing.
    void clear();

    // Adds answer false when the entity is null, its application id negative
    // or already filed (the filed entity stays).
    bool addVolume(IVolume* volume);
    bool addMeshVolume(IMeshVolume* volume);
    bool addFace(IFace* face);
    bool addMeshFace(IMeshFace* face);
    bool addEdge(IEdge* edge);
    bool addMeshEdge(IMeshEdge* edge);
    bool addVertex(IVertex* vertex);
    bool addMeshVertex(IMeshVertex* vertex);

    IVolume* findVolume(int appId) const;
    IMeshVolume* findMeshVolume(int appId) const;
    IFace* findFace(int appId) const;
    IMeshFace* findMeshFace(int appId) const;
    IEdge* findEdge(int appId) const;
    IMeshEdge* findMeshEdge(int appId) const;
    IVertex* findVertex(int appId) const;
    IMeshVertex* findMeshVertex(int appId) const;

    int queryNextFaceId() const;
    int queryNextEdgeId() const;
    int queryNextMeshEdgeId() const;

    // By workspace id, from the mesh database; null without a database.
    IMeshNodeLoopFamily* findMeshNodeLoopFamily(int id) const;

private:
    CAppWorkSpace() = default;

    IdMap<IVolume> m_zVolumes;
    IdMap<IMeshVolume> m_zMeshVolumes;
    IdMap<IFace> m_zFaces;
    IdMap<IMeshFace> m_zMeshFaces;
    IdMap<IEdge> m_zEdges;
    IdMap<IMeshEdge> m_zMeshEdges;
    IdMap<IVertex> m_zVertices;
    IdMap<IMeshVertex> m_zMeshVertices;
};

#endif
