// The triangle-quad generator (generator kind 0 of the mesh tool factory) on
// the planar-face harness's three reference plates: edges meshed by the
// library's edge mesher, loops handed in intake order, the mesh read back and
// checked (conformity, positive areas, total area, Euler characteristic,
// intake indices, node map), with triangles (meshing mode 0, as the surface
// mesher sets it for triangles) and with quadrilaterals by decomposition
// (meshing mode 3).  The element size is honoured inside the plate too: the
// element count lies within a factor of 2 of the count the area takes at
// that size and the mean element edge within [0.5, 2] of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PlanarFaceHarness.h"

namespace {

using qorhost::PlanarFace;
using qorhost::PlanarMesh;
using qorhost::ReferencePlate;

constexpr int kTQMGenerator = 0;

struct TQMPlateCase {
    ReferencePlate plate;
    double spacing;  // edge spacing and element size, in plate units
    double scale;    // the plate and the spacing multiplied by it
};

const std::vector<TQMPlateCase> kTQMPlates = {
    {ReferencePlate::Square, 1.0, 1.0},     {ReferencePlate::SquareHole, 1.0, 1.0},
    {ReferencePlate::TwoHoles, 1.0, 1.0},   {ReferencePlate::Square, 0.5, 1.0},
    {ReferencePlate::SquareHole, 0.5, 1.0}, {ReferencePlate::TwoHoles, 0.5, 1.0},
};

// The plate with two holes at the far ends of the scales a host uses.
const std::vector<TQMPlateCase> kTQMScaledPlates = {
    {ReferencePlate::TwoHoles, 1.0, 1e-4},
    {ReferencePlate::TwoHoles, 1.0, 1e4},
};

struct TQMShape {
    int shape;
    int meshingMode;
    const char* name;
};

const TQMShape kTQMTriangles{3, 0, "triangles"};
const TQMShape kTQMQuadrilaterals{4, 3, "quadrilaterals"};

std::string tqmLabel(const TQMPlateCase& c, const TQMShape& s)
{
    return std::string(qorhost::referencePlateData(c.plate).name) + " h " + std::to_string(c.spacing * c.scale) +
           " " + s.name;
}

class TQMHarnessTest : public MeshGeometryTestBase {
protected:
    // The plate's edges meshed at the case's spacing and its loops in `face`.
    void loadPlate(const TQMPlateCase& c, bool asWalked = false)
    {
        restart();
        const double h = c.spacing * c.scale;
        use(c.scale == 1.0 ? qorhost::referencePlate(c.plate) : qorhost::referencePlate(c.plate).scaled(c.scale));
        const int faceId = model.faces().front().id;
        qorhost::setFaceEdgeSize(attributes, model, faceId, h);
        ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0);
        std::string why;
        ASSERT_TRUE(qorhost::planarLoopsOf(factory(), model, faceId, h, face, &why, asWalked)) << why;
    }

    // Meshes the loaded face with the triangle-quad generator in the
    // shape's meshing mode; answers Generate's code, the mesh in `mesh`.
    int meshWith(const TQMPlateCase& c, const TQMShape& s, PlanarMesh& mesh)
    {
        setMeshingMode(s.meshingMode);
        I2DLinMeshGen* generator = qorMeshToolFactory::getInstance()->get2DMesher(kTQMGenerator);
        if (generator == nullptr)
            return -1;
        PlanarFace taken;
        const int intake = qorhost::handInPlanarFace(*generator, face, c.spacing * c.scale, s.shape, &taken);
        face = std::move(taken);
        if (intake != 0)
            return intake;
        const int code = generator->Generate();
        if (code != 0)
            return code;
        return qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh);
    }

    // Every harness check, the element kinds of the shape and the element
    // size honoured; prints the figures.
    void checkMesh(const TQMPlateCase& c, const TQMShape& s, const PlanarMesh& mesh)
    {
        const std::string label = tqmLabel(c, s);
        const double area = qorhost::referencePlateData(c.plate).area * c.scale * c.scale;
        const double h = c.spacing * c.scale;
        EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, area), "") << label;
        const qorhost::PlanarSizeFigures figures = qorhost::planarSizeFigures(mesh, area, h);
        if (s.shape == 3) {
            EXPECT_EQ(figures.quadrilaterals, 0) << label;
        } else {
            // Decomposition into quadrilaterals: they are the mesh, a
            // triangle only where a region's count is odd.
            EXPECT_GT(2 * figures.quadrilaterals, mesh.elementCount) << label;
        }
        EXPECT_GT(figures.countRatio, 0.5) << label << ": " << mesh.elementCount << " elements";
        EXPECT_LT(figures.countRatio, 2.0) << label << ": " << mesh.elementCount << " elements";
        EXPECT_GE(figures.meanEdgeOverSize, 0.5) << label;
        EXPECT_LE(figures.meanEdgeOverSize, 2.0) << label;
        std::printf("%-34s %5d elements (%5d quads), count/target %.2f, mean edge/h %.2f, min angle %.1f deg\n",
                    label.c_str(), mesh.elementCount, figures.quadrilaterals, figures.countRatio,
                    figures.meanEdgeOverSize, qorhost::smallestCornerAngle(mesh));
    }

    PlanarFace face;
};

TEST_F(TQMHarnessTest, MeshesEachPlateWithTriangles)
{
    for (const TQMPlateCase& c : kTQMPlates) {
        loadPlate(c);
        PlanarMesh mesh;
        ASSERT_EQ(meshWith(c, kTQMTriangles, mesh), 0) << tqmLabel(c, kTQMTriangles);
        checkMesh(c, kTQMTriangles, mesh);
    }
}

TEST_F(TQMHarnessTest, MeshesEachPlateWithQuadrilateralsByDecomposition)
{
    for (const TQMPlateCase& c : kTQMPlates) {
        loadPlate(c);
        PlanarMesh mesh;
        ASSERT_EQ(meshWith(c, kTQMQuadrilaterals, mesh), 0) << tqmLabel(c, kTQMQuadrilaterals);
        checkMesh(c, kTQMQuadrilaterals, mesh);
    }
}

// The plate with two holes at 1e-4 and 1e4 gives the same sound meshes:
// no tolerance of the generator is absolute.
TEST_F(TQMHarnessTest, MeshesThePlateWithTwoHolesAtFarScales)
{
    for (const TQMPlateCase& c : kTQMScaledPlates)
        for (const TQMShape& s : {kTQMTriangles, kTQMQuadrilaterals}) {
            loadPlate(c);
            PlanarMesh mesh;
            ASSERT_EQ(meshWith(c, s, mesh), 0) << tqmLabel(c, s);
            checkMesh(c, s, mesh);
        }
}

// Holes handed in as the face walks them (clockwise) are turned by intake
// behind their first node, the intake indices and the node map counting
// them as turned: the same sound meshes.
TEST_F(TQMHarnessTest, TakesClockwiseHolesAsWalked)
{
    for (const TQMPlateCase& c : {kTQMPlates[1], kTQMPlates[2]})
        for (const TQMShape& s : {kTQMTriangles, kTQMQuadrilaterals}) {
            loadPlate(c, true);
            const PlanarFace walked = face;
            ASSERT_LT(qorhost::signedLoopArea(walked.loops[1]), 0.0);
            PlanarMesh mesh;
            ASSERT_EQ(meshWith(c, s, mesh), 0) << tqmLabel(c, s);
            for (size_t k = 1; k < face.loops.size(); ++k) {
                EXPECT_GT(qorhost::signedLoopArea(face.loops[k]), 0.0) << tqmLabel(c, s) << " hole " << k;
                EXPECT_TRUE(qorhost::turnedBehindFirst(face.loops[k], walked.loops[k])) << tqmLabel(c, s);
            }
            checkMesh(c, s, mesh);
        }
}

}  // namespace

namespace {

// The C faces program's plate with a circular hole (10 x 10, hole of radius
// 2 in the middle) at element sizes down to a sixteenth: the hole's edge
// mesh has 32 to 201 nodes.  The mesh covers the polygon of the edge nodes.
TEST_F(TQMHarnessTest, MeshesThePlateWithACircularHoleDownToASixteenthOfItsSize)
{
    for (const double h : {1.0, 0.25, 0.0625})
        for (const TQMShape& s : {kTQMTriangles, kTQMQuadrilaterals}) {
            const std::string label = "circular hole h " + std::to_string(h) + " " + s.name;
            restart();
            use(qorhost::ReferenceGeometry::plateWithCircularHole());
            const int faceId = model.faces().front().id;
            qorhost::setFaceEdgeSize(attributes, model, faceId, h);
            ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0);
            ASSERT_TRUE(qorhost::planarLoopsOf(factory(), model, faceId, h, face));
            double area = qorhost::signedLoopArea(face.loops[0]);
            for (size_t k = 1; k < face.loops.size(); ++k)
                area -= qorhost::signedLoopArea(face.loops[k]);
            setMeshingMode(s.meshingMode);
            I2DLinMeshGen* generator = qorMeshToolFactory::getInstance()->get2DMesher(kTQMGenerator);
            ASSERT_NE(generator, nullptr);
            PlanarFace taken;
            ASSERT_EQ(qorhost::handInPlanarFace(*generator, face, h, s.shape, &taken), 0) << label;
            face = std::move(taken);
            const int code = generator->Generate();
            EXPECT_EQ(code, 0) << label;
            if (code != 0)
                continue;
            PlanarMesh mesh;
            ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0) << label;
            EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, area), "") << label;
            const qorhost::PlanarSizeFigures figures = qorhost::planarSizeFigures(mesh, area, h);
            EXPECT_GT(figures.countRatio, 0.5) << label;
            EXPECT_LT(figures.countRatio, 2.0) << label;
            EXPECT_GE(figures.meanEdgeOverSize, 0.5) << label;
            EXPECT_LE(figures.meanEdgeOverSize, 2.0) << label;
            std::printf("%-40s %5d elements (%5d quads), count/target %.2f, mean edge/h %.2f, min angle %.1f deg\n",
                        label.c_str(), mesh.elementCount, figures.quadrilaterals, figures.countRatio,
                        figures.meanEdgeOverSize, qorhost::smallestCornerAngle(mesh));
        }
}

}  // namespace
