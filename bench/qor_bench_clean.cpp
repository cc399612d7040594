// Throughput and effect of the mesh cleaner.
//
// The mesh is the planar smoothing bench's plate (the gmsh plate with a hole
// when the program is on the path, else the quad-dominant grid), not
// jittered.  It is cleaned, then smoothed by the planar smoothing step with
// the automatic mover choice (method 0), as a planar generator does.  The
// last line reads
//   cleaning <e> elements/s; irregular interior nodes <n0> -> <n1>;
//   triangles <t0> -> <t1>; min angle <a0> -> <a1>; min scaled Jacobian
//   <j0> -> <j1>
// (on one line), where elements/s is the input's elements over the wall
// time of the cleaning, and the figures compare the input with the cleaned
// and smoothed mesh.
#include <chrono>
#include <cstdio>
#include <vector>

#include "PlanarBenchPlate.h"
#include "PlanarMeshTools.h"
#include "ReferenceHost.h"
#include "qorServices.h"
#include "qorVsSmooth.h"
#include "qor_cleanmesh.h"

namespace {

int triangles(const std::vector<planarElementRecord>& elements)
{
    int n = 0;
    for (const planarElementRecord& e : elements)
        n += e.nodeCount == 3;
    return n;
}

}  // namespace

int main()
{
    qorhost::ReferenceHost host;
    TYX::CaeQor::MeshGeomSupportServices services = host.services();
    qorServices::set(&services);

    qorhost::PlanarMesh mesh;
    const bool fromGmsh = qorbench::benchPlate(mesh);
    const qorhost::PlanarMeshStats before = qorhost::planarMeshStats(mesh.nodes, mesh.elements);
    std::printf("mesh: %s, %zu nodes, %zu elements\n", fromGmsh ? "gmsh plate with hole" : "grid",
                mesh.nodes.size(), mesh.elements.size());

    qorhost::PlanarLoops loops;
    std::vector<planarNodeRecord> interior;
    if (!qorhost::planarBoundaryLoops(mesh, loops, interior)) {
        std::printf("the plate's boundary could not be split into loops\n");
        qorServices::clear();
        return 1;
    }
    qorhost::PlanarMesh cleaned;
    int result = 0;
    const auto start = std::chrono::steady_clock::now();
    try {
        result = qor_cleanmesh(1, loops.count(), loops.data(), 0, nullptr, interior, mesh.elements, cleaned.nodes,
                               cleaned.elements);
    } catch (int code) {
        result = code;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != 0) {
        std::printf("cleaning answered %d\n", result);
        qorServices::clear();
        return 1;
    }
    std::printf("cleaned: %zu nodes, %zu elements in %.3f s\n", cleaned.nodes.size(), cleaned.elements.size(),
                seconds);

    SmoothingOptions options;
    options.method = 0;
    options.validate = 1;
    const AngleLimits limits;
    qorhost::PlanarMesh out;
    out.nodes.reserve(cleaned.nodes.size());
    out.elements.reserve(cleaned.elements.size());
    result = qor_vssmooth::qor_vsSmooth(nullptr, nullptr, options, limits, 0.0, cleaned.nodes, cleaned.elements,
                                        out.nodes, out.elements);
    if (result != 0)
        std::printf("smoothing step answered %d\n", result);
    const qorhost::PlanarMeshStats after = qorhost::planarMeshStats(out.nodes, out.elements);
    const double rate = seconds > 0.0 ? mesh.elements.size() / seconds : 0.0;
    std::printf("cleaning %.0f elements/s; irregular interior nodes %d -> %d; triangles %d -> %d; "
                "min angle %.2f -> %.2f; min scaled Jacobian %.4f -> %.4f\n",
                rate, before.irregularInterior, after.irregularInterior, triangles(mesh.elements),
                triangles(out.elements), before.minAngle, after.minAngle, before.minScaledJacobian,
                after.minScaledJacobian);
    qorServices::clear();
    return result == 0 ? 0 : 1;
}
