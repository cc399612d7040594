// The surface boundary-layer mesher singleton: the face meshing registers
// its faces with it; after meshing, the faces that take part in a boundary
// layer along their edges are sent to the layer module, which meshes them
// again with rows of layer elements, and their meshes are rebuilt from its
// answer.
#ifndef QOR_QORSURFACEBOUNDARYLAYERMESHER_H
#define QOR_QORSURFACEBOUNDARYLAYERMESHER_H

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class IBLMMSurfaceMesher;
class IElement;
class IMeshEdge;
class IMeshFace;
class INode;
class qorProgressMonitor;

namespace TYX::CaeQor {
class IBLOptionsSupport;
}

class qorSurfaceBoundaryLayerMesher {
public:
    // Warning code kept when the layer module cannot be loaded.
    static constexpr int kLibraryMissing = 256;

    static qorSurfaceBoundaryLayerMesher* getInstance();
    // Destroys the singleton; the next getInstance makes a new one.
    static void releaseInstance();

    ~qorSurfaceBoundaryLayerMesher();
    qorSurfaceBoundaryLayerMesher(const qorSurfaceBoundaryLayerMesher&) = delete;
    qorSurfaceBoundaryLayerMesher& operator=(const qorSurfaceBoundaryLayerMesher&) = delete;

    void SetProgressMonitor(qorProgressMonitor* monitor) { m_pzProgressMonitor = monitor; }
    // Registers the face and its edges; its boundary-layer edges are listed.
    void AddMeshFace(IMeshFace* face);
    // Collects the faces that take part in a boundary layer: the faces of
    // the boundary-layer edges and the registered faces of the other edges
    // at their end vertices.  True when any face takes part.
    bool CollectBoundaryLayerFaces();
    // Meshes the collected faces again with their layers.  Without a layer
    // module the faces keep their meshes (warning 256).  Throws 248 when the
    // module makes no layers, 253 when it gives triangles to a quad-only
    // request.
    void GenerateLayersOnFaces();
    // The face meshing's step after meshing: builds the layers and answers
    // the warning code (0, or 256 without a layer module).  A standard
    // exception before the faces' meshes were taken away is logged and
    // ignored; after that it fails the request with 248.
    int reportErrorCode();

    int queryNumFaces() const { return static_cast<int>(m_zFaces.size()); }
    int queryNumParticipatingFaces() const { return static_cast<int>(m_zParticipatingFaces.size()); }
    int queryWarningCode() const { return m_iWarningCode; }

    // The area vector of each element at the node (half the cross product of
    // its two sides there; other elements give none).
    static std::vector<std::array<double, 3>> ElementNormalsAtNode(INode* node);
    // Whether a move of a node turned an adjacent element over with a large
    // change of its normal: some element's normal reversed while its length
    // changed by more than half.
    static bool isReversingMove(const std::vector<std::array<double, 3>>& before,
                                const std::vector<std::array<double, 3>>& after);

private:
    qorSurfaceBoundaryLayerMesher();
    void registerFaceEdges(IMeshFace* face);
    // Whether the edge carries boundary-layer settings for the face, and
    // those settings.
    static bool queryEdgeLayer(IMeshEdge* edge, IMeshFace* face, int* type, int* layers, double* first,
                               double* other);

    void loadLibrary();
    void sendInput();
    void sendFaceElements(IMeshFace* face);
    void sendEdge(IMeshEdge* edge);
    void sendOptions();
    void removeNonPersistentNodes(IMeshFace* face);
    void createNewNodes(uint64_t index);
    void createFaceElements(uint64_t index);
    void projectNewNodes(uint64_t index);
    IMeshFace* registeredFace(int64_t tag) const;
    INode* nodeWithTag(int64_t tag) const;

    qorProgressMonitor* m_pzProgressMonitor = nullptr;
    TYX::CaeQor::IBLOptionsSupport* m_pzOptions = nullptr;
    IBLMMSurfaceMesher* m_pzLibrary = nullptr;
    bool m_bHolderTaken = false;
    std::vector<IMeshFace*> m_zFaces;
    std::map<int, IMeshEdge*> m_zEdgesById;
    std::map<int, IMeshFace*> m_zFacesById;
    std::map<IMeshFace*, int> m_zFaceIndices;
    std::map<int, IMeshFace*> m_zParticipatingFaces;
    std::map<int, IMeshEdge*> m_zParticipatingEdges;
    // Boundary-layer edges by edge id, each with its faces.
    std::multimap<int, std::pair<IMeshEdge*, IMeshFace*>> m_zLayerEdges;
    // Nodes by the 32-bit tag the module knows them under.
    std::map<int32_t, INode*> m_zNodeTags;
    std::map<int, INode*> m_zHardPoints;
    // Set once the participating faces' meshes were taken away.
    bool m_bMeshesRemoved = false;
    int m_iWarningCode = 0;
};

#endif
