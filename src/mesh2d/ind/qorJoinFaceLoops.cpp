#include "qorJoinFaceLoops.h"

#include "qor_error.h"

int joinFaceLoops(const JoinRequest* /*request*/, int /*loopCount*/, const int* /*loopEnds*/, const int* /*nodeIds*/,
                  const double* /*nodeU*/, const double* /*nodeV*/, void* /*spare*/, const double* /*nodeSizes*/,
                  int* /*maxNodeId*/, int /*outCapacity*/, int* /*outCount*/, int* /*outIds*/, double* /*outU*/,
                  double* /*outV*/, double* /*outSizes*/, int /*newCapacity*/, int* /*newCount*/, int* /*newIds*/,
                  int /*positionCapacity*/, int* /*positionCount*/, int* /*positions*/, double* /*newU*/,
                  double* /*newV*/, double* /*newSizes*/, SavedLoop* /*savedLoops*/, int* /*status*/)
{
    QOR_NOT_YET_BUILT();
}
