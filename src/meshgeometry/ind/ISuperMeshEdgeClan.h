// A group of opposite super edges that share interval counts.  queryId is 0
// or less while no id was given.
#ifndef ISUPERMESHEDGECLAN_H
#define ISUPERMESHEDGECLAN_H

#include "qor_error.h"

class ISuperMeshEdgeClan {
public:
    virtual ~ISuperMeshEdgeClan() = default;
    virtual int queryId() const = 0;
    // Every member side leaves the clan and the member set is emptied; 0.
    // Not in this build yet (code 3).
    virtual int clearMembers() { QOR_NOT_YET_BUILT(); }
    // Vertex mapping of the clan's sides.
    virtual void setVertexMapState(int /*state*/) { QOR_NOT_YET_BUILT(); }
};

#endif
