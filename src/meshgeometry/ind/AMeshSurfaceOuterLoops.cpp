// Face meshing object: the choice of each loop family's outer loop, the
// proximity imprint between loops and the boundary node list.
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "AMeshSurface.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "mutPolygonOrientation.h"
#include "qor_error.h"
#include "qorLoopTraversal.h"
#include "qorNodeLocation.h"
#include "qorReportChannels.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr double kTinySize = 1.1920928955078125e-7;  // 2^-23

// Area enclosed by a closed (u, v) polygon, whatever its turning sense.
double polygonArea(std::vector<double>& u, std::vector<double>& v)
{
    // The orienting call gets writable pointers to the caller's vectors, so a caller must not rely
    // on the order of the points afterwards; the choices here refill both vectors for each loop.
    const int n = static_cast<int>(u.size());
    if (n < 3)
        return 0.0;
    mutOrientPolygonCCW(n, nullptr, u.data(), v.data(), nullptr);
    return std::fabs(signedPolygonArea2D(static_cast<unsigned>(n), u.data(), v.data(), 1));
}

// Length of a closed 3-D polyline, the closing segment included.
double closedPerimeter(const double* xyz, int n)
{
    // The modulo joins the last point back to the first: four points give the segments 0-1, 1-2,
    // 2-3 and 3-0. A single point gives one segment of length 0.
    double length = 0.0;
    for (int i = 0; i < n; ++i) {
        const double* a = xyz + 3 * static_cast<size_t>(i);
        const double* b = xyz + 3 * static_cast<size_t>((i + 1) % n);
        length += std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    }
    return length;
}

// The largest value wins with a strict comparison from 0, so equal values
// keep the earlier loop and no positive value keeps the first.
struct OuterChoice {
    double best = 0.0;
    // Index 0 is the answer even when nothing was offered, so the list it indexes must not be
    // empty. With values 3, 5, 5 offered for loops 0 to 2, index ends at 1.
    size_t index = 0;
    void offer(size_t i, double value)
    {
        if (value > best) {
            best = value;
            index = i;
        }
    }
};

// The loop's filtered nodes; an empty list from a loop that has nodes is
// a failure (28).  Nothing for a loop without nodes.
void loopNodes(IMeshLoop* loop, std::vector<INode*>& nodes)
{
    nodes.clear();
    const int count = countLoopNodes(loop, false);
    if (count <= 0)
        return;
    nodes.assign(static_cast<size_t>(count), nullptr);
    const int got = getLoopNodesFiltered(loop, nodes.data());
    // Callers catch this int with catch (...), so one failing loop ends the whole choice, later
    // families included.
    if (got <= 0)
        throw 28;
    // The filter may hand back fewer nodes than were counted. Cutting the list keeps the unfilled
    // null entries away from the callers, which use each node unchecked.
    nodes.resize(static_cast<size_t>(std::min(got, count)));
}

// The loop's tessellation points (three doubles each); their number.
int loopTessellationPoints(IMeshLoop* loop, std::vector<double>& xyz)
{
    const int count = countLoopTessellationPoints(loop);
    xyz.clear();
    if (count <= 0)
        return 0;
    xyz.assign(3 * static_cast<size_t>(count), 0.0);
    const int got = getLoopTessellationPoints(loop, xyz.data());
    // xyz keeps room for all counted points, so readers must go by this number rather than by
    // xyz.size().
    return std::clamp(got, 0, count);
}

// Flags the loop of largest 3-D perimeter in every family without an outer
// loop; the points of a loop come from the given reader (count, xyz).
template <class Reader>
void chooseOuterByPerimeter(const std::vector<IMeshLoopFamily*>& families, Reader read)
{
    std::vector<double> xyz;
    for (IMeshLoopFamily* family : families) {
        if (family == nullptr || family->queryOuterLoop() != nullptr)
            continue;
        const std::vector<IMeshLoop*> loops = collectFamilyLoops(family);
        if (loops.empty())
            continue;
        OuterChoice choice;
        for (size_t i = 0; i < loops.size(); ++i) {
            const int n = read(loops[i], xyz);
            // A loop without points is not offered. If that holds for every loop of the family,
            // the first one gets the flag.
            if (n > 0)
                choice.offer(i, closedPerimeter(xyz.data(), n));
        }
        loops[choice.index]->setOuterLoop(1);
    }
}

}  // namespace

// Returns false when the families were all handled and true on failure. Each loop's tessellation
// points are looked up in the face's triangle map, and the loop whose (u, v) polygon has the
// largest area is flagged. Families finished before a failure keep their flags.
bool AMeshSurface::setOuterLoopFrom2DTesselation()
{
    try {
        std::vector<double> xyz, u, v;
        for (IMeshLoopFamily* family : m_zLoopFamilies) {
            if (family == nullptr || family->queryOuterLoop() != nullptr)
                continue;
            const std::vector<IMeshLoop*> loops = collectFamilyLoops(family);
            if (loops.empty())
                continue;
            if (loops.size() == 1) {
                loops.front()->setOuterLoop(1);
                continue;
            }
            ITriangleMap* map = getLoadedTriangleMap();
            if (map == nullptr)
                throw std::logic_error("Face ID : " + std::to_string(queryUserId()) + " has no tesselation map \n");
            OuterChoice choice;
            // A loop with a point that the map does not find exactly once has no usable polygon.
            // Such a loop becomes the outer one at once, ahead of any area offered before, and the
            // loops after it are not examined.
            IMeshLoop* unlocated = nullptr;
            for (size_t i = 0; i < loops.size() && unlocated == nullptr; ++i) {
                const int n = loopTessellationPoints(loops[i], xyz);
                if (n <= 0)
                    continue;
                u.assign(static_cast<size_t>(n), 0.0);
                v.assign(static_cast<size_t>(n), 0.0);
                for (int k = 0; k < n; ++k) {
                    int matches[20] = {};
                    if (map->FindNodes3d(-1, xyz.data() + 3 * static_cast<size_t>(k), matches) != 1) {
                        unlocated = loops[i];
                        break;
                    }
                    double uv[2] = {0.0, 0.0};
                    map->GetNodeParam(matches[0], uv);
                    u[static_cast<size_t>(k)] = uv[0];
                    v[static_cast<size_t>(k)] = uv[1];
                }
                // A loop abandoned midway still has zeros in the rest of u and v, so its area is
                // not offered.
                if (unlocated == nullptr)
                    choice.offer(i, polygonArea(u, v));
            }
            (unlocated != nullptr ? unlocated : loops[choice.index])->setOuterLoop(1);
        }
        return false;
    } catch (const std::logic_error& error) {
        qorLogPrintf(" AMeshSurface::setOuterLoopFrom2DTesselation : logic_error - %s\n", error.what());
    } catch (const std::exception& error) {
        qorLogPrintf(" AMeshSurface::setOuterLoopFrom2DTesselation : Exception thrown - %s\n", error.what());
    } catch (...) {
    }
    return true;
}

// Measures each loop by the area its mesh nodes enclose in the face's parameter plane. Families
// that already have an outer loop are skipped, except under meshing method 5, where the choice is
// made afresh.
void AMeshSurface::setOuterLoopByArea()
{
    try {
        const bool everyFamily = queryMeshingMethod() == 5;
        std::vector<INode*> nodes;
        std::vector<double> u, v;
        for (IMeshLoopFamily* family : m_zLoopFamilies) {
            if (family == nullptr || (!everyFamily && family->queryOuterLoop() != nullptr))
                continue;
            for (IMeshLoop* loop : collectFamilyLoops(family))
                loop->setOuterLoop(0);
            // With no flag left the family answers its loops in its own order.
            const std::vector<IMeshLoop*> loops = collectFamilyLoops(family);
            if (loops.empty())
                continue;
            OuterChoice choice;
            for (size_t i = 0; i < loops.size(); ++i) {
                loopNodes(loops[i], nodes);
                if (nodes.empty())
                    continue;
                u.assign(nodes.size(), 0.0);
                v.assign(nodes.size(), 0.0);
                qorNodeLocationScan scan(this);
                for (size_t k = 0; k < nodes.size(); ++k) {
                    double uv[2] = {0.0, 0.0};
                    scan.get2dLocation(nodes[k], uv);
                    u[k] = uv[0];
                    v[k] = uv[1];
                }
                choice.offer(i, polygonArea(u, v));
            }
            loops[choice.index]->setOuterLoop(1);
        }
    } catch (...) {
        // The choice stops at its first failure; flags already set stay.
        qorRethrowIfNotBuilt();
    }
}

// Compares loops by the length of the closed polyline through their filtered nodes in 3-D, so
// neither a triangle map nor (u, v) positions are needed. Loops without nodes take no part.
void AMeshSurface::setOuterLoopByPerimeter()
{
    try {
        std::vector<INode*> nodes;
        chooseOuterByPerimeter(m_zLoopFamilies, [&nodes](IMeshLoop* loop, std::vector<double>& xyz) {
            loopNodes(loop, nodes);
            xyz.assign(3 * nodes.size(), 0.0);
            for (size_t k = 0; k < nodes.size(); ++k)
                nodes[k]->queryCoordinates(xyz.data() + 3 * k);
            return static_cast<int>(nodes.size());
        });
    } catch (...) {
        // As for the choice by area.
        qorRethrowIfNotBuilt();
    }
}

void AMeshSurface::setOuterLoopByTessPerimeter()
{
    try {
        chooseOuterByPerimeter(m_zLoopFamilies, loopTessellationPoints);
    } catch (...) {
        // As for the choice by area.
        qorRethrowIfNotBuilt();
    }
}

// Returns -1 for a face with several loop families and otherwise 0, also when there was nothing to
// do. The first pass needs an outer loop, so one is flagged for the duration of the call if none
// was.
int AMeshSurface::imprintLoopProximity(int mode)
{
    double size = 0.0;
    queryElementSize(&size);
    if (size < kTinySize)
        return 0;
    if (m_zLoopFamilies.size() > 1)
        return -1;
    const auto flaggedOuter = [this]() -> IMeshLoop* {
        for (IMeshLoop* loop : loopsOfFirstFamily())
            if (loop != nullptr && loop->isOuterLoop())
                return loop;
        return nullptr;
    };
    IMeshLoop* outer = flaggedOuter();
    // Remembers that the flag is this call's own, so that the end of the function takes it off
    // again while a flag set elsewhere survives.
    const bool flaggedHere = outer == nullptr;
    if (outer == nullptr) {
        setOuterLoopByTessPerimeter();
        outer = flaggedOuter();
        if (outer == nullptr)
            return 0;
    }
    std::vector<IMeshLoop*> loops = loopsOfFirstFamily();
    loops.erase(std::remove(loops.begin(), loops.end(), nullptr), loops.end());
    // Mode 0 runs both passes, modes 1 to 3 only the second, any other mode neither. With three
    // loops, mode 0 makes two calls against the outer loop here and then six below, one per
    // ordered pair.
    if (mode == 0)
        for (IMeshLoop* loop : loops)
            if (loop != outer)
                CUtilMeshFace::createFacetNodesOnLoops(this, 1, size, loop, outer);
    if (mode >= 0 && mode <= 3)
        for (IMeshLoop* target : loops)
            for (IMeshLoop* source : loops)
                if (source != target)
                    CUtilMeshFace::createFacetNodesOnLoops(this, 0, size, source, target);
    if (flaggedHere)
        outer->setOuterLoop(0);
    return 0;
}

// Writes the first family's boundary nodes loop by loop and returns how many were written, or -1
// when the face has several families. The caller must make out large enough, as its size is not
// known here. A loop that yields no nodes throws 28 to the caller.
int AMeshSurface::getBoundaryNodes(INode** out)
{
    if (m_zLoopFamilies.size() > 1)
        return -1;
    const int order = isFrozen() ? queryFrozenOrder() : queryElementOrder();
    int written = 0;
    std::vector<INode*> nodes;
    for (IMeshLoop* loop : loopsOfFirstFamily()) {
        if (loop == nullptr)
            continue;
        const int count = countLoopNodes(loop, false);
        if (count <= 0)
            throw 28;
        nodes.assign(static_cast<size_t>(count), nullptr);
        const int got = std::min(getLoopNodesFiltered(loop, nodes.data()), count);
        if (got <= 0)
            throw 28;
        for (int k = 0; k < got; ++k) {
            INode* node = nodes[static_cast<size_t>(k)];
            // Midnodes are left out unless the order is 1; a frozen face goes by its frozen order
            // rather than its element order.
            if (order != 1 && node->isMidnode())
                continue;
            out[written++] = node;
        }
    }
    return written;
}

// Counts from the interval marks of the edges without asking the loops for nodes, so it does not
// depend on the boundary nodes being there.
int AMeshSurface::queryNumBoundaryNodes()
{
    if (m_zLoopFamilies.size() > 1)
        return -1;
    int total = 0;
    std::vector<IMeshEdge*> edges;
    for (IMeshLoop* loop : loopsOfFirstFamily()) {
        if (loop == nullptr)
            continue;
        edges.assign(static_cast<size_t>(std::max(0, loop->queryNumEdges())), nullptr);
        if (!edges.empty())
            edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(edges.data()), 0, static_cast<int>(edges.size()))));
        // An open edge of m intervals has m + 1 nodes, one of them shared
        // with the next edge; a closed edge has m nodes and shares none.
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr || CUtilMeshEdge::isShort(edge))
                continue;
            // An edge that shares its master's nodes is counted by the master's interval mark.
            IMeshEdge* used = edge;
            if (edge->isNodeSharingSlave() && edge->queryMasterEdge() != nullptr)
                used = edge->queryMasterEdge();
            // The mark's sign is ignored: a closed loop with marks 4, -3, 4 and 3 gives 14 nodes,
            // and an open loop with marks 4 and 3 gives 7 + 1 = 8.
            total += std::abs(used->queryIntervalMark());
        }
        // An open loop's last node is shared with nothing.
        if (!loop->isClosed())
            ++total;
    }
    return total;
}
