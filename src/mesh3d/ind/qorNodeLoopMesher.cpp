#include "qorNodeLoopMesher.h"

#include "qor_error.h"

qorNodeLoopMesher* qorNodeLoopMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorNodeLoopMesher::releaseInstance() {}

int qorNodeLoopMesher::meshNodeLoopFamily(IMeshNodeLoopFamily*, int*, int, int, int) { QOR_NOT_YET_BUILT(); }

int qorNodeLoopMesher::meshFaces(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }
