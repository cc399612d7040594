// A face meshed by the node-loop method (one that could not be flattened)
// goes through the boundary pass like any other: it gets the max-area plane
// of its outer loop as space strategy, recorded as flattening kind 19, and
// its boundary nodes are projected through that plane.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "IMeshFace.h"
#include "MaxAreaPlaneStrategy.h"
#include "MeshGeometryTestBase.h"
#include "SmartSizeTestSupport.h"

namespace {

class NodeLoopFaceBoundaryTest : public MeshGeometryTestBase {
protected:
    void loadSquares(double scale)
    {
        squares = twoSquares(4);
        use(squares.geometry);
        host.meshFace.on_queryElementSize = [scale](int, double* size) {
            *size = 0.25 * scale;
            return 0;
        };
        for (int id : {squares.first, squares.second}) {
            IMeshFace* face = factory().getMeshSurface(id, 0, 0);
            ASSERT_NE(face, nullptr);
            ASSERT_EQ(face->load(), 0);
            face->setMeshState(-2);
            faces.push_back(face);
        }
    }

    TwoSquares squares;
    std::vector<IMeshFace*> faces;
};

TEST_F(NodeLoopFaceBoundaryTest, NodeLoopFaceGetsTheMaxAreaPlaneOfItsOuterLoop)
{
    loadSquares(1.0);
    ASSERT_EQ(faces.size(), 2u);
    faces[0]->setMeshingMethod(5);
    OwnSampler sampler;
    EXPECT_EQ(sampler.discretizeFaceBoundaries(2, faces.data()), 0);

    auto* plane = dynamic_cast<MaxAreaPlaneStrategy*>(faces[0]->getSpaceStrategy());
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(plane->hasPlane());
    double fidelity = 0.0;
    EXPECT_EQ(faces[0]->queryFlatteningResult(&fidelity), 19);
    EXPECT_NEAR(fidelity, 1.0, 1e-9);  // a flat square maps into its plane and back exactly
    double normal[3] = {0.0, 0.0, 0.0};
    plane->getNormal(normal);
    EXPECT_NEAR(std::fabs(normal[2]), 1.0, 1e-12);
    EXPECT_EQ(faces[0]->queryMeshingMethod(), 5);
    EXPECT_EQ(faces[0]->querySamplingMark(), 0);

    // The other face keeps its own flattening; no plane is forced on it.
    EXPECT_EQ(dynamic_cast<MaxAreaPlaneStrategy*>(faces[1]->getSpaceStrategy()), nullptr);
    double score = 0.0;
    EXPECT_NE(faces[1]->queryFlatteningResult(&score), 19);
    EXPECT_EQ(faces[1]->querySamplingMark(), 0);
}

// Preparing and rebuilding change nothing on a face of another method.
TEST_F(NodeLoopFaceBoundaryTest, OtherFacesNeedNoNodeLoopPreparation)
{
    loadSquares(1.0);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[1]->prepareNodeLoopData(), 0);
    EXPECT_EQ(faces[1]->rebuildNodeLoopBoundary(), 0);
    EXPECT_EQ(faces[1]->getSpaceStrategy(), nullptr);
}

}  // namespace
