/*
 * Builds, clears, counts and compares the point clusters that the loops of a face hold. Each loop
 * makes and keeps its own points; what the builders share is a file-wide node offset, which they
 * read at the start and write back only after every loop has succeeded. Numbers therefore run on
 * from one face to the next until a clear resets the offset. The search for the largest loop reads
 * points already built, so without a builder run before it the result is null.
 */
#include "qorFaceLoopPointClusters.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "qorDebugWrappers.h"
#include "qorFaceEntityLists.h"
#include "sizeGeometryRoutines.h"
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
        // Counts on a local copy, so a failing loop leaves the shared numbering where it was. With
        // the offset at 10 and loops of 4 and 6 points, the loops are built at 10 and 14, and 20
        // is stored.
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
    // Done for a null face as well, so such a call restarts the numbering alone.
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

IMeshLoop* findLargestFaceLoop2D(IMeshFace* face)
{
    if (face == nullptr)
        return nullptr;
    IMeshLoop* best = nullptr;
    // With the strict comparison below, a loop of zero area is never chosen, so a face with only
    // such loops gives null.
    double largest = 0.0;
    std::vector<double> uv;
    std::vector<double> u;
    std::vector<double> v;
    for (IMeshLoop* loop : qorFaceLists::loops(face)) {
        const int n = loop != nullptr ? loop->queryNumClusterPoints() : 0;
        if (n <= 0)
            continue;
        const size_t count = static_cast<size_t>(n);
        uv.assign(2 * count, 0.0);
        if (loop->getClusterPoints(nullptr, nullptr, nullptr, uv.data(), nullptr) != 0)
            continue;
        u.resize(count);
        v.resize(count);
        for (size_t k = 0; k < count; ++k) {
            u[k] = uv[2 * k];
            v[k] = uv[2 * k + 1];
        }
        // Ties keep the earlier loop.
        const double area = std::fabs(signedPolygonArea2D(static_cast<unsigned>(n), u.data(), v.data(), 1));
        if (area > largest) {
            best = loop;
            largest = area;
        }
    }
    return best;
}

int buildFaceLoopPointClustersPerLoop(IMeshFace* face, const std::vector<double>& spacings)
{
    try {
        if (face == nullptr)
            return 1;
        int offset = g_iClusterNodeOffset;
        int total = 0;
        size_t index = 0;
        for (IMeshLoop* loop : qorFaceLists::loops(face)) {
            // The index advances for null loops too, so each spacing stays tied to its place in
            // the face's loop list.
            const double spacing = index < spacings.size() ? spacings[index] : 0.0;
            ++index;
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
        return total < 1 ? 1 : 0;
    } catch (...) {
        const int code = qorCodeOfCurrentException();
        return code == 0 ? 1 : code;
    }
}
