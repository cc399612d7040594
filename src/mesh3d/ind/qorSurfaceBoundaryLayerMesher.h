// The surface boundary-layer mesher singleton: the face meshing registers
// its faces with it, and after meshing asks which faces take part in a
// boundary layer along their edges.
#ifndef QOR_QORSURFACEBOUNDARYLAYERMESHER_H
#define QOR_QORSURFACEBOUNDARYLAYERMESHER_H

#include <map>
#include <set>
#include <vector>

class IMeshEdge;
class IMeshFace;
class qorProgressMonitor;

class qorSurfaceBoundaryLayerMesher {
public:
    static qorSurfaceBoundaryLayerMesher* getInstance();
    // Destroys the singleton; the next getInstance makes a new one.
    static void releaseInstance();

    void SetProgressMonitor(qorProgressMonitor* monitor) { m_pzProgressMonitor = monitor; }
    // Registers the face and its edges; its boundary-layer edges are listed.
    void AddMeshFace(IMeshFace* face);
    // Collects the faces that take part in a boundary layer: the faces of
    // the boundary-layer edges and the registered faces of the other edges
    // at their end vertices.  True when any face takes part.
    bool CollectBoundaryLayerFaces();
    // Builds the layers on the collected faces (not part of this build).
    void GenerateLayersOnFaces();
    // Reports the outcome of the layers on the collected faces (not part of
    // this build).
    void reportErrorCode();

    int queryNumFaces() const { return static_cast<int>(m_zFaces.size()); }
    int queryNumParticipatingFaces() const { return static_cast<int>(m_zParticipatingFaces.size()); }

private:
    qorSurfaceBoundaryLayerMesher() = default;
    void registerFaceEdges(IMeshFace* face);
    // Whether the edge carries boundary-layer settings for the face.
    static bool isBoundaryLayerEdge(IMeshEdge* edge, IMeshFace* face);

    qorProgressMonitor* m_pzProgressMonitor = nullptr;
    std::vector<IMeshFace*> m_zFaces;
    std::map<int, IMeshEdge*> m_zEdgesById;
    std::map<int, IMeshFace*> m_zFacesById;
    std::map<IMeshFace*, int> m_zFaceIndices;
    std::map<int, IMeshFace*> m_zParticipatingFaces;
    std::map<int, IMeshEdge*> m_zParticipatingEdges;
    // Boundary-layer edges by edge id, each with its faces.
    std::multimap<int, std::pair<IMeshEdge*, IMeshFace*>> m_zLayerEdges;
    int m_iWarningCode = 0;
};

#endif
