// A chain of mesh edges forming one side of a mapped face.  queryId is 0 or
// less while no id was given.
#ifndef ISUPERMESHEDGE_H
#define ISUPERMESHEDGE_H

#include "qor_error.h"

class IMeshVertex;

class ISuperMeshEdge {
public:
    virtual ~ISuperMeshEdge() = default;
    virtual int queryId() const = 0;
    // The start vertex of the first edge and the end vertex of the last one
    // (fail with code 3 until the super edges are built).
    virtual IMeshVertex* queryStartVertex() const { QOR_NOT_YET_BUILT(); }
    virtual IMeshVertex* queryEndVertex() const { QOR_NOT_YET_BUILT(); }
};

#endif
