// A mesh loop: one closed boundary of a mesh face, the ordered mesh edges
// of the boundary each used with a sense (+1 along the loop, -1 against).
// Operations a loop does not answer yet fail with code 3.
#ifndef IMESHLOOP_H
#define IMESHLOOP_H

#include <vector>

#include "qor_error.h"

namespace TYX::CaeUtils {
class BoundingBox;
}

class IMeshEdge;
class IMeshFace;
class IMeshLoopFamily;
class IMeshVertex;
class INode;
class ISoftPoint;
class ISuperMeshEdge;

// The host's edge-control record of a mesh edge: the control kind (0 none),
// a count value and two flags.  The caller clears it before the first ask.
struct QOR_TzEdgeControlRecord {
    int iKind;
    int iCount;
    unsigned char byFirstFlag;
    unsigned char bySecondFlag;
};

class IMeshLoop {
public:
    virtual ~IMeshLoop() = default;

    // Edges.
    virtual int queryNumEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getEdgesAndSenses(IMeshEdge** /*edges*/, int* /*senses*/) { QOR_NOT_YET_BUILT(); }
    virtual int getEdges(IMeshEdge** /*edges*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshLoopFamily* queryLoopFamily() { QOR_NOT_YET_BUILT(); }
    virtual void setLoopFamily(IMeshLoopFamily* /*family*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshEdge* queryFirstEdge() { QOR_NOT_YET_BUILT(); }
    virtual IMeshEdge* queryLastEdge() { QOR_NOT_YET_BUILT(); }
    virtual int queryEdgeSense(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }

    // Flags.
    virtual bool isOuterLoop() { QOR_NOT_YET_BUILT(); }
    virtual void setOuterLoop(int /*outer*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isClosed() { QOR_NOT_YET_BUILT(); }
    virtual bool isConnected() { QOR_NOT_YET_BUILT(); }

    // Navigation: 0 and the neighbour with its sense, or -1, null and 1.
    virtual bool containsEdge(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryPreviousEdge(IMeshEdge* /*edge*/, IMeshEdge** /*out*/, int* /*sense*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNextEdge(IMeshEdge* /*edge*/, IMeshEdge** /*out*/, int* /*sense*/) { QOR_NOT_YET_BUILT(); }

    // Intervals.
    virtual int enforceMinimumIntervals() { QOR_NOT_YET_BUILT(); }
    // Spreads a total over the edges by length; resetCounts releases their
    // counts first, applyMode 1 requests node counts instead of raising.
    virtual void distributeIntervals(int /*resetCounts*/, int /*applyMode*/, int* /*total*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumIntervals() { QOR_NOT_YET_BUILT(); }
    virtual double queryLength() { QOR_NOT_YET_BUILT(); }
    virtual void splitRepeatedVertices() { QOR_NOT_YET_BUILT(); }

    // Points.
    virtual int queryNumLoopPoints(int /*mode*/) { QOR_NOT_YET_BUILT(); }
    // The host tessellation points of the loop's edges matched to the face's
    // facet nodes (each edge's first point left out); every output optional.
    // Per edge: the index of its start point, its start vertex and start (u,v).
    virtual int getFacetNodes(int* /*count*/, int* /*ids*/, double* /*u*/, double* /*v*/, double* /*x*/,
                              double* /*y*/, double* /*z*/, int* /*edgeCount*/, int* /*edgeStart*/,
                              IMeshVertex** /*vertices*/, double* /*startU*/, double* /*startV*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // The raw tessellation points of the loop's geometry edges in loop order.
    virtual int getTessellationPoints(int* /*count*/, int* /*ids*/, double* /*x*/, double* /*y*/, double* /*z*/)
    {
        QOR_NOT_YET_BUILT();
    }

    // Mapped sides, in order 0 to 3; 0/2 and 1/3 are opposite.
    virtual bool hasSides() { QOR_NOT_YET_BUILT(); }
    virtual int getSides(ISuperMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void setSides(ISuperMeshEdge* const* /*sides*/) { QOR_NOT_YET_BUILT(); }
    // The side driving the count of pair 0/2 and of pair 1/3 into pair[0]
    // and pair[1] (null where none); answers how many were chosen.
    virtual int chooseDrivingSides(ISuperMeshEdge** /*pair*/) { QOR_NOT_YET_BUILT(); }

    // Circle mark.
    virtual void setCircular() { QOR_NOT_YET_BUILT(); }
    virtual bool isCircular() { QOR_NOT_YET_BUILT(); }

    // Edge predicates and sums.
    virtual bool hasNodeSharingSlaveEdge() { QOR_NOT_YET_BUILT(); }
    virtual int getMatchedEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isEdgePairLoop() { QOR_NOT_YET_BUILT(); }
    virtual bool hasRepeatedEdge() { QOR_NOT_YET_BUILT(); }
    virtual bool hasFrozenEdge() { QOR_NOT_YET_BUILT(); }
    virtual bool hasEdgeWithIntervals(int* /*all*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryMaxEdgeLength() { QOR_NOT_YET_BUILT(); }

    // Edges (not frozen) whose interior lies within the distance of the point:
    // mode 0 the nearest one, any other mode all of them.
    virtual int findEdgesNearPoint(int /*mode*/, const double* /*point*/, double /*maxDistance*/, double* /*points*/,
                                   double* /*params*/, double* /*distances*/, IMeshEdge** /*edges*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // The cached parameter-plane box of a point mode; null for mode 2 without a cluster.
    virtual TYX::CaeUtils::BoundingBox* queryParameterBox(int /*mode*/) { QOR_NOT_YET_BUILT(); }

    // Host edge values.
    virtual bool hasEdgeWithHostIntervals() { QOR_NOT_YET_BUILT(); }
    virtual int queryHostIntervals() { QOR_NOT_YET_BUILT(); }
    virtual double queryLoopHostValue(bool* /*flag*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryHostSize() { QOR_NOT_YET_BUILT(); }
    virtual bool hasHostFlaggedEdgeA() { QOR_NOT_YET_BUILT(); }
    virtual bool hasHostFlaggedEdgeB(int* /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasEdgeWithHostElementSize() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumLoopSoftPoints() { QOR_NOT_YET_BUILT(); }
    virtual int getLoopSoftPoints(ISoftPoint** /*out*/) { QOR_NOT_YET_BUILT(); }

    // Editing and small records.
    virtual int replaceEdge(IMeshEdge* /*edge*/, int /*count*/, IMeshEdge* const* /*edges*/, const int* /*senses*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void setLoopHostValue(double /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual void setLoopTag(int /*tag*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryLoopTag() { QOR_NOT_YET_BUILT(); }
    // Clocked state: 1 once boundary seeding has turned the start vertex of
    // the loop's single closed edge.
    virtual void setClocked(int /*state*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryClockedState() { QOR_NOT_YET_BUILT(); }

    // Point cluster.
    virtual void clearPointCluster() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumClusterPoints() { QOR_NOT_YET_BUILT(); }
    virtual int queryClusterPoint(int /*id*/, int* /*vertexId*/, int* /*edgeId*/, double* /*uv*/, double* /*xyz*/)
    {
        QOR_NOT_YET_BUILT();
    }

    // The face of the owning family, null without one.
    virtual IMeshFace* queryFace() { QOR_NOT_YET_BUILT(); }

    // Box with hole.
    virtual void setHoleBox(const double* /*corners*/, int /*reserve*/, int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual int getHoleBoxCorners(double* /*corners*/) { QOR_NOT_YET_BUILT(); }
    virtual void setCornerList(std::vector<long long>& /*list*/, int /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual int getCornerList(std::vector<long long>& /*list*/, int* /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual void setHoleBoxPair(int /*first*/, int /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual void getHoleBoxPair(int* /*first*/, int* /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual int appendHoleBoxId(int /*id*/) { QOR_NOT_YET_BUILT(); }
    virtual int getHoleBoxIds(std::vector<int>& /*ids*/) { QOR_NOT_YET_BUILT(); }
    virtual void clearHoleBoxIds() { QOR_NOT_YET_BUILT(); }
    virtual void setHoleBoxLinks(void* const* /*links*/) { QOR_NOT_YET_BUILT(); }
    virtual int getHoleBoxLinks(void** /*links*/) { QOR_NOT_YET_BUILT(); }
    virtual void* clearHoleBoxLinks() { QOR_NOT_YET_BUILT(); }

    // The loop's own element size (at most 2^-23: unset).
    virtual void setElementSize(double /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryElementSize() { QOR_NOT_YET_BUILT(); }
    // True when the loop points of the mode lie on one line in the parameter plane.
    virtual bool isDegenerate(int /*mode*/) { QOR_NOT_YET_BUILT(); }

    // Asks the host for the edge-control record of the loop's meshed edges
    // in order, until one answers true with a kind other than 0; answers the
    // host's last answer (false when no edge was asked).
    virtual bool queryEdgeControlRecord(QOR_TzEdgeControlRecord* /*record*/) { QOR_NOT_YET_BUILT(); }

    // Loop points by point mode (0 tessellation, 1 mesh nodes, other: point cluster) and the cluster.
    virtual int getLoopPoints(int /*mode*/, std::vector<int>* /*ids*/, std::vector<double>* /*uv*/,
                              std::vector<double>* /*xyz*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int getClusterPoints(int* /*ids*/, int* /*vertexIds*/, int* /*edgeIds*/, double* /*uv*/, double* /*xyz*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int buildPointCluster(IMeshFace* /*face*/, double /*size*/, int /*startId*/) { QOR_NOT_YET_BUILT(); }
    // B2: whether the loop hands its point cluster to a planar generator.
    virtual void usePointCluster(bool /*use*/) { QOR_NOT_YET_BUILT(); }

    // ---- B1: surface-mesher base ----
    // Recomputes the sizes the loop keeps for its nodes after edge sizes
    // changed.
    virtual void updateNodeSizes() { QOR_NOT_YET_BUILT(); }
};

#endif
