#include "qorMeshFaceAdjacency.h"

#include "qor_error.h"

int countFacesAroundVertex(IMeshVertex*)
{
    QOR_NOT_YET_BUILT();
}

int queryFacesAroundVertex(IMeshVertex*, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

int queryEdgeFaceCount(IMeshEdge*)
{
    QOR_NOT_YET_BUILT();
}

int queryEdgeFaces(IMeshEdge*, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}
