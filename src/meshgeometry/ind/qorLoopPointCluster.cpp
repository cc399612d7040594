#include "qorLoopPointCluster.h"

#include <cmath>

#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "qorFaceLoopPointClusters.h"

// The face's clusters are built afresh at the face size times the factor;
// the loop passes when its cluster got points.  The clusters are emptied
// again afterwards, as every other builder leaves them, so a later builder
// finds none in its way.
bool rebuildLoopPointCluster(IMeshLoop* loop, IMeshFace* face, double toleranceFactor)
{
    if (loop == nullptr || face == nullptr || !loop->hasEdgeWithHostIntervals())
        return false;
    double size = 0.0;
    face->queryElementSize(&size);
    const double spacing = size * toleranceFactor;
    if (!(spacing > 0.0) || !std::isfinite(spacing))
        return false;
    clearFaceLoopPointClusters(face);
    const bool built = buildFaceLoopPointClusters(face, spacing) == 0 && loop->queryNumClusterPoints() > 0;
    clearFaceLoopPointClusters(face);
    return built;
}
