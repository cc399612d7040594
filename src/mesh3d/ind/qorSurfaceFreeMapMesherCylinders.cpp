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
#include "qorErrorReport.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

constexpr int kCylinderAssignmentFailed = 5;
constexpr int kCylinderSweepMode = 5;
// Fewest elements around a cylinder failing its own test, without a host
// ring.
constexpr int kFewestAroundCylinder = 6;
// Arcs of one cylinder whose lengths differ more than this factor do not
// map outside the map modes.
constexpr double kLargestArcRatio = 2.0;
// Counts summed over a side's edges stay within this.
constexpr long long kLargestSideCount = 1000000000LL;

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
    long long sum = 0;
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
    return static_cast<int>(std::min(sum, kLargestSideCount));
}

// The count every edge of a side fixes (none meshed, frozen or slaved),
// else 0.
int fixedSideCount(ISuperMeshEdge* side)
{
    long long sum = 0;
    const std::vector<IMeshEdge*> edges = cylinderSideEdges(side);
    if (edges.empty())
        return 0;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || edge->isFrozen() || edge->isFrozenDataLoaded() || edge->hasMasterEdge() ||
            !edge->hasFixedIntervals() || edge->queryIntervals() < 1)
            return 0;
        sum += edge->queryIntervals();
    }
    return static_cast<int>(std::min(sum, kLargestSideCount));
}

// The smaller largest count of a pair's two sides (the one given when only
// one is).
int cylinderPairLimit(ISuperMeshEdge* x, ISuperMeshEdge* y)
{
    const int lx = x->queryMaxIntervals(), ly = y->queryMaxIntervals();
    return lx >= 1 && ly >= 1 ? std::min(lx, ly) : std::max(lx, ly);
}

// A side's kind for the cylinder rule: 3 when every edge holds its mesh,
// 5 when every edge has a fixed count, 4 or 6 when only some do, else 0.
// Counts an edge would only take from its element size do not settle it.
int sideKind(ISuperMeshEdge* side)
{
    if (heldSideCount(side) > 0)
        return 3;
    if (fixedSideCount(side) > 0)
        return 5;
    int held = 0, fixed = 0;
    for (IMeshEdge* edge : cylinderSideEdges(side)) {
        if (edge == nullptr)
            continue;
        if (edge->isFrozen() || edge->isFrozenDataLoaded())
            ++held;
        else if (edge->hasFixedIntervals() && edge->queryIntervals() >= 1)
            ++fixed;
    }
    return held > 0 ? 4 : fixed > 0 ? 6 : 0;
}

// The count a side carries now: its meshed or frozen count, else the count
// fixed on every edge, else 0.
int presentSideCount(ISuperMeshEdge* side)
{
    const int held = heldSideCount(side);
    return held > 0 ? held : fixedSideCount(side);
}

// Every edge of the side lies on another face as well.
bool isSideFullyShared(ISuperMeshEdge* side)
{
    const std::vector<IMeshEdge*> edges = cylinderSideEdges(side);
    if (edges.empty())
        return false;
    IMeshFace* own = side->queryFace();
    std::vector<IMeshFace*> faces;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            return false;
        faces.clear();
        edge->queryFaces(faces);
        if (std::none_of(faces.begin(), faces.end(), [own](IMeshFace* f) { return f != nullptr && f != own; }))
            return false;
    }
    return true;
}

// The count a side's neighbours give it: the largest count carried by the
// other sides over its edges (0 when none carries one).
int neighbourSideCount(ISuperMeshEdge* side)
{
    const int n = side->queryNumSharingSuperEdges() + side->queryNumPartlySharingSuperEdges();
    if (n < 1)
        return 0;
    std::vector<ISuperMeshEdge*> others(static_cast<size_t>(n), nullptr);
    int m = std::clamp(side->getSharingSuperEdges(others.data()), 0, n);
    m += std::clamp(side->getPartlySharingSuperEdges(others.data() + m), 0, n - m);
    int best = 0;
    for (int k = 0; k < m; ++k)
        if (others[static_cast<size_t>(k)] != nullptr && others[static_cast<size_t>(k)] != side)
            best = std::max(best, presentSideCount(others[static_cast<size_t>(k)]));
    return best;
}

// A side whose count follows a size control: some edge carries one.
bool sidePassesSizeControlTest(ISuperMeshEdge* side)
{
    const std::vector<IMeshEdge*> edges = cylinderSideEdges(side);
    return std::any_of(edges.begin(), edges.end(),
                       [](IMeshEdge* e) { return e != nullptr && e->querySizeControl() != nullptr; });
}

// The element counts the host gives the side's edges, summed.
int hostSideEdgeCount(ISuperMeshEdge* side)
{
    long long sum = 0;
    for (IMeshEdge* edge : cylinderSideEdges(side))
        if (edge != nullptr)
            sum += std::max(edge->queryHostIntervals(), 0);
    return static_cast<int>(std::min(sum, kLargestSideCount));
}

// The seam's chain (its opposite, then across twins and opposites) reads
// its counts afresh once the arcs are counted.
void updateSeamChain(ISuperMeshEdge* seam)
{
    if (seam == nullptr)
        return;
    seam->queryIntervalStatus(true);
    const int n = seam->queryChainLength();
    if (n < 1)
        return;
    std::vector<ISuperMeshEdge*> chain(static_cast<size_t>(n), nullptr);
    const int m = std::clamp(seam->getChain(chain.data(), n), 0, n);
    for (int k = 0; k < m; ++k)
        if (chain[static_cast<size_t>(k)] != nullptr)
            chain[static_cast<size_t>(k)]->queryIntervalStatus(true);
}

// Lengths below this fraction of the face's extent count as none.
constexpr double kRelativeRadiusFloor = 1.1920928955078125e-7;
// Arcs whose mean element would be shorter than this fraction of the
// face's extent cannot be counted.
constexpr double kRelativeShortestElement = 1e-5;
// Meshing modes in which a failed fillet cylinder is reported at once.
bool reportsFailedFillet(int mode) { return mode == 3 || mode == 0; }

// The host's values make the face a cylinder: its surface is of type 1 and
// the host gives it an axial count.  Unlike the face's own cylinder test
// this ignores a seam, which a cone's side has as well: only the host can
// say that arcs of very different lengths are meant to be one cylinder's.
bool hostValuesMakeCylinder(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    double size = 0.0;
    return geometry != nullptr && geometry->querySurfaceType() == 1 && face->queryHostSideValue(&size) > 0;
}

}  // namespace

bool qorSurfaceFreeMapMesher::countCylinderSides(IMeshFace* face, ISuperMeshEdge* const sides[4], int arcFloor,
                                                 bool arcsOpen, bool axialOpen, int counts[4], bool* marked)
{
    std::fill(counts, counts + 4, 0);
    if (marked != nullptr)
        *marked = false;
    const int p = cylinderArcPair(face, sides);
    if (p < 0)
        return true;
    // The face's own cylinder test holds on every seamed face as well.  Its
    // curvature size and its count per quarter circle take the arcs as half
    // a circle; on a geometric cylinder, whose arcs close, they stay a
    // whole circle.
    const bool ownTest = face->isCylinderLike();
    const bool ownTestOnly = passesOnlyOwnCylinderTest(face);
    ISuperMeshEdge* a = sides[p];
    ISuperMeshEdge* b = sides[p + 2];
    ISuperMeshEdge* c = sides[1 - p];
    ISuperMeshEdge* d = sides[3 - p];
    const double fa = a->queryLength(), gb = b->queryLength();
    const int mode = cylinderMeshingMode();
    // Arcs of no length give no elements.
    if (!(fa > 0.0) || !(gb > 0.0) || !std::isfinite(fa) || !std::isfinite(gb))
        return false;
    // Thresholds are taken against the face's extent, its longest side.
    const auto finiteLength = [](ISuperMeshEdge* side) {
        const double l = side->queryLength();
        return std::isfinite(l) && l > 0.0 ? l : 0.0;
    };
    const double extent = std::max({fa, gb, finiteLength(c), finiteLength(d)});
    // Arcs whose elements would be vanishingly short cannot be counted.
    const auto meanElement = [](ISuperMeshEdge* side, double length) {
        return length / std::max(presentSideCount(side), 1);
    };
    if (meanElement(a, fa) < kRelativeShortestElement * extent ||
        meanElement(b, gb) < kRelativeShortestElement * extent)
        return false;

    // Arcs of very different lengths (a cone's rims, seamed or not) do not
    // map outside the map modes unless the host's values make the face a
    // cylinder; a face carrying weld rows keeps each arc's own count.  Any
    // other such face is still counted (its neighbours take the counts) but
    // marked as not mapping; a host fillet meshed on its own fails at once
    // and is reported.
    const bool unequalArcs = !isMapMode(mode) && std::max(fa, gb) > kLargestArcRatio * std::min(fa, gb) &&
                             !hostValuesMakeCylinder(face);
    const bool weldArcs = unequalArcs && face->hasWeldRows();
    if (unequalArcs && !weldArcs) {
        if (face->isFillet() && reportsFailedFillet(mode)) {
            // Reported once: a face that failed already was reported then.
            if (qorOptionCache::getFeatureAbstraction() == 0 && face->queryMeshType() != kCylinderAssignmentFailed)
                REPORT_WARNING("mesh3d/qorSurfaceFreeMapMesher", 68, face->queryAppId(), 1);
            return false;
        }
        if (marked == nullptr)
            return false;
        *marked = true;
    }

    // The host's axial values: a count, else a size.  In the map modes the
    // face's element size stands for a size the host did not give; the
    // axis then takes its count from it, but the host gave none.
    double axialSize = 0.0;
    const int axialCount = face->queryHostSideValue(&axialSize);
    bool sizedAxis = axialSize > kRelativeRadiusFloor * extent && std::isfinite(axialSize);
    const bool axialGiven = axialCount > 0 || sizedAxis;
    if (!axialGiven && isMapMode(mode)) {
        axialSize = 0.0;
        face->queryElementSize(&axialSize);
        sizedAxis = axialSize > kRelativeRadiusFloor * extent && std::isfinite(axialSize);
    }
    const bool axialCounted = axialGiven || sizedAxis;

    // Weld rows over arcs of very different lengths: each arc keeps the
    // count its edges carry (else its element size gives), unless both
    // already carry one fixed count.
    if (weldArcs && arcsOpen) {
        double size = 0.0;
        face->queryElementSize(&size);
        const auto edgeCount = [size](ISuperMeshEdge* side, double length) {
            const int present = presentSideCount(side);
            return present >= 1 ? present : countForLength(length, size);
        };
        const int fixedA = fixedSideCount(a);
        if (fixedA < 1 || fixedA != fixedSideCount(b)) {
            const int limit = cylinderPairLimit(a, b);
            counts[p] = limit >= 1 ? std::min(edgeCount(a, fa), limit) : edgeCount(a, fa);
            counts[p + 2] = limit >= 1 ? std::min(edgeCount(b, gb), limit) : edgeCount(b, gb);
        }
        arcsOpen = false;
    }

    // Around the axis: the host's ring (a count around the full circle,
    // else an element size around it), else the host's count per quarter
    // circle.
    if (arcsOpen) {
        int quarter = std::max(face->queryLoopElementCount(), 0) / 4;
        const double ringSize = face->queryLoopElementSize();
        const bool sizedRing = ringSize > 0.0 && std::isfinite(ringSize);
        const bool ringGiven = (quarter > 0 || sizedRing) && !face->isFillet();
        int ringCount = 0;    // an own-test face's arc count from the ring size
        int hostQuarter = 0;  // the host's own count per quarter circle
        if (quarter < 1) {
            if (sizedRing) {
                // An own-test face: the ring size's count along the arcs is
                // their count (not taken per quarter circle again).
                const int around = countForLength(0.5 * (fa + gb), ringSize);
                if (ownTest)
                    ringCount = around;
                else
                    quarter = around / 4;
            } else {
                int whole = 0;
                hostQuarter = face->queryFilletElementCount(&whole);
                quarter = std::max(whole > 0 ? hostQuarter / 4 : hostQuarter, 0);
            }
        }
        const int limit = cylinderPairLimit(a, b);
        int n = std::max(arcFloor, 1);
        // Under curvature size control each arc's size follows the
        // deviation allowed on a circle of the other arc's length (on a face
        // passing only its own test the other arc is taken as half a
        // circle).
        if (qorOptionCache::getSizeControlOption() >= 2) {
            double size = 0.0;
            face->queryElementSize(&size);
            const double alpha = qorOptionCache::getCircleDeviationAlpha();
            const double ratio = qorOptionCache::getMinElementSizeRatio();
            const double turn = ownTestOnly ? 2.0 : 1.0;
            n = std::max({n, countForLength(fa, cylinderArcSize(size, turn * gb, alpha, ratio)),
                          countForLength(gb, cylinderArcSize(size, turn * fa, alpha, ratio))});
        }
        // At least 6 around a face failing its own test, without a host
        // ring (raising only).
        if (!ownTest && !ringGiven)
            n = std::max(n, kFewestAroundCylinder);
        if (ownTest)
            n = std::max(n, ringCount);
        // Counts fixed on every edge of an arc already: the larger, when
        // at least 6, is the count.
        const int fixedA = fixedSideCount(a), fixedB = fixedSideCount(b);
        if (std::max(fixedA, fixedB) >= kFewestAroundCylinder)
            n = std::max(fixedA, fixedB);
        if (ringGiven) {
            // An own-test face: the arcs' turn in quarter circles times the
            // ring's quarter count; else four per quarter count.
            if (ownTest) {
                const double radius = 0.5 * (ownTestSideRadius(face, a, arcRadius(a), extent) +
                                             ownTestSideRadius(face, b, arcRadius(b), extent));
                if (radius > kRelativeRadiusFloor * extent)
                    n = cylinderPatchArcCount(n, 0.5 * (fa + gb), radius, quarter, 0);
            } else if (quarter >= 1) {
                n = std::max(n, static_cast<int>(std::min(4LL * quarter, 1000000LL)));
            }
        } else {
            // Without a ring the counts of sides 1 and 2 (by position) and
            // their neighbours lead.
            ISuperMeshEdge* first = sides[1];
            ISuperMeshEdge* second = sides[2];
            const int kindFirst = sideKind(first), kindSecond = sideKind(second);
            const int j = presentSideCount(first), k = presentSideCount(second);
            const bool sharedFirst = kindFirst == 0 && kindSecond == 0 && isSideFullyShared(first);
            const bool sharedSecond = kindFirst == 0 && kindSecond == 0 && isSideFullyShared(second);
            if (kindSecond != 0) {
                if (k >= 1 && (n < k || kindFirst == 0))
                    n = k;
            } else if (kindFirst == 5) {
                if (j >= 1)
                    n = j;
            } else if (sharedFirst != sharedSecond) {
                const int derived = neighbourSideCount(sharedFirst ? first : second);
                if (derived >= 1)
                    n = derived;
            } else if (kindFirst == 0 && !axialGiven && !face->hasFlaggedLoopEdge()) {
                int m = (j + k) / 2;
                if (sidePassesSizeControlTest(first) || sidePassesSizeControlTest(second))
                    m = std::max(m, kFewestAroundCylinder);
                const int hostEdges = std::max(hostSideEdgeCount(first), hostSideEdgeCount(second));
                n = hostEdges < std::max(m, n) ? std::max(m, n) : std::max(hostEdges + 1, kFewestAroundCylinder);
            } else if (j > k && j > n) {
                n = j;
            }
        }
        // The host's quarter count raises the arcs: four per quarter (two
        // on a face passing only its own test, its arcs half a circle)
        // without an axial count; with one, the arcs' largest count so far.
        if (!face->isFillet()) {
            const int q = std::max(quarter, 1);
            const long long perQuarter = ownTestOnly ? 2LL : 4LL;
            if (!axialCounted) {
                if (quarter >= 1)
                    n = std::max(n, static_cast<int>(std::min(perQuarter * quarter, 1000000LL)));
            } else {
                const int largest = std::max({n, presentSideCount(a), presentSideCount(b)});
                if (ringGiven)
                    n = largest;
                else if (ownTest && std::max(fixedA, fixedB) > 0)
                    n = std::max(fixedA, fixedB);
                else if (ownTest)
                    n = hostQuarter < 1 || perQuarter * q < largest
                            ? largest
                            : static_cast<int>(std::min(perQuarter * q, 1000000LL));
                else
                    n = std::max(static_cast<int>(std::min(4LL * q, 1000000LL)), largest);
            }
        }
        // Capped by the most this pair's own sides can take.
        if (limit >= 1)
            n = std::min(n, limit);
        n = std::max(n, 1);
        // A quadrilateral-only sweep needs an even ring where the arcs are
        // free to take it.
        if (mode == kCylinderSweepMode && qorOptionCache::getEffectiveQuadOnlyOption() > 0 && n % 2 != 0 &&
            a->queryIntervalStatus(true) == 0 && b->queryIntervalStatus(true) == 0 && (limit < 1 || n + 1 <= limit))
            ++n;
        counts[p] = n;
        counts[p + 2] = n;
    }

    // Along the axis, with a host count or size: the sides' own fixed
    // counts, else the host's count, else its size.
    if (axialOpen && axialCounted) {
        const auto fixedAxial = [](ISuperMeshEdge* side) {
            const int kind = sideKind(side);
            return kind == 3 || kind == 5 ? presentSideCount(side) : 0;
        };
        int target = std::max(fixedAxial(c), fixedAxial(d));
        if (target < 1)
            target = cylinderAxialCount(axialCount, sizedAxis ? axialSize : 0.0,
                                        std::max(c->queryLength(), d->queryLength()),
                                        std::max(heldSideCount(c), heldSideCount(d)), 0);
        if (target >= 1 && face->isFillet())
            target = std::max(target, queryFilletArcCount(face, c));
        if (target >= 1) {
            const int limit = cylinderPairLimit(c, d);
            counts[1 - p] = limit >= 1 ? std::min(target, limit) : target;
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
    bool marked = false;
    if (!countCylinderSides(face, sides, floor, arcsOpen, axialOpen, counts, &marked)) {
        face->setMeshType(kCylinderAssignmentFailed);
        return;
    }
    // Axial sides that both carry their count already are left as they are.
    const int along = counts[1 - p];
    const bool axialHeld = along > 0 && presentSideCount(sides[1 - p]) == along &&
                           presentSideCount(sides[3 - p]) == along;
    for (int k = 0; k < 4; ++k)
        if (counts[k] > 0 && !(axialHeld && k % 2 != p))
            holdSideCount(sides[k], counts[k]);
    // A pair of which one side alone holds its count: the other side takes
    // it, the two sides of a mapped cylinder carrying one count.
    for (int k = 0; k < 2; ++k) {
        const int a = held(sides[k]) ? presentSideCount(sides[k]) : 0;
        const int b = held(sides[k + 2]) ? presentSideCount(sides[k + 2]) : 0;
        if ((a > 0) != (b > 0))
            holdSideCount(sides[a > 0 ? k + 2 : k], std::max(a, b));
    }
    // Without an axial count the seam's chain reads the counts afresh.
    if (axialOpen && along < 1)
        updateSeamChain(sides[0]);
    // A face counted although its arcs do not map fails once its sides
    // carry their counts.
    if (marked)
        face->setMeshType(kCylinderAssignmentFailed);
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
