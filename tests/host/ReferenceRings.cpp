/*
 * Builds small node-and-edge rings and copies them out through a C interface. Ellipses and circles
 * are computed, the two irregular rings are literal tables, and a name picks one of them. The C
 * function builds its ring anew on each call and keeps no state; an empty ring stands for an
 * unknown name.
 */
#include "ReferenceRings.h"

#include <cmath>
#include <cstring>

namespace qorhost {

ReferenceRing ReferenceRing::ellipse(int count, double a, double b)
{
    ReferenceRing zRing;
    for (int i = 0; i < count; ++i) {
        const double dAngle = 2.0 * M_PI * i / count;
        zRing.ids.push_back(i + 1);
        zRing.xyz.insert(zRing.xyz.end(), {a * std::cos(dAngle), b * std::sin(dAngle), 0.0});
        // The modulo closes the ring: with 8 nodes, i = 7 gives the edge (8, 1).
        zRing.edges.insert(zRing.edges.end(), {i + 1, (i + 1) % count + 1});
    }
    return zRing;
}

ReferenceRing ReferenceRing::named(const std::string& name)
{
    if (name == "Ring8")
        return circle(8, 10.0);
    if (name == "Circle16")
        return circle(16, 10.0);
    if (name == "Ellipse20x10")
        return ellipse(16, 20.0, 10.0);
    if (name == "FigureEight") {
        // Node 1 at the origin; a lobe on each side of it along x.
        ReferenceRing zRing;
        zRing.ids = {1, 2, 3, 4, 5, 6, 7};
        zRing.xyz = {0, 0, 0, 5, 5, 0, 10, 0, 0, 5, -5, 0, -5, 5, 0, -10, 0, 0, -5, -5, 0};
        // Each lobe is a closed cycle of four edges through node 1: 1-2-3-4 and 1-5-6-7.
        zRing.edges = {1, 2, 2, 3, 3, 4, 4, 1, 1, 5, 5, 6, 6, 7, 7, 1};
        return zRing;
    }
    if (name == "TwoRingsOfFour") {
        ReferenceRing zRing;
        zRing.ids = {1, 2, 3, 4, 5, 6, 7, 8};
        zRing.xyz = {10, 0, 0, 0, 10, 0, -10, 0, 0, 0, -10, 0, 40, 0, 0, 30, 10, 0, 20, 0, 0, 30, -10, 0};
        zRing.edges = {1, 2, 2, 3, 3, 4, 4, 1, 5, 6, 6, 7, 7, 8, 8, 5};
        return zRing;
    }
    return ReferenceRing();
}

}  // namespace qorhost

extern "C" int qorhostCRing(const char* name, int* ids, double* xyz, int* edges, int capacity, int* edgeCount)
{
    if (name == nullptr)
        return -1;
    const qorhost::ReferenceRing zRing = qorhost::ReferenceRing::named(name);
    if (zRing.ids.empty())
        return -1;
    // Only the copying stops at capacity. The counts answered are the full ones, so a caller can
    // tell a cut-off copy by a count above its capacity.
    for (int i = 0; i < zRing.numNodes() && i < capacity; ++i) {
        if (ids != nullptr)
            ids[i] = zRing.ids[static_cast<size_t>(i)];
        for (int k = 0; k < 3 && xyz != nullptr; ++k)
            xyz[3 * i + k] = zRing.xyz[static_cast<size_t>(3 * i + k)];
    }
    for (int i = 0; i < zRing.numEdges() && i < capacity && edges != nullptr; ++i) {
        edges[2 * i] = zRing.edges[static_cast<size_t>(2 * i)];
        edges[2 * i + 1] = zRing.edges[static_cast<size_t>(2 * i + 1)];
    }
    if (edgeCount != nullptr)
        *edgeCount = zRing.numEdges();
    return zRing.numNodes();
}
