// A mesh edge that exists only in the library: it joins two mesh vertices
// across the faces of a model with no host edge behind it (joined or split
// boundary edges, the rim of a local remesh patch).  Its shape is the chord
// between its end nodes or, for a closed edge, the polygon of its
// definition points; it places its own interior nodes in the parameter
// plane of the base face of the first face that uses it.  Its host id is
// minus its id, so virtual edges show negative ids.
#ifndef CMESHVIRTUALEDGE_H
#define CMESHVIRTUALEDGE_H

#include <array>
#include <utility>
#include <vector>

#include "qorEdgeGradingPoints.h"
#include "AMeshGeometry.h"
#include "IMeshEdge.h"

class ITriangleMap;

class CMeshVirtualEdge : public IMeshEdge, public AMeshGeometry {
public:
    // Edge flag of a virtual edge made over a list of edges.
    static constexpr int kOverListedEdges = 4096;

    // The next id for a new virtual edge: a process-wide counter that starts
    // from the mesh database's id bound on its first use.
    static int nextVirtualEdgeId();

    CMeshVirtualEdge(int id, IMeshVertex* startVertex, IMeshVertex* endVertex, bool frozen);
    ~CMeshVirtualEdge() override;
    CMeshVirtualEdge(const CMeshVirtualEdge&) = delete;
    CMeshVirtualEdge& operator=(const CMeshVirtualEdge&) = delete;

    // Identity: the host id is minus the id.
    int queryId() const override { return ATopology::queryId(); }
    int queryAppId() const override { return -ATopology::queryId(); }
    int queryDisplayId() override { return 0; }

    // Vertices and faces.
    void queryVertices(IMeshVertex** pair) override;
    IMeshVertex* queryFirstVertex(int sense) override { return sense == -1 ? m_pEndVertex : m_pStartVertex; }
    IMeshVertex* queryStartVertex() override { return m_pStartVertex; }
    IMeshVertex* queryLastVertex(int sense) override { return sense == -1 ? m_pStartVertex : m_pEndVertex; }
    IMeshVertex* queryEndVertex() override { return m_pEndVertex; }
    IEdge* queryGeomEdge() override { return nullptr; }
    void addFace(IMeshFace* face) override;
    void removeFace(IMeshFace* face) override;
    void bindVertex(IMeshVertex* vertex) override;
    int queryNumFaces() override { return queryNumUses(); }
    void queryFaces(std::vector<IMeshFace*>& out) override;
    int getFaces(IMeshFace** out) override;
    bool isEndVertex(const IMeshVertex* vertex) override;

    // Creation and deletion of nodes and elements on the edge.
    INode* createNodeOnEdgeWithId(int id, const double* xyz) override;
    INode* createNodeOnEdge(const double* xyz) override;
    INode* createHardPointOnEdge(int, const double*) override { return nullptr; }
    // A soft point at the point, on the base face of the edge's first face;
    // one of the edge's soft points closer than an eighth of the tolerance
    // is answered instead.  Null without a triangle map.
    ISoftPoint* createSoftPointOnEdge(int id, int type, double t, const double* xyz, const double* size,
                                      double tolerance) override;
    ISoftPoint* findSoftPoint(int id) override;
    ISoftPoint* attachSoftPoint(int id) override;
    void deleteSoftPoints() override;
    void deleteSoftPointsOfType(int type) override;
    IElement* createBeamElement(INode* const* pair) override;
    int deleteElements(bool deleteMesh) override;
    int deleteNodes(bool resetFlag) override;

    // Nodes and elements.
    int queryNumOwnNodes() override { return static_cast<int>(m_zNodes.size()); }
    int getOwnNodes(INode** out) override;
    int copyOwnNodes(INode** out) override { return getOwnNodes(out); }
    void queryOwnNodes(std::vector<INode*>& out) override;
    int queryNumChainNodes() override;
    int getNodeChainOfPartners(bool, INode** out) override { return getNodeChain(out); }
    int getNodeChain(INode** out) override;
    void queryNodeChain(std::vector<INode*>& out) override;
    using AMeshGeometry::queryNumNodes;
    int queryNumNodes() override { return getNodes(nullptr); }
    int getNodes(INode** out) override;
    int queryNumElements() override { return 0; }
    int getElements(IElement**) override { return 0; }

    // Hard points: none; soft points: those in the node list.
    int getHostHardPoints(int*, double*) override { return 0; }
    void queryHardPoints(HardPointList& out) override { out.clear(); }
    int getHardPointNodes(IHardPoint**) override { return 0; }
    int getSoftPoints(ISoftPoint** out) override;

    // Size control and tessellation.
    CurveSizeControl* querySizeControl() override { return nullptr; }
    int querySizeControlOption() override;
    int queryNumTessPoints() override { return edgeTessPoints(nullptr, nullptr); }
    int getTessPoints(int* ids, double* xyz) override { return edgeTessPoints(ids, xyz); }
    int getTessParameters(double*) override { return 0; }
    int getTessPointsAtTolerance(double*) override { return 0; }
    int getSurfCurvatureAtTessPoints(double*) override { return 0; }
    int refineSampling(int*, double**, double**) override { return 0; }

    // Grading points.
    int queryNumGradingPoints() override { return m_zGradingPoints.queryCount(); }
    int getGradingPositions(double* out) override;
    int getGradingSizes(double* out) override;
    int setNumGradingPoints(int* count) override;
    int setGradingPositions(int* count, const double* values) override;
    int setGradingSizes(int* count, const double* values) override;

    // Master, slave and super edges: no masters or slaves.
    bool isNodeCopySlave() override { return false; }
    bool isNodeSharingSlave() override { return false; }
    int queryNumSuperEdges() override { return static_cast<int>(m_zSuperEdges.size()); }
    int getSuperEdges(ISuperMeshEdge** out) override;
    void addSuperEdge(ISuperMeshEdge* superEdge) override { m_zSuperEdges.push_back(superEdge); }
    bool hasSlaveEdge() override { return false; }
    bool hasMasterEdge() override { return false; }
    IMeshEdge* queryMasterEdge() override { return nullptr; }
    IMeshEdge* querySlaveEdge() override { return nullptr; }
    int setMasterEdge(IMeshEdge*) override { return 0; }
    int setSlaveEdge(IMeshEdge*) override { return 0; }

    // Tessellation ids, short edges and matches.
    int getTessPointIds(int*) override { return 0; }
    int processTinyTopoFeature() override { return 0; }
    void setShortEdgeStatus(int) override {}
    int queryShortEdgeStatus() const override { return 0; }
    bool queryPairedEdge(IMeshEdge**, bool*) override { return false; }
    bool queryMatchEdge(IMeshEdge**, bool*, int*) override { return false; }
    int queryGeomEdgeA() override { return 0; }
    bool queryGeomEdgeB() override { return false; }
    int computeEndSizes(double* out) override;
    double queryMaxSegmentRatio() override { return 0.0; }
    void sortNodes() override;
    bool isOnCylindricalFace() override { return false; }
    void setSlaveKind(int) override {}
    double queryCurvatureRadius(double t) override;
    void clearSuperEdges() override { m_zSuperEdges.clear(); }
    int queryNumSubEdges() override { return 1; }
    int getSubEdges(IMeshEdge** out) override;

    // Interval marks, host point sets, marks and requests.
    int queryIntervalMark() override { return 0; }
    void setIntervalMark(int) override {}
    void resetIntervalState() override {}
    int queryNumHostEdgePoints() override { return 0; }
    int getHostEdgePoints(double*, double*) override { return 0; }
    int queryFallbackSize(double* out) override;
    int queryUniformSpacing() override { return m_iUniformSpacing; }
    int isOnFilletFace() override { return 0; }
    void setUniformSpacing(int value) override { m_iUniformSpacing = value; }
    bool hasNoFaces() override { return false; }
    int queryMeanFaceSize(double*) override { return 0; }
    int getHardPointsOnEdge(int*, double**, double**, int**) override { return 0; }
    int getSoftPointsOnEdge(int*, double**, double**, int**) override { return 0; }
    int getEdgePoints(int*, double**, double**, int**, int**) override { return 0; }
    int getHostEdgePointSet(int*, double**, void*, double**) override { return 0; }
    int computeGradedIntervals() override { return 0; }
    void setEdgeMark() override {}
    bool hasEdgeMark() override { return false; }
    int isCollapsible() override { return 0; }
    bool isCurvatureDominated() override { return m_bCurvatureDominated != 0; }
    void setCurvatureDominated() override { m_bCurvatureDominated = 1; }
    void refreshFaceSizes() override;
    int markFacesForSmartSize() override;
    int queryRequestedNodeCount() override { return 0; }
    void requestNodeCount(int*) override {}
    void setRequestedNodeCount(int) override {}
    void setParentEdge(IMeshEdge*) override {}
    IMeshEdge* queryParentEdge() override { return nullptr; }
    void setSubEdgeValue(int) override {}
    int querySubEdgeValue() override { return 0; }
    double queryLength() override;

    // Element order and size.
    int queryElementOrder() override { return m_iElementOrder; }
    int queryFrozenElementOrder() override { return 0; }
    double queryHostElementSize() override { return m_dElementSize; }
    void offerElementSize(double size) override { m_dElementSize = size; }
    void setElementSize(double size) override;
    double queryElementSize() override { return m_dElementSize; }
    bool queryMeshControl(qorMeshControlRecord*) override { return false; }
    int queryNumMatchDefinitions() override { return 0; }
    int queryMatchDefinitions(std::vector<TYX::CaeQor::qorFreeMatchDefinition>& out) override;

    // Frozen data.
    bool isFrozen() override { return m_iFrozen == 1; }
    bool hasFixedIntervals() override { return false; }
    bool hasLockedSegment(int, INode* const*) override { return false; }
    void setFrozen() override { m_iFrozen = 1; }
    void resetFrozenStatus() override { m_iFrozen = 0; }
    bool isFrozenDataLoaded() override { return m_bFrozenDataLoaded != 0; }
    void setFrozenDataLoaded(bool loaded) override { m_bFrozenDataLoaded = loaded ? 1 : 0; }
    bool isFrozenThroughMating() override { return false; }
    int loadFrozenDataSection(int, const int*, const double*) override { return 0; }
    int loadFrozenData() override { return 0; }

    // Intervals and points.
    void setFixedIntervals(int*) override {}
    int computeIntervals(int* count) override;
    int queryIntervals() override { return m_iNumIntervals < 0 ? 0 : m_iNumIntervals; }
    void raiseIntervals(int* count) override;
    void resetIntervals(bool force) override;
    // The element count its interior nodes are placed for, as decided for
    // the sides of the blocks it lies on (kept through later resets); a
    // count below 1 is ignored.
    void assignIntervalCount(int count)
    {
        if (count < 1)
            return;
        m_iNumIntervals = count;
        m_bMeshTouched = 1;
    }
    int queryNumHostHardPoints() override { return 0; }
    int queryNumSoftPoints() override;
    int projectPointOnEdge(const double* p, double* closest, double* t, double* dist, bool withVertices) override;
    bool isClosed() override { return m_bClosed != 0; }
    void setAuxCount(int count) override;
    int queryAuxCount() override { return m_iAuxCount; }
    void queryParameterRange(double*) override {}
    int queryNumLockedNodePairs() override { return 0; }
    int getLockedNodePairs(int*) override { return 0; }
    int queryNumFrozenKeyNodes() override { return getNodes(nullptr); }
    int getFrozenKeyNodes(INode** out) override { return getNodes(out); }
    int setSubEdgeIntervals(int, const int*) override { return 0; }
    int getSubEdgeIntervals(int, int*) override { return 0; }
    double queryGeomEdgeF() override { return 0.0; }

    // Auxiliary links and host attributes.
    void setRepairPartner(IMeshEdge* edge) override;
    IMeshEdge* queryRepairPartner() override;
    bool isRepairEdge() const override { return false; }
    void setAuxObject(IMeshEdge*) override {}
    IMeshEdge* queryAuxObject() override { return nullptr; }
    bool isSweepDirectionEdge() override { return false; }
    bool hasHostElementSize() override { return false; }
    void setHostSizeState(int) override {}
    bool isLibrarySized() override { return false; }
    int queryNumFaceRecords() override { return 0; }
    int getFaceRecordFaces(int*) override { return 0; }
    int getFaceRecordFlags(unsigned char*) override { return 0; }
    int getFaceRecordInts(int*) override { return 0; }
    int getFaceRecordValues(double*) override { return 0; }
    double queryHostEdgeSize() override { return 0.0; }
    void loadFaceUseRecords() override {}
    // The per-edge patch values recorded under the host id.
    int queryHostIntervals() override;
    double queryHostEdgeValue() override { return 0.0; }
    double queryHostSize() override;
    bool queryHostEdgeFlag() override { return false; }
    bool queryHostEdgeFlagWithValue(int*) override { return false; }
    bool isUsedByFace(const IMeshFace* face) override;
    bool hasCoincidentEnds() override { return false; }
    double queryMinAdjacentFaceSize() override;
    bool isVirtual() override { return true; }
    bool isSubEdge() override { return false; }
    // Places the interior nodes; 0 on success (or nothing to do), 1 on failure.
    int meshRidgeCurve() override;
    bool queryHostFlagA() override { return false; }
    bool queryHostFlagB() override { return false; }
    int getEdgeSettings(int*, void*, void*, int*) override { return 0; }
    // 1 when a vertex has no node, else 0.
    int queryPointAtParameter(double t, double* xyz) override;

    // Flags and remaining operations.
    void addEdgeFlags(int bits) override { m_iEdgeFlags |= bits; }
    int queryEdgeFlags() const override { return m_iEdgeFlags; }
    void setSplitParameter(double) override {}
    double querySplitParameter() override { return -1.0; }
    int queryBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>&) override { return 0; }
    bool hasBoundingVolumes() override { return false; }
    void setSideMark(int) override {}
    bool hasSideMark() override { return false; }
    bool hasFaceMark() override { return false; }
    void setFaceMark(int) override {}
    // Strip marks of a narrow strip face's free edges.
    void setStripEdge(int mark) override { m_iStripEdgeMark = mark; }
    bool isStripEdge() override { return m_iStripEdgeMark > 0; }
    void setStripRecordEdge(int mark) override { m_iStripRecordMark = mark; }
    bool isStripRecordEdge() override { return m_iStripRecordMark > 0; }
    void setGeomAnswer() override {}
    bool queryGeomAnswer() override { return false; }
    bool queryGeomEdgeG(int) override { return false; }
    // A node vector carries no parameters: it is only freed.
    void releaseVector(std::vector<INode*>& vector) override { std::vector<INode*>().swap(vector); }
    // Copies the stored parameters into the caller's array; returns 0.
    int getStoredParameters(double* out) override;
    bool getEdgeSettingsEx(int, void*, void*, void*, void*) override { return false; }
    void setMeshTouched() override { m_bMeshTouched = 1; }
    void clearMeshTouched() override { m_bMeshTouched = 0; }
    bool isMeshTouched() const { return m_bMeshTouched != 0; }
    void setBoxSide(int side) override { m_bBoxSide = side != 0 ? 1 : 0; }
    bool isBoxSide() override { return m_bBoxSide != 0; }
    void setStartVertex(IMeshVertex* vertex) override;
    void setEndVertex(IMeshVertex* vertex) override;
    int queryNumSections() override { return 0; }
    int querySections(std::vector<QOR_TzEdgeSection>*) override { return 0; }

    // Parameters for the interior nodes: the values are appended (an empty
    // vector clears them) and the vector is freed; read back appended to
    // the caller's vector.
    void releaseVector(std::vector<double>& values);
    int getStoredParameters(std::vector<double>& out) const;
    int queryNumStoredParameters() const { return static_cast<int>(m_zStoredParameters.size()); }

    // Beyond the interface.
    virtual void reservedOperation() {}
    virtual void lockAllElementEdges();
    // Stores the count and each given array (count ids, 2 x count values,
    // count points).
    virtual void setDefinitionPoints(int count, const int* ids, const double* pairs, const double* points);
    virtual int queryNumDefinitionPoints() { return m_iNumDefinitionPoints; }
    virtual int getDefinitionPointIds(int* out);
    virtual int getDefinitionPoints(double* pairs, double* points);
    virtual void setClosedPolygon();
    virtual void setSecondClosedMark();
    virtual void setThirdClosedMark();
    virtual bool isClosedPolygon() { return m_bClosedPolygon != 0; }
    virtual bool hasSecondClosedMark() { return m_bSecondClosedMark != 0; }
    virtual bool hasThirdClosedMark() { return m_bThirdClosedMark != 0; }

    // Mesh-geometry part.
    int removeNode(INode* node) override;
    int removeElement(IElement* element) override;
    IElement* createBeam(INode* const* nodes) override;
    INode* createNodeWithIdAtPoint(int id, const double* point) override;
    INode* createNodeAtPoint(const double* point) override;
    IHardPoint* createHardPoint(int, const double*) override { return nullptr; }
    int deleteNode(INode* node) override;
    int deleteElement(IElement* element) override;

    // Topology part: the two vertices drop the edge.
    int detachFromBounds() override;

protected:
    // The base face of the edge's first face, and its loaded triangle map;
    // null when missing.
    IMeshFace* firstBaseFace();
    ITriangleMap* firstBaseFaceMap(IMeshFace** baseFace = nullptr);

    // The nodes when there are more than two (and no flagged virtual face
    // uses the edge), else the vertices with their host ids; their number.
    int edgeTessPoints(int* ids, double* xyz);

private:
    void unbindVertex(IMeshVertex* vertex);
    // Start vertex node, own nodes, end vertex node (missing ones left out).
    void buildChain(std::vector<INode*>& out);
    // The perimeter of the definition polygon, the closing side included.
    double closedPolygonLength() const;
    // The point at arc length s along the definition points, the closing
    // side included when closing is set; the last point past the end.
    void pointAlongDefinition(double s, bool closing, double* xyz) const;
    int placeInteriorNodes();

    int m_iEdgeFlags = 0;
    IMeshVertex* m_pStartVertex;
    IMeshVertex* m_pEndVertex;
    unsigned char m_bFrozenDataLoaded = 1;
    double m_dElementSize = 0.0;
    int m_iFrozen = 0;
    int m_iElementOrder = -1;
    unsigned char m_bCurvatureDominated = 0;
    int m_iUniformSpacing = 0;
    int m_iNumDefinitionPoints = 0;
    std::vector<int> m_zDefinitionIds;
    std::vector<std::pair<double, double>> m_zDefinitionPairs;
    std::vector<std::array<double, 3>> m_zDefinitionPoints;
    unsigned char m_bClosedPolygon = 0;
    unsigned char m_bSecondClosedMark = 0;
    unsigned char m_bThirdClosedMark = 0;
    unsigned char m_bClosed = 0;
    qorEdgeGradingPoints m_zGradingPoints;
    int m_iNumIntervals = -1;
    int m_iAuxCount = 0;
    unsigned char m_bMeshTouched = 0;
    IMeshEdge* m_pPartnerEdge = nullptr;
    std::vector<ISuperMeshEdge*> m_zSuperEdges;
    std::vector<double> m_zStoredParameters;
    unsigned char m_bBoxSide = 0;
    // Strip marks (see setStripEdge).
    int m_iStripEdgeMark = 0;
    int m_iStripRecordMark = 0;

public:
    // A virtual edge is never paired across a sweep.
    void setPairedEdge(IMeshEdge* /*edge*/) override {}
    // The host has no question for the face constraints of its edges.
    bool queryHostFaceConstraint(int /*faceAppId*/) override { return false; }
    void clearEdgeMark() override {}
    void resetSplitState() override {}
};

#endif
