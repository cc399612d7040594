// The hybrid hex mesher singleton: when the host switches hybrid meshing on
// it fills the volumes of a tetrahedral request with hexahedra and pyramids
// and leaves envelopes to the tetrahedral mesher.  Made on first use,
// deleted at the end of every tetrahedral request and by the driver.
#ifndef QOR_QORHYBRIDHEXMESHER_H
#define QOR_QORHYBRIDHEXMESHER_H

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "HHMM_Interfaces.h"

class IElement;
class IMeshVolume;
class INode;
class qorProgressMonitor;

namespace TYX::CaeQor {
class IHybridMesherSupport;
struct qorBoundingVolumeData;
}  // namespace TYX::CaeQor
struct LDR_module;

// Loads the hybrid-hex module from its folder on the first object asked
// for and makes and deletes mesher objects through its two entry points.
class DynamicClassFactory {
public:
    DynamicClassFactory() = default;
    // Deletes nothing: the objects belong to the caller.  Unloads the module.
    ~DynamicClassFactory();
    DynamicClassFactory(const DynamicClassFactory&) = delete;
    DynamicClassFactory& operator=(const DynamicClassFactory&) = delete;

    void setLibraryDirectory(const std::string& directory) { m_zDirectory = directory; }
    const std::string& queryLibraryDirectory() const { return m_zDirectory; }
    // A new object, or null when the module gives none (also after a load
    // that found no entry points: the module is not loaded again).  A module
    // that cannot be loaded raises std::logic_error.
    IHHMMMesher* createObject();
    void deleteObject(IHHMMMesher* object);
    // Loads <directory>/<name> (quotes in the directory removed) and takes
    // its CreateInstance and DeleteInstance; std::logic_error on failure.
    void LoadDynamicLibrary(std::string directory, const std::string& name);
    bool isLoaded() const { return m_pzModule != nullptr; }

private:
    std::string m_zDirectory;
    HHMMCreateInstanceFunction m_pfCreate = nullptr;
    HHMMDeleteInstanceFunction m_pfDelete = nullptr;
    LDR_module* m_pzModule = nullptr;
};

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
    // Finds the module's folder (VUQE_RZA_DIR, else derived from OPW_ROOTS
    // or VUQE_BASE_DIR and written to VUQE_RZA_DIR) and gives it to the
    // factory; only with hybrid meshing on, before any instance, without a
    // warning.
    void LoadHHMMLibrary();
    // 256 after the module's folder could not be found, else 0.
    int queryWarningCode() const { return m_iWarningCode; }

    // ---- the shell route: one instance over a whole shell (node numbers
    // are positions 0 to n-1; the null volume stands at mesher index 0)
    void MeshSolidFromShellEnvelope(int numNodes, int numTriangles, const double* coordinates, const int* triangles,
                                    const std::list<TYX::CaeQor::qorBoundingVolumeData>& controls,
                                    bool allComponents);
    void FillInteriorNodeVectors();
    void GetTetMeshEnvelopeFromShell(int component, int envelope, std::vector<int64_t>& numbers,
                                     std::vector<double>& coordinates, std::vector<int>& triangles,
                                     int& hexSideCount);
    void GetHexMeshEnvNodeByIndex(int component, int envelope, int index, int64_t& number);
    void GetExtraInteriorNodeFromShell(int component, int k, int64_t& number, double coordinates[3]);
    void GetHexaFromShell(int component, int index, int64_t numbers[8]);
    void GetPyraFromShell(int component, int index, int64_t numbers[5]);
    int GetNumberOfInternalHexaNodesFromShell(int component);
    int GetNumComponentsFromShell();
    int GetNumNodesFromShell(int component);
    int GetNumHexasFromShell(int component);
    int GetNumAdditionalNodesFromShell(int component);
    int GetNumPyrasFromShell(int component);
    DynamicClassFactory* queryFactory() const { return m_pzFactory; }

    int GetNumEnvelopes(IMeshVolume* volume, int component);
    void GetTetMeshEnvelope(IMeshVolume* volume, int envelope, std::vector<INode*>& nodes,
                            std::vector<int>& triangles);
    int AddHardPointsToEnvelope(IMeshVolume* volume, int envelope, std::vector<INode*>& nodes,
                                std::vector<INode*>& hardPoints);

private:
    qorHybridHexMesher();

    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int GetMesherForVolume(IMeshVolume* volume) const;
    INode* GetNodeWithID(int mesher, int64_t number) const;
    IHHMMMesher* instanceFor(IMeshVolume* volume, bool failIfMissing) const;
    void SendHardPoints(int mesher);
    void SendVolumeMeshControls(int mesher);
    void sendControls(IHHMMMesher* instance, const std::vector<TYX::CaeQor::qorBoundingVolumeData>& controls);
    void SendOptions(int mesher, bool allComponents);
    void SendShellVolumeMeshControls(IHHMMMesher* instance,
                                     const std::list<TYX::CaeQor::qorBoundingVolumeData>& controls);
    IHHMMMesher* firstInstance() const { return m_zInstances.empty() ? nullptr : m_zInstances.front(); }
    void sendEnvelopeInput(int mesher);
    void createDropMidNodes(int mesher);
    void deleteInstances();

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
    DynamicClassFactory* m_pzFactory = nullptr;
    std::vector<IHHMMMesher*> m_zInstances;
    std::vector<std::map<int64_t, INode*>> m_zNodeMaps;
    std::vector<std::vector<int>> m_zInteriorNodes;
    int m_iWarningCode = 0;
    bool m_bHybridOn = false;
};

#endif
