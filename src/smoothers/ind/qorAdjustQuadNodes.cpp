/*
 * Pushes nodes of quad meshes away from neighbours that are too close. For each listed node it
 * looks up the smoothing record, walks the quads around it through the element map, sums one
 * proposed position per quad edge and stores the average back in the record. Nodes with a missing
 * record, a non-quad element or no short edge are left where they are.
 */
#include "qorAdjustQuadNodes.h"

#include <cmath>
#include <vector>

#include "qorOptionCache.h"

namespace {

constexpr double Tiny = 1.0 / 8388608.0;  // 2^-23

}  // namespace

int adjustQuadNodesToTargetMel(IMeshFace*, void*, const SmoothNodeMap& nodes, const SmoothElementMap& elements,
                               int nodeCount, const int* nodeIds)
{
    double target = qorOptionCache::getTargetMELForQuadMeshing();
    if (target < Tiny)
        target = qorOptionCache::getMaxElementSize();
    const double length = 1.05 * target;
    // The negated comparison also stops on a NaN length.
    if (!(length >= Tiny) || nodeCount <= 0 || !nodeIds)
        return 0;
    std::vector<int> ids;
    for (int i = 0; i < nodeCount; ++i) {
        const auto found = nodes.find(nodeIds[i]);
        if (found == nodes.end() || !found->second)
            continue;
        nodesmooth* record = found->second.get();
        if (record->isFixed() || record->isLocked())
            continue;
        const int count = record->getElementCount();
        if (count <= 0)
            continue;
        ids.resize(count);
        record->copyElementIds(ids.data());
        double p[3];
        record->getPosition(p);
        double sum[3] = {0.0, 0.0, 0.0};
        int edges = 0;
        bool quadsOnly = true;
        bool anyShort = false;
        for (int e = 0; e < count && quadsOnly; ++e) {
            const auto element = elements.find(ids[e]);
            if (element == elements.end() || element->second.count != 4) {
                quadsOnly = false;
                break;
            }
            const ElementRecord& quad = element->second;
            int place = -1;
            for (int k = 0; k < 4; ++k)
                if (quad.nodes[k] == nodeIds[i])
                    place = k;
            if (place < 0) {
                quadsOnly = false;
                break;
            }
            // Steps 3 and 1 reach the previous and the next corner: from place 0 these are corners
            // 3 and 1. An edge shared by two quads is visited from both and so weighs twice as
            // much as a border edge.
            for (int step : {3, 1}) {
                const auto neighbour = nodes.find(quad.nodes[(place + step) % 4]);
                if (neighbour == nodes.end() || !neighbour->second) {
                    quadsOnly = false;
                    break;
                }
                double q[3];
                neighbour->second->getPosition(q);
                const double d[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
                const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                // The proposal lies on the line from the neighbour through the node, at the wanted
                // length. With length 2.1 and distance 1.4 the factor is 1.5, which carries the
                // node from 1.4 to 2.1. Coincident nodes give no direction and would divide by
                // almost zero, so they count as staying put.
                if (distance < length && distance > Tiny) {
                    anyShort = true;
                    for (int k = 0; k < 3; ++k)
                        sum[k] += q[k] + length / distance * d[k];
                } else {
                    for (int k = 0; k < 3; ++k)
                        sum[k] += p[k];
                }
                ++edges;
            }
        }
        if (!quadsOnly || !anyShort || edges == 0)
            continue;
        for (int k = 0; k < 3; ++k)
            p[k] = sum[k] / edges;
        // The new position is stored inside the loop, so the outcome can depend on the order of
        // nodeIds.
        record->setPosition(p);
    }
    return 0;
}
