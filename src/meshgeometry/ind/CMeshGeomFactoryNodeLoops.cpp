// Mesh-geometry factory: node loops, node-loop families and repair faces.
#include "CMeshGeomFactory.h"
#include "qor_error.h"

IMeshFace* CMeshGeomFactory::createMeshRepairFace(IFace*) { QOR_NOT_YET_BUILT(); }
IMeshFace* CMeshGeomFactory::createHoleFilledRepairFace(IMeshFace*) { QOR_NOT_YET_BUILT(); }

IMeshNodeLoop* CMeshGeomFactory::createMeshNodeLoopNormals(int, const int*, const double*, const double*)
{
    QOR_NOT_YET_BUILT();
}

IMeshNodeLoop* CMeshGeomFactory::createMeshNodeLoop(int, const int*, const double*, const double*) { QOR_NOT_YET_BUILT(); }
IMeshNodeLoop* CMeshGeomFactory::createMeshNodeLoopAtPoints(int, const int*, const double*) { QOR_NOT_YET_BUILT(); }

IMeshNodeLoopFamily* CMeshGeomFactory::createMeshNodeLoopFamily(int, int, const int*, const int*, const double*, int,
                                                                double)
{
    QOR_NOT_YET_BUILT();
}

IMeshNodeLoopFamily* CMeshGeomFactory::createMeshNodeLoopNormalsFamily(int, int, const int*, const double*,
                                                                       const double*, int, double)
{
    QOR_NOT_YET_BUILT();
}

IMeshNodeLoopFamily* CMeshGeomFactory::createMeshNodeLoopImprintFamily(int, int, const int*, const int*,
                                                                       const double*, int, double)
{
    QOR_NOT_YET_BUILT();
}

IMeshNodeLoopFamily* CMeshGeomFactory::createAndMeshNodeLoopFamily(int, int, const int*, const int*, const double*,
                                                                   int*)
{
    QOR_NOT_YET_BUILT();
}

bool CMeshGeomFactory::hasDuplicateNodeIds(int, const int*) { QOR_NOT_YET_BUILT(); }
