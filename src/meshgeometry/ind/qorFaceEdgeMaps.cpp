#include "qorFaceEdgeMaps.h"

#include <iterator>
#include <utility>

#include "IMeshEdge.h"

int addEdgeToIdMap(MeshEdgeIdMap& map, int id, IMeshEdge* edge)
{
    if (id < 1 || edge == nullptr)
        return 1;
    const auto range = map.equal_range(id);
    if (std::distance(range.first, range.second) == 1 && range.first->second != nullptr)
        return 1;
    // A multimap inserts after the entries already under the id.
    map.emplace(id, edge);
    return 0;
}

IMeshEdge* findEdgeInIdMap(MeshEdgeIdMap& map, int id)
{
    if (id <= 0)
        return nullptr;
    const auto range = map.equal_range(id);
    if (std::distance(range.first, range.second) != 1)
        return nullptr;
    return range.first->second;
}

int setEdgeValueInIdMap(MeshEdgeValueMap& map, IMeshEdge* edge, int value)
{
    if (value < 1 || edge == nullptr)
        return 1;
    if (getEdgeValueFromIdMap(map, edge) == value)
        return 1;
    // A new value replaces the one stored for the edge: a second entry under
    // the same tag would make the edge's value unreadable.
    const auto range = map.equal_range(edge->queryId());
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.first == edge) {
            it->second.second = value;
            return 0;
        }
    }
    map.emplace(edge->queryId(), std::make_pair(edge, value));
    return 0;
}

int getEdgeValueFromIdMap(MeshEdgeValueMap& map, IMeshEdge* edge)
{
    if (edge == nullptr)
        return -1;
    const auto range = map.equal_range(edge->queryId());
    if (std::distance(range.first, range.second) != 1)
        return -1;
    return range.first->second.first == edge ? range.first->second.second : -1;
}
