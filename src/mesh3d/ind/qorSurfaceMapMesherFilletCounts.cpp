// The map mesher's fillet rule: the counts of a fillet's two arcs (its
// cross-sections) from the host's count per quarter circle, never making
// elements shorter than an eighth of the element size.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "qorSurfaceMapMesher.h"

namespace {

constexpr int kFilletMapped = 4;
constexpr int kFilletNotMapped = 5;
// Radii, sizes and their sums below this fraction of the face's longest
// side count as none.
constexpr double kSmallFraction = 1e-5;

// x rounded half up, kept within int range.
int roundHalfUp(double x)
{
    if (!std::isfinite(x))
        return 0;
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
    return std::max(present, roundHalfUp(length / radius * 2.0 * quarter / std::numbers::pi));
}

bool keepsItsCount(ISuperMeshEdge* side)
{
    const int kind = side->queryIntervalStatus(true);
    return kind == 1 || kind == 5;
}

}  // namespace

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
    const bool firstShort = bothAtMost || (l[1] + l[3] > l[0] + l[2] && !bothAtLeast);
    const double r02 = r[0] + r[2], r13 = r[1] + r[3];
    int arc = 0;
    if (firstShort)
        arc = std::fabs(r13) > small && r13 <= r02 && std::fabs(r02) / std::fabs(r13) > 2.0 ? 1 : 0;
    else
        arc = std::fabs(r02) > small && r13 >= r02 && std::fabs(r13) / std::fabs(r02) > 2.0 ? 0 : 1;
    if (face->queryMeshType() != kFilletMapped)
        return;

    ISuperMeshEdge* a = s[arc];
    ISuperMeshEdge* b = s[arc + 2];
    int whole = 0;
    const int hostCount = face->queryFilletElementCount(&whole);
    const int quarter = std::max(whole > 0 ? hostCount / 4 : hostCount, 0);
    int n = std::max(arcCandidate(a, l[arc], r[arc], quarter, small),
                     arcCandidate(b, l[arc + 2], r[arc + 2], quarter, small));
    if (n <= 0)
        n = quarter;
    if (n > 0) {
        // Elements no shorter than an eighth of the size.
        const double shortest = size / 8.0;
        const double la = l[arc], lb = l[arc + 2];
        if (shortest >= la / n || shortest >= lb / n)
            n = std::max(1, roundHalfUp(std::min(la, lb) / shortest));
        if (!keepsItsCount(a) && !keepsItsCount(b)) {
            a->distributeIntervals(n);
            b->distributeIntervals(n);
        }
    }
    // Mapped only with two rails facing each other.
    ISuperMeshEdge* rails[2] = {s[1 - arc], s[3 - arc]};
    const bool railsFace = rails[0]->queryOpposite() != nullptr && rails[1]->queryOpposite() != nullptr;
    if (!railsFace)
        face->setMeshType(kFilletNotMapped);
}
