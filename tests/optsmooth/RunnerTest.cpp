/*
 * Runs the smoother from mesh files on disk. Small grids are written as ASCII VTK into a temporary
 * directory, then read and smoothed through RunVTKTestCase or the driver's entry point, and the
 * failing-element counts before and after are compared. Other tests call the file-name rule, the
 * reader and the choice of fixed and sliding nodes directly. Counts are preset to a marker value,
 * so a refused file can be told from one that was processed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "OptSmoothFixtures.h"
#include "OptSmoothSmoother.h"
#include "OptSmoothTestRunner.h"
#include "QuadPatch_VTKReader.h"
#include "ReferenceHost.h"
#include "qor/qor.h"

using namespace OptSmooth;
using namespace optsmooth_test;

namespace {

// Writes elements with a repeated last index as three-node cells and the others as four-node
// cells. The section keyword is a parameter so that the same data can be offered as POLYGONS or
// CELLS.
void writeVTK(const std::string& file, const std::vector<Point>& nodes, const std::vector<Element>& elements,
              const char* section = "POLYGONS")
{
    // An output stream does not create missing directories, so they are made first.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream out(file);
    out << "# vtk DataFile Version 3.0\ngrid\nASCII\nDATASET POLYDATA\n";
    out << "POINTS " << nodes.size() << " double\n";
    for (const Point& p : nodes) out << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    size_t size = 0;
    // The header needs the total number of integers in the section, each cell's leading count
    // included. A quadrilateral and a triangle give 5 + 4 = 9.
    for (const Element& e : elements) size += e[2] == e[3] ? 4 : 5;
    out << section << ' ' << elements.size() << ' ' << size << '\n';
    for (const Element& e : elements) {
        const int k = e[2] == e[3] ? 3 : 4;
        out << k;
        for (int i = 0; i < k; ++i) out << ' ' << e[i];
        out << '\n';
    }
}

void disturbedGrid(std::vector<Point>& nodes, std::vector<Element>& elements)
{
    quadGrid(4, nodes, elements);
    // Node 12 is the centre, row 2 and column 2 of the 5 x 5 nodes. Moving it from (2, 2) squeezes
    // one quadrilateral beyond the taper limit of 0.5.
    nodes[12] = {2.45, 2.35, 0.0};
}

struct Outcome {
    bool ok;
    uint64_t initial, final;
};

Outcome runFile(const std::string& path, bool slide)
{
    Objective obj = ObjectiveRegistry.at({0, 0});
    obj.mode = 2;
    // The grids here have at most 16 elements, so a count of 99 after the call means that nothing
    // was written.
    Outcome o{false, 99, 99};
    o.ok = RunVTKTestCase(path, obj, runnerAngleLimits(), {}, taperTarget(), slide, true, true, 6, o.initial, o.final);
    return o;
}

TEST(OptSmoothRunner, FileNameTakesTheVtkExtension)
{
    EXPECT_EQ(VTKFileName("a/b/mesh.dat"), "a/b/mesh.vtk");
    EXPECT_EQ(VTKFileName("a/b/mesh"), "a/b/mesh.vtk");
    // Only the part after the last dot is replaced, so the inner ".v1" survives.
    EXPECT_EQ(VTKFileName("a/b/mesh.v1.dat"), "a/b/mesh.v1.vtk");
    // A dot in a directory name is not the file's extension.
    EXPECT_EQ(VTKFileName("a/b.d/mesh"), "a/b.d/mesh.vtk");
    EXPECT_EQ(VTKFileName("mesh.vtk"), "mesh.vtk");
}

TEST(OptSmoothRunner, ReadsTheGridUnderEveryNameForm)
{
    std::vector<Point> nodes;
    std::vector<Element> elements;
    disturbedGrid(nodes, elements);
    const std::string dir = tempDir() + "/optsmooth.runner";
    writeVTK(dir + "/grid.vtk", nodes, elements);
    writeVTK(dir + "/grid.v2.vtk", nodes, elements);
    // This test writes no .dat file, so success shows that the name was turned into the .vtk one
    // before opening.
    for (const std::string& path : {dir + "/grid.dat", dir + "/grid", dir + "/grid.v2.dat"}) {
        const Outcome o = runFile(path, false);
        EXPECT_TRUE(o.ok) << path;
        EXPECT_EQ(o.initial, 1u) << path;
        EXPECT_EQ(o.final, 0u) << path;
    }
    // Missing file: false, counts untouched.
    const Outcome missing = runFile(dir + "/none.dat", false);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.initial, 99u);
    EXPECT_EQ(missing.final, 99u);
}

TEST(OptSmoothRunner, ReaderTakesCellsAndTrianglesAndRefusesBadFiles)
{
    const std::string dir = tempDir() + "/optsmooth.reader";
    const std::vector<Point> nodes = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    const std::vector<Element> elements = {{0, 1, 2, 3}, {1, 4, 2, 2}};
    writeVTK(dir + "/cells.vtk", nodes, elements, "CELLS");
    uint64_t nn = 0, ne = 0;
    // Reading takes two calls. This one has null buffers and returns the counts; the second has
    // null counts and fills the buffers. The order matters because the vectors are sized from nn
    // and ne, and the data is written through a pointer to their first record.
    ASSERT_TRUE(QuadPatch::ReadVTKMesh((dir + "/cells.vtk").c_str(), 4, 3, &nn, &ne, nullptr, nullptr));
    ASSERT_EQ(nn, 5u);
    ASSERT_EQ(ne, 2u);
    std::vector<Point> readNodes(nn);
    std::vector<Element> readElements(ne);
    ASSERT_TRUE(QuadPatch::ReadVTKMesh("", 4, 3, nullptr, nullptr, readNodes[0].data(), readElements[0].data()));
    EXPECT_EQ(readNodes, nodes);
    EXPECT_EQ(readElements, elements);

    // A node index past the points, and a cell of five nodes.
    std::ofstream(dir + "/bad1.vtk") << "# vtk DataFile Version 3.0\nt\nASCII\nDATASET POLYDATA\n"
                                        "POINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1 4\n3 0 1 3\n";
    // Each unnamed stream is closed at the end of its statement, so the files are complete before
    // they are read. The directory already exists because writeVTK created it for cells.vtk.
    std::ofstream(dir + "/bad2.vtk") << "# vtk DataFile Version 3.0\nt\nASCII\nDATASET POLYDATA\n"
                                        "POINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1 6\n5 0 1 2 0 1\n";
    std::ofstream(dir + "/empty.vtk") << "# vtk DataFile Version 3.0\nt\nASCII\nDATASET POLYDATA\n"
                                         "POINTS 0 float\nPOLYGONS 0 0\n";
    EXPECT_FALSE(QuadPatch::ReadVTKMesh((dir + "/bad1.vtk").c_str(), 4, 3, &nn, &ne, nullptr, nullptr));
    EXPECT_FALSE(QuadPatch::ReadVTKMesh((dir + "/bad2.vtk").c_str(), 4, 3, &nn, &ne, nullptr, nullptr));
    // A well-formed file without points or cells is refused by the runner, again with the counts
    // left as they were.
    const Outcome empty = runFile(dir + "/empty.dat", false);
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.initial, 99u);
}

TEST(OptSmoothRunner, SlideFlagFixesCornersAndSlidesStraightBoundaryNodes)
{
    std::vector<Point> nodes;
    std::vector<Element> elements;
    quadGrid(4, nodes, elements);
    std::vector<uint64_t> fixed;
    SlideMap slide;
    RunnerFixedNodesAndSlideMap(nodes, elements, false, fixed, slide);
    EXPECT_EQ(fixed.size(), 16u);  // the boundary
    EXPECT_TRUE(slide.empty());

    // The same containers are passed again and must be refilled, not extended: node 2 was fixed as
    // a boundary node in the first call and must be absent now.
    RunnerFixedNodesAndSlideMap(nodes, elements, true, fixed, slide);
    auto isFixed = [&](uint64_t n) { return std::find(fixed.begin(), fixed.end(), n) != fixed.end(); };
    for (uint64_t corner : {0u, 4u, 20u, 24u}) {
        EXPECT_TRUE(isFixed(corner)) << corner;
        EXPECT_EQ(slide.count(corner), 0u);
    }
    ASSERT_EQ(slide.count(2), 1u);
    EXPECT_FALSE(isFixed(2));
    const auto ends = slide.at(2);
    // The two ends may come in either order, so they are compared through min and max.
    EXPECT_EQ(std::min(ends.first, ends.second), 1u);
    EXPECT_EQ(std::max(ends.first, ends.second), 3u);
    EXPECT_TRUE(isFixed(12));  // interior nodes are fixed
    // 16 boundary nodes less the 4 corners.
    EXPECT_EQ(slide.size(), 12u);

    // Pull bottom node (2, 0) along the boundary; it slides back, the corners stay.
    nodes[2] = {2.8, 0.0, 0.0};
    // Taken after the pull, so the comparisons below measure what the smoother alone moved. Node 2
    // at x = 2.8 still lies between its slide ends at 1 and 3.
    const std::vector<Point> before = nodes;
    Objective obj = ObjectiveRegistry.at({0, 0});
    obj.mode = 2;
    uint64_t initial = 0, final = 0;
    ASSERT_TRUE(OptimisationSmoother(nodes, elements, fixed, obj, runnerAngleLimits(), {}, taperTarget(), slide, true,
                                     true, 6, initial, final));
    EXPECT_GE(initial, 1u);
    EXPECT_LT(final, initial);
    EXPECT_NEAR(nodes[2][1], 0.0, 1e-9);
    EXPECT_NEAR(nodes[2][2], 0.0, 1e-9);
    // The node must really have moved back towards the middle, not just stayed within rounding of
    // 2.8.
    EXPECT_LT(nodes[2][0], 2.8 - 1e-3);
    for (uint64_t corner : {0u, 4u, 20u, 24u})
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(nodes[corner][d], before[corner][d], 1e-9);
    for (uint64_t inner : {6u, 7u, 8u, 12u})
        for (int d = 0; d < 3; ++d) EXPECT_NEAR(nodes[inner][d], before[inner][d], 1e-9);
}

}  // namespace

// The driver's test entry runs the smoother on the file with the fixed set-up
// and answers 0 whatever the outcome, also for a file that cannot be read.
TEST(OptSmoothRunner, DriverTestEntryRunsTheFileAndAnswersZero)
{
    // The host and its services are declared before the driver and live to the end of the test, so
    // they are still there when the driver is destroyed.
    qorhost::ReferenceHost zHost;
    TYX::CaeQor::MeshGeomSupportServices zServices = zHost.services();
    TYX::CaeQor::MeshDriverQOR* pzDriver = CreateMeshDriver(&zServices);
    ASSERT_NE(pzDriver, nullptr);
    const std::string dir = tempDir() + "/optsmooth.driver";
    std::vector<Point> nodes;
    std::vector<Element> elements;
    disturbedGrid(nodes, elements);
    writeVTK(dir + "/grid.vtk", nodes, elements);
    EXPECT_EQ(pzDriver->UnitTestOptimisationSmoother((dir + "/grid.dat").c_str()), 0);
    // The free function is called here, not the driver's method. It gives 0 for a missing file
    // too, so the return value says nothing about the smoothing.
    EXPECT_EQ(UnitTestOptimisationSmoother((dir + "/missing").c_str()), 0);
    // Takes no handle; pzDriver must not be used after this call.
    DestroyMeshDriver();
}
