// One piece of a mesh edge split at some of its points: a light view on
// the stretch of its parent between two mesh vertices.  The parent keeps
// the geometry, the nodes and the host links; most operations go to the
// parent, and those that depend on the position along the edge are limited
// to the piece's parameter range on the parent.  Its id is its 1-based
// index along the parent (shown negated).  Owned by the parent, which
// deletes it through CUtilMeshEdge::deleteSubEdges.
#ifndef CMESHSUBEDGE_H
#define CMESHSUBEDGE_H

#include <vector>

#include "IMeshEdge.h"

class CMeshSubEdge : public IMeshEdge {
public:
    CMeshSubEdge(int index, IMeshVertex* startVertex, IMeshVertex* endVertex);
    ~CMeshSubEdge() override;
    CMeshSubEdge(const CMeshSubEdge&) = delete;
    CMeshSubEdge& operator=(const CMeshSubEdge&) = delete;

    // Identity.
    int queryId() const override { return m_iIndex; }
    int queryAppId() const override;
    int queryDisplayId() override { return -m_iIndex; }

    // Vertices and faces.
    void queryVertices(IMeshVertex** pair) override;
    IMeshVertex* queryFirstVertex(int sense) override { return sense == -1 ? m_pEndVertex : m_pStartVertex; }
    IMeshVertex* queryStartVertex() override { return m_pStartVertex; }
    IMeshVertex* queryLastVertex(int sense) override { return sense == -1 ? m_pStartVertex : m_pEndVertex; }
    IMeshVertex* queryEndVertex() override { return m_pEndVertex; }
    IEdge* queryGeomEdge() override;
    void addFace(IMeshFace* face) override;
    void removeFace(IMeshFace* face) override;
    void bindVertex(IMeshVertex* vertex) override;
    int queryNumFaces() override;
    void queryFaces(std::vector<IMeshFace*>& out) override;
    int getFaces(IMeshFace** out) override;
    bool isEndVertex(const IMeshVertex* vertex) override
    {
        return vertex && (vertex == m_pStartVertex || vertex == m_pEndVertex);
    }

    // Creation and deletion of nodes and elements (on the parent).
    INode* createNodeOnEdgeWithId(int id, const double* xyz) override;
    INode* createNodeOnEdge(const double* xyz) override;
    INode* createHardPointOnEdge(int id, const double* xyz) override;
    ISoftPoint* createSoftPointOnEdge(int id, int type, double t, const double* xyz, const double* size,
                                      double scale) override;
    ISoftPoint* findSoftPoint(int) override { return nullptr; }
    ISoftPoint* attachSoftPoint(int) override { return nullptr; }
    void deleteSoftPoints() override {}
    void deleteSoftPointsOfType(int) override {}
    IElement* createBeamElement(INode* const* pair) override;
    int deleteElements(bool withNodes) override;
    int deleteNodes(bool resetFlag) override;

    // Nodes: the stretch of the parent's node chain between the two end
    // vertices' nodes, in the parent's direction.
    int queryNumOwnNodes() override;
    int getOwnNodes(INode** out) override;
    int copyOwnNodes(INode** out) override;
    void queryOwnNodes(std::vector<INode*>& out) override;
    int queryNumChainNodes() override;
    int getNodeChainOfPartners(bool partners, INode** out) override;
    int getNodeChain(INode** out) override;
    void queryNodeChain(std::vector<INode*>& out) override;
    int queryNumNodes() override;
    int getNodes(INode** out) override;
    int queryNumElements() override { return 0; }
    int getElements(IElement**) override { return 0; }

    // Hard and soft points: the parent's host hard points inside the range.
    int getHostHardPoints(int*, double*) override { return 0; }
    void queryHardPoints(HardPointList& out) override;
    int getHardPointNodes(IHardPoint** out) override;
    int getSoftPoints(ISoftPoint**) override { return 0; }

    // Size control and tessellation (the parent's).
    CurveSizeControl* querySizeControl() override;
    int querySizeControlOption() override;
    int queryNumTessPoints() override;
    int getTessPoints(int* ids, double* xyz) override;
    int getTessParameters(double* t) override;
    int getTessPointsAtTolerance(double* xyz) override;
    int getSurfCurvatureAtTessPoints(double*) override { return 0; }
    int refineSampling(int*, double**, double**) override { return 0; }

    // Grading points (the parent's).
    int queryNumGradingPoints() override;
    int getGradingPositions(double* out) override;
    int getGradingSizes(double* out) override;
    int setNumGradingPoints(int* count) override;
    int setGradingPositions(int* count, const double* values) override;
    int setGradingSizes(int* count, const double* values) override;

    // Master, slave and super edges: link kinds and super edges are the
    // parent's, the master and slave pieces the piece's own.
    bool isNodeCopySlave() override;
    bool isNodeSharingSlave() override;
    int queryNumSuperEdges() override;
    int getSuperEdges(ISuperMeshEdge** out) override;
    void addSuperEdge(ISuperMeshEdge* superEdge) override;
    bool hasSlaveEdge() override;
    bool hasMasterEdge() override;
    IMeshEdge* queryMasterEdge() override { return m_pMasterEdge; }
    IMeshEdge* querySlaveEdge() override { return m_pSlaveEdge; }
    int setMasterEdge(IMeshEdge* master) override;
    int setSlaveEdge(IMeshEdge* slave) override;

    // Tessellation ids, short edges and matches.
    int getTessPointIds(int* ids) override;
    int processTinyTopoFeature() override { return 0; }
    void setShortEdgeStatus(int) override {}
    int queryShortEdgeStatus() const override { return 0; }
    bool queryPairedEdge(IMeshEdge**, bool*) override { return false; }
    bool queryMatchEdge(IMeshEdge**, bool*, int*) override { return false; }
    int queryGeomEdgeA() override;
    bool queryGeomEdgeB() override;
    int computeEndSizes(double* out) override;
    double queryMaxSegmentRatio() override { return 0.0; }
    void sortNodes() override;
    bool isOnCylindricalFace() override { return false; }
    void setSlaveKind(int) override {}
    double queryCurvatureRadius(double t) override;
    void clearSuperEdges() override;
    int queryNumSubEdges() override { return 1; }
    int getSubEdges(IMeshEdge**) override { return 0; }

    // Interval marks, host point sets, marks and requests.
    int queryIntervalMark() override { return 0; }
    void setIntervalMark(int) override {}
    void resetIntervalState() override {}
    int queryNumHostEdgePoints() override;
    int getHostEdgePoints(double* first, double* second) override;
    int queryFallbackSize(double* out) override { return queryMeanFaceSize(out); }
    int queryUniformSpacing() override { return 0; }
    int isOnFilletFace() override { return 0; }
    void setUniformSpacing(int) override {}
    bool hasNoFaces() override { return false; }
    int queryMeanFaceSize(double* out) override;
    int getHardPointsOnEdge(int* n, double** xyz, double** t, int** ids) override;
    int getSoftPointsOnEdge(int*, double**, double**, int**) override { return 0; }
    int getEdgePoints(int* n, double** xyz, double** t, int** ids, int** kinds) override;
    int getHostEdgePointSet(int*, double**, void*, double**) override { return 0; }
    int computeGradedIntervals() override { return m_iNumIntervals; }
    void setEdgeMark() override {}
    bool hasEdgeMark() override { return false; }
    int isCollapsible() override { return 0; }
    bool isCurvatureDominated() override { return false; }
    void setCurvatureDominated() override {}
    void refreshFaceSizes() override;
    int markFacesForSmartSize() override;
    int queryRequestedNodeCount() override { return m_iRequestedNodeCount; }
    void requestNodeCount(int* count) override;
    void setRequestedNodeCount(int) override {}
    void setParentEdge(IMeshEdge* parent) override { m_pParent = parent; }
    IMeshEdge* queryParentEdge() override { return m_pParent; }
    void setSubEdgeValue(int value) override { m_iSubEdgeValue = value; }
    int querySubEdgeValue() override { return m_iSubEdgeValue; }
    double queryLength() override;

    // Element order and size.
    int queryElementOrder() override;
    int queryFrozenElementOrder() override;
    double queryHostElementSize() override { return m_dElementSize; }
    void offerElementSize(double size) override;
    void setElementSize(double size) override { m_dElementSize = size; }
    double queryElementSize() override;
    bool queryMeshControl(qorMeshControlRecord*) override { return false; }
    int queryNumMatchDefinitions() override { return 0; }
    int queryMatchDefinitions(std::vector<TYX::CaeQor::qorFreeMatchDefinition>&) override { return 0; }

    // Frozen data.
    bool isFrozen() override;
    bool hasFixedIntervals() override;
    bool hasLockedSegment(int, INode* const*) override { return false; }
    void setFrozen() override { m_bFrozen = 1; }
    void resetFrozenStatus() override { m_bFrozen = 0; }
    bool isFrozenDataLoaded() override { return m_bLoaded != 0; }
    void setFrozenDataLoaded(bool loaded) override { m_bLoaded = loaded ? 1 : 0; }
    bool isFrozenThroughMating() override { return false; }
    int loadFrozenDataSection(int, const int*, const double*) override { return 0; }
    int loadFrozenData() override { return 0; }

    // Intervals and points.
    void setFixedIntervals(int* count) override;
    int computeIntervals(int* count) override;
    int queryIntervals() override { return m_iNumIntervals; }
    void raiseIntervals(int* count) override;
    void resetIntervals(bool force) override;
    int queryNumHostHardPoints() override;
    int queryNumSoftPoints() override { return 0; }
    int projectPointOnEdge(const double* p, double* closest, double* t, double* dist, bool withVertices) override;
    bool isClosed() override { return m_pStartVertex == m_pEndVertex; }
    void setAuxCount(int count) override;
    int queryAuxCount() override;
    void queryParameterRange(double* range) override;
    int queryNumLockedNodePairs() override;
    int getLockedNodePairs(int* pairs) override;
    int queryNumFrozenKeyNodes() override;
    int getFrozenKeyNodes(INode** out) override;
    int setSubEdgeIntervals(int count, const int* values) override;
    int getSubEdgeIntervals(int count, int* out) override;
    double queryGeomEdgeF() override;

    // Auxiliary links and host attributes.
    void setRepairPartner(IMeshEdge* edge) override { m_pRepairPartner = edge; }
    IMeshEdge* queryRepairPartner() override { return m_pRepairPartner; }
    bool isRepairEdge() const override { return false; }
    void setAuxObject(IMeshEdge*) override {}
    IMeshEdge* queryAuxObject() override { return nullptr; }
    bool isSweepDirectionEdge() override;
    bool hasHostElementSize() override;
    void setHostSizeState(int) override {}
    bool isLibrarySized() override { return false; }
    int queryNumFaceRecords() override { return 0; }
    int getFaceRecordFaces(int*) override { return 0; }
    int getFaceRecordFlags(unsigned char*) override { return 0; }
    int getFaceRecordInts(int*) override { return 0; }
    int getFaceRecordValues(double* out) override;
    double queryHostEdgeSize() override;
    void loadFaceUseRecords() override {}
    int queryHostIntervals() override;
    double queryHostEdgeValue() override;
    double queryHostSize() override;
    bool queryHostEdgeFlag() override;
    bool queryHostEdgeFlagWithValue(int* value) override;
    bool isUsedByFace(const IMeshFace*) override { return false; }
    bool hasCoincidentEnds() override;
    double queryMinAdjacentFaceSize() override;
    bool isVirtual() override { return false; }
    bool isSubEdge() override { return true; }
    int meshRidgeCurve() override { return 0; }
    bool queryHostFlagA() override { return false; }
    bool queryHostFlagB() override { return false; }
    int getEdgeSettings(int*, void*, void*, int*) override { return 0; }
    int queryPointAtParameter(double t, double* xyz) override;

    // Flags and remaining operations.
    void addEdgeFlags(int bits) override { m_iEdgeFlags |= bits; }
    int queryEdgeFlags() const override { return m_iEdgeFlags; }
    void setSplitParameter(double t) override { m_dSplitParameter = t; }
    double querySplitParameter() override { return m_dSplitParameter; }
    int queryBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& out) override;
    bool hasBoundingVolumes() override;
    void setSideMark(int) override {}
    bool hasSideMark() override;
    bool hasFaceMark() override;
    void setFaceMark(int) override {}
    // Strip marks of a narrow strip face's free edges.
    void setStripEdge(int mark) override { m_iStripEdgeMark = mark; }
    bool isStripEdge() override { return m_iStripEdgeMark > 0; }
    void setStripRecordEdge(int mark) override { m_iStripRecordMark = mark; }
    bool isStripRecordEdge() override { return m_iStripRecordMark > 0; }
    void setGeomAnswer() override;
    bool queryGeomAnswer() override;
    bool queryGeomEdgeG(int value) override;
    void releaseVector(std::vector<INode*>& vector) override { std::vector<INode*>().swap(vector); }
    int getStoredParameters(double*) override { return 0; }
    bool getEdgeSettingsEx(int, void*, void*, void*, void*) override { return false; }
    void setMeshTouched() override { m_bTouched = 1; }
    void clearMeshTouched() override { m_bTouched = 0; }
    void setBoxSide(int) override {}
    bool isBoxSide() override { return false; }
    void setStartVertex(IMeshVertex* vertex) override;
    void setEndVertex(IMeshVertex* vertex) override;

    // Projects count points onto the piece (the first and last may fall
    // ahead of or past the parent's ends when the piece reaches them);
    // throws CMeshEdge_ProjectPoint_Warnings or CMeshEdge_ProjectPoint_Errors
    // (CMeshEdgeProjectPoint.h).
    virtual void projectPoint(int count, const double (*in)[3], double (*closest)[3], double* t, double* dist);
    // Fixes the piece's range on the parent.
    virtual void setParameterRange(const double* range);

    bool isMeshTouched() const { return m_bTouched != 0; }
    bool queryFrozenFlag() const { return m_bFrozen != 0; }

private:
    // Strip marks (see setStripEdge).
    int m_iStripEdgeMark = 0;
    int m_iStripRecordMark = 0;
    // The parent; a piece without one cannot answer (code 18 thrown).
    IMeshEdge& parent() const;
    // The parent's parameter of an end vertex: its node's when that lies on
    // the parent, else the projection of its position.
    double parentParameterOf(IMeshVertex* vertex);
    // The parent's sorted host hard points strictly inside the range; the
    // arrays (system allocator) are freed and nulled when none remains.
    int hardPointsInRange(int* n, double** xyz, double** t, int** ids);
    // The parent's points at the two ends of the range.
    void rangeEndPoints(const double range[2], double* first, double* last);

    int m_iIndex;
    int m_iEdgeFlags = 0;
    IMeshEdge* m_pParent = nullptr;
    IMeshEdge* m_pRepairPartner = nullptr;
    int m_iSubEdgeValue = 0;
    IMeshVertex* m_pStartVertex;
    IMeshVertex* m_pEndVertex;
    int m_iNumIntervals = 0;
    int m_iRequestedNodeCount = -1;
    double m_adRange[2] = {-1.0, -1.0};
    double m_dElementSize = 0.0;
    double m_dSplitParameter = -1.0;
    std::vector<IMeshFace*> m_zFaces;
    IMeshEdge* m_pMasterEdge = nullptr;
    IMeshEdge* m_pSlaveEdge = nullptr;
    unsigned char m_bLoaded = 0;
    unsigned char m_bFrozen = 0;
    unsigned char m_bTouched = 0;

public:
    // A sub-edge is never paired across a sweep.
    void setPairedEdge(IMeshEdge* /*edge*/) override {}
    // The host gives sections for its own edges only.
    int queryNumSections() override { return 0; }
    int querySections(std::vector<QOR_TzEdgeSection>* /*out*/) override { return 0; }
    // The host has no question for the face constraints of its edges.
    bool queryHostFaceConstraint(int /*faceAppId*/) override { return false; }
    void clearEdgeMark() override {}
    void resetSplitState() override { m_dSplitParameter = -1.0; }
};

#endif
