// A chain of mesh edges forming one side of a mapped face.  queryId is 0 or
// less while no id was given.
#ifndef ISUPERMESHEDGE_H
#define ISUPERMESHEDGE_H

#include "qor_error.h"

class IMeshEdge;
class IMeshVertex;

class ISuperMeshEdge {
public:
    virtual ~ISuperMeshEdge() = default;
    virtual int queryId() const = 0;
    // Not in this build yet (code 3).
    // Member edges in chain order: their number and a copy.
    virtual int queryNumEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    // Resets the member interval counts no other clan needs.
    virtual void releaseEdgeIntervals(bool /*force*/) { QOR_NOT_YET_BUILT(); }
    // The cached interval status, computed again on request.
    virtual int queryIntervalStatus(bool /*recompute*/) { QOR_NOT_YET_BUILT(); }
    // Sum of the member interval counts, stored.
    virtual int computeIntervalSum() { QOR_NOT_YET_BUILT(); }
    // Id of the side's clan (0 or less: none).
    virtual int queryClanId() { QOR_NOT_YET_BUILT(); }
    // The start vertex of the first edge and the end vertex of the last one.
    virtual IMeshVertex* queryStartVertex() const { QOR_NOT_YET_BUILT(); }
    virtual IMeshVertex* queryEndVertex() const { QOR_NOT_YET_BUILT(); }
};

#endif
