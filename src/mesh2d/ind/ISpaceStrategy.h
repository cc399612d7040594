// The space strategy of the free surface mesher: where new points go.  A
// face owns the strategy set on it.  The strategies are not in this build
// yet.
#ifndef ISPACESTRATEGY_H
#define ISPACESTRATEGY_H

#include "qor_error.h"

class ISpaceStrategy {
public:
    virtual ~ISpaceStrategy() = default;
    // A 3-D point to the working plane's (u, v); 0 on success.
    virtual int mapToPlane(double /*x*/, double /*y*/, double /*z*/, double* /*u*/, double* /*v*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // A working-plane (u, v) to its 3-D point; interpolation is the mesh
    // option for mid-node placement (0 linear, 1 Walton-Meek).  0 on success.
    virtual int mapToSpace(double /*u*/, double /*v*/, double* /*x*/, double* /*y*/, double* /*z*/,
                           int /*interpolation*/)
    {
        QOR_NOT_YET_BUILT();
    }
};

#endif
