// The meshing object of one host edge: its vertices and faces, its own
// nodes and beam elements, size control, element size, master/slave links,
// short-edge status, super-edge and sub-edge membership, and the host's
// answers about the edge, each asked once where it is kept.  Every host
// question goes through the mesh-edge support with the edge's host id.
// Made by the mesh-geometry factory and owned by the mesh database.
#ifndef CMESHEDGE_H
#define CMESHEDGE_H

#include <algorithm>
#include <vector>

#include "qorEdgeGradingPoints.h"
#include "AMeshGeometry.h"
#include "IMeshEdge.h"
#include "qor/qor_supports.h"
#include "qor/qor_values.h"

class CMeshEdge : public IMeshEdge, public AMeshGeometry {
public:
    // Edge flag bits.
    static constexpr int kFrozenFlag = 16;
    static constexpr int kMatchFoundFlag = 0x400000;

    CMeshEdge(int id, TYX::CaeQor::IMeshEdgeSupport* meshEdgeSupport, TYX::CaeQor::IPatchSupport* patchSupport,
              IEdge* geomEdge, IMeshVertex* startVertex, IMeshVertex* endVertex);
    ~CMeshEdge() override;
    CMeshEdge(const CMeshEdge&) = delete;
    CMeshEdge& operator=(const CMeshEdge&) = delete;

    // Identity.
    int queryId() const override { return ATopology::queryId(); }
    int queryAppId() const override;
    int queryDisplayId() override;

    // Vertices and faces.
    void queryVertices(IMeshVertex** pair) override;
    IMeshVertex* queryFirstVertex(int sense) override;
    IMeshVertex* queryStartVertex() override { return m_pStartVertex; }
    IMeshVertex* queryLastVertex(int sense) override;
    IMeshVertex* queryEndVertex() override { return m_pEndVertex; }
    IEdge* queryGeomEdge() override { return m_pGeomEdge; }
    void addFace(IMeshFace* face) override;
    void removeFace(IMeshFace* face) override;
    void bindVertex(IMeshVertex* vertex) override;
    int queryNumFaces() override { return queryNumUses(); }
    void queryFaces(std::vector<IMeshFace*>& out) override;
    int getFaces(IMeshFace** out) override;
    bool isEndVertex(const IMeshVertex* vertex) override;

    // Size control and tessellation.
    CurveSizeControl* querySizeControl() override { return m_pSizeControl; }
    int querySizeControlOption() override;
    int queryNumTessPoints() override;
    int getTessPoints(int* ids, double* xyz) override;
    int getTessParameters(double* t) override;
    int getTessPointIds(int* ids) override;

    // Links (master, slave, super edges, sub-edges, host pairs and matches).
    bool isNodeCopySlave() override { return hasMasterEdge() && m_iSlaveKind == 1; }
    bool isNodeSharingSlave() override { return hasMasterEdge() && m_iSlaveKind == 0; }
    int queryNumSuperEdges() override { return static_cast<int>(m_zSuperEdges.size()); }
    int getSuperEdges(ISuperMeshEdge** out) override;
    void addSuperEdge(ISuperMeshEdge* superEdge) override { m_zSuperEdges.push_back(superEdge); }
    bool hasSlaveEdge() override { return m_pSlaveEdge != nullptr; }
    bool hasMasterEdge() override { return m_pMasterEdge != nullptr; }
    IMeshEdge* queryMasterEdge() override { return m_pMasterEdge; }
    IMeshEdge* querySlaveEdge() override { return m_pSlaveEdge; }
    int setMasterEdge(IMeshEdge* master) override;
    int setSlaveEdge(IMeshEdge* slave) override;
    void setSlaveKind(int kind) override;
    void clearSuperEdges() override { m_zSuperEdges.clear(); }
    int queryNumSubEdges() override;
    int getSubEdges(IMeshEdge** out) override;
    bool queryPairedEdge(IMeshEdge** out, bool* flag) override;
    bool queryMatchEdge(IMeshEdge** out, bool* flag, int* extra) override;
    int querySlaveKind() const { return m_iSlaveKind; }

    // Short edges.
    int queryShortEdgeStatus() const override { return m_iShortEdgeStatus; }

    // Geometry forwarders.
    int queryGeomEdgeA() override;
    bool queryGeomEdgeB() override;
    double queryCurvatureRadius(double t) override;
    double queryGeomEdgeF() override;
    bool queryGeomEdgeG(int value) override;
    bool isOnCylindricalFace() override;

    // Marks, host point sets and requests.
    int queryIntervalMark() override { return m_iIntervalMark; }
    void setIntervalMark(int mark) override { m_iIntervalMark = mark; }
    void resetIntervalState() override;
    int queryNumHostEdgePoints() override;
    int getHostEdgePoints(double* first, double* second) override;
    int queryFallbackSize(double* out) override { return queryMeanFaceSize(out); }
    int queryUniformSpacing() override { return m_iUniformSpacing; }
    int isOnFilletFace() override;
    void setUniformSpacing(int value) override { m_iUniformSpacing = value; }
    bool hasNoFaces() override { return queryNumFaces() <= 0; }
    int queryMeanFaceSize(double* out) override;
    int getHostEdgePointSet(int* n, double** first, void* unused, double** second) override;
    void setEdgeMark() override { m_iEdgeMark = 1; }
    bool hasEdgeMark() override { return m_iEdgeMark == 1; }
    int isCollapsible() override;
    bool isCurvatureDominated() override { return m_bCurvatureDominated != 0; }
    void setCurvatureDominated() override { m_bCurvatureDominated = 1; }
    // The faces of the edge that have not yet triggered a smart-size remesh
    // check whether they should.
    void refreshFaceSizes() override;
    int markFacesForSmartSize() override;
    int queryRequestedNodeCount() override { return m_iRequestedNodeCount; }
    void requestNodeCount(int* count) override;
    void setRequestedNodeCount(int count) override { m_iRequestedNodeCount = count; }
    void setParentEdge(IMeshEdge*) override {}
    IMeshEdge* queryParentEdge() override { return this; }
    void setSubEdgeValue(int) override {}
    int querySubEdgeValue() override { return 0; }
    double queryLength() override;

    // Element order and size.
    int queryElementOrder() override;
    double queryHostElementSize() override;
    void offerElementSize(double size) override;
    void setElementSize(double size) override;
    double queryElementSize() override;
    bool queryMeshControl(qorMeshControlRecord* out) override;
    int queryNumMatchDefinitions() override;
    int queryMatchDefinitions(std::vector<TYX::CaeQor::qorFreeMatchDefinition>& out) override;

    // Frozen status and the loaded flag.
    bool isFrozen() override;
    void setFrozen() override;
    void resetFrozenStatus() override { m_iFrozen = 0; }
    bool isFrozenDataLoaded() override;
    void setFrozenDataLoaded(bool loaded) override;

    bool isClosed() override;
    void setAuxCount(int count) override;
    int queryAuxCount() override { return m_iAuxCount; }
    void queryParameterRange(double* range) override;

    // Auxiliary links and host attributes.
    void setRepairPartner(IMeshEdge* edge) override { m_pRepairPartner = edge; }
    IMeshEdge* queryRepairPartner() override { return m_pRepairPartner; }
    void setAuxObject(IMeshEdge* edge) override { m_pAuxObject = edge; }
    IMeshEdge* queryAuxObject() override { return m_pAuxObject; }
    bool isSweepDirectionEdge() override;
    void setPairedEdge(IMeshEdge* edge) override { m_pSweepPairedEdge = edge; }
    // The edge recorded by setPairedEdge, or null.
    IMeshEdge* querySweepPairedEdge() const { return m_pSweepPairedEdge; }
    bool hasHostElementSize() override;
    void setHostSizeState(int state) override { m_iHostSizeState = state; }
    bool isLibrarySized() override { return m_iHostSizeState == 2; }
    int queryNumFaceRecords() override;
    int getFaceRecordFaces(int* ids) override;
    int getFaceRecordFlags(unsigned char* out) override;
    int getFaceRecordInts(int* out) override;
    int getFaceRecordValues(double* out) override;
    double queryHostEdgeSize() override;
    void loadFaceUseRecords() override;
    int queryHostIntervals() override;
    double queryHostEdgeValue() override;
    double queryHostSize() override;
    bool queryHostEdgeFlag() override;
    bool queryHostEdgeFlagWithValue(int* value) override;
    bool isUsedByFace(const IMeshFace* face) override;
    bool hasCoincidentEnds() override { return false; }
    double queryMinAdjacentFaceSize() override;
    bool isVirtual() override { return false; }
    bool isSubEdge() override { return false; }
    int meshRidgeCurve() override { return 0; }
    bool queryHostFlagA() override;
    bool queryHostFlagB() override;
    int getEdgeSettings(int* first, void* second, void* third, int* fourth) override;
    int queryPointAtParameter(double t, double* xyz) override;

    // Flags and remaining operations.
    void addEdgeFlags(int bits) override { m_iEdgeFlags |= bits; }
    int queryEdgeFlags() const override { return m_iEdgeFlags; }
    void setSplitParameter(double) override {}
    double querySplitParameter() override { return -1.0; }
    int queryBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& out) override;
    bool hasBoundingVolumes() override;
    void setSideMark(int mark) override { m_iSideMark = mark; }
    bool hasSideMark() override { return m_iSideMark > 0; }
    bool hasFaceMark() override { return m_iFaceMark > 0; }
    void setFaceMark(int mark) override { m_iFaceMark = mark; }
    // Strip marks of a narrow strip face's free edges.
    void setStripEdge(int mark) override { m_iStripEdgeMark = mark; }
    bool isStripEdge() override { return m_iStripEdgeMark > 0; }
    void setStripRecordEdge(int mark) override { m_iStripRecordMark = mark; }
    bool isStripRecordEdge() override { return m_iStripRecordMark > 0; }
    void setGeomAnswer() override { m_iGeomAnswer = 1; }
    bool queryGeomAnswer() override;
    void releaseVector(std::vector<INode*>& vector) override { std::vector<INode*>().swap(vector); }
    int getStoredParameters(double*) override { return 0; }
    bool getEdgeSettingsEx(int callerValue, void* first, void* second, void* third, void* fourth) override;
    void setMeshTouched() override { m_bMeshTouched = 1; }
    void clearMeshTouched() override { m_bMeshTouched = 0; }
    bool isMeshTouched() const { return m_bMeshTouched != 0; }
    void setBoxSide(int) override {}
    bool isBoxSide() override { return false; }
    void setStartVertex(IMeshVertex* vertex) override;
    void setEndVertex(IMeshVertex* vertex) override;

    // Beyond the interface.
    IEdge* queryGeomEdgeOfMesh() { return m_pGeomEdge; }
    double queryGeomEdgeC();
    int queryGeomEdgeD();
    int queryGeomEdgeE(double* tangents);
    int queryNumFrozenNodes();
    int getFrozenNodes(int* nodeIds, double* xyz, double* parameters, int* order);
    bool hasFrozenFace();
    void addNode(INode* node) { m_zNodes.push_back(node); }

    // Mesh-geometry part: new nodes and beams become the edge's own.
    int removeNode(INode* node) override;
    int removeElement(IElement* element) override;
    IElement* createBeam(INode* const* nodes) override;
    INode* createNodeWithIdAtPoint(int id, const double* point) override;
    INode* createNodeAtPoint(const double* point) override;
    IHardPoint* createHardPoint(int hardPointId, const double* point) override;
    int deleteNode(INode* node) override;
    int deleteElement(IElement* element) override;
    INode* createDropMidNode(const double* point) override;
    IHardPoint* createHardPointWithIds(int hardPointId, int nodeId, const double* point) override;

    // Node lists, node chains, node creation and deletion, locked node pairs.
    // [nodes: public]
    // Creation on the edge: the new node becomes the edge's own.
    INode* createNodeOnEdgeWithId(int id, const double* xyz) override;
    INode* createNodeOnEdge(const double* xyz) override;
    INode* createHardPointOnEdge(int id, const double* xyz) override;
    ISoftPoint* findSoftPoint(int id) override;
    ISoftPoint* attachSoftPoint(int id) override;
    void deleteSoftPoints() override;
    void deleteSoftPointsOfType(int type) override;
    IElement* createBeamElement(INode* const* pair) override;
    int deleteElements(bool withNodes) override;
    int deleteNodes(bool resetFlag) override;

    // Own nodes, node chains, elements.
    // The own list's size, null entries included; for a node-sharing slave
    // at least its master's count, as getOwnNodes hands out the master's.
    int queryNumOwnNodes() override;
    int getOwnNodes(INode** out) override;
    int copyOwnNodes(INode** out) override;
    void queryOwnNodes(std::vector<INode*>& out) override;
    int queryNumChainNodes() override;
    int getNodeChainOfPartners(bool partners, INode** out) override;
    int getNodeChain(INode** out) override;
    void queryNodeChain(std::vector<INode*>& out) override;
    using AMeshGeometry::queryNumNodes;
    int queryNumNodes() override { return getNodes(nullptr); }
    int getNodes(INode** out) override;
    int queryNumElements() override { return static_cast<int>(m_zElements.size()); }
    int getElements(IElement** out) override;
    // The own nodes in order of their edge parameter.
    void sortNodes() override;

    int queryNumLockedNodePairs() override;
    int getLockedNodePairs(int* pairs) override;
    int queryNumFrozenKeyNodes() override { return getFrozenKeyNodes(nullptr); }
    int getFrozenKeyNodes(INode** out) override;

    // Deletes one own node without the side effects of removing the last
    // own node (deleteNode has them): the node leaves the list, is released
    // through deleteNode and freed.  When the node cannot go it keeps its
    // place in the list and the refusal (non-zero) is answered.
    int deleteOwnNode(INode* node);
    // Where a host hard point at xyz lies on the edge: its parameter *t (its
    // projection on the tessellation) and, when the point lies off the edge
    // (farther than the facet tolerance or a millionth of the length), the
    // curve's point nearest to it in onCurve, with *t its parameter (the
    // geometry's own projection when it gives one); true then.
    bool placeHardPointOnCurve(const double* xyz, double* t, double* onCurve);
    // Releases the edge's own nodes that are not among `kept` (sorted by
    // address) and that nothing uses; the number released.  In one pass
    // over the node list, whatever their number.
    int releaseNodesNotIn(const std::vector<INode*>& kept);
    // [/nodes: public]

    // Hard and soft points, point projection, curvature, sampling, segment ratio.
    // [points: public]
    // Host hard points and the edge's hard and soft points.
    int queryNumHostHardPoints() override;
    int getHostHardPoints(int* ids, double* xyz) override;
    void queryHardPoints(HardPointList& out) override;
    int getHardPointNodes(IHardPoint** out) override;
    int queryNumSoftPoints() override;
    int getSoftPoints(ISoftPoint** out) override;
    ISoftPoint* createSoftPointOnEdge(int id, int type, double t, const double* xyz, const double* size,
                                      double scale) override;
    int getHardPointsOnEdge(int* n, double** xyz, double** t, int** ids) override;
    int getSoftPointsOnEdge(int* n, double** xyz, double** t, int** ids) override;
    int getEdgePoints(int* n, double** xyz, double** t, int** ids, int** kinds) override;

    // Projection onto the tessellation, curvature, sampling, segment ratio.
    // Projects count points in order along the edge (the first and last may
    // fall onto the ends); throws CMeshEdge_ProjectPoint_Warnings or
    // CMeshEdge_ProjectPoint_Errors (CMeshEdgeProjectPoint.h).
    virtual void projectPoint(int count, const double (*in)[3], double (*closest)[3], double* t, double* dist);
    int projectPointOnEdge(const double* p, double* closest, double* t, double* dist, bool withVertices) override;
    int getSurfCurvatureAtTessPoints(double* values) override;
    int refineSampling(int* count, double** t, double** sizes) override;
    double queryMaxSegmentRatio() override;
    // [/points: public]

    // Tiny topological features and short-edge status.
    // [tiny: public]
    // 1 when the edge is a tiny topological feature (flagged, or its
    // vertices already share one node), else 0.
    int processTinyTopoFeature() override;
    // -1 unmarked, 0 not short, 1 tiny (collapsed), 2 never collapsible.
    // Leaving 1 undoes the collapse where the faces around it allow.
    void setShortEdgeStatus(int status) override;
    // A tiny edge some face of which is meshed or frozen.
    bool isTinyEdgeInUse();
    // [/tiny: public]

    // Interval counts, grading points, end sizes.
    // [intervals: public]
    int queryIntervals() override;
    int computeIntervals(int* count) override;
    void raiseIntervals(int* count) override;
    void setFixedIntervals(int* count) override;
    bool hasFixedIntervals() override { return m_iFixedIntervals > 0; }
    void resetIntervals(bool force) override;
    int setSubEdgeIntervals(int count, const int* values) override;
    int getSubEdgeIntervals(int count, int* out) override;
    // Grading points: positions along the edge and the sizes there.  A new
    // point count releases arrays made for another count.
    int setNumGradingPoints(int* count) override;
    int setGradingPositions(int* count, const double* values) override;
    int setGradingSizes(int* count, const double* values) override;
    int queryNumGradingPoints() override { return m_zGradingPoints.queryCount(); }
    int getGradingPositions(double* out) override;
    int getGradingSizes(double* out) override;
    int computeEndSizes(double* out) override;
    int computeGradedIntervals() override;
    // [/intervals: public]

    // Frozen data loading and locked element edges.
    // [frozen: public]
    int queryFrozenElementOrder() override;
    bool hasLockedSegment(int count, INode* const* nodes) override;
    bool isFrozenThroughMating() override;
    // Creates the nodes of one stretch of frozen nodes that runs between
    // the edge's vertices (coordinates: three doubles a node); 0 or a code.
    int loadFrozenDataSection(int count, const int* nodeIds, const double* xyz) override;
    // Loads the host's frozen mesh of the edge once; 0 or an error code.
    int loadFrozenData() override;
    // Locks the element edges between consecutive nodes of the edge that
    // the host (or a running local remesh) names as locked pairs.
    void lockFrozenElementEdges();
    bool isLockedSegment(INode* first, INode* second);
    // [/frozen: public]

private:
    void ownNode(INode* node);
    void unbindVertex(IMeshVertex* vertex);
    TYX::CaeQor::IMeshEdgeSupport* support() const { return m_pMeshEdgeSupport; }
    // In a local patch remesh (mode 9) of an edge the patch names: the
    // remesh target, true; otherwise false and target untouched.
    bool queryPatchRemeshTarget(QOR_TzLocalMappedHoleData& target);

    TYX::CaeQor::IMeshEdgeSupport* m_pMeshEdgeSupport;
    TYX::CaeQor::IPatchSupport* m_pPatchSupport;
    IEdge* m_pGeomEdge;
    CurveSizeControl* m_pSizeControl = nullptr;
    IMeshVertex* m_pStartVertex;
    IMeshVertex* m_pEndVertex;
    IMeshEdge* m_pMasterEdge = nullptr;
    IMeshEdge* m_pSlaveEdge = nullptr;
    double m_dElementSize = 0.0;
    int m_iNumIntervals = -1;
    int m_iFixedIntervals = -1;
    int m_iIntervalMark = 0;
    int m_iShortEdgeStatus = -1;
    unsigned char m_bMeshTouched = 0;
    int m_iUniformSpacing = 0;
    int m_iFrozen = -1;
    int m_iEdgeMark = 0;
    int m_iCollapsible = -1;
    int m_iElementOrder = 0;
    int m_iFrozenElementOrder = -1;
    int m_iSlaveKind = -1;
    int m_iHostSizeState = -1;
    int m_iFaceMark = 0;
    // Strip marks (see setStripEdge).
    int m_iStripEdgeMark = 0;
    int m_iStripRecordMark = 0;
    int m_iGeomAnswer = 0;
    int m_iAuxCount = 0;
    qorEdgeGradingPoints m_zGradingPoints;
    int m_iRequestedNodeCount = -1;
    int m_iNumFaceRecords = 0;
    int m_iHostFlagA = -1;
    int m_iHostFlagB = 0;
    int m_iEdgeFlags = 0;
    int m_iSideMark = 0;
    void* m_pFaceUseRecords = nullptr;
    IMeshEdge* m_pAuxObject = nullptr;
    IMeshEdge* m_pRepairPartner = nullptr;
    IMeshEdge* m_pSweepPairedEdge = nullptr;
    std::vector<int> m_zFrozenNodeIds;
    std::vector<ISuperMeshEdge*> m_zSuperEdges;
    std::vector<IMeshEdge*> m_zSubEdges;
    unsigned char m_bCurvatureDominated = 0;
    unsigned char m_bFrozenDataLoaded = 0;
    unsigned char m_bMeshControlAsked = 0;
    unsigned char m_bHasMeshControl = 0;
    qorMeshControlRecord m_zMeshControl;
    unsigned char m_bMatchDefinitionsFetched = 0;
    std::vector<TYX::CaeQor::qorFreeMatchDefinition> m_zMatchDefinitions;
    unsigned char m_bBoundingVolumesFetched = 0;
    std::vector<TYX::CaeQor::qorBoundingVolumeData> m_zBoundingVolumes;
    int m_iNumHostHardPoints = -1;

    // [nodes: private]
    // End nodes of the chain before any tiny-edge collapse.
    INode* chainStartNode();
    INode* chainEndNode();
    // The chain from the start node through the interior nodes to the end
    // node; start and end answer the two end nodes (null when absent).
    void buildChain(std::vector<INode*>& out, INode*& start, INode*& end);
    // Frees the soft points the filter accepts; their ids leave the super edges.
    template <class Filter>
    void deleteSoftPointsIf(Filter filter);
    // [/nodes: private]

    // [points: private]
    // The edge's tessellation (n points) into ids and xyz; n.
    int readTessellation(std::vector<int>& ids, std::vector<double>& xyz);
    // [/points: private]

    // [tiny: private]
    // Undoes the node partnership of a collapsed edge on the way to a new
    // status; false when a meshed face around the collapse refuses it.
    bool undoCollapse(int status, INode* startNode, INode* endNode);
    // Whether another edge at one of the two vertices is tiny.
    bool hasTinyEdgeAtVertices();
    // [/tiny: private]

    // [intervals: private]
    // The count and sizes of the grading points match the stored count
    // (reported when they do not).
    bool checkGradingCount(int count) const;
    // [/intervals: private]

    // [frozen: private]
    int loadFrozenNodes();
    void recomputeFrozenParameters(int count, const double* xyz, double* parameters);
    void matchFrozenEdge(IMeshEdge* other, int frozenId);
    void setFrozenMidNodes(int count, const int* nodeIds, int order, int meshingMode);
    // [/frozen: private]

    // Sub-edge list: the pieces of a split edge, in order (made, deleted and
    // detached by CUtilMeshEdge).
public:
    void appendSubEdge(IMeshEdge* piece) { m_zSubEdges.push_back(piece); }
    // Removes every occurrence of the piece, keeping the others' order.
    void removeSubEdge(IMeshEdge* piece)
    {
        m_zSubEdges.erase(std::remove(m_zSubEdges.begin(), m_zSubEdges.end(), piece), m_zSubEdges.end());
    }
    const std::vector<IMeshEdge*>& querySubEdgeList() const { return m_zSubEdges; }
    void clearSubEdgeList() { m_zSubEdges.clear(); }

    // ---- the host's own sections: the host interface gives no sections
    int queryNumSections() override { return 0; }
    int querySections(std::vector<QOR_TzEdgeSection>* /*out*/) override { return 0; }

public:
    // A mesh edge of the host geometry is never a repair edge.
    bool isRepairEdge() const override { return false; }

    // The geometry edge's facet points thinned to a chord tolerance of a
    // tenth of the edge length; the number written.
    int getTessPointsAtTolerance(double* xyz) override;
    // The host's mesh-edge support has no question for the face constraints
    // of an edge: none is constrained.
    bool queryHostFaceConstraint(int /*faceAppId*/) override { return false; }
    void clearEdgeMark() override { m_iEdgeMark = 0; }
    // No split state is kept on a whole edge.
    void resetSplitState() override {}
};

#endif
