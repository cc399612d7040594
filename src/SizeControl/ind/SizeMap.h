// The size map of a face: element sizes over the face's triangle map, made
// from the map and the face's size control.  The face owns it.  Building
// and reading it are not in this build yet.
#ifndef SIZE_MAP_H
#define SIZE_MAP_H

#include "qor_error.h"

class ITriangleMap;
class SurfaceSizeControl;

class SizeMap {
public:
    SizeMap() = default;
    // The size map of a face over its triangle map and size control; not
    // in this build yet (code 3).
    SizeMap(ITriangleMap* /*map*/, SurfaceSizeControl* /*control*/) { QOR_NOT_YET_BUILT(); }
    virtual ~SizeMap() = default;
    SizeMap(const SizeMap&) = delete;
    SizeMap& operator=(const SizeMap&) = delete;
};

#endif
