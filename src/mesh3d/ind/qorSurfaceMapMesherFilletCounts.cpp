// The map mesher's fillet rule: the counts of a fillet's two arcs (its
// cross-sections) from the host's count per quarter circle, never making
// elements shorter than an eighth of the element size.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "qorSurfaceMapMesher.h"
#include "qor_error.h"

namespace {

constexpr int kFilletMapped = 4;
// Set when a mapped fillet lacks facing rails. assignFilletFaceSizes then handles such a face
// through its edges instead of its map sides.
constexpr int kFilletNotMapped = 5;
// Radii, sizes and their sums below this fraction of the face's longest
// side count as none.
constexpr double kSmallFraction = 1e-5;

// x rounded half up, kept within int range.
int roundHalfUp(double x)
{
    if (!std::isfinite(x))
        return 0;
    // Clamping comes before the cast because converting a double outside int range is undefined.
    return static_cast<int>(std::floor(std::clamp(x, -1e9, 1e9) + 0.5));
}

int currentCount(ISuperMeshEdge* side) { return std::max(side->computeIntervalSum(), 0); }

// The count an arc of length l and radius r asks for with q elements per
// quarter circle; its present count when straighter or tighter than that.
int arcCandidate(ISuperMeshEdge* side, double length, double radius, int quarter, double small)
{
    const int present = currentCount(side);
    if (!(radius >= small) || !std::isfinite(radius) || !(length > 0.0) || !std::isfinite(length))
        return present;
    // Length over radius is the arc's angle, and a quarter circle is pi/2, so the factor 2/pi
    // turns it into quarters. A half circle with 4 elements per quarter asks for 8. The present
    // count is a lower bound.
    return std::max(present, roundHalfUp(length / radius * 2.0 * quarter / std::numbers::pi));
}

bool keepsItsCount(ISuperMeshEdge* side)
{
    const int kind = side->queryIntervalStatus(true);
    return kind == 1 || kind == 5;
}

constexpr double kTiny = 1.1920928955078125e-7;  // 2^-23
constexpr int kEdgeNotFound = 18;

int fixedEdgeCount(IMeshEdge* edge)
{
    if (edge == nullptr || !edge->hasFixedIntervals())
        return 0;
    return std::max(edge->queryIntervals(), 0);
}

// Accepts null, so a side's twin can be passed without a check.
int lockedCount(ISuperMeshEdge* side)
{
    int locked = 0;
    return side != nullptr && side->getLockedIntervals(&locked) && locked > 0 ? locked : 0;
}

// The host's count per quarter circle of the face.
int quarterCountOf(IMeshFace* face)
{
    int whole = 0;
    const int hostCount = face->queryFilletElementCount(&whole);
    // Integer division drops the remainder: a whole-circle count of 10 gives 2 per quarter, and 3
    // gives 0, which callers must allow for.
    return std::max(whole > 0 ? hostCount / 4 : hostCount, 0);
}

}  // namespace

// Handles fillets with four usable sides. It picks the opposite pair that carries the arcs, gives
// both arcs one common count, then checks the other pair, the rails. Degenerate lengths or sizes
// leave the face untouched.
void qorSurfaceMapMesher::assignFilletIntervals(IMeshFace* face)
{
    if (face == nullptr || !face->isFillet() || !face->hasMapSides())
        return;
    ISuperMeshEdge* s[4] = {nullptr, nullptr, nullptr, nullptr};
    if (face->getMapSides(s) != 4 || s[0] == nullptr || s[1] == nullptr || s[2] == nullptr || s[3] == nullptr)
        return;
    double l[4], r[4];
    double extent = 0.0;
    for (int k = 0; k < 4; ++k) {
        l[k] = s[k]->queryLength();
        r[k] = s[k]->queryMeanCurveRadius();
        if (!(l[k] > 0.0) || !std::isfinite(l[k]))
            return;
        extent = std::max(extent, l[k]);
    }
    const double small = kSmallFraction * extent;
    double size = 0.0;
    face->queryElementSize(&size);
    if (!(size > small) || !std::isfinite(size))
        return;
    // Which pair is short, then which pair carries the arcs.
    const bool bothAtMost = std::max(l[0], l[2]) <= std::min(l[1], l[3]);
    const bool bothAtLeast = std::min(l[0], l[2]) >= std::max(l[1], l[3]);
    // When neither pair is clearly shorter, the sums decide. Lengths 2, 3, 9, 10 overlap, but 3 +
    // 10 exceeds 2 + 9, so sides 0 and 2 are the short pair.
    const bool firstShort = bothAtMost || (l[1] + l[3] > l[0] + l[2] && !bothAtLeast);
    const double r02 = r[0] + r[2], r13 = r[1] + r[3];
    int arc = 0;
    // The short pair carries the arcs unless the other pair's radius sum is less than half as
    // large and not negligible. Sums of 10 and 4 switch to sides 1 and 3; 10 and 5 do not, as the
    // ratio must exceed 2.
    if (firstShort)
        arc = std::fabs(r13) > small && r13 <= r02 && std::fabs(r02) / std::fabs(r13) > 2.0 ? 1 : 0;
    else
        arc = std::fabs(r02) > small && r13 >= r02 && std::fabs(r13) / std::fabs(r02) > 2.0 ? 0 : 1;
    if (face->queryMeshType() != kFilletMapped)
        return;

    ISuperMeshEdge* a = s[arc];
    ISuperMeshEdge* b = s[arc + 2];
    const int quarter = quarterCountOf(face);
    // The larger request serves both arcs, because opposite sides of a mapped grid need equal
    // counts.
    int n = std::max(arcCandidate(a, l[arc], r[arc], quarter, small),
                     arcCandidate(b, l[arc + 2], r[arc + 2], quarter, small));
    if (n <= 0)
        n = quarter;
    if (n > 0) {
        // Elements no shorter than an eighth of the size.
        const double shortest = size / 8.0;
        const double la = l[arc], lb = l[arc + 2];
        // This can only lower n, even below the present count. With size 8 the shortest length is
        // 1; arcs of 5 and 6 with n = 8 would give 0.625, so n becomes 5.
        if (shortest >= la / n || shortest >= lb / n)
            n = std::max(1, roundHalfUp(std::min(la, lb) / shortest));
        // Both arcs change or neither does; setting just one could leave the pair unequal.
        if (!keepsItsCount(a) && !keepsItsCount(b)) {
            a->distributeIntervals(n);
            b->distributeIntervals(n);
            m_zWalkCounts.emplace_back(a, n);
            m_zWalkCounts.emplace_back(b, n);
        }
    }
    // Mapped only with two rails facing each other.
    ISuperMeshEdge* rails[2] = {s[1 - arc], s[3 - arc]};
    const bool railsFace = rails[0]->queryOpposite() != nullptr && rails[1]->queryOpposite() != nullptr;
    if (!railsFace)
        face->setMeshType(kFilletNotMapped);
}

// Faces that are not mapped get counts on their free edges and a size scale, while mapped ones
// with three sides get side counts and then clans. A nonzero result ends the loop, leaving later
// faces unvisited.
int qorSurfaceMapMesher::assignFilletFaceSizes(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || !face->isFillet())
            continue;
        try {
            if (face->queryMeshType() != kFilletMapped) {
                if (face->queryNumLoops() != 1)
                    continue;
                const int n = face->queryNumEdges();
                if (n <= 0)
                    return kEdgeNotFound;
                std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
                edges.resize(static_cast<size_t>(std::clamp(face->getEdges(edges.data()), 0, n)));
                double reference = 0.0;
                const double q = queryEdgeSizeRatio(face, &reference);
                // The mean length of the host-counted edges of lengths
                // comparable to the reference.
                double extent = 0.0;
                for (IMeshEdge* edge : edges)
                    if (edge != nullptr && std::isfinite(edge->queryLength()))
                        extent = std::max(extent, edge->queryLength());
                const double small = kTiny * extent;
                long long counted = 0;
                double counted_length = 0.0;
                for (IMeshEdge* edge : edges) {
                    const int k = fixedEdgeCount(edge);
                    const double m = edge != nullptr ? edge->queryLength() : 0.0;
                    // Edges no longer than a sixth of the reference are left out of the mean: with
                    // reference 12, a length of 2 is skipped and 3 is used.
                    if (k <= 0 || !(m > small) || !std::isfinite(m) || !(reference / m < 6.0))
                        continue;
                    counted += k;
                    counted_length += m;
                }
                // With no usable fixed edge there is no element length to copy, so the face keeps
                // its counts and scale.
                if (counted < 1 || !(counted_length / static_cast<double>(counted) > small))
                    continue;
                double size = 0.0;
                face->queryElementSize(&size);
                if (!(size > small) || !std::isfinite(size))
                    continue;
                const double mean = counted_length / static_cast<double>(counted);
                // Fixed edges of length 6 with 3 elements and 10 with 5 give a mean of 16 / 8 = 2.
                // If q is at least 3 and the size is 18, the target rises to 3, and a free edge of
                // length 12 gets 4 elements.
                const double target = q >= 3.0 && size / 6.0 > mean ? size / 6.0 : mean;
                double lengths = 0.0;
                long long total = 0;
                for (IMeshEdge* edge : edges) {
                    if (edge == nullptr)
                        continue;
                    const double m = edge->queryLength();
                    if (fixedEdgeCount(edge) <= 0 && std::isfinite(m)) {
                        int k = std::max(1, roundHalfUp(m / target));
                        edge->setFixedIntervals(&k);
                    }
                    if (std::isfinite(m))
                        lengths += m;
                    // Read after the free edges are set, so the total includes their new counts.
                    total += std::max(edge->queryIntervals(), 0);
                }
                // The scale is the achieved mean length over the element size, held at 0.5 or
                // more. Lengths of 28 over 12 elements with size 18 give about 0.13, so 0.5 is
                // set.
                if (total >= 1)
                    face->setSizeScale(std::max(0.5, lengths / static_cast<double>(total) / size));
                continue;
            }
            ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
            const int n = face->hasMapSides() ? face->getMapSides(sides) : 0;
            // Fillets with four real sides are left to assignFilletIntervals; a fourth side that
            // is null counts as collapsed.
            if (n < 3 || (n == 4 && sides[3] != nullptr))
                continue;
            const int quarter = quarterCountOf(face);
            for (int k = 0; k < 3; ++k) {
                ISuperMeshEdge* side = sides[k];
                // A lock on the twin also keeps this side's count, since changing one of the two
                // could make them disagree.
                if (side == nullptr || lockedCount(side) > 0 || lockedCount(side->queryTwin()) > 0)
                    continue;
                const int want = arcCandidate(side, side->queryLength(), side->queryMeanCurveRadius(), quarter,
                                              kSmallFraction * std::max(side->queryLength(), 0.0));
                // Even a straight side gets at least the quarter count here, unlike in
                // arcCandidate, which would keep its present count.
                side->distributeIntervals(std::max(quarter, want));
                m_zWalkCounts.emplace_back(side, std::max(quarter, want));
            }
            // Runs after the side loop, so the clans are built with the new counts in place.
            const int code = buildFaceClans(face);
            if (code != 0)
                return code;
        } catch (const TYX::CaeQor::Error&) {
            throw;
        } catch (int code) {
            return code;
        } catch (...) {
            return 0;
        }
    }
    return 0;
}
