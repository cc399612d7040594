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
    virtual int queryNumNodes() = 0;
    virtual int getNodes(INode** /*out*/) = 0;
    // The family is recorded as a use of the loop (nothing for null); the
    // query answers the first use that is a node-loop family, or null.
    virtual void setNodeLoopFamily(IMeshNodeLoopFamily* /*family*/) = 0;
    virtual IMeshNodeLoopFamily* queryNodeLoopFamily() = 0;
    // A new node at the point (with the host id), appended to the loop with
    // the loop as its geometry; null when the element factory gives none.
    virtual INode* addNodeAtPoint(const double* /*point*/) = 0;
    virtual INode* addNodeWithIdAtPoint(int /*id*/, const double* /*point*/) = 0;
    virtual bool isOuterNodeLoop() = 0;
    virtual void setOuterNodeLoop(unsigned char /*outer*/) = 0;
    // Where (u, v) lies against the polygon of the loop nodes' (u, v):
    // 1 inside, 0 outside, -1 on the boundary within the tolerance (null:
    // no tolerance).
    virtual int classifyPoint(double /*u*/, double /*v*/, const double* /*tolerance*/) = 0;
};

#endif
