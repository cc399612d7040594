#include "ReferenceHardPoints.h"

#include "ReferenceHost.h"

namespace qorhost {

void ReferenceHardPoints::install(ReferenceHost& host) const
{
    const ReferenceHardPoints* self = this;
    host.meshEdge.on_queryNumHardPoints = [self](int id) {
        auto it = self->edgeHardPoints.find(id);
        return it == self->edgeHardPoints.end() ? 0 : static_cast<int>(it->second.size());
    };
    host.meshEdge.on_getHardPoints = [self](int id, int* ids, double* xyz) {
        auto it = self->edgeHardPoints.find(id);
        if (it == self->edgeHardPoints.end())
            return 0;
        int n = 0;
        for (const HostHardPoint& point : it->second) {
            if (ids)
                ids[n] = point.id;
            if (xyz)
                for (int k = 0; k < 3; ++k)
                    xyz[3 * n + k] = point.xyz[static_cast<size_t>(k)];
            ++n;
        }
        return n;
    };
}

}  // namespace qorhost
