#include "AnnulusDecomposition.h"

#include "qor_error.h"

int annulusMeshFace(MeshRequest2D*, Mesh2DContext*) { QOR_NOT_YET_BUILT(); }
