// Fillet faces of the free-map mesher, counts across faces: the minimum
// element size of a fillet, pairs of sides meeting other fillets, and
// opposite sides brought to one count through their clans.
#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

// Mesh types read and written here: equalizeFilletCounts works only on a face of type 4, and sets
// type 5 when an opposite side is missing or an exception stops it.
constexpr int kCanBeMapMeshed = 4;
constexpr int kAssignmentFailed = 5;
// Clan kinds, compared with what querySharedClanCount and queryClanFilletKind report.
constexpr int kRadialClan = 1;
constexpr int kRailClan = 2;
// Side kind: every edge with a fixed count.
constexpr int kCountedSide = 5;
// Relative to the longest side: an element size at or below this fraction of it is taken as no
// usable size.
constexpr double kSmallRatio = 1e-5;

// The side's fixed count: its locked count when it has one, else 0.
int fixedCount(ISuperMeshEdge* side)
{
    // 0 stands for a missing side, for no lock and for a lock below 1, so two results of 0 compare
    // equal without meaning agreement. Callers test for a positive count before they compare.
    int locked = 0;
    return side != nullptr && side->getLockedIntervals(&locked) && locked > 0 ? locked : 0;
}

int presentCount(ISuperMeshEdge* side) { return side != nullptr ? std::max(side->computeIntervalSum(), 0) : 0; }

// A new count on a side: its counts cleared, n spread over its edges.
void giveCount(ISuperMeshEdge* side, int n)
{
    side->resetEdgeIntervals();
    side->distributeIntervals(n);
}

// Halves go up, so 2.5 gives 3. The cap at 1e6 keeps a huge or infinite ratio within the range of
// int before the cast.
int halfUp(double x) { return static_cast<int>(std::floor(std::min(x, 1e6) + 0.5)); }

// The size limits of a fillet face on its sides' present counts: a face
// they reject has the counts of its four sides cleared; raised or reduced
// counts are given to their sides.  False when rejected.
bool limitFilletSideCounts(IMeshFace* face, ISuperMeshEdge* const sides[4])
{
    double lengths[4];
    int counts[4], maxCounts[4];
    bool shared[4];
    // The sides are used without a null test, so callers must rule out missing ones first; both
    // callers in this file do.
    for (size_t k = 0; k < 4; ++k) {
        lengths[k] = sides[k]->queryLength();
        counts[k] = presentCount(sides[k]);
        maxCounts[k] = sides[k]->queryMaxIntervals();
        // Shared: the clan holds sides beyond this face's pair.
        ISuperMeshEdgeClan* clan = qorSurfaceFreeMapMesher::clanOfSide(sides[k]);
        shared[k] = clan != nullptr && clan->queryNumMembers() > 2;
    }
    bool explicitMinimum = false;
    const double minimum = qorSurfaceFreeMapMesher::filletMinimumSize(face, &explicitMinimum);
    // applyFilletSizeLimits gets counts as a writable array. The copy lets the last loop tell
    // which sides changed, so that unchanged sides keep the distribution they have.
    const int before[4] = {counts[0], counts[1], counts[2], counts[3]};
    if (qorSurfaceFreeMapMesher::applyFilletSizeLimits(lengths, counts, maxCounts, shared,
                                                       qorRunState::getMaxAspectRatio(),
                                                       CUtilMeshFace::allowsFeatureAbstraction(face) != 0,
                                                       face->queryAppId(), minimum, explicitMinimum) == 0) {
        qorLogPrintf("Fillet Face %d has high aspect ratio and counts are removed, YB Id = %d \n", face->queryAppId(),
                     face->queryId());
        for (size_t k = 0; k < 4; ++k)
            sides[k]->resetEdgeIntervals();
        return false;
    }
    for (size_t k = 0; k < 4; ++k)
        if (counts[k] != before[k] && counts[k] > 0)
            giveCount(sides[k], counts[k]);
    return true;
}

}  // namespace

// The host's own minimum wins and is the only one reported as explicit. Otherwise, and only under
// feature abstraction, the minimum is the element size divided by the aspect limit: size 4 with
// limit 20 gives 0.2. A result of 0 means there is no minimum.
double qorSurfaceFreeMapMesher::filletMinimumSize(IMeshFace* face, bool* explicitMinimum)
{
    if (explicitMinimum != nullptr)
        *explicitMinimum = false;
    if (face == nullptr || !face->isFillet())
        return 0.0;
    const double host = face->queryMinElementSize();
    if (host > 0.0 && std::isfinite(host)) {
        if (explicitMinimum != nullptr)
            *explicitMinimum = true;
        return host;
    }
    if (CUtilMeshFace::allowsFeatureAbstraction(face) == 0)
        return 0.0;
    const double limit = qorRunState::getMaxAspectRatio();
    // Without a usable limit the factor is 1/8, as if the limit were 8; size 4 then gives 0.5.
    const double g = limit > 0.0 && std::isfinite(limit) ? 1.0 / limit : 0.125;
    double size = 0.0;
    face->queryElementSize(&size);
    return size > 0.0 && std::isfinite(size) ? g * size : 0.0;
}

bool qorSurfaceFreeMapMesher::meetsOtherFillet(ISuperMeshEdge* side, IMeshFace* face)
{
    if (side == nullptr)
        return false;
    // The face itself is left out, since as a fillet it would otherwise match on its own edges.
    const auto otherFillet = [face](IMeshEdge* edge) {
        if (edge == nullptr)
            return false;
        std::vector<IMeshFace*> faces;
        edge->queryFaces(faces);
        for (IMeshFace* other : faces)
            if (other != nullptr && other != face && other->isFillet())
                return true;
        return false;
    };
    // Along the side, or at either of its ends.
    const int n = side->queryNumEdges();
    // The buffer is sized from the edge count before getEdges fills it through a raw pointer. The
    // clamp then keeps the resize between 0 and that size, whatever number getEdges returns.
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        edges.resize(static_cast<size_t>(std::clamp(side->getEdges(edges.data()), 0, n)));
    for (IMeshEdge* edge : edges)
        if (otherFillet(edge))
            return true;
    IMeshVertex* ends[2] = {nullptr, nullptr};
    side->getEndVertices(ends);
    for (IMeshVertex* vertex : ends) {
        if (vertex == nullptr)
            continue;
        // A fillet that touches only at a corner shares no edge with the side, so the edges around
        // each end vertex are searched as well.
        const int m = vertex->queryNumEdges();
        if (m < 1)
            continue;
        std::vector<IMeshEdge*> around(static_cast<size_t>(m), nullptr);
        around.resize(static_cast<size_t>(std::clamp(vertex->getEdges(around.data()), 0, m)));
        for (IMeshEdge* edge : around)
            if (otherFillet(edge))
                return true;
    }
    return false;
}

// Takes the count the curvature asks for and caps it by the elements of the given size that fit
// the shorter side. With length 3.14, radius 2 and 4 elements per quarter circle the arc asks for
// 4; size 1 allows 3, so the result is 3, while size 0.5 allows 6 and leaves 4.
int qorSurfaceFreeMapMesher::filletPairCount(double shorterLength, double size, const double lengths[2],
                                             const double radii[2], int quarterCount)
{
    int arcs = 1;
    // Length over radius is the turn in radians, and times 2/pi it is the turn in quarter circles.
    // The side that needs more elements decides; a side without a usable radius or length adds
    // nothing, and arcs stays at least 1.
    for (int k = 0; k < 2; ++k)
        if (radii[k] > 0.0 && std::isfinite(radii[k]) && lengths[k] > 0.0 && std::isfinite(lengths[k]))
            arcs = std::max(arcs, halfUp(lengths[k] / radii[k] * 2.0 * std::max(quarterCount, 0) / M_PI));
    // The negated comparisons also catch NaN. Without a usable size or length there is no cap to
    // apply.
    if (!(size > 0.0) || !std::isfinite(size) || !(shorterLength > 0.0) || !std::isfinite(shorterLength))
        return arcs;
    // A size more than twice the shorter length rounds to 0, which is lifted to 1.
    return std::max(1, std::min(halfUp(shorterLength / size), arcs));
}

// Returns 0 only when a count was assigned to the pair, and 1 when the pair is skipped or an
// argument is missing. The sides a and b must be the ones at index + 1 and index + 3, because
// their lengths and radii are read from those places.
int qorSurfaceFreeMapMesher::checkFilletPairs(int index, int quarterCount, double size, IMeshFace* face,
                                              ISuperMeshEdge* a, ISuperMeshEdge* b,
                                              ISuperMeshEdge* const sides[4], const double lengths[4],
                                              const bool constantFlags[4], const double radii[4])
{
    if (face == nullptr || a == nullptr || b == nullptr || sides == nullptr)
        return 1;
    // The pair's places in the side list: the side after index and the one
    // three after it.
    const int first = (index + 1) % 4, second = (index + 3) % 4;
    const int other[2] = {index % 4, (index + 2) % 4};
    // The band of consistent radii; without a curvature range of the face
    // the default band, relative to the face's longest side.
    double longest = 0.0;
    for (int k = 0; k < 4; ++k)
        if (std::isfinite(lengths[k]))
            longest = std::max(longest, lengths[k]);
    // A longest side of 10 gives a band from 1 to 100. The band only decides whether a skipped
    // pair is logged; it has no effect on the count.
    const double band[2] = {0.1 * longest, 10.0 * longest};
    const auto inBand = [&](int k) { return constantFlags[k] && radii[k] >= band[0] && radii[k] <= band[1]; };
    const bool consistent = inBand(first) && inBand(second);
    const double h = std::min(lengths[first], lengths[second]);

    const bool meetsA = meetsOtherFillet(a, face), meetsB = meetsOtherFillet(b, face);
    // A pair needs a count here only if it touches another fillet. It is also skipped when both
    // sides touch one but each reports a single face.
    bool skip = !meetsA && !meetsB;
    if (meetsA && meetsB && a->queryNumFaces() == 1 && b->queryNumFaces() == 1)
        skip = true;
    if (skip) {
        if (consistent)
            qorLogPrintf("... Numerical - Skip Fillet Face YB Id = %d Pair Rail curvature %g %g Pair Radial curvature "
                         "%g %g\n",
                         face->queryId(), radii[first], radii[second], radii[other[0]], radii[other[1]]);
        return 1;
    }
    qorLogPrintf(meetsA && meetsB ? "... Topological Fillet T junction -" : "... Topological Fillet intersection -");
    const double pairLengths[2] = {lengths[first], lengths[second]};
    const double pairRadii[2] = {radii[first], radii[second]};
    const int count = filletPairCount(h, size, pairLengths, pairRadii, quarterCount);
    setPairCount(count, 0, a, b);
    qorLogPrintf("  Fillet Face YB Id = %d Pair Rail curvature %g %g Pair Radial curvature %g %g", face->queryId(),
                 radii[first], radii[second], radii[other[0]], radii[other[1]]);
    qorLogPrintf(" Assigned %d Elements on this Second Radial Pair \n", count);
    return 0;
}

// Checks the face, settles the radial pair from its clans, then gives counts to the rails and
// finally applies size limits and clan matching. The result tells only whether a rail pair
// received a count, so false can also follow a change to the radial pair.
bool qorSurfaceFreeMapMesher::equalizeFilletCounts(IMeshFace* face)
{
    // Declared outside the try block so that an exception after the first rail pair still reports
    // that counts were changed.
    bool railSet = false;
    if (face == nullptr || !face->isFillet() || !face->hasMapSides())
        return false;
    try {
        std::array<ISuperMeshEdge*, 4> sides{};
        if (face->getMapSides(sides.data()) != 4)
            return false;
        int radial = -1;
        double longest = 0.0;
        for (int k = 0; k < 4; ++k) {
            ISuperMeshEdge* side = sides[static_cast<size_t>(k)];
            // Every side must already carry a strip mark, as verifyFillet sets them; a single
            // unmarked side ends the work before any count is touched.
            if (side == nullptr || (!side->isStripEnd() && !side->isStripSide()))
                return false;
            if (radial < 0 && side->isStripEnd())
                radial = k;
            longest = std::max(longest, side->queryLength());
        }
        if (radial < 0)
            return false;
        // Opposite sides are two places apart, so a strip end found at 3 belongs to pair 1.
        radial %= 2;
        double size = 0.0;
        face->queryElementSize(&size);
        if (!(size > kSmallRatio * longest) || !std::isfinite(size) || face->queryMeshType() != kCanBeMapMeshed)
            return false;

        // The radial pair: the larger clan count where only one is known.
        ISuperMeshEdge* r0 = sides[static_cast<size_t>(radial)];
        ISuperMeshEdge* r2 = sides[static_cast<size_t>(radial + 2)];
        const int c = queryClanCount(r0), d = queryClanCount(r2);
        const int e = fixedCount(r0), f = fixedCount(r2);
        // With clan counts 6 and 0 the pair is neither settled nor differing, and 6 goes to each
        // side that is not fixed at 6 already and can take it. A maximum below 1 is read as no
        // limit.
        const bool settled = c > 0 && c == d && c == e && c == f;
        const bool differ = c > 0 && d > 0 && c != d;
        if (!settled && !differ && (c > 0 || d > 0)) {
            const int n = std::max(c, d);
            for (ISuperMeshEdge* side : {r0, r2}) {
                const int most = side->queryMaxIntervals();
                if (fixedCount(side) != n && (most < 1 || most >= n))
                    giveCount(side, n);
            }
        }
        // Two clans with different counts, or none with a count, give no basis for the rails, so
        // the face is left as it is.
        if (differ || (c <= 0 && d <= 0))
            return false;

        // Each rail pair: its fixed (else present) count within what both
        // sides can take, at least 2.
        for (int k = 0; k < 2; ++k) {
            // Sides 0 and 1 stand for the two pairs; the strip-end test passes over the radial
            // one.
            ISuperMeshEdge* side = sides[static_cast<size_t>(k)];
            if (side->isStripEnd())
                continue;
            ISuperMeshEdge* opposite = face->getOppositeMapSide(side);
            if (opposite == nullptr) {
                face->setMeshType(kAssignmentFailed);
                return railSet;
            }
            int count = fixedCount(side);
            if (count == 0)
                count = presentCount(side);
            int most = std::min(side->queryMaxIntervals(), opposite->queryMaxIntervals());
            int wanted = most >= 1 ? std::min(count, most) : count;
            if (wanted < 1)
                continue;
            if (wanted == 1)
                wanted = 2;
            giveCount(side, wanted);
            const int across = presentCount(opposite);
            if (side->queryIntervalStatus(true) == kCountedSide && across > wanted)
                giveCount(side, across);
            giveCount(opposite, wanted);
            railSet = true;
        }

        // The limits come first because they may change or clear side counts, and the matching
        // must read the counts that remain.
        limitFilletSideCounts(face, sides.data());
        matchFilletPairCounts(face);
    } catch (const std::exception&) {
        // Only the mesh type records the failure; counts given before the exception stay on their
        // sides.
        face->setMeshType(kAssignmentFailed);
    } catch (int) {
        face->setMeshType(kAssignmentFailed);
    }
    return railSet;
}

// Works on pairs whose edges all have fixed counts, and brings sides and clans to one number: a
// clan without a count takes it from the sides, and sides take the count of a clan that has one if
// the conditions below allow it.
void qorSurfaceFreeMapMesher::matchFilletPairCounts(IMeshFace* face)
{
    if (face == nullptr || !CFeWorkSpace::hasInstance() || !face->hasMapSides())
        return;
    std::array<ISuperMeshEdge*, 4> sides{};
    if (face->getMapSides(sides.data()) != 4)
        return;
    for (int pair = 0; pair < 2; ++pair) {
        ISuperMeshEdge* a = sides[static_cast<size_t>(pair)];
        ISuperMeshEdge* b = sides[static_cast<size_t>(pair + 2)];
        if (a == nullptr || b == nullptr)
            continue;
        int kind = 0;
        // A pair already joined by a counted radial clan has its common count and is left alone.
        if (querySharedClanCount(a, b, &kind) > 0 && kind == kRadialClan)
            continue;
        if (a->queryIntervalStatus(true) != kCountedSide || b->queryIntervalStatus(true) != kCountedSide)
            continue;
        ISuperMeshEdgeClan* clanA = qorSurfaceFreeMapMesher::clanOfSide(a);
        ISuperMeshEdgeClan* clanB = qorSurfaceFreeMapMesher::clanOfSide(b);
        if (clanA == nullptr || clanB == nullptr)
            continue;
        const int d = fixedCount(a);
        const int h = clanA->queryNumIntervals();
        const int m = std::min(querySideCount(a), querySideCount(b));
        // With one common clan at 8, both sides fixed at 10 and m at 10, a rail clan brings both
        // sides to 8. A clan at 12 changes nothing, since m is below 12.
        if (clanA == clanB) {
            if (d < 1)
                continue;
            if (h <= 0) {
                clanA->setNumIntervals(d);
            } else if (d == fixedCount(b) && d != h && queryClanFilletKind(clanA) == kRailClan && m >= h) {
                giveCount(a, h);
                giveCount(b, h);
            }
            continue;
        }
        const int o = fixedCount(a);
        // Separate clans are handled only when the two sides agree with each other and the two
        // clans do too; otherwise no single number could serve all four.
        if (o < 1 || o != fixedCount(b) || h != clanB->queryNumIntervals())
            continue;
        if (h > 0) {
            // One radial clan is enough to keep the side counts as they are.
            if (queryClanFilletKind(clanA) != kRadialClan && queryClanFilletKind(clanB) != kRadialClan && m >= h) {
                giveCount(a, h);
                giveCount(b, h);
            }
        } else {
            clanA->setNumIntervals(o);
            clanB->setNumIntervals(o);
        }
    }
}

// Applies the size limits face by face and always returns 0; a rejected face shows only in its
// cleared counts and the log. assignFilletCounts calls it for its one face after the pair counts
// are set, since the limits work on present counts.
int qorSurfaceFreeMapMesher::checkFilletAspectRatios(int count, IMeshFace** faces)
{
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || !face->isFillet() || face->isFrozen() || !face->hasMapSides())
            continue;
        std::array<ISuperMeshEdge*, 4> sides{};
        // A missing side must be caught here, because limitFilletSideCounts uses all four without
        // a test.
        if (face->getMapSides(sides.data()) != 4 || std::find(sides.begin(), sides.end(), nullptr) != sides.end())
            continue;
        limitFilletSideCounts(face, sides.data());
    }
    return 0;
}
