// The reference host's additive-manufacturing build: a 4 x 4 x 4 build box
// and a 2 x 2 x 1 box specimen floating inside it (each its own volume, so
// both boundaries are outer faces), meshed by the host's face meshing; a
// block support between the plate and the specimen's bottom face (that
// face imprinted), a tree support beside it and a shape-honouring block.
#ifndef QOR_REFERENCE_AM_BUILD_H
#define QOR_REFERENCE_AM_BUILD_H

#include <memory>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"

namespace qorhost {

// One support of the build, its answers fields.
class HostAmBuildSupport : public HostAmSupport {
public:
    Type type = Block;
    bool honour = false;
    Tessellation surface;
    std::vector<unsigned> imprinted;
    double d = 0.3;
    double removal = 0.5;
    double resolution = 0.5;
    double elementSize = 0.5;
    double gluing = 0.2;
    double offsets[3] = {0.0, 0.0, 0.0};
    // False: the support hands over no tessellation.
    bool hasSurface = true;
    Type queryType() override { return type; }
    bool isHonorShape() override { return honour; }
    Tessellation* queryTessellation() override { return hasSurface ? &surface : nullptr; }
    unsigned queryNumImprintedFaces() override { return static_cast<unsigned>(imprinted.size()); }
    void queryImprintedFaces(unsigned* ids) override;
    double queryOffset() override { return d; }
    double queryOffsetRemoval() override { return removal; }
    double queryResolution() override { return resolution; }
    double queryElementSize() override { return elementSize; }
    double queryGluingDistance() override { return gluing; }
    void queryOffsets(double* values) override;
};

struct ReferenceAmBuild {
    ReferenceGeometry geometry;
    int buildVolumeId = 0;
    int specimenVolumeId = 0;
    int specimenBottomFaceId = 0;
    double powderSize = 1.0;
    double specimenSize = 0.5;
    // The host's supports offset option (1 "Smart", 2 "Full", else "None").
    int offsetOption = 1;
    // Block (under the specimen), tree, shape-honouring block.
    std::vector<std::unique_ptr<HostAmBuildSupport>> supports;

    static ReferenceAmBuild make();
    // The closed surface of the box [x0, x1] x [y0, y1] x [z0, z1].
    static Tessellation boxSurface(double x0, double x1, double y0, double y1, double z0, double z1);
    // Installs the geometry and the build's answers into the host's
    // additive-manufacturing member; the build must outlive the host's use.
    void install(ReferenceHost& host);
};

}  // namespace qorhost

#endif
