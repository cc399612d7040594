// Final 2-D mesh validity of a face, its small repair and quad-mesh measures.
#include "CUtilMeshFace.h"

#include "qor_error.h"

void CUtilMeshFace::evaluateMeanQuadDistortion(IMeshFace*, double*, double*, double*) { QOR_NOT_YET_BUILT(); }

void CUtilMeshFace::evaluateElementShapeRatios(IMeshFace*, double*, double*) { QOR_NOT_YET_BUILT(); }

double CUtilMeshFace::computeQuadFraction(IMeshFace*) { QOR_NOT_YET_BUILT(); }
