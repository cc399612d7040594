// Loop intake of the planar generators: the boundary loops, interior points
// and size samples handed to a generator.
#include "A2DMeshGeneration.h"

#include "qor_error.h"

int A2DMeshGeneration::setOuterLoop(int /*n*/, INode* const* /*nodes*/, double* /*u*/, double* /*v*/,
                                    double* /*sizes*/, unsigned char /*slavedEdge*/, unsigned char /*singleLoop*/,
                                    int /*patternMode*/)
{
    QOR_NOT_YET_BUILT();
}

int A2DMeshGeneration::setNumInnerLoops(int /*n*/)
{
    QOR_NOT_YET_BUILT();
}

int A2DMeshGeneration::addInnerLoop(int /*n*/, INode* const* /*nodes*/, double* /*u*/, double* /*v*/,
                                    double* /*sizes*/, int /*entityId*/, int /*softPointId*/,
                                    unsigned char /*keepOrientation1*/, unsigned char /*loopFlag*/,
                                    unsigned char /*keepOrientation2*/)
{
    QOR_NOT_YET_BUILT();
}

int A2DMeshGeneration::addLoopWithNodeMap(int /*n*/, INode* const* /*nodes*/, const double* /*uv*/,
                                          const double* /*sizes*/, double /*tolerance*/)
{
    QOR_NOT_YET_BUILT();
}

int A2DMeshGeneration::setSizeSamples(const int* /*count*/, const double* /*u*/, const double* /*v*/,
                                      const double* /*values*/)
{
    QOR_NOT_YET_BUILT();
}

int A2DMeshGeneration::setStandaloneSizeSamples(const int* /*count*/, const double* /*u*/, const double* /*v*/,
                                                const double* /*values*/)
{
    QOR_NOT_YET_BUILT();
}

bool hasOnlySingleNodeInnerLoops(Mesh2DContext* /*context*/, int /*loopCount*/, const int* /*loopEnds*/,
                                 const int* /*ids*/, const double* /*u*/, const double* /*v*/)
{
    QOR_NOT_YET_BUILT();
}
