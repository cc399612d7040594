// The free-map surface mesher singleton.
#ifndef QOR_QOR_SURFACE_FREE_MAP_MESHER_H
#define QOR_QOR_SURFACE_FREE_MAP_MESHER_H

#include "IqorSurfaceMesher.h"

class qorSurfaceFreeMapMesher : public IqorSurfaceMesher {
public:
    static qorSurfaceFreeMapMesher* getInstance();
    static void releaseInstance();
};

#endif
