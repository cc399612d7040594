// A closed chain of nodes given by the host (an outer boundary or a hole of
// a region meshed from node loops).
#ifndef IMESHNODELOOP_H
#define IMESHNODELOOP_H

#include "qor_error.h"

class INode;

class IMeshNodeLoop {
public:
    virtual ~IMeshNodeLoop() = default;
    // The loop's nodes in chain order (getNodes answers their number).
    virtual int queryNumNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
};

#endif
