// The plates the planar benches work on: the 10 x 10 plate with a circular
// hole of radius 2 about (5, 5) meshed quad-dominant by the gmsh program when
// it is on the path (about 100 k elements), else a quad-dominant grid of the
// square plate.
#ifndef QOR_BENCH_PLANAR_BENCH_PLATE_H
#define QOR_BENCH_PLANAR_BENCH_PLATE_H

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "PlanarMeshTools.h"

namespace qorbench {

// The plate with its hole meshed by the gmsh program; false when the
// program is missing or fails.
inline bool gmshPlate(qorhost::PlanarMesh& mesh)
{
    if (std::system("command -v gmsh > /dev/null 2>&1") != 0)
        return false;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qor_bench_plate." + std::to_string(getpid()));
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
inline qorhost::PlanarMesh gridPlate(int n)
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

// The gmsh plate when the program is there, else the grid of 310 x 310
// cells; true for the gmsh plate.
inline bool benchPlate(qorhost::PlanarMesh& mesh)
{
    if (gmshPlate(mesh))
        return true;
    mesh = gridPlate(310);
    return false;
}

}  // namespace qorbench

#endif
