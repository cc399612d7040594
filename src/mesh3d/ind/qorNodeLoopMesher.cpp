#include "qorNodeLoopMesher.h"

#include "qor_error.h"

qorNodeLoopMesher* qorNodeLoopMesher::getInstance()
{
    QOR_NOT_YET_BUILT();
}

// No instance can exist before getInstance makes one.
void qorNodeLoopMesher::releaseInstance() {}

int qorNodeLoopMesher::mesh3d(IMeshNodeLoopFamily*, int*) { QOR_NOT_YET_BUILT(); }

int qorNodeLoopMesher::mesh2d(IMeshNodeLoopFamily*) { QOR_NOT_YET_BUILT(); }

void qorNodeLoopMesher::setElementMode(int mode)
{
    if (mode == 3 || mode == 4)
        m_iElementMode = mode;
}

int qorNodeLoopMesher::meshLoopsByCoordinates(int, int, int*, double (*)[3], double (*)[3], int, double, int, int)
{
    QOR_NOT_YET_BUILT();
}

int qorNodeLoopMesher::meshLoopsByIds(int, int, int*, int*, double*, int, double, int, int, int)
{
    QOR_NOT_YET_BUILT();
}

int qorNodeLoopMesher::meshLoopsImprint(int, int, int*, int*, double*, int, double, int, int, int*, double*, int,
                                        int*, double*, const double&)
{
    QOR_NOT_YET_BUILT();
}

int qorNodeLoopMesher::meshNodeLoopFamily(IMeshNodeLoopFamily*, int*, int, int, int) { QOR_NOT_YET_BUILT(); }

int qorNodeLoopMesher::meshFaces(int, IMeshFace**) { QOR_NOT_YET_BUILT(); }

int qorNodeLoopMesher::meshFace(IMeshFace*) { QOR_NOT_YET_BUILT(); }
