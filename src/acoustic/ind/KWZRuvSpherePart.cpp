#include "KWZRuvSpherePart.h"

#include "KWZRuvMushroomMesh.h"
#include "KWZRuvPartCounts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
void KWZRuvJoinRings(const KWZRuvLatitudeRing& upper, const KWZRuvLatitudeRing& lower, const KWZVec3& axis,
                     double reach, KWZElementSet& elementSet)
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
            elementSet.insert(KWZMakeElement(triangle));
        }
        if (!list.empty()) {
            triangle[0] = U[j];
            triangle[1] = list.back();
            triangle[2] = U[(j + 1) % U.size()];
            elementSet.insert(KWZMakeElement(triangle));
        }
    }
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
