// Voxelizer bodies of the reference host: tessellated solids and sheets
// handed out through the voxelizer support, a box and a sphere ready made.
#ifndef QOR_REFERENCE_VOXEL_BODIES_H
#define QOR_REFERENCE_VOXEL_BODIES_H

#include <memory>
#include <vector>

#include "ReferenceHost.h"

namespace qorhost {

// A closed box from `lo` with the given edge lengths, facets turned outward.
Tessellation makeBoxTessellation(const double lo[3], double lx, double ly, double lz);
// A sphere: the octahedron refined `levels` times onto the sphere, facets
// turned outward.
Tessellation makeSphereTessellation(const double centre[3], double radius, int levels);
// A flat square sheet in the plane z = z0 from (x0, y0) with edge `side`.
Tessellation makeSquareSheet(double x0, double y0, double z0, double side);

class HostVoxelBody : public IVoxelizerBody {
public:
    int type = 0;           // 0 solid, 1 sheet
    int volumeId = -1;      // below 0: the tessellation is the body
    bool hasTessellation = true;
    Tessellation tessellation;
    double sheetThickness = 0.0;
    double elementSize = 0.25;
    double targetVfResolution = 0.05;
    // A leaf goes to the body only when the body fills more than half of it.
    double lowerFilterOnVf = 0.5;

    int queryType() override { return type; }
    int queryVolumeId() override { return volumeId; }
    Tessellation* queryTessellation() override { return hasTessellation ? &tessellation : nullptr; }
    double querySheetThickness() override { return sheetThickness; }
    double queryElementSize() override { return elementSize; }
    double queryTargetVfResolution() override { return targetVfResolution; }
    double queryLowerFilterOnVf() override { return lowerFilterOnVf; }
};

// Bodies, outer volume, background size and flags that a voxelizer support
// hands out once installed (the scene must outlive the support's use).
struct HostVoxelScene {
    std::vector<std::unique_ptr<HostVoxelBody>> bodies;
    qorVoxelOuterVolume outer{};
    double background = 1.0;
    qorVoxelizerFlags flags{};

    HostVoxelScene() { outer.useInputBodies = true; }
    HostVoxelBody& add(Tessellation tessellation, double elementSize);
    // The box 2 x 3 x 4 from the origin and the sphere of radius 1 about
    // (5, 1.5, 2), body sizes 0.25, background 1.
    static HostVoxelScene boxAndSphere();
    void install(HostVoxelizerSupport& support);
};

}  // namespace qorhost

#endif
