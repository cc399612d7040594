// The planar-face harness driving the paving generator (2-D mesher type 1)
// with row requests, as a surface mesher hands them in: a hole-row record
// asking rows around the square hole and a sized row band along the outer
// loop's bottom side are paved before the ordinary passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "MeshRequest2D.h"
#include "PlanarFaceHarness.h"
#include "qor_error.h"

namespace {

using qorhost::PlanarFace;
using qorhost::PlanarMesh;
using qorhost::ReferencePlate;

class RowRequestPlatesTest : public MeshGeometryTestBase {
protected:
    void loadPlate(ReferencePlate plate, double spacing)
    {
        restart();
        use(qorhost::referencePlate(plate));
        const int faceId = model.faces().front().id;
        qorhost::setFaceEdgeSize(attributes, model, faceId, spacing);
        ASSERT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0);
        std::string why;
        ASSERT_TRUE(qorhost::planarLoopsOf(factory(), model, faceId, spacing, face, &why)) << why;
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
    }

    // The outer loop's intake indices along its bottom side (v = 0), in
    // loop order.
    std::vector<int> bottomChain() const
    {
        std::vector<int> chain;
        const qorhost::PlanarLoop& outer = face.loops.front();
        for (int i = 0; i < outer.size(); ++i)
            if (std::abs(outer.v[static_cast<size_t>(i)]) < 1e-9)
                chain.push_back(i + 1);
        return chain;
    }

    // The paving generator handed the face with the requests (the band's
    // rows half the spacing high); a face the
    // generator asks to retry goes once more to a fresh one, with the retry
    // flag, as a surface mesher does.  No hole rows or a band width of 0 ask
    // nothing.
    // Answers the last code.
    int generateWithRows(double spacing, int shape, int holeRows, double bandWidth)
    {
        int code = 1;
        for (int round = 0; round < 2; ++round) {
            generator = qorMeshToolFactory::getInstance()->get2DMesher(1);
            if (generator == nullptr)
                return -100;
            if ((code = qorhost::handInPlanarFace(*generator, face, spacing, shape)) != 0)
                return code;
            if (holeRows > 0) {
                generator->createHoleRowRecords(face.holes() + 1);
                generator->setHoleRowRecord(1, holeRows, 0.0, 0.0, 0, 0);
            }
            const std::vector<int> chain = bottomChain();
            if (bandWidth > 0.0) {
                generator->createSizedRowBands(1);
                generator->setSizedRowBandCount(1);
                generator->setSizedRowBand(0, face.faceId, 0, 0, 0.5 * spacing, bandWidth,
                                           static_cast<int>(chain.size()), chain.data());
            }
            if (round == 1)
                generator->setRetryFlag();
            try {
                code = generator->Generate();
            } catch (const TYX::CaeQor::Error& error) {
                code = error.queryCode();
            }
            if (code == 0 || round == 1 || generator->isRetryFlagSet() == 0)
                return code;
        }
        return code;
    }

    PlanarFace face;
    I2DLinMeshGen* generator = nullptr;
};

// Two rows asked around the square hole, and a band one element wide of
// rows half an element high along the square plate's bottom side, quadrilaterals and triangles: the
// rows asked are done, the band changes the mesh against the same face
// without it, and every mesh passes every check of the harness.
TEST_F(RowRequestPlatesTest, HoleRowsAndASizedBandArePavedBeforeTheMainPasses)
{
    for (const int shape : {4, 3}) {
        const std::string what = "shape " + std::to_string(shape);
        loadPlate(ReferencePlate::SquareHole, 1.0);
        ASSERT_EQ(generateWithRows(1.0, shape, 2, 0.0), 0) << what;
        int asked[2] = {0, 0}, done[2] = {0, 0};
        ASSERT_EQ(generator->queryHoleRowCounts(asked, done), 2);
        EXPECT_EQ(asked[1], 2) << what;
        EXPECT_EQ(done[1], 2) << what;
        PlanarMesh mesh;
        ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0);
        EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, 84.0), "") << what;

        int withoutBand = 0;
        for (const double width : {0.0, 1.0}) {
            loadPlate(ReferencePlate::Square, 1.0);
            ASSERT_EQ(generateWithRows(1.0, shape, 0, width), 0) << what << " band " << width;
            ASSERT_EQ(qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh), 0);
            EXPECT_EQ(qorhost::checkPlanarMesh(face, mesh, 100.0), "") << what << " band " << width;
            if (width == 0.0)
                withoutBand = mesh.nodeCount;
            else
                EXPECT_NE(mesh.nodeCount, withoutBand) << what;
        }
    }
}

}  // namespace
