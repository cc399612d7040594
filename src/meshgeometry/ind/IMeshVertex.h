// A mesh vertex.  queryId is the workspace id (0 or negative for virtual
// vertices), queryAppId the host id of its geometry vertex, queryLabel the
// label the host's vertex support reports for it.
#ifndef IMESHVERTEX_H
#define IMESHVERTEX_H

#include "qor_error.h"

class INode;

class IMeshVertex {
public:
    virtual ~IMeshVertex() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    virtual int queryLabel() const = 0;

    // The mesh vertices are not in this build yet: until they are, these
    // fail with code 3.
    // The vertex's node (null before meshing).
    virtual INode* queryNode() const { QOR_NOT_YET_BUILT(); }
    // Copies the vertex's own stored position into point when it has one
    // and answers whether it did.
    virtual bool queryPosition(double* /*point*/) const { QOR_NOT_YET_BUILT(); }
};

#endif
