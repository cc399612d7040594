// Throughput and effect of the planar smoothing step.
//
// The mesh is the 10 x 10 plate with a circular hole of radius 2 about
// (5, 5), meshed quad-dominant by the gmsh program when it is on the path
// (to a temporary file, element size chosen for about 100 k elements), else
// a quad-dominant grid of the square plate (about 100 k elements, every
// 17th cell split into two triangles).  Its interior nodes are jittered by
// 0.15 of their mean side (seeded), and the step smooths it with the
// automatic mover choice (method 0) and validated moves.  The last line
// reads
//   smoothing <e> elements/s per pass; min angle <a0> -> <a1>; min scaled
//   Jacobian <j0> -> <j1>; inverted <i0> -> <i1>
// (on one line), where elements/s per pass is elements times the step's
// default pass count over the wall time of the step.
#include <chrono>
#include <cstdio>

#include "PlanarBenchPlate.h"
#include "PlanarMeshTools.h"
#include "ReferenceHost.h"
#include "qorServices.h"
#include "qorVsSmooth.h"

namespace {

constexpr int kStepPasses = 10;  // the step's pass count

}  // namespace

int main()
{
    qorhost::ReferenceHost host;
    TYX::CaeQor::MeshGeomSupportServices services = host.services();
    qorServices::set(&services);

    qorhost::PlanarMesh mesh;
    const bool fromGmsh = qorbench::benchPlate(mesh);
    qorhost::jitterInteriorNodes(mesh.nodes, mesh.elements, 0.15, 53);
    const qorhost::PlanarMeshStats before = qorhost::planarMeshStats(mesh.nodes, mesh.elements);
    std::printf("mesh: %s, %zu nodes, %zu elements\n", fromGmsh ? "gmsh plate with hole" : "jittered grid",
                mesh.nodes.size(), mesh.elements.size());

    SmoothingOptions options;
    options.method = 0;
    options.validate = 1;
    const AngleLimits limits;
    qorhost::PlanarMesh out;
    out.nodes.reserve(mesh.nodes.size());
    out.elements.reserve(mesh.elements.size());
    const auto start = std::chrono::steady_clock::now();
    const int result = qor_vssmooth::qor_vsSmooth(nullptr, nullptr, options, limits, 0.0, mesh.nodes,
                                                  mesh.elements, out.nodes, out.elements);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != 0)
        std::printf("smoothing step answered %d\n", result);
    const qorhost::PlanarMeshStats after = qorhost::planarMeshStats(out.nodes, out.elements);
    const double rate = seconds > 0.0 ? mesh.elements.size() * double(kStepPasses) / seconds : 0.0;
    std::printf("smoothing %.0f elements/s per pass; min angle %.2f -> %.2f; min scaled Jacobian %.4f -> %.4f; "
                "inverted %d -> %d\n",
                rate, before.minAngle, after.minAngle, before.minScaledJacobian, after.minScaledJacobian,
                before.inverted, after.inverted);
    qorServices::clear();
    return result == 0 ? 0 : 1;
}
