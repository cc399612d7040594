#include "KWZRuvSpherePart.h"

#include "KWZRuvMushroomMesh.h"
#include "KWZRuvPartCounts.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

KWZRuvSpherePart::KWZRuvSpherePart(const KWZNodePtr& centreNode, double sphereRadius, const KWZVec3& axisDirection,
                                   const KWZVec3& referenceDirection, double zoneEndRadius)
    : centre(centreNode), radius(sphereRadius), axis(axisDirection), reference(referenceDirection),
      endRadius(zoneEndRadius), cap(0)
{
}

KWZRuvSpherePart::KWZRuvSpherePart(const KWZNodePtr& centreNode, double sphereRadius, const KWZVec3& axisDirection,
                                   const KWZVec3& referenceDirection)
    : centre(centreNode), radius(sphereRadius), axis(axisDirection), reference(referenceDirection), endRadius(0.0),
      cap(1)
{
}

KWZRuvSpherePart::~KWZRuvSpherePart() = default;

namespace {

// One latitude ring: its centre on the axis, its radius and its nodes.
struct KWZRuvLatitudeRing {
    KWZVec3 centre;
    double radius;
    KWZNodeList nodes;
};

// Joins the upper ring to the (larger) lower ring by a strip of triangles.
// Each upper node fans over the lower nodes within reach of the point of the
// lower circle below it and bridges to the next upper node.
void KWZRuvJoinRingsByReach(const KWZRuvLatitudeRing& upper, const KWZRuvLatitudeRing& lower, const KWZVec3& axis,
                            double reach, KWZElementList& made)
{
    const KWZNodeList& U = upper.nodes;
    const KWZNodeList& L = lower.nodes;
    const double d = KWZVecDistance(upper.centre, lower.centre);
    const double widening = lower.radius - upper.radius;

    KWZNodeList list;
    KWZNodeList triangle(3);
    std::size_t t = 0;
    for (std::size_t j = 0; j < U.size(); ++j) {
        const KWZVec3 uj = U[j]->Position();
        const KWZVec3 q = KWZVecAdd(KWZVecSub(uj, KWZVecMul(axis, d)),
                                    KWZVecMul(Normalize(KWZVecSub(uj, upper.centre)), widening));
        list.clear();
        if (j == 0) {
            // The lower nodes before L[0] (across the ring's seam) near q.
            // The walk stops at L[1]: L[0] is taken by the forward walk.
            std::size_t back = L.size();
            while (back > 1 && KWZVecDistance(q, L[back - 1]->Position()) <= reach)
                --back;
            list.insert(list.end(), L.begin() + back, L.end());
            t = 0;
        } else {
            const std::size_t t0 = t > 0 ? t - 1 : 0;
            if (t0 < L.size())
                list.push_back(L[t0]);
            t = t0 + 1;
        }
        while (t < L.size() && KWZVecDistance(q, L[t]->Position()) <= reach) {
            list.push_back(L[t]);
            ++t;
        }
        for (std::size_t e = 1; e < list.size(); ++e) {
            triangle[0] = list[e - 1];
            triangle[1] = list[e];
            triangle[2] = U[j];
            made.push_back(KWZMakeElement(triangle));
        }
        if (!list.empty()) {
            triangle[0] = U[j];
            triangle[1] = list.back();
            triangle[2] = U[(j + 1) % U.size()];
            made.push_back(KWZMakeElement(triangle));
        }
    }
}


// Whether a strip closes the band between the two rings: each side of
// either ring in exactly one triangle whose third node lies on the other
// ring, and no other triangle.
bool KWZRuvStripCloses(const KWZNodeList& U, const KWZNodeList& L, const KWZElementList& made)
{
    if (made.size() != U.size() + L.size())
        return false;
    // Ring positions by node serial.
    std::vector<std::pair<int, std::size_t>> upperAt(U.size()), lowerAt(L.size());
    for (std::size_t k = 0; k < U.size(); ++k)
        upperAt[k] = {U[k]->serial, k};
    for (std::size_t k = 0; k < L.size(); ++k)
        lowerAt[k] = {L[k]->serial, k};
    std::sort(upperAt.begin(), upperAt.end());
    std::sort(lowerAt.begin(), lowerAt.end());
    const auto positionIn = [](const std::vector<std::pair<int, std::size_t>>& at, const KWZNodePtr& node) {
        const auto found = std::lower_bound(at.begin(), at.end(), std::make_pair(node->serial, std::size_t(0)));
        return found != at.end() && found->first == node->serial ? found->second : at.size();
    };
    std::vector<unsigned char> upperSides(U.size(), 0), lowerSides(L.size(), 0);
    for (const KWZElementPtr& element : made) {
        const KWZNodeList& t = element->nodes;
        if (t.size() != 3)
            return false;
        std::size_t up[3], low[3];
        std::size_t nu = 0, nl = 0;
        for (const KWZNodePtr& node : t) {
            const std::size_t iu = positionIn(upperAt, node);
            if (iu < U.size()) {
                up[nu++] = iu;
                continue;
            }
            const std::size_t il = positionIn(lowerAt, node);
            if (il >= L.size())
                return false;
            low[nl++] = il;
        }
        std::size_t* side = nu == 2 ? up : low;
        const std::size_t count = nu == 2 ? U.size() : L.size();
        if (!(nu == 2 && nl == 1) && !(nu == 1 && nl == 2))
            return false;
        std::size_t first;
        if ((side[0] + 1) % count == side[1])
            first = side[0];
        else if ((side[1] + 1) % count == side[0])
            first = side[1];
        else
            return false;
        unsigned char& used = nu == 2 ? upperSides[first] : lowerSides[first];
        if (used++ != 0)
            return false;
    }
    return true;
}

// The band between two rings of one sense, node 0 of each at angle 0,
// closed by walking both rings together: each step takes the ring whose
// next node comes first round the axis.
void KWZRuvJoinRingsInStep(const KWZNodeList& U, const KWZNodeList& L, KWZElementList& made)
{
    KWZNodeList triangle(3);
    std::size_t i = 0, l = 0;
    while (i < U.size() || l < L.size()) {
        const double nextUpper = static_cast<double>(i + 1) / static_cast<double>(U.size());
        const double nextLower = static_cast<double>(l + 1) / static_cast<double>(L.size());
        if (l < L.size() && (i >= U.size() || nextLower <= nextUpper)) {
            triangle[0] = L[l];
            triangle[1] = L[(l + 1) % L.size()];
            triangle[2] = U[i % U.size()];
            ++l;
        } else {
            triangle[0] = U[i];
            triangle[1] = L[l % L.size()];
            triangle[2] = U[(i + 1) % U.size()];
            ++i;
        }
        made.push_back(KWZMakeElement(triangle));
    }
}

// Joins the upper ring to the (larger) lower ring by a strip of triangles:
// by reach from each upper node, or, where that leaves the band open (an
// upper ring much coarser than the lower one), by walking both rings in
// step.
void KWZRuvJoinRings(const KWZRuvLatitudeRing& upper, const KWZRuvLatitudeRing& lower, const KWZVec3& axis,
                     double reach, KWZElementSet& elementSet)
{
    KWZElementList made;
    KWZRuvJoinRingsByReach(upper, lower, axis, reach, made);
    if (!KWZRuvStripCloses(upper.nodes, lower.nodes, made)) {
        made.clear();
        KWZRuvJoinRingsInStep(upper.nodes, lower.nodes, made);
    }
    elementSet.insert(made.begin(), made.end());
}

} // namespace

void KWZRuvSpherePart::Mesh(double elementSize, KWZNodeSet& nodeSet, KWZElementSet& elementSet,
                            KWZNodeList& firstRing, KWZNodeList& lastRing) const
{
    const KWZVec3 origin = centre->Position();
    const KWZVec3 side = KWZVecCross(axis, reference);
    const double pi = std::numbers::pi;
    const double h = elementSize;

    // Latitude plan: ring m lies at the polar angle pi/2 - m * step.
    KWZNodePtr pole;
    unsigned steps = 0;
    double step = 0.0;
    std::size_t ringCount = 0;
    if (cap) {
        pole = KWZMakeNode(KWZVecAdd(origin, KWZVecMul(axis, radius)));
        nodeSet.insert(pole);
        steps = std::max(1u, KWZRuvRoundCount(pi * radius / (2.0 * h)));
        step = pi / (2.0 * steps);
        ringCount = steps;
    } else {
        const double phi = std::acos(endRadius / radius);
        steps = std::max(1u, KWZRuvRoundCount(radius * phi / h));
        step = phi / steps;
        ringCount = std::size_t(steps) + 1;
    }

    std::vector<KWZRuvLatitudeRing> rings(ringCount);
    std::size_t total = 0;
    for (std::size_t m = 0; m < ringCount; ++m) {
        KWZRuvLatitudeRing& ring = rings[m];
        const double z = radius * std::cos(pi / 2.0 - m * step);
        ring.centre = KWZVecAdd(origin, KWZVecMul(axis, z));
        ring.radius = std::sqrt(radius * radius - z * z);
        const unsigned q = KWZRuvRoundCount(2.0 * pi * ring.radius / h);
        if (q == 0)
            throw qor_Te_OPEN_DUCT_ErrorType(279);
        total += q;
        KWZRuvCheckPartSize(total, 1);
        ring.nodes.reserve(q);
        for (unsigned i = 0; i < q; ++i) {
            const double theta = i * 2.0 * pi / q;
            const KWZVec3 p =
                KWZVecAdd(ring.centre, KWZVecAdd(KWZVecMul(reference, ring.radius * std::cos(theta)),
                                                 KWZVecMul(side, ring.radius * std::sin(theta))));
            ring.nodes.push_back(KWZMakeNode(p));
        }
        nodeSet.insert(ring.nodes.begin(), ring.nodes.end());
        if (m == 0)
            firstRing.insert(firstRing.end(), ring.nodes.begin(), ring.nodes.end());
    }

    // Closing: the pole fan of the cap, or the zone's end ring handed back.
    const KWZNodeList& last = rings.back().nodes;
    if (cap) {
        KWZNodeList triangle(3);
        for (std::size_t i = 0; i < last.size(); ++i) {
            triangle[0] = last[i];
            triangle[1] = last[(i + 1) % last.size()];
            triangle[2] = pole;
            elementSet.insert(KWZMakeElement(triangle));
        }
    } else {
        lastRing.insert(lastRing.end(), last.begin(), last.end());
    }

    const double reach = 1.2 * h;
    for (std::size_t o = ringCount - 1; o >= 1; --o)
        KWZRuvJoinRings(rings[o], rings[o - 1], axis, reach, elementSet);
}
