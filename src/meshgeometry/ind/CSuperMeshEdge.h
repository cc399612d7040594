// A super edge over a chain of mesh edges (one side of a mapped face).
//
// A super edge is made only by the mesh-geometry factory, which files it in
// the mesh database (its owner) and tells its members.  It owns its member
// array, its soft-point id list and its projected-soft-point list, never the
// edges, vertices, faces or soft points they point to.  Its clan is in
// CSuperMeshEdgeClan.h.
#ifndef CSUPERMESHEDGE_H
#define CSUPERMESHEDGE_H

#include <vector>

#include "ISuperMeshEdge.h"
#include "SM_alloc.h"

class IMeshEdge;

class CSuperMeshEdge : public ISuperMeshEdge {
public:
    // Takes the members when count is positive and no entry is null, and
    // then the next free super-edge id of the mesh database; otherwise the
    // side stays without members and with id 0.
    CSuperMeshEdge(int count, IMeshEdge* const* edges);
    ~CSuperMeshEdge() override;
    CSuperMeshEdge(const CSuperMeshEdge&) = delete;
    CSuperMeshEdge& operator=(const CSuperMeshEdge&) = delete;

    // Identity, members and end vertices.
    int queryId() const override { return m_iId; }
    int meshEdges(bool mesh) override;
    int queryNumEdges() override { return static_cast<int>(m_zEdges.size()); }
    int getEdges(IMeshEdge** out) override;
    void getEdgeSenses(int* senses) override;
    int deleteEdgeMeshes(bool flag) override;
    void getEndVertices(IMeshVertex** pair) override;
    IMeshVertex* queryVertexAtSide(int side) override;
    IMeshVertex* queryStartVertex() override;
    IMeshVertex* queryVertexOppositeSide(int side) override;
    IMeshVertex* queryEndVertex() override;
    void setEndVertices(IMeshVertex* const* pair) override;

    // Nodes, element order and faces of the chain.
    int queryNumAllNodes() override;
    int queryNumNodes() override;
    int getNodes(INode** out) override;
    int getAllNodes(INode** out) override;
    int queryElementOrder() override;
    int queryNumFaces() override;
    int getFaces(IMeshFace** out) override;
    bool isEndVertex(const IMeshVertex* vertex) override;

    // Sizes and interval counts.
    int getElementSize(double* size) override;
    int setElementSize(double size) override;
    void forceElementSize(double size) override;
    void releaseEdgeIntervals(bool force) override;
    void resetEdgeIntervals() override;
    int getMeanElementSize(double* size) override;
    int queryIntervalStatus(bool recompute) override;
    void setIntervalStatus(int status) override { m_iIntervalStatus = status; }
    bool areEdgeIntervalsFixed() override;
    bool isMeshed() override { return m_bMeshed; }
    void setMeshed(bool meshed) override { m_bMeshed = meshed; }
    int computeIntervalSum() override;
    void distributeIntervals(int total) override;
    int getFaceElementSize(double* size) override;
    void projectPoint(const double* point, double* closest, double* fraction, double* distance,
                      bool withVertices) override;
    int queryTag() override { return m_iTag; }
    bool hasLockedIntervals() override { return m_iLockedIntervals > 0; }
    void setTag(int tag) override { m_iTag = tag; }
    bool getLockedIntervals(int* count) override;
    void setLockedIntervals(int count) override { m_iLockedIntervals = count; }
    double queryLength() override;
    int computeIntervals(bool skipSizeControl, bool storeOnEdges) override;
    double queryCurvatureRadius(double* range) override;
    double queryMeanCurveRadius() override;

    // Member predicates, hard and soft points, points on the chain.
    bool areAllSeamSlaveTopoEdges() override;
    bool areAllMasterTopoEdges() override;
    bool areAllSlaveTopoEdges() override;
    int queryNumHardPoints() override;
    int queryNumSoftPoints() override;
    int evaluatePoint(double fraction, double* xyz) override;
    ISoftPoint* createSoftPoint(int id, int kind, double fraction, double tolerance, double sizeHint) override;
    bool isClosed() override;

    // Clan and the super edges over the same members.
    int setClanId(int id, int mode) override;
    int queryClanId() override { return m_iClanId; }
    int queryNumSharingSuperEdges() override;
    int getSharingSuperEdges(ISuperMeshEdge** out) override;
    int queryNumPartlySharingSuperEdges() override;
    int getPartlySharingSuperEdges(ISuperMeshEdge** out) override;
    int queryNumShorterSharingSuperEdges() override;
    int getShorterSharingSuperEdges(ISuperMeshEdge** out) override;
    ISuperMeshEdge* queryTwin() override;
    void setIntervalSum(int sum) override { m_iIntervalSum = sum; }
    int queryIntervalSum() override { return m_iIntervalSum < 0 ? 0 : m_iIntervalSum; }
    int countEdgeIntervals(bool noDefault) override;
    void getIntervalBounds(int* lower, int* upper) override;
    int queryNumSegments() override;
    int getSegmentEnds(double* out) override;

    // Projected soft points, opposite side and the chain across the face.
    SoftPointList getProjectedSoftPoints() override { return m_zProjectedSoftPoints; }
    void setProjectedSoftPoints(const SoftPointList& points) override;
    void clearProjectedSoftPoints() override { m_zProjectedSoftPoints.clear(); }
    void applyProjectedSoftPointCounts() override;
    bool isTwinLocked() override;
    bool areAllEdgesMarked() override;
    bool areFacesOfKind2() override;
    void setOpposite(ISuperMeshEdge* opposite) override { m_pOpposite = opposite; }
    ISuperMeshEdge* queryOpposite() override { return m_pOpposite; }
    int queryChainLength() override;
    int getChain(ISuperMeshEdge** out, int capacity) override;
    void matchSegmentIntervals(ISuperMeshEdge* other) override;
    void propagateToOpposite() override;
    int isCountAdjusted() override;
    void markCountAdjusted(int mark) override;
    bool hasSimilarSplits(ISuperMeshEdge* other) override;

    // Fractions of vertices and nodes; direction.
    int getVertexFractions(double* out) override;
    int getInteriorVertexPoints(PointTripleList& points) override;
    int getNodeFractions(double* fractions, double* points) override;
    void setDirection(int sign, int propagate) override;
    int queryDirection() override { return m_iDirection; }
    int resolveDirection() override;
    void noOp() override {}
    int queryOrientation() override;

    // Soft point ids and the members' soft and hard points.
    int addSoftPointId(int id) override;
    bool hasSoftPointId(int id) override;
    int removeSoftPointId(int id) override;
    int queryNumSoftPointIds() override;
    int getSoftPointIds(int* out) override;
    void deleteSoftPoints() override;
    void deleteSoftPointsOfKind(int kind) override;
    int removeCrowdedSoftPoints(int n) override;
    double querySoftPointFraction(int id) override;
    double queryHardPointFraction(int id) override;
    bool containsSoftPoint(ISoftPoint* point) override;
    bool hasMatchingSoftPoint(ISoftPoint* point) override;

    // Face, neighbouring sides, pieces and segments.
    void setFace(IMeshFace* face) override { m_pFace = face; }
    IMeshFace* queryFace() override { return m_pFace; }
    int getAdjacentSides(ISuperMeshEdge** pair) override;
    int matchOpposite(ISuperMeshEdge* other) override;
    int splitAtSoftPoints(int n, IMeshEdge** out) override;
    int queryNumSubEdges() override;
    int getSubEdges(IMeshEdge** out) override;
    void deleteSubEdges() override;
    int assignSubEdgeIntervals(int n, const int* counts) override;
    int getSubEdgeFractions(double* out) override;
    int hasMirroredSplits(ISuperMeshEdge* other) override;
    int getSegmentIntervals(int* out) override;
    int transferSegmentIntervals(ISuperMeshEdge* other, int* segments, int* out) override;
    int queryMaxIntervals() override;

    // Mapping directions, curvature and projection marks.
    bool isInFirstDirection() override { return m_iFirstDirection > 0; }
    bool isInSecondDirection() override { return m_iSecondDirection > 0; }
    void setInFirstDirection(int flag) override { m_iFirstDirection = flag; }
    void setInSecondDirection(int flag) override { m_iSecondDirection = flag; }
    int computeTargetIntervals(int* maxOut, int* fromFaceSizeOut) override;
    bool areAllFacesMappable() override;
    void markCurved() override { m_bCurved = true; }
    bool isCurved() override { return m_bCurved; }
    // End and long-side marks of a strip (or fillet) face's sides: the end
    // (across a strip, radial on a fillet) runs in the face's first mapping
    // direction, the long side (a fillet's rail) in its second, so the
    // marks are the direction flags the clans count and consolidate by.
    void setStripEnd(int mark) override { m_iFirstDirection = mark; }
    bool isStripEnd() override { return m_iFirstDirection > 0; }
    void setStripSide(int mark) override { m_iSecondDirection = mark; }
    bool isStripSide() override { return m_iSecondDirection > 0; }
    void setHasProjectedVertices(bool flag) override { m_bHasProjectedVertices = flag; }
    bool hasProjectedVertices() override { return m_bHasProjectedVertices; }
    int imprintProjectedNodes(ISuperMeshEdge* opposite) override;
    int imprintOppositeNodes(ISuperMeshEdge* other) override;
    bool isSingleFreeMatchOfKind(int kind) override;
    double queryPolylineLength(int n) override;
    bool runsAlongSweep() override;
    bool hasOwnSweepCount() override;

    // Beyond the interface.
    virtual int computeEdgeIntervalsFromSizeControl(IMeshEdge* edge);
    virtual int queryZeroA() { return 0; }
    virtual int queryZeroB() { return 0; }
    virtual int distributeByLength(int total, int n, const double* fractions, int* counts, const int* minimums);
    virtual bool hasOppositeCountConflict();
    virtual bool segmentIntervalsDiffer(ISuperMeshEdge* other);
    // The face is set and is virtual or has virtual faces made over it.
    virtual bool usesFaceSize();
    // Every member is virtual (true without members).
    virtual bool areAllEdgesVirtual();
    virtual int capIntervalsByTargetSize(int* count);
    // Count-adjustment report line (report channel 1) when isCountAdjusted()
    // is positive; always 0.
    int reportCountAdjusted();

private:
    using EdgeList = std::vector<IMeshEdge*, TYX::Memory::SMAlloc<IMeshEdge*>>;
    using SenseList = std::vector<int, TYX::Memory::SMAlloc<int>>;
    using SuperEdgeList = std::vector<ISuperMeshEdge*, TYX::Memory::SMAlloc<ISuperMeshEdge*>>;
    using FaceList = std::vector<IMeshFace*, TYX::Memory::SMAlloc<IMeshFace*>>;

    SenseList senses();
    // The member at fraction t and its local parameter; false when the
    // running length never reaches t times the chain length.
    bool locate(double t, const SenseList& senses, int* member, double* parameter);
    // The chain fraction of parameter t on member k.
    double fractionOf(int k, double t, int sense);
    // Answers 0 when the fraction lies on the chain, else 1; written tells
    // whether a point was written (virtual members write none).
    int evaluateAt(double fraction, double* xyz, bool* written);
    // The distinct faces of all members, in order of first appearance.
    FaceList collectFaces();
    // The other super edges on the members, by ascending id, each once.
    SuperEdgeList collectSharingSuperEdges();
    // Of those, the ones that lack one of this side's members (partly) or
    // have fewer members (shorter).
    SuperEdgeList collectPartlySharing();
    SuperEdgeList collectShorterSharing();
    bool allMembers(bool (*test)(IMeshEdge*));

    int m_iId = 0;
    EdgeList m_zEdges;
    IMeshFace* m_pFace = nullptr;
    ISuperMeshEdge* m_pOpposite = nullptr;
    IMeshVertex* m_pStartVertex = nullptr;
    IMeshVertex* m_pEndVertex = nullptr;
    bool m_bMeshed = false;
    int m_iIntervalSum = 0;
    double m_dElementSize = 0.0;
    int m_iTag = 0;
    int m_iLockedIntervals = -1;
    int m_iIntervalStatus = -1;
    int m_iClanId = 0;
    int m_iDirection = 0;
    int m_iCountAdjusted = -1;
    std::vector<int, TYX::Memory::SMAlloc<int>> m_zSoftPointIds;
    int m_iFirstDirection = 0;
    int m_iSecondDirection = 0;
    bool m_bCurved = false;
    bool m_bHasProjectedVertices = false;
    SoftPointList m_zProjectedSoftPoints;
};

#endif
