#include "qorGeometryOnFace.h"

#include "qor_error.h"

bool isGeometryOnFace(IMeshEdge*, IMeshFace*, int*)
{
    QOR_NOT_YET_BUILT();
}

bool isGeometryOnFace(IMeshVertex*, IMeshFace*, int*)
{
    QOR_NOT_YET_BUILT();
}
