// The working space of a face (or of a node-loop family) for planar meshing:
// the two mappings between 3-D space and the working plane.  A face owns the
// strategy set on it; a family owns the one it built.  A strategy never owns
// the triangle map it reads.
#ifndef ISPACESTRATEGY_H
#define ISPACESTRATEGY_H

#include "qor_error.h"

class ISpaceStrategy {
public:
    virtual ~ISpaceStrategy() = default;
    // A 3-D point to the working plane's (u, v); 0 on success.
    virtual int mapToPlane(double /*x*/, double /*y*/, double /*z*/, double* /*u*/, double* /*v*/) = 0;
    // A working-plane (u, v) to its 3-D point; interpolation is the mesh
    // option for mid-node placement (0 linear, 1 Walton-Meek).  0 on success.
    virtual int mapToSpace(double /*u*/, double /*v*/, double* /*x*/, double* /*y*/, double* /*z*/,
                           int /*interpolation*/) = 0;
    // How faithful the mapping is; 1.0 for an exact one.
    virtual double queryFidelity() = 0;
};

#endif
