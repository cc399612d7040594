#include "qorMultiblockDecomposition.h"

#include "qorRunState.h"
#include "qor_error.h"

int qorMultiblockDecomposeFaces(unsigned, int, IMeshFace**) { QOR_NOT_YET_BUILT(); }

int prepareHostPatchFaces(int, IMeshFace**)
{
    // The preparation acts only in host patch mode.
    if (!qorRunState::isHostPatchMode())
        return 0;
    QOR_NOT_YET_BUILT();
}

void collectFacesForDecomposition(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }

int computeFaceGroundTruth(IMeshFace*, double) { QOR_NOT_YET_BUILT(); }
