#include "qorMultiblockDecomposition.h"

#include "qorMultiblockFace.h"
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

void collectFacesForDecomposition(int faceCount, IMeshFace** faces)
{
    if (faceCount < 1 || faces == nullptr)
        return;
    (void)removeBoxImprintSoftPoints(faceCount, faces);
}

int boxShaperShapeFace(CBoxShaper*, IMeshFace*) { QOR_NOT_YET_BUILT(); }

int boxShaperShapeFlaggedFace(CBoxShaper*, IMeshFace*) { QOR_NOT_YET_BUILT(); }

int decomposeVirtualFace(IMeshFace*, int*) { QOR_NOT_YET_BUILT(); }

