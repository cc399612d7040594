#include "FreeMapContext.h"

#include "qor_error.h"

int freeMapCellDegenerate(const double /*u*/[4], const double /*v*/[4])
{
    QOR_NOT_YET_BUILT();
}

int freeMapChooseDiagonalByQuality(ITriangleMap* /*triangleMap*/, const double /*u*/[4], const double /*v*/[4])
{
    QOR_NOT_YET_BUILT();
}

int freeMapCheckDiagonalAspect(const FreeMapContext* /*fmc*/, const double /*u*/[4], const double /*v*/[4])
{
    QOR_NOT_YET_BUILT();
}

int freeMapInteriorGrid(int /*boundaryCount*/, int* /*ids*/, double* /*u*/, double* /*v*/, double* /*w*/,
                        FreeMapContext* /*fmc*/, int* /*placed*/, int** /*gridIds*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapCoonsPoint(int /*dimension*/, double /*s*/, double /*t*/, const double /*corners*/[12],
                      const double /*sides*/[12], double* /*u*/, double* /*v*/, double* /*w*/, int /*lastNodeId*/,
                      int* /*errorFlag*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapInnerRing(FreeMapContext* /*fmc*/, const int* /*gridIds*/, int* /*ringLength*/, int** /*ringIds*/,
                     double** /*ringU*/, double** /*ringV*/, double** /*ringW*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapGridElements(FreeMapContext* /*fmc*/, const int* /*gridIds*/, int* /*count*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapRingElements(FreeMapContext* /*fmc*/, int /*ringLength*/, const int* /*ringIds*/, int* /*made*/,
                        const double* /*ringU*/, const double* /*ringV*/, const double* /*ringW*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapStripElements(FreeMapContext* /*fmc*/, int /*m*/, int /*n*/, int /*boundaryCount*/, const int* /*boundary*/,
                         int /*kind*/, int* /*announced*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapThinTriangleElements(FreeMapContext* /*fmc*/, int /*m*/, int /*n*/, int /*boundaryCount*/,
                                const int* /*boundary*/, int /*kind*/, int* /*announced*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapQuadRing(FreeMapContext* /*fmc*/, int /*m*/, int /*n*/, const int /*corners*/[4], int /*ringLength*/,
                    const int* /*ringIds*/, const int* /*boundary*/, int /*kind*/, int* /*announced*/,
                    const double* /*ringU*/, const double* /*ringV*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapTriangleRing(FreeMapContext* /*fmc*/, int /*m*/, int /*n*/, const int* /*corners*/, int /*ringLength*/,
                        const int* /*ringIds*/, int /*boundaryCount*/, const int* /*boundary*/, int /*kind*/,
                        int* /*made*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapMeshContext(FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapRunPass(FreeMapContext* /*fmc*/, int* /*nodeCount*/, int* /*elementCount*/)
{
    QOR_NOT_YET_BUILT();
}
