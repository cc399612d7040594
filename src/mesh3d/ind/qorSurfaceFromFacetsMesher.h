// The surface mesher that meshes faces from host facets.
#ifndef QOR_QOR_SURFACE_FROM_FACETS_MESHER_H
#define QOR_QOR_SURFACE_FROM_FACETS_MESHER_H

#include "IqorSurfaceMesher.h"

class qorSurfaceFromFacetsMesher : public IqorSurfaceMesher {
public:
    static qorSurfaceFromFacetsMesher* getInstance();
    static void releaseInstance();
};

#endif
