// Virtual face: operations not built yet.
#include "CMeshVirtualFace.h"
#include "qor_error.h"

bool CMeshVirtualFace::hasHardPoints(int /*mode*/)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshVirtualFace::hasLoopWithCodedEdge()
{
    QOR_NOT_YET_BUILT();
}
