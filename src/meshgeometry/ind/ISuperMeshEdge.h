// A super edge: an ordered chain of mesh edges that together form one side
// of a face for mapped and free-mapped meshing.  It holds no mesh of its
// own; it aggregates its members (length, sizes, interval counts, nodes,
// soft points), maps arc-length fractions of the whole chain to members and
// back, and carries the side's clan id, direction and opposite side.
//
// An arc-length fraction is the arc length from the start vertex divided by
// the chain length: 0 at the start vertex, 1 at the end vertex.  A member's
// sense is +1 when it runs along the chain, -1 when against it.
//
// The operations are listed in the order of the interface.  queryId is the
// id under which the mesh database files the side; every other operation
// fails with code 3 unless the implementation answers it.
#ifndef ISUPERMESHEDGE_H
#define ISUPERMESHEDGE_H

#include <vector>

#include "SM_alloc.h"
#include "qor_error.h"

class IMeshEdge;
class IMeshFace;
class IMeshVertex;
class INode;
class ISoftPoint;

using SoftPointList = std::vector<ISoftPoint*, TYX::Memory::SMAlloc<ISoftPoint*>>;
// Points as consecutive (x, y, z) triples.
using PointTripleList = std::vector<double, TYX::Memory::SMAlloc<double>>;

class ISuperMeshEdge {
public:
    // Orders super edges by ascending id.
    struct Less {
        bool operator()(const ISuperMeshEdge* a, const ISuperMeshEdge* b) const
        {
            return a->queryId() < b->queryId();
        }
    };

    // Identity, members and end vertices.
    virtual ~ISuperMeshEdge() = default;
    virtual int queryId() const = 0;
    virtual int meshEdges(bool /*mesh*/) = 0;
    virtual int queryNumEdges() = 0;
    virtual int getEdges(IMeshEdge** /*out*/) = 0;
    virtual void getEdgeSenses(int* /*senses*/) = 0;
    virtual int deleteEdgeMeshes(bool /*flag*/) = 0;
    virtual void getEndVertices(IMeshVertex** /*pair*/) = 0;
    // The end vertex for side -1, the start vertex for any other value.
    virtual IMeshVertex* queryVertexAtSide(int /*side*/) = 0;
    virtual IMeshVertex* queryStartVertex() = 0;
    // The start vertex for side -1, the end vertex for any other value.
    virtual IMeshVertex* queryVertexOppositeSide(int /*side*/) = 0;
    virtual IMeshVertex* queryEndVertex() = 0;
    virtual void setEndVertices(IMeshVertex* const* /*pair*/) = 0;

    // Nodes, element order and faces of the chain.
    virtual int queryNumAllNodes() = 0;
    virtual int queryNumNodes() = 0;
    virtual int getNodes(INode** /*out*/) = 0;
    virtual int getAllNodes(INode** /*out*/) = 0;
    virtual int queryElementOrder() = 0;
    virtual int queryNumFaces() = 0;
    virtual int getFaces(IMeshFace** /*out*/) = 0;
    virtual bool isEndVertex(const IMeshVertex* /*vertex*/) = 0;

    // Sizes and interval counts.
    virtual int getElementSize(double* /*size*/) = 0;
    virtual int setElementSize(double /*size*/) = 0;
    virtual void forceElementSize(double /*size*/) = 0;
    virtual void releaseEdgeIntervals(bool /*force*/) = 0;
    virtual void resetEdgeIntervals() = 0;
    virtual int getMeanElementSize(double* /*size*/) = 0;
    virtual int queryIntervalStatus(bool /*recompute*/) = 0;
    virtual void setIntervalStatus(int /*status*/) = 0;
    virtual bool areEdgeIntervalsFixed() = 0;
    virtual bool isMeshed() = 0;
    virtual void setMeshed(bool /*meshed*/) = 0;
    virtual int computeIntervalSum() = 0;
    virtual void distributeIntervals(int /*total*/) = 0;
    virtual int getFaceElementSize(double* /*size*/) = 0;
    virtual void projectPoint(const double* /*point*/, double* /*closest*/, double* /*fraction*/,
                              double* /*distance*/, bool /*withVertices*/) = 0;
    virtual int queryTag() = 0;
    virtual bool hasLockedIntervals() = 0;
    virtual void setTag(int /*tag*/) = 0;
    // True and the locked count when it is positive; false and 0 otherwise
    // (count may be null).
    virtual bool getLockedIntervals(int* /*count*/) = 0;
    virtual void setLockedIntervals(int /*count*/) = 0;
    virtual double queryLength() = 0;
    virtual int computeIntervals(bool /*skipSizeControl*/, bool /*storeOnEdges*/) = 0;
    virtual double queryCurvatureRadius(double* /*range*/) = 0;
    virtual double queryMeanCurveRadius() = 0;

    // Member predicates, hard and soft points, points on the chain.
    virtual bool areAllSeamSlaveTopoEdges() = 0;
    virtual bool areAllMasterTopoEdges() = 0;
    virtual bool areAllSlaveTopoEdges() = 0;
    virtual int queryNumHardPoints() = 0;
    virtual int queryNumSoftPoints() = 0;
    // 0 when the fraction lies on the chain, 1 when it does not.
    virtual int evaluatePoint(double /*fraction*/, double* /*xyz*/) = 0;
    virtual ISoftPoint* createSoftPoint(int /*id*/, int /*kind*/, double /*fraction*/, double /*tolerance*/,
                                        double /*sizeHint*/) = 0;
    virtual bool isClosed() = 0;

    // Clan and the super edges over the same members.
    virtual int setClanId(int /*id*/, int /*mode*/) = 0;
    virtual int queryClanId() = 0;
    virtual int queryNumSharingSuperEdges() = 0;
    virtual int getSharingSuperEdges(ISuperMeshEdge** /*out*/) = 0;
    virtual int queryNumPartlySharingSuperEdges() = 0;
    virtual int getPartlySharingSuperEdges(ISuperMeshEdge** /*out*/) = 0;
    virtual int queryNumShorterSharingSuperEdges() = 0;
    virtual int getShorterSharingSuperEdges(ISuperMeshEdge** /*out*/) = 0;
    virtual ISuperMeshEdge* queryTwin() = 0;
    virtual void setIntervalSum(int /*sum*/) = 0;
    virtual int queryIntervalSum() = 0;
    virtual int countEdgeIntervals(bool /*noDefault*/) = 0;
    virtual void getIntervalBounds(int* /*lower*/, int* /*upper*/) = 0;
    virtual int queryNumSegments() = 0;
    virtual int getSegmentEnds(double* /*out*/) = 0;

    // Projected soft points, opposite side and the chain across the face.
    virtual SoftPointList getProjectedSoftPoints() = 0;
    virtual void setProjectedSoftPoints(const SoftPointList& /*points*/) = 0;
    virtual void clearProjectedSoftPoints() = 0;
    virtual void applyProjectedSoftPointCounts() = 0;
    virtual bool isTwinLocked() = 0;
    virtual bool areAllEdgesMarked() = 0;
    virtual bool areFacesOfKind2() = 0;
    virtual void setOpposite(ISuperMeshEdge* /*opposite*/) = 0;
    virtual ISuperMeshEdge* queryOpposite() = 0;
    virtual int queryChainLength() = 0;
    // Writes at most capacity sides; the number written.
    virtual int getChain(ISuperMeshEdge** /*out*/, int /*capacity*/) = 0;
    virtual void matchSegmentIntervals(ISuperMeshEdge* /*other*/) = 0;
    virtual void propagateToOpposite() = 0;
    virtual int isCountAdjusted() = 0;
    virtual void markCountAdjusted(int /*mark*/) = 0;
    virtual bool hasSimilarSplits(ISuperMeshEdge* /*other*/) = 0;

    // Fractions of vertices and nodes; direction.
    virtual int getVertexFractions(double* /*out*/) = 0;
    virtual int getInteriorVertexPoints(PointTripleList& /*points*/) = 0;
    virtual int getNodeFractions(double* /*fractions*/, double* /*points*/) = 0;
    virtual void setDirection(int /*sign*/, int /*propagate*/) = 0;
    virtual int queryDirection() = 0;
    virtual int resolveDirection() = 0;
    virtual void noOp() = 0;
    virtual int queryOrientation() = 0;

    // Soft point ids and the members' soft and hard points.
    virtual int addSoftPointId(int /*id*/) = 0;
    virtual bool hasSoftPointId(int /*id*/) = 0;
    virtual int removeSoftPointId(int /*id*/) = 0;
    virtual int queryNumSoftPointIds() = 0;
    virtual int getSoftPointIds(int* /*out*/) = 0;
    virtual void deleteSoftPoints() = 0;
    virtual void deleteSoftPointsOfKind(int /*kind*/) = 0;
    virtual int removeCrowdedSoftPoints(int /*n*/) = 0;
    virtual double querySoftPointFraction(int /*id*/) = 0;
    virtual double queryHardPointFraction(int /*id*/) = 0;
    virtual bool containsSoftPoint(ISoftPoint* /*point*/) = 0;
    virtual bool hasMatchingSoftPoint(ISoftPoint* /*point*/) = 0;

    // Face, neighbouring sides, pieces and segments.
    virtual void setFace(IMeshFace* /*face*/) = 0;
    virtual IMeshFace* queryFace() = 0;
    // The sides after and before this one around its face; 2 when found.
    virtual int getAdjacentSides(ISuperMeshEdge** /*pair*/) = 0;
    virtual int matchOpposite(ISuperMeshEdge* /*other*/) = 0;
    virtual int splitAtSoftPoints(int /*n*/, IMeshEdge** /*out*/) = 0;
    virtual int queryNumSubEdges() = 0;
    virtual int getSubEdges(IMeshEdge** /*out*/) = 0;
    virtual void deleteSubEdges() = 0;
    virtual int assignSubEdgeIntervals(int /*n*/, const int* /*counts*/) = 0;
    virtual int getSubEdgeFractions(double* /*out*/) = 0;
    virtual int hasMirroredSplits(ISuperMeshEdge* /*other*/) = 0;
    virtual int getSegmentIntervals(int* /*out*/) = 0;
    virtual int transferSegmentIntervals(ISuperMeshEdge* /*other*/, int* /*segments*/, int* /*out*/) = 0;
    virtual int queryMaxIntervals() = 0;

    // Mapping directions, curvature and projection marks.
    virtual bool isInFirstDirection() = 0;
    virtual bool isInSecondDirection() = 0;
    virtual void setInFirstDirection(int /*flag*/) = 0;
    virtual void setInSecondDirection(int /*flag*/) = 0;
    virtual int computeTargetIntervals(int* /*maxOut*/, int* /*fromFaceSizeOut*/) = 0;
    virtual bool areAllFacesMappable() = 0;
    virtual void markCurved() = 0;
    virtual bool isCurved() = 0;
    // End and long-side marks of a narrow strip (or fillet) face's sides
    // (set when positive).
    virtual void setStripEnd(int /*mark*/) = 0;
    virtual bool isStripEnd() = 0;
    virtual void setStripSide(int /*mark*/) = 0;
    virtual bool isStripSide() = 0;
    virtual void setHasProjectedVertices(bool /*flag*/) = 0;
    virtual bool hasProjectedVertices() = 0;
    virtual int imprintProjectedNodes(ISuperMeshEdge* /*opposite*/) = 0;
    virtual int imprintOppositeNodes(ISuperMeshEdge* /*other*/) = 0;
    virtual bool isSingleFreeMatchOfKind(int /*kind*/) = 0;
    virtual double queryPolylineLength(int /*n*/) = 0;
    // Sweep sides of hex-sweep meshing: every member runs in the sweep
    // direction; every member carries an element count of the host's.
    virtual bool runsAlongSweep() = 0;
    virtual bool hasOwnSweepCount() = 0;
};

#endif
