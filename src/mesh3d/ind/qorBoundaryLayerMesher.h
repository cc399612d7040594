// The boundary-layer mesher singleton: the volumes of a tetrahedral request
// are registered with it, it tells which of them carry boundary layers and,
// once its library conversation exists, grows the layers before the
// tetrahedra are made.  Made on first use, deleted at the end of every
// tetrahedral request and by the driver.
#ifndef QOR_QORBOUNDARYLAYERMESHER_H
#define QOR_QORBOUNDARYLAYERMESHER_H

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "qorElementIdSets.h"

class IElement;
class IElementEdge;
class IMeshFace;
class IMeshVolume;
class INode;
class qorProgressMonitor;
// The layer library's volume object and its process-wide holder.
class IBLMMVolumeMesher;
class qorBLMMLibrary;

namespace TYX::CaeQor {
class IBLOptionsSupport;
}

class qorBoundaryLayerMesher {
public:
    static qorBoundaryLayerMesher* getInstance();
    static void releaseInstance();
    // True while the singleton exists (asking does not make it).
    static bool hasInstance();

    virtual ~qorBoundaryLayerMesher();
    qorBoundaryLayerMesher(const qorBoundaryLayerMesher&) = delete;
    qorBoundaryLayerMesher& operator=(const qorBoundaryLayerMesher&) = delete;

    void SetProgressMonitor(qorProgressMonitor* monitor) { m_pzMonitor = monitor; }

    // Registers a volume (its first index stays when it is registered
    // twice), notes whether it has layer faces and logs the flags.
    void AddMeshVolume(IMeshVolume* volume);
    // Whether some face of the volume has a host boundary layer for it, and
    // whether such a face carries a 4-node element.
    static void CheckVolumeBoundaryLayers(IMeshVolume* volume, bool& hasBL, bool& hasQuadBL);
    // Grows the layers of the registered volumes; nothing to do when no
    // volume has boundary layers.  Throws an int code on failure.
    void ModifyMeshingVolumes();
    // Adds the layer elements to the volumes after the tetrahedra.
    void AddLayersToVolumes();
    // The host's boundary-layer element order (1 without options).
    int GetBoundaryLayerElementOrder();
    // 256 once the layer library was found missing, else 0.
    int queryWarningCode() const { return m_iWarningCode; }
    // The layer warning of the last tetrahedral request (256 when it found
    // no layer library for its layer faces, else 0).  It outlives the
    // singleton, which every request deletes; a request clears it first.
    static int queryLastRequestWarning();
    static void clearLastRequestWarning();

    // Conversion of the library's output: node tags (an existing node comes
    // back under its id), new nodes and faces, layer elements, dropped
    // mid-nodes next to linear layers in quadratic volumes.
    void MapAllRemainingNodes();
    void MapNodeTag(std::int64_t tag, INode* node);
    INode* GetNodeWithTag(std::int64_t tag) const;
    void CreateNewNodes(IMeshVolume* volume);
    void CreateFaceElements(IMeshVolume* volume);
    void RemoveInactiveHardPoints(IMeshVolume* volume);
    void AddSolidElementsToVolume(IMeshVolume* volume);
    void CreateDropMidNodes();
    static IElementEdge* FindElementEdge(INode* a, INode* b);

    // Boundary-layer flag: set, and kept, once a volume handed to the mesher
    // has a face with a host boundary layer.
    bool queryGlobalBoundaryLayer() const { return m_bGlobalBL; }
    bool queryGlobalQuad() const { return m_bGlobalQuad; }
    // Set when an envelope split quadrilaterals into pyramid bases.
    bool queryTransitionPyramids() const { return m_bTransitionPyramids; }
    // Adds the element edges of the volume's pyramid diagonals (quadrilaterals
    // the envelope split) to the caller's set.
    void GetAdditionalPyramidEdges(IMeshVolume* volume, ElementEdgeIdSet& edges);

    // Whether the face (by workspace id) is among the mesher's layer faces.
    bool hasFace(IMeshFace* face);
    // The volume's layer bit; an unregistered volume raises a logic error.
    bool HasBoundaryLayer(IMeshVolume* volume);
    // Whether a node with that id lies on a layer envelope.
    bool IsEnvelopeNode(INode* node);

    // The layer elements added to the volume, sorted by element address (an
    // empty list for a volume not registered), and their number.
    const std::vector<IElement*>& GetBoundaryLayerElements(IMeshVolume* volume) const;
    int GetNumBoundaryLayerElements(IMeshVolume* volume) const;
    // Entry `index` of the dropped mid-nodes made for the layers: the element
    // edge's two end nodes and its mid-node.  False, outputs untouched, past
    // the end.
    bool GetDropMidNode(int index, INode*& first, INode*& second, INode*& mid) const;

    // The closed triangle envelope the layers leave inside the volume for
    // tetrahedra: its nodes and three node ids per triangle.
    void GetTetMeshEnvelope(IMeshVolume* volume, std::vector<INode*>& nodes, std::vector<int>& triangles);

private:
    qorBoundaryLayerMesher();

    // The library conversation before the volumes are meshed.
    void LoadBLMMLibrary();
    // Warning 256 to the host, once, for each volume with layer faces.
    void ReportMissingLibrary();
    // Refuses (253) layer settings no layers can be built from: a layer
    // count outside 1..1000, a first height or growth that is not a
    // positive number, a stack thicker than the volume's extent or a layer
    // thinner than 1e-10 of it.  Each
    // such face is reported with its value before anything is sent.
    void CheckLayerSettings();
    void FindBoundaryLayerFaces();
    void SendInputEdges(IMeshVolume* volume);
    void SendInputFaces(IMeshVolume* volume);
    bool IsHostConstrainedFace(IMeshFace* face);
    void RemoveNonPersistentNodes(IMeshVolume* volume);
    void SetPersistentNodes(IMeshVolume* volume);
    void SendOptions();
    void reportPercent(double percent);
    int volumeIndexOf(IMeshVolume* volume, const char* error) const;
    // Linear layers inside a quadratic volume (they need dropped mid-nodes).
    bool isTransitionVolume(IMeshVolume* volume);
    static void setLastRequestWarning(int code);
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void printSeparator();

    struct ById {
        bool operator()(const INode* a, const INode* b) const;
    };
    // An unordered node pair, kept with the smaller node id first.
    using NodePair = std::pair<INode*, INode*>;
    struct PairById {
        bool operator()(const NodePair& a, const NodePair& b) const;
    };
    using NodePairSet = std::set<NodePair, PairById>;
    static NodePair makePair(INode* a, INode* b);

    qorBLMMLibrary* m_pzLibrary = nullptr;
    IBLMMVolumeMesher* m_pzVolumeMesher = nullptr;

    std::vector<IMeshVolume*> m_zVolumes;
    std::map<int, IMeshVolume*> m_zVolumesById;
    std::map<IMeshVolume*, int> m_zVolumeIndex;
    std::vector<bool> m_zHasBL;
    std::vector<bool> m_zHasQuadBL;
    // Faces shared by registered volumes; layer faces sent to the library
    // (hasFace answers from them) and found before sending.
    std::set<int> m_zSharedFaceIds;
    std::set<int> m_zLayerFaceIds;
    std::set<int> m_zFoundLayerFaceIds;
    // Per registered volume (by index) its library handle and its pyramid
    // diagonals; the library's node tags; edges that need dropped mid-nodes;
    // hard points kept out of the re-meshed faces.
    std::vector<std::uint64_t> m_zHandles;
    std::vector<NodePairSet> m_zPyramidDiagonals;
    // A tag's node with its id when mapped (to find a node deleted since).
    struct TaggedNode {
        INode* node;
        int id;
    };
    std::map<std::int64_t, TaggedNode> m_zNodeTags;
    NodePairSet m_zLinearEdges;
    std::set<INode*, ById> m_zHardPoints;
    std::set<INode*, ById> m_zEnvelopeNodes;
    // Per registered volume (by index) its layer elements; the empty list
    // answers for other volumes.
    std::vector<std::vector<IElement*>> m_zLayerElements;
    std::vector<IElement*> m_zNoElements;
    struct DropMidNode {
        INode* first;
        INode* second;
        INode* mid;
    };
    std::vector<DropMidNode> m_zDropMidNodes;
    qorProgressMonitor* m_pzMonitor = nullptr;
    TYX::CaeQor::IBLOptionsSupport* m_pzOptions = nullptr;
    bool m_bGlobalBL = false;
    bool m_bGlobalQuad = false;
    bool m_bTransitionPyramids = false;
    int m_iWarningCode = 0;
    bool m_bWarningReported = false;
    double m_dLastPercent = 0.0;
    bool m_bTookLibrary = false;
};

#endif
