#include "pass_paveloop.h"

#include "qor_error.h"

int paveFaceLoops(Mesh2DContext* /*context*/, HoleRowRecord* /*holeRows*/, PaveRowBand* /*weldRowBands*/,
                  PaveRowBand* /*sizedRowBands*/, int /*loopCount*/, int /*passCount*/, int* /*loopEnds*/,
                  int* /*nodeIds*/, int* /*loopFlags*/, PointRecordMap& /*points*/, double* /*u*/, double* /*v*/,
                  double* /*sizes*/)
{
    QOR_NOT_YET_BUILT();
}
