/*
 * Answers hard-point queries from a table keyed by entity id: one function gives the count, which
 * sizes the caller's arrays, and the other fills them in the same stored order.
 */
#include "ReferenceHardPoints.h"

#include <algorithm>

#include "ReferenceHost.h"

namespace qorhost {

int countHostHardPoints(const HostHardPointTable& table, int id)
{
    auto it = table.find(id);
    return it == table.end() ? 0 : static_cast<int>(it->second.size());
}

int copyHostHardPoints(const HostHardPointTable& table, int id, int* ids, double* xyz)
{
    auto it = table.find(id);
    if (it == table.end())
        return 0;
    int n = 0;
    for (const HostHardPoint& point : it->second) {
        if (ids)
            ids[n] = point.id;
        // Three doubles per point: the point at n = 2 fills xyz[6] to xyz[8].
        if (xyz)
            std::copy(point.xyz.begin(), point.xyz.end(), xyz + 3 * n);
        ++n;
    }
    return n;
}

void ReferenceHardPoints::install(ReferenceHost& host) const
{
    // The hooks keep this pointer, not a copy, so later table edits show in their answers.
    const ReferenceHardPoints* self = this;
    host.meshEdge.on_queryNumHardPoints = [self](int id) { return countHostHardPoints(self->edgeHardPoints, id); };
    host.meshEdge.on_getHardPoints = [self](int id, int* ids, double* xyz) {
        return copyHostHardPoints(self->edgeHardPoints, id, ids, xyz);
    };
}

}  // namespace qorhost
