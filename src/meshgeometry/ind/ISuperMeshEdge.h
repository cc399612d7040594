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
    virtual int meshEdges(bool /*mesh*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void getEdgeSenses(int* /*senses*/) { QOR_NOT_YET_BUILT(); }
    virtual int deleteEdgeMeshes(bool /*flag*/) { QOR_NOT_YET_BUILT(); }
    virtual void getEndVertices(IMeshVertex** /*pair*/) { QOR_NOT_YET_BUILT(); }
    // The end vertex for side -1, the start vertex for any other value.
    virtual IMeshVertex* queryVertexAtSide(int /*side*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshVertex* queryStartVertex() { QOR_NOT_YET_BUILT(); }
    // The start vertex for side -1, the end vertex for any other value.
    virtual IMeshVertex* queryVertexOppositeSide(int /*side*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshVertex* queryEndVertex() { QOR_NOT_YET_BUILT(); }
    virtual void setEndVertices(IMeshVertex* const* /*pair*/) { QOR_NOT_YET_BUILT(); }

    // Nodes, element order and faces of the chain.
    virtual int queryNumAllNodes() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getAllNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryElementOrder() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumFaces() { QOR_NOT_YET_BUILT(); }
    virtual int getFaces(IMeshFace** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isEndVertex(const IMeshVertex* /*vertex*/) { QOR_NOT_YET_BUILT(); }

    // Sizes and interval counts.
    virtual int getElementSize(double* /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual int setElementSize(double /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual void forceElementSize(double /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual void releaseEdgeIntervals(bool /*force*/) { QOR_NOT_YET_BUILT(); }
    virtual void resetEdgeIntervals() { QOR_NOT_YET_BUILT(); }
    virtual int getMeanElementSize(double* /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryIntervalStatus(bool /*recompute*/) { QOR_NOT_YET_BUILT(); }
    virtual void setIntervalStatus(int /*status*/) { QOR_NOT_YET_BUILT(); }
    virtual bool areEdgeIntervalsFixed() { QOR_NOT_YET_BUILT(); }
    virtual bool isMeshed() { QOR_NOT_YET_BUILT(); }
    virtual void setMeshed(bool /*meshed*/) { QOR_NOT_YET_BUILT(); }
    virtual int computeIntervalSum() { QOR_NOT_YET_BUILT(); }
    virtual void distributeIntervals(int /*total*/) { QOR_NOT_YET_BUILT(); }
    virtual int getFaceElementSize(double* /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual void projectPoint(const double* /*point*/, double* /*closest*/, double* /*fraction*/,
                              double* /*distance*/, bool /*withVertices*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int queryTag() { QOR_NOT_YET_BUILT(); }
    virtual bool hasLockedIntervals() { QOR_NOT_YET_BUILT(); }
    virtual void setTag(int /*tag*/) { QOR_NOT_YET_BUILT(); }
    // True and the locked count when it is positive; false and 0 otherwise
    // (count may be null).
    virtual bool getLockedIntervals(int* /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual void setLockedIntervals(int /*count*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryLength() { QOR_NOT_YET_BUILT(); }
    virtual int computeIntervals(bool /*skipSizeControl*/, bool /*storeOnEdges*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryCurvatureRadius(double* /*range*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryMeanCurveRadius() { QOR_NOT_YET_BUILT(); }

    // Member predicates, hard and soft points, points on the chain.
    virtual bool areAllSeamSlaveTopoEdges() { QOR_NOT_YET_BUILT(); }
    virtual bool areAllMasterTopoEdges() { QOR_NOT_YET_BUILT(); }
    virtual bool areAllSlaveTopoEdges() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumHardPoints() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSoftPoints() { QOR_NOT_YET_BUILT(); }
    // 0 when the fraction lies on the chain, 1 when it does not.
    virtual int evaluatePoint(double /*fraction*/, double* /*xyz*/) { QOR_NOT_YET_BUILT(); }
    virtual ISoftPoint* createSoftPoint(int /*id*/, int /*kind*/, double /*fraction*/, double /*tolerance*/,
                                        double /*sizeHint*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual bool isClosed() { QOR_NOT_YET_BUILT(); }

    // Clan and the super edges over the same members.
    virtual int setClanId(int /*id*/, int /*mode*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryClanId() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSharingSuperEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getSharingSuperEdges(ISuperMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumPartlySharingSuperEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getPartlySharingSuperEdges(ISuperMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumShorterSharingSuperEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getShorterSharingSuperEdges(ISuperMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual ISuperMeshEdge* queryTwin() { QOR_NOT_YET_BUILT(); }
    virtual void setIntervalSum(int /*sum*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryIntervalSum() { QOR_NOT_YET_BUILT(); }
    virtual int countEdgeIntervals(bool /*noDefault*/) { QOR_NOT_YET_BUILT(); }
    virtual void getIntervalBounds(int* /*lower*/, int* /*upper*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSegments() { QOR_NOT_YET_BUILT(); }
    virtual int getSegmentEnds(double* /*out*/) { QOR_NOT_YET_BUILT(); }

    // Projected soft points, opposite side and the chain across the face.
    virtual SoftPointList getProjectedSoftPoints() { QOR_NOT_YET_BUILT(); }
    virtual void setProjectedSoftPoints(const SoftPointList& /*points*/) { QOR_NOT_YET_BUILT(); }
    virtual void clearProjectedSoftPoints() { QOR_NOT_YET_BUILT(); }
    virtual void applyProjectedSoftPointCounts() { QOR_NOT_YET_BUILT(); }
    virtual bool isTwinLocked() { QOR_NOT_YET_BUILT(); }
    virtual bool areAllEdgesMarked() { QOR_NOT_YET_BUILT(); }
    virtual bool areFacesOfKind2() { QOR_NOT_YET_BUILT(); }
    virtual void setOpposite(ISuperMeshEdge* /*opposite*/) { QOR_NOT_YET_BUILT(); }
    virtual ISuperMeshEdge* queryOpposite() { QOR_NOT_YET_BUILT(); }
    virtual int queryChainLength() { QOR_NOT_YET_BUILT(); }
    // Writes at most capacity sides; the number written.
    virtual int getChain(ISuperMeshEdge** /*out*/, int /*capacity*/) { QOR_NOT_YET_BUILT(); }
    virtual void matchSegmentIntervals(ISuperMeshEdge* /*other*/) { QOR_NOT_YET_BUILT(); }
    virtual void propagateToOpposite() { QOR_NOT_YET_BUILT(); }
    virtual int isCountAdjusted() { QOR_NOT_YET_BUILT(); }
    virtual void markCountAdjusted(int /*mark*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasSimilarSplits(ISuperMeshEdge* /*other*/) { QOR_NOT_YET_BUILT(); }

    // Fractions of vertices and nodes; direction.
    virtual int getVertexFractions(double* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int getInteriorVertexPoints(PointTripleList& /*points*/) { QOR_NOT_YET_BUILT(); }
    virtual int getNodeFractions(double* /*fractions*/, double* /*points*/) { QOR_NOT_YET_BUILT(); }
    virtual void setDirection(int /*sign*/, int /*propagate*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryDirection() { QOR_NOT_YET_BUILT(); }
    virtual int resolveDirection() { QOR_NOT_YET_BUILT(); }
    virtual void noOp() { QOR_NOT_YET_BUILT(); }
    virtual int queryOrientation() { QOR_NOT_YET_BUILT(); }

    // Soft point ids and the members' soft and hard points.
    virtual int addSoftPointId(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasSoftPointId(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual int removeSoftPointId(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSoftPointIds() { QOR_NOT_YET_BUILT(); }
    virtual int getSoftPointIds(int* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void deleteSoftPoints() { QOR_NOT_YET_BUILT(); }
    virtual void deleteSoftPointsOfKind(int /*kind*/) { QOR_NOT_YET_BUILT(); }
    virtual int removeCrowdedSoftPoints(int /*n*/) { QOR_NOT_YET_BUILT(); }
    virtual double querySoftPointFraction(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryHardPointFraction(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual bool containsSoftPoint(ISoftPoint* /*point*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasMatchingSoftPoint(ISoftPoint* /*point*/) { QOR_NOT_YET_BUILT(); }

    // Face, neighbouring sides, pieces and segments.
    virtual void setFace(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshFace* queryFace() { QOR_NOT_YET_BUILT(); }
    // The sides after and before this one around its face; 2 when found.
    virtual int getAdjacentSides(ISuperMeshEdge** /*pair*/) { QOR_NOT_YET_BUILT(); }
    virtual int matchOpposite(ISuperMeshEdge* /*other*/) { QOR_NOT_YET_BUILT(); }
    virtual int splitAtSoftPoints(int /*n*/, IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSubEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getSubEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void deleteSubEdges() { QOR_NOT_YET_BUILT(); }
    virtual int assignSubEdgeIntervals(int /*n*/, const int* /*counts*/) { QOR_NOT_YET_BUILT(); }
    virtual int getSubEdgeFractions(double* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int hasMirroredSplits(ISuperMeshEdge* /*other*/) { QOR_NOT_YET_BUILT(); }
    virtual int getSegmentIntervals(int* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int transferSegmentIntervals(ISuperMeshEdge* /*other*/, int* /*segments*/, int* /*out*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int queryMaxIntervals() { QOR_NOT_YET_BUILT(); }

    // Mapping directions, curvature and projection marks.
    virtual bool isInFirstDirection() { QOR_NOT_YET_BUILT(); }
    virtual bool isInSecondDirection() { QOR_NOT_YET_BUILT(); }
    virtual void setInFirstDirection(int /*flag*/) { QOR_NOT_YET_BUILT(); }
    virtual void setInSecondDirection(int /*flag*/) { QOR_NOT_YET_BUILT(); }
    virtual int computeTargetIntervals(int* /*maxOut*/, int* /*fromFaceSizeOut*/) { QOR_NOT_YET_BUILT(); }
    virtual bool areAllFacesMappable() { QOR_NOT_YET_BUILT(); }
    virtual void markCurved() { QOR_NOT_YET_BUILT(); }
    virtual bool isCurved() { QOR_NOT_YET_BUILT(); }
    virtual void setHasProjectedVertices(bool /*flag*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasProjectedVertices() { QOR_NOT_YET_BUILT(); }
    virtual int imprintProjectedNodes(ISuperMeshEdge* /*opposite*/) { QOR_NOT_YET_BUILT(); }
    virtual int imprintOppositeNodes(ISuperMeshEdge* /*other*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isSingleFreeMatchOfKind(int /*kind*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryPolylineLength(int /*n*/) { QOR_NOT_YET_BUILT(); }
};

#endif
