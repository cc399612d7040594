/*
 * Builds the tube's mesh ring by ring: the first ring is placed on a circle round the centre, each
 * later one is that ring shifted along the axis, and neighbouring rings are joined by n
 * quadrilaterals. Mesh changes no field, so it can run again, but each run makes new nodes. It
 * adds to the caller's sets and lists without clearing them, and the centre node itself is not
 * added.
 */
#include "KWZRuvCylinder.h"

#include "KWZRuvPartCounts.h"

#include <cmath>
#include <numbers>
#include <utility>

KWZRuvCylinder::KWZRuvCylinder(const KWZNodePtr& centreNode, double cylinderRadius, const KWZVec3& axisDirection,
                               const KWZVec3& referenceDirection, double cylinderLength)
    : centre(centreNode), radius(cylinderRadius), axis(axisDirection), reference(referenceDirection),
      length(cylinderLength)
{
}

KWZRuvCylinder::~KWZRuvCylinder() = default;

void KWZRuvCylinder::Mesh(unsigned n, KWZNodeSet& nodeSet, KWZElementSet& elementSet, KWZNodeList& firstRing,
                          KWZNodeList& lastRing) const
{
    const KWZVec3 origin = centre->Position();
    // With unit, perpendicular axis and reference, side is a unit vector too, and the rings run
    // from reference towards side.
    const KWZVec3 side = KWZVecCross(axis, reference);
    const double twoPi = 2.0 * std::numbers::pi;

    // Layers of about the spacing of the ring nodes; at least one.
    const double spacing = twoPi * radius / n;
    const unsigned roundedLayers = KWZRuvRoundCount(length / spacing);
    const unsigned layers = roundedLayers == 0 ? 1u : roundedLayers;
    // The zero case avoids a division by zero; either way layers * height comes to the full
    // length.
    const double height = roundedLayers == 0 ? length : length / roundedLayers;
    // The count of rings is one more than that of layers; the check comes before the first node is
    // made.
    KWZRuvCheckPartSize(n, std::size_t(layers) + 1);

    KWZNodeList ring0;
    ring0.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        const double theta = i * twoPi / n;
        const KWZVec3 p = KWZVecAdd(origin, KWZVecAdd(KWZVecMul(reference, radius * std::cos(theta)),
                                                      KWZVecMul(side, radius * std::sin(theta))));
        ring0.push_back(KWZMakeNode(p));
    }
    firstRing.insert(firstRing.end(), ring0.begin(), ring0.end());
    nodeSet.insert(ring0.begin(), ring0.end());

    KWZNodeList previous = ring0;
    KWZNodeList current;
    current.reserve(n);
    KWZNodeList quad(4);
    for (unsigned layer = 1; layer <= layers; ++layer) {
        // Shifting from ring 0 instead of the previous ring keeps rounding errors from adding up
        // over the layers.
        const KWZVec3 shift = KWZVecMul(axis, layer * height);
        current.clear();
        for (unsigned i = 0; i < n; ++i)
            current.push_back(KWZMakeNode(KWZVecAdd(ring0[i]->Position(), shift)));
        nodeSet.insert(current.begin(), current.end());
        for (unsigned p = 0; p < n; ++p) {
            // The modulo closes the ring: the last node pairs with node 0.
            const unsigned q = (p + 1) % n;
            quad[0] = previous[p];
            quad[1] = previous[q];
            quad[2] = current[q];
            quad[3] = current[p];
            // The element copies the list, so quad can be refilled for the next one. The node
            // order makes the normals point away from the axis when length is positive.
            elementSet.insert(KWZMakeElement(quad));
        }
        std::swap(previous, current);
    }
    // After the final swap the newest ring is in previous, not in current.
    lastRing.insert(lastRing.end(), previous.begin(), previous.end());
}
