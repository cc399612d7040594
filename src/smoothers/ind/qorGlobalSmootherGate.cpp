// Laplacian weights of the global mesh, the final (u, v) validity test and
// the write-back of a successful run into the mesh database.
#include "qorGlobalSmoother.h"

#include "qor_error.h"

void qorGlobalSmoother::computeLaplacianWeights(const double* /*powers*/) { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::areFreeFacesValid() { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::writeBack() { QOR_NOT_YET_BUILT(); }
