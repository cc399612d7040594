// Host ridge curves of faces: what the mesh-face support answers for
// queryNumRidgeCurveDefs, getRidgeCurvePointCounts and getRidgeCurvePoints,
// per face host id.
#ifndef QOR_REFERENCE_RIDGE_CURVES_H
#define QOR_REFERENCE_RIDGE_CURVES_H

#include <array>
#include <map>
#include <vector>

namespace qorhost {

struct ReferenceHost;

// One ridge curve: the triangulation point id and position of each point.
struct HostRidgeCurve {
    std::vector<int> ids;
    std::vector<std::array<double, 3>> points;
};

// The ridge curves of a face and its width pair (smallest, largest fillet
// width).
struct HostRidgeCurves {
    std::vector<HostRidgeCurve> curves;
    double widths[2] = {0.0, 0.0};
};

struct ReferenceRidgeCurves {
    std::map<int, HostRidgeCurves> faceRidgeCurves;

    // Sets the mesh-face support's ridge-curve hooks to answer from the table
    // (which must outlive the host's use); faces without an entry have none.
    void install(ReferenceHost& host) const;
};

}  // namespace qorhost

#endif
