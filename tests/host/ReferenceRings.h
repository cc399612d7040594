/* Reference rings of duct openings for the open-duct mushroom job: node
 * ids, coordinates (x, y, z per node) and edges (two node ids each) as the
 * host hands them over.  Usable from C (qorhostCRing) and C++. */
#ifndef QOR_REFERENCE_RINGS_H
#define QOR_REFERENCE_RINGS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Rings by name, all in the plane z = 0 about the origin, ids from 1:
 * "Ring8" (8 nodes, radius 10), "Circle16" (16 nodes, radius 10),
 * "Ellipse20x10" (16 nodes, semi-axes 20 along x and 10 along y, node 1 at
 * (20, 0)), "FigureEight" (7 nodes, node 1 at the crossing with four
 * edges), "TwoRingsOfFour" (two separate squares of 4 nodes).  Writes up to
 * `capacity` nodes (ids and coordinates) and edges; answers the node count
 * and sets *edgeCount, or -1 for an unknown name. */
int qorhostCRing(const char* name, int* ids, double* xyz, int* edges, int capacity, int* edgeCount);

#ifdef __cplusplus
}

#include <string>
#include <vector>

namespace qorhost {

struct ReferenceRing {
    std::vector<int> ids;
    std::vector<double> xyz;
    std::vector<int> edges;

    int numNodes() const { return static_cast<int>(ids.size()); }
    int numEdges() const { return static_cast<int>(edges.size() / 2); }

    // count nodes on the ellipse with semi-axes a (x) and b (y) about the
    // origin, node i at angle 2 pi i / count, ids 1 to count, edges (i, i + 1)
    // and (count, 1).
    static ReferenceRing ellipse(int count, double a, double b);
    static ReferenceRing circle(int count, double radius) { return ellipse(count, radius, radius); }
    // The named ring of qorhostCRing.
    static ReferenceRing named(const std::string& name);
};

}  // namespace qorhost

#endif

#endif
