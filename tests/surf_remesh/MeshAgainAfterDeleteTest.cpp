// A face whose mesh was deleted meshes again over fresh working maps.
#include <gtest/gtest.h>

#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

// Meshes one face at a time, deletes its mesh and meshes it again, comparing element counts read
// by face id. The fixture calls qorEnd after the test body, even when a fatal assertion leaves it
// early.
class FaceMeshedAgainAfterDelete : public ::testing::Test {
protected:
    void TearDown() override { qorEnd(); }
};

TEST_F(FaceMeshedAgainAfterDelete, EveryPlateMeshesAgain)
{
    qorhost::FlatRun run;
    ASSERT_EQ(run.init(), 0);
    for (int faceId : run.faceIds()) {
        SCOPED_TRACE(faceId);
        ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
        const int first = qorQueryNumFaceElements(faceId);
        ASSERT_GT(first, 0);
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(faceId, 0, 0);
        ASSERT_NE(face, nullptr);
        face->deleteMesh(true);
        // The zero shows that the old elements are gone, so the equal count below comes from a new
        // mesh.
        EXPECT_EQ(qorQueryNumFaceElements(faceId), 0);
        ASSERT_EQ(qorMeshFaces(1, &faceId), 0);
        EXPECT_EQ(qorQueryNumFaceElements(faceId), first);
    }
}

}  // namespace
