#include "qorSurfaceAdaptiveMeshing.h"

// Nothing can make the object yet, so none is ever running.
qorSurfaceAdaptiveMeshing* qorSurfaceAdaptiveMeshing::queryInstance()
{
    return nullptr;
}
