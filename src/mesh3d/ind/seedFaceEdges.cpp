#include "qorSurfaceSampler.h"

// The boundary seeding of a face list is its boundary discretisation.
int qorSurfaceSampler::seedFaceEdges(int count, IMeshFace** faces)
{
    return discretizeFaceBoundaries(count, faces);
}
