// The two id-keyed edge registries a face keeps: edges by id, and an
// integer value per edge keyed by the edge's tag.  A key with several
// entries counts as not found.
#ifndef QORFACEEDGEMAPS_H
#define QORFACEEDGEMAPS_H

#include <map>
#include <utility>

class IMeshEdge;

using MeshEdgeIdMap = std::multimap<int, IMeshEdge*>;
using MeshEdgeValueMap = std::multimap<int, std::pair<IMeshEdge*, int>>;

// 0 when inserted, 1 otherwise.
int addEdgeToIdMap(MeshEdgeIdMap& map, int id, IMeshEdge* edge);
// The one edge of the id, null when none or several.
IMeshEdge* findEdgeInIdMap(MeshEdgeIdMap& map, int id);
// 0 when inserted, 1 otherwise.
int setEdgeValueInIdMap(MeshEdgeValueMap& map, IMeshEdge* edge, int value);
// The edge's value, -1 when none.
int getEdgeValueFromIdMap(MeshEdgeValueMap& map, IMeshEdge* edge);

#endif
