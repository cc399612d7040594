// Counts of sides and of the clans that tie them together: the count a pair
// of sides is given, drawn to a fillet clan's count and capped by what the
// sides can take.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CFeWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

// Kinds reported by queryClanFilletKind, where 0 means neither. Only kRadialClan changes a count
// in setPairCount.
constexpr int kRadialClan = 1;
constexpr int kRailClan = 2;
constexpr int kSurfaceMeshingMode = 3;

int pairMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    // With no factory the mode reads 0, so setPairCount skips its size-based minimum and ignores a
    // cap of 1.
    return tools != nullptr ? tools->getMeshingMode() : 0;
}

}  // namespace

ISuperMeshEdgeClan* qorSurfaceFreeMapMesher::clanOfSide(ISuperMeshEdge* side)
{
    // The instance is tested before it is fetched, and a null result means the side has no clan.
    // Only positive ids are looked up.
    if (side == nullptr || !CFeWorkSpace::hasInstance())
        return nullptr;
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    if (workspace->queryClanCount() <= 0)
        return nullptr;
    const int id = side->queryClanId();
    return id > 0 ? workspace->findSuperMeshEdgeClan(id) : nullptr;
}

int qorSurfaceFreeMapMesher::querySideCount(ISuperMeshEdge* side)
{
    if (side == nullptr)
        return 0;
    int locked = 0;
    // A lock of at least 1 wins over the side's maximum; a smaller locked value is ignored.
    if (side->getLockedIntervals(&locked) && locked >= 1)
        return locked;
    return side->queryMaxIntervals();
}

int qorSurfaceFreeMapMesher::queryClanCount(ISuperMeshEdge* side)
{
    ISuperMeshEdgeClan* clan = clanOfSide(side);
    return clan != nullptr ? clan->queryNumIntervals() : 0;
}

int qorSurfaceFreeMapMesher::queryClanFilletKind(ISuperMeshEdgeClan* clan)
{
    if (clan == nullptr)
        return 0;
    const int n = clan->queryNumMembers();
    if (n <= 0)
        return 0;
    std::vector<ISuperMeshEdge*> members(static_cast<size_t>(n), nullptr);
    // Clamping the returned number to the buffer size keeps the resize within 0..n and drops slots
    // that were not filled.
    members.resize(static_cast<size_t>(std::clamp(clan->getMembers(members.data()), 0, n)));
    int radial = 0, rail = 0;
    for (ISuperMeshEdge* side : members) {
        if (side == nullptr)
            continue;
        if (side->isStripEnd())
            ++radial;
        else if (side->isStripSide())
            ++rail;
    }
    // Null entries are skipped in the tallies but still count here, so they make either share
    // harder to reach.
    const int total = static_cast<int>(members.size());
    if (total == 0)
        return 0;
    // Strip ends win on a tie while strip sides need a strict majority: of 4 members, 2 ends give
    // kRadialClan, but 2 sides and no ends give 0.
    if (2 * radial >= total)
        return kRadialClan;
    if (2 * rail > total)
        return kRailClan;
    return 0;
}

int qorSurfaceFreeMapMesher::querySharedClanCount(ISuperMeshEdge* a, ISuperMeshEdge* b, int* kind)
{
    // Cleared first so that every early return leaves the kind at 0.
    if (kind != nullptr)
        *kind = 0;
    ISuperMeshEdgeClan* first = clanOfSide(a);
    ISuperMeshEdgeClan* second = clanOfSide(b);
    if (first == nullptr || first != second)
        return 0;
    const int count = first->queryNumIntervals();
    if (count <= 0)
        return 0;
    if (kind != nullptr)
        *kind = queryClanFilletKind(first);
    return count;
}

int qorSurfaceFreeMapMesher::setPairCount(int n, int mode, ISuperMeshEdge* a, ISuperMeshEdge* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    int kind = 0;
    const int shared = querySharedClanCount(a, b, &kind);
    // A count is drawn to the clan only from within 3: with a shared count of 10, 7 to 13 become
    // 10 and 6 stays.
    if (shared > 1 && kind == kRadialClan && std::abs(n - shared) < 4)
        n = shared;
    const int meshingMode = pairMeshingMode();
    const double size = qorOptionCache::getMaxElementSize();
    if (meshingMode == kSurfaceMeshingMode && size > 0.0 && std::isfinite(size)) {
        for (ISuperMeshEdge* side : {a, b}) {
            const double length = side->queryLength();
            if (!(length > 0.0) || !std::isfinite(length))
                continue;
            // The cap keeps the conversion to int in range when the size is tiny.
            const double ratio = std::min(length / size, 1e9);
            int k = static_cast<int>(ratio);
            // Length 10 at size 3 truncates to 3 and becomes 4. A length equal to the size within
            // tolerance is not bumped, so it ends at 1 even if the ratio truncates to 0.
            if (std::fabs(length - size) > 1e-6 * std::max(length, size))
                ++k;
            // The size can only raise the count, and may lift it above the clan's.
            n = std::max(n, std::max(k, 1));
        }
    }
    const int limit = std::min(a->queryMaxIntervals(), b->queryMaxIntervals());
    // Applied last, so the sides' capacity overrides both clan and size: 12 with maxima 8 and 20
    // becomes 8. A limit below the threshold is ignored.
    if (limit < n && limit >= (meshingMode == kSurfaceMeshingMode ? 1 : 2))
        n = limit;
    // Mode 1 writes only a, mode 2 only b, any other value both; the cap above uses both sides
    // regardless.
    ISuperMeshEdge* targets[2] = {mode != 2 ? a : nullptr, mode != 1 ? b : nullptr};
    for (ISuperMeshEdge* side : targets) {
        if (side == nullptr)
            continue;
        if (side->queryMaxIntervals() == 1)
            return 0;
        side->distributeIntervals(n);
    }
    return n;
}

double qorSurfaceFreeMapMesher::queryEdgeSizeRatio(IMeshFace* face, double* maximum)
{
    if (maximum != nullptr)
        *maximum = 0.0;
    if (face == nullptr)
        return 0.0;
    const int n = face->queryNumEdges();
    if (n <= 0)
        return 0.0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(face->getEdges(edges.data()), 0, n)));
    double smallest = 1e10, largest = 0.0;
    bool any = false;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        const double size = edge->queryElementSize();
        // Checked explicitly because std::min and std::max, called in this argument order, would
        // silently pass over a NaN.
        if (std::isnan(size))
            return 0.0;
        smallest = std::min(smallest, size);
        largest = std::max(largest, size);
        any = true;
    }
    if (!any)
        return 0.0;
    // Stored before the ratio test, so a caller can receive a largest size even when the returned
    // ratio is 0.
    if (maximum != nullptr)
        *maximum = largest;
    // A size that is not positive (or vanishingly small) gives no ratio.
    if (smallest < 1.1920928955078125e-7 * std::max(largest, 1e-300) || !(smallest > 0.0))
        return 0.0;
    return largest / smallest;
}
