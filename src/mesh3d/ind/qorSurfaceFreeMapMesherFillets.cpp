// Fillet faces of the free-map mesher: which pair of sides crosses the blend
// (radial, carrying the strip-end mark) and which runs along it (rail,
// strip-side mark), the arc count of a radial side, and the rail count that
// keeps elements within the aspect-ratio limit.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ISuperMeshEdge.h"
#include "qorFaceEntityLists.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorServices.h"
#include "qorSurfaceFreeMesherFaceValues.h"
#include "qor/qor_supports.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

// Radius the curvature query gives a straight side.
constexpr double kStraightRadius = 1e29;
// Radius spread that still counts as constant.
constexpr double kConstantSpread = 10.0;
// Radius sums that differ by more than this factor decide the pair.
constexpr double kRadiusSumFactor = 2.0;
constexpr double kSmallRatio = 1e-5;
constexpr double kLargestFilletRadiusRatio = 200.0;
// Fewest elements around an arc of a cylinder.
constexpr int kLeastArcCount = 6;
// Opposite-side tests of fillet and other faces.
constexpr double kZeroLengthRatio = 1.1920928955078125e-7;
constexpr double kRailPairRatio = 8.0;
constexpr double kLengthRatio = 5.0;
constexpr double kShortSideRatio = 1.5;

}  // namespace

int qorSurfaceFreeMapMesher::filletRadialPair(const double lengths[4], const double radii[4],
                                              const bool straightConstant[4])
{
    int straight = 0;
    for (int k = 0; k < 4; ++k)
        straight += straightConstant[k] ? 1 : 0;
    if (straight == 2 || straight == 3) {
        int b = -1;
        if (straightConstant[0] && straightConstant[2])
            b = 1;
        if (straightConstant[1] && straightConstant[3])
            b = 0;
        if (b >= 0)
            return b;
    }
    // Radius sums of the pairs; a straight side's radius is huge, so the
    // pair of straight sides never reads as the tighter one.
    const double c = radii[0] + radii[2];
    const double d = radii[1] + radii[3];
    // The same small number relative to the sums' scale.
    const double small = kSmallRatio * std::max({lengths[0], lengths[1], lengths[2], lengths[3], 0.0});
    const bool firstShorter = lengths[0] <= lengths[1] && lengths[0] <= lengths[3] && lengths[2] <= lengths[1] &&
                              lengths[2] <= lengths[3];
    const bool secondShorter = lengths[1] <= lengths[0] && lengths[1] <= lengths[2] && lengths[3] <= lengths[0] &&
                               lengths[3] <= lengths[2];
    const bool firstPair = firstShorter || (!secondShorter && lengths[0] + lengths[2] < lengths[1] + lengths[3]);
    if (firstPair)
        return (c < d || std::fabs(d) <= small || std::fabs(c) / std::fabs(d) <= kRadiusSumFactor) ? 0 : 1;
    return (c <= d && std::fabs(c) > small && std::fabs(d) / std::fabs(c) > kRadiusSumFactor) ? 0 : 1;
}

int qorSurfaceFreeMapMesher::verifyFillet(IMeshFace* face)
{
    if (face == nullptr || !face->isFillet() || face->hasBlockMarkA() || !face->hasMapSides())
        return -1;
    std::array<ISuperMeshEdge*, 4> sides{};
    if (face->getMapSides(sides.data()) != 4)
        return -1;
    double lengths[4], radii[4];
    bool straightConstant[4];
    double longest = 0.0;
    for (int k = 0; k < 4; ++k) {
        if (sides[static_cast<size_t>(k)] == nullptr)
            return -1;
        lengths[k] = sides[static_cast<size_t>(k)]->queryLength();
        if (!std::isfinite(lengths[k]))
            return -1;
        longest = std::max(longest, lengths[k]);
    }
    double size = 0.0;
    face->queryElementSize(&size);
    if (!(size > kSmallRatio * longest) || !std::isfinite(size))
        return -1;
    double smallest = 1e300;
    for (int k = 0; k < 4; ++k) {
        double range[2] = {0.0, 0.0};
        radii[k] = sides[static_cast<size_t>(k)]->queryCurvatureRadius(range);
        if (!std::isfinite(radii[k]) || radii[k] <= 0.0)
            radii[k] = 1e30;
        const bool constant = range[0] > kSmallRatio * std::max(lengths[k], 1e-300) &&
                              (range[1] - range[0]) / range[0] <= kConstantSpread;
        straightConstant[k] = constant && radii[k] >= kStraightRadius;
        smallest = std::min(smallest, radii[k]);
    }
    if (straightConstant[0] && straightConstant[1] && straightConstant[2] && straightConstant[3]) {
        qorLogPrintf("Fillet Face Tag %d ID %d is not a fillet (All edges are straight) - dRadiusMin = %g \n",
                     face->queryAppId(), face->queryId(), smallest);
        return -1;
    }
    // The largest fillet radius, relative to the face's longest side.
    if (smallest > kLargestFilletRadiusRatio * longest) {
        qorLogPrintf("Fillet Face Tag %d ID %d is not a fillet (Radius Min is too high) - dRadiusMin = %g \n",
                     face->queryAppId(), face->queryId(), smallest);
        return -1;
    }
    // Faces whose assignment failed or that are no free-map faces are
    // not classified (the faces here get status 4 once their counts agree).
    if (face->queryMeshType() == 5 || face->queryMeshType() == 6)
        return -1;
    const int b = filletRadialPair(lengths, radii, straightConstant);
    for (int k = 0; k < 4; ++k) {
        ISuperMeshEdge* side = sides[static_cast<size_t>(k)];
        if (side->isStripEnd() || side->isStripSide())
            continue;
        if (k % 2 == b)
            side->setStripEnd(1);
        else
            side->setStripSide(1);
    }
    return b;
}

int qorSurfaceFreeMapMesher::queryFilletArcCount(IMeshFace* face, ISuperMeshEdge* side)
{
    if (face == nullptr || side == nullptr || !face->isFillet())
        return 0;
    int whole = 0;
    const int hostCount = face->queryFilletElementCount(&whole);
    const int quarter = whole > 0 ? hostCount / 4 : hostCount;
    double size = 0.0;
    face->queryElementSize(&size);
    return filletArcCount(side->queryLength(), side->queryMeanCurveRadius(), quarter, qorRunState::getMaxAspectRatio(),
                          size);
}

namespace {

constexpr int kFilletAssignmentFailed = 5;
constexpr int kFilletSurfaceMeshingMode = 3;
// Side kinds: every edge meshed, every edge with a fixed count.
constexpr int kFilletMeshedSide = 1;
constexpr int kFilletCountedSide = 5;

int filletMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

// x rounded half up, never below floor(x), held to a count an edge can take.
int filletRound(double x)
{
    if (!(x > 0.0))
        return 0;
    return static_cast<int>(std::floor(std::min(x, 1e6) + 0.5));
}

// The side's present count: with the constraints of its edges (size
// controls included), or without them.
int filletPresentCount(ISuperMeshEdge* side, bool constraints)
{
    return side != nullptr ? std::max(side->computeIntervals(!constraints, false), 0) : 0;
}

bool filletFixedKind(ISuperMeshEdge* side)
{
    const int kind = side->queryIntervalStatus(true);
    return kind == kFilletMeshedSide || kind == kFilletCountedSide;
}

}  // namespace

void qorSurfaceFreeMapMesher::assignFilletCounts(IMeshFace* face, bool reportOnly, int* counts)
{
    if (counts != nullptr)
        std::fill(counts, counts + 4, 0);
    const int b = verifyFillet(face);
    if (b < 0)
        return;
    std::array<ISuperMeshEdge*, 4> sides{};
    if (face->getMapSides(sides.data()) != 4)
        return;
    double lengths[4], radii[4];
    for (size_t k = 0; k < 4; ++k) {
        if (sides[k] == nullptr)
            return;
        lengths[k] = sides[k]->queryLength();
        double range[2] = {0.0, 0.0};
        radii[k] = sides[k]->queryCurvatureRadius(range);
        if (!std::isfinite(radii[k]) || radii[k] <= 0.0)
            radii[k] = 1e30;
    }
    double size = 0.0;
    face->queryElementSize(&size);

    // 1. The aspect factor and the shortest element length.
    const bool abstraction = CUtilMeshFace::allowsFeatureAbstraction(face) != 0;
    const bool withCounts = CUtilMeshFace::allowsFeatureAbstractionWithCounts(face) != 0;
    double limit = qorRunState::getMaxAspectRatio();
    const bool limitGiven = limit > 0.0 && std::isfinite(limit);
    limit = limitGiven ? std::max(limit, 5.0) : 0.0;
    double g = limitGiven ? 1.0 / limit : 0.125;
    if (!abstraction || !withCounts)
        g = 1.07 / (limitGiven ? limit : 8.0);
    const double shortest = g * size;

    // 2. The count per quarter circle: the host's ring count, else its ring
    // size, else its count per quarter circle.
    int quarter = 0;
    bool explicitQuarter = false;
    const int ring = face->queryLoopElementCount();
    const double ringSize = face->queryLoopElementSize();
    const bool sizedRing = ringSize > 0.0 && std::isfinite(ringSize);
    int whole = 0;
    const int hostCount = face->queryFilletElementCount(&whole);
    const int hostQuarter = std::max(whole > 0 ? hostCount / 4 : hostCount, 0);
    if (ring / 4 >= 1) {
        quarter = ring / 4;
        explicitQuarter = true;
    } else if (!sizedRing) {
        quarter = hostQuarter;
        explicitQuarter = quarter >= 1;
    }

    // 3. The limits of the pairs.
    int most[4];
    for (size_t k = 0; k < 4; ++k)
        most[k] = sides[k]->queryMaxIntervals();
    const auto pairLimit = [&](int first) {
        const int a = most[first], c = most[first + 2];
        return a >= 1 && c >= 1 ? std::min(a, c) : std::max(a, c);
    };
    const int limits[2] = {pairLimit(0), pairLimit(1)};

    // 4. The radial count.  Radii are usable between 1e-5 and 200 times
    // the side's length.
    ISuperMeshEdge* radialA = sides[static_cast<size_t>(b)];
    ISuperMeshEdge* radialB = sides[static_cast<size_t>(b + 2)];
    const double radialLongest = std::max(lengths[b], lengths[b + 2]);
    int n = 0;
    if (sizedRing && !explicitQuarter) {
        n = std::max(1, filletRound((lengths[b] + lengths[b + 2]) / (2.0 * ringSize)));
    } else if (explicitQuarter) {
        for (int k : {b, b + 2}) {
            ISuperMeshEdge* side = sides[static_cast<size_t>(k)];
            const double l = lengths[k], r = radii[k];
            int value = 0;
            if (!(r >= 1e-5 * l) || r > 200.0 * l) {
                value = filletPresentCount(side, true);
            } else {
                double angle = l / r;
                if (angle > 2.0 * M_PI)
                    angle = 0.0;
                value = std::max(1, filletRound(angle * 2.0 * quarter / M_PI));
                const int present = filletPresentCount(side, true);
                if (abstraction && present >= 1)
                    value = std::min(value, present);
            }
            n = std::max(n, value);
        }
    }
    // Counted from the host's own values (its count per quarter circle or
    // its ring size), not from the element size.
    const bool hostRadial = n >= 1 && (explicitQuarter || sizedRing);
    if (n < 1)
        n = quarter >= 1 ? quarter : hostQuarter;
    if (n < 1) {
        face->setMeshType(kFilletAssignmentFailed);
        return;
    }
    // 5. Under feature abstraction no radial element is shorter than the
    // shortest length.
    if (abstraction && shortest > 0.0 && std::isfinite(shortest))
        n = std::min(n, std::max(1, filletRound(radialLongest / shortest)));
    // 6. A meshed or counted radial side keeps its count.
    bool radialSet = false;
    if (filletFixedKind(radialA) || filletFixedKind(radialB)) {
        n = std::max(filletPresentCount(radialA, true), filletPresentCount(radialB, true));
    } else {
        if (n == 1 && filletMeshingMode() == kFilletSurfaceMeshingMode)
            n = 2;
        if (reportOnly) {
            if (counts != nullptr)
                counts[b] = counts[b + 2] = n;
        } else if (hostRadial) {
            n = setHostPairCount(n, radialA, radialB);
        } else {
            n = setPairCount(n, 0, radialA, radialB);
        }
        radialSet = true;
    }
    // 7. The radial element length.
    if (n < 1)
        return;
    const double h = radialLongest / n;

    // 8. The rails, each pair from its independent side.
    for (int k = 0; k < 2; ++k) {
        ISuperMeshEdge* side = sides[static_cast<size_t>(k)];
        ISuperMeshEdge* opposite = face->getOppositeMapSide(side);
        if (opposite == nullptr) {
            face->setMeshType(kFilletAssignmentFailed);
            return;
        }
        const bool radial = k % 2 == b;
        const bool oppositeRadial = opposite == radialA || opposite == radialB;
        const int pair = limits[k];
        int c = filletPresentCount(side, !radial);
        if (pair >= 1)
            c = std::min(c, pair);
        const double longer = std::max(side->queryLength(), opposite->queryLength());
        if (!filletFixedKind(side) && !radial && !oppositeRadial && c >= 1 && h > 1.1920928955078125e-7 * longer &&
            longer / c > h / g)
            c = std::max(1, filletRound(g * longer / h));
        if (c < 1 || (radialSet && radial))
            continue;
        const int u = pair >= 1 ? std::min(pair, c) : c;
        if (reportOnly) {
            if (counts != nullptr)
                counts[k] = counts[k + 2] = u;
            continue;
        }
        setPairCount(u, 1, side, opposite);
        if (oppositeRadial && radialSet)
            continue;
        int v = 0;
        if (u == 1 && filletFixedKind(side)) {
            const int across = filletPresentCount(opposite, true);
            v = pair >= 1 ? std::min(pair, across) : across;
        }
        if (side->queryIntervalStatus(true) == kFilletCountedSide && v >= 1 && v != u) {
            side->resetEdgeIntervals();
            setPairCount(v, 1, side, opposite);
        }
        setPairCount(u, 2, side, opposite);
    }
    if (reportOnly)
        return;

    // 9. The size limits of the face's sides; 10. a narrow fillet is
    // analysed with its medial object.
    checkFilletAspectRatios(1, &face);
    analyseNarrowFace(face);
}

int qorSurfaceFreeMapMesher::setHostPairCount(int n, ISuperMeshEdge* a, ISuperMeshEdge* b)
{
    if (a == nullptr || b == nullptr || n < 1)
        return 0;
    // A radial clan counted already leads a count near its own, as
    // setPairCount does; the element-size bounds of setPairCount are not
    // applied: the host asked for this many.
    int kind = 0;
    const int shared = querySharedClanCount(a, b, &kind);
    constexpr int kRadialClanKind = 1;
    if (shared > 1 && kind == kRadialClanKind && std::abs(n - shared) < 4)
        n = shared;
    if (a->queryMaxIntervals() == 1 || b->queryMaxIntervals() == 1)
        return 0;
    // A count beyond reason is held to elements of an eighth of the size.
    IMeshFace* face = a->queryFace();
    double size = 0.0;
    if (face != nullptr)
        face->queryElementSize(&size);
    if (size > 0.0 && std::isfinite(size)) {
        for (ISuperMeshEdge* side : {a, b}) {
            const double length = side->queryLength();
            if (length > 0.0 && std::isfinite(length))
                n = std::min(n, std::max(1, static_cast<int>(std::min(length / (0.125 * size), 1e6))));
        }
    }
    a->distributeIntervals(n);
    b->distributeIntervals(n);
    return n;
}

int qorSurfaceFreeMapMesher::filletRailCount(int count, double railLength, double radialElementLength,
                                             double aspectLimit)
{
    // The limit R is raised to 5 at least; rail elements stay within
    // R / 1.07 times the radial element length.
    const double limit = std::max(aspectLimit > 0.0 ? aspectLimit : 8.0, 5.0);
    const double g = 1.07 / limit;
    if (count < 1 || !(radialElementLength > 0.0) || !std::isfinite(radialElementLength) ||
        !(railLength > 0.0) || !std::isfinite(railLength))
        return count;
    if (railLength / count <= radialElementLength / g)
        return count;
    const double wanted = std::min(g * railLength / radialElementLength, 1e6);
    return std::max(count, std::max(1, static_cast<int>(std::floor(wanted + 0.5))));
}

int qorSurfaceFreeMapMesher::cylinderCircumferentialCount(int first, int second, int quarterCount, int pairLimit)
{
    // The larger of the two arcs' own counts; at least 6 around an arc (a
    // smaller pair is raised to 6, a larger count is kept), at least four
    // times the host's count per quarter circle when the host gives one.
    int count = std::max({first, second, 1});
    if (quarterCount >= 1)
        count = std::max(count, static_cast<int>(std::min(4LL * quarterCount, 1000000LL)));
    else
        count = std::max(count, kLeastArcCount);
    // Capped by the most the pair's own sides can take.
    if (pairLimit >= 1)
        count = std::min(count, pairLimit);
    return count;
}

double qorSurfaceFreeMapMesher::cylinderArcSize(double size, double otherArcLength, double alpha, double ratio)
{
    // The arc of a geometric cylinder turns once around: its radius is the
    // other arc's length over 2 pi.
    if (!(size > 0.0) || !std::isfinite(size) || !(otherArcLength > 0.0) || !std::isfinite(otherArcLength) ||
        !(alpha > 0.0) || !std::isfinite(alpha))
        return size;
    const double floorRatio = std::isfinite(ratio) && ratio > 0.0 ? ratio : 0.0;
    const double curved = alpha * otherArcLength / (2.0 * std::numbers::pi);
    return std::min(size, std::max(curved, size * floorRatio));
}

bool qorSurfaceFreeMapMesher::passesOnlyOwnCylinderTest(IMeshFace* face)
{
    IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
    return geometry != nullptr && geometry->isCylindrical() == 0 && face->isCylinderLike();
}

int qorSurfaceFreeMapMesher::cylinderPatchArcCount(int count, double arcLength, double radius, int quarterCount,
                                                   int pairLimit)
{
    int n = std::max(count, 1);
    if (quarterCount >= 1 && arcLength > 0.0 && radius > 0.0 && std::isfinite(arcLength) && std::isfinite(radius)) {
        // The arc's turn in quarter circles, q elements each.
        const double quarters = arcLength / radius * 2.0 / std::numbers::pi;
        const double wanted = std::min(quarters * quarterCount, 1e6);
        if (std::isfinite(wanted))
            n = std::max(n, static_cast<int>(std::floor(wanted + 0.5)));
    }
    if (pairLimit >= 1)
        n = std::min(n, pairLimit);
    return n;
}

double qorSurfaceFreeMapMesher::arcRadius(ISuperMeshEdge* side)
{
    if (side == nullptr)
        return 0.0;
    const double length = side->queryLength();
    if (!(length > 0.0) || !std::isfinite(length))
        return 0.0;
    const double r = side->queryMeanCurveRadius();
    if (r > 0.0 && std::isfinite(r) && r < 1e6 * length)
        return r;
    // The turn t of an arc whose chord over its length is rho:
    // sin(t / 2) / (t / 2) = rho, by halving on (0, 2 pi].
    IMeshVertex* ends[2] = {side->queryStartVertex(), side->queryEndVertex()};
    if (ends[0] == nullptr || ends[1] == nullptr)
        return 0.0;
    double a[3], b[3];
    ends[0]->queryCoordinates(a);
    ends[1]->queryCoordinates(b);
    const double chord =
        std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    const double rho = chord / length;
    if (!std::isfinite(rho) || rho >= 1.0 - 1e-9)
        return 0.0;
    double lo = 0.0, hi = 2.0 * std::numbers::pi;
    for (int k = 0; k < 60; ++k) {
        const double t = 0.5 * (lo + hi);
        const double ratio = std::sin(0.5 * t) / (0.5 * t);
        (ratio > rho ? lo : hi) = t;
    }
    const double turn = 0.5 * (lo + hi);
    return turn > 0.0 ? length / turn : 0.0;
}

int qorSurfaceFreeMapMesher::cylinderAxialCount(int hostCount, double hostSize, double longerLength,
                                                int presentCount, int pairLimit)
{
    int n = 0;
    if (hostCount >= 1)
        n = std::min(hostCount, 1000000);
    else if (hostSize > 0.0 && std::isfinite(hostSize) && longerLength > 0.0 && std::isfinite(longerLength))
        n = std::max(presentCount, countForLength(longerLength, hostSize));
    if (n >= 1 && pairLimit >= 1)
        n = std::min(n, pairLimit);
    return n;
}

double qorSurfaceFreeMapMesher::ownTestSideRadius(IMeshFace* face, ISuperMeshEdge* side, double r, double extent)
{
    constexpr double kRadiusFloor = 1.1920928955078125e-7;
    if (face == nullptr || side == nullptr || !face->isCylinderLike() || r >= kRadiusFloor * extent)
        return r;
    double range[2] = {0.0, 0.0};
    side->queryCurvatureRadius(range);
    return std::isfinite(range[1]) && range[1] >= kRadiusFloor * extent ? range[1] : r;
}

int qorSurfaceFreeMapMesher::cylinderArcPair(IMeshFace* face, ISuperMeshEdge* const sides[4])
{
    IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
    if (geometry == nullptr || (geometry->isCylindrical() == 0 && !face->isCylinderLike()))
        return -1;
    for (int k = 0; k < 4; ++k)
        if (sides[k] == nullptr)
            return -1;
    // The pair around the axis has the smaller radius sum (ties: sides 1
    // and 3); a straight side's radius is huge.
    double extent = 0.0;
    for (int k = 0; k < 4 && face->isCylinderLike(); ++k) {
        const double l = sides[k]->queryLength();
        if (std::isfinite(l) && l > extent)
            extent = l;
    }
    const auto radius = [face, extent](ISuperMeshEdge* side) {
        const double r = ownTestSideRadius(face, side, side->queryMeanCurveRadius(), extent);
        return std::isfinite(r) && r > 0.0 ? r : 1e30;
    };
    const double first = radius(sides[0]) + radius(sides[2]);
    const double second = radius(sides[1]) + radius(sides[3]);
    if (first != second)
        return first < second ? 0 : 1;
    // Radii that say nothing (a large model's arcs read as straight): the
    // pair that bends more, its ends closer than its length, runs around.
    const auto bend = [](ISuperMeshEdge* side) {
        IMeshVertex* ends[2] = {side->queryStartVertex(), side->queryEndVertex()};
        const double length = side->queryLength();
        if (ends[0] == nullptr || ends[1] == nullptr || !(length > 0.0) || !std::isfinite(length))
            return 0.0;
        double a[3], b[3];
        ends[0]->queryCoordinates(a);
        ends[1]->queryCoordinates(b);
        const double chord = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                       (a[2] - b[2]) * (a[2] - b[2]));
        return std::isfinite(chord) ? std::clamp(1.0 - chord / length, 0.0, 1.0) : 0.0;
    };
    const double firstBend = bend(sides[0]) + bend(sides[2]);
    const double secondBend = bend(sides[1]) + bend(sides[3]);
    return firstBend > secondBend + 1e-9 ? 0 : 1;
}

int qorSurfaceFreeMapMesher::annularLoopCount(int firstCount, double secondLength, double targetLength,
                                              bool wideFactor)
{
    if (firstCount < 1 || !(targetLength > 0.0) || !std::isfinite(targetLength) || !(secondLength > 0.0) ||
        !std::isfinite(secondLength))
        return 0;
    const double target = targetLength * (wideFactor ? 1.8 : 1.2);
    // A second loop whose elements at the first loop's count are longer
    // than the target takes that count; else as many target lengths as fit,
    // raised to even.
    if (secondLength / firstCount > target)
        return firstCount;
    const double fit = std::min(secondLength / target, 1e9);
    int count = static_cast<int>(fit);
    if (count % 2 != 0)
        ++count;
    return count;
}

int qorSurfaceFreeMapMesher::adjustAnnularLoopCounts(int count, IMeshFace** faces)
{
    const double target = qorOptionCache::getTargetMELForQuadMeshing();
    if (!(target > 0.0) || faces == nullptr)
        return 0;
    TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport();
    const bool wide = options != nullptr && options->queryAnnularLoopSwitch() != 0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        // The mark of a two-loop face whose second loop is made of free
        // edges (set by the multiblock preparation).
        if (face == nullptr || !qorFreeMesherFaceValues::hasFreeEdgeLoop(face))
            continue;
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        if (loops.size() != 2 || loops[0] == nullptr || loops[1] == nullptr)
            continue;
        IMeshLoop* a = loops[0]->queryUsePointCluster() ? loops[0] : loops[1];
        IMeshLoop* b = a == loops[0] ? loops[1] : loops[0];
        int n = annularLoopCount(a->queryNumIntervals(), b->queryLength(), target, wide);
        if (n > 0)
            b->distributeIntervals(0, 1, &n);
    }
    return 0;
}

int qorSurfaceFreeMapMesher::checkFilletRatios(IMeshFace* face)
{
    if (face == nullptr)
        return 19;
    IFace* geometry = face->queryGeomFace();
    const bool filletGeometry = geometry != nullptr && geometry->isFillet();
    const bool cylinder = geometry != nullptr && geometry->isCylindrical() != 0;
    const double factor = cylinder ? 10.0 : 1.0;
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    if (!face->hasMapSides() || face->getMapSides(sides) != 4 || sides[0] == nullptr || sides[1] == nullptr)
        return 1;
    // Lengths of the two independent sides (0 and 1) and their opposites; a
    // side of no length against the face's longest side fails.
    double longer[2] = {0.0, 0.0}, shorter[2] = {0.0, 0.0}, pairs[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    double longest = 0.0;
    for (int k = 0; k < 2; ++k) {
        ISuperMeshEdge* opposite = face->getOppositeMapSide(sides[k]);
        if (opposite == nullptr)
            return 1;
        pairs[k][0] = sides[k]->queryLength();
        pairs[k][1] = opposite->queryLength();
        if (!std::isfinite(pairs[k][0]) || !std::isfinite(pairs[k][1]))
            return 1;
        longest = std::max({longest, pairs[k][0], pairs[k][1]});
    }
    for (int k = 0; k < 2; ++k) {
        const double a = pairs[k][0], b = pairs[k][1];
        if (!(a > kZeroLengthRatio * longest) || !(b > kZeroLengthRatio * longest))
            return 1;
        longer[k] = std::max(a, b);
        shorter[k] = std::min(a, b);
    }
    const bool shaped = face->isShapedBlock();
    if (filletGeometry && !cylinder && !shaped) {
        // The rail pair (the second independent side and its opposite).
        const double railRatio = longer[1] / shorter[1];
        if (railRatio > kRailPairRatio) {
            qorLogPrintf(" ..... SKIPPING FREE MAP MESHING ON FILLET FACE ID %d WITH HIGH RAIL EDGE PAIR RATIO %g \n",
                         face->queryId(), railRatio);
            return 1;
        }
        const double longRatio = std::max(longer[0], longer[1]) / std::min(longer[0], longer[1]);
        const double shortRatio = std::max(shorter[0], shorter[1]) / std::min(shorter[0], shorter[1]);
        if (longRatio <= kLengthRatio && shortRatio <= kLengthRatio)
            return 0;
        const double q = std::min(longer[0], longer[1]) / std::min(shorter[0], shorter[1]);
        const double limit = qorRunState::getMaxAspectRatio();
        if (limit > kLengthRatio && q > limit) {
            qorLogPrintf("Fillet Face %d has high length ratio %g and is skipped for free-map meshing, YB Id = %d \n",
                         face->queryAppId(), q, face->queryId());
            return 1;
        }
        return 0;
    }
    // Shape test of any other face, for triangles and quadrilaterals.
    const int shape = qorOptionCache::getElementShape();
    if (shape != 3 && shape != 4)
        return 0;
    double size = 0.0;
    face->queryElementSize(&size);
    double limits[2] = {35.0, 145.0};
    double sideRatio = 5.0;
    getCornerAngleWindow(limits, &sideRatio);
    for (int k = 0; k < 2; ++k) {
        const double ratio = longer[k] / shorter[k];
        if (shaped) {
            if (ratio > kLengthRatio)
                return 1;
            continue;
        }
        // A size that says nothing leaves the ratio tests only.
        const bool sized = size > 0.0 && std::isfinite(size);
        if (sized && shorter[k] > 2.0 * size) {
            if (longer[k] - shorter[k] > factor * sideRatio * size)
                return 1;
        } else if (cylinder) {
            if (ratio > 10.0)
                return 1;
        } else if (ratio > kShortSideRatio) {
            return 1;
        }
    }
    return 0;
}
