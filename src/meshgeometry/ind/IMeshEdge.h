// A mesh edge.  queryId is the workspace id, queryAppId the host id of its
// geometry edge.
#ifndef IMESHEDGE_H
#define IMESHEDGE_H

#include <vector>

#include "SM_alloc.h"
#include "qor_error.h"

class IHardPoint;
class INode;

using HardPointList = std::vector<IHardPoint*, TYX::Memory::SMAlloc<IHardPoint*>>;

class IMeshEdge {
public:
    virtual ~IMeshEdge() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;

    // The mesh edges are not in this build yet: until they are, this fails
    // with code 3.  The edge's element size (0 or less when it has none).
    virtual double queryElementSize() { QOR_NOT_YET_BUILT(); }
    // True only for repair edges, which override it.
    virtual bool isRepairEdge() const { return false; }

    // Until the mesh edges are built these fail with code 3.
    // All nodes along the edge, from the node of its first vertex to the
    // node of its second: their number, and an ordered copy into out.
    virtual int queryNumAllNodes() const { QOR_NOT_YET_BUILT(); }
    virtual int queryAllNodes(INode** /*out*/) const { QOR_NOT_YET_BUILT(); }
    // The number of nodes the edge reports through its node copy.
    virtual int queryNumNodes() const { QOR_NOT_YET_BUILT(); }
    // The edge's own nodes that are hard points, possibly padded with nulls.
    virtual HardPointList queryHardPoints() const { QOR_NOT_YET_BUILT(); }
    // Interval count (fixed, else assigned when not negative, else computed).
    virtual int queryIntervalCount() const { QOR_NOT_YET_BUILT(); }
    // Whether the edge is tied to a master edge.
    virtual bool hasMasterEdge() const { QOR_NOT_YET_BUILT(); }
    // Sections of an edge split into sections (1 when not split) and the
    // interval count of each into counts.
    virtual int queryNumSections() const { QOR_NOT_YET_BUILT(); }
    virtual void querySectionIntervalCounts(int* /*counts*/) const { QOR_NOT_YET_BUILT(); }
};

#endif
