// The counts of a cylindrical face: around the axis from the host's ring
// (a count or a size around the full circle), else its count per quarter
// circle, else the element size and the curvature; along the axis from the
// host's axial count or size.  One rule for the free-map counting pass and
// the map mesher's cylinder walk.
#include <algorithm>
#include <cmath>
#include <vector>

#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

constexpr int kCylinderAssignmentFailed = 5;
constexpr int kCylinderSweepMode = 5;
// Fewest elements around a geometric cylinder without a host ring.
constexpr int kFewestAroundCylinder = 6;
// Arcs of one cylinder whose lengths differ more than this factor do not
// map outside the map modes.
constexpr double kLargestArcRatio = 2.0;

int cylinderMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

bool isMapMode(int mode) { return mode >= 5 && mode <= 7; }

std::vector<IMeshEdge*> cylinderSideEdges(ISuperMeshEdge* side)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(side->queryNumEdges(), 0)), nullptr);
    if (!edges.empty())
        edges.resize(static_cast<size_t>(std::clamp(side->getEdges(edges.data()), 0, static_cast<int>(edges.size()))));
    return edges;
}

// The count a side holds already: the sum of its edges' meshes when every
// edge is meshed or frozen (a slave edge by its master's), else 0.
int heldSideCount(ISuperMeshEdge* side)
{
    int sum = 0;
    const std::vector<IMeshEdge*> edges = cylinderSideEdges(side);
    if (edges.empty())
        return 0;
    for (IMeshEdge* edge : edges) {
        if (edge != nullptr && !(edge->isFrozen() || edge->isFrozenDataLoaded()) && edge->hasMasterEdge())
            edge = edge->queryMasterEdge();
        if (edge == nullptr || !(edge->isFrozen() || edge->isFrozenDataLoaded()))
            return 0;
        sum += std::max(edge->queryNumNodes() - 1, 0);
    }
    return sum;
}

// The count every edge of a side fixes (none meshed, frozen or slaved),
// else 0.
int fixedSideCount(ISuperMeshEdge* side)
{
    int sum = 0;
    const std::vector<IMeshEdge*> edges = cylinderSideEdges(side);
    if (edges.empty())
        return 0;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || edge->isFrozen() || edge->isFrozenDataLoaded() || edge->hasMasterEdge() ||
            !edge->hasFixedIntervals() || edge->queryIntervals() < 1)
            return 0;
        sum += edge->queryIntervals();
    }
    return sum;
}

// The smaller largest count of a pair's two sides (the one given when only
// one is).
int cylinderPairLimit(ISuperMeshEdge* x, ISuperMeshEdge* y)
{
    const int lx = x->queryMaxIntervals(), ly = y->queryMaxIntervals();
    return lx >= 1 && ly >= 1 ? std::min(lx, ly) : std::max(lx, ly);
}

}  // namespace

bool qorSurfaceFreeMapMesher::countCylinderSides(IMeshFace* face, ISuperMeshEdge* const sides[4], int arcFloor,
                                                 bool arcsOpen, bool axialOpen, int counts[4])
{
    std::fill(counts, counts + 4, 0);
    const int p = cylinderArcPair(face, sides);
    if (p < 0)
        return true;
    const bool patch = isCylinderPatch(face);
    ISuperMeshEdge* a = sides[p];
    ISuperMeshEdge* b = sides[p + 2];
    const double fa = a->queryLength(), gb = b->queryLength();
    const int mode = cylinderMeshingMode();
    // Arcs of no length give no elements.
    if (!(fa > 0.0) || !(gb > 0.0) || !std::isfinite(fa) || !std::isfinite(gb))
        return false;

    // Arcs of very different lengths (a cone's rims) do not map outside the
    // map modes, unless the face carries weld rows.
    if (!isMapMode(mode) && !patch && !face->hasWeldRows() && std::max(fa, gb) > kLargestArcRatio * std::min(fa, gb))
        return false;

    // Around the axis: the host's ring (a count around the full circle,
    // else an element size around it), else the host's count per quarter
    // circle.
    if (arcsOpen) {
        int quarter = std::max(face->queryLoopElementCount(), 0) / 4;
        const double ringSize = face->queryLoopElementSize();
        const bool sizedRing = ringSize > 0.0 && std::isfinite(ringSize);
        const bool ringGiven = (quarter > 0 || sizedRing) && !face->isFillet();
        int ringCount = 0;  // a patch's arc count from the ring size
        if (quarter < 1) {
            if (sizedRing) {
                const int around = countForLength(0.5 * (fa + gb), ringSize);
                if (patch)
                    ringCount = around;
                else
                    quarter = around / 4;
            } else {
                int whole = 0;
                const int hostCount = face->queryFilletElementCount(&whole);
                quarter = std::max(whole > 0 ? hostCount / 4 : hostCount, 0);
            }
        }
        const int limit = cylinderPairLimit(a, b);
        int n = std::max(arcFloor, 1);
        // Under curvature size control each arc's size follows the
        // deviation allowed on a circle of the other arc's length (a patch:
        // the other arc taken as half a circle).
        if (qorOptionCache::getSizeControlOption() >= 2) {
            double size = 0.0;
            face->queryElementSize(&size);
            const double alpha = qorOptionCache::getCircleDeviationAlpha();
            const double ratio = qorOptionCache::getMinElementSizeRatio();
            const double turn = patch ? 2.0 : 1.0;
            n = std::max({n, countForLength(fa, cylinderArcSize(size, turn * gb, alpha, ratio)),
                          countForLength(gb, cylinderArcSize(size, turn * fa, alpha, ratio))});
        }
        if (patch) {
            // The arcs' turn in quarter circles gives the ring's count;
            // without a ring at least two per host quarter.
            const double radius = 0.5 * (arcRadius(a) + arcRadius(b));
            n = std::max(n, ringCount);
            if (ringGiven)
                n = cylinderPatchArcCount(n, 0.5 * (fa + gb), radius, quarter, limit);
            else if (quarter >= 1)
                n = std::max(n, static_cast<int>(std::min(2LL * quarter, 1000000LL)));
            if (limit >= 1)
                n = std::min(n, limit);
            n = std::max(n, 1);
        } else {
            // At least 6 around without a host ring (raising only), four
            // per quarter count, capped by this pair's own limit.
            if (!ringGiven)
                n = std::max(n, kFewestAroundCylinder);
            n = cylinderCircumferentialCount(n, n, quarter, limit);
        }
        // A quadrilateral-only sweep needs an even ring where the arcs are
        // free to take it.
        if (mode == kCylinderSweepMode && qorOptionCache::getEffectiveQuadOnlyOption() > 0 && n % 2 != 0 &&
            a->queryIntervalStatus(true) == 0 && b->queryIntervalStatus(true) == 0 && (limit < 1 || n + 1 <= limit))
            ++n;
        counts[p] = n;
        counts[p + 2] = n;
    }

    // Along the axis: the host's count, else its size.
    if (axialOpen) {
        ISuperMeshEdge* c = sides[1 - p];
        ISuperMeshEdge* d = sides[3 - p];
        double axialSize = 0.0;
        const int axialCount = face->queryHostSideValue(&axialSize);
        const int n = cylinderAxialCount(axialCount, axialSize, std::max(c->queryLength(), d->queryLength()),
                                         std::max(heldSideCount(c), heldSideCount(d)), cylinderPairLimit(c, d));
        if (n >= 1) {
            counts[1 - p] = face->isFillet() ? std::max(n, queryFilletArcCount(face, c)) : n;
            counts[3 - p] = counts[1 - p];
        }
    }
    return true;
}

void qorSurfaceFreeMapMesher::assignCylinderCounts(IMeshFace* face)
{
    if (face == nullptr)
        return;
    IFace* geometry = face->queryGeomFace();
    if (geometry == nullptr || (geometry->isCylindrical() == 0 && !face->isCylinderLike()))
        return;
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    const int n = face->hasMapSides() ? std::clamp(face->getMapSides(sides), 0, 4) : 0;
    if (n != 4 || sides[0] == nullptr || sides[1] == nullptr || sides[2] == nullptr || sides[3] == nullptr) {
        face->setMeshType(kCylinderAssignmentFailed);
        return;
    }
    const int p = cylinderArcPair(face, sides);
    if (p < 0)
        return;
    // A pair held already (meshed, frozen, or fixed on every edge where
    // such sides govern) keeps its count.
    const auto held = [&](ISuperMeshEdge* side) {
        return heldSideCount(side) > 0 || (prescribedSidesGovern() && fixedSideCount(side) > 0);
    };
    const bool arcsOpen = !held(sides[p]) && !held(sides[p + 2]);
    const bool axialOpen = !held(sides[1 - p]) && !held(sides[3 - p]);
    // The arcs start from the element size of the face.
    double size = 0.0;
    face->queryElementSize(&size);
    const int floor = std::max(countForLength(sides[p]->queryLength(), size),
                               countForLength(sides[p + 2]->queryLength(), size));
    int counts[4];
    if (!countCylinderSides(face, sides, floor, arcsOpen, axialOpen, counts)) {
        face->setMeshType(kCylinderAssignmentFailed);
        return;
    }
    for (int k = 0; k < 4; ++k)
        if (counts[k] > 0)
            holdSideCount(sides[k], counts[k]);
}

void qorSurfaceFreeMapMesher::holdSideCount(ISuperMeshEdge* side, int total) { holdCountOnEdges(side, total); }

bool qorSurfaceFreeMapMesher::holdCountOnEdges(ISuperMeshEdge* side, int total)
{
    if (side == nullptr || total < 1)
        return false;
    const std::vector<IMeshEdge*> edges = cylinderSideEdges(side);
    // A side with a meshed, frozen or slave edge keeps what it has; counts
    // the host fixed stay and the rest shares what is left.
    int left = total;
    std::vector<IMeshEdge*> open;
    std::vector<double> lengths;
    if (edges.empty())
        return false;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || edge->isFrozen() || edge->queryNumElements() > 0 || edge->hasMasterEdge())
            return false;
        if (edge->hasFixedIntervals()) {
            left -= std::max(edge->queryIntervals(), 0);
            continue;
        }
        open.push_back(edge);
        lengths.push_back(edge->queryLength());
    }
    std::vector<int> counts;
    if (open.empty() || !splitCount(left, lengths, counts))
        return false;
    for (size_t e = 0; e < open.size(); ++e)
        open[e]->setFixedIntervals(&counts[e]);
    return true;
}
