// The legacy ASCII VTK reader of the mesh I/O layer: the triangles of an
// unstructured grid or of polygons, other cells skipped, broken files
// refused.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "CaeUtils_MeshIO.h"

namespace {

using TYX::CaeUtils::MeshIO::Mesh;
using TYX::CaeUtils::MeshIO::MeshWriterFactory;

// The stream is a temporary that closes at the end of its statement, so the file is complete
// before the path is returned. The body has to begin with the DATASET line.
std::string writeVtkText(const std::string& body)
{
    const std::string path = (qortest::freshTempDir() / "mesh.vtk").string();
    std::ofstream(path) << "# vtk DataFile Version 3.0\ntitle\nASCII\n" << body;
    return path;
}

// The corners of a unit square, numbered 0 to 3 around its edge; a test appends its own cells.
const char* const kSquarePoints = "DATASET UNSTRUCTURED_GRID\nPOINTS 4 double\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n";

TEST(VtkMeshReader, KeepsTheTrianglesOfAGrid)
{
    // Two triangles, a quadrilateral and a line: the triangles are kept.
    const std::string path = writeVtkText(std::string(kSquarePoints) +
                                          "CELLS 4 16\n3 0 1 2\n3 0 2 3\n4 0 1 2 3\n2 0 1\nCELL_TYPES 4\n5\n5\n9\n3\n");
    Mesh* mesh = MeshWriterFactory::CreateFromVtk(path.c_str());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNumNodes(), 4);
    ASSERT_EQ(mesh->GetNumElements(), 2);
    // Node indices are stored flat, three per triangle: entries 3 and 5 are the first and last
    // node of the second triangle, 0 2 3.
    EXPECT_EQ(mesh->GetElementNodes()[3], 0);
    EXPECT_EQ(mesh->GetElementNodes()[5], 3);
    // Coordinates are flat too, so entry 7 is the y of node 2, which lies at (1, 1, 0).
    EXPECT_DOUBLE_EQ(mesh->GetNodeCoordinates()[7], 1.0);
    MeshWriterFactory::DeleteMesh(mesh);
    // Deleting null must do nothing.
    MeshWriterFactory::DeleteMesh(nullptr);
}

TEST(VtkMeshReader, KeepsTheTrianglesOfPolygons)
{
    // All coordinates stand on one line, so the reader may not rely on one point per line.
    // Polygons also come without a CELL_TYPES section.
    const std::string path =
        writeVtkText("DATASET POLYDATA\nPOINTS 4 float\n0 0 0 1 0 0 1 1 0 0 1 0\nPOLYGONS 1 4\n3 0 1 2\n");
    Mesh* mesh = MeshWriterFactory::CreateFromVtk(path.c_str());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetNumElements(), 1);
    MeshWriterFactory::DeleteMesh(mesh);
}

TEST(VtkMeshReader, RefusesBrokenFiles)
{
    // The third body is refused for its nan coordinate alone; its cell is well formed.
    const std::string cases[] = {
        std::string(kSquarePoints) + "CELLS 2 8\n3 0 1 2\n3 0 2\n",            // cut short
        std::string(kSquarePoints) + "CELLS 1 9\n",                              // no cell
        "DATASET UNSTRUCTURED_GRID\nPOINTS 4 double\n0 0 0\n1 nan 0\n1 1 0\n0 1 0\nCELLS 1 4\n3 0 1 2\n",
        "DATASET UNSTRUCTURED_GRID\nPOINTS -4 double\nCELLS 1 4\n3 0 1 2\n",     // negative count
        "DATASET UNSTRUCTURED_GRID\nPOINTS 4000000000 double\n",                 // beyond any mesh
        std::string(kSquarePoints) + "CELLS 1 5\n4 0 1 2 3\nCELL_TYPES 1\n9\n",  // no triangle
    };
    for (const std::string& body : cases) {
        // Puts the body into the failure message, since the cases share one assertion.
        SCOPED_TRACE(body);
        EXPECT_EQ(MeshWriterFactory::CreateFromVtk(writeVtkText(body).c_str()), nullptr);
    }
    EXPECT_EQ(MeshWriterFactory::CreateFromVtk(nullptr), nullptr);
    EXPECT_EQ(MeshWriterFactory::CreateFromVtk("/nonexistent/dir/mesh.vtk"), nullptr);
    // Not a legacy VTK file.
    const std::string path = (qortest::freshTempDir() / "other.vtk").string();
    std::ofstream(path) << "solid\n";
    EXPECT_EQ(MeshWriterFactory::CreateFromVtk(path.c_str()), nullptr);
}

}  // namespace
