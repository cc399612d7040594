// A mesh edge the library makes itself between two mesh vertices, with no
// host edge behind it (volume repair closes volumes with such edges).  It
// never asks the host and carries no frozen mesh; its geometry is the
// straight repair geometry edge between the two geometry vertices, and its
// nodes are its own list plus the nodes of its two vertices.  Made by the
// mesh-geometry factory and owned by the mesh database.
#ifndef CMESHREPAIREDGE_H
#define CMESHREPAIREDGE_H

#include <vector>

#include "qorEdgeGradingPoints.h"
#include "AMeshGeometry.h"
#include "IMeshEdge.h"

// Answers the full mesh-edge interface for an edge that has few of the things it asks about.
// Queries on host data, masters, frozen meshes and soft points return fixed neutral values, and
// their setters drop the argument, so general edge code can run over this edge without a special
// case. What is really kept is small: the two vertices, the geometry edge, the node list from the
// base class, one element size with its interval count, the grading points and a few marks. The
// vertices should be changed through the setters, since the topology links have to follow the
// pointers.
class CMeshRepairEdge : public IMeshEdge, public AMeshGeometry {
public:
    CMeshRepairEdge(int id, IEdge* geomEdge, IMeshVertex* startVertex, IMeshVertex* endVertex);
    ~CMeshRepairEdge() override;
    // The destructor deletes the size control through a plain pointer, so a copied edge would
    // delete the same object a second time. The vertices would also know nothing of the copy.
    CMeshRepairEdge(const CMeshRepairEdge&) = delete;
    CMeshRepairEdge& operator=(const CMeshRepairEdge&) = delete;

    // Identity: the host id is the workspace id.
    int queryId() const override { return ATopology::queryId(); }
    // The host id and the workspace id are the same number here, so it must not be sent to the
    // host as one of its own edge ids.
    int queryAppId() const override { return ATopology::queryId(); }
    int queryDisplayId() override { return 0; }

    // Vertices and faces.
    void queryVertices(IMeshVertex** pair) override;
    // Only -1 means reversed. Any other sense, 0 included, counts as forward and gives the start
    // vertex; queryLastVertex mirrors this, so for one sense the two calls name opposite ends.
    IMeshVertex* queryFirstVertex(int sense) override { return sense == -1 ? m_pEndVertex : m_pStartVertex; }
    IMeshVertex* queryStartVertex() override { return m_pStartVertex; }
    IMeshVertex* queryLastVertex(int sense) override { return sense == -1 ? m_pStartVertex : m_pEndVertex; }
    IMeshVertex* queryEndVertex() override { return m_pEndVertex; }
    IEdge* queryGeomEdge() override { return m_pGeomEdge; }
    void addFace(IMeshFace* face) override;
    void removeFace(IMeshFace* face) override;
    void bindVertex(IMeshVertex* vertex) override;
    // Counts the uses without looking at their type, while getFaces and queryFaces filter by face.
    // It is therefore an upper bound that is large enough for sizing the array of getFaces.
    int queryNumFaces() override { return queryNumUses(); }
    void queryFaces(std::vector<IMeshFace*>& out) override;
    int getFaces(IMeshFace** out) override;
    bool isEndVertex(const IMeshVertex* vertex) override;

    // Creation and deletion of nodes and elements on the edge.
    INode* createNodeOnEdgeWithId(int id, const double* xyz) override;
    INode* createNodeOnEdge(const double* xyz) override;
    // Creating or looking up a hard or soft point yields null on this edge, so callers need to
    // test the result.
    INode* createHardPointOnEdge(int, const double*) override { return nullptr; }
    ISoftPoint* createSoftPointOnEdge(int, int, double, const double*, const double*, double) override
    {
        return nullptr;
    }
    ISoftPoint* findSoftPoint(int) override { return nullptr; }
    ISoftPoint* attachSoftPoint(int) override { return nullptr; }
    void deleteSoftPoints() override {}
    void deleteSoftPointsOfType(int) override {}
    IElement* createBeamElement(INode* const* pair) override;
    int deleteElements(bool deleteMesh) override;
    int deleteNodes(bool resetFlag) override;

    // Nodes and elements.
    int queryNumOwnNodes() override { return static_cast<int>(m_zNodes.size()); }
    int getOwnNodes(INode** out) override;
    int copyOwnNodes(INode** out) override { return getOwnNodes(out); }
    void queryOwnNodes(std::vector<INode*>& out) override;
    int queryNumChainNodes() override;
    // With neither master nor slave there is no partner to take nodes from, so the flag is ignored
    // and the edge's own chain is returned.
    int getNodeChainOfPartners(bool, INode** out) override { return getNodeChain(out); }
    int getNodeChain(INode** out) override;
    void queryNodeChain(std::vector<INode*>& out) override;
    using AMeshGeometry::queryNumNodes;
    // Counting runs through getNodes with a null array, so count and list follow the same rules.
    // getNodes must go on accepting null, or every count would break.
    int queryNumNodes() override { return getNodes(nullptr); }
    int getNodes(INode** out) override;
    int queryNumElements() override { return 0; }
    int getElements(IElement**) override { return 0; }

    // Hard and soft points: none.
    int getHostHardPoints(int*, double*) override { return 0; }
    // Clearing matters when a caller reuses one list over several edges; otherwise the points of
    // the edge before would seem to lie on this one.
    void queryHardPoints(HardPointList& out) override { out.clear(); }
    int getHardPointNodes(IHardPoint**) override { return 0; }
    int getSoftPoints(ISoftPoint**) override { return 0; }

    // Size control and tessellation: the two vertex points.
    CurveSizeControl* querySizeControl() override { return m_pSizeControl; }
    int querySizeControlOption() override;
    // Matches getTessPoints and getTessParameters, which fill two entries each. Callers size their
    // arrays from this: 2 ids, 6 coordinates, 2 parameters.
    int queryNumTessPoints() override { return 2; }
    int getTessPoints(int* ids, double* xyz) override;
    int getTessParameters(double* t) override;
    int getTessPointsAtTolerance(double*) override { return 2; }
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
    // Counts null entries as well, which getSuperEdges leaves out. Use it to size the array, and
    // the return value of getSuperEdges as the number of filled slots.
    int queryNumSuperEdges() override { return static_cast<int>(m_zSuperEdges.size()); }
    int getSuperEdges(ISuperMeshEdge** out) override;
    // Appends without a test for null or duplicates, so a super edge added twice is listed twice.
    void addSuperEdge(ISuperMeshEdge* superEdge) override { m_zSuperEdges.push_back(superEdge); }
    bool hasSlaveEdge() override { return false; }
    bool hasMasterEdge() override { return false; }
    IMeshEdge* queryMasterEdge() override { return nullptr; }
    IMeshEdge* querySlaveEdge() override { return nullptr; }
    int setMasterEdge(IMeshEdge*) override { return 0; }
    int setSlaveEdge(IMeshEdge*) override { return 0; }

    // Tessellation ids, short edges and matches.
    int getTessPointIds(int* ids) override;
    int processTinyTopoFeature() override { return 0; }
    void setShortEdgeStatus(int) override {}
    int queryShortEdgeStatus() const override { return 0; }
    bool queryPairedEdge(IMeshEdge**, bool*) override { return false; }
    bool queryMatchEdge(IMeshEdge**, bool*, int*) override { return false; }
    int queryGeomEdgeA() override;
    bool queryGeomEdgeB() override;
    // End sizes from the spacing of the edge's nodes.
    int computeEndSizes(double* out) override;
    double queryMaxSegmentRatio() override { return 0.0; }
    void sortNodes() override;
    bool isOnCylindricalFace() override { return false; }
    void setSlaveKind(int) override {}
    double queryCurvatureRadius(double) override { return 0.0; }
    // Drops the links only; the super edges themselves are not deleted.
    void clearSuperEdges() override { m_zSuperEdges.clear(); }
    // The edge counts as its own single sub-edge, and queryParentEdge likewise returns the edge
    // itself. Code that loops over sub-edges or climbs to the parent thus works on an undivided
    // edge.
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
    int queryMeanFaceSize(double* out) override;
    int getHardPointsOnEdge(int*, double**, double**, int**) override { return 0; }
    int getSoftPointsOnEdge(int*, double**, double**, int**) override { return 0; }
    int getEdgePoints(int*, double**, double**, int**, int**) override { return 0; }
    int getHostEdgePointSet(int*, double**, void*, double**) override { return 0; }
    // Nothing is computed: the stored count is returned, which is 0 until raiseIntervals has set
    // one.
    int computeGradedIntervals() override { return m_iNumIntervals; }
    void setEdgeMark() override { m_iEdgeMark = 1; }
    // The mark is either 0 or 1; setEdgeMark raises it and clearEdgeMark takes it back.
    bool hasEdgeMark() override { return m_iEdgeMark == 1; }
    int isCollapsible() override { return 0; }
    bool isCurvatureDominated() override { return m_bCurvatureDominated != 0; }
    // Takes no value and can only raise the flag, so calling it again changes nothing.
    void setCurvatureDominated() override { m_bCurvatureDominated = 1; }
    void refreshFaceSizes() override;
    int markFacesForSmartSize() override;
    int queryRequestedNodeCount() override { return 1; }
    void requestNodeCount(int*) override {}
    void setRequestedNodeCount(int) override {}
    void setParentEdge(IMeshEdge*) override {}
    IMeshEdge* queryParentEdge() override { return this; }
    void setSubEdgeValue(int) override {}
    int querySubEdgeValue() override { return 0; }
    double queryLength() override;

    // Element order and size.
    int queryElementOrder() override { return m_iElementOrder; }
    int queryFrozenElementOrder() override { return 0; }
    // There is no separate host value: this reads the same field as queryElementSize, so a size
    // set by the library shows up here too.
    double queryHostElementSize() override { return m_dElementSize; }
    // The last offer wins, whether larger or smaller: 2.5 followed by 4.0 leaves 4.0. Unlike
    // setElementSize it keeps the interval count, so an existing count may belong to an earlier
    // size.
    void offerElementSize(double size) override { m_dElementSize = size; }
    void setElementSize(double size) override;
    double queryElementSize() override { return m_dElementSize; }
    // The record is left untouched, so its contents mean nothing after the false.
    bool queryMeshControl(qorMeshControlRecord*) override { return false; }
    int queryNumMatchDefinitions() override { return 0; }
    int queryMatchDefinitions(std::vector<TYX::CaeQor::qorFreeMatchDefinition>& out) override;

    // Frozen data: a repair edge is never frozen.
    bool isFrozen() override { return false; }
    bool hasFixedIntervals() override { return false; }
    bool hasLockedSegment(int, INode* const*) override { return false; }
    void setFrozen() override {}
    void resetFrozenStatus() override {}
    bool isFrozenDataLoaded() override { return m_bFrozenDataLoaded != 0; }
    // Plain bookkeeping for the caller. loadFrozenData neither reads nor sets this flag, so it
    // changes only when someone calls this.
    void setFrozenDataLoaded(bool loaded) override { m_bFrozenDataLoaded = loaded ? 1 : 0; }
    bool isFrozenThroughMating() override { return false; }
    int loadFrozenDataSection(int, const int*, const double*) override { return 0; }
    int loadFrozenData() override { return 0; }

    // Intervals and points.
    void setFixedIntervals(int*) override {}
    int computeIntervals(int* count) override;
    int queryIntervals() override { return m_iNumIntervals; }
    void raiseIntervals(int* count) override;
    // The argument makes no difference, and the element size is kept. Afterwards raiseIntervals
    // can store a smaller count than before, which it would refuse while the old one stood.
    void resetIntervals(bool) override { m_iNumIntervals = 0; }
    int queryNumHostHardPoints() override { return 0; }
    int queryNumSoftPoints() override { return 0; }
    int projectPointOnEdge(const double*, double*, double*, double*, bool) override { return 0; }
    // Compares the vertex objects, not their positions: two different vertices at one point do not
    // close the edge, while two null ends do compare equal.
    bool isClosed() override { return m_pStartVertex == m_pEndVertex; }
    void setAuxCount(int) override {}
    int queryAuxCount() override { return 0; }
    void queryParameterRange(double* range) override;
    int queryNumLockedNodePairs() override { return 0; }
    int getLockedNodePairs(int*) override { return 0; }
    // Count and list both come from getNodes, so they agree, and they cover every node of the edge
    // although it is not frozen.
    int queryNumFrozenKeyNodes() override { return getNodes(nullptr); }
    int getFrozenKeyNodes(INode** out) override { return getNodes(out); }
    int setSubEdgeIntervals(int, const int*) override { return 0; }
    int getSubEdgeIntervals(int, int*) override { return 0; }
    double queryGeomEdgeF() override { return 0.0; }

    // Auxiliary links and host attributes: none from a host.
    void setRepairPartner(IMeshEdge* edge) override { m_pRepairPartner = edge; }
    IMeshEdge* queryRepairPartner() override { return m_pRepairPartner; }
    // Lets code that holds only an IMeshEdge recognise this kind of edge without a cast.
    bool isRepairEdge() const override { return true; }
    void setAuxObject(IMeshEdge*) override {}
    IMeshEdge* queryAuxObject() override { return nullptr; }
    bool isSweepDirectionEdge() override { return true; }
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
    int queryHostIntervals() override { return 0; }
    double queryHostEdgeValue() override { return 0.0; }
    double queryHostSize() override { return 0.0; }
    bool queryHostEdgeFlag() override { return false; }
    bool queryHostEdgeFlagWithValue(int*) override { return false; }
    bool isUsedByFace(const IMeshFace*) override { return false; }
    bool hasCoincidentEnds() override { return false; }
    double queryMinAdjacentFaceSize() override { return 0.0; }
    bool isVirtual() override { return false; }
    bool isSubEdge() override { return false; }
    int meshRidgeCurve() override { return 0; }
    bool queryHostFlagA() override { return false; }
    bool queryHostFlagB() override { return false; }
    int getEdgeSettings(int*, void*, void*, int*) override { return 0; }
    // The straight point between the two vertex nodes; 1 when a vertex has
    // no node (the point is then left alone), else 0.
    int queryPointAtParameter(double t, double* xyz) override;

    // Flags and remaining operations.
    void addEdgeFlags(int bits) override { m_iEdgeFlags |= bits; }
    // Bits add up over the calls to addEdgeFlags: 1 followed by 4 reads back as 5. Passing 0 does
    // not clear anything.
    int queryEdgeFlags() const override { return m_iEdgeFlags; }
    void setSplitParameter(double) override {}
    // Lies outside the parameter range 0 to 1 of queryParameterRange, so it cannot be mistaken for
    // a position on the edge.
    double querySplitParameter() override { return -1.0; }
    int queryBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>&) override { return 0; }
    bool hasBoundingVolumes() override { return false; }
    void setSideMark(int) override {}
    bool hasSideMark() override { return false; }
    bool hasFaceMark() override { return false; }
    void setFaceMark(int) override {}
    // Strip marks of a narrow strip face's free edges.
    void setStripEdge(int mark) override { m_iStripEdgeMark = mark; }
    // Only positive marks count; 0 and negative values both read as unmarked. The setter replaces
    // the old mark, so 0 takes it away again.
    bool isStripEdge() override { return m_iStripEdgeMark > 0; }
    void setStripRecordEdge(int mark) override { m_iStripRecordMark = mark; }
    // Kept apart from the mark above: setting one has no effect on the other.
    bool isStripRecordEdge() override { return m_iStripRecordMark > 0; }
    void setGeomAnswer() override {}
    bool queryGeomAnswer() override { return false; }
    bool queryGeomEdgeG(int) override { return false; }
    // Swapping with an empty temporary hands the storage back as well; clear() would empty the
    // vector but normally keep its capacity.
    void releaseVector(std::vector<INode*>& vector) override { std::vector<INode*>().swap(vector); }
    int getStoredParameters(double*) override { return 0; }
    bool getEdgeSettingsEx(int, void*, void*, void*, void*) override { return false; }
    void setMeshTouched() override { m_bMeshTouched = 1; }
    void clearMeshTouched() override { m_bMeshTouched = 0; }
    // Not part of the edge interface, so it can be asked only through the concrete class, though
    // the flag is set and cleared through the interface.
    bool isMeshTouched() const { return m_bMeshTouched != 0; }
    void setBoxSide(int) override {}
    bool isBoxSide() override { return false; }
    void setStartVertex(IMeshVertex* vertex) override;
    void setEndVertex(IMeshVertex* vertex) override;
    int queryNumSections() override { return 0; }
    int querySections(std::vector<QOR_TzEdgeSection>*) override { return 0; }

    // Beyond the interface.
    virtual void reservedOperation() {}
    double queryGeomEdgeC();
    int queryGeomEdgeD();
    int queryGeomEdgeE(double* tangents);
    // Appends to the edge's node list as given: no test for null or duplicates, and the node is
    // not told about the edge. The caller has to see to both.
    void addNode(INode* node) { m_zNodes.push_back(node); }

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

private:
    // Strip marks (see setStripEdge).
    int m_iStripEdgeMark = 0;
    int m_iStripRecordMark = 0;
    // Removes the links in both directions but not the member pointer, so it is only half of a
    // change; setStartVertex and setEndVertex complete it.
    void unbindVertex(IMeshVertex* vertex);
    // Start vertex node, own nodes, end vertex node (missing ones left out).
    void buildChain(std::vector<INode*>& out);

    int m_iEdgeFlags = 0;
    // May be null, in which case length and the other geometry answers fall back to 0 or false.
    // The destructor does not delete it.
    IEdge* m_pGeomEdge;
    // Owned: made in the constructor with this edge as its argument and deleted in the destructor.
    // Pointers handed out by querySizeControl end with the edge.
    CurveSizeControl* m_pSizeControl = nullptr;
    // Either end may be null. Assigning directly would leave the old vertex linked to the edge and
    // the new one unaware of it.
    IMeshVertex* m_pStartVertex;
    IMeshVertex* m_pEndVertex;
    // A plain link in one direction: setting it does not make the other edge point back, and it is
    // not deleted here.
    IMeshEdge* m_pRepairPartner = nullptr;
    unsigned char m_bFrozenDataLoaded = 0;
    // One field serves the set, the offered and the host size, so a write through one call is seen
    // by all the queries. 0.0 until a size arrives.
    double m_dElementSize = 0.0;
    // 0 stands for no count yet. Setting the element size or resetting brings it back to 0, and
    // raiseIntervals lets it grow.
    int m_iNumIntervals = 0;
    // queryElementOrder passes this on unchanged, so callers must expect the starting value -1.
    int m_iElementOrder = -1;
    unsigned char m_bCurvatureDominated = 0;
    qorEdgeGradingPoints m_zGradingPoints;
    int m_iEdgeMark = 0;
    int m_iUniformSpacing = 0;
    unsigned char m_bMeshTouched = 0;
    // The links are not owned. Entries can be null, which is why getSuperEdges tests each one.
    std::vector<ISuperMeshEdge*> m_zSuperEdges;

public:
    // The mesh edge's curvature pass over the two vertex points.
    int getSurfCurvatureAtTessPoints(double* values) override;
    // A repair edge is never paired across a sweep.
    void setPairedEdge(IMeshEdge* /*edge*/) override {}
    // The host has no question for the face constraints of its edges, and a
    // repair edge is none of its edges.
    bool queryHostFaceConstraint(int /*faceAppId*/) override { return false; }
    // Lets a later pass mark the edge afresh; the strip marks and the edge flags are not affected.
    void clearEdgeMark() override { m_iEdgeMark = 0; }
    void resetSplitState() override {}
};

#endif
