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

struct ReferenceHardPoints {
    std::map<int, std::vector<HostHardPoint>> edgeHardPoints;

    // Sets the mesh-edge support's hard-point hooks to answer from the table
    // (which must outlive the host's use); edges without an entry have none.
    void install(ReferenceHost& host) const;
};

}  // namespace qorhost

#endif
