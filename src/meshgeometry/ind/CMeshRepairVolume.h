// A mesh volume assembled from existing boundary meshes for the hex-sweep
// repair.  The host gives only its id and its faces; element size, shape,
// order, sweep type and layer count come from the host's repair-volume
// support.  It records one source face and one target face (every other
// face is a wall), and keeps the side edges, the free edges that leave the
// boundary open, the repair edges made between source and target, and a
// list of host ids.  Made by the mesh-geometry factory and owned by the
// workspaces it is registered in; it has no frozen volume mesh.
#ifndef CMESHREPAIRVOLUME_H
#define CMESHREPAIRVOLUME_H

#include <cstdint>
#include <vector>

#include "AMeshVolume.h"
#include "qor/qor_supports.h"

class CMeshRepairVolume : public AMeshVolume {
public:
    CMeshRepairVolume(int id, TYX::CaeQor::IRepairVolumeSupport* support);
    ~CMeshRepairVolume() override;
    CMeshRepairVolume(const CMeshRepairVolume&) = delete;
    CMeshRepairVolume& operator=(const CMeshRepairVolume&) = delete;

    // ---- identity: id, label and application id are the host id
    int queryAppId() const override;
    int queryDisplayId() override;

    // ---- creation
    INode* createNodeWithId(int id, const double* point) override;
    INode* createNode(double x, double y, double z) override;
    IHardPoint* createHardPoint(int hardPointId, const double* point) override;
    int deleteMesh() override;

    // ---- nodes and elements
    int queryNumMeshNodes() override;
    int getMeshNodes(INode** out) override;

    // ---- tetrahedral controls, faces, status and switches
    double queryOmegaWeight(double defaultValue) override;
    double queryGradation() override;
    double queryMaxEdgeSize() override;
    void addFace(IMeshFace* face) override;
    bool hasFace(IMeshFace* face) override;
    IVolume* queryGeomVolume() override { return nullptr; }
    bool isMeshed() override { return queryNumElements() > 0; }
    void setVolumeStatus(int status) override { m_iStatus = status; }
    int queryVolumeStatus() override { return m_iStatus; }
    void setOrphanCheck(int check) override { m_iMeshState = check; }
    int queryOrphanCheck() override { return m_iMeshState; }
    void removeStrayNodes() override;
    void removeOrphanNodes() override;

    // ---- no frozen volume mesh
    bool isFrozen() override { return false; }
    int queryNumFrozenNodes() override { return 0; }
    int getFrozenNodes(int*, double*) override { return 0; }
    int queryNumFrozenElements() override { return 0; }
    int getFrozenElements(int*, int*, int*, int*) override { return 0; }
    int loadFrozenData() override;
    void reportFrozenStatus(int unused) override;

    // ---- host values
    int queryVolumeSettingA() override { return 0; }
    int queryVolumeSettingB() override { return 3; }
    int queryVolumeSettingPair(int*, int*) override { return 0; }
    int queryElementSize(double* size) override;
    int queryElementShape() override;
    int querySweepType() override;
    int queryElementOrder() override;
    void setVolumeSettingD(int value) override { m_iMeshingIndex = value; }
    void setVolumeRecord(int a, double b, int c, double d, int e, double f) override;
    int queryVolumeSettingD() override { return 0; }
    int queryVolumeRecord(int* a, double* b, int* c, double* d, int* e, double* f) override;

    // ---- sweep source side
    void addSourceFace(IMeshFace* face) override;
    void addTargetFace(IMeshFace* face) override;
    // The layer count and the linking edges found between the old source and
    // target go with them.
    void clearSweepFaces() override
    {
        m_zSourceFaces.clear();
        m_pTargetFace = nullptr;
        m_iNumLayers = 0;
        m_zSideEdges.clear();
    }
    int queryNumSourceFaces() const override { return static_cast<int>(m_zSourceFaces.size()); }
    int getSourceFaces(IMeshFace** out) const override;
    bool isSourceFace(IMeshFace* face) override;
    int queryNumSourceBoundaryEdges() override;
    int getSourceBoundaryEdges(IMeshEdge** out) override;
    int queryNumSourceInteriorEdges() override;
    int getSourceInteriorEdges(IMeshEdge** out) override;
    int queryNumSourceEdges() override;
    int getSourceEdges(IMeshEdge** out) override;
    int queryNumSourceVertices() override;
    int getSourceVertices(IMeshVertex** out) override;
    int getSourceBoundaryLoops(int* numChains, int* chainEnds, IMeshEdge** edges) override;
    bool doSourceAndTargetShareAnEdge() override;

    // ---- sweep target side: one target face, no target-side lists
    IMeshFace* queryTargetFace() override { return m_pTargetFace; }
    bool isTargetFace(IMeshFace* face) override { return face != nullptr && face == m_pTargetFace; }
    int queryNumTargetFaces() override { return 1; }
    int getTargetFaces(IMeshFace** out) override;
    int queryNumTargetBoundaryEdges() override { return 0; }
    int getTargetBoundaryEdges(IMeshEdge**) override { return 0; }
    int queryNumTargetInteriorEdges() override { return 0; }
    int getTargetInteriorEdges(IMeshEdge**) override { return 0; }
    int queryNumTargetEdges() override { return 0; }
    int getTargetEdges(IMeshEdge**) override { return 0; }

    // ---- layers and walls
    int queryNumLayers() override;
    int queryDivisionCount() override;
    int queryNumLinkingEdges() override;
    int getLinkingEdges(IMeshEdge** out) override;
    int queryNumWallFaces() override;
    int getWallFaces(IMeshFace** out) override;
    void setFaceScale(double scale) override;
    double queryFaceScale() override { return m_dFaceScale; }
    void setVolumeFlag(int flag) override { m_iSweepCount = flag; }
    bool hasVolumeFlag() override { return m_iSweepCount > 0; }
    bool hasWallFaceBetweenSourceAndTarget() override;

    // ---- repair support
    bool checkRepairEdges() override;
    bool isRepairVolume() override { return true; }
    int collectRepairFaces() override;
    int queryNumRepairFaces() override { return static_cast<int>(m_zFreeEdges.size()); }
    int getRepairFaces(IMeshEdge** out) override;
    void setRepairFaces(int count, IMeshEdge* const* edges) override;
    int buildRepairTopology() override;
    int queryNumRepairItems() const override { return static_cast<int>(m_zRepairEdges.size()); }
    int getRepairItems(IMeshEdge** out) const override;
    bool queryRepairCondition() override;
    void addValues(int count, const std::int64_t* values) override;
    void clearValues() override { m_zHostIds.clear(); }
    int queryNumValues() override { return static_cast<int>(m_zHostIds.size()); }
    int getValues(std::int64_t* out) override;
    int queryRepairCode() override { return m_iRepairCode; }
    void setRepairCode(int code) override { m_iRepairCode = code; }
    int checkRepairWalls() override;

    // ---- host values and bounding volumes: none
    int queryNumAdditionalPyramidEdges() override { return 0; }
    int getAdditionalPyramidEdges(int*, double*, double*) override { return 0; }
    int getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& out) override;
    bool hasBoundingVolumes() override { return false; }
    // No host operation gives a volume hard points of its own.
    int queryNumHardPoints() override { return 0; }
    int queryHardPoints(int* /*ids*/, double* /*xyz*/, double* /*sizes*/) override { return 0; }

    // ---- own operations
    // Fills the side-edge list: 0, or 1 (list unchanged) without source edges.
    virtual int computeLinkingEdges();
    // The number of sweep layers found from the faces and side edges; 0
    // when fixed side edges disagree.
    virtual int computeNumLayers();
    // The common layer count of frozen wall faces; 0 when there is none.
    virtual int computeNumLayersFromFrozenWalls();
    // Gives every face of the volume the size scale 1.0.
    virtual void resetFaceScales();
    // Empties the repair-edge list (the edges stay in the workspaces).
    void clearRepairEdges() { m_zRepairEdges.clear(); }
    // Releases the face nodes that no element of the volume uses.
    void removeStrayNodesUsingHashTable();

    // ---- the mesh-geometry part: creation through the base leads to the
    // volume's own operations, so what it makes joins the volume's lists.
    INode* createNodeWithIdAtPoint(int id, const double* point) override;
    INode* createNodeAtPoint(const double* point) override;
    INode* createNodeWithId(int id, double x, double y, double z) override;

private:
    std::vector<IMeshEdge*> sourceEdgeList();
    std::vector<IMeshFace*> wallFaceList();

    // Fields in the order of the volume's record.
    int m_iMeshingIndex = -1;
    int m_iRecordP1 = 0;
    int m_iRecordP2 = 0;
    int m_iRecordP3 = 0;
    double m_dRecordP4 = 0.0;
    double m_dRecordP5 = 0.0;
    int m_iStatus = -1;
    int m_iMeshState = -1;
    int m_iElementOrder = 0;
    int m_iElementShape = 0;
    int m_iSweepType = 0;
    double m_dElementSize = 0.0;
    int m_iFrozenState = -1;
    int m_iNumLayers = 0;
    double m_dFaceScale = 1.0;
    int m_iSweepCount = 0;
    int m_iRepairCode = 0;
    double m_dRecordP6 = 0.0;
    TYX::CaeQor::IRepairVolumeSupport* m_pSupport = nullptr;
    std::vector<IMeshFace*> m_zSourceFaces;  // at most one
    IMeshFace* m_pTargetFace = nullptr;
    std::vector<IMeshEdge*> m_zSideEdges;
    std::vector<IMeshEdge*> m_zFreeEdges;
    std::vector<IMeshEdge*> m_zRepairEdges;
    std::vector<std::int64_t> m_zHostIds;
};

#endif
