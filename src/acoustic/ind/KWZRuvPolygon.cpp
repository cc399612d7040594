/*
 * Builds a tube of quadrilaterals from a closed ring of nodes. The constructor takes the ring, and
 * Extrude then widens it, stacks shifted copies of it along the direction and joins each copy to
 * the one before. The stored ring is only read, so its own nodes belong to neither the tube's
 * rings nor its elements.
 */
#include "KWZRuvPolygon.h"

#include "KWZRuvPartCounts.h"

#include <utility>

KWZRuvPolygon::KWZRuvPolygon(KWZNodeList& ring) : nodes(std::move(ring))
{
    // A moved-from list has an unspecified content; clearing it makes the caller's list surely
    // empty.
    ring.clear();
}

KWZRuvPolygon::~KWZRuvPolygon() = default;

void KWZRuvPolygon::Extrude(const KWZNodePtr& centre, double offset, double distance, double layerSize,
                            const KWZVec3& direction, double endRadius, KWZNodeSet& nodeSet,
                            KWZElementSet& elementSet, KWZNodeList& firstRing, KWZNodeList& endRing,
                            KWZNodeList& lastRing) const
{
    const KWZVec3 origin = centre->Position();
    const std::size_t m = nodes.size();

    const unsigned roundedLayers = KWZRuvRoundCount(distance / layerSize);
    // The height is fitted so that whole layers fill the distance: 10 with a layer size of 4 gives
    // 2.5, rounded to 3 layers of 3.33. A ratio below 0.5, such as 1 / 4, rounds to 0 and becomes
    // one layer as high as the distance, which also avoids dividing by zero.
    const unsigned layers = roundedLayers == 0 ? 1u : roundedLayers;
    const double height = roundedLayers == 0 ? distance : distance / roundedLayers;
    // The two extra rings are the offset ring and the projected end ring.
    KWZRuvCheckPartSize(m, std::size_t(layers) + 2);

    // The offset ring: every polygon node moved radially by the offset.
    KWZNodeList ring0;
    ring0.reserve(m);
    for (const KWZNodePtr& node : nodes) {
        const KWZVec3 radial = KWZVecSub(node->Position(), origin);
        const KWZVec3 u = Normalize(radial);
        ring0.push_back(KWZMakeNode(KWZVecAdd(origin, KWZVecMul(u, KWZVecLength(radial) + offset))));
    }
    firstRing.insert(firstRing.end(), ring0.begin(), ring0.end());
    nodeSet.insert(ring0.begin(), ring0.end());

    KWZNodeList previous = ring0;
    KWZNodeList current;
    current.reserve(m);
    KWZNodeList quad(4);
    for (unsigned layer = 1; layer <= layers; ++layer) {
        // Measured from the offset ring, not from the previous layer, so rounding errors do not
        // add up.
        const KWZVec3 shift = KWZVecMul(direction, layer * height);
        current.clear();
        for (std::size_t i = 0; i < m; ++i)
            current.push_back(KWZMakeNode(KWZVecAdd(ring0[i]->Position(), shift)));
        nodeSet.insert(current.begin(), current.end());
        // The reverse of the cylinder's node order.
        for (std::size_t l = 0; l < m; ++l) {
            // Wraps the last node back to the first to close the tube.
            const std::size_t next = (l + 1) % m;
            quad[0] = current[l];
            quad[1] = current[next];
            quad[2] = previous[next];
            quad[3] = previous[l];
            elementSet.insert(KWZMakeElement(quad));
        }
        // The ring just made becomes the lower side of the next layer; after the loop, previous
        // holds the last ring.
        std::swap(previous, current);
    }
    lastRing.insert(lastRing.end(), previous.begin(), previous.end());

    // The last ring moved radially onto the circle of the end radius about
    // the end centre; no element uses these nodes.
    const KWZVec3 endCentre = KWZVecAdd(origin, KWZVecMul(direction, distance));
    for (const KWZNodePtr& node : previous) {
        const KWZVec3 u = Normalize(KWZVecSub(node->Position(), endCentre));
        KWZNodePtr endNode = KWZMakeNode(KWZVecAdd(endCentre, KWZVecMul(u, endRadius)));
        nodeSet.insert(endNode);
        endRing.push_back(std::move(endNode));
    }
}
