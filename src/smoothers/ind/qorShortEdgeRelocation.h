// Relocation of free nodes at short element edges inside their neighbour
// ring, in the face's parameter plane (closing step of the planar smoothing
// driver).
#ifndef QOR_SHORT_EDGE_RELOCATION_H
#define QOR_SHORT_EDGE_RELOCATION_H

#include <array>
#include <map>
#include <set>
#include <vector>

#include "qorNodeSmooth.h"

class ITriangleMap;

// Tables of one relocation run, keyed by node or element id.
struct ShortEdgeRingTables {
    std::map<int, std::vector<int>> rings;                 // node -> ordered ring of neighbour ids
    std::map<int, std::array<double, 2>> parameterPositions;  // node -> (u, v)
    std::map<int, std::vector<int>> elementNodes;          // element -> node ids
    std::map<int, std::set<int>> nodeElements;             // node -> element ids
    std::map<int, std::set<int>> nodeNeighbours;           // node -> edge neighbours
};

// Moves the free nodes with exactly one short edge to the ring point that
// sees the ring edges under equal angles; writes the listed nodes' positions
// back (u, v, 0) when a ring was built.  Answers 0.
int relocateShortEdgeNodes(ITriangleMap* triangleMap, SmoothNodeMap& nodes, const SmoothElementMap& elements,
                           int count, const int* nodeIds);
// Fills the tables; 1 when an element key 1..n or a node of an element was
// missing, else 0.
int collectShortEdgeNodeRings(ITriangleMap* triangleMap, const SmoothNodeMap& nodes,
                              const SmoothElementMap& elements, ShortEdgeRingTables& tables);
// points: 2-D, the ring centre first, then its k ring nodes.  Writes the ring
// nodes as 2k doubles, the box (min x, max x, min y, max y) and the start
// point one unit from the centre toward the farthest ring node.  Answers 0;
// 1, with the start at the centre, when there are no ring nodes or they all
// lie on the centre (no direction to start in).
int prepareRingCentreSearch(const std::vector<std::array<double, 2>>& points, std::vector<double>& start,
                            std::vector<double>& ring, std::vector<double>& box);
// The record of a node id: 0, or 1 with a null record when absent.
int findSmoothNode(const SmoothNodeMap& nodes, int id, nodesmooth** node);

#endif
