#include "FreeMapContext.h"

#include "qor_error.h"

int freeMapMeshRegion(Mesh2DContext* /*ctx*/, int /*n*/, const int* /*ids*/, const double* /*u*/, const double* /*v*/,
                      double /*elementSize*/, int /*kind*/, int /*firstId*/, int* /*errorFlag*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapMesh(FreeMapContext* /*fmc*/, int* /*nodeCount*/, int* /*elementCount*/)
{
    QOR_NOT_YET_BUILT();
}

void freeMapCopyHardPoints(const Mesh2DContext* /*ctx*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int qor_freemapmesher(Mesh2DContext* /*ctx*/, FreeMapContext* /*fmc*/, NodeMap2D* /*map*/, int /*nodeCount*/,
                      int /*elementCount*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapCheckQuality(Mesh2DContext* /*ctx*/, int /*shape*/, int /*nodeCount*/, const int* /*nodeIds*/,
                        const double* /*u*/, const double* /*v*/, int /*elementCount*/, const int* /*elementNodes*/,
                        int /*diagonal*/[2], NodeMap2D* /*map*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapElementMeasures(ITriangleMap* /*triangleMap*/, int /*a*/, int /*b*/, int /*c*/, int /*d*/, double* /*hmin*/,
                           double* /*hmax*/, double* /*emin*/, double* /*emax*/, double* /*area*/,
                           const NodeMap2D* /*map*/)
{
    QOR_NOT_YET_BUILT();
}

double freeMapQuadCornerDeviation(int /*orient*/, int /*a*/, int /*b*/, int /*c*/, int /*d*/, const NodeMap2D* /*map*/,
                                  double* /*worstAngle*/)
{
    QOR_NOT_YET_BUILT();
}

void freeMapChooseSplitDiagonal(int /*a*/, int /*b*/, int /*c*/, int /*d*/, const NodeMap2D* /*map*/,
                                int /*diagonal*/[2])
{
    QOR_NOT_YET_BUILT();
}
