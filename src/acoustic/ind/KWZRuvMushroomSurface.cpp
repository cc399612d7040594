// The mushroom model's guards around the generation: the shape of the ring
// and the sizes refused before anything is built, and the orientation and
// closure of the surface before it is handed out.
#include "KWZRuvMushroomMesh.h"

#include "KWZRuvMushroomProgressReporter.h"
#include "qorReportChannels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

bool KWZRuvFinite(const KWZVec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// One line on log channel 1.
void KWZRuvLogLine(const char* psText) { qorLogWrite(1, psText); }

// floor(value + 0.5) kept as a double: a count that may be far too large
// (or NaN) to hold in an integer.
double KWZRuvRoundedCount(double value) { return std::floor(value + 0.5); }

// One use of an edge by an element: the edge's nodes by serial (lower
// first), the element's position in the list and whether the element runs
// the edge from the lower serial to the higher one.
struct KWZRuvEdgeUse {
    std::uint64_t key;
    std::uint32_t element;
    bool forward;
};

std::uint64_t KWZRuvEdgeKey(int a, int b)
{
    const auto lo = static_cast<std::uint32_t>(std::min(a, b));
    const auto hi = static_cast<std::uint32_t>(std::max(a, b));
    return (std::uint64_t(lo) << 32) | hi;
}

// Every edge use of the elements, sorted by edge.
std::vector<KWZRuvEdgeUse> KWZRuvEdgeUses(const KWZElementList& elements)
{
    std::size_t count = 0;
    for (const KWZElementPtr& element : elements)
        count += element->nodes.size();
    std::vector<KWZRuvEdgeUse> uses;
    uses.reserve(count);
    for (std::size_t e = 0; e < elements.size(); ++e) {
        const KWZNodeList& corners = elements[e]->nodes;
        const std::size_t n = corners.size();
        for (std::size_t k = 0; k < n; ++k) {
            const int a = corners[k]->serial;
            const int b = corners[(k + 1) % n]->serial;
            uses.push_back({KWZRuvEdgeKey(a, b), static_cast<std::uint32_t>(e), a < b});
        }
    }
    std::sort(uses.begin(), uses.end(), [](const KWZRuvEdgeUse& x, const KWZRuvEdgeUse& y) {
        return x.key != y.key ? x.key < y.key : x.element < y.element;
    });
    return uses;
}

// (q - p) x (r - p).
KWZVec3 KWZRuvCornerCross(const KWZVec3& p, const KWZVec3& q, const KWZVec3& r)
{
    return KWZVecCross(KWZVecSub(q, p), KWZVecSub(r, p));
}

} // namespace

bool KWZRuvMushroomMesh::CheckRingShape(const double* centrePoint, KWZRuvMushroomProgressReporter* pzReporter)
{
    const char* psReason = nullptr;
    const KWZNodeList walked = nodes.empty() ? KWZNodeList() : WalkRing(*nodes.begin());

    // Finite input, and the nodes' spread about their mean.
    bool bFinite = centrePoint == nullptr ||
                   (std::isfinite(centrePoint[0]) && std::isfinite(centrePoint[1]) && std::isfinite(centrePoint[2]));
    KWZVec3 zMean{0.0, 0.0, 0.0};
    for (const KWZNodePtr& zNode : walked) {
        bFinite = bFinite && KWZRuvFinite(zNode->Position());
        zMean = KWZVecAdd(zMean, zNode->Position());
    }
    double dExtent = 0.0;
    if (bFinite && !walked.empty()) {
        zMean = KWZVecDiv(zMean, static_cast<double>(walked.size()));
        for (const KWZNodePtr& zNode : walked)
            dExtent = std::max(dExtent, KWZVecDistance(zNode->Position(), zMean));
    }

    if (!bFinite) {
        psReason = "a coordinate of the ring or of its centre point is not a finite number";
    } else if (walked.size() < 3 || !(dExtent > 0.0) || !std::isfinite(dExtent) ||
               !(std::fabs(KWZVecLength(normal) - 1.0) <= 1e-6)) {
        psReason = "its nodes coincide or lie on one line";
    } else {
        // Offsets from the centre in the plane of the opening.
        const KWZVec3 zCentre =
            centrePoint != nullptr ? KWZVecSet(centrePoint[0], centrePoint[1], centrePoint[2]) : zMean;
        const double dGap = 1e-6 * dExtent;
        const std::size_t n = walked.size();
        std::vector<KWZVec3> zOffsets(n);
        for (std::size_t i = 0; i < n && psReason == nullptr; ++i) {
            const KWZVec3 d = KWZVecSub(walked[i]->Position(), zCentre);
            zOffsets[i] = KWZVecSub(d, KWZVecMul(normal, KWZVecDot(d, normal)));
            if (!(KWZVecLength(zOffsets[i]) > dGap))
                psReason = "a node lies at the centre of the opening";
        }
        // Each step turns the same way round the centre, once round in all.
        double dTurn = 0.0;
        int iSense = 0;
        for (std::size_t i = 0; i < n && psReason == nullptr; ++i) {
            const KWZVec3& u = zOffsets[i];
            const KWZVec3& v = zOffsets[(i + 1) % n];
            if (!(KWZVecDistance(u, v) > dGap)) {
                psReason = "two neighbouring nodes coincide";
                break;
            }
            const double dSin = KWZVecDot(normal, KWZVecCross(u, v));
            const double dCos = KWZVecDot(u, v);
            const int iStep = dSin > 1e-12 * KWZVecLength(u) * KWZVecLength(v)    ? 1
                              : dSin < -1e-12 * KWZVecLength(u) * KWZVecLength(v) ? -1
                                                                                 : 0;
            if (iStep == 0 || (iSense != 0 && iStep != iSense)) {
                psReason = "its edges cross, or it does not turn one way round its centre";
                break;
            }
            iSense = iStep;
            dTurn += std::atan2(dSin, dCos);
        }
        if (psReason == nullptr && !(std::fabs(std::fabs(dTurn) - 2.0 * std::numbers::pi) <= 1e-6))
            psReason = "its edges cross, or it does not turn one way round its centre";
    }

    if (psReason == nullptr)
        return true;
    if (pzReporter != nullptr)
        pzReporter->ReportMessage("  The input nodes and edges don't form a ring.\n");
    char acLine[256];
    std::snprintf(acLine, sizeof acLine, "  The ring of the opening is refused: %s.\n", psReason);
    KWZRuvLogLine(acLine);
    throw QOR_OPEN_DUCT_NOT_A_RING;
}

bool KWZRuvMushroomMesh::CheckSizes(KWZRuvMushroomProgressReporter* pzReporter)
{
    char acLine[320];
    const double pi = std::numbers::pi;

    if (!std::isfinite(radius) || !(radius > 0.0)) {
        std::snprintf(acLine, sizeof acLine, "  The mushroom radius %g is refused: it must be a positive number.\n",
                      radius);
        KWZRuvLogLine(acLine);
        throw QOR_OPEN_DUCT_RADIUS_TOO_SMALL;
    }

    // The tube's first ring lies foldBackOffset outside the ring: it has to
    // keep every node off the centre.
    const KWZVec3 zCentre = centre ? centre->Position() : KWZVec3{0.0, 0.0, 0.0};
    double dInnermost = 0.0;
    double dOutermost = 0.0;
    bool bFirst = true;
    for (const KWZNodePtr& zNode : ringNodes) {
        const double d = KWZVecDistance(zNode->Position(), zCentre);
        dInnermost = bFirst ? d : std::min(dInnermost, d);
        dOutermost = bFirst ? d : std::max(dOutermost, d);
        bFirst = false;
    }
    if (!std::isfinite(foldBackRadius) || !(dInnermost + foldBackOffset > 1e-6 * meanRingRadius)) {
        const double dMinimum = meanRingRadius > 0.0 ? 100.0 - 100.0 * dInnermost / meanRingRadius : 0.0;
        std::snprintf(acLine, sizeof acLine,
                      "  The selected fold back radius is too small. It must be larger than %g.\n", dMinimum);
        if (pzReporter != nullptr)
            pzReporter->ReportMessage(acLine);
        else
            KWZRuvLogLine(acLine);
        throw QOR_OPEN_DUCT_FOLD_BACK_RADIUS_TOO_LARGE;
    }

    if (!std::isfinite(foldBackDistance) || !(foldBackDistance > 0.0)) {
        std::snprintf(acLine, sizeof acLine,
                      "  The fold back distance %g is refused: it must be a positive number.\n", foldBackDistance);
        KWZRuvLogLine(acLine);
        throw QOR_OPEN_DUCT_FOLD_BACK_DISTANCE_TOO_SHORT;
    }
    if (!std::isfinite(elementSize) || !(elementSize > 0.0)) {
        std::snprintf(acLine, sizeof acLine, "  The element size %g is refused: it must be a positive number.\n",
                      elementSize);
        KWZRuvLogLine(acLine);
        throw QOR_OPEN_DUCT_FOLD_BACK_DISTANCE_TOO_SHORT;
    }

    // The smallest rings of the parts, with the counts the part meshers
    // give them: the cylinder's (and the equators'), the zone's last ring on
    // the fold circle and the cap's ring next to its pole.  A radius below
    // the fold radius is the generator's to refuse.
    const double dFoldRadius = dOutermost + foldBackOffset + 0.5 * meanEdgeLength;
    if (radius >= dFoldRadius) {
        const double h = elementSize;
        const double dEquator = KWZRuvRoundedCount(2.0 * pi * radius / h);
        const double dFold = KWZRuvRoundedCount(2.0 * pi * dFoldRadius / h);
        const double dCapSteps = std::max(1.0, KWZRuvRoundedCount(pi * radius / (2.0 * h)));
        const double dCapLast =
            dCapSteps > 1.0 ? KWZRuvRoundedCount(2.0 * pi * radius * std::sin(pi / (2.0 * dCapSteps)) / h) : dEquator;
        const double dFewest = std::min({dEquator, dFold, dCapLast});
        if (!(dFewest >= 3.0)) {
            std::snprintf(acLine, sizeof acLine,
                          "  The element size %g is too large for the mushroom: a ring of radius %g would get "
                          "fewer than three nodes.\n",
                          elementSize, dFold <= dEquator && dFold <= dCapLast ? dFoldRadius : radius);
            KWZRuvLogLine(acLine);
            throw QOR_OPEN_DUCT_FOLD_BACK_DISTANCE_TOO_SHORT;
        }
        // Across the fold the zone's last ring is joined to the tube's end,
        // a little inside it: each of its nodes has to see the tube's nodes
        // next to it past the tube, so the ring's spacing may not exceed
        // twice the angle at which a line from the fold circle touches the
        // tube's circle.
        const double dTube = dOutermost + foldBackOffset;
        const double dNeeded = std::ceil(pi / std::acos(std::clamp(dTube / dFoldRadius, -1.0, 1.0)) - 1e-9);
        if (!(dFold >= dNeeded)) {
            std::snprintf(acLine, sizeof acLine,
                          "  The element size %g is too large for the fold: the fold ring of radius %g needs at "
                          "least %g nodes to join the fold back tube, and gets %g.\n",
                          elementSize, dFoldRadius, dNeeded, dFold);
            KWZRuvLogLine(acLine);
            throw QOR_OPEN_DUCT_FOLD_BACK_DISTANCE_TOO_SHORT;
        }
    }
    return true;
}

void KWZRuvMushroomMesh::OrientSurface()
{
    const std::size_t count = elements.size();
    if (count == 0)
        return;
    const std::vector<KWZRuvEdgeUse> uses = KWZRuvEdgeUses(elements);

    // Neighbours across edges that exactly two elements share, with
    // whether the two run the edge the same way (then one must turn).
    std::vector<std::uint32_t> start(count + 1, 0);
    std::vector<std::size_t> pairs;
    for (std::size_t i = 0; i < uses.size();) {
        std::size_t j = i + 1;
        while (j < uses.size() && uses[j].key == uses[i].key)
            ++j;
        if (j - i == 2) {
            pairs.push_back(i);
            ++start[uses[i].element + 1];
            ++start[uses[i + 1].element + 1];
        }
        i = j;
    }
    for (std::size_t e = 0; e < count; ++e)
        start[e + 1] += start[e];
    std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
    std::vector<std::uint32_t> neighbour(start[count]);
    std::vector<unsigned char> sameWay(start[count]);
    for (const std::size_t i : pairs) {
        const KWZRuvEdgeUse& x = uses[i];
        const KWZRuvEdgeUse& y = uses[i + 1];
        const unsigned char same = x.forward == y.forward ? 1 : 0;
        neighbour[fill[x.element]] = y.element;
        sameWay[fill[x.element]++] = same;
        neighbour[fill[y.element]] = x.element;
        sameWay[fill[y.element]++] = same;
    }

    // Each connected piece keeps the sense of its first element; the others
    // follow across the shared edges.  Conflicts (a surface that cannot be
    // oriented) are left for the closure check.
    std::vector<signed char> turn(count, -1);
    std::vector<std::uint32_t> queue;
    queue.reserve(count);
    for (std::size_t seed = 0; seed < count; ++seed) {
        if (turn[seed] >= 0)
            continue;
        turn[seed] = 0;
        queue.clear();
        queue.push_back(static_cast<std::uint32_t>(seed));
        for (std::size_t q = 0; q < queue.size(); ++q) {
            const std::uint32_t e = queue[q];
            for (std::uint32_t k = start[e]; k < start[e + 1]; ++k) {
                const std::uint32_t other = neighbour[k];
                if (turn[other] < 0) {
                    turn[other] = static_cast<signed char>(turn[e] ^ sameWay[k]);
                    queue.push_back(other);
                }
            }
        }
    }
    for (std::size_t e = 0; e < count; ++e)
        if (turn[e] == 1)
            elements[e]->ReverseNodes();

    // The normals point out of the region that the surface and the disc of
    // the opening enclose: a positive volume measured from the centre (the
    // disc, a fan to the centre in the plane, adds nothing).
    const KWZVec3 zCentre = centre ? centre->Position() : KWZVec3{0.0, 0.0, 0.0};
    double dVolume = 0.0;
    for (const KWZElementPtr& element : elements) {
        const KWZNodeList& corners = element->nodes;
        if (corners.size() < 3)
            continue;
        const KWZVec3 p0 = KWZVecSub(corners[0]->Position(), zCentre);
        for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
            const KWZVec3 p1 = KWZVecSub(corners[k]->Position(), zCentre);
            const KWZVec3 p2 = KWZVecSub(corners[k + 1]->Position(), zCentre);
            dVolume += KWZVecDot(p0, KWZVecCross(p1, p2));
        }
    }
    if (dVolume < 0.0)
        for (const KWZElementPtr& element : elements)
            element->ReverseNodes();
}

void KWZRuvMushroomMesh::CheckSurface(KWZRuvMushroomProgressReporter* pzReporter) const
{
    const char* psFault = nullptr;

    // Elements: three or four distinct nodes, each held by the model, and
    // a non-degenerate shape (a quadrilateral turning one way at every
    // corner).
    std::vector<int> used;
    std::vector<KWZVec3> normals;
    normals.reserve(elements.size());
    for (const KWZElementPtr& element : elements) {
        const KWZNodeList& corners = element->nodes;
        const std::size_t n = corners.size();
        if (n != 3 && n != 4) {
            psFault = "an element without three or four nodes";
            break;
        }
        double dLongest = 0.0;
        KWZVec3 zNormal{0.0, 0.0, 0.0};
        for (std::size_t k = 0; k < n && psFault == nullptr; ++k) {
            if (!corners[k] || !nodes.contains(corners[k]))
                psFault = "an element on a node the surface does not hold";
            else
                for (std::size_t j = 0; j < k; ++j)
                    if (corners[j] == corners[k])
                        psFault = "an element naming a node twice";
        }
        if (psFault != nullptr)
            break;
        const KWZVec3 zFirst = corners[0]->Position();
        for (std::size_t k = 0; k < n; ++k) {
            used.push_back(corners[k]->serial);
            dLongest = std::max(dLongest, KWZVecDistance(corners[k]->Position(), corners[(k + 1) % n]->Position()));
            if (k >= 1 && k + 1 < n)
                zNormal = KWZVecAdd(zNormal, KWZRuvCornerCross(zFirst, corners[k]->Position(),
                                                                corners[k + 1]->Position()));
        }
        normals.push_back(zNormal);
        const double dNormal = KWZVecLength(zNormal);
        if (!(dNormal > 1e-10 * dLongest * dLongest) || !std::isfinite(dNormal)) {
            psFault = "an element of zero area";
            break;
        }
        if (n == 4) {
            for (std::size_t k = 0; k < n; ++k) {
                const KWZVec3 zCorner = KWZRuvCornerCross(corners[k]->Position(), corners[(k + 1) % n]->Position(),
                                                          corners[(k + 3) % n]->Position());
                if (!(KWZVecDot(zCorner, zNormal) > 0.0)) {
                    psFault = "a folded quadrilateral";
                    break;
                }
            }
            if (psFault != nullptr)
                break;
        }
    }

    // Every node the surface holds is used by an element.
    if (psFault == nullptr) {
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        if (used.size() != nodes.size())
            psFault = "a node used by no element";
    }

    // Edges: shared ones run once each way by exactly two elements; free
    // ones are exactly the input ring's.
    if (psFault == nullptr) {
        std::vector<std::uint64_t> ring;
        ring.reserve(edges.size());
        for (const KWZEdgePtr& edge : edges)
            ring.push_back(KWZRuvEdgeKey(edge->GetFirstNode()->serial, edge->GetSecondNode()->serial));
        std::sort(ring.begin(), ring.end());
        ring.erase(std::unique(ring.begin(), ring.end()), ring.end());

        const std::vector<KWZRuvEdgeUse> uses = KWZRuvEdgeUses(elements);
        std::size_t freeRingEdges = 0;
        for (std::size_t i = 0; i < uses.size() && psFault == nullptr;) {
            std::size_t j = i + 1;
            while (j < uses.size() && uses[j].key == uses[i].key)
                ++j;
            const bool onRing = std::binary_search(ring.begin(), ring.end(), uses[i].key);
            if (j - i == 1) {
                if (onRing)
                    ++freeRingEdges;
                else
                    psFault = "a free edge away from the ring of the opening";
            } else if (j - i == 2) {
                if (onRing)
                    psFault = "an edge of the ring of the opening shared by two elements";
                else if (uses[i].forward == uses[i + 1].forward)
                    psFault = "two elements running a shared edge the same way";
                else if (KWZVecDot(normals[uses[i].element], normals[uses[i + 1].element]) <
                         -0.95 * KWZVecLength(normals[uses[i].element]) * KWZVecLength(normals[uses[i + 1].element]))
                    psFault = "two neighbouring elements folded onto each other";
            } else {
                psFault = "an edge shared by more than two elements";
            }
            i = j;
        }
        if (psFault == nullptr && freeRingEdges != ring.size())
            psFault = "an edge of the ring of the opening used by no element";

        // One piece: the elements joined across their shared edges.
        if (psFault == nullptr && !elements.empty()) {
            std::vector<std::uint32_t> parent(elements.size());
            for (std::size_t e = 0; e < parent.size(); ++e)
                parent[e] = static_cast<std::uint32_t>(e);
            const auto root = [&parent](std::uint32_t e) {
                while (parent[e] != e) {
                    parent[e] = parent[parent[e]];
                    e = parent[e];
                }
                return e;
            };
            std::size_t pieces = elements.size();
            for (std::size_t i = 0; i + 1 < uses.size(); ++i) {
                if (uses[i].key != uses[i + 1].key)
                    continue;
                const std::uint32_t a = root(uses[i].element);
                const std::uint32_t b = root(uses[i + 1].element);
                if (a != b) {
                    parent[a] = b;
                    --pieces;
                }
            }
            if (pieces != 1)
                psFault = "a surface in more than one piece";
        }
    }

    if (psFault == nullptr)
        return;
    char acLine[256];
    std::snprintf(acLine, sizeof acLine, "  The mushroom surface is not closed and oriented: %s.\n", psFault);
    if (pzReporter != nullptr)
        pzReporter->ReportMessage(acLine);
    else
        KWZRuvLogLine(acLine);
    throw QOR_OPEN_DUCT_SURFACE_NOT_CLOSED;
}
