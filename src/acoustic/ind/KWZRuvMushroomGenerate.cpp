#include "KWZRuvMushroomMesh.h"

#include "qor_error.h"

void KWZRuvMushroomMesh::Generate(KWZRuvMushroomProgressReporter*, double)
{
    QOR_NOT_YET_BUILT();
}
