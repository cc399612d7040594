/*
 * Gives the ring work around mapped holes its per-loop values and moves loops between the face's
 * plane and space. ContourLoopSet::fill records a loop's nodes as plane coordinates, and
 * mapContourLoopTo3D turns such coordinates back into points through the face's triangle map. The
 * value queries accept null and answer zero or false.
 */
#include "qorSeederRingTools.h"

#include <cfloat>

#include "CPassContourloop.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorLoopTraversal.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"

namespace qorSeederRings {

int ringCount(IMeshLoop* loop) { return loop != nullptr ? loop->queryHostIntervals() : 0; }

double ringDepth(IMeshLoop* loop) { return loop != nullptr ? loop->queryLoopHostValue(nullptr) : 0.0; }

void setRingDepth(IMeshLoop* loop, double depth)
{
    if (loop != nullptr)
        loop->setLoopHostValue(depth);
}

bool isCountControlled(IMeshLoop* loop) { return loop != nullptr && loop->hasEdgeWithHostIntervals(); }

bool isHole(IMeshLoop* loop) { return loop != nullptr && !loop->isOuterLoop() && loop->hasEdgeWithHostIntervals(); }

double ringHeight(IMeshLoop* loop)
{
    if (!isCountControlled(loop))
        return 0.0;
    // The count is tested before the division; a depth of 6 over 3 rings gives 2.
    const int n = ringCount(loop);
    return n > 0 ? ringDepth(loop) / n : 0.0;
}

double targetSize(IMeshFace* face) { return face != nullptr ? face->queryMinElementSize() : 0.0; }

double elementSize(IMeshFace* face)
{
    double size = 0.0;
    if (face != nullptr)
        face->queryElementSize(&size);
    return size;
}

ContourLoopSet::ContourLoopSet(size_t count) : m_zLoops(count, nullptr)
{
    // The destructor does not run when a constructor throws, so the loops made so far are deleted
    // here; slots not reached are null, which delete ignores.
    try {
        for (CPassContourloop*& loop : m_zLoops)
            loop = new CPassContourloop();
    } catch (...) {
        for (CPassContourloop* loop : m_zLoops)
            delete loop;
        throw;
    }
}

ContourLoopSet::~ContourLoopSet()
{
    for (CPassContourloop* loop : m_zLoops)
        delete loop;
}

void ContourLoopSet::fill(size_t index, IMeshFace* face, IMeshLoop* loop, double size)
{
    CPassContourloop* contour = m_zLoops[index];
    const int n = countLoopNodes(loop, false);
    // This is the number of valid entries, not the room reserved below it.
    contour->m_nNodes = 0;
    contour->resize(n > 0 ? 10 * n : 0);
    if (n <= 0)
        return;
    std::vector<INode*> nodes(static_cast<size_t>(n), nullptr);
    const int got = getLoopNodesFiltered(loop, nodes.data());
    int length = 0;
    for (int i = 0; i < got && i < n; ++i) {
        INode* node = nodes[static_cast<size_t>(i)];
        if (node == nullptr)
            continue;
        double uv[2] = {DBL_MAX, DBL_MAX};
        // Both coordinates are set again, so a failed location cannot leave one usable value. The
        // node stays in the list, unlike in buildMappedHoleContourLoop.
        if (!get2dLocation(node, face, uv))
            uv[0] = uv[1] = DBL_MAX;
        const auto k = static_cast<size_t>(length++);
        contour->m_NodeIds[k] = node->queryId();
        contour->m_U[k] = uv[0];
        contour->m_V[k] = uv[1];
        contour->m_W[k] = size;
    }
    contour->m_nNodes = length;
}

int mapContourLoopTo3D(IMeshFace* face, const CPassContourloop& loop, std::vector<double>& x,
                       std::vector<double>& y, std::vector<double>& z)
{
    const auto n = static_cast<size_t>(loop.m_nNodes > 0 ? loop.m_nNodes : 0);
    // The outputs are sized before anything can fail, so after an error the points not reached
    // read as zero.
    x.assign(n, 0.0);
    y.assign(n, 0.0);
    z.assign(n, 0.0);
    ITriangleMap* map = face != nullptr ? face->getTriangleMap() : nullptr;
    if (map == nullptr)
        return 1;
    const int option = qorOptionCache::getInterpolationOption();
    for (size_t i = 0; i < n; ++i) {
        double xyz[3] = {0.0, 0.0, 0.0};
        const int rc = map->Interpolate2d(loop.m_U[i], loop.m_V[i], 1, xyz, option);
        if (rc != 0)
            return rc;
        x[i] = xyz[0];
        y[i] = xyz[1];
        z[i] = xyz[2];
    }
    return 0;
}

}  // namespace qorSeederRings
