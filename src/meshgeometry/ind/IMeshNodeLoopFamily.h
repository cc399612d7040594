// A family of node loops meshed together.
#ifndef IMESHNODELOOPFAMILY_H
#define IMESHNODELOOPFAMILY_H

#include "qor_error.h"

class IElement;
class IMeshNodeLoop;
class INode;

class IMeshNodeLoopFamily {
public:
    virtual ~IMeshNodeLoopFamily() = default;
    virtual int queryId() const = 0;
    // The family's loops in order (getNodeLoops answers their number).
    virtual int queryNumNodeLoops() { QOR_NOT_YET_BUILT(); }
    virtual int getNodeLoops(IMeshNodeLoop** /*out*/) { QOR_NOT_YET_BUILT(); }
    // All loops' nodes, loop after loop, then the family's own nodes.
    virtual int queryNumNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    // The elements the family made.
    virtual int queryNumElements() { QOR_NOT_YET_BUILT(); }
    virtual int getElements(IElement** /*out*/) { QOR_NOT_YET_BUILT(); }
    // Coordinates written for the family are divided by this factor.
    virtual double queryScaleFactor() { QOR_NOT_YET_BUILT(); }
};

#endif
