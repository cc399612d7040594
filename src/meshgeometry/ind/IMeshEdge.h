// A mesh edge.  queryId is the workspace id, queryAppId the host id of its
// geometry edge.
#ifndef IMESHEDGE_H
#define IMESHEDGE_H

#include "qor_error.h"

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
};

#endif
