// Host hard points of edges: what the mesh-edge support answers for
// queryNumHardPoints and getHardPoints, per edge host id.
#ifndef QOR_REFERENCE_HARD_POINTS_H
#define QOR_REFERENCE_HARD_POINTS_H

#include <array>
#include <map>
#include <vector>

namespace qorhost {

struct ReferenceHost;

struct HostHardPoint {
    int id = 0;
    std::array<double, 3> xyz{};
};

using HostHardPointTable = std::map<int, std::vector<HostHardPoint>>;

// The number of hard points of entity `id`, and their ids and points written
// to `ids` and `xyz` (either may be null); 0 for an entity without entry.
int countHostHardPoints(const HostHardPointTable& table, int id);
int copyHostHardPoints(const HostHardPointTable& table, int id, int* ids, double* xyz);

struct ReferenceHardPoints {
    HostHardPointTable edgeHardPoints;

    // Sets the mesh-edge support's hard-point hooks to answer from the table
    // (which must outlive the host's use); edges without an entry have none.
    void install(ReferenceHost& host) const;
};

}  // namespace qorhost

#endif
