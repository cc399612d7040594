// The mesh volume over one host volume: its interior nodes and solid
// elements, the faces that bound it, the host's answers about it (asked once
// where they are kept), the sweep description that the hex-sweep mesher
// fills in and reads (source, target and wall faces, linking edges, layer
// count), the frozen volume mesh and the orphan-node passes, and its
// bounding-volume mesh controls.  Made by the mesh-geometry factory, which
// adds the faces right after construction; owned by the mesh database.
#ifndef CMESHVOLUME_H
#define CMESHVOLUME_H

#include <cstdint>
#include <vector>

#include "AMeshVolume.h"
#include "qor/qor_supports.h"
#include "qor/qor_values.h"

class IVolume;

class CMeshVolume : public AMeshVolume {
public:
    CMeshVolume(int id, TYX::CaeQor::IMeshVolumeSupport* support, IVolume* geomVolume);
    ~CMeshVolume() override;
    CMeshVolume(const CMeshVolume&) = delete;
    CMeshVolume& operator=(const CMeshVolume&) = delete;

    // ---- identity
    int queryAppId() const override;
    int queryDisplayId() override;

    // ---- creation (the base creation operations lead here too)
    INode* createNodeWithId(int id, const double* point) override;
    size_t createNodes(size_t count, const double* xyz, INode** out) override;
    INode* createNode(double x, double y, double z) override;
    IHardPoint* createHardPoint(int hardPointId, const double* point) override;
    int deleteMesh() override;

    // ---- nodes and elements
    int queryNumMeshNodes() override;
    int getMeshNodes(INode** out) override;

    // ---- host forwards, faces, status and switches
    double queryOmegaWeight(double defaultValue) override;
    double queryGradation() override;
    double queryMaxEdgeSize() override;
    void addFace(IMeshFace* face) override;
    bool hasFace(IMeshFace* face) override;
    IVolume* queryGeomVolume() override { return m_pGeomVolume; }
    bool isMeshed() override { return !m_zElements.empty(); }
    void setVolumeStatus(int status) override { m_iStatus = status; }
    int queryVolumeStatus() override { return m_iStatus; }
    void setOrphanCheck(int check) override { m_iOrphanCheck = check; }
    int queryOrphanCheck() override { return m_iOrphanCheck; }
    void removeStrayNodes() override;
    void removeOrphanNodes() override;

    // ---- frozen volume mesh
    bool isFrozen() override;
    int queryNumFrozenNodes() override;
    int getFrozenNodes(int* labels, double* xyz) override;
    int queryNumFrozenElements() override;
    int getFrozenElements(int* ids, int* nodeCounts, int* labels, int* order) override;
    int loadFrozenData() override;
    void reportFrozenStatus(int unused) override;

    // ---- host values
    int queryVolumeSettingA() override;
    int queryVolumeSettingB() override;
    int queryVolumeSettingPair(int* first, int* second) override;
    int queryElementSize(double* size) override;
    int queryElementShape() override;
    int querySweepType() override;
    int queryElementOrder() override;
    void setVolumeSettingD(int value) override { m_iLocalSettingD = value; }
    void setVolumeRecord(int a, double b, int c, double d, int e, double f) override;
    int queryVolumeSettingD() override;
    int queryVolumeRecord(int* a, double* b, int* c, double* d, int* e, double* f) override;

    // ---- sweep source side
    void addSourceFace(IMeshFace* face) override;
    void addTargetFace(IMeshFace* face) override;
    void clearSweepFaces() override
    {
        m_zSourceFaces.clear();
        m_zTargetFaces.clear();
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

    // ---- sweep target side
    IMeshFace* queryTargetFace() override;
    bool isTargetFace(IMeshFace* face) override;
    int queryNumTargetFaces() override { return static_cast<int>(m_zTargetFaces.size()); }
    int getTargetFaces(IMeshFace** out) override;
    int queryNumTargetBoundaryEdges() override;
    int getTargetBoundaryEdges(IMeshEdge** out) override;
    int queryNumTargetInteriorEdges() override;
    int getTargetInteriorEdges(IMeshEdge** out) override;
    int queryNumTargetEdges() override;
    int getTargetEdges(IMeshEdge** out) override;

    // ---- layers and walls
    int queryNumLayers() override;
    int queryDivisionCount() override;
    int queryNumLinkingEdges() override;
    int getLinkingEdges(IMeshEdge** out) override;
    int queryNumWallFaces() override;
    int getWallFaces(IMeshFace** out) override;
    void setFaceScale(double scale) override;
    double queryFaceScale() override { return m_dFaceScale; }
    void setVolumeFlag(int flag) override { m_iVolumeFlag = flag; }
    bool hasVolumeFlag() override { return m_iVolumeFlag > 0; }
    bool hasWallFaceBetweenSourceAndTarget() override;

    // ---- repair support: a plain volume answers fixed values
    bool checkRepairEdges() override { return true; }
    bool isRepairVolume() override { return false; }
    int collectRepairFaces() override { return 0; }
    int queryNumRepairFaces() override { return 0; }
    int getRepairFaces(IMeshEdge**) override { return 0; }
    void setRepairFaces(int, IMeshEdge* const*) override {}
    int buildRepairTopology() override { return 0; }
    int queryNumRepairItems() const override { return 0; }
    int getRepairItems(IMeshEdge**) const override { return 0; }
    bool queryRepairCondition() override { return false; }
    void addValues(int count, const std::int64_t* values) override;
    void clearValues() override { m_zValues.clear(); }
    int queryNumValues() override { return static_cast<int>(m_zValues.size()); }
    int getValues(std::int64_t* out) override;
    int queryRepairCode() override { return 0; }
    void setRepairCode(int) override {}
    int checkRepairWalls() override { return 0; }

    // ---- host values and bounding volumes
    int queryNumAdditionalPyramidEdges() override;
    int getAdditionalPyramidEdges(int* ids, double* xyz, double* values) override;
    int getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& out) override;
    bool hasBoundingVolumes() override;
    // No host operation gives a volume hard points of its own.
    int queryNumHardPoints() override { return 0; }
    int queryHardPoints(int* /*ids*/, double* /*xyz*/, double* /*sizes*/) override { return 0; }

    // ---- own operations
    virtual int reservedOperationA() { return 0; }
    virtual int reservedOperationB() { return 0; }
    // Fills the linking-edge list: 0, or 1 when a side has no edges.
    virtual int computeLinkingEdges();
    // The number of sweep layers; 0 when no valid count was found.
    virtual int computeNumLayers();
    virtual int computeNumLayersFromFrozenWalls();
    // Gives every face of the volume the size scale 1.0.
    virtual void resetFaceScales();

    // ---- the mesh-geometry part: creation through the base leads to the
    // volume's own operations, so what it makes joins the volume's lists.
    INode* createNodeWithIdAtPoint(int id, const double* point) override;
    INode* createNodeAtPoint(const double* point) override;
    INode* createNodeWithId(int id, double x, double y, double z) override;

    // The orphan pass over a hash table of the nodes the volume's elements use.
    void removeStrayNodesUsingHashTable();

private:
    void loadBoundingVolumes();
    TYX::CaeQor::IMeshVolumeSupport* support() const { return m_pSupport; }

    // Fields in the order of the volume's record.
    int m_iLocalSettingD = -1;
    int m_iRecordA = 0;
    int m_iRecordC = 0;
    int m_iRecordE = 0;
    double m_dRecordB = 0.0;
    double m_dRecordD = 0.0;
    int m_iStatus = -1;
    int m_iOrphanCheck = -1;
    int m_iElementOrder = 0;
    int m_iElementShape = 0;
    int m_iSweepType = 0;
    double m_dElementSize = 0.0;
    int m_iFrozenState = -1;
    int m_iNumLayers = 0;
    double m_dFaceScale = 1.0;
    int m_iVolumeFlag = 0;
    double m_dRecordF = 0.0;
    TYX::CaeQor::IMeshVolumeSupport* m_pSupport = nullptr;
    IVolume* m_pGeomVolume = nullptr;
    std::vector<IMeshFace*> m_zSourceFaces;  // by address
    std::vector<IMeshFace*> m_zTargetFaces;  // by face id
    std::vector<IMeshEdge*> m_zLinkingEdges;
    std::vector<std::int64_t> m_zValues;
    unsigned char m_bBoundingVolumesLoaded = 0;
    std::vector<TYX::CaeQor::qorBoundingVolumeData> m_zBoundingVolumes;


    // Sweep layers: the frozen-wall count without the failure guard.
    int numLayersFromFrozenWalls();
};

#endif
