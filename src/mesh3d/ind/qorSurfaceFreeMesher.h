// The free surface mesher singleton.
#ifndef QOR_QOR_SURFACE_FREE_MESHER_H
#define QOR_QOR_SURFACE_FREE_MESHER_H

#include "IqorSurfaceMesher.h"

class qorSurfaceFreeMesher : public IqorSurfaceMesher {
public:
    static qorSurfaceFreeMesher* getInstance();
    static void releaseInstance();
};

#endif
