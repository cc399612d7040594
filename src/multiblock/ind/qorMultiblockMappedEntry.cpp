// The mapped-face entry of the multiblock decomposition is not part of this
// build yet: it fails with code 3.
#include "qorMultiblockDecomposition.h"

#include "qor_error.h"

int qorMultiblockDecomposeMappedFaces(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}
