// The size map of a face: element sizes over the face's triangle map, made
// from the map and the face's size control.  The face owns it.  Building
// and reading it are not in this build yet.
#ifndef SIZE_MAP_H
#define SIZE_MAP_H

class SizeMap {
public:
    SizeMap() = default;
    virtual ~SizeMap() = default;
    SizeMap(const SizeMap&) = delete;
    SizeMap& operator=(const SizeMap&) = delete;
};

#endif
