#include "pass_rownodes.h"

#include "pass_loopobj.h"
#include "qor_error.h"

int placeRowNodes(CPassLoopPaverObj* /*paver*/, int /*requestedClass*/, const double /*P*/[2], const double /*Q*/[2],
                  const double /*N*/[2], const double /*sizes*/[3], double* /*meanSize*/, int /*ratioFlag*/, double /*previousSpan*/,
                  int /*position*/, double* /*spans*/, int* /*newCount*/, double* /*positions*/, int* /*wideAngle*/, int* /*collapse*/)
{
    QOR_NOT_YET_BUILT();
}

int placeRowNodesByType(CPassLoopPaverObj* /*paver*/, const double /*P*/[2], const double /*Q*/[2], const double /*N*/[2],
                        const double /*sizes*/[3], int /*nodeClass*/, double /*angle*/, double* /*meanSize*/, double /*previousSpan*/,
                        int /*position*/, double* /*spans*/, double* /*positions*/)
{
    QOR_NOT_YET_BUILT();
}

int blendSegmentsCross(CPassLoopPaverObj* /*paver*/, int /*i*/, int /*j*/, const std::vector<MeshNode2D>& /*nodes*/,
                       const MeshNode2D& /*point*/)
{
    QOR_NOT_YET_BUILT();
}

int swapCrossingBlendNode(CPassLoopPaverObj* /*paver*/, int /*i*/, int /*j*/, std::vector<MeshNode2D>& /*nodes*/, MeshNode2D& /*point*/,
                          int* /*result*/)
{
    QOR_NOT_YET_BUILT();
}

int clearNodeKind2(int /*id*/, std::vector<MeshNode2D>& /*nodes*/)
{
    QOR_NOT_YET_BUILT();
}
