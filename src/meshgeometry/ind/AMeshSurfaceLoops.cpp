// Face meshing object: interval counts of layer loops.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "AMeshSurface.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "qorLoopPointCluster.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"

namespace {

// Gives the hole loops of the first loop family an interval count, and separately reports whether
// a loop edge carries a positive host count. The first method leaves the face alone when its wall
// state is nonzero or the family has fewer than two loops. For each remaining loop it settles one
// element size from the host, the face or the loop's host value, divides the loop length by it and
// hands the rounded total to distributeIntervals.
constexpr double kUnsetSize = 1.1920928955078125e-7;  // 2^-23

// length / size, truncated, plus one when the rest exceeds one half.
int roundedIntervals(double length, double size)
{
    const double ratio = length / size;
    // The negated test also catches NaN, which a plain >= would let through to an undefined cast
    // to int.
    if (!(ratio < static_cast<double>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    int count = static_cast<int>(ratio);
    // An exact half rounds down: 7.5 gives 7, while 7.6 gives 8.
    if (ratio - count > 0.5)
        ++count;
    return count;
}

}  // namespace

// Hole loops whose edges carry a host interval count get a count from the
// loop's length and its host size.
void AMeshSurface::setLayerLoopIntervals()
{
    if (queryWallState() != 0 || m_zLoopFamilies.empty() || !m_zLoopFamilies.front())
        return;
    IMeshLoopFamily* family = m_zLoopFamilies.front();
    const int loopCount = family->queryNumLoops();
    if (loopCount <= 1)
        return;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(loopCount), nullptr);
    const int got = family->getLoops(loops.data());
    // The reported count is clamped to the array's size, so a negative count leaves no loops and
    // the next test returns.
    loops.resize(static_cast<size_t>(got < 0 ? 0 : (got < loopCount ? got : loopCount)));
    if (loops.size() <= 1)
        return;

    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    const int mode = tools ? tools->getMeshingMode() : 4;
    double faceSize = 0.0;
    queryElementSize(&faceSize);

    for (IMeshLoop* loop : loops) {
        if (!loop || loop->isOuterLoop() || !loop->hasEdgeWithHostIntervals())
            continue;
        const int hostIntervals = loop->queryHostIntervals();
        if (hostIntervals == 0)
            continue;
        const double hostValue = loop->queryLoopHostValue(nullptr);
        if (hostValue <= 0.0)
            continue;
        bool rebuilt = false;
        if (loop->hasHostFlaggedEdgeA() && qorRunState::isHostPatchMode() && mode == 3)
            rebuilt = rebuildLoopPointCluster(loop, this, 1.1);
        double hostSize = loop->queryHostSize();
        int kind = 0;
        if (loop->hasHostFlaggedEdgeB(&kind) && kind == 4 && hostSize <= kUnsetSize)
            hostSize = faceSize;
        // After a rebuild the smaller of face and host size wins; otherwise the host size stands.
        double size = rebuilt && faceSize < hostSize ? faceSize : hostSize;
        // In mode 0 a missing size comes from the host value per interval times sqrt(3)/2: 10 over
        // 5 intervals gives about 1.73.
        if (mode == 0 && size <= kUnsetSize)
            size = hostValue / hostIntervals * std::sqrt(3.0) * 0.5;
        if (size > 0.0) {
            int total = roundedIntervals(loop->queryLength(), size);
            loop->distributeIntervals(0, 0, &total);
        }
    }
}

// Stops at the first edge with a positive host interval count; null loops and edges are passed
// over.
bool AMeshSurface::hasFlaggedLoopEdge()
{
    const int loopCount = queryNumLoops();
    if (loopCount <= 0)
        return false;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(loopCount), nullptr);
    const int gotLoops = std::min(getLoops(loops.data()), loopCount);
    std::vector<IMeshEdge*> edges;
    for (int i = 0; i < gotLoops; ++i) {
        IMeshLoop* loop = loops[static_cast<size_t>(i)];
        const int edgeCount = loop ? loop->queryNumEdges() : 0;
        if (edgeCount <= 0)
            continue;
        edges.assign(static_cast<size_t>(edgeCount), nullptr);
        const int gotEdges = std::min(loop->getEdges(edges.data()), edgeCount);
        for (int k = 0; k < gotEdges; ++k)
            if (IMeshEdge* edge = edges[static_cast<size_t>(k)]; edge && edge->queryHostIntervals() > 0)
                return true;
    }
    return false;
}
