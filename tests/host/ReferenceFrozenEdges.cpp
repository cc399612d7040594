/*
 * Serves frozen edge meshes, mating flags and locked node pairs to a host from tables keyed by id.
 * The hooks keep a bare pointer to this object and look entries up at each call, so later changes
 * to the tables show at once and the object must outlive the host's use of it.
 */
#include "ReferenceFrozenEdges.h"

#include "ReferenceHost.h"

namespace qorhost {

HostFrozenEdge ReferenceFrozenEdges::alongX(const std::vector<double>& x, int firstId, double length, int order,
                                            bool withParameters)
{
    HostFrozenEdge edge;
    edge.order = order;
    for (size_t i = 0; i < x.size(); ++i) {
        edge.nodeIds.push_back(firstId + static_cast<int>(i));
        edge.xyz.push_back({x[i], 0.0, 0.0});
        // With length 4, x = 1 gives the parameter 0.25; length must not be zero.
        if (withParameters)
            edge.parameters.push_back(x[i] / length);
    }
    return edge;
}

void ReferenceFrozenEdges::install(ReferenceHost& host) const
{
    const ReferenceFrozenEdges* self = this;
    HostMeshEdgeSupport& edge = host.meshEdge;
    edge.on_queryNumFrozenNodes = [self](int id) {
        auto it = self->edges.find(id);
        if (it == self->edges.end())
            return 0;
        // A set count changes this answer alone; on_getFrozenNodes still writes the whole node
        // list.
        return it->second.count ? *it->second.count : static_cast<int>(it->second.nodeIds.size());
    };
    edge.on_getFrozenNodes = [self](int id, int* ids, double* xyz, double* t, int* order) {
        auto it = self->edges.find(id);
        if (it == self->edges.end())
            return 0;
        const HostFrozenEdge& frozen = it->second;
        if (order)
            *order = frozen.order;
        const size_t n = frozen.nodeIds.size();
        for (size_t i = 0; i < n; ++i) {
            if (ids)
                ids[i] = frozen.nodeIds[i];
            if (xyz)
                for (size_t k = 0; k < 3; ++k)
                    xyz[3 * i + k] = frozen.xyz[i][k];
            // Entries past the end of a short or empty parameter list leave the caller's values as
            // they were.
            if (t && i < frozen.parameters.size())
                t[i] = frozen.parameters[i];
        }
        // Zero here is not a count: the number of nodes comes from on_queryNumFrozenNodes.
        return 0;
    };
    edge.on_isFrozenThroughMating = [self](int id) { return self->frozenThroughMating.count(id) != 0; };

    HostPatchSupport& patch = host.patch;
    patch.on_queryNumLockedNodePairs = [self](int id) {
        auto it = self->lockedNodePairs.find(id);
        return it == self->lockedNodePairs.end() ? 0 : static_cast<int>(it->second.size());
    };
    patch.on_getLockedNodePairs = [self](int id, int* pairs) {
        auto it = self->lockedNodePairs.find(id);
        if (it == self->lockedNodePairs.end())
            return 0;
        int n = 0;
        for (const auto& [a, b] : it->second) {
            pairs[2 * n] = a;
            pairs[2 * n + 1] = b;
            ++n;
        }
        return n;
    };
}

}  // namespace qorhost
