// The process-wide registry through which every meshing step reaches its
// tools (curve mesher, planar generators, surface, volume, node-loop and
// remeshing tools, the progress monitor), with the shared run state that
// goes with them: the meshing mode, the per-node movement bookkeeping of the
// surface-mesh post-processing and the cached narrow-region data of a face.
#ifndef QOR_MESH_TOOL_FACTORY_H
#define QOR_MESH_TOOL_FACTORY_H

#include <array>
#include <map>
#include <set>

class FreeMeshStrategyChooser;
class I2DLinMeshGen;
class INode;
class IqorSurfaceMesher;
class qorCurveFreeMesher;
class IqorTetMesher;
class qorMirloHexSweepMesher;
class qorNodeLoopMesher;
class qorProgressMonitor;
class qorSurfaceAdaptiveRemesh;
class qorSurfaceDependencyMesher;
class qorSurfaceLocalPatchMesher;
struct QOR_TzFaceDependency;

// Movement bookkeeping of one node: where it lay and on which entity.
class CNodeMovementState {
public:
    CNodeMovementState() = default;
    virtual ~CNodeMovementState() = default;

    int m_iNodeId = 0;
    int m_iOwnerId = -1;      // host id of vertex or edge, application id of face
    int m_iOwnerKind = -1;    // 1 face, 3 edge, 4 vertex
    int m_iMovementValue = 0;
    int m_iOnFace = -1;       // markers: -1 unset, 1 set
    int m_iOnEdge = -1;
    int m_iOnVertex = -1;
    int m_iKind7 = -1;
    double m_adPosition[3] = {0.0, 0.0, 0.0};
};

class qorMeshToolFactory {
public:
    static qorMeshToolFactory* getInstance();
    static void deleteInstance();

    virtual ~qorMeshToolFactory();

    // Tools.  The caller does not own what these return.
    qorCurveFreeMesher* get1DMesher(int variant);
    I2DLinMeshGen* get2DMesher(int kind);
    I2DLinMeshGen* get2DMesher();
    IqorSurfaceMesher* getSurfaceMesher(int kind);
    IqorTetMesher* getTetMesher(int variant);
    qorMirloHexSweepMesher* getHexSweepMesher(int variant);
    FreeMeshStrategyChooser* getSpaceStrategyChooser(int variant);
    qorSurfaceAdaptiveRemesh* getSurfaceAdaptiveRemesher();
    qorSurfaceDependencyMesher* getSurfaceDependencyMesher();
    qorSurfaceDependencyMesher* getSurfaceDependencyMesher(QOR_TzFaceDependency* dependency);
    qorSurfaceLocalPatchMesher* getLocalPatchMesher();
    qorNodeLoopMesher* getNodeLoopMesher();
    qorProgressMonitor* getProgressMonitor();

    int getMeshingMode() const { return m_iMeshingMode; }
    void setMeshingMode(int mode) { m_iMeshingMode = mode; }

    // Node movement bookkeeping.
    int recordNodeMovementState(int nodeId, int value, int ownerId, int ownerKind, double x, double y, double z);
    void registerNodeMovementState(INode* node);
    CNodeMovementState* findNodeMovementState(int nodeId);
    int queryNodeMovementValue(int nodeId);
    int queryNodeMovementPosition(int nodeId, double position[3]);
    int markNodeMovementEntity(int nodeId, int kind);
    void clearNodeMovementStates();

    // Cached narrow-region data of one face, filled and read by the face
    // narrow-region queries: per numbered point its partner (first point of
    // each pair to the second), the label of the edge it lies on and its
    // position.
    int m_iNarrowRegionFaceId = 0;
    std::map<int, int> m_zNarrowRegionPartners;
    std::map<int, int> m_zNarrowRegionLabels;
    std::map<int, std::array<double, 3>> m_zNarrowRegionPoints;

private:
    friend class qorMeshToolFactoryTestAccess;

    qorMeshToolFactory() = default;
    qorMeshToolFactory(const qorMeshToolFactory&) = delete;
    qorMeshToolFactory& operator=(const qorMeshToolFactory&) = delete;

    CNodeMovementState* findRecord(int nodeId);

    I2DLinMeshGen* m_pz2DMesher = nullptr;
    int m_iMeshingMode = 3;
    std::map<int, CNodeMovementState*> m_zNodeMovementMap;
};

#endif
