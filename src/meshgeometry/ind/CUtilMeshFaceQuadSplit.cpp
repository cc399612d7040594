// Splitting quadrilaterals of a face into triangle pairs.
#include "CUtilMeshFace.h"

#include "qor_error.h"

int CUtilMeshFace::splitQuadIntoTriangles(IMeshFace* /*face*/, IElement* /*element*/, int /*choice*/)
{
    QOR_NOT_YET_BUILT();
}
