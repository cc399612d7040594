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
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "PlanarMeshTools.h"
#include "ReferenceHost.h"
#include "qorServices.h"
#include "qorVsSmooth.h"

namespace {

constexpr int kStepPasses = 10;  // the step's pass count

// The plate with its hole meshed by the gmsh program; false when the
// program is missing or fails.
bool gmshPlate(qorhost::PlanarMesh& mesh)
{
    if (std::system("command -v gmsh > /dev/null 2>&1") != 0)
        return false;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qor_bench_planar_smooth." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path geo = dir / "plate.geo";
    const std::filesystem::path msh = dir / "plate.msh";
    // Simple recombination (quick at this size) leaves about one element in
    // five a triangle; size 0.0335 gives about 100 k elements.
    std::ofstream(geo) << "lc = 0.0335;\n"
                          "Point(1) = {0, 0, 0, lc}; Point(2) = {10, 0, 0, lc};\n"
                          "Point(3) = {10, 10, 0, lc}; Point(4) = {0, 10, 0, lc};\n"
                          "Point(5) = {5, 5, 0, lc}; Point(6) = {7, 5, 0, lc}; Point(7) = {5, 7, 0, lc};\n"
                          "Point(8) = {3, 5, 0, lc}; Point(9) = {5, 3, 0, lc};\n"
                          "Line(1) = {1, 2}; Line(2) = {2, 3}; Line(3) = {3, 4}; Line(4) = {4, 1};\n"
                          "Circle(5) = {6, 5, 7}; Circle(6) = {7, 5, 8}; Circle(7) = {8, 5, 9};\n"
                          "Circle(8) = {9, 5, 6};\n"
                          "Curve Loop(1) = {1, 2, 3, 4}; Curve Loop(2) = {5, 6, 7, 8};\n"
                          "Plane Surface(1) = {1, 2};\n"
                          "Physical Curve(1) = {1, 2, 3, 4, 5, 6, 7, 8}; Physical Surface(2) = {1};\n"
                          "Recombine Surface{1};\n"
                          "Mesh.RecombinationAlgorithm = 0;\n";
    const std::string command = "gmsh -2 -format msh22 -o '" + msh.string() + "' '" + geo.string() +
                                "' > /dev/null 2>&1";
    const bool ok = std::system(command.c_str()) == 0 && qorhost::readMsh2(msh.string(), mesh);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return ok && !mesh.elements.empty();
}

// An n x n cell grid of the 10 x 10 plate, counter-clockwise quads with
// every 17th cell split into two triangles; border nodes tagged boundary.
qorhost::PlanarMesh gridPlate(int n)
{
    qorhost::PlanarMesh mesh = qorhost::planarQuadGrid(n, 10.0 / n);
    std::vector<planarElementRecord> elements;
    elements.reserve(mesh.elements.size() + mesh.elements.size() / 17 + 1);
    for (const planarElementRecord& cell : mesh.elements) {
        planarElementRecord e = cell;
        e.id = static_cast<int>(elements.size()) + 1;
        if ((cell.id - 1) % 17 != 0) {
            elements.push_back(e);
            continue;
        }
        e.nodeCount = 3;
        e.nodes[3] = 0;
        elements.push_back(e);
        e.id += 1;
        e.nodes[1] = cell.nodes[2];
        e.nodes[2] = cell.nodes[3];
        elements.push_back(e);
    }
    mesh.elements = std::move(elements);
    return mesh;
}

}  // namespace

int main()
{
    qorhost::ReferenceHost host;
    TYX::CaeQor::MeshGeomSupportServices services = host.services();
    qorServices::set(&services);

    qorhost::PlanarMesh mesh;
    const bool fromGmsh = gmshPlate(mesh);
    if (!fromGmsh)
        mesh = gridPlate(310);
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
