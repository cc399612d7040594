#include "NodeMap2D.h"

int nodeMapInsert(NodeMap2D* map, const Node2DRecord& record)
{
    if (record.id == 0)
        return 1;
    map->try_emplace(record.id, record);
    return 0;
}

int nodeMapFind(const NodeMap2D* map, int32_t id, Node2DRecord* out)
{
    const auto it = map->find(id);
    if (it == map->end())
        return 2;
    *out = it->second;
    return 0;
}
