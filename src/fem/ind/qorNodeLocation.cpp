#include "qorNodeLocation.h"

#include "qor_error.h"

bool computeNode2dLocation(INode*, IMeshFace*, double*)
{
    QOR_NOT_YET_BUILT();
}

bool get2dLocation(INode*, IMeshFace*, double*)
{
    QOR_NOT_YET_BUILT();
}
