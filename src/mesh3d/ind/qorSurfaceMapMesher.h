// The map surface mesher singleton.
#ifndef QOR_QOR_SURFACE_MAP_MESHER_H
#define QOR_QOR_SURFACE_MAP_MESHER_H

#include "IqorSurfaceMesher.h"

class qorSurfaceMapMesher : public IqorSurfaceMesher {
public:
    static qorSurfaceMapMesher* getInstance();
    static void releaseInstance();
};

#endif
