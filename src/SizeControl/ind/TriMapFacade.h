// The triangle-map facade: the one object the library creates and holds
// for a face's triangle map.  Only the facade's own operation is declared
// here so far; the facade itself is not in this build yet.
#ifndef TRIMAPFACADE_H
#define TRIMAPFACADE_H

#include "ITriangleMap.h"
#include "qor_error.h"

class TriMapFacade : public virtual ITriangleMap {
public:
    // Sets the map's multiple-match flag from the face geometry (unless it
    // is set already).
    virtual void RefreshMultipleMatchFlag() { QOR_NOT_YET_BUILT(); }
};

#endif
