// The boundary-layer mesher singleton: the volumes of a tetrahedral request
// are registered with it, it tells which of them carry boundary layers and,
// once its library conversation exists, grows the layers before the
// tetrahedra are made.  Made on first use, deleted at the end of every
// tetrahedral request and by the driver.
#ifndef QOR_QORBOUNDARYLAYERMESHER_H
#define QOR_QORBOUNDARYLAYERMESHER_H

#include <map>
#include <set>
#include <vector>

#include "qorElementIdSets.h"

class IElement;
class IMeshFace;
class IMeshVolume;
class INode;
class qorProgressMonitor;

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

    struct ById {
        bool operator()(const INode* a, const INode* b) const;
    };

    std::vector<IMeshVolume*> m_zVolumes;
    std::map<int, IMeshVolume*> m_zVolumesById;
    std::map<IMeshVolume*, int> m_zVolumeIndex;
    std::vector<bool> m_zHasBL;
    std::vector<bool> m_zHasQuadBL;
    std::set<int> m_zLayerFaceIds;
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
};

#endif
