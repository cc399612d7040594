#include "qorEdgeMultimap.h"

int edgeMapFindEdge(const EdgeMultimap& map, int a, int b, int* count, int* ids)
{
    if (a <= 0 || b <= 0)
        return 1;
    const auto range = map.equal_range(a);
    for (auto it = range.first; it != range.second; ++it) {
        const EdgeRecord& record = it->second;
        if (record.node1 != a || record.node2 != b)
            continue;
        if (count) {
            *count = record.elementCount;
            if (ids)
                for (int i = 0; i < record.elementCount && i < 6; ++i)
                    ids[i] = record.elements[i];
        }
        return 0;
    }
    return 1;
}
