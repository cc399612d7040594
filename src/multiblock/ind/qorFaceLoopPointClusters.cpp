#include "qorFaceLoopPointClusters.h"

#include <algorithm>
#include <vector>

#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "qorDebugWrappers.h"
#include "qorFaceEntityLists.h"
#include "qor_error.h"

namespace {

// Node numbers handed out since the last clear of any face.
int g_iClusterNodeOffset = 0;

}  // namespace

int buildFaceLoopPointClusters(IMeshFace* face, double spacing)
{
    try {
        if (face == nullptr)
            return 1;
        int offset = g_iClusterNodeOffset;
        int total = 0;
        for (IMeshLoop* loop : qorFaceLists::loops(face)) {
            if (loop == nullptr)
                continue;
            const int rc = loop->buildPointCluster(face, spacing, offset);
            if (rc != 0) {
                loop->clearPointCluster();
                return rc;
            }
            const int n = loop->queryNumClusterPoints();
            offset += n;
            total += n;
        }
        g_iClusterNodeOffset = offset;
        if (total < 1)
            return 1;
        qorDebugUpdateDisplay();
        return 0;
    } catch (...) {
        const int code = qorCodeOfCurrentException();
        return code == 0 ? 1 : code;
    }
}

void clearFaceLoopPointClusters(IMeshFace* face)
{
    if (face != nullptr) {
        for (IMeshLoop* loop : qorFaceLists::loops(face))
            if (loop != nullptr && loop->queryNumClusterPoints() > 0)
                loop->clearPointCluster();
    }
    g_iClusterNodeOffset = 0;
}

int countFaceLoopPointClusterNodes(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    int total = 0;
    for (IMeshLoop* loop : qorFaceLists::loops(face))
        if (loop != nullptr)
            total += std::max(0, loop->queryNumClusterPoints());
    return total;
}

IMeshLoop* findLargestFaceLoop2D(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
