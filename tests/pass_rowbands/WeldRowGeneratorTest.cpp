// Weld rows handed to the paving generator (2-D mesher type 1) as a surface
// mesher hands them in, read back through the generator's interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PlanarFaceHarness.h"
#include "qor_error.h"

namespace {

using qorhost::PlanarFace;
using qorhost::PlanarMesh;
using qorhost::ReferencePlate;

class WeldRowGeneratorTest : public MeshGeometryTestBase {
protected:
    void loadSquare()
    {
        restart();
        use(qorhost::referencePlate(ReferencePlate::Square));
        const int faceId = model.faces().front().id;
        qorhost::setFaceEdgeSize(attributes, model, faceId, 1.0);
        ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0);
        std::string why;
        ASSERT_TRUE(qorhost::planarLoopsOf(factory(), model, faceId, 1.0, face, &why)) << why;
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
    }

    // One weld band of `rows` rows all around the outer loop; the band count
    // the host states may exceed the one record it created.
    int generateWithWeldRows(int rows, int statedCount)
    {
        generator = qorMeshToolFactory::getInstance()->get2DMesher(1);
        if (generator == nullptr)
            return -100;
        if (const int code = qorhost::handInPlanarFace(*generator, face, 1.0, 4); code != 0)
            return code;
        std::vector<int> chain(static_cast<size_t>(face.loops.front().size()));
        for (size_t i = 0; i < chain.size(); ++i)
            chain[i] = static_cast<int>(i) + 1;
        generator->createWeldRowBands(1);
        generator->setWeldRowBand(0, 1, face.faceId, 0, 0, rows, 1.0, rows, static_cast<int>(chain.size()),
                                  chain.data());
        generator->setWeldRowBandCount(statedCount);
        try {
            return generator->Generate();
        } catch (const TYX::CaeQor::Error& error) {
            return 1000 + error.queryCode();
        }
    }

    PlanarFace face;
    I2DLinMeshGen* generator = nullptr;
};

TEST_F(WeldRowGeneratorTest, WeldRowsAroundTheSquarePlatePassTheHarness)
{
    for (const int stated : {1, 5}) {
        loadSquare();
        ASSERT_EQ(face.loops.front().size(), 40);
        ASSERT_EQ(generateWithWeldRows(2, stated), 0) << stated;
        int wanted[1] = {0}, done[1] = {0};
        ASSERT_EQ(generator->queryWeldRowBandCounts(wanted, done), 1) << stated;
        EXPECT_EQ(wanted[0], 2);
        EXPECT_EQ(done[0], 2);
        PlanarMesh mesh;
        ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0);
        EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, 100.0), "") << stated;
        // The two weld rows: 36 and 28 quadrilaterals along the boundary.
        EXPECT_GE(mesh.elementCount, 64);
    }
}

}  // namespace
