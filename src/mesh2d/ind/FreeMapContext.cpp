#include "FreeMapContext.h"


#include "qor_error.h"

int freeMapInitContext(int /*n*/, const int* /*ids*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapReleaseContext(FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapClearContexts(FreeMapContext* /*contexts*/, int /*n*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapSetMode(int /*kind*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapSetElementSize(double /*size*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapSetNextNodeId(int /*id*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapSetCorners(int /*n*/, const double* /*points*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapSetBoundaryUV(const double* /*u*/, const double* /*v*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapSetBoundaryUVW(const double* /*u*/, const double* /*v*/, const double* /*w*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapLoadBoundaryNodes(const double* /*u*/, const double* /*v*/, int /*unused*/, NodeMap2D* /*map*/,
                             FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapGetNodes(const FreeMapContext* /*fmc*/, int* /*count*/, int* /*ids*/, double* /*u*/, double* /*v*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapGetElements(const FreeMapContext* /*fmc*/, int* /*count*/, int* /*numbers*/, int* /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapRotateBoundary(int /*n*/, int* /*ids*/, double* /*u*/, double* /*v*/, double* /*w*/,
                          const int* /*leadingId*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapSnapHardPoints(int /*n*/, int* /*ids*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapSnapHardPointsMerged(FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}
