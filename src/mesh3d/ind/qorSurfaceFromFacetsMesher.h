// The surface mesher that meshes faces from host facets.
#ifndef QOR_QOR_SURFACE_FROM_FACETS_MESHER_H
#define QOR_QOR_SURFACE_FROM_FACETS_MESHER_H

#include "IqorSurfaceMesher.h"

class qorSurfaceFromFacetsMesher : public IqorSurfaceMesher {
public:
    static qorSurfaceFromFacetsMesher* getInstance();
    static void releaseInstance();

    // Steps this mesher does not do: each answers 0 (nothing to do).
    int discretizeBoundary(IMeshFace* /*face*/) override { return 0; }
    int discretizeFaceBoundaries(int /*count*/, IMeshFace** /*faces*/) override { return 0; }
    int remeshFaces(int /*count*/, IMeshFace** /*faces*/, int /*value*/) override { return 0; }
    int generateMedialAxis(int /*count*/, IMeshFace** /*faces*/) override { return 0; }
    int modifyBoundaryDiscretizationForParity(int /*count*/, IMeshFace** /*faces*/) override { return 0; }

    // Not built yet: each answers code 3.
    int mesh(int /*count*/, IMeshFace** /*faces*/) override { QOR_NOT_YET_BUILT(); }
};

#endif
