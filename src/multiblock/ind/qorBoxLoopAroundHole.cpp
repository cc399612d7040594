#include "qorBoxLoopAroundHole.h"

#include "qor_error.h"

int boxShaperAnalyseFace(IMeshFace* /*face*/, IMeshLoop* /*hole*/, int* intervals, int* mode)
{
    if (intervals != nullptr)
        *intervals = 0;
    if (mode != nullptr)
        *mode = 0;
    QOR_NOT_YET_BUILT();
}
