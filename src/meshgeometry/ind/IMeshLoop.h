// A mesh loop: one closed boundary of a mesh face, the ordered mesh edges
// of the boundary each used with a sense (+1 along the loop, -1 against).
// Every operation is pure: the loop class lists what it does not build yet.
#ifndef IMESHLOOP_H
#define IMESHLOOP_H

#include <cstddef>
#include <vector>

#include "qor_error.h"

namespace TYX::CaeUtils {
class BoundingBox;
}

class CBoxCorner;
class IMeshEdge;
class IMeshFace;
class IMeshLoopFamily;
class IMeshVertex;
class INode;
class ISoftPoint;
class ISuperMeshEdge;

// The host's edge-control record of a mesh edge, one layout with the
// mapped-hole definition below (the host writes that layout): the control
// kind (0 none), a count value (the width switch of a mapped hole), the two
// explicit box distances, a host value and two flags (the first is the
// transfinite option of a mapped hole).  The caller clears it before the
// first ask.
struct QOR_TzEdgeControlRecord {
    int iKind;
    int iCount;
    double dBoxOffset;
    double dSecondDistance;
    int iHostValue;
    unsigned char byFirstFlag;
    unsigned char bySecondFlag;
    unsigned char abyHostData[26];
};

// The host's mapped-hole definition of a hole, as the host's edge-control
// question writes it (the caller zeroes it first).
struct MappedHoleControl {
    int controlKind;       // 0 none; 4 transfinite template; else template 21
    int useWidth;          // 0: the washer width is left out of the box offset
    double boxOffset;      // explicit box offset from the hole
    double secondDistance; // with boxOffset, both positive: explicit offset and side counts
    int hostValue;         // not read by the library
    unsigned char transfiniteOption;
    unsigned char secondFlag;
    unsigned char abyHostData[26];
};

static_assert(sizeof(QOR_TzEdgeControlRecord) == sizeof(MappedHoleControl) && sizeof(MappedHoleControl) == 56,
              "one host layout");
static_assert(offsetof(QOR_TzEdgeControlRecord, dBoxOffset) == offsetof(MappedHoleControl, boxOffset),
              "one host layout");
static_assert(offsetof(QOR_TzEdgeControlRecord, byFirstFlag) == offsetof(MappedHoleControl, transfiniteOption),
              "one host layout");
static_assert(offsetof(QOR_TzEdgeControlRecord, bySecondFlag) == offsetof(MappedHoleControl, secondFlag),
              "one host layout");

class IMeshLoop {
public:
    virtual ~IMeshLoop() = default;

    // Edges.
    virtual int queryNumEdges() = 0;
    virtual int getEdgesAndSenses(IMeshEdge** /*edges*/, int* /*senses*/) = 0;
    virtual int getEdges(IMeshEdge** /*edges*/) = 0;
    virtual IMeshLoopFamily* queryLoopFamily() = 0;
    virtual void setLoopFamily(IMeshLoopFamily* /*family*/) = 0;
    virtual IMeshEdge* queryFirstEdge() = 0;
    virtual IMeshEdge* queryLastEdge() = 0;
    virtual int queryEdgeSense(IMeshEdge* /*edge*/) = 0;

    // Flags.
    virtual bool isOuterLoop() = 0;
    virtual void setOuterLoop(int /*outer*/) = 0;
    virtual bool isClosed() = 0;
    virtual bool isConnected() = 0;

    // Navigation: 0 and the neighbour with its sense, or -1, null and 1.
    virtual bool containsEdge(IMeshEdge* /*edge*/) = 0;
    virtual int queryPreviousEdge(IMeshEdge* /*edge*/, IMeshEdge** /*out*/, int* /*sense*/) = 0;
    virtual int queryNextEdge(IMeshEdge* /*edge*/, IMeshEdge** /*out*/, int* /*sense*/) = 0;

    // Intervals.
    virtual int enforceMinimumIntervals() = 0;
    // Spreads a total over the edges by length; resetCounts releases their
    // counts first, applyMode 1 requests node counts instead of raising.
    virtual void distributeIntervals(int /*resetCounts*/, int /*applyMode*/, int* /*total*/) = 0;
    virtual int queryNumIntervals() = 0;
    virtual double queryLength() = 0;
    virtual void splitRepeatedVertices() = 0;

    // Points.
    virtual int queryNumLoopPoints(int /*mode*/) = 0;
    // The host tessellation points of the loop's edges matched to the face's
    // facet nodes (each edge's first point left out); every output optional.
    // Per edge: the index of its start point, its start vertex and start (u,v).
    virtual int getFacetNodes(int* /*count*/, int* /*ids*/, double* /*u*/, double* /*v*/, double* /*x*/,
                              double* /*y*/, double* /*z*/, int* /*edgeCount*/, int* /*edgeStart*/,
                              IMeshVertex** /*vertices*/, double* /*startU*/, double* /*startV*/) = 0;
    // The raw tessellation points of the loop's geometry edges in loop order.
    virtual int getTessellationPoints(int* /*count*/, int* /*ids*/, double* /*x*/, double* /*y*/, double* /*z*/) = 0;

    // Mapped sides, in order 0 to 3; 0/2 and 1/3 are opposite.
    virtual bool hasSides() = 0;
    virtual int getSides(ISuperMeshEdge** /*out*/) = 0;
    virtual void setSides(ISuperMeshEdge* const* /*sides*/) = 0;
    // The side driving the count of pair 0/2 and of pair 1/3 into pair[0]
    // and pair[1] (null where none); answers how many were chosen.
    virtual int chooseDrivingSides(ISuperMeshEdge** /*pair*/) = 0;

    // Circle mark.
    virtual void setCircular() = 0;
    virtual bool isCircular() = 0;

    // Edge predicates and sums.
    virtual bool hasNodeSharingSlaveEdge() = 0;
    virtual int getMatchedEdges(IMeshEdge** /*out*/) = 0;
    virtual bool isEdgePairLoop() = 0;
    virtual bool hasRepeatedEdge() = 0;
    virtual bool hasFrozenEdge() = 0;
    virtual bool hasEdgeWithIntervals(int* /*all*/) = 0;
    virtual double queryMaxEdgeLength() = 0;

    // Edges (not frozen) whose interior lies within the distance of the point:
    // mode 0 the nearest one, any other mode all of them.
    virtual int findEdgesNearPoint(int /*mode*/, const double* /*point*/, double /*maxDistance*/, double* /*points*/,
                                   double* /*params*/, double* /*distances*/, IMeshEdge** /*edges*/) = 0;
    // The cached parameter-plane box of a point mode; null for mode 2 without a cluster.
    virtual TYX::CaeUtils::BoundingBox* queryParameterBox(int /*mode*/) = 0;

    // Host edge values.
    virtual bool hasEdgeWithHostIntervals() = 0;
    virtual int queryHostIntervals() = 0;
    virtual double queryLoopHostValue(bool* /*flag*/) = 0;
    virtual double queryHostSize() = 0;
    virtual bool hasHostFlaggedEdgeA() = 0;
    virtual bool hasHostFlaggedEdgeB(int* /*value*/) = 0;
    virtual bool hasEdgeWithHostElementSize() = 0;
    virtual int queryNumLoopSoftPoints() = 0;
    virtual int getLoopSoftPoints(ISoftPoint** /*out*/) = 0;

    // Editing and small records.
    virtual int replaceEdge(IMeshEdge* /*edge*/, int /*count*/, IMeshEdge* const* /*edges*/, const int* /*senses*/) = 0;
    virtual void setLoopHostValue(double /*value*/) = 0;
    virtual void setLoopTag(int /*tag*/) = 0;
    virtual int queryLoopTag() = 0;
    // Clocked state: 1 once boundary seeding has turned the start vertex of
    // the loop's single closed edge.
    virtual void setClocked(int /*state*/) = 0;
    virtual int queryClockedState() = 0;
    // Count-matched mark: set once boundary seeding gave the loop the
    // interval count of the other loop of its face.
    virtual void setCountMatched() = 0;
    virtual bool isCountMatched() = 0;

    // Point cluster.
    virtual void clearPointCluster() = 0;
    virtual int queryNumClusterPoints() = 0;
    virtual int queryClusterPoint(int /*id*/, int* /*vertexId*/, int* /*edgeId*/, double* /*uv*/, double* /*xyz*/) = 0;

    // The face of the owning family, null without one.
    virtual IMeshFace* queryFace() = 0;

    // Box with hole.
    virtual void setHoleBox(const double* /*corners*/, int /*reserve*/, int /*value*/) = 0;
    virtual int getHoleBoxCorners(double* /*corners*/) = 0;
    virtual void setCornerList(std::vector<long long>& /*list*/, int /*value*/) = 0;
    virtual int getCornerList(std::vector<long long>& /*list*/, int* /*value*/) = 0;
    virtual void setHoleBoxPair(int /*first*/, int /*second*/) = 0;
    virtual void getHoleBoxPair(int* /*first*/, int* /*second*/) = 0;
    virtual int appendHoleBoxId(int /*id*/) = 0;
    virtual int getHoleBoxIds(std::vector<int>& /*ids*/) = 0;
    virtual void clearHoleBoxIds() = 0;
    // The four corner records of the box (null where a corner was not
    // moved).  The box record owns the records handed to it: a record it
    // replaces, clears or drops with itself is deleted.
    virtual void setHoleBoxLinks(CBoxCorner* const* /*links*/) = 0;
    virtual int getHoleBoxLinks(CBoxCorner** /*links*/) = 0;
    virtual void* clearHoleBoxLinks() = 0;

    // The loop's own element size (at most 2^-23: unset).
    virtual void setElementSize(double /*size*/) = 0;
    virtual double queryElementSize() = 0;
    // True when the loop points of the mode lie on one line in the parameter plane.
    virtual bool isDegenerate(int /*mode*/) = 0;

    // Asks the host for the edge-control record of the loop's meshed edges
    // in order, until one answers true with a kind other than 0; answers the
    // host's last answer (false when no edge was asked).
    virtual bool queryEdgeControlRecord(QOR_TzEdgeControlRecord* /*record*/) = 0;
    // Asks the loop's edges with a mapped-hole control (host count above 0)
    // in order for the host's mapped-hole definition, until one answers true
    // with a kind other than 0; answers the host's last answer.
    virtual bool getMappedHoleControl(MappedHoleControl* /*record*/) = 0;

    // Loop points by point mode (0 tessellation, 1 mesh nodes, other: point cluster) and the cluster.
    virtual int getLoopPoints(int /*mode*/, std::vector<int>* /*ids*/, std::vector<double>* /*uv*/,
                              std::vector<double>* /*xyz*/) = 0;
    virtual int getClusterPoints(int* /*ids*/, int* /*vertexIds*/, int* /*edgeIds*/, double* /*uv*/, double* /*xyz*/) = 0;
    virtual int buildPointCluster(IMeshFace* /*face*/, double /*size*/, int /*startId*/) = 0;
    // B2: whether the loop hands its point cluster to a planar generator.
    virtual void usePointCluster(bool /*use*/) = 0;
    // The switch usePointCluster set (off for a new loop).
    virtual bool queryUsePointCluster() = 0;

    // ---- B1: surface-mesher base ----
    // Recomputes the sizes the loop keeps for its nodes after edge sizes
    // changed.
    virtual void updateNodeSizes() = 0;
};

#endif
