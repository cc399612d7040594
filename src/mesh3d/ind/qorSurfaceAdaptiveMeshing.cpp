#include "qorSurfaceAdaptiveMeshing.h"

#include "qor_error.h"

// Nothing can make the object yet, so none is ever running.
qorSurfaceAdaptiveMeshing* qorSurfaceAdaptiveMeshing::queryInstance()
{
    return nullptr;
}

int qorSurfaceAdaptiveMeshing::queryNumFaceListItems(int /*faceId*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSurfaceAdaptiveMeshing::queryFaceListItems(int /*faceId*/, int* /*elementIds*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSurfaceAdaptiveMeshing::queryNumFaceExtraItems(int /*faceId*/)
{
    QOR_NOT_YET_BUILT();
}

int qorSurfaceAdaptiveMeshing::queryFaceExtraItems(int /*faceId*/, int* /*elementIds*/)
{
    QOR_NOT_YET_BUILT();
}
