// Face sweeps of the global smoother: the nodes each face moves, variational
// smoothing in the face's (u, v) plane and evaluation on the face.
#include "qorGlobalSmoother.h"

#include "qor_error.h"

void qorGlobalSmoother::setFaceSettings(int /*faceId*/, const qorGlobalSmoothFaceSettings& /*settings*/)
{
    QOR_NOT_YET_BUILT();
}

void qorGlobalSmoother::buildLocalNodeList(int /*faceId*/, int /*ringCount*/) { QOR_NOT_YET_BUILT(); }

bool qorGlobalSmoother::smoothFaces(const std::vector<int>& /*faceIds*/) { QOR_NOT_YET_BUILT(); }
