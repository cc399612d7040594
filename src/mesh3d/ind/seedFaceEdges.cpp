#include "qorSurfaceSampler.h"
#include "qor_error.h"

int qorSurfaceSampler::seedFaceEdges(int /*count*/, IMeshFace** /*faces*/)
{
    QOR_NOT_YET_BUILT();
}
