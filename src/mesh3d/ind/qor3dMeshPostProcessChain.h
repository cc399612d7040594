// The passes that the surface-mesh post-processing chains call, as one
// table of callables.  The entry points of qor3dMeshPostProcess.h run the
// standard table; a caller that must watch or replace single passes (a
// measuring harness, a host-side driver) hands a table of its own to the
// overloads below.
#ifndef QOR_3D_MESH_POST_PROCESS_CHAIN_H
#define QOR_3D_MESH_POST_PROCESS_CHAIN_H

#include <functional>
#include <vector>

#include "OptSmoothEvaluators.h"
#include "qor3dMeshPostProcess.h"
#include "qor3dMeshPostProcessQuality.h"

class IMeshFace;

namespace qor3dMeshPostProcess {

struct SurfacePostProcessPasses {
    using FacePass = std::function<int(int, IMeshFace**)>;

    std::function<void(int, IMeshFace**)> recordInitialNodeStates;
    std::function<int(int, IMeshFace**, double, int, const std::vector<GlobalSmoothFaceOptions>&, int,
                      const std::vector<GlobalSmoothFaceOptions>&, const double*, bool, double, bool)>
        globalSmoothFaces;
    // (count, faces, all elements, boundary sliding, request)
    std::function<int(int, IMeshFace**, bool, bool, const OptSmooth::TargetMetrics&)> optimisationSmoother;
    // (count, faces, mode)
    std::function<void(int, IMeshFace* const*, int)> reportSoftPoints;
    FacePass fixMinElementLength;
    FacePass fixMaxElementLength;
    FacePass correctWarp;
    FacePass splitBadQuads;
    FacePass optimiseAngles;
    // (count, faces, length, angle test, maximum-angle test, aspect test,
    // collapse mode, change flag)
    std::function<int(int, IMeshFace**, double, int, int, bool, int, int*)> seamMesh;
    // (count, faces, angle limit, skew mode)
    std::function<int(int, IMeshFace**, double, bool)> skewDistortionSmooth;
    // (count, faces, warp test, small-element test, large-element test)
    std::function<int(int, IMeshFace**, bool, bool, bool)> edgeSwapToFixMinTriAngle;
    // (count, faces, floor switch)
    std::function<int(int, IMeshFace**, bool)> splitQuadsFailingAngleLimits;
    std::function<int(int, const AngleTargetList&, IMeshFace**)> optimiseAnglesTowardsTargets;
    // (count, faces, warp test)
    std::function<int(int, IMeshFace**, bool)> combineTrisToQuads;
    std::function<void(int, IMeshFace**)> reportMeshIrregularity;
    // (count, faces, threshold): the node movement measure of the run.
    std::function<int(int, IMeshFace**, double)> recordNodeMovements;

    // The library's own passes.
    static const SurfacePostProcessPasses& standard();
};

int postProcessSurfaceMesh(int count, IMeshFace** faces, const SurfacePostProcessPasses& passes);
int postProcessRemeshedPatch(int count, IMeshFace** faces, const SurfacePostProcessPasses& passes);
int postProcessQualityCorrectionPatch(int count, IMeshFace** faces, const SurfacePostProcessPasses& passes);

}  // namespace qor3dMeshPostProcess

#endif
