#include "FreeMapContext.h"

#include "qor_error.h"

int freeMapSplitTriangleRegion(FreeMapContext* /*fmc*/, const int /*corners*/[3], FreeMapContext* /*subs*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapClassifyRegion(FreeMapContext* /*fmc*/, FreeMapSubContexts* /*subs*/, int* /*errorFlag*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapMatchCorners(FreeMapContext* /*fmc*/, int* /*idList*/, int* /*positionList*/, double /*tolerance2*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapMatchCornersExact(FreeMapContext* /*fmc*/, int* /*idList*/, int* /*positionList*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapDetectCorners(int /*n*/, const int* /*ids*/, int* /*cornerCount*/, int* /*idList*/, int* /*positionList*/,
                         int /*strict*/, const double* /*u*/, const double* /*v*/, int* /*outFlag*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapDropFifthCorner(int /*n*/, const int* /*ids*/, int /*corners*/[5], int* /*outFlag*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapCornersNearRight(int /*n*/, const int* /*ids*/, const int /*corners*/[4], const double* /*u*/,
                            const double* /*v*/, double /*limit*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapCountFourSides(FreeMapContext* /*fmc*/, int /*tolerance*/, const int /*corners*/[4])
{
    QOR_NOT_YET_BUILT();
}

int freeMapKeepCorners(FreeMapContext* /*fmc*/, const int* /*corners*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapCountThreeSides(FreeMapContext* /*fmc*/, const int /*corners*/[3], FreeMapSubContexts* /*subs*/)
{
    QOR_NOT_YET_BUILT();
}
