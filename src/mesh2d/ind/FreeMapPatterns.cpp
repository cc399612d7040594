#include "FreeMapContext.h"

#include "qor_error.h"

int freeMapUnequalSides(FreeMapContext* /*fmc*/, int* /*nodeCount*/, int* /*elementCount*/, int* /*errorFlag*/)
{
    QOR_NOT_YET_BUILT();
}

void freeMapResampleSide(FreeMapContext* /*fmc*/, int* /*extraCount*/, int /*h*/, const double* /*u*/,
                         const double* /*v*/, int /*n*/, int* /*newCount*/, int* /*newIds*/, double* /*newU*/,
                         double* /*newV*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapMeshByPatterns(Mesh2DContext* /*ctx*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapChoosePattern(FreeMapContext* /*fmc*/, int /*pair*/[2])
{
    QOR_NOT_YET_BUILT();
}

int freeMapFourBlockPattern(NodeMap2D* /*map*/, Mesh2DContext* /*ctx*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapThreeBlockPattern(NodeMap2D* /*map*/, Mesh2DContext* /*ctx*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

int freeMapCreatePatternNodes(const NodeMap2D* /*map*/, Mesh2DContext* /*ctx*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}

void freeMapThreeBlockFrame(NodeMap2D* /*map*/, FreeMapContext* /*fmc*/)
{
    QOR_NOT_YET_BUILT();
}
