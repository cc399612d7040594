// Id-keyed tables of the local mesh neighbourhoods that the post-process
// node movers and the ring and normal helpers work on.  Nodes and elements
// are keyed by their internal ids (INode::queryId, IElement::queryId); the
// tables are ordered so that every pass visits its entries in id order.
#ifndef QOR_ID_TABLES_H
#define QOR_ID_TABLES_H

#include <array>
#include <map>
#include <set>
#include <vector>

// A set of node or element ids.
using qorIdSet = std::set<int>;
// id -> set of ids: node -> neighbour nodes, node -> elements around it,
// node -> partner nodes across failing edges.
using qorIdSetTable = std::map<int, qorIdSet>;
// node id -> (x, y, z).
using qorCoordinateTable = std::map<int, std::array<double, 3>>;
// element id -> its node ids in element order.
using qorElementNodeTable = std::map<int, std::vector<int>>;
// node id -> three doubles: node normals, and the new positions that the
// node movers hand back to their caller.
using qorVectorTable = std::map<int, std::vector<double>>;

#endif
