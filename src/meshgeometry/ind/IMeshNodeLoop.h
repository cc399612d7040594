// A closed chain of nodes given by the host (an outer boundary or a hole of
// a region meshed from node loops).  The nodes belong to the mesh database;
// the loop lists them in chain order.
#ifndef IMESHNODELOOP_H
#define IMESHNODELOOP_H

#include "qor_error.h"

class IMeshNodeLoopFamily;
class INode;

class IMeshNodeLoop {
public:
    virtual ~IMeshNodeLoop() = default;
    // The loop's nodes in chain order (getNodes answers their number).
    virtual int queryNumNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    // The family is recorded as a use of the loop (nothing for null); the
    // query answers the first use that is a node-loop family, or null.
    virtual void setNodeLoopFamily(IMeshNodeLoopFamily* /*family*/) { QOR_NOT_YET_BUILT(); }
    virtual IMeshNodeLoopFamily* queryNodeLoopFamily() { QOR_NOT_YET_BUILT(); }
    // A new node at the point (with the host id), appended to the loop with
    // the loop as its geometry; null when the element factory gives none.
    virtual INode* addNodeAtPoint(const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    virtual INode* addNodeWithIdAtPoint(int /*id*/, const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isOuterNodeLoop() { QOR_NOT_YET_BUILT(); }
    virtual void setOuterNodeLoop(unsigned char /*outer*/) { QOR_NOT_YET_BUILT(); }
    // Where (u, v) lies against the polygon of the loop nodes' (u, v):
    // 1 inside, 0 outside, -1 on the boundary within the tolerance (null:
    // no tolerance).
    virtual int classifyPoint(double /*u*/, double /*v*/, const double* /*tolerance*/) { QOR_NOT_YET_BUILT(); }
};

#endif
