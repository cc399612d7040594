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
};

#endif
