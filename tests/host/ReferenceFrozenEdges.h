// Frozen edge meshes of a reference model, per edge host id: what the
// host's mesh-edge support answers for the frozen node list (ids,
// coordinates, parameters, element order) and the mating state, and what
// the patch support answers for locked node pairs.  install() sets those
// hooks only (the tables must outlive the host's use); ids without an
// entry get the support's default answer.
#ifndef QOR_REFERENCE_FROZEN_EDGES_H
#define QOR_REFERENCE_FROZEN_EDGES_H

#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace qorhost {

struct ReferenceHost;

struct HostFrozenEdge {
    std::vector<int> nodeIds;
    std::vector<std::array<double, 3>> xyz;
    // Empty: the host supplies no parameters (the caller's -1.0 stay).
    std::vector<double> parameters;
    int order = 1;
    // Set: the count the host answers instead of the list's length.
    std::optional<int> count;
};

struct ReferenceFrozenEdges {
    std::map<int, HostFrozenEdge> edges;
    std::map<int, std::vector<std::pair<int, int>>> lockedNodePairs;
    std::set<int> frozenThroughMating;

    // A frozen edge along the x axis: nodes at the given x, ids from
    // firstId, parameters x / length (none when withParameters is false).
    static HostFrozenEdge alongX(const std::vector<double>& x, int firstId, double length, int order,
                                 bool withParameters = true);

    void install(ReferenceHost& host) const;
};

}  // namespace qorhost

#endif
