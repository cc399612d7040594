// The planar-face harness driving the Cartesian generator (2-D mesher type
// 4) as a surface mesher would: the plate's edges meshed, the loops handed
// in, a grid direction set, the face meshed in three zones (paved rows, grid
// cells, the strip between) and read back through the interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PlanarFaceHarness.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

using qorhost::PlanarFace;
using qorhost::PlanarMesh;
using qorhost::ReferencePlate;

struct CartesianPlate {
    ReferencePlate plate;
    double spacing;
};

std::string cartesianLabel(const CartesianPlate& c, int shape, double angle)
{
    return std::string(qorhost::referencePlateData(c.plate).name) + " at " + std::to_string(c.spacing) +
           " shape " + std::to_string(shape) + " direction " + std::to_string(angle);
}

class CartesianPlatesTest : public MeshGeometryTestBase {
protected:
    void loadCartesianPlate(const CartesianPlate& c)
    {
        restart();
        use(qorhost::referencePlate(c.plate));
        const int faceId = model.faces().front().id;
        qorhost::setFaceEdgeSize(attributes, model, faceId, c.spacing);
        ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0);
        std::string why;
        ASSERT_TRUE(qorhost::planarLoopsOf(factory(), model, faceId, c.spacing, face, &why)) << why;
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        qorRunState::setSkipMultiblock(0);
    }

    // The factory's Cartesian generator handed the face with a grid
    // direction; answers Generate's code (a library error by its code).
    int generateCartesian(double spacing, int shape, double angle)
    {
        generator = qorMeshToolFactory::getInstance()->get2DMesher(4);
        if (generator == nullptr)
            return -100;
        const int code = qorhost::handInPlanarFace(*generator, face, spacing, shape);
        if (code != 0)
            return code;
        const double point[3] = {0.0, 0.0, 0.0};
        generator->setGridDirection(angle, point, 1);
        try {
            return generator->Generate();
        } catch (const TYX::CaeQor::Error& error) {
            return error.queryCode();
        }
    }

    PlanarFace face;
    I2DLinMeshGen* generator = nullptr;
};

// Every reference plate with quadrilaterals, the grid along the axes and
// turned by 30 degrees, and the square with triangles (the triangle rows
// fill the plates with holes before a grid cell has room): result kind 10
// and a mesh that passes every check of the harness (conformity, areas,
// Euler characteristic, intake indices, node map).
TEST_F(CartesianPlatesTest, EachPlateIsMeshedInThreeZones)
{
    const struct {
        CartesianPlate plate;
        int shape;
        double angle;
    } cases[] = {{{ReferencePlate::Square, 1.0}, 4, 0.0},      {{ReferencePlate::Square, 1.0}, 4, 30.0},
                 {{ReferencePlate::Square, 1.0}, 3, 0.0},      {{ReferencePlate::Square, 0.5}, 4, 0.0},
                 {{ReferencePlate::SquareHole, 0.5}, 4, 0.0},  {{ReferencePlate::SquareHole, 0.5}, 4, 30.0},
                 {{ReferencePlate::TwoHoles, 1.0}, 4, 0.0},    {{ReferencePlate::TwoHoles, 1.0}, 4, 30.0},
                 {{ReferencePlate::TwoHoles, 0.5}, 4, 0.0}};
    for (const auto& c : cases) {
        const std::string what = cartesianLabel(c.plate, c.shape, c.angle);
        loadCartesianPlate(c.plate);
        const int code = generateCartesian(c.plate.spacing, c.shape, c.angle);
        EXPECT_EQ(code, 0) << what;
        if (code != 0)
            continue;
        EXPECT_EQ(generator->queryResultKind(), 10) << what;
        PlanarMesh mesh;
        ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0) << what;
        const double area = qorhost::referencePlateData(c.plate.plate).area;
        EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, area), "") << what;
        const qorhost::PlanarSizeFigures figures = qorhost::planarSizeFigures(mesh, area, c.plate.spacing);
        if (c.shape == 4)
            EXPECT_GT(2 * figures.quadrilaterals, mesh.elementCount) << what;
        else
            EXPECT_EQ(figures.quadrilaterals, 0) << what;
        // Elements of about the spacing: the grid is laid at it.
        EXPECT_GT(figures.meanEdgeOverSize, 0.5) << what;
        EXPECT_LT(figures.meanEdgeOverSize, 1.5) << what;
    }
}

// The plate with the square hole at spacing 1: the rows paved along both
// loops leave a ring too narrow for one cell, so the grid zone fails the
// face (53); with auxiliary pattern switch 1 the paving pipeline meshes it.
TEST_F(CartesianPlatesTest, ARingTooNarrowForACellFailsOrFallsBackOnPaving)
{
    for (const bool fallback : {false, true}) {
        loadCartesianPlate({ReferencePlate::SquareHole, 1.0});
        generator = qorMeshToolFactory::getInstance()->get2DMesher(4);
        ASSERT_NE(generator, nullptr);
        ASSERT_EQ(qorhost::handInPlanarFace(*generator, face, 1.0, 4), 0);
        const double point[3] = {0.0, 0.0, 0.0};
        generator->setGridDirection(0.0, point, 1);
        if (fallback)
            generator->setPatternSwitch1();
        int code = 0;
        try {
            code = generator->Generate();
        } catch (const TYX::CaeQor::Error& error) {
            code = error.queryCode();
        }
        if (!fallback) {
            EXPECT_EQ(code, 53);
            int count = -1;
            EXPECT_EQ(generator->queryMeshCount(0, &count), 0);
            EXPECT_EQ(count, 0);
            EXPECT_EQ(qorRunState::isSkipMultiblock(), 1);
            continue;
        }
        ASSERT_EQ(code, 0);
        PlanarMesh mesh;
        ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0);
        EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, 84.0), "");
        EXPECT_EQ(qorRunState::isSkipMultiblock(), 0);
    }
}

// The plate with the square hole at scales 1e-4 and 1e4 (loops and sizes
// scaled): meshed alike, with the element count of scale 1.
TEST_F(CartesianPlatesTest, TheHolePlateIsMeshedAlikeAtEveryScale)
{
    int unitCount = 0;
    for (const double scale : {1.0, 1e-4, 1e4}) {
        loadCartesianPlate({ReferencePlate::SquareHole, 0.5});
        for (qorhost::PlanarLoop& loop : face.loops) {
            for (double& u : loop.u)
                u *= scale;
            for (double& v : loop.v)
                v *= scale;
            for (double& size : loop.sizes)
                size *= scale;
        }
        ASSERT_EQ(generateCartesian(0.5 * scale, 4, 0.0), 0) << scale;
        EXPECT_EQ(generator->queryResultKind(), 10) << scale;
        PlanarMesh mesh;
        ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0);
        EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, 84.0 * scale * scale), "") << scale;
        if (scale == 1.0)
            unitCount = mesh.elementCount;
        else
            EXPECT_EQ(mesh.elementCount, unitCount) << scale;
    }
}

}  // namespace
