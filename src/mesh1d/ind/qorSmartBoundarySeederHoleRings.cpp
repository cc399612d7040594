// The rings of mapped holes against their neighbours: the ring depth refit
// where a neighbouring loop leaves too little room, and soft points on the
// neighbours where the rings come close, so that their nodes line up.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CPassContourloop.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "qorDebugWrappers.h"
#include "qorFaceEntityLists.h"
#include "qorLoopPointCluster.h"
#include "qorLoopTraversal.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorSeederRingTools.h"
#include "qorSmartBoundarySeeder.h"
#include "qor_error.h"

namespace {

using namespace qorSeederRings;

// Room a neighbour must leave beyond the rings, in face sizes.
constexpr double kGapFactor = 1.25;
// Ring height up to which every ring is given the gap factor's height.
constexpr double kThinRingFactor = 1.33333333333;

// Without a tools instance the mode is 0, which fails the test for mode 3 in isSizedHole.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 0;
}

double distance3(double ax, double ay, double az, const double* b)
{
    return std::sqrt((ax - b[0]) * (ax - b[0]) + (ay - b[1]) * (ay - b[1]) + (az - b[2]) * (az - b[2]));
}

// Whether the gap sizing refits the hole: flagged holes with a ring count,
// in host patch surface meshing when the hole's point cluster rebuilds, or
// count-matched holes of one edge.
bool isSizedHole(IMeshLoop* loop, IMeshFace* face)
{
    // Later steps divide by the ring count, so a hole with no rings must be turned away here.
    if (!isHole(loop) || !loop->hasHostFlaggedEdgeA() || ringCount(loop) <= 0)
        return false;
    // The order matters: rebuilding the cluster does real work, so it is tried only once the mode
    // tests have passed. When it fails, the hole can still qualify by the second rule.
    if (qorRunState::isHostPatchMode() && meshingMode() == 3 && rebuildLoopPointCluster(loop, face, 1.1))
        return true;
    return loop->isCountMatched() && loop->queryNumEdges() <= 1;
}

// The ring depth a neighbour at distance g from the first ring leaves for
// the hole of n rings with current depth q; false when it leaves it as it
// is.  k is the allowance of one ring, b the face size.
bool refitDepth(double q, int n, double g, double f, double k, double b, double* depth)
{
    // Example with depth q = 6, n = 2, b = 2, k = 2.02 and f = 2.5: one ring is 3 high, and the
    // rings plus the gap need 8.5 from the hole. The neighbour lies at 3 + g, so the depth is
    // refitted only for g below 5.5.
    const double first = q / n;
    if (!(f + q > first + g))
        return false;
    // The height left for each ring once one allowance is kept free towards the neighbour. In the
    // example g = 4 gives (7 - 2.02) / 2 = 2.49. With practically nothing left the depth stays as
    // it is.
    const double h = (first + g - k) / n;
    if (h <= kEps23)
        return false;
    double fitted = 0.0;
    // Up to 2.667 in the example, so 2.49 falls here and the depth becomes 2 * 2.02 = 4.04. Each
    // ring gets the allowance k, whatever the exact height left.
    if (h <= kThinRingFactor * b) {
        // For g = 5 in the example the height left is 2.99, above the thin limit but below the
        // present 3, so the next branch shrinks the depth from 6 to 5.98.
        fitted = k * n;
    } else if (first > h) {
        fitted = h * n;
        if (h > (k + q) / n)
            fitted -= k;
    } else {
        return false;
    }
    *depth = fitted;
    return true;
}

// Paves one ring round each sized hole, measures the distance from it to each neighbouring loop
// and stores a refitted ring depth on the hole. It runs before imprintRings, which paves with the
// heights that result. Returns 1 without a triangle map, and 0 if there is no usable size or no
// outer loop.
int sizeGaps(IMeshFace* face)
{
    if (face->getTriangleMap() == nullptr)
        return 1;
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);

    // The size is taken from the first source that gives one: the face's target, the global
    // option, then a third of the element size.
    double b = targetSize(face);
    if (b <= kEps52)
        b = qorOptionCache::getTargetMELForQuadMeshing();
    if (b <= kEps52)
        b = elementSize(face) / 3.0;
    if (b <= kEps52)
        return 0;
    const double f = kGapFactor * b;

    ContourLoopSet contours(loops.size());
    IMeshLoop* outer = nullptr;
    for (size_t l = 0; l < loops.size(); ++l) {
        IMeshLoop* loop = loops[l];
        if (loop == nullptr)
            continue;
        if (countLoopNodes(loop, false) > 3) {
            // Only flagged, count-controlled loops with rings get a ring height; the others are
            // filled with 0.
            const bool flagged = isCountControlled(loop) && loop->hasHostFlaggedEdgeA() && ringCount(loop) > 0;
            contours.fill(l, face, loop, flagged ? ringHeight(loop) : 0.0);
        }
        if (outer == nullptr && loop->isOuterLoop())
            outer = loop;
    }
    if (outer == nullptr)
        return 0;

    const double k = (qorRunState::isHostPatchMode() ? 1.05 : 1.01) * b;
    std::vector<double> x, y, z;
    std::vector<char> settled(loops.size(), 0);
    for (size_t h = 0; h < loops.size(); ++h) {
        IMeshLoop* hole = loops[h];
        if (!isSizedHole(hole, face))
            continue;
        const int n = ringCount(hole);
        const double depth = ringDepth(hole);
        if (qorSmartBoundarySeeder::paveNextRing(face, static_cast<int>(h), contours.count(), contours.list()) != 0)
            continue;
        const CPassContourloop& ring = *contours.at(h);
        if (mapContourLoopTo3D(face, ring, x, y, z) != 0)
            continue;

        // The depth in force, carried from one neighbour to the next, so a second close loop
        // starts from what the first one left.
        double q = depth;
        std::fill(settled.begin(), settled.end(), 0);
        for (size_t l = 0; l < loops.size(); ++l) {
            IMeshLoop* other = loops[l];
            if (other == nullptr || settled[l] || l == h || isCountControlled(other))
                continue;
            int overlap = 0, count = 0;
            std::vector<int> pairs;
            std::vector<double> records;
            const int found = qorSmartBoundarySeeder::collectSegmentsNearLoop(
                face, ring.m_nNodes, x.data(), y.data(), z.data(), ring.m_U.data(), ring.m_V.data(), f, other,
                other == outer ? 0 : 1, &overlap, &count, &pairs, records);
            if (found != 1 || count <= 0)
                continue;
            int at = -1;
            double point[3] = {0.0, 0.0, 0.0};
            // The search limit matches the test in refitDepth: depth 6 with 2 rings and f = 2.5
            // gives 3 + 2.5 = 5.5, beyond which a neighbour could not cause a refit at this depth.
            qorSmartBoundarySeeder::findNearestApproach(face, 0, count, pairs.data(), records.data(),
                                                        (depth - depth / n) + f, &at, point, nullptr, other);
            if (at < 0 || at >= ring.m_nNodes)
                continue;
            settled[l] = 1;
            const auto i = static_cast<size_t>(at);
            const double g = distance3(x[i], y[i], z[i], point);
            double fitted = 0.0;
            if (!refitDepth(q, n, g, f, k, b, &fitted))
                continue;
            // Written to the hole at once; the ring already paved is not paved again.
            if (fitted > kEps52)
                setRingDepth(hole, fitted);
            q = fitted;
        }
    }
    qorDebugUpdateDisplay();
    return 0;
}

// Paves the rings of each hole one after another and, for each ring, has findNearestApproach work
// on the neighbours that come close. The contour set carries the progress from ring to ring, so
// the rings must be paved in order and the set must not be refilled in between. Returns 1 without
// an outer loop, otherwise 0 or the code of the last failed mapping.
int imprintRings(IMeshFace* face)
{
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    ContourLoopSet contours(loops.size());
    IMeshLoop* outer = nullptr;
    for (size_t l = 0; l < loops.size(); ++l) {
        IMeshLoop* loop = loops[l];
        if (loop == nullptr)
            continue;
        // One node is enough for a contour here, unlike in sizeGaps, which wants more than three.
        if (countLoopNodes(loop, false) >= 1)
            contours.fill(l, face, loop, isHole(loop) ? ringHeight(loop) : 0.0);
        if (outer == nullptr && loop->isOuterLoop())
            outer = loop;
    }
    if (outer == nullptr)
        return 1;

    const double r = elementSize(face);
    const double b = targetSize(face);
    // A usable element size serves as both distances. Otherwise a target size of 4 gives 6 for
    // collecting and 7.5 for the approach.
    const double collectDistance = r > kEps23 ? r : 1.5 * b;
    const double approachDistance = r > kEps23 ? r : 1.25 * collectDistance;

    int result = 0;
    std::vector<double> x, y, z;
    std::vector<char> settled(loops.size(), 0);
    for (size_t h = 0; h < loops.size(); ++h) {
        IMeshLoop* hole = loops[h];
        if (!isHole(hole))
            continue;
        const int n = ringCount(hole);
        std::fill(settled.begin(), settled.end(), 0);
        for (int ringNumber = 1; ringNumber <= n; ++ringNumber) {
            // If a ring can't be paved, the further ones have nothing to start from. The hole is
            // left without an error, and the next hole goes on.
            if (qorSmartBoundarySeeder::paveNextRing(face, static_cast<int>(h), contours.count(), contours.list()) !=
                0)
                break;
            const CPassContourloop& ring = *contours.at(h);
            const int mapped = mapContourLoopTo3D(face, ring, x, y, z);
            if (mapped != 0) {
                // The code is remembered and the remaining holes are still handled.
                result = mapped;
                break;
            }
            for (size_t l = 0; l < loops.size(); ++l) {
                IMeshLoop* other = loops[l];
                if (other == nullptr || settled[l] || l == h || isCountControlled(other))
                    continue;
                int overlap = 0, count = 0;
                std::vector<int> pairs;
                std::vector<double> records;
                const int found = qorSmartBoundarySeeder::collectSegmentsNearLoop(
                    face, ring.m_nNodes, x.data(), y.data(), z.data(), ring.m_U.data(), ring.m_V.data(),
                    collectDistance, other, other == outer ? 0 : 1, &overlap, &count, &pairs, records);
                // Called with 1 instead of the 0 used for measuring, and without output arguments:
                // nothing is read back here, so what counts is the call's effect on the neighbour.
                if (found == 1 && count > 0)
                    qorSmartBoundarySeeder::findNearestApproach(face, 1, count, pairs.data(), records.data(),
                                                                approachDistance, nullptr, nullptr, nullptr, other);
                // A ring that crosses the neighbour is past it: the further
                // rings leave it alone.
                if (overlap != 0)
                    settled[l] = 1;
            }
        }
    }
    return result;
}

}  // namespace

// Entry point for one face: null gives 1. An exception that isn't passed on becomes its integer
// code, or 1 if it carries none.
int qorSmartBoundarySeeder::sizeMappedHoleGaps(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    try {
        return sizeGaps(face);
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}

// Has to follow sizeMappedHoleGaps, since the ring heights are read from the holes when the
// contours are filled. Failures are reported in the same way.
int qorSmartBoundarySeeder::imprintMappedHoleRings(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    try {
        return imprintRings(face);
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}
