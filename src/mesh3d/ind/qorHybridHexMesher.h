// The hybrid hex mesher singleton: when the host switches hybrid meshing on
// it fills the volumes of a tetrahedral request with hexahedra and pyramids
// and leaves envelopes to the tetrahedral mesher.  Made on first use,
// deleted at the end of every tetrahedral request and by the driver.
#ifndef QOR_QORHYBRIDHEXMESHER_H
#define QOR_QORHYBRIDHEXMESHER_H

#include <map>
#include <set>
#include <vector>

class IElement;
class IMeshVolume;
class INode;
class qorProgressMonitor;

namespace TYX::CaeQor {
class IHybridMesherSupport;
}

class qorHybridHexMesher {
public:
    static qorHybridHexMesher* getInstance();
    static void deleteInstance();
    // True while the singleton exists (asking does not make it).
    static bool hasInstance();

    virtual ~qorHybridHexMesher();
    qorHybridHexMesher(const qorHybridHexMesher&) = delete;
    qorHybridHexMesher& operator=(const qorHybridHexMesher&) = delete;

    // The host's hybrid switch, asked once when the object is made; off
    // without a hybrid mesher support.
    bool isHybridOn() const { return m_bHybridOn; }

    void SetProgressMonitor(qorProgressMonitor* monitor) { m_pzMonitor = monitor; }
    // Forgets the registered volumes of an earlier pass.
    void Reset();
    void AddMeshVolume(IMeshVolume* volume);
    void ModifyMeshVolumes();
    int GetHexaOrder();
    void AddHexasToVolumes();
    void AddPyramidsToVolumes();
    void CreateDropMidNodes();

    // Whether a node with that id is a pyramid base node (such nodes stay
    // where they are).
    bool IsPyramidBaseNode(INode* node);

    // The linear hexahedra the hybrid core added to the volume, sorted by
    // element address (an empty list for a volume not registered), and
    // their number.
    const std::vector<IElement*>& GetLinearHexas(IMeshVolume* volume) const;
    int GetNumLinearHexas(IMeshVolume* volume) const;
    // Entry `index` of the dropped mid-nodes made next to linear hexahedra:
    // the element edge's two end nodes and its mid-node.  False, outputs
    // untouched, past the end.
    bool GetDropMidNode(int index, INode*& first, INode*& second, INode*& mid) const;

    // The envelopes the hybrid core leaves to the tetrahedral mesher: whether
    // the volume has some, how many, the nodes and triangles (three node ids
    // each) of one, and its hard points appended to nodes (answers their
    // number).
    bool HasEnvelopes(IMeshVolume* volume);
    int GetNumEnvelopes(IMeshVolume* volume, int component);
    void GetTetMeshEnvelope(IMeshVolume* volume, int envelope, std::vector<INode*>& nodes,
                            std::vector<int>& triangles);
    int AddHardPointsToEnvelope(IMeshVolume* volume, int envelope, std::vector<INode*>& nodes,
                                std::vector<INode*>& hardPoints);

private:
    qorHybridHexMesher();

    struct ById {
        bool operator()(const INode* a, const INode* b) const;
    };

    TYX::CaeQor::IHybridMesherSupport* m_pzSupport = nullptr;
    qorProgressMonitor* m_pzMonitor = nullptr;
    std::vector<IMeshVolume*> m_zVolumes;
    std::map<IMeshVolume*, int> m_zMesherIndex;
    std::set<INode*, ById> m_zPyramidBaseNodes;
    // Per registered volume (by mesher index) its linear hexahedra; the
    // empty list answers for other volumes.
    std::vector<std::vector<IElement*>> m_zLinearHexas;
    std::vector<IElement*> m_zNoElements;
    struct DropMidNode {
        INode* first;
        INode* second;
        INode* mid;
    };
    std::vector<DropMidNode> m_zDropMidNodes;
    bool m_bHybridOn = false;
};

#endif
