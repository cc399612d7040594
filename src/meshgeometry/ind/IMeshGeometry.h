// Every mesh entity that owns nodes and elements (vertex, edge, face, volume,
// node loop and node-loop family).
#ifndef IMESHGEOMETRY_H
#define IMESHGEOMETRY_H

class IMeshGeometry {
public:
    virtual ~IMeshGeometry() = default;
    // 0 vertex, 1 edge, 2 face, 3 volume, -1 node loop or family.
    virtual int queryDimension() const = 0;
};

#endif
